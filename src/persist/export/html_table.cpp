/*
 * Writes a view as an HTML table, with a title and, if CSS is switched on, a style sheet.
 * HtmlTableWriter takes one of three paths: a plain dump of the stored data, a grid built from the
 * grid's column table, or the free-form walk over the bands. The last two turn objects into styled
 * cells and share one set of style classes, so equal looks can be handled in one place. The table
 * and the style sheet are filled together and closed at the end. The file also reads the HTML
 * settings of a view and names the character set for a code page.
 */
#include "persist/export/html_table.h"

#include <fmt/format.h>

#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "persist/export/band_walk.h"
#include "services/persist.h"
#include "window/grid/grid.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

// Numbers outside 1 to 3 count as left.
const char* alignmentAttribute(int alignment) {
    switch (alignment) {
    case 1: return " ALIGN=right";
    case 2: return " ALIGN=center";
    case 3: return " ALIGN=justify";
    default: return " ALIGN=left";
    }
}

class HtmlTableWriter {
public:
    // The HTML settings are evaluated once, for row 0, and hold for the whole table.
    explicit HtmlTableWriter(RvInstance& view) : view_{view}, options_{RvHtmlOptions::of(view, 0)} {}

    RvHtmlTable write() {
        result_.styleSheet = fmt::format("<title>{}</title>{}", rvHtmlQuote(view_.messageTitle.value_or("")), kLineEnd);
        result_.styleSheet += css() ? "<STYLE TYPE=\"text/css\">\r\n<!--" : kLineEnd;
        // Without named objects, or in these styles, there are no bands to lay out as cells, so
        // the stored data is written instead.
        const bool plain = !hasNamedObjects() || view_.processing == RvProcessing::Graph ||
                           view_.processing == RvProcessing::Composite || view_.processing == RvProcessing::Ole ||
                           view_.processing == RvProcessing::RichText;
        if (plain) {
            open(true);
            plainTable();
        } else if (view_.isGridLike()) {
            constexpr int kGridLinesNever = 1;
            // The grid line setting decides the border only while CSS is off; with CSS on, open()
            // ignores its argument and goes by the border option.
            open(view_.gridLines != kGridLinesNever);
            gridTable();
        } else {
            open(false);
            freeformTable();
        }
        if (css())
            result_.styleSheet += "\r\n-->\r\n</STYLE>";
        result_.table += "\r\n</table>";
        // Moves the result out, so a writer is good for one call.
        return std::move(result_);
    }

private:
    bool css() const { return options_.generateCss != 0; }

    bool hasNamedObjects() const {
        for (const RvObject* object : view_.objects()) {
            if (!object->name.empty())
                return true;
        }
        return false;
    }

    void open(bool border) {
        std::string& out = result_.table;
        out += kLineEnd;
        if (!css()) {
            out += border ? "<table border>" : "<table>";
            return;
        }
        out += "<table";
        if (options_.noWrap)
            out += " nowrap";
        const std::pair<const char*, long> numbers[] = {{" cellspacing=", options_.cellSpacing},
                                                        {" cellpadding=", options_.cellPadding},
                                                        {" border=", options_.border},
                                                        {" width=", options_.width}};
        // A zero is left out rather than written, which leaves that setting to the browser's
        // default.
        for (const auto& [name, value] : numbers) {
            if (value != 0)
                out += fmt::format("{}{}", name, value);
        }
        out += ">";
    }

    // A cell whose object is absent writes only its opener.
    void writeCell(const RvCell* cell, long classNumber, bool header) {
        std::string& out = result_.table;
        // Heading cells exist only without CSS; with it the class carries the look, and headers
        // are ordinary cells.
        const bool th = !css() && header;
        out += th ? "<th" : "<td";
        if (cell && css())
            out += fmt::format(" CLASS=rv{}", classNumber);
        // A heading cell always states its alignment, left included, because browsers center <th>
        // by default. Ordinary cells start out left, so there 0 needs no attribute.
        if (cell && (th || cell->style.alignment != 0))
            out += alignmentAttribute(cell->style.alignment);
        out += ">";
        if (cell)
            out += rvHtmlQuote(cell->text);
    }

