/*
 * Builds a crosstab presentation by writing its definition as syntax text and compiling that.
 * Description turns the expressions and cell combinations into a list of result columns, Looks
 * adds the appearance copied from a pattern presentation, and rvCrosstabGenerate() packs both into
 * the descriptor that the syntax generator reads. The compiled result is then edited in place:
 * blank headings go, row order is set, and Headings adds the texts above the value columns. The
 * descriptor holds plain pointers into the entries and the looks, so both must stay alive and
 * unchanged until the syntax text exists. The remaining functions supply names, labels,
 * placeholder cells and pattern columns.
 */
#include "composite/crosstab/generate.h"

#include <recordview/generate.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <set>

#include "base/pool.h"
#include "base/quoting.h"
#include "base/regional.h"
#include "base/tokens.h"
#include "common/text.h"
#include "compiler/compile.h"
#include "compiler/crosstab_names.h"
#include "composite/crosstab/state.h"
#include "expr/attributes.h"
#include "expr/tree.h"
#include "model/composite_objects.h"
#include "model/objects.h"
#include "model/units.h"
#include "services/inspection.h"
#include "services/props.h"
#include "window/grid/grid.h"

namespace {

// Bounds both object names and the texts that still count as a name. Stems are cut at 34
// characters, which leaves six for a suffix: an underscore and up to five digits.
constexpr size_t kLongestName = 40;

// The text before the first parenthesis: "sum" for "sum(amount for crosstab)", and empty when
// there is no parenthesis.
std::string_view functionOf(std::string_view value) {
    const size_t open = value.find('(');
    return open == std::string_view::npos ? std::string_view{} : value.substr(0, open);
}

// The aggregate that totals of the value use; empty for a value that gets none.
std::string_view aggregateOf(std::string_view value) {
    return rvCrosstabIsAggregateText(value) ? functionOf(value) : std::string_view{};
}

// "sum(amount for crosstab)" reads amount.
std::optional<std::string_view> argumentOf(std::string_view value) {
    const size_t open = value.find('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = trimLeft(value.substr(open + 1), " ");
    const size_t end = findNoCase(rest, " for crosstab)");
    if (end == std::string_view::npos)
        return std::nullopt;
    rest = trimRight(rest.substr(0, end), " ");
    // An argument that is an expression itself counts as none, so "sum(price * qty for crosstab)"
    // has no argument here and its callers fall back to "val".
    return rvCrosstabIsExpressionText(rest) ? std::nullopt : std::optional{rest};
}

bool isNumeric(RvColumnType type) {
    return rvIsNumeric(type);
}

// One result column on its way to the descriptor. Totals are the entries with a computation; they
// leave the length at 0, and the generator gets their expression instead of a retrieved column.
struct Entry {
    std::string name, heading;
    RvColumnType type = RvColumnType::Char;
    int length = 0, width = 20;
    std::optional<std::string> computation;
    int pattern = 0;     // The result column whose look it takes; 0 for none.
    bool count = false;  // Of the pattern's rows: its look without the pattern's format and edit style.
};

// The description of the result columns: the row columns, then each combination's value columns followed by the totals
// of the levels that it closes, then the grand totals.
class Description {
public:
    // Keeps references to all its arguments, so they must outlive the object.
    Description(const RvTableDesc& source, const RvCrosstabExprs& exprs, const RvCrosstabCells& cells,
                const RvCrosstabKeptNames& kept, const RvCrosstabPatterns& patterns)
        : source_{source}, exprs_{exprs}, cells_{cells}, kept_{kept}, patterns_{patterns} {}

    // Works once per object, since the finished list is moved out at the end. The order of the
    // calls is the order of the result columns.
    std::vector<Entry> build() {
        // Reserved before any entry is made, so that an earlier column cannot use up a name kept
        // for a later one. If "amount" is kept for a value and a row column without a kept name
        // reads amount, the row column becomes "amount_1" and the value still gets "amount".
        for (const std::vector<std::string>* names : {&kept_.rows, &kept_.values}) {
            for (const std::string& name : *names)
                reserved_.insert(toLower(name));
        }
        addRowColumns();
        for (const RvCrosstabCombination& combination : cells_.combinations) {
            // Position of the combination's first value column in the whole list, counting the
            // totals added for earlier combinations.
            const size_t first = entries_.size();
            addValueColumns(combination, first);
            addSubtotals(combination);
        }
        addGrandTotals();
        return std::move(entries_);
    }

private:
    // A kept name is taken as it is, and no other entry takes it.
    std::string unique(std::string name, bool kept = false) {
        // Names are compared in lower case. A kept name passes over the reservations, because its
        // own is among them, but still gives way to a name that another entry has taken.
        const auto isTaken = [&](const std::string& lower) {
            return taken_.contains(lower) || (!kept && reserved_.contains(lower));
        };
        // Kept names go through this test too: one that is over 40 characters, is not a word or is
        // already taken gets a numbered replacement.
        if (name.size() > kLongestName || !rvIsWord(name) || isTaken(toLower(name))) {
            // The second "amount" becomes "amount_1" and the third "amount_2". A stem over 34
            // characters could outgrow the limit with its suffix, so a 36-character name that is
            // already taken turns into "col_1" instead.
            const std::string base = name.size() > 34 || !rvIsWord(name) ? std::string{"col"} : name;
            for (int n = 1;; ++n) {
                name = fmt::format("{}_{}", base, n);
                if (!isTaken(toLower(name)))
                    break;
            }
        }
        taken_.insert(toLower(name));
        return name;
    }

    // A position past the end of the list and an empty name both mean that nothing is kept, and
    // the caller makes up a name. The index must not be negative.
    static std::optional<std::string> keptName(const std::vector<std::string>& names, int index) {
        if (index >= std::ssize(names) || names[static_cast<size_t>(index)].empty())
            return std::nullopt;
        return names[static_cast<size_t>(index)];
    }

    // Length for the descriptor, which matters for character columns only; other types get 0.
    int lengthOf(const RvAttr& expression, RvColumnType type, int index, bool isRow) const {
        if (type != RvColumnType::Char)
            return 0;
        size_t longest = 1;
        for (const std::vector<RvValue>& row : cells_.rows) {
            const RvValue& value = row[static_cast<size_t>(index)];
            if (const auto* text = std::get_if<std::string>(&value))
                longest = std::max(longest, text->size());
        }
        (void)expression;
        (void)isRow;
        // Kept between 20 and 32000. A longest text of 25 characters gives 25, while a column with
        // short texts, or cells without any rows, gives 20.
        return static_cast<int>(std::min<size_t>(std::max<size_t>(longest, 20), 32000));
    }

    void addRowColumns() {
        for (int i = 0; i < exprs_.rowCount(); ++i) {
            const std::string_view text = exprs_.rows[i]->source;
            // A row that is a plain name lends it to the column and, as a label, to the heading.
            // An expression cannot serve as a name, so it starts from "row_column" and shows its
            // own source text as the heading.
            const bool named = !rvCrosstabIsExpressionText(text);
            Entry entry;
            const std::optional<std::string> kept = keptName(kept_.rows, i);
            entry.name = unique(kept.value_or(named ? toLower(text) : "row_column"), kept.has_value());
            entry.heading = named ? rvNameToLabel(text) : std::string{text};
            entry.type = cells_.rowTypes[i];
            entry.length = lengthOf(exprs_.rows[i], entry.type, i, true);
            entry.width = isNumeric(entry.type) ? 15 : 20;
            entry.pattern = patternOf(patterns_.rows, i);
            entries_.push_back(std::move(entry));
        }
    }

    // A list shorter than the index gives 0, which modelOf() reads as no pattern, so the pattern
    // lists may be left empty.
    static int patternOf(const std::vector<int>& columns, int index) {
        return index < std::ssize(columns) ? columns[static_cast<size_t>(index)] : 0;
    }

    void addValueColumns(const RvCrosstabCombination& combination, size_t first) {
        for (int v = 0; v < exprs_.valueCount(); ++v) {
            const std::string_view text = exprs_.values[v]->source;
            Entry entry;
            // Kept value names belong to the first combination, the one that starts right after
            // the row columns. Later combinations derive theirs from the value, so "sum(amount for
            // crosstab)" over two combinations without kept names yields "amount" and "amount_1".
            const std::optional<std::string> kept =
                first == static_cast<size_t>(exprs_.rowCount()) ? keptName(kept_.values, v) : std::nullopt;
            entry.name = unique(kept.value_or(rvCrosstabValueName(text)), kept.has_value());
            // With a single value the innermost level's value tells the columns apart, so it
            // becomes the heading. With several values each column needs the value's label, and
            // Headings puts all the level values above. The levels must not be empty in the first
            // case.
            entry.heading = exprs_.valueCount() == 1 ? combination.levels.back() : rvCrosstabValueLabel(text);
            entry.type = cells_.valueTypes[v];
            entry.length = lengthOf(exprs_.values[v], entry.type, static_cast<int>(first) + v, false);
            entry.width = isNumeric(entry.type) ? 15 : 20;
            entry.pattern = patternOf(patterns_.values, v);
            entry.count = patterns_.isCount(v);
            entries_.push_back(std::move(entry));
        }
    }

    // The text that a total of the levels from `closed` on compares with: the values from the outermost level to that
    // one, joined when there are more than two levels.
    std::string groupText(const RvCrosstabCombination& combination, int level) const {
        // For the levels "East", "Shoes", "Red", level 1 gives "EastShoes". With only "East" and
        // "Shoes", level 0 gives "East" alone.
        if (combination.levels.size() <= 2)
            return combination.levels[static_cast<size_t>(level)];
        std::string joined;
        for (int l = 0; l <= level; ++l)
            joined += combination.levels[static_cast<size_t>(l)];
        return joined;
    }

    void addSubtotals(const RvCrosstabCombination& combination) {
        const int levels = exprs_.levelCount();
        for (int n = 1; n <= combination.closings; ++n) {
            // Counts outwards from the innermost level, which gets no subtotal of its own. With
            // three levels and two closings, n = 1 gives level 1 and n = 2 gives level 0, so
            // closings must stay below the number of levels.
            const int level = levels - n - 1;
            // For the first value, a sum, the levels "East", "Shoes", "Red" and n = 1, the call
            // reads crosstabsum(1, 2, "EastShoes"). Value and group numbers both start at 1 there,
            // hence the two increments.
            forEachTotal([&](int v, std::string_view aggregate, std::string_view text) {
                addTotal(v, fmt::format("{}_{}", aggregate, rvCrosstabValueName(text)),
                         combination.levels[static_cast<size_t>(level)] + " " + rvCrosstabValueLabel(text),
                         fmt::format("crosstab{}({}, {}, \"{}\")", totalFunction(aggregate), v + 1, n + 1,
                                     rvSyntaxQuote(groupText(combination, level))));
            });
        }
    }

    void addGrandTotals() {
        // Without a group the call carries just the value number, as in crosstabsum(1), and so
        // covers all the combinations. Several values would share one heading, so their label is
        // added to it.
        forEachTotal([&](int v, std::string_view aggregate, std::string_view text) {
            addTotal(v, fmt::format("grand_{}_{}", aggregate, rvCrosstabValueName(text)),
                     exprs_.valueCount() == 1 ? "Grand Total" : "Total " + rvCrosstabValueLabel(text),
                     fmt::format("crosstab{}({})", totalFunction(aggregate), v + 1));
        });
    }

    // Each value that is an aggregate, with its function's name and its source text.
    template <class Visit>
    void forEachTotal(Visit visit) const {
        // Values without an aggregate are skipped, but v remains the position among all values,
        // which the calls and the type and pattern lists depend on.
        for (int v = 0; v < exprs_.valueCount(); ++v) {
            const std::string_view text = exprs_.values[v]->source;
            if (const std::string_view aggregate = aggregateOf(text); !aggregate.empty())
                visit(v, aggregate, text);
        }
    }

    // A count is totalled by summing the counts.
    static std::string_view totalFunction(std::string_view aggregate) {
        return aggregate == "count" ? "sum" : aggregate;
    }

    void addTotal(int v, const std::string& name, std::string heading, const std::string& call) {
        Entry entry;
        entry.name = unique(name);
        entry.heading = std::move(heading);
        entry.type = cells_.valueTypes[v];
        entry.width = 30;
        // The call can contain quotes around its group text, so it is escaped as a whole on top of
        // the quoting that the text already had.
        entry.computation = rvSyntaxTildeEscape(call);
        entry.pattern = patternOf(patterns_.values, v);
        entry.count = patterns_.isCount(v);
        entries_.push_back(std::move(entry));
    }

    const RvTableDesc& source_;
    const RvCrosstabExprs& exprs_;
    const RvCrosstabCells& cells_;
    const RvCrosstabKeptNames& kept_;
    const RvCrosstabPatterns& patterns_;
    std::vector<Entry> entries_;
    // Both hold lower-case names, as unique() expects.
    std::set<std::string> taken_, reserved_;
};

// The looks that the generator copies: the inspection records of the pattern's objects, which point into its
// definition, for each entry and for the headings and cells as a whole.
class Looks {
public:
    // Takes the number of entries because modelOf() hands out pointers into these vectors; growing
    // past the reserved size would move the records and leave the pointers dangling.
    Looks(const RvCrosstabPatterns& patterns, size_t entries) : from_{patterns.from} {
        columns_.reserve(entries);
        computes_.reserve(entries);
        models_.reserve(entries);
        // Without a presentation to copy from, both flags stay false and header() sets the source
        // alone. The entries must then carry pattern 0, since modelOf() searches that presentation
        // for any other number.
        if (!from_)
            return;
        if (const RvText* heading = firstHeading()) {
            heading_ = rvInfoTextOf(*heading);
            headingFont_ = fontTextOf(heading_.font);
            hasHeading_ = true;
        }
        // The cells as a whole look like those of the first row column.
        const int firstRow = patterns.rows.empty() || patterns.rows.front() == 0 ? 1 : patterns.rows.front();
        if (const RvColumn* first = shownIn(firstRow)) {
            cell_ = rvInfoColumnOf(*first);
            cellFont_ = fontTextOf(cell_.font);
            hasCell_ = true;
        }
    }

    // The border of the headings is taken over only where one level of them stands above the value columns.
    RvSyntaxDescHeader header(RvHandle source, int levels) const {
        // The returned header points at fonts and backgrounds inside this object, so it can be
        // used only while the object lives and stays where it is.
        RvSyntaxDescHeader header{.source = source};
        if (hasHeading_) {
            header.textFont = &headingFont_;
            header.textBackground = &heading_.background;
            header.textColor = heading_.color;
            header.textBorder = levels == 1 ? heading_.border : nullptr;
            header.textHeight = heightOf(heading_.height);
        }
        if (hasCell_) {
            header.columnFont = &cellFont_;
            header.columnBackground = &cell_.background;
            header.columnColor = cell_.color;
            header.columnHeight = heightOf(cell_.height);
            header.columnBorder = cell_.border;
        }
        return header;
    }

    // A total takes the look of the column that it adds up, as a computed field, in bold.
    const RvSyntaxDescModel* modelOf(const Entry& entry) {
        // Meant to be called once per entry, to keep within the reserved space. Null means that
        // the column has no model: its pattern is 0, or the pattern column is not shown in the
        // detail band.
        const RvColumn* pattern = entry.pattern != 0 ? shownIn(entry.pattern) : nullptr;
        if (!pattern)
            return nullptr;
        RvInfoColumnRecord& column = columns_.emplace_back(rvInfoColumnOf(*pattern));
        // Done before the computed record is filled from this one, so the total of a count loses
        // the pattern's format as well.
        if (entry.count)
            showWholeNumbers(column);
        if (!entry.computation)
            return &models_.emplace_back(RvSyntaxDescModel{.record = &column, .bold = FALSE});
        // Name and expression stay null here; rvCrosstabGenerate() sets both in the descriptor's
        // column.
        const RvInfoComputeRecord& compute = computes_.emplace_back(RvInfoComputeRecord{
            .visible = column.visible,
            .name = nullptr,
            .font = column.font,
            .background = column.background,
            .color = column.color,
            .x = column.x,
            .y = column.y,
            .width = column.width,
            .height = column.height,
            .format = column.format,
            .expression = nullptr,
            .alignment = column.alignment,
            .border = column.border,
        });
        return &models_.emplace_back(RvSyntaxDescModel{.record = &compute, .bold = TRUE});
    }

private:
    // A count takes the place, font, colours and alignment of the column that it counts, and shows as it is.
    static void showWholeNumbers(RvInfoColumnRecord& column) {
        column.format = nullptr;
        column.editStyle = static_cast<uint32_t>(RvEditKind::Edit);
        column.editName = column.ddrvName = column.displayColumn = column.dataColumn = nullptr;
        column.editFormat = nullptr;
        column.limit = 0;
    }

    static RvSyntaxFontText fontTextOf(const RvInfoFont& font) {
        return {font.height,        font.width,   font.weight, font.italic, font.underline,
                font.strikethrough, font.charset, font.pitch,  font.family, font.face};
    }

    // Record heights are texts. A missing one gives 0, and so does one that does not begin with a
    // number.
    static int32_t heightOf(const char* text) { return text ? std::atol(text) : 0; }

    const RvText* firstHeading() const {
        for (const auto& object : from_->header().objects) {
            if (const auto* text = object->as<RvText>())
                return text;
        }
        return nullptr;
    }

    const RvColumn* shownIn(int column) const {
        // The same column may also stand in other bands; just the detail band shows how its cells
        // look. The first match there wins.
        for (const RvColumn* object : from_->objectsOf<RvColumn>()) {
            if (object->column == column && object->band == from_->detail.get())
                return object;
        }
        return nullptr;
    }

    // Not owned. It must stay alive until the syntax is generated, because the copied records
    // refer to its definition.
    const RvInstance* from_;
    RvInfoTextRecord heading_{};
    RvInfoColumnRecord cell_{};
    RvSyntaxFontText headingFont_{}, cellFont_{};
    bool hasHeading_ = false, hasCell_ = false;
    // Reserved for every entry, so that the pointers handed out stay valid.
    std::vector<RvInfoColumnRecord> columns_;
    std::vector<RvInfoComputeRecord> computes_;
    std::vector<RvSyntaxDescModel> models_;
};

std::string joinTexts(const std::vector<RvAttr>& list) {
    std::string joined;
    for (const RvAttr& item : list)
        joined += (joined.empty() ? "" : ", ") + item->source;
    return joined;
}

std::string styleOf(const RvInstance& view, const RvCrosstabExprs& exprs, bool dynamic) {
    // One band per column level, one for the labels on top, and one more for the value labels when
    // there are several values. Two levels with one value make 3, and with two values 4.
    const int headers = exprs.levelCount() + 1 + (exprs.valueCount() > 1 ? 1 : 0);
    std::string computations;
    // Each value gets a quoted item, an empty one if it has no aggregate, so that the items line
    // up with the values by position.
    for (const RvAttr& value : exprs.values)
        computations += fmt::format("\"{}\" ", rvSyntaxTildeEscape(aggregateOf(value->source)));
    // The lists stand between double quotes in the syntax, so each is escaped; a quote within an
    // expression would otherwise end its attribute early. Here numcolumns is the number of column
    // levels, not of result columns.
    return fmt::format(
        " style(type=crosstab headers = {}) recordview(crosstab.dynamic = {} units={})  crosstab(crosstabonly = yes "
        "numrows = {}  numcolumns = {} numvalues = {} columns = \"{}\" rows = \"{}\" values = \"{}\" sourcenames = "
        "\"{}\" computations = {}) ",
        headers, dynamic ? "yes" : "no", static_cast<int>(view.units), exprs.rowCount(), exprs.levelCount(),
        exprs.valueCount(), rvSyntaxTildeEscape(joinTexts(exprs.columns)), rvSyntaxTildeEscape(joinTexts(exprs.rows)),
        rvSyntaxTildeEscape(joinTexts(exprs.values)), rvSyntaxTildeEscape(join(rvCrosstabSourceNameList(view), ", ")),
        computations);
}

// One item per value column, in result order and without the totals: two combinations with two
// values give four items, each combination's levels twice in a row. Headings finds an item by the
// column's number, so this order must match the one in Description::build().
std::vector<std::vector<std::string>> sourceValuesOf(const RvCrosstabCells& cells) {
    std::vector<std::vector<std::string>> values;
    for (const RvCrosstabCombination& combination : cells.combinations) {
        for (int v = 0; v < cells.valueCount; ++v)
            values.push_back(combination.levels);
    }
    return values;
}

// A heading of a single blank, as a value without a function gets, stands for none.
void dropBlankHeadings(RvInstance& made) {
    if (made.headers.empty())
        return;
    // Collected first and destroyed afterwards, so that the loop above does not walk a list that
    // is being changed.
    std::vector<RvObject*> blank;
    for (const auto& object : made.headers.back()->objects) {
        if (const auto* text = object->as<RvText>(); text && rvSourceOf(text->text) == " ")
            blank.push_back(object.get());
    }
    for (RvObject* object : blank)
        made.destroyObject(*object);
}

// Rows come sorted by their row values, with the outer ones shown once, however the presentation is retrieved later.
void orderRows(RvInstance& made, const std::vector<Entry>& entries, int rowColumns) {
    std::vector<std::string> names;
    // The row columns are the first entries. Their final names are used, not the expressions,
    // since unique() may have altered them.
    for (int c = 0; c < rowColumns && c < std::ssize(entries); ++c)
        names.push_back(entries[static_cast<size_t>(c)].name);
    const RvCrosstabRowOrder order = rvCrosstabRowOrder(names);
    std::string text;
    // With a single row column there is no outer one to suppress, so the property is left out.
    if (!order.sparse.empty())
        text += " recordview.sparse = " + rvSyntaxString(order.sparse);
    text += " recordview.table.sort = " + rvSyntaxString(order.sort);
    // The names are the generator's own, so Modify takes them.
    (void)rvModifyText(made, text);
}

// The headings above the columns' own: the value's label and each column expression's in the first band, and in the
// band of each column level one heading over each run of value columns that share their values down to that level.
class Headings {
public:
    // Keeps a reference to the values and a pointer to the grid table, so both must outlast add().
    Headings(RvInstance& made, const RvCrosstabExprs& exprs, const std::vector<std::vector<std::string>>& values)
        : made_{made}, exprs_{exprs}, values_{values}, grid_{rvGridColumns(made)} {
        // Totals stand between the groups of value columns.
        for (int index = 0; grid_ && index < grid_->size(); ++index) {
            const RvFieldObject* field = grid_->objectAt(index);
            const RvColumn* column = field ? field->as<RvColumn>() : nullptr;
            // The values' position from the column number: with two row columns, column 3 is value
            // 0. Row columns come out negative, and computed fields are no columns, so totals are
            // passed over too.
            const int value = column ? column->column - exprs.rowCount() - 1 : -1;
            if (value >= 0 && value < std::ssize(values)) {
                // Sized when the first value column turns up. If none does, the list stays empty,
                // and add() notices that by comparing sizes. A -1 marks a value column that the
                // grid does not show.
                valueColumns_.resize(values.size(), -1);
                valueColumns_[static_cast<size_t>(value)] = index;
            }
        }
    }

    void add() {
        // The last band holds the columns' own headings, so with fewer than two bands there is no
        // room above them.
        if (!grid_ || made_.headers.size() < 2)
            return;
        RvBand& first = *made_.headers.front();
        // With several values the labels already stand as column headings.
        if (exprs_.valueCount() == 1)
            addOver(0, 0, first, rvCrosstabValueLabel(exprs_.values[0]->source));
        // Grid column 0 is left for the value's label, so the first level's text goes over column
        // 1. A level that is an expression gets a made-up name such as "obj_1" as its text.
        for (int l = 0; l < exprs_.levelCount(); ++l) {
            const std::string_view text = exprs_.columns[l]->source;
            addOver(l + 1, l + 1, first,
                    rvCrosstabIsExpressionText(text) ? rvCrosstabUniqueName(made_, {}, l + 1) : rvNameToLabel(text));
        }
        // With one value its column headings name the innermost values already.
        const int levels = exprs_.levelCount() - (exprs_.valueCount() == 1 ? 1 : 0);
        for (int l = 0; l < levels && valueColumns_.size() == values_.size(); ++l) {
            // The first band holds the labels, so level 0 belongs in band 2.
            if (RvBand* band = made_.findHeader(l + 2))
                addLevel(l, *band);
        }
        // Left until the end, so that every heading above takes its model and position from the
        // same state of the grid table.
        rvGridRebuild(made_);
    }

private:
    void addLevel(int level, RvBand& band) {
        // Compares all the levels from the outermost to this one, not just this one. East/Red
        // followed by West/Red therefore makes two headings at level 1, although both read "Red".
        const auto sameDownTo = [&](size_t a, size_t b) {
            return std::equal(values_[a].begin(), values_[a].begin() + level + 1, values_[b].begin());
        };
        // Runs go from first up to, but not including, end. East/Red, East/Blue, West/Red at level
        // 0 form the runs 0 to 1 and 2 to 2. A total standing between two columns of a run is
        // covered by its heading.
        for (size_t first = 0; first < values_.size();) {
            size_t end = first + 1;
            while (end < values_.size() && sameDownTo(first, end))
                ++end;
            // A run whose first or last column is missing from the grid has no edge to measure
            // from and gets no heading.
            if (valueColumns_[first] >= 0 && valueColumns_[end - 1] >= 0)
                addOver(valueColumns_[first], valueColumns_[end - 1], band, values_[first][static_cast<size_t>(level)]);
            first = end;
        }
    }

    // Reads the attribute's plain number and treats a missing attribute as 0.
    static int unitsOf(const RvAttr& attribute) { return attribute ? static_cast<int>(attribute->defaultNumber) : 0; }

    // A copy of the heading of grid column `column`, with the text, as wide as the columns up to `last` and a pixel.
    void addOver(int column, int last, RvBand& band, std::string_view text) {
        const RvBoxObject* head = grid_->objectAt(column);
        const RvBoxObject* end = grid_->objectAt(last);
        const RvText* model = head ? headingOf(column) : nullptr;
        if (!model || !end)
            return;
        auto heading = std::static_pointer_cast<RvText>(model->clone());
        // The copy would otherwise carry the name of the heading it came from, and its visibility
        // as well.
        heading->name.clear();
        heading->visible = nullptr;
        heading->x = rvIntegerAttr(unitsOf(head->x), RvUnitKind::Horizontal);
        // From the left edge of the first column to the right edge of the last: x = 100 for the
        // first, and x = 300 with width 80 for the last, give 280 plus the pixel.
        const int right = unitsOf(end->x) + unitsOf(end->width);
        heading->width =
            rvIntegerAttr(right - unitsOf(head->x) + rvPlainPixelsToUnitsX(made_, 1), RvUnitKind::Horizontal);
        heading->text = rvTextAttr(trimRight(text, " "));
        band.add(heading);
    }

    // The column's own heading: the first text that stands in it.
    const RvText* headingOf(int column) const {
        // A member's object can be gone, so each reference is tested before use.
        for (const RvObjectRef& member : grid_->columns[static_cast<size_t>(column)].members) {
            if (const RvObject* object = member.get(); object && object->as<RvText>())
                return object->as<RvText>();
        }
        return nullptr;
    }

    RvInstance& made_;
    const RvCrosstabExprs& exprs_;
    const std::vector<std::vector<std::string>>& values_;
    const RvGridColumnTable* grid_;
    std::vector<int> valueColumns_;  // The grid column of each value column.
};

// The retrieval arguments of the source, declared as the generator takes them; empty for none.
std::vector<char> argumentsOf(const RvTableSpec& source) {
    // The list's count has 16 bits, so more than 65535 arguments are treated like none.
    if (source.arguments.empty() || source.arguments.size() > UINT16_MAX)
        return {};
    // The list ends in an array of items, so it is laid out in one byte block sized for all of
    // them. The caller casts the block again, and it must keep the block until the generator has
    // run.
    std::vector<char> block(offsetof(RvDefaultArgList, items) + sizeof(RvInfoArgument) * source.arguments.size());
    auto* list = reinterpret_cast<RvDefaultArgList*>(block.data());
    list->capacity = list->count = static_cast<uint16_t>(source.arguments.size());
    for (size_t i = 0; i < source.arguments.size(); ++i) {
        const RvArgument& argument = source.arguments[i];
        RvInfoArgument& item = list->items[i];
        copyText(item.name, sizeof item.name, argument.name);
        // Types without a case of their own are declared as numbers.
        const int scalar = [&] {
            switch (argument.type) {
            case RvColumnType::Char: return RV_ARGTYPE_STRING;
            case RvColumnType::DateTime: return RV_ARGTYPE_DATETIME;
            case RvColumnType::Date: return RV_ARGTYPE_DATE;
            case RvColumnType::Time: return RV_ARGTYPE_TIME;
            default: return RV_ARGTYPE_NUMBER;
            }
        }();
        // Each list type is its element's type plus one.
        item.type = static_cast<uint8_t>(scalar + (argument.isList ? 1 : 0));
    }
    return block;
}

}  // namespace

// Tells a plain name from anything that must be computed. "amount" and "unit price" are names,
// since a blank is no operator; "price*2", "2nd", an empty text and a text over 40 characters are
// expressions. A first byte of 128 or more counts as a letter, which lets names begin with a
// non-ASCII character.
bool rvCrosstabIsExpressionText(std::string_view text) {
    constexpr std::string_view kOperators = "(+)*-/:%='\"";
    const bool startsName =
        !text.empty() && (isLetter(text.front()) || static_cast<unsigned char>(text.front()) >= 128);
    return text.size() > kLongestName || !startsName || text.find_first_of(kOperators) != std::string_view::npos;
}

// Names the columns of a value: "Amount" gives "amount", "sum(amount for crosstab)" gives "amount"
// too, and expressions give "val". An argument of several words is cut at its first blank.
// Uniqueness is left to the caller.
std::string rvCrosstabValueName(std::string_view value) {
    if (value.find('(') == std::string_view::npos)
        return rvCrosstabIsExpressionText(value) ? "val" : toLower(value);
    const std::optional<std::string_view> argument = argumentOf(value);
    if (!argument)
        return "val";
    return toLower(argument->substr(0, argument->find(' ')));
}

// The single blank returned for a value without a function is the exact text that
// dropBlankHeadings() looks for, so the two must change together.
std::string rvCrosstabValueLabel(std::string_view value) {
    if (value.find('(') == std::string_view::npos)
        return " ";
    const std::optional<std::string_view> argument = argumentOf(value);
    return rvNameToLabel(fmt::format("{} of {}", functionOf(value), argument ? *argument : "val"));
}

// Cells for a presentation generated before any data is known: the right types, no rows, and one
// combination whose levels are marks such as "@region" for the column region.
RvCrosstabCells rvCrosstabPlaceholders(const RvInstance& view, const RvTableDesc& source,
                                       const RvCrosstabExprs& exprs) {
    (void)view;
    RvCrosstabCells cells;
    cells.rowColumns = exprs.rowCount();
    cells.valueCount = exprs.valueCount();
    for (const RvAttr& row : exprs.rows)
        cells.rowTypes.push_back(rvCrosstabValueType(row, source, true));
    for (const RvAttr& value : exprs.values)
        cells.valueTypes.push_back(rvCrosstabValueType(value, source, false));
    RvCrosstabCombination& placeholder = cells.combinations.emplace_back();
    for (const RvAttr& column : exprs.columns) {
        const bool named = !rvCrosstabIsExpressionText(column->source);
        placeholder.levels.push_back(named ? "@" + column->source : "@col");
    }
    // The one combination closes every level but the innermost, so each outer level gets its
    // subtotals: two of them per aggregate with three levels.
    placeholder.closings = exprs.levelCount() - 1;
    return cells;
}

std::optional<RvCrosstabPresentation> rvCrosstabGenerate(RvInstance& view, const RvTableDesc& source,
                                                         const RvCrosstabDef& crosstab, const RvCrosstabExprs& exprs,
                                                         const RvCrosstabCells& cells, bool dynamic,
                                                         const RvCrosstabKeptNames& kept,
                                                         const RvCrosstabPatterns& patterns) {
    (void)crosstab;
    const std::vector<Entry> entries = Description{source, exprs, cells, kept, patterns}.build();
    // The descriptor counts its columns in 16 bits.
    if (entries.empty() || entries.size() > UINT16_MAX)
        return std::nullopt;

    Looks looks{patterns, entries.size()};
    // The descriptor ends in an array of columns, so one zeroed block is sized for the fixed part
    // and all the entries.
    std::vector<char> block(offsetof(RvSyntaxDesc, columns) + sizeof(RvSyntaxDescColumn) * entries.size());
    auto* description = reinterpret_cast<RvSyntaxDesc*>(block.data());
    const RvSyntaxDescHeader header = looks.header(view.handle(), exprs.levelCount());
    description->header = &header;
    description->count = static_cast<uint16_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        RvSyntaxDescColumn& column = description->columns[i];
        copyText(column.name, sizeof column.name, entries[i].name);
        column.type = static_cast<uint8_t>(entries[i].type);
        column.length = static_cast<uint32_t>(entries[i].length);
        // Heading and expression are borrowed from the entry's strings, not copied.
        column.heading = entries[i].heading.c_str();
        column.width = entries[i].width;
        column.expression = entries[i].computation ? entries[i].computation->c_str() : nullptr;
        column.model = looks.modelOf(entries[i]);
    }

