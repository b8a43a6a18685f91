// The cell-range selection as text: its description, and the values in it.
#include <fmt/format.h>

#include <algorithm>

#include "common/numbers.h"
#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/objects.h"
#include "services/editor.h"
#include "window/input/cell_selection.h"

namespace {

constexpr char kPasswordMask = '*';

std::string nameOf(const RvObject& object) {
    if (!object.name.empty())
        return object.name;
    const RvColumn* column = object.as<RvColumn>();
    return column ? fmt::format("#{}", column->column) : "no name";
}

constexpr size_t kRowDigits = 12;
constexpr size_t kNameLength = 40;

bool isNameCharacter(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '$';
}

// Reads the text form in one pass: "first/last/name/name;first/last/name". A name starts with a letter, or is "#"
// and a column number for an unnamed column. A text may end where a range would begin, or just after a separator.
class SelectionReader {
public:
    // Keeps only views of both arguments, so the text must outlive the reader.
    SelectionReader(const RvInstance& view, std::string_view text) : view_{view}, rest_{text} {}

    // Nothing for a text that does not fit.
    std::optional<std::vector<RvCellRange>> read() {
        rest_ = trimLeft(rest_, " ");
        std::vector<RvCellRange> ranges;
        // Up to 12 digits with no "/" after them count as the end, so "1/3/name;" and "1/3/name;5"
        // both give one range. An empty text gives an empty list, which is a success.
        while (!endsInFirstRow()) {
            // The last row is read only after the first one succeeded, since each call consumes
            // its part of the text. Their order is not checked, so the first may be the greater.
            const std::optional<int> first = row(), last = first ? row() : std::nullopt;
            if (!last || !startsName())
                return std::nullopt;
            RvCellRange& range = ranges.emplace_back(RvCellRange{*first, *last});
            if (!names(range))
                return std::nullopt;
        }
        return ranges;
    }

private:
    bool endsInFirstRow() const {
        return rest_.size() <= kRowDigits && std::ranges::all_of(rest_, [](char c) { return isDigit(c); });
    }

    // Up to 12 digits and a "/", for a row of the buffer; from 0.
    std::optional<int> row() {
        size_t digits = 0;
        while (digits < rest_.size() && isDigit(rest_[digits]))
            ++digits;
        if (digits > kRowDigits || digits == rest_.size() || rest_[digits] != '/')
            return std::nullopt;
        // Twelve digits can exceed an int but not 64 bits, so the number is compared with the row
        // count before it is narrowed. No digits give 0, which is refused.
        const int64_t number = digits == 0 ? 0 : parseNumber<int64_t>(rest_.substr(0, digits)).value_or(0);
        rest_.remove_prefix(digits + 1);
        if (number < 1 || number > view_.table().rowCount())
            return std::nullopt;
        return static_cast<int>(number - 1);
    }

    bool startsName() const { return !rest_.empty() && (isLetter(rest_.front()) || rest_.front() == '#'); }

    // The names of one range, up to the ";" before a next range or the end.
    bool names(RvCellRange& range) {
        for (;;) {
            RvObject* object = name();
            if (!object)
                return false;
            // A name that occurs twice is added twice.
            range.objects.push_back(object);
            if (rest_.empty())
                return true;
            const char separator = rest_.front();
            rest_.remove_prefix(1);
            // Checked before the separator is judged, so that a text may end right after "/" or
            // ";".
            if (rest_.empty())
                return separator == '/' || separator == ';';
            if (separator == ';')
                return isDigit(rest_.front());
            if (separator != '/' || !startsName())
                return false;
        }
    }

    RvObject* name() {
        // Needs a non-empty rest_, which startsName() has ensured before each call.
        const bool numbered = rest_.front() == '#';
        size_t length = numbered ? 1 : 0;
        while (length < rest_.size() && (numbered ? isDigit(rest_[length]) : isNameCharacter(rest_[length])))
            ++length;
        const std::string_view found = rest_.substr(0, length);
        rest_.remove_prefix(length);
        // The limit includes the "#" of a numbered column.
        if (found.size() > kNameLength)
            return nullptr;
        if (!numbered)
            return view_.findObject(found);
        // A lone "#" has no number and finds nothing.
        const std::optional<int> column = found.size() > 1 ? parseNumber<int>(found.substr(1)) : std::nullopt;
        const RvColumnDesc* desc = column ? view_.table().findColumn(*column) : nullptr;
        return desc ? desc->object.get() : nullptr;
    }

    const RvInstance& view_;
    std::string_view rest_;
};

std::string valueText(RvInstance& view, const RvObject* object, int row) {
    if (const RvCompute* compute = object ? object->as<RvCompute>() : nullptr)
        return rvExprEvalText(view, compute->expression, row);
    const RvColumn* column = object ? object->as<RvColumn>() : nullptr;
    // An object that is gone, or is neither a computed field nor a column, gives empty text, so
    // its place between the tabs remains.
    if (!column)
        return {};
    const std::string text = rvValueToText(view, row, *column);
    // One mark stands for each byte: "abc" becomes "***".
    return column->style.has(RvEditOption::Password) ? std::string(text.size(), kPasswordMask) : text;
}

}  // namespace

std::string rvSelectToText(RvInstance& view) {
    std::vector<std::string> texts;
    for (const RvCellRange& range : rvCellRanges(view)) {
        if (range.objects.empty())
            continue;
        // Rows are written from 1, as the reader expects. Rows 0 to 4 with the object "city" and
        // an unnamed column 3 give "1/5/city/#3".
        std::string& text = texts.emplace_back(fmt::format("{}/{}", range.firstRow + 1, range.lastRow + 1));
        for (const RvObjectRef& object : range.objects)
            text += '/' + nameOf(*object.get());
    }
    return join(texts, ";");
}

bool rvSelectFromText(RvInstance& view, std::string_view text) {
    // The whole text is read before the selection is cleared, so a text that does not fit leaves
    // the current selection as it was.
    std::optional<std::vector<RvCellRange>> ranges = SelectionReader{view, text}.read();
    if (!ranges)
        return false;
    rvSelectClear(view);
    rvSetCellRanges(view, std::move(*ranges));
    return true;
}

std::string rvSelectCopyText(RvInstance& view) {
    std::string text;
    std::string_view beforeLine;
    // A copy, since evaluating a computed field may run a script.
    for (const RvCellRange& range : std::vector{rvCellRanges(view)}) {
        // Goes through top() and bottom() because the first row of a range may lie below its last.
        for (int row = range.top(); row <= range.bottom() && !range.objects.empty(); ++row) {
            // Empty for the very first line and a line break from then on, across ranges too, so
            // the text neither starts nor ends with a break.
            std::string_view before = std::exchange(beforeLine, "\r\n");
            // The first cell of a line takes the line's prefix and the following ones a tab. Two
            // rows of two cells give "a\tb\r\nc\td".
            for (const RvObjectRef& object : range.objects)
                text.append(std::exchange(before, "\t")).append(valueText(view, object.get(), row));
        }
    }
    return text;
}