    void freeformBand(const RvBandGrid& grid, int row, bool headerLike) {
        std::vector<std::optional<RvCell>> cells(grid.columns);
        std::vector<long> classes(grid.columns);
        for (int strip = 0; strip < grid.strips; ++strip) {
            for (int column = 0; column < grid.columns; ++column) {
                const RvBoxObject* object = grid.at(strip, column);
                cells[column] = object ? std::optional{rvStyledCell(view_, *object, row)} : std::nullopt;
                // Header-like bands ask for the numbers below the column count, and rows start
                // above them: with 4 columns, column 2 asks for 2 in a header and for (0 + 1) * 4
                // + 2 = 6 in row 0. The strip does not count, so stacked cells of one column ask
                // for the same number.
                const long wanted = headerLike ? column : (static_cast<long>(row) + 1) * grid.columns + column;
                // The vectors are reused from strip to strip. A class left over from the strip
                // before does no harm, since writeCell reads it only under this same condition.
                if (cells[column] && css())
                    classes[column] = styles_.classFor(cells[column]->style, wanted, result_.styleSheet);
            }
            result_.table += "\r\n<tr>";
            for (int column = 0; column < grid.columns; ++column)
                writeCell(cells[column] ? &*cells[column] : nullptr, classes[column], headerLike);
        }
    }

    void freeformTable() {
        // Writes the first header only; the visitor accepts every band, so the walk runs to its
        // end.
        rvWalkFreeformBands(view_, false, [&](const RvBandGrid& grid, int row, bool headerLike) {
            freeformBand(grid, row, headerLike);
            return true;
        });
    }

    void gridBand(const RvBand& band, int row, bool header) {
        // A band of no real height or without objects gives no table row at all.
        if (band.height < 2 || band.objects.empty())
            return;
        const RvGridColumnTable* table = rvGridColumns(view_);
        if (!table)
            return;
        // Keeps an absent object apart from a hidden one: an absent one gets an empty cell of the
        // band's kind, a hidden one always an empty <td>.
        struct Place {
            const RvObject* object = nullptr;
            bool visible = false;
        };
        std::vector<Place> places;
        for (int index = 0; index < table->size(); ++index) {
            const auto* defining = table->columns[index].object.as<RvBoxObject>();
            // A column narrower than 1 unit is dropped from the row altogether, without a
            // placeholder. The test uses the column's defining object, not the object of this
            // band, so that bands agree on the columns when the width is constant.
            if (!defining || rvExprEvalUnitsAttr(view_, defining->width, row) < 1)
                continue;
            Place place;
            for (const RvObjectRef& member : table->columns[index].members) {
                // An object without a visible attribute counts as visible. If a column has several
                // members in this band, the last one wins.
                if (const RvObject* object = member.get(); object && object->band == &band)
                    place = {object, !object->visible || rvExprEvalNumberAttr(view_, object->visible, row) != 0};
            }
            places.push_back(place);
        }
        std::vector<std::optional<RvCell>> cells;
        std::vector<long> classes;
        // The size of the whole column table, dropped columns included, while n below counts the
        // kept ones only. With 5 columns, the third one kept in row 0 asks for 1 * 5 + 2 = 7,
        // clear of the header's 0 to 4.
        const long count = table->size();
        for (const Place& place : places) {
            const auto* box = place.object ? place.object->as<RvBoxObject>() : nullptr;
            cells.push_back(box && place.visible ? std::optional{rvStyledCell(view_, *box, row)} : std::nullopt);
            const long n = static_cast<long>(classes.size());
            classes.push_back(header ? n : (static_cast<long>(row) + 1) * count + n);
            if (cells.back() && css())
                classes.back() = styles_.classFor(cells.back()->style, classes.back(), result_.styleSheet);
        }
        result_.table += "\r\n<tr>";
        for (size_t index = 0; index < places.size(); ++index) {
            if (!places[index].object)
                result_.table += header ? "<th>" : "<td>";
            else if (!cells[index])
                result_.table += "<td>";
            else
                writeCell(&*cells[index], classes[index], header);
        }
    }

