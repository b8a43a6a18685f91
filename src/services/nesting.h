// What the lower folders ask of nested reports. Rows count from 0.
#pragma once

#include <memory>

#include "common/scope.h"
#include "model/instance.h"

struct RvReport;

// Lends a child the rows that its parent keeps for one row. Null when there are none, or when the child is attached to
// another row. Each success wants one rvNestDetach: use RvNestAttachment.
RvInstance* rvNestAttachRow(RvInstance& parent, const RvReport& report, int row);
// The same for the parent's first row, starting from the child.
RvInstance* rvNestAttachSelf(RvInstance& child);
void rvNestDetach(RvInstance& child) noexcept;

// Makes the report's child for the row and retrieves its rows, unless that has been done. False when there is none.
bool rvNestCreateChild(RvInstance& parent, const RvReport& report, int row, bool retrieve);
// Before a report object is changed or destroyed: lets go of its child and of the rows kept for it. With `forGood` its
// entries go too; without, they stay and are not retrieved again.
void rvNestReleaseAllChildren(RvInstance& parent, const RvReport& report, bool forGood);

// After a change to an attached child's rows: keeps them for the parent row and marks the root for layout.
void rvNestSaveRowState(RvInstance& child);

// Forgets the nested rows and heights of every row, so that they are retrieved again when next needed.
void rvNestDropRowChildren(RvInstance& parent);

// Makes every child, at any depth, let go of a transaction that is going away.
void rvResetNestedTrans(RvInstance& parent, void* transaction);

class [[nodiscard]] RvNestAttachment : NonCopyable {
public:
    // Does nothing for an instance that is not nested.
    explicit RvNestAttachment(RvInstance& view, bool wanted = true) : wanted_{wanted && view.isNested()} {
        if (wanted_)
            hold(rvNestAttachSelf(view));
    }
    RvNestAttachment(RvInstance& parent, const RvReport& report, int row) : wanted_{true} {
        hold(rvNestAttachRow(parent, report, row));
    }
    ~RvNestAttachment() {
        if (child_)
            rvNestDetach(*child_);
    }

    bool failed() const { return wanted_ && !child_; }
    RvInstance* child() const { return child_.get(); }

private:
    void hold(RvInstance* child) { child_ = child ? child->shared_from_this() : nullptr; }

    bool wanted_;
    std::shared_ptr<RvInstance> child_;
};