    const std::string style = styleOf(view, exprs, dynamic);
    RvPool pool;
    std::array<char, 256> error{};
    // The select text holds marks in place of its host variables; their names must be back before
    // it goes into the syntax.
    const std::string select = rvCrosstabRestoreArgText(source.selectText, source);
    const std::vector<char> arguments = argumentsOf(source);
    char* syntax =
        rvSyntaxFromDesc(pool.get(), nullptr, description, select.empty() ? nullptr : select.c_str(),
                         arguments.empty() ? nullptr : reinterpret_cast<const RvDefaultArgList*>(arguments.data()),
                         style.c_str(), error.data());
    if (!syntax)
        return std::nullopt;
    // Copied before the generator's buffer is given back to the pool.
    const std::string text = syntax;
    rvSyntaxFree(pool.get(), syntax);

    RvCompiled compiled = rvCompileQuietly(text, view.ownerContext);
    if (!compiled.view)
        return std::nullopt;
    RvInstance& made = *compiled.view;
    dropBlankHeadings(made);
    orderRows(made, entries, exprs.rowCount());
    // Used for the headings and again for the stored crosstab data, so both follow the same order
    // of value columns.
    const std::vector<std::vector<std::string>> values = sourceValuesOf(cells);
    Headings{made, exprs, values}.add();
    // Dynamic presentations take their source column names back from the source names at every retrieve.
    made.table().crosstabData = rvCrosstabWriteData(values);
    return RvCrosstabPresentation{std::move(compiled.view), patterns};
}