    void gridTable() {
        // Has to come first: gridBand reads the column table through rvGridColumns and writes
        // nothing without one.
        rvGridBuildColumns(view_);
        for (const auto& header : view_.headers)
            gridBand(*header, 0, true);
        const int rowCount = view_.table().rowCount();
        for (int row = 0; row < rowCount; ++row) {
            // A grid line is a single row. Headers run from the outermost broken group inwards and
            // trailers back outwards, so the groups nest: with two groups and a break at level 0,
            // headers 0 and 1 come first, and trailers 1 and 0 last.
            const RvLineBreaks breaks = rvLineBreaks(view_, row, 1);
            for (int level = breaks.headerLevel; level < view_.groupCount(); ++level)
                gridBand(view_.groups[level]->header, row, false);
            gridBand(*view_.detail, row, false);
            for (int level = view_.groupCount() - 1; level >= breaks.trailerLevel; --level)
                gridBand(view_.groups[level]->trailer, row, false);
        }
        gridBand(*view_.summary, rowCount, false);
    }

    void plainTable() {
        const RvTableDesc& table = view_.table();
        std::string& out = result_.table;
        out += "\r\n<tr>";
        for (int number = 1; number <= table.columnCount(); ++number) {
            const RvColumnDesc& column = table.columns[number];
            // A column without a name goes by the last part of its database name: orders.id gives
            // id. Without a dot rfind answers npos, and adding 1 wraps it to 0, which keeps the
            // whole name.
            const std::string_view name = !column.name.empty()
                                              ? std::string_view{column.name}
                                              : std::string_view{column.dbName}.substr(column.dbName.rfind('.') + 1);
            out += "<th>" + rvHtmlQuote(name);
        }
        for (int row = 0; row < table.rowCount(); ++row) {
            out += "\r\n<tr>";
            // Stored data, not displayed text. Columns count from 1 and rows from 0.
            for (int number = 1; number <= table.columnCount(); ++number)
                out += "<td>" + rvHtmlQuote(rvCellDataText(view_, row, number));
        }
    }

    RvInstance& view_;
    RvHtmlOptions options_;
    RvHtmlStyles styles_;
    RvHtmlTable result_;
};

}  // namespace

RvHtmlOptions RvHtmlOptions::of(RvInstance& view, int row) {
    const RvHtmlSettings& html = view.html;
    const auto number = [&](const RvAttr& attribute) -> long { return rvExprEvalNumberAttr(view, attribute, row); };
    // The values are matched by position, so their order must follow the members of RvHtmlOptions.
    return {number(html.generateCss), number(html.noWrap),      number(html.border),
            number(html.cellSpacing), number(html.cellPadding), number(html.width)};
}

std::string rvHtmlCharsetDeclaration(unsigned codePage) {
    constexpr std::pair<unsigned, const char*> kNames[] = {
        {874, "windows-874"}, {932, "Shift_JIS"}, {936, "GBK"},       {949, "EUC-KR"},
        {950, "Big5"},        {866, "IBM866"},    {CP_UTF8, "UTF-8"},
    };
    // The 1250 to 1258 range is named by its number, so 1252 gives windows-1252; the others come
    // from the table. An unlisted code page gives an empty text, and so no declaration instead of
    // a wrong one.
    std::string name = codePage >= 1250 && codePage <= 1258 ? fmt::format("windows-{}", codePage) : std::string{};
    for (const auto& [number, known] : kNames) {
        if (number == codePage)
            name = known;
    }
    return name.empty()
               ? name
               : fmt::format("<meta http-equiv=\"Content-Type\" content=\"text/html; charset={}\">{}", name, kLineEnd);
}

RvHtmlTable rvGenerateHtmlTable(RvInstance& view) {
    return HtmlTableWriter{view}.write();
}
