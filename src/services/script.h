// What the lower folders ask of the binding to the host's scripts.
#pragma once

struct RvInstance;
struct RvObject;

// A host object, with one reference, that stands for the object, for the column when only that is given, or else for
// the RecordView. It belongs to the owner context when that is a script frame, and otherwise to a frame that the
// instance keeps for itself while it lives. Null only when no object can be made.
void* rvObjectHandleCreate(RvInstance& view, RvObject* object, int column);
// Drops the reference. The instance may have ended, but its memory must still be held.
void rvObjectHandleFree(RvInstance& view, void* hostObject) noexcept;
