/*
 * Translates between the data and display values of a drop-down column by finding rows in its
 * child RecordView, and runs the search for typed text in the list. Lookups by key go through
 * inChild, which pins the child, to findRow, which uses a hash index kept in the child's state and
 * rebuilt when the rows or the item's expression change. Prefix searches walk the rows and compare
 * formatted text instead. Found rows count from 1, so reading an item takes the row minus one.
 */
#include "data/values/drop_down.h"

#include <recordview/messages.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "base/regional.h"
#include "common/text.h"
#include "data/order/key_values.h"
#include "data/rows/selection.h"
#include "data/rows/share.h"
#include "data/rows/tab_order.h"
#include "data/sql/retrieve.h"
#include "data/values/conversion.h"
#include "data/values/items.h"
#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "expr/dependencies.h"
#include "model/objects.h"
#include "services/editor.h"
#include "services/enter.h"
#include "services/frame.h"
#include "services/window.h"

namespace {

constexpr std::string_view kGeneralFormat = "[general]";

// Finds a child's row by one of its items. Every painted cell asks, so the rows are read once for each version.
class RowIndex {
public:
    // emplace keeps the first entry for a key, so of several equal rows the lowest number is
    // found. A text that ends in blanks is entered a second time without them, in a map of its
    // own, so that an exact match can still take precedence.
    RowIndex(RvInstance& child, int number, RvColumnType type)
        : version_{child.table().rows->version()}, expression_{expressionOf(child, number)} {
        for (int row = 0; row < child.table().rowCount(); ++row) {
            const RvValue value = rvItemValue(child, row, number);
            exact_.emplace(keyOf(value, type), row + 1);
            if (const auto* text = std::get_if<std::string>(&value); text && text->ends_with(' '))
                unpadded_.emplace(keyOf(unpadded(*text), type), row + 1);
        }
    }

    // A computed field gives other values once its expression is replaced, so the row version
    // alone does not decide. For an ordinary column both expressions are null and compare equal.
    bool isCurrent(const RvInstance& child, int number) const {
        return version_ == child.table().rows->version() && expression_ == expressionOf(child, number);
    }

    // Trailing blanks count only when that decides between rows.
    int find(const RvValue& value, RvColumnType type) const {
        const int row = lookUp(exact_, keyOf(value, type));
        const auto* text = std::get_if<std::string>(&value);
        // An empty text is compared as it stands; going on would let it match a row that holds
        // nothing but blanks.
        if (row != 0 || !text || text->empty())
            return row;
        // With "ab " in row 2 and "ab" in row 3, the text "ab" finds row 3 at once. The same text
        // with two blanks matches neither as written; trimmed, it finds row 3 in exact_ and row 2
        // in unpadded_, and the lower one, 2, is the answer.
        const std::string key = keyOf(unpadded(*text), type);
        return firstOf(lookUp(exact_, key), lookUp(unpadded_, key));
    }

    // As 0 means no row, the sum yields whichever number is there: 0 and 5 give 5, while 7 and 5
    // take the minimum, 5.
    static int firstOf(int a, int b) { return a != 0 && b != 0 ? std::min(a, b) : a + b; }

private:
    using Rows = std::unordered_map<std::string, int>;

    static RvAttr expressionOf(const RvInstance& child, int number) {
        const RvCompute* field = rvFindComputedField(child, number);
        return field ? field->expression : nullptr;
    }
    static RvValue unpadded(std::string_view text) { return std::string{trimRight(text, " ")}; }
    // A date or time is fitted to the item's type first, so that a bare date and the same date at
    // midnight give one key in a datetime column. Rows and searched values must both pass through
    // here to be comparable.
    static std::string keyOf(const RvValue& value, RvColumnType type) {
        std::string key;
        const auto* moment = std::get_if<RvDateTime>(&value);
        rvAppendKeyBytes(key, moment ? RvValueView{rvFitDateTime(*moment, type)} : rvViewOf(value));
        return key;
    }
    static int lookUp(const Rows& rows, const std::string& key) {
        const auto found = rows.find(key);
        return found == rows.end() ? 0 : found->second;
    }

