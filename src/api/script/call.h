// One script call as a script function sees it: the control, the arguments in order with their null flags, the
// window, and the result in the forms the host knows.
#pragma once

#include <recordview/script.h>

#include <string_view>

class RvScriptCall {
public:
    RvScriptCall(VmContext* frame, int argc) : frame_(frame), argc_(argc) {}

    // Tests the session's restrictions before anything is fetched; true when the call must stop with 0.
    bool refused(uint32_t mask, const char* name);

    // The control and its window. A null control counts as a null argument.
    void fetchControl();
    HWND window() const { return window_; }
    VmObject* control() const { return control_; }
    int argc() const { return argc_; }

    LONG argLong();
    short argInt();
    short argEnum();
    char* argString();
    VmValue* argValue();
    // A by-reference argument: its own value, whose data is the descriptor. Its null flag is noted.
    VmValue* argRef();
    // A column by number or by name; null without a window.
    short argColumn();
    // Whether the last column argument was null by itself.
    bool columnNull() const { return columnNull_; }

    void noteNull() { note(true); }

    // The null flags are consulted unless a function says otherwise.
    bool anyNull() const { return anyNull_; }
    bool controlNull() const { return controlNull_; }
    bool ready() const { return !anyNull_ && window_; }

    VmContext* frame() const { return frame_; }
    VmPool* pool() const { return frame_->pool; }
    VmHeap* resultHeap() const { return frame_->resultHeap; }

    int returnInt(short value, bool isNull);
    int returnLong(LONG value, bool isNull);
    int returnBoolean(bool value, bool isNull);
    int returnEnum(uint16_t enumeration, short value, bool isNull);
    // Copied into the frame's pool; a null text gives an empty one.
    int returnString(const char* text, bool isNull, VmHeap* heap);
    int returnDouble(double value, bool isNull);

private:
    void note(bool isNull) { anyNull_ = anyNull_ || isNull; }

    VmContext* frame_;
    int argc_;
    VmObject* control_ = nullptr;
    HWND window_ = nullptr;
    bool controlNull_ = false;
    bool columnNull_ = false;
    bool anyNull_ = false;
};

// The conversions of a callee's status into a result.
enum class RvScriptRule {
    Value,
    ValueOrMinusOne,
    NonNegativeIsOne,
    ZeroIsOne,
    PositiveIsOne,
    PositiveIsOneElseMinusOne,
    NegativeIsNull,
    SentIsOne
};

struct RvScriptOutcome {
    LONG value;
    bool isNull;
};

RvScriptOutcome rvScriptConvert(RvScriptRule rule, LONG status);

// A pointer as a script's 32-bit value, and back.
uint32_t rvScriptAddress(const void* pointer);
template <class T>
T* rvScriptPointer(uint32_t data) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(data));
}

// The variable behind a by-reference argument; null when the reference leads nowhere.
VmValue* rvScriptReferenced(VmContext* frame, const VmValue* reference);

// A count as an int result: counts are kept in 32 bits and stop at the largest int.
short rvScriptSaturate(LONG count);

// The value getters' common arguments: row, column [, buffer [, original]].
struct RvItemArguments {
    LONG row;
    short column;
    short buffer = 0;
    BOOL original = FALSE;
};

RvItemArguments rvFetchItemArguments(RvScriptCall& call);
