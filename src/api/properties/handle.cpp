#include "api/properties/handle.h"

#include <recordview/properties.h>

#include <fmt/format.h>

#include "model/instance.h"
#include "model/names.h"
#include "model/objects.h"
#include "services/enter.h"
#include "services/script.h"

namespace {

constexpr uint32_t kNativeSlot = 1;

// An unnamed object that events keep naming gets a name of its own for good.
std::string nameFor(RvInstance& view, RvObject& object, int number) {
    if (!object.name.empty())
        return object.name;
    if (number != 0)
        return fmt::format("#{}", number);
    uint32_t counter = GetTickCount();
    rvEnsureObjectName(view, object, &counter);
    return object.name;
}

}  // namespace

RvObjectHandle* rvHandleOf(VmContext* session, VmObject* object) {
    return object ? static_cast<RvObjectHandle*>(vmObjectGetNative(session, object, kNativeSlot)) : nullptr;
}

VmObject* rvWrapHandle(VmContext* session, std::unique_ptr<RvObjectHandle> handle) {
    VmObject* object = vmObjectCreate(session, RV_CLASS_OBJECT_HANDLE, nullptr);
    if (object)
        vmObjectSetNative(session, object, kNativeSlot, handle.release());
    return object;
}

void rvReleaseHostObject(VmContext* session, VmObject* object) noexcept {
    if (!object)
        return;
    // A handle whose last reference goes here is freed here, whether or not the host's class frees its natives.
    if (vmObjectReferences(session, object) <= 1 && vmObjectClassNumber(session, object) == RV_CLASS_OBJECT_HANDLE) {
        delete rvHandleOf(session, object);
        vmObjectSetNative(session, object, kNativeSlot, nullptr);
    }
    if (vmObjectRelease(session, object) < 1)
        vmObjectDestroy(session, object);
}

void* rvObjectHandleCreate(RvInstance& view, RvObject* object, int number) {
    auto* session = static_cast<VmContext*>(view.ownerContext);
    VmObject* hostObject = session ? vmObjectCreate(session, RV_CLASS_OBJECT_HANDLE, nullptr) : nullptr;
    if (!hostObject)
        return nullptr;
    auto handle = std::make_unique<RvObjectHandle>();
    handle->window = view.window;
    handle->object = object;
    handle->id = static_cast<int16_t>(number);
    if (object) {
        if (object->kind == RvObjectKind::Ole)
            handle->flags.set(RvHandleFlag::Ole);
        else if (object->kind == RvObjectKind::Column)
            handle->flags.set(RvHandleFlag::Column);
        else if (object->kind == RvObjectKind::Compute)
            handle->flags.set(RvHandleFlag::Compute);
        handle->name = nameFor(view, *object, handle->id);
    } else if (handle->id != 0) {
        handle->flags.set(RvHandleFlag::Column);
        handle->name = fmt::format("#{}", handle->id);
    } else {
        handle->name = "recordview";
    }
    vmObjectSetNative(session, hostObject, kNativeSlot, handle.release());
    return hostObject;
}

void rvObjectHandleFree(void* ownerContext, void* hostObject) noexcept {
    rvReleaseHostObject(static_cast<VmContext*>(ownerContext), static_cast<VmObject*>(hostObject));
}

void* RV_API rvCreateObjectStorage(HWND window, VmObject* hostObject, VmContext*) {
    return rvGuarded<void*>(nullptr, [&]() -> void* {
        RvInstance* view = RvInstance::fromWindow(window);
        if (!view)
            return nullptr;
        auto handle = std::make_unique<RvObjectHandle>();
        handle->window = window;
        view->hostObject = hostObject;
        return handle.release();
    });
}

int RV_API rvDestroyObjectStorage(VmContext* frame, int) {
    VmObject* object = nullptr;
    BOOL isNull = TRUE;
    vmArgGetThisObject(frame, &object, &isNull);
    RvObjectHandle* handle = isNull ? nullptr : rvHandleOf(frame, object);
    if (!handle)
        return 0;
    vmObjectSetNative(frame, object, kNativeSlot, nullptr);
    // The error event is never fired on a control object that has gone.
    if (RvInstance* view = RvInstance::fromWindow(handle->window); view && view->hostObject == object)
        view->hostObject = nullptr;
    delete handle;
    return 1;
}
