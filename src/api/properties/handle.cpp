#include "api/properties/handle.h"

#include <recordview/properties.h>

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "common/scope.h"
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

// The frames whose host objects stand for the objects of a definition whose owner context is no script frame (null,
// or a host's own record), which cannot make them. A frame keeps every object that it made until it goes, so one that
// has made its share makes no more, and each goes once none of its objects is alive: the objects of mouse moves do not
// pile up, even while a host holds on to one of them, and nothing stays behind an event whose objects were let go.
class OwnFrames : NonCopyable {
public:
    ~OwnFrames() {
        for (Frame& frame : frames_)
            close(frame);
    }

    std::pair<VmContext*, VmObject*> create() {
        dropSpent();
        if (frames_.empty() || frames_.back().made >= kObjectsPerFrame) {
            // Room first, so that a frame once made is never lost to a failed allocation.
            frames_.reserve(frames_.size() + 1);
            VmContext* made = vmFrameCreate(nullptr, nullptr);
            if (!made)
                return {};
            frames_.push_back({.context = made});
        }
        Frame& frame = frames_.back();
        frame.objects.reserve(frame.objects.size() + 1);
        VmObject* object = vmObjectCreate(frame.context, RV_CLASS_OBJECT_HANDLE, nullptr);
        if (object) {
            frame.objects.push_back(object);
            ++frame.made;
        }
        return {frame.context, object};
    }

    // Closes the frames none of whose objects is alive.
    void dropSpent() noexcept {
        for (Frame& frame : frames_)
            std::erase_if(frame.objects, [&](VmObject* object) { return !vmObjectIsAlive(frame.context, object); });
        std::erase_if(frames_, [](Frame& frame) {
            const bool spent = frame.objects.empty();
            if (spent)
                close(frame);
            return spent;
        });
    }

    // Null for an object that none of them made.
    VmContext* frameOf(VmObject* object) const {
        for (const Frame& frame : frames_) {
            if (std::ranges::find(frame.objects, object) != frame.objects.end())
                return frame.context;
        }
        return nullptr;
    }

private:
    static constexpr size_t kObjectsPerFrame = 64;

    struct Frame {
        VmContext* context;
        std::vector<VmObject*> objects;  // Those that may still be alive.
        size_t made = 0;
    };

    static void close(Frame& frame) noexcept {
        // What a host still holds is destroyed with the frame, which knows nothing of the handles behind them.
        for (VmObject* object : frame.objects) {
            if (vmObjectIsAlive(frame.context, object)) {
                delete rvHandleOf(frame.context, object);
                vmObjectSetNative(frame.context, object, kNativeSlot, nullptr);
            }
        }
        vmFrameDestroy(std::exchange(frame.context, nullptr));
        frame.objects.clear();
    }

    std::vector<Frame> frames_;
};

// The host object, with the session that it belongs to.
// Hands the handle to the host object, or destroys the object when the host has no room for it.
bool attach(VmContext* session, VmObject* object, std::unique_ptr<RvObjectHandle> handle) {
    RvObjectHandle* native = handle.release();
    vmObjectSetNative(session, object, kNativeSlot, native);
    if (vmObjectGetNative(session, object, kNativeSlot) == native)
        return true;
    delete native;
    vmObjectDestroy(session, object);
    return false;
}

std::pair<VmContext*, VmObject*> createHostObject(RvInstance& view) {
    auto* owner = static_cast<VmContext*>(view.ownerContext);
    if (VmObject* object = owner ? vmObjectCreate(owner, RV_CLASS_OBJECT_HANDLE, nullptr) : nullptr)
        return {owner, object};
    return view.state<OwnFrames>().create();
}

}  // namespace

RvObjectHandle* rvHandleOf(VmContext* session, VmObject* object) {
    return object ? static_cast<RvObjectHandle*>(vmObjectGetNative(session, object, kNativeSlot)) : nullptr;
}

VmObject* rvWrapHandle(VmContext* session, std::unique_ptr<RvObjectHandle> handle) {
    VmObject* object = vmObjectCreate(session, RV_CLASS_OBJECT_HANDLE, nullptr);
    return object && attach(session, object, std::move(handle)) ? object : nullptr;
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
    const auto [session, hostObject] = createHostObject(view);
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
    return attach(session, hostObject, std::move(handle)) ? hostObject : nullptr;
}

void rvObjectHandleFree(RvInstance& view, void* hostObject) noexcept {
    auto* object = static_cast<VmObject*>(hostObject);
    OwnFrames* own = view.findState<OwnFrames>();
    VmContext* frame = own ? own->frameOf(object) : nullptr;
    rvReleaseHostObject(frame ? frame : static_cast<VmContext*>(view.ownerContext), object);
    if (frame)
        own->dropSpent();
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