// For "region" and "city" the sort is "region A, city A" and the sparse list is "region". The last
// column is left out of the sparse list, since it is the one that differs from row to row; outer
// names are separated by tabs.
RvCrosstabRowOrder rvCrosstabRowOrder(const std::vector<std::string>& rowColumns) {
    RvCrosstabRowOrder order;
    for (size_t c = 0; c < rowColumns.size(); ++c) {
        order.sort += (c > 0 ? ", " : "") + rowColumns[c] + " A";
        if (c + 1 < rowColumns.size())
            order.sparse += (c > 0 ? "\t" : "") + rowColumns[c];
    }
    return order;
}

// Returns the base itself when it is free and short enough, otherwise the stem with the first free
// number from `number` on. If "total" is taken, 1 gives "total_1", or "total_2" when that is taken
// too. An empty base starts from "obj".
std::string rvCrosstabUniqueName(const RvInstance& view, std::string_view base, int number) {
    if (!base.empty() && base.size() <= kLongestName && !view.findObject(base))
        return std::string{base};
    const std::string_view stem = base.empty() ? std::string_view{"obj"} : base.substr(0, 34);
    for (;; ++number) {
        std::string name = fmt::format("{}_{}", stem, number);
        if (!view.findObject(name))
            return name;
    }
}

