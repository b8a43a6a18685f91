/*
 * Builds an HTML form and its style sheet from a range of rows and columns. rvGenerateHtmlForm
 * checks the request, lays out the detail band once and has FormWriter fill a table for each line
 * of rows. The writer chooses a control by the column's edit style, and falls back to plain text.
 * Form and style sheet grow side by side, because a cell's class is settled while the cell is
 * being written.
 */
#include "persist/export/html_form.h"

#include <recordview/results.h>

#include <fmt/format.h>

#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "model/code_table.h"
#include "model/column_object.h"
#include "model/drawing_objects.h"
#include "model/instance.h"
#include "persist/export/html_text.h"
#include "persist/export/layout_grid.h"

namespace {

constexpr int kLastColumn = 1000;
constexpr int kResetAction = 3;

std::string quoted(std::string_view text) {
    return '"' + rvHtmlQuote(text) + '"';
}

// Appends straight to the caller's string through a reference, so that string must outlive the
// writer.
class FormWriter {
public:
    FormWriter(RvInstance& view, std::string& form) : view_{view}, form_{form} {}

    void row(const RvBandGrid& grid, int row, RvHtmlStyles& styles, std::string& styleSheet) {
        for (int strip = 0; strip < grid.strips; ++strip) {
            form_ += "\r\n<tr>";
            for (int column = 0; column < grid.columns; ++column) {
                form_ += "\r\n<td";
                const RvBoxObject* object = grid.at(strip, column);
                if (!object) {
                    form_ += ">";
                    continue;
                }
                const RvCell cell = rvStyledCell(view_, *object, row);
                // The class number asked for depends on the place in the band and not on the row,
                // so the same cell asks for the same number in every table. With 3 columns, strip
                // 0 and column 1 ask for 1 * 3 + 1 = 4. The number written is the one that
                // classFor answers.
                const long wanted = (static_cast<long>(strip) + 1) * grid.columns + column;
                form_ += fmt::format(" CLASS=rv{}>", styles.classFor(cell.style, wanted, styleSheet));
                // The control's name joins the object name and the row counted from 1, so that
                // posted values can be told apart by row: an object named price in row 0 posts as
                // price_1.
                content(*object, cell.text, fmt::format("{}_{}", object->name, row + 1), row);
            }
        }
    }

private:
    void content(const RvBoxObject& object, const std::string& text, const std::string& name, int row) {
        if (const auto* button = object.as<RvButton>()) {
            const bool reset = rvExprEvalNumberAttr(view_, button->action, row) == kResetAction;
            form_ +=
                fmt::format("<INPUT TYPE={} NAME={} VALUE={}>", reset ? "RESET" : "SUBMIT", quoted(name), quoted(text));
            return;
        }
        const auto* column = object.as<RvColumn>();
        if (!column)
            return void(form_ += rvHtmlQuote(text));
        const RvColumnDesc* desc = view_.table().findColumn(column->column);
        // Null when the column is unknown or has no code table; list and radios both accept that.
        const RvCodeTable* codes = desc && desc->codeTable ? desc->codeTable.get() : nullptr;
        const RvColumnStyle& style = column->style;
        switch (style.kind) {
        case RvEditKind::DropDownList:
        case RvEditKind::DropDownView: return list(codes, text, name);
        case RvEditKind::RadioButtons: return radios(*column, codes, text, name);
        case RvEditKind::CheckBox: return checkBox(*column, name, row);
        case RvEditKind::Edit:
            // An edit column outside the tab order cannot be typed into, so it is written as plain
            // text.
            if (column->tabSequence != kNoTabStop)
                return edit(*column, text, name, row);
            break;
        default: break;
        }
        form_ += rvHtmlQuote(text);
    }

    void list(const RvCodeTable* codes, const std::string& text, const std::string& name) {
        form_ += fmt::format("\r\n<SELECT NAME={}>", quoted(name));
        // Entries are matched by display text, as the cell's text is what is shown, while the
        // option posts the entry's data. Text that matches no entry gets a selected option of its
        // own below; otherwise a browser would preselect the first entry and post a value the row
        // does not have. Without a code table that extra option is the whole list.
        bool selected = false;
        for (const RvCodeTable::Entry& entry : codes ? codes->entries() : std::vector<RvCodeTable::Entry>{}) {
            const bool chosen = entry.display == text;
            selected = selected || chosen;
            form_ += fmt::format("\r\n<OPTION VALUE={}{}>{}", quoted(entry.data), chosen ? " SELECTED" : "",
                                 rvHtmlQuote(entry.display));
        }
        if (!selected)
            form_ += fmt::format("\r\n<OPTION VALUE={} SELECTED>{}", quoted(text), rvHtmlQuote(text));
        form_ += "\r\n</SELECT>";
    }

    void radios(const RvColumn& column, const RvCodeTable* codes, const std::string& text, const std::string& name) {
        const bool leftText = column.style.has(RvRadioOption::LeftText);
        // Here a text that matches no entry leaves all buttons unticked, and without a code table
        // nothing is written.
        for (const RvCodeTable::Entry& entry : codes ? codes->entries() : std::vector<RvCodeTable::Entry>{}) {
            const std::string input = fmt::format("<INPUT TYPE=\"RADIO\" NAME={} VALUE={} {}>", quoted(name),
                                                  quoted(entry.data), entry.display == text ? " CHECKED " : "");
            form_ += "\r\n";
            form_ += leftText ? rvHtmlQuote(entry.display) + input : input + rvHtmlQuote(entry.display);
        }
    }

