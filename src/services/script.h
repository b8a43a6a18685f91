// What the lower folders ask of the binding to the host's scripts.
#pragma once

struct RvInstance;
struct RvObject;

// A host object, with one reference, that stands for the object, for the column when only that is given, or else for
// the RecordView. Null for an instance without an owner context.
void* rvObjectHandleCreate(RvInstance& view, RvObject* object, int column);
// Drops the reference. The instance may be gone by then.
void rvObjectHandleFree(void* ownerContext, void* hostObject) noexcept;
