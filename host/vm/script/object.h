// Host objects as the script frames keep them.
#pragma once

#include <kfvm/script.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A script event of a control: the types of its arguments and the host's code that runs it.
struct VmEventEntry {
    std::string name;
    std::vector<uint16_t> types;
    VmEventScript script = nullptr;
    void* data = nullptr;
};

struct VmObject {
    uint16_t classNumber;
    HWND window;
    void* graph = nullptr;
    // Counted references and native slots; a destroyed object keeps its place but answers nothing.
    uint32_t references = 1;
    bool destroyed = false;
    std::map<uint32_t, void*> natives;
    std::optional<VmTransactionRecord> transaction;  // Of a transaction object.
    std::vector<VmValue> fields;                     // Of a structure.
    std::vector<VmEventEntry> events;
    std::shared_ptr<void> keep;  // What the object holds on to, such as an automation interface.
};

namespace vm {

// Runs a script function on the object in a call of its own; the frame's own call is left as it was.
int callOn(VmContext* frame, VmObject* object, VmObjectFunction function);

// The object's class's destroy function, or null.
VmObjectFunction destroyFunctionOf(VmContext* frame, uint16_t classNumber);

// Destroys every object that is still alive, as the frame goes.
void destroyAllObjects(VmContext* frame);
void forgetFrame(VmContext* frame);

}  // namespace vm
