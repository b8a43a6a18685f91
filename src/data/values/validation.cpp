// Checking an entry, and the events and messages that go with it.
#include <algorithm>

#include "base/strings.h"
#include "data/rows/buffer.h"
#include "data/values/conversion.h"
#include "data/values/entry.h"
#include "data/values/pending_entry.h"
#include "expr/attributes.h"
#include "expr/evaluate.h"
#include "expr/tree.h"
#include "model/code_table.h"
#include "model/column_object.h"
#include "model/instance.h"
#include "services/data.h"
#include "services/events.h"
#include "services/frame.h"

namespace {

constexpr size_t kMostCharactersEchoed = 80;
constexpr char kPasswordMask = '*';
// Replies to the item-changed event: the first keeps the entry from being accepted, the second
// discards it. Other replies let it be stored.
constexpr long kReplyReject = 1, kReplyDrop = 2;

// Kept per view. The text belongs to whoever created the RvPendingEntry, and is null both for a
// null entry and when nothing is pending.
struct EntryState {
    const std::string* text = nullptr;
    bool judging = false;
};

// Required is kept apart from Invalid because it selects another message and because, even when
// accepted, it leaves nothing to convert.
enum class Fault { None, Invalid, Required };

// The pending entry lives until the handler has returned, so a handler can read the text through
// rvPendingText. The event carries the row counted from 1.
long fireItemEvent(RvInstance& view, RvEventCode code, const RvEnteredText& text, RvObject* object, int row,
                   int column) {
    const RvPendingEntry pending{view, text};
    return rvFireEvent(view, code, {row + 1, RvEventObject{object, column}, text ? text->c_str() : nullptr});
}

std::string echo(const RvEnteredText& text, const RvObject* object) {
    if (!text)
        return std::string{kNullText};
    // Cut before masking, so a password of 200 characters is echoed as 80 asterisks.
    std::string shown = text->substr(0, kMostCharactersEchoed);
    if (const auto* column = object ? object->as<RvColumn>() : nullptr;
        column && column->style.has(RvEditOption::Password))
        std::ranges::fill(shown, kPasswordMask);
    return shown;
}

std::string errorMessage(RvInstance& view, const RvEnteredText& text, const RvObject* object, int row, int number,
                         bool required) {
    if (view.inQueryMode())
        return rvMessageLoad(RvString::InvalidCriteria);
    if (const RvColumnDesc* column = view.table().findColumn(number)) {
        // The message may be an expression that refers to the entry, and the pending text set for
        // the error event has been withdrawn by now. An absent or empty message falls through to
        // the standard ones.
        const RvPendingEntry pending{view, text};
        if (auto own = rvExprEvalStringAttr(view, RvAttr{column->validationMessage}, row); own && !own->empty())
            return std::move(*own);
    }
    return required ? rvMessageLoad(RvString::ValueRequired)
                    : rvMessageLoad(RvString::ValidationFailed, {echo(text, object)});
}

bool fitsColumn(std::string_view text, const RvColumnDesc& column) {
    // The declared length is one more than the text may have: 11 admits 10 chars, counted as
    // bytes. A length of 0 or 1 leaves a limit below 1, which means no limit.
    const int limit = column.length - 1;
    if (column.type == RvColumnType::Char)
        return limit < 1 || std::ssize(text) <= limit;
    return rvIsValueText(text, column.type, column.decimals);
}

// Tests run from the column's type over the edit style to the validation rule, and the first
// failure decides. A null entry skips the type and code table tests but still has to pass the
// rule.
Fault findFault(RvInstance& view, const RvEnteredText& text, int row, const RvColumnDesc& column,
                const RvColumn* styled) {
    if (text && !fitsColumn(*text, column))
        return Fault::Invalid;
    if (styled && !view.isRichText()) {
        if (!text && styled->style.required())
            return Fault::Required;
        if (text && styled->style.has(RvEditOption::ValidateCode) && column.codeTable &&
            !column.codeTable->findData(*text))
            return Fault::Invalid;
    }
    const RvAttr rule = column.validation;
    if (!rule)
        return Fault::None;
    const RvPendingEntry pending{view, text};
    const ScopedValue judging{view.state<EntryState>().judging, true};
    rvExprBindAggregates(view, rule);
    // Any result other than 1 fails the entry, not just a plain false.
    return rvExprEvalBool(rule, {view, row}) == 1 ? Fault::None : Fault::Invalid;
}

// A date column ignores the time that came with the entry, and a time column the date.
bool sameItemValue(const RvValue& a, const RvValue& b, RvColumnType type) {
    const auto *first = std::get_if<RvDateTime>(&a), *second = std::get_if<RvDateTime>(&b);
    // Unless both are dates or times they are compared as they are, so replacing null with a date
    // counts as a change.
    if (!first || !second)
        return a == b;
    return rvFitDateTime(*first, type) == rvFitDateTime(*second, type);
}

}  // namespace

