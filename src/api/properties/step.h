// One step of a property path: the object it is called on, the handle it works on, the RecordView that handle leads
// to, and how a failed step is reported to the host.
#pragma once

#include <recordview/properties.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/properties/handle.h"
#include "model/instance.h"
#include "services/nesting.h"

// The statuses of a step, which choose its run-time error.
enum class RvPropStatus : int {
    NoSuchName = -1,
    BadSubscripts = -2,
    BadType = -3,
    Failed = -4,
    BadColumn = -5,
    BadRow = -6,
};

// Ends a step. Values already stored by a transfer stay.
struct RvPropFailure {
    RvPropStatus status;
};

[[noreturn]] inline void rvPropFail(RvPropStatus status) {
    throw RvPropFailure{status};
}
inline void rvPropRequire(bool condition, RvPropStatus status = RvPropStatus::Failed) {
    if (!condition)
        rvPropFail(status);
}

enum class RvStepKind { GetProperty, GetPropertyItem, SetProperty, SetPropertyItem, InvokeMethod };

// The RecordView of a handle, with the nested reports on its way attached until the end of the step.
class RvHandleTarget : NonCopyable {
public:
    explicit RvHandleTarget(const RvObjectHandle& handle);
    // Null when the window has no RecordView or a report cannot be entered.
    RvInstance* view() const { return view_; }
    bool entersReport() const { return !attachments_.empty(); }

private:
    std::optional<RvPin> pin_;
    std::vector<std::unique_ptr<RvNestAttachment>> attachments_;
    RvInstance* view_ = nullptr;
};

// Applies a buffer word to the handle; false, leaving it as it was, when the word may not stand here.
bool rvApplyBufferWord(RvObjectHandle& handle, std::string_view word);

// The subscripts of an item step: a count and an array of numbers, as the script gave them.
std::vector<uint32_t> rvFetchSubscripts(VmContext* session);

class RvPropStep : NonCopyable {
public:
    RvPropStep(VmContext* frame, RvStepKind kind) : frame_{frame}, kind_{kind} {}
    ~RvPropStep() { releaseThis(); }

    // Takes the object called on and a copy of its handle; fails the step without either.
    void begin();
    VmContext* session() const { return frame_; }
    // The handle of the object called on, as it was.
    const RvObjectHandle& caller() const { return caller_; }
    // Once the step needs nothing more of the object called on.
    void releaseThis() noexcept;

    std::string fetchWord();
    const std::string& word() const { return word_; }
    void setText(std::string text) { word_ = std::move(text); }

    // The RecordView that the caller's handle leads to; the step fails without one.
    RvInstance& enter();
    RvInstance* view() const { return target_ ? target_->view() : nullptr; }

    void answer(const VmValue& value) const { vmSetReturnValue(frame_, &value); }
    // A sub-object that carries the handle.
    void answerObject(std::unique_ptr<RvObjectHandle> handle) const;
    void answerText(std::string_view text) const;

    // Runs the work and reports its failure: 1 for success or a failure that the error event handled.
    template <class Work>
    int run(Work&& work) noexcept {
        try {
            work();
            return 1;
        } catch (const RvPropFailure& failure) {
            return fail(failure.status);
        } catch (...) {
            return fail(RvPropStatus::Failed);
        }
    }

private:
    int fail(RvPropStatus status) noexcept;

    VmContext* frame_;
    RvStepKind kind_;
    VmObject* this_ = nullptr;
    RvObjectHandle caller_;
    std::string word_;
    std::optional<RvHandleTarget> target_;
};

// Reports a failed step: raises the run-time error, unless the control's "error" event handles it. 1 when it did.
int rvPropError(RvInstance* view, VmContext* frame, LONG error, const std::string& text, bool substitute);
