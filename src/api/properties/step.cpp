/*
 * Carries a property step from its arguments to its answer or its error. begin copies the caller's
 * handle, enter follows that handle through nested reports to the view it names, and the answer
 * functions hand back an object or text. A failed requirement ends in fail, which maps the status
 * to an error number and gives the control's error event a chance to handle it before the error is
 * raised. The copied handle and the last word fetched are kept in the step, because fail needs
 * both after the calling object has been released.
 */
#include "api/properties/step.h"

#include <array>
#include <cstring>

#include "common/text.h"
#include "model/composite_objects.h"

namespace {

// One row for each step kind, in the order of the enumeration's values, so a new kind needs its
// row at the matching place.
constexpr LONG kErrorIds[][6] = {
    // -1, -2, -3, -4, -5, -6
    {RV_ERROR_NO_PROPERTY, RV_ERROR_PROPERTY, RV_ERROR_PROPERTY, RV_ERROR_PROPERTY, RV_ERROR_PROPERTY,
     RV_ERROR_PROPERTY},
    {RV_ERROR_NO_PROPERTY, RV_ERROR_BAD_SUBSCRIPTS, RV_ERROR_PROPERTY, RV_ERROR_PROPERTY, RV_ERROR_BAD_COLUMN,
     RV_ERROR_BAD_ROW},
    {RV_ERROR_PROPERTY, RV_ERROR_PROPERTY, RV_ERROR_BAD_VALUE_TYPE, RV_ERROR_PROPERTY, RV_ERROR_PROPERTY,
     RV_ERROR_PROPERTY},
    {RV_ERROR_NO_PROPERTY, RV_ERROR_BAD_SUBSCRIPTS, RV_ERROR_BAD_VALUE_TYPE, RV_ERROR_PROPERTY, RV_ERROR_BAD_COLUMN,
     RV_ERROR_BAD_ROW},
    {RV_ERROR_PROPERTY, RV_ERROR_PROPERTY, RV_ERROR_PROPERTY, RV_ERROR_PROPERTY, RV_ERROR_PROPERTY, RV_ERROR_PROPERTY},
};

LONG errorIdOf(RvStepKind kind, RvPropStatus status) {
    // Status -3 gives index 2. Values outside -1 to -6 are held to the nearest end: 0 gives index
    // 0 and -9 gives index 5.
    const int index = std::clamp(-static_cast<int>(status), 1, 6) - 1;
    return kErrorIds[static_cast<int>(kind)][index];
}

// These kinds owe the script a result, so the error event may supply one in its place.
bool substitutes(RvStepKind kind) {
    return kind == RvStepKind::GetProperty || kind == RvStepKind::GetPropertyItem || kind == RvStepKind::InvokeMethod;
}

// The buffer words: the bits that refuse each, and the bit it sets.
struct BufferWord {
    std::string_view word;
    Flags<RvHandleFlag> refusedBy;
    RvHandleFlag sets;
};

using enum RvHandleFlag;
// The order of words matters. "current" is accepted after "primary", but "primary" is refused
// after "current". A word that lists its own bit cannot be given twice.
const BufferWord kBufferWords[] = {
    {"data", {Compute, Column, Data}, Data},
    {"primary", {Primary, Current, Selected, Original, Filter, Delete}, Primary},
    {"current", {Current, Selected, Original, Compute}, Current},
    {"delete", {Primary, Current, Selected, Original, Filter, Delete, Compute}, Delete},
    {"filter", {Primary, Current, Selected, Original, Filter, Delete, Compute}, Filter},
    {"original", {Current, Selected, Original}, Original},
    {"selected", {Primary, Selected, Filter}, Selected},
};

// The error event's arguments: number, four texts, line, and the action and value that it may set.
constexpr uint16_t kErrorEventTypes[] = {VM_TYPE_UINT,   VM_TYPE_STRING, VM_TYPE_STRING,       VM_TYPE_STRING,
                                         VM_TYPE_STRING, VM_TYPE_UINT,   RV_ENUM_ERROR_ACTION, VM_TYPE_ANY};
// Must agree with the type list above and with the argument array in fireErrorEvent, where
// positions 6 and 7 are the two that the event can set.
constexpr int kErrorEventArguments = 8;

constexpr auto kNullShort = static_cast<uint16_t>(uint16_t{VM_RESULT_SHORT} | uint16_t{VM_VALUE_NULL});
constexpr auto kNullPointer = static_cast<uint16_t>(uint16_t{VM_RESULT_POINTER} | uint16_t{VM_VALUE_NULL});

// VmValue holds addresses in a 32-bit field, so a pointer is narrowed to fit it.
uint32_t address(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The event handles the failure when it ran and chose to ignore it or to give a value in place of the result.
int fireErrorEvent(VmContext* frame, VmObject* control, uint32_t id, VmErrorInfo* info, bool substitute) {
    VmValue action{0, VM_RESULT_SHORT, RV_ENUM_ERROR_ACTION};
    VmValue value{0, kNullShort, VM_TYPE_ANY};
    constexpr uint16_t kText = 0x0DC0;
    constexpr uint16_t kSetByTheEvent = 0x0080;  // an argument that the handler may change
    std::array<VmValue, kErrorEventArguments> arguments{{
        {static_cast<uint16_t>(vmErrorEventNumber(frame, info->number)), VM_RESULT_SHORT, VM_TYPE_UINT},
        {address(info->text), kText, VM_TYPE_STRING},
        {address(info->objectName), kText, VM_TYPE_STRING},
        {address(info->scriptName), kText, VM_TYPE_STRING},
        {address(info->routineName), kText, VM_TYPE_STRING},
        {info->line, VM_RESULT_SHORT, VM_TYPE_UINT},
        {0, kSetByTheEvent, RV_ENUM_ERROR_ACTION},
        {0, kSetByTheEvent, VM_TYPE_ANY},
    }};
    // The last two arguments refer to the locals action and value. Both are unbound before any
    // return, whether or not the event ran, because the locals end with this function.
    vmRefArgBind(frame, &arguments[6], &action);
    vmRefArgBind(frame, &arguments[7], &value);
    const bool ran = vmEventTrigger(frame, control, arguments.data(), kErrorEventArguments, id) == 0;
    vmRefArgUnbind(frame, &arguments[6]);
    vmRefArgUnbind(frame, &arguments[7]);
    if (!ran)
        return 0;
    const auto chosen = static_cast<int16_t>(action.data);
    // The value is released unless it is about to become the result. This condition must stay the
    // same as that of the substitute branch below, or a released value would be returned.
    if (!(substitute && chosen == RV_ERROR_ACTION_SUBSTITUTE))
        vmEventValueRelease(frame, &value);
    if (chosen == RV_ERROR_ACTION_IGNORE) {
        // A step that owes a result still has to set one when the error is ignored, so it gives a
        // null.
        if (substitute) {
            const VmValue none{0, kNullPointer, VM_TYPE_ANY};
            vmSetReturnValue(frame, &none);
        }
        return 1;
    }
    if (chosen == RV_ERROR_ACTION_SUBSTITUTE && substitute) {
        const bool holdsObject = (value.type & (VM_TYPE_CLASS | VM_TYPE_ENUMERATION)) &&
                                 (value.flags & VM_VALUE_OBJECT_MASK) == VM_VALUE_OBJECT &&
                                 !(value.flags & VM_VALUE_ARRAY) &&
                                 (value.flags & VM_VALUE_OBJECT_FORM_MASK) != VM_VALUE_OPAQUE_OBJECT;
        // Done before the value becomes the result. Arrays and opaque objects skip it.
        if (holdsObject)
            vmHostRefClear(frame, &value);
        vmSetReturnValue(frame, &value);
        return 1;
    }
    // Any other action leaves the failure unhandled, and rvPropError raises it.
    return 0;
}

}  // namespace

// Returns 1 when the event dealt with the error and 0 when it was raised. Without a view or a host
// object there is no event to ask, so the error is raised at once.
int rvPropError(RvInstance* view, VmContext* frame, LONG error, const std::string& text, bool substitute) {
    auto* control = static_cast<VmObject*>(view ? view->hostObject : nullptr);
    std::array<VmValue, kErrorEventArguments> signature{};
    for (int i = 0; i < kErrorEventArguments; ++i)
        signature[static_cast<size_t>(i)].type = kErrorEventTypes[i];
    const uint32_t id =
        control ? vmEventFind(frame, control, "error", signature.data(), kErrorEventArguments) & 0xFFFF : 0xFFFF;
    VmErrorInfo* info = id != 0xFFFF ? vmErrorInfoCreate(frame, error, text.c_str()) : nullptr;
    // Covers both a control without a matching event and an error record that could not be made.
    if (!info) {
        vmRaiseError(frame, error, text.c_str());
        return 0;
    }
    const int handled = fireErrorEvent(frame, control, id, info, substitute);
    if (!handled)
        vmErrorInfoRaise(frame, info);
    // Freed only now, because the event's arguments point at the record's texts and raising the
    // error uses it too.
    vmErrorInfoFree(frame, info);
    return handled;
}

// Each early return leaves view_ unset, which enter reports as a failure. It is set only when the
// whole path has been followed.
RvHandleTarget::RvHandleTarget(const RvObjectHandle& handle) {
    RvInstance* view = RvInstance::fromWindow(handle.window);
    if (!view || !view->isAlive())
        return;
    pin_.emplace(*view);
    if (view->isNested()) {
        auto self = std::make_unique<RvNestAttachment>(*view);
        if (self->failed())
            return;
        attachments_.push_back(std::move(self));
    }
    for (const RvNestStep& step : handle.nests) {
        const RvReport* report = step.report.as<RvReport>();
        if (!report || !rvNestCreateChild(*view, *report, step.parentRow, true))
            return;
        auto attachment = std::make_unique<RvNestAttachment>(*view, *report, step.parentRow);
        if (attachment->failed())
            return;
        // The child becomes the parent of the next step, so the nests must be listed from the
        // outermost inwards. The attachments already made are kept in attachments_.
        view = attachment->child();
        attachments_.push_back(std::move(attachment));
    }
    view_ = view;
}

bool rvApplyBufferWord(RvObjectHandle& handle, std::string_view word) {
    for (const BufferWord& entry : kBufferWords) {
        if (!equalsNoCase(entry.word, word))
            continue;
        // A refused word leaves the flags unchanged, and the caller gets the same false as for an
        // unknown word.
        if (handle.flags.hasAny(entry.refusedBy))
            return false;
        handle.flags.set(entry.sets);
        return true;
    }
    return false;
}

std::vector<uint32_t> rvFetchSubscripts(VmContext* session) {
    BOOL isNull = FALSE;
    const unsigned count = vmArgGetUInt(session, &isNull);
    const VmValue* value = vmArgGetValue(session);
    void* array = vmValueGetArray(session, value, nullptr);
    rvPropRequire(array != nullptr);
    std::vector<uint32_t> subscripts;
    // vmArrayItem counts from 1 here, while the resulting vector counts from 0. A count of 0 gives
    // an empty vector.
    for (unsigned i = 1; i <= count; ++i) {
        const VmValue* element = vmArrayItem(session, array, static_cast<int32_t>(i));
        rvPropRequire(element != nullptr);
        subscripts.push_back(vmValueToULong(session, element));
    }
    return subscripts;
}

void RvPropStep::begin() {
    BOOL isNull = TRUE;
    vmArgGetThisObject(frame_, &this_, &isNull);
    if (isNull)
        this_ = nullptr;
    const RvObjectHandle* handle = rvHandleOf(frame_, this_);
    rvPropRequire(handle != nullptr);
    // A copy, so the handle remains usable after releaseThis.
    caller_ = *handle;
}

void RvPropStep::releaseThis() noexcept {
    // The exchange clears this_ first, so a second call does not release the same object again.
    rvReleaseHostObject(frame_, std::exchange(this_, nullptr));
}

std::string RvPropStep::fetchWord() {
    const VmValue* value = vmArgGetValue(frame_);
    char* text = value && !(value->flags & VM_VALUE_NULL) ? vmValueGetString(frame_, value) : nullptr;
    // A null or missing argument gives an empty word. The text is copied before its block is
    // freed, and word_ stays behind as the text for a later error.
    word_ = text ? text : "";
    vmPoolFree(frame_->pool, text);
    return word_;
}

RvInstance& RvPropStep::enter() {
    // The path is followed on the first call only; later calls use the same target until fail
    // resets it.
    if (!target_)
        target_.emplace(caller_);
    rvPropRequire(target_->view() != nullptr);
    return *target_->view();
}

void RvPropStep::answerObject(std::unique_ptr<RvObjectHandle> handle) const {
    VmObject* object = rvWrapHandle(frame_, std::move(handle));
    rvPropRequire(object != nullptr);
    answer({address(object), VM_RESULT_POINTER, RV_CLASS_OBJECT_HANDLE});
}

void RvPropStep::answerText(std::string_view text) const {
    // One byte more for the closing zero, which a string_view need not have: "abc" takes 4 bytes.
    auto* block = static_cast<char*>(vmResultAlloc(frame_, static_cast<uint32_t>(text.size() + 1)));
    rvPropRequire(block != nullptr);
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    answer({address(block), VM_RESULT_POINTER, VM_TYPE_STRING});
}

int RvPropStep::fail(RvPropStatus status) noexcept {
    releaseThis();
    try {
        RvInstance* top = RvInstance::fromWindow(caller_.window);
        // The target is let go before the error event can run script code. The event goes to the
        // view of the caller's window, not to a nested one.
        target_.reset();
        return rvPropError(top, frame_, errorIdOf(kind_, status), word_, substitutes(kind_));
    } catch (...) {
        // Nothing may leave a noexcept function, so an exception on this path ends as an unhandled
        // result.
        return 0;
    }
}