// Brings a value to the type of its column. Nulls, and values of a number column that cannot be
// read as a number, become the empty value; values of other types pass unchanged.
RvValue rvCrosstabCellValue(const RvValue& value, RvColumnType type) {
    if (rvIsNull(value))
        return {};
    switch (type) {
    case RvColumnType::Number: {
        const std::optional<double> number = rvNumberOf(rvViewOf(value));
        return number ? RvValue{*number} : RvValue{};
    }
    default: return value;
    }
}

// The source column whose look suits the expression: the first one it reads whose type fits the
// result, where a number result accepts any numeric column. Returns 0 for a missing expression,
// for a count, whose result says nothing about the column it counts, and when no column fits.
int rvCrosstabSourceColumn(const RvTableDesc& source, const RvAttr& expression) {
    if (!expression || expression->source.starts_with("count("))
        return 0;
    const RvColumnType type = rvCrosstabValueType(expression, source, false);
    for (const RvColumnRef& reference : rvExprCollectColumns(expression)) {
        const RvColumnDesc* column = source.findColumn(reference.column);
        if (column && (column->type == type || (type == RvColumnType::Number && rvIsNumeric(column->type))))
            return reference.column;
    }
    return 0;
}

// Puts the host variables' names back by position, each mark taking the next one. Writing the mark
// as ?, "id = ? and qty > ?" with x and y becomes "id = x and qty > y". Marks beyond the last
// variable are copied as they are.
std::string rvCrosstabRestoreArgText(std::string_view select, const RvTableSpec& source) {
    std::string restored;
    auto variable = source.hostVariables.begin();
    for (const char c : select) {
        if (c == kHostVariableMark && variable != source.hostVariables.end()) {
            restored += (variable++)->name;
        } else {
            restored += c;
        }
    }
    return restored;
}