// Holds a pointer into the caller's text, not a copy, so the text must outlive this object.
RvPendingEntry::RvPendingEntry(const RvInstance& view, const RvEnteredText& text)
    : text_{view.state<EntryState>().text, text ? &*text : nullptr} {}

const std::string* rvPendingText(const RvInstance& view) {
    return view.state<EntryState>().text;
}

bool rvIsJudgingEntry(const RvInstance& view) {
    return view.state<EntryState>().judging;
}

RvItemChangedReply rvAnnounceItemChange(RvInstance& view, const RvEnteredText& text, RvObject* object, int row,
                                        int column) {
    // A handler that changes an item comes back here. Its change is stored without another event,
    // which ends the recursion.
    if (view.modeFlags.has(RvMode::InItemChanged))
        return RvItemChangedReply::Store;
    const ScopedFlag running{view.modeFlags, RvMode::InItemChanged};
    // Holding the store keeps it alive if the handler replaces it, so the comparison and the row
    // test below still work on a valid object.
    const std::shared_ptr<RvRowStore> store = view.table().rows;
    const uint32_t version = rvRowSetVersion(view);
    const long reply = fireItemEvent(view, RVN_ITEM_CHANGED, text, object, row, column);
    if (reply == kReplyReject)
        return RvItemChangedReply::Reject;
    // Once the set of rows has changed, the same index may mean another row, so the entry is
    // dropped even if the index still exists. A rejection has already returned and takes
    // precedence.
    const bool moot = rvRowSetVersion(view) != version || view.table().rows != store || !store->contains(row) ||
                      !view.table().hasColumn(column);
    return reply == kReplyDrop || moot ? RvItemChangedReply::Drop : RvItemChangedReply::Store;
}

RvItemErrorReply rvItemError(RvInstance& view, const RvEnteredText& text, RvObject* object, int row, int column,
                             bool required) {
    // Stays set through the message box as well as the event, because losing the focus to the box
    // could otherwise have the same entry judged again.
    const ScopedValue judging{view.state<EntryState>().judging, true};
    const auto reply = static_cast<RvItemErrorReply>(fireItemEvent(view, RVN_ITEM_ERROR, text, object, row, column));
    if (reply == RvItemErrorReply::Rejected || reply == RvItemErrorReply::Accepted ||
        reply == RvItemErrorReply::Dismissed)
        return reply;
    if (!view.isQuiet())
        rvSystemMessageBox(view, errorMessage(view, text, object, row, column, required));
    return RvItemErrorReply::Reported;
}

// Accepted without a value means the item stays as it is and the focus may leave; refused means
// the focus stays.
RvConversion rvTextToValue(RvInstance& view, const RvEnteredText& text, int row, int number, const RvColumn* styled) {
    constexpr bool kRefused = false;
    if (!view.table().hasColumn(number))
        return {kRefused, {}};
    const RvColumnDesc& column = view.table().columns[number];
    // Copied up front because the rule and the error event can run code that alters the columns,
    // so the column reference is not used after findFault.
    const RvColumnType type = column.type;
    const int decimals = column.decimals;
    RvObject* object = column.object.get();

    const Fault fault = findFault(view, text, row, column, styled);
    if (fault != Fault::None) {
        const RvItemErrorReply reply = rvItemError(view, text, object, row, number, fault == Fault::Required);
        // Accepted goes on to convert and store the text in spite of the fault. Dismissed lets the
        // focus go without storing; Rejected and Reported refuse.
        if (reply != RvItemErrorReply::Accepted)
            return {reply == RvItemErrorReply::Dismissed, {}};
    }
    if (rvIsBlob(type) || fault == Fault::Required)
        return {};

    // Not even the host can have a date stored that could not be read.
    std::optional<RvValue> value = text ? rvValueFromText(*text, type, decimals) : RvValue{};
    if (!value)
        return {kRefused, {}};
    // Fetched only after the events, whose handlers may have replaced the store.
    const RvRowStore& store = *view.table().rows;
    if (store.contains(row) && sameItemValue(*value, store.value(store.row(row), number), type))
        return {};
    return {true, std::move(value)};
}
