// The entry that is being judged, as validation rules and the handlers of item events see it.
#pragma once

#include "common/scope.h"
#include "data/values/entry.h"

// Makes the text the one that rvPendingText answers.
class [[nodiscard]] RvPendingEntry : NonCopyable {
public:
    RvPendingEntry(const RvInstance& view, const RvEnteredText& text);

private:
    ScopedValue<const std::string*> text_;
};

// Whether an entry's rule is being evaluated or its failure reported. Accepting it again meanwhile would never end.
bool rvIsJudgingEntry(const RvInstance& view);

enum class RvItemChangedReply { Store, Reject, Drop };

// Fires the item-changed event, unless it is already running. An entry whose row may no longer be there is dropped.
RvItemChangedReply rvAnnounceItemChange(RvInstance& view, const RvEnteredText& text, RvObject* object, int row,
                                        int column);
