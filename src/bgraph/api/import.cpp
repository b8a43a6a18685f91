// Imports a graph's data from rows of series name, category and value.
#include <climits>

#include "bgraph/api/live_graph.h"
#include "common/clipboard.h"
#include "common/files.h"
#include "services/import_source.h"

namespace {

constexpr char kEndOfFileMark = '\x1A';
constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// Tab-separated lines. Unlike a RecordView's import it gives quotes no meaning.
class TextSource final : public RvImportSource {
public:
    // As in a RecordView's import, the text ends at a NUL.
    explicit TextSource(std::string text)
        : text_{std::move(text)}, rest_{std::string_view{text_}.substr(0, text_.find('\0'))} {}

    // Takes firstRow lines and leaves the last of them current: with 3, two lines are skipped and
    // the third is ready. The first importRow therefore needs no nextRow before it. Too few lines
    // give kNoRow.
    int begin(int firstRow) {
        int result = takeLine();
        for (int row = 1; result == 0 && row < firstRow; ++row)
            result = takeLine();
        return result;
    }

    int nextRow() override { return takeLine(); }

    // Cuts one item off the front of the current line. A tab at the end still promises an item:
    // "A", tab, "B", tab gives "A", "B", an empty item and then kNoItem. That is why line_ is an
    // optional, as an empty rest and no rest differ.
    int nextItem(std::string& item) override {
        if (!line_)
            return kNoItem;
        const size_t tab = line_->find('\t');
        item = line_->substr(0, tab);
        line_ = tab == std::string_view::npos ? std::nullopt : std::optional{line_->substr(tab + 1)};
        return 0;
    }

private:
    int takeLine() {
        // Line breaks alone at the end of the text are no rows. An empty line with more text after
        // it does count as a row.
        if (rest_.find_first_not_of("\r\n") == std::string_view::npos)
            return kNoRow;
        line_ = rest_.substr(0, rest_.find_first_of("\r\n"));
        rest_.remove_prefix(line_->size());
        // Drops exactly one line break: two characters for CR LF, one for a lone CR or LF, none at
        // the end of the text. Dropping more would swallow empty lines and shift the row numbers.
        rest_.remove_prefix(rest_.starts_with("\r\n") ? 2 : !rest_.empty());
        return 0;
    }

    // rest_ and line_ are views into this string. It must be declared before them, as members are
    // initialized in this order, and must not change or move afterwards.
    std::string text_;
    std::string_view rest_;
    std::optional<std::string_view> line_;  // What is left of it.
};

RvOpenedImport openText(std::string text, int firstRow) {
    auto source = std::make_unique<TextSource>(std::move(text));
    const int result = source->begin(firstRow);
    return {result == 0 ? std::move(source) : nullptr, result};
}

RvOpenedImport openFile(const std::string& path, int firstRow, HWND window) {
    // Only the extension txt, in upper or lower case, is read by TextSource; the other files go to
    // the shared import.
    if (!equalsNoCase(extensionOf(path), "txt"))
        return rvOpenImportFile(path, firstRow, window);
    std::optional<std::string> text = readWholeFile(path);
    if (!text || text->empty())
        return {nullptr, text ? BGR_IMPORT_NO_TEXT : BGR_IMPORT_NO_FILE};
    // In UTF-16 an ASCII letter carries a zero byte, at which TextSource would end the text, so
    // such a file is refused as a whole.
    if (text->starts_with(kUtf16Mark))
        return {nullptr, BGR_IMPORT_DAMAGED};
    return openText(std::move(*text), firstRow);
}

RvOpenedImport open(const BgrImportRequest& request, int firstRow, HWND window) {
    switch (request.kind) {
    case BGR_IMPORT_TEXT: return openText(std::string{textOf(request.source)}, firstRow);
    case BGR_IMPORT_FILE: return openFile(std::string{textOf(request.source)}, firstRow, window);
    case BGR_IMPORT_CLIPBOARD:
        if (std::optional<std::string> text = clipboardText(window))
            return openText(std::move(*text), firstRow);
        return {nullptr, BGR_IMPORT_NO_TEXT};
    default: return {nullptr, BGR_IMPORT_BAD_KIND};
    }
}

// Feeds the rows of an opened source into a graph. It holds references only, so the graph and the
// source must outlive it.
class Import {
public:
    Import(BgrGraph& graph, RvImportSource& source, int firstColumn)
        : graph_{graph}, source_{source}, load_{graph.data}, firstColumn_{firstColumn} {}

