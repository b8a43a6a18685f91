/*
 * Turns the expressions of a graph into finished texts, one list for each text kind. A single row
 * of field values is shared by all kinds: a Writer moves it to a series, category, item or axis
 * stop and then evaluates and formats the expression against it. What the row was last moved to
 * stays in place for the next text, so a loop must set its position before each write. The number
 * and order of texts follow the loops here, and drawing code relies on that order when it picks a
 * text by index.
 */
#include "bgraph/render/wording.h"

#include <map>

#include "bgraph/render/font.h"

namespace {

// Makes the texts of one kind.
class Writer {
public:
    Writer(const BgrGraph& graph, BgrTextKind kind, BgrTextRow& row, BgrTextSource& source)
        : graph_{graph}, kind_{kind}, field_{bgrFieldNamed(graph.text(kind).expression)}, row_{row}, source_{source} {}

    // Can be called once for a Writer, as the list is moved out at the end. Kinds without a case
    // of their own get exactly one text, evaluated with the row as it stands.
    std::vector<BgrText> writeAll(const std::array<BgrScale, BGR_AXIS_COUNT>& scales) {
        switch (kind_) {
        case BgrTextKind::SeriesAxis:
            if (graph_.is3D && graph_.axis(BgrAxisKind::Series).isShown())
                writeSeries();
            break;
        case BgrTextKind::CategoryAxis: writeAxis(BgrAxisKind::Category, scales[BGR_AXIS_CATEGORY]); break;
        case BgrTextKind::ValueAxis: writeAxis(BgrAxisKind::Value, scales[BGR_AXIS_VALUE]); break;
        case BgrTextKind::Legend: writeLegend(); break;
        case BgrTextKind::PieLabels: writePieLabels(); break;
        default: write();
        }
        return std::move(texts_);
    }

private:
    // An expression that only names a field needs no evaluator.
    void write() {
        const BgrValue value = field_ ? row_[*field_] : source_.evaluate(graph_, kind_, row_);
        // The format depends on the type of the value, which may differ from one text to the next.
        // Each type's format is therefore made once for this kind and kept.
        auto format = formats_.find(value.type());
        if (format == formats_.end())
            format = formats_.emplace(value.type(), graph_.text(kind_).formatFor(value.type())).first;
        const RvFormattedText formatted = bgrFormatValue(value, format->second);
        texts_.push_back({bgrExpandTildes(formatted.text), formatted.color});
    }

    void writeSeries() {
        for (int number = 1; number <= graph_.data.seriesCount(); ++number) {
            row_.selectSeries(number);
            write();
        }
    }

    void writeCategories() {
        for (int number = 1; number <= graph_.data.categories().count(); ++number) {
            row_.selectCategory(number);
            write();
        }
    }

    void writeAxis(BgrAxisKind axis, const BgrScale& scale) {
        if (!graph_.axis(axis).isShown())
            return;
        // Outside scatter graphs the category axis has one text for each category and its scale is
        // not consulted.
        if (axis == BgrAxisKind::Category && !graph_.isScatter())
            return writeCategories();
        for (const BgrStop& stop : scale.stops()) {
            // The stop is written into the row as if it were data, so an expression on that field
            // yields the label of the stop.
            row_[axis == BgrAxisKind::Value ? BgrField::Value : BgrField::Category] = stop.value;
            write();
        }
    }

    void writeLegend() {
        if (graph_.legend == BGR_LEGEND_NONE)
            return;
        // The entries of a pie are its categories. Other graphs list their series, and with a
        // single series the legend stays empty.
        if (graph_.isPie())
            writeCategories();
        else if (graph_.data.seriesCount() > 1)
            writeSeries();
    }

    void writePieLabels() {
        if (!graph_.isPie())
            return;
        // A graph without series also goes this way and writes nothing, so series 1 is known to
        // exist below.
        if (graph_.data.seriesCount() != 1)
            return writeSeries();
        for (int position = 1; position <= graph_.data.series(1)->items.count(); ++position) {
            row_.selectItem(1, position);
            write();
        }
    }

    const BgrGraph& graph_;
    BgrTextKind kind_;
    std::optional<BgrField> field_;
    BgrTextRow& row_;
    BgrTextSource& source_;
    std::map<BgrDataType, RvDisplayFormat> formats_;
    std::vector<BgrText> texts_;
};

}  // namespace

BgrWording::BgrWording(const BgrGraph& graph, const std::array<BgrScale, BGR_AXIS_COUNT>& scales,
                       BgrTextSource& source) {
    BgrTextRow row{graph};
    for (const BgrTextKind kind : kBgrTextKinds)
        texts_[bgrIndexOf(kind)] = Writer{graph, kind, row, source}.writeAll(scales);
}