    // Taken before the rows are read, so a change of version during the reading leaves the index
    // outdated, and the next lookup builds it again.
    uint64_t version_;
    RvAttr expression_;
    Rows exact_, unpadded_;
};

// Kept with the child, one index for each item number. A lookup holds its own shared pointer, so
// its index stays valid even when another lookup puts a newer one in its place.
struct RowIndexes {
    std::map<int, std::shared_ptr<const RowIndex>> byItem;
};

std::shared_ptr<const RowIndex> indexOf(RvInstance& child, int number, RvColumnType type) {
    auto index = child.state<RowIndexes>().byItem[number];
    if (!index || !index->isCurrent(child, number)) {
        index = std::make_shared<RowIndex>(child, number, type);
        // Stored when complete, so a lookup made while the rows are being read cannot meet a
        // half-filled index.
        child.state<RowIndexes>().byItem[number] = index;
    }
    return index;
}

// A whole-number column holds no 1.5, which must not find 1.
std::optional<RvValue> keyValue(std::string_view text, RvColumnType type) {
    // As a Number the text 1.5 stays 1.5 and matches no row of a Long item. This relies on
    // rvAppendKeyBytes giving equal numbers the same key whatever their kind. Real is left out
    // because its rows hold floats: 0.1 as a float differs from 0.1 as a double, so the key must
    // be narrowed in the same way.
    const bool widened = rvIsNumeric(type) && type != RvColumnType::Real;
    const RvColumnType keyType = widened ? RvColumnType::Number : type;
    if (type == RvColumnType::Timestamp || !rvIsValueText(text, keyType, 0))
        return std::nullopt;
    return rvValueFromText(text, keyType, 0);
}

int findRow(RvInstance& child, std::string_view itemName, std::string_view key) {
    const int number = itemName.empty() ? 0 : rvItemNumber(child, itemName);
    const std::optional<RvColumnType> type = rvItemType(child, number);
    if (!type)
        return 0;
    const std::shared_ptr<const RowIndex> index = indexOf(child, number, *type);
    // An empty key stands for null and for the empty text alike; both are looked up, and the
    // earlier row is taken.
    if (key.empty())
        return RowIndex::firstOf(index->find({}, *type), index->find(std::string{}, *type));
    const std::optional<RvValue> value = keyValue(key, *type);
    return value ? index->find(*value, *type) : 0;
}

// Runs a lookup in the column's child, which may be missing or may end under it.
template <class Result, class Lookup>
Result inChild(const RvColumn& object, Result otherwise, Lookup lookup) {
    RvInstance* child = rvDropDownChild(object);
    if (!child || !child->isAlive())
        return otherwise;
    // The pin lasts until the lookup has made its result, so the lambda may use the child
    // throughout.
    const RvPin pin{*child};
    return lookup(*child);
}

// Nothing when the object has no format of its own.
std::optional<std::string> inOwnFormat(RvInstance& view, const RvColumn& object, int row, const RvValue& value,
                                       RvColumnType type) {
    // The general format counts as no format, and the caller then falls back on its own text.
    if (!object.format || equalsNoCase(object.format->source, kGeneralFormat) || rvIsBlob(type))
        return std::nullopt;
    return rvFormatValue(rvViewOf(value), type, rvExprEvalFormatAttr(view, object.format, row).get()).text;
}

// The display item of the list of the parent's current column; 0 when `child` is not that list.
int searchedItem(const RvInstance& child, const RvInstance& parent) {
    const RvColumn* object = rvCurrentColumn(parent);
    return object && rvDropDownChild(*object) == &child ? rvItemNumber(child, object->style.ddrv.displayColumn) : 0;
}

// Both ends of the range count from 1 and are included; a first row beyond the last gives 0. Null
// rows do not match, not even an empty text. The comparison uses the default format, not one that
// an object may have.
int findPrefix(RvInstance& child, int number, std::string_view typed, int first, int last) {
    const std::optional<RvColumnType> type = rvItemType(child, number);
    if (!type || rvIsBlob(*type) || type == RvColumnType::Timestamp)
        return 0;
    const std::string prefix = rvFoldText(typed);
    for (int row = first; row <= last; ++row) {
        const RvValue value = rvItemValue(child, row - 1, number);
        if (!rvIsNull(value) && rvFoldText(rvDefaultFormatText(rvViewOf(value), *type)).starts_with(prefix))
            return row;
    }
    return 0;
}

}  // namespace