    // Ticked, the box posts its on value, as the RecordView stores it.
    void checkBox(const RvColumn& column, const std::string& name, int row) {
        const RvCheckBoxSettings& box = column.style.checkBox;
        // Compares stored data, not displayed text, with the on value. The offset is added here
        // because row is the first row of the line: the second row of a two-row detail that starts
        // at 4 reads row 5.
        const std::string data = rvCellDataText(view_, row + column.rowInDetail, column.column);
        const std::string input = fmt::format("<INPUT TYPE=CHECKBOX {}NAME={} VALUE={}>",
                                              data == box.on ? " CHECKED " : "", quoted(name), quoted(box.on));
        const std::string label = rvHtmlQuote(box.text);
        form_ += column.style.has(RvCheckBoxOption::LeftText) ? label + input : input + label;
    }

    // A password is never written out: its box starts empty.
    void edit(const RvColumn& column, const std::string& text, const std::string& name, int row) {
        // A column hidden in this row still sends its value along with the form, as a hidden
        // input.
        if (column.visible && rvExprEvalNumberAttr(view_, column.visible, row) == 0) {
            form_ += fmt::format("<INPUT TYPE=HIDDEN NAME={} VALUE={}>", quoted(name), quoted(text));
            return;
        }
        const bool password = column.style.has(RvEditOption::Password);
        form_ += fmt::format("<INPUT TYPE={} NAME={} ", password ? "PASSWORD" : "TEXT", quoted(name));
        // A limit of zero or less means no limit, so the attribute is left out.
        if (column.style.limit > 0)
            form_ += fmt::format(" MAXLENGTH={}", column.style.limit);
        form_ += fmt::format(" VALUE={}>", quoted(password ? "" : text));
    }

    RvInstance& view_;
    std::string& form_;
};

// A failure that leaves the caller's texts as they were.
RvHtmlForm refused() {
    return {RV_BAD_ARGUMENT, {}, {}, false};
}

// A range that names no rows answers two empty texts.
RvHtmlForm noRows() {
    // The answered flag keeps its default of true here, which is what sets this result apart from
    // refused().
    return {RV_BAD_ARGUMENT};
}

}  // namespace

RvHtmlForm rvGenerateHtmlForm(RvInstance& view, const RvHtmlFormRequest& request) {
    const auto buffer = rvBufferFromNumber(request.buffer);
    if (view.processing == RvProcessing::Graph || !buffer)
        return refused();
    const int rowCount = view.table().rows->count(*buffer);
    // One past the last row is enough for "all rows", as the loop below also stops at rowCount.
    int first = 0, last = rowCount;
    if (request.firstRow == -1) {
        if (rowCount == 0)
            return noRows();
    } else if (request.lastRow == -1) {
        // An open end is accepted only together with an open start; a given first row with a last
        // row of -1 names no rows.
        return noRows();
    } else if (request.firstRow < 1 || request.lastRow < request.firstRow) {
        return refused();
    } else {
        // From numbers counted from 1 to indexes counted from 0: rows 2 to 4 become 1 to 3. Rows
        // beyond the end are not refused; the loop just ends earlier.
        first = request.firstRow - 1;
        last = request.lastRow - 1;
    }
    RvGridColumnRange range{request.firstColumn, request.lastColumn};
    // -1 opens that side of the range: {3, -1} becomes {3, 1000} and {-1, 5} becomes {0, 5}. When
    // neither side is -1, other negative numbers are raised to 0.
    if (range.first == -1 || range.last == -1) {
        range = {range.first == -1 ? 0 : range.first, range.last == -1 ? kLastColumn : range.last};
    } else {
        range = {std::max(range.first, 0), std::max(range.last, 0)};
    }
    const RvGridColumns columns = rvLayoutGridColumns(view, range, 0);
    const RvBandGrid detail = rvLayoutGridBand(view, *view.detail, columns, range, 0);

    RvHtmlForm result;
    RvHtmlStyles styles;
    result.form = fmt::format("\r\n<FORM ACTION={} METHOD=POST>\r\n", quoted(request.action));
    result.styleSheet = "<STYLE TYPE=\"text/css\">\r\n<!--";
    FormWriter writer{view, result.form};
    // Each table covers one line of the detail band. With two rows per detail, rows 0 to 4 give
    // tables that start at 0, 2 and 4. The minimum of 1 keeps the loop moving.
    for (int row = first; row < rowCount && row <= last; row += std::max(view.rowsPerDetail, 1)) {
        result.form += "\r\n<table>\r\n";
        writer.row(detail, row, styles, result.styleSheet);
        result.form += "\r\n</table>\r\n";
    }
    result.form += "</FORM>";
    // Closed only after the rows, since classFor is handed the style sheet for each cell and needs
    // it open.
    result.styleSheet += "\r\n-->\r\n</STYLE>";
    return result;
}
