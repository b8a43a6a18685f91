// The native record behind a host object of the property interface: how far into a RecordView a property path has
// come, and what its buffer words and subscripts have chosen.
#pragma once

#include <windows.h>

#include <kfvm/script.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/flags.h"
#include "model/object.h"

// The values are those of the host objects' records, which event handlers may keep.
enum class RvHandleFlag : uint16_t {
    Primary = 0x0010,
    Current = 0x0020,
    WholeBuffer = 0x0040,  // An assignment without subscripts replaces the whole buffer or column.
    Selected = 0x0080,
    Original = 0x0100,
    Filter = 0x0200,
    Delete = 0x0400,
    ParentRow = 0x0800,  // A report addressed with one subscript.
    Compute = 0x1000,
    Column = 0x2000,
    Data = 0x4000,
    Ole = 0x8000,
};

// A nested report that the path has entered, at a row (from 0) of the RecordView that holds it.
struct RvNestStep {
    RvObjectRef report;
    int parentRow = 0;
};

struct RvObjectHandle {
    HWND window = nullptr;          // The RecordView, or the drop-down RecordView that "object" entered.
    std::vector<RvNestStep> nests;  // Outermost first; they are attached again for each step.
    std::optional<std::string> name;
    RvObjectRef object;
    // A transfer: rows from 0, columns from 1.
    int firstRow = 0, lastRow = 0;
    int firstColumn = 0, lastColumn = 0;
    int parentRow = 0;
    int id = 0;  // The column of a column step, or the number an unnamed object was addressed with.
    Flags<RvHandleFlag> flags;

    bool isColumn() const { return flags.has(RvHandleFlag::Column); }
    bool isCompute() const { return flags.has(RvHandleFlag::Compute); }
    bool isData() const { return flags.has(RvHandleFlag::Data); }
};

// The handle of a host object; null when it has none.
RvObjectHandle* rvHandleOf(VmContext* session, VmObject* object);

// A new host object of the class that carries the handle; null when none can be made.
VmObject* rvWrapHandle(VmContext* session, std::unique_ptr<RvObjectHandle> handle);

// Drops the reference that a step was given to the object it is called on.
void rvReleaseHostObject(VmContext* session, VmObject* object) noexcept;