int rvDropDownFindRow(RvInstance&, const RvColumn& object, std::string_view key, RvDropDownKey by) {
    const RvDdrvSettings& list = object.style.ddrv;
    const std::string& item = by == RvDropDownKey::Display ? list.displayColumn : list.dataColumn;
    return inChild(object, 0, [&](RvInstance& child) { return findRow(child, item, key); });
}

// Follows the data text to a child row and from there to the display item. When that gives
// nothing, the column's own value is shown, in the object's format if there is one and as plain
// data text otherwise.
std::string rvGetDisplayValue(RvInstance& view, int row, const RvColumn& object, bool useFormat) {
    const std::optional<RvColumnType> type = rvItemType(view, object.column);
    if (!type || !view.table().rows->contains(row))
        return {};
    std::string dataText = rvCellDataText(view, row, object.column);

    const auto fromChild = [&](RvInstance& child) -> std::optional<std::string> {
        const int found = findRow(child, object.style.ddrv.dataColumn, dataText);
        const int number = rvItemNumber(child, object.style.ddrv.displayColumn);
        if (found == 0 || number == 0)
            return std::nullopt;
        const RvValue value = rvItemValue(child, found - 1, number);
        // The object's format is applied to a display value just when that has the type of the
        // data. A number column whose list shows names takes the child's text instead.
        if (useFormat && !rvIsNull(value) && child.table().hasColumn(number) && rvItemType(child, number) == type) {
            if (auto formatted = inOwnFormat(view, object, row, value, *type))
                return formatted;
        }
        // A null display value must become an empty text: nothing would mean that no row matched,
        // and the data value would be shown.
        return rvItemText(child, found - 1, number).value_or("");
    };
    if (std::optional<std::string> shown = inChild(object, std::optional<std::string>{}, fromChild))
        return std::move(*shown);
    // In query mode the cells hold criteria, which are texts and no values to be formatted.
    if (!useFormat || view.inQueryMode())
        return dataText;
    return inOwnFormat(view, object, row, rvItemValue(view, row, object.column), *type).value_or(dataText);
}

std::optional<std::string> rvDropDownTextToData(RvInstance&, const RvColumn& object, std::string text) {
    // The text itself is returned when the child or one of its items is missing or no row matches.
    // Nothing comes back when a row matches but its data value is null.
    return inChild(object, std::optional{text}, [&](RvInstance& child) -> std::optional<std::string> {
        const int found = findRow(child, object.style.ddrv.displayColumn, text);
        const int number = rvItemNumber(child, object.style.ddrv.dataColumn);
        return found != 0 && number != 0 ? rvItemText(child, found - 1, number) : text;
    });
}

std::optional<RvEditedText> rvDropDownOwnText(RvInstance&, const RvColumn& object, std::string_view data) {
    using Result = std::optional<RvEditedText>;
    return inChild(object, Result{}, [&](RvInstance& child) -> Result {
        const int number = rvItemNumber(child, object.style.ddrv.dataColumn);
        if (!child.table().hasColumn(number))
            return std::nullopt;
        const RvRowStore& store = *child.table().rows;
        Result own;
        std::string scratch;
        for (const RvRow& row : store.rows()) {
            if (store.text(row, number, scratch) != data)
                continue;
            const bool isStandIn = row.isStandIn(number, RvStandIn::Current);
            const std::string_view exact = isStandIn ? row.exactText(number, RvStandIn::Current) : "";
            using Kind = RvEditedText::Kind;
            const RvEditedText found{!isStandIn      ? Kind::Plain
                                     : exact.empty() ? Kind::Unclear
                                                     : Kind::StandIn,
                                     std::string{exact}};
            if (own && (own->kind != found.kind || own->exact != found.exact))
                return RvEditedText{Kind::Unclear, {}};
            own = found;
        }
        return own;
    });
}

int rvDropDownFindPrefix(RvInstance& child, RvInstance& parent, std::string_view typed) {
    return findPrefix(child, searchedItem(child, parent), typed, 1, child.table().rowCount());
}