RvCrosstabPatterns rvCrosstabOwnPatterns(const RvInstance& from, const RvTableSpec& table, const RvTableDesc& source,
                                         const RvCrosstabExprs& exprs) {
    // Keeps the address of `from`, which must therefore outlive the patterns.
    RvCrosstabPatterns patterns{.from = &from, .rows = {}, .values = {}};
    const int rows = exprs.rowCount();
    // One table column for each row and value means that the presentation already has this shape,
    // so columns are matched by position: two rows and one value give rows 1 and 2 and value 3.
    if (table.columnCount() == rows + exprs.valueCount()) {
        for (int i = 1; i <= rows; ++i)
            patterns.rows.push_back(i);
        for (int v = 1; v <= exprs.valueCount(); ++v)
            patterns.values.push_back(rows + v);
        return patterns;
    }
    // Turns a column number of the source into the number of the table's column with the same
    // name, or 0 when the source has no such column.
    const auto byName = [&](int number) {
        const RvColumnDesc* shown = source.findColumn(number);
        return shown ? table.columnNumber(shown->name) : 0;
    };
    for (const RvAttr& row : exprs.rows)
        patterns.rows.push_back(byName(rvCrosstabSourceColumn(source, row)));
    for (const RvAttr& value : exprs.values) {
        int pattern = byName(rvCrosstabSourceColumn(source, value));
        const std::vector<RvColumnRef> read = rvExprCollectColumns(value);
        // rvCrosstabSourceColumn() gives 0 for a count, so the first column it reads serves as the
        // pattern instead, and the flag tells Looks to drop that column's format and edit style.
        const bool counts = pattern == 0 && value->source.starts_with("count(") && !read.empty();
        patterns.values.push_back(counts ? byName(read.front().column) : pattern);
        // One flag per value keeps this list parallel to the values. It reads the entry just
        // added, so it has to follow it; a count whose column is not in the table is not flagged.
        patterns.counts.push_back(counts && patterns.values.back() != 0);
    }
    return patterns;
}