    // The rows before a faulty one stay.
    int run(int mostRows) {
        int result = 0;
        int rows = 0;
        // The source arrives with its first row current, so importing comes before nextRow. Once
        // mostRows rows are in, the condition ends the loop before another row is fetched.
        while (result == 0 && (result = importRow()) == 0 && ++rows < mostRows)
            result = source_.nextRow();
        // Finishing the load comes before the result is judged, so the rows kept from a faulty
        // import are completed too.
        load_.finish();
        if (rows > 0)
            graph_.dataMode = BgrDataMode::Real;
        // Running out of rows is a normal end and gives the number of rows stored. Other codes are
        // returned even if rows were stored before them.
        return result == 0 || result == RvImportSource::kNoRow ? rows : result;
    }

private:
    int readValue(BgrAxisKind axis, BgrValue& value) {
        std::string text;
        if (const int result = source_.nextItem(text); result != 0)
            return result;
        value = bgrValueFromText(text, graph_.axis(axis).dataType).value_or(BgrValue{});
        // Text that doesn't fit the axis's data type becomes a null value, and that ends the
        // import like the end of the data instead of as an error.
        return value.isNull() ? RvImportSource::kNoRow : 0;
    }

    int importRow() {
        std::string name;
        int result = 0;
        // Reads and drops the items before firstColumn_; the last one read is the series name.
        // With 3, items one and two are dropped and the third is kept. The end mark is looked for
        // only in the first item and in the name.
        for (int column = 1; result == 0 && column <= firstColumn_; ++column) {
            result = source_.nextItem(name);
            if (result == 0 && name.starts_with(kEndOfFileMark) && (column == 1 || column == firstColumn_))
                return RvImportSource::kNoRow;
        }
        if (result != 0)
            return result;
        BgrValue category;
        if (const int read = readValue(BgrAxisKind::Category, category); read != 0)
            return read;
        BgrValue value;
        if (const int read = readValue(BgrAxisKind::Value, value); read != 0)
            return read;
        // Admission comes before addSeries, so a refused row leaves no new series behind.
        if (!graph_.admit(category, value))
            return RvImportSource::kNoRow;

        BgrSeries& series = *graph_.data.series(graph_.addSeries(name));
        // A scatter graph keeps the category value in the point itself. The other kinds hand it to
        // load_ and store the point at the position that comes back.
        if (graph_.isScatter())
            bgrSetPoint(series, 0, std::move(category), std::move(value));
        else
            bgrSetPoint(series, load_.category(std::move(category)), {}, std::move(value));
        return 0;
    }

    BgrGraph& graph_;
    RvImportSource& source_;
    BgrDataLoad load_;
    int firstColumn_;
};

}  // namespace

int RV_API BGR_Import(BgrGraphHandle graph, const BgrImportRequest* request) {
    return bgrEnter<int>(request ? graph : nullptr, BGR_FAILED, [&](BgrLiveGraph& live) -> int {
        const int firstRow = std::max(int{request->firstRow}, 1);
        // A last row of 0 or less means no limit.
        const int lastRow = request->lastRow > 0 ? request->lastRow : INT_MAX;
        if (live.beingDrawn || firstRow > lastRow)
            return live.beingDrawn ? BGR_FAILED : BGR_IMPORT_BAD_RANGE;
        const RvOpenedImport opened = open(*request, firstRow, live.home.parent);
        if (!opened.source)
            return opened.error;
        // Marked only once the source is open, so a failed open leaves the picture valid, but
        // before the run, because even a failing run can store rows.
        live.picture.markStale();
        // Both ends of the range count: rows 3 to 5 make 5 - 3 + 1 = 3. With firstRow at least 1
        // the sum can't pass INT_MAX.
        return Import{live.graph, *opened.source, std::max(int{request->firstColumn}, 1)}.run(lastRow - firstRow + 1);
    });
}