bool rvDropDownIncrementalSearch(RvInstance& child, RvInstance& parent, std::string_view typed) {
    const int number = searchedItem(child, parent);
    const int count = child.table().rowCount();
    // currentRow counts from 0, and a list without a current row starts at 1.
    const int current = std::max(child.table().currentRow + 1, 1);
    // One typed character may stay on the current row if that is not selected yet. In row 4 the
    // search then starts at 4; with row 4 selected, or with a longer text, it starts at 5.
    const int start = typed.size() == 1 && rvIsRowSelected(child, current) != 1 ? current : current + 1;
    int found = findPrefix(child, number, typed, start, count);
    // Wraps around, up to and including the start row. With 10 rows and row 10 current and
    // selected, the start is 11: the first pass is empty and the second covers 1 to 10, so the
    // current row can be found again.
    if (found == 0)
        found = findPrefix(child, number, typed, 1, std::min(start, count));
    if (found == 0)
        return false;

    rvSelectRows(child, 0, false, false);
    rvSelectRows(child, found, true, true);
    rvSend(child, RVM_SCROLLTOROW, 0, found);
    // Scrolling can run handlers that end the parent, whose editor is used next.
    parent.checkAlive();
    const ScopedFlag quietly{parent.stateFlags, RvState::SettingEditText};
    SetWindowTextA(rvEditWindow(parent), rvItemText(child, found - 1, number).value_or("").c_str());
    return true;
}

void rvRetrieveChild(RvInstance& view, const RvColumn* only) {
    if (!rvActiveTransaction(view))
        return;
    // Columns of one edit style have the same child, which is asked once.
    std::vector<std::shared_ptr<RvInstance>> children;
    // The children are gathered before the first retrieve and held by shared pointers, because a
    // retrieve can run handlers that change the objects or release a child.
    for (const RvColumn* object : view.objectsOf<RvColumn>()) {
        RvInstance* child = !only || object == only ? rvDropDownChild(*object) : nullptr;
        if (child && std::ranges::find(children, child->shared_from_this()) == children.end())
            children.push_back(child->shared_from_this());
    }
    for (const auto& child : children) {
        rvEnter(child.get(), RvEntry<int>{}, [&view](RvInstance& list) {
            const RvRowStore& rows = *list.table().rows;
            // Asked again for each child, since the connection may have gone during the retrieve
            // before.
            VmDbStatement* transaction = rvActiveTransaction(view);
            // Filtered rows count as well, so a list whose rows are all filtered out is not
            // retrieved again. A list that shares the rows of another is left alone.
            const bool wanted =
                transaction && rows.count() + rows.count(RvBuffer::Filter) == 0 && !rvSharePrimary(list);
            return wanted ? rvRetrieveStart(list, {.transaction = transaction}) : 0;
        });
        view.checkAlive();
    }
}

void rvDropDownRedrawOwner(const RvInstance& child) {
    if (!child.hasStyle(RVS_DROP_DOWN))
        return;
    RvInstance* owner = RvInstance::fromWindow(static_cast<HWND>(GetPropA(child.window, RV_PROP_OWNER)));
    if (!owner)
        return;
    // Several columns can have the same child, so the loop goes on after a match.
    for (RvColumn* object : owner->objectsOf<RvColumn>()) {
        if (rvDropDownChild(*object) == &child)
            rvRedrawObjectInRow(*owner, *object, kRvAllVisibleRows, false);
    }
}

// Climbs from list to owner and stops at the first RecordView that is no drop-down list or has no
// name; the name of that last one is not compared.
bool rvMatchNameInParents(RvInstance& view, std::string_view name) {
    for (const RvInstance* list = &view; list && list->hasStyle(RVS_DROP_DOWN) && !list->objectName.empty();) {
        if (equalsNoCase(list->objectName, name))
            return true;
        // Without an owner property the parent window is tried. A window that is no RecordView
        // ends the loop.
        const auto owner = static_cast<HWND>(GetPropA(list->window, RV_PROP_OWNER));
        list = RvInstance::fromWindow(owner ? owner : GetParent(list->window));
    }
    return false;
}
