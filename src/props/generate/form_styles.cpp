// The form and label styles: the fields under each other.
#include <span>

#include "base/regional.h"
#include "data/sql/result_names.h"
#include "props/generate/generator.h"

namespace {

// Of a description's numbers, only doubles go to the right here; a select's fields are centred unless stored otherwise.
int fieldAlignment(const RvGenerator& out, const RvGeneratedColumn& column) {
    constexpr int kCentre = 2;
    return out.fromSelect ? out.alignmentOf(column, kCentre) : column.type == RvColumnType::Number;
}

struct FormField {
    const RvGeneratedColumn* column;
    std::string label;
    SIZE labelSize;
    bool labelOnRight;
    int height, width;
};

FormField measureField(const RvGenerator& out, const RvGeneratedColumn& column) {
    FormField field{.column = &column,
                    .labelOnRight = column.look.labelPosition == VM_DB_RIGHT,
                    .height = out.heightOf(column, out.objectHeight()),
                    .width = out.widthOf(column)};
    if (out.fromSelect) {
        field.label = column.look.label ? column.look.label : rvNameToLabel(rvUnqualifiedName(column.result)) + ':';
        field.labelSize = out.measure(out.textFont, field.label);
    } else {
        const auto size = [&](std::string_view text) { return out.measure(out.columnFont, text); };
        field.label = column.heading.value_or(rvNameToLabel(column.name) + ':');
        field.labelSize = {size(column.heading.value_or(column.name)).cx + size(": ").cx, size(column.name).cy};
    }
    return field;
}

// Lays the fields out in newspaper columns, here called blocks.
class FormLayout {
public:
    explicit FormLayout(RvGenerator& out) : out_{out}, style_{out.style} {
        for (const RvGeneratedColumn& column : out.columns)
            fields_.push_back(measureField(out, column));
    }

    void write() {
        const int rows = out_.fromSelect ? 1 : style_.rowsPerDetail;
        for (int row = 0; row < rows; ++row) {
            x_ = rvAdvance(x_, style_.leftMargin);
            for (std::span<const FormField> rest = fields_; !rest.empty();)
                rest = rest.subspan(writeBlock(rest, row));
        }
        out_.write("\r\ndetail(height={})", rvAdvance(bottom_, style_.detailBottomMargin));
    }

private:
    struct Widths {
        int leftLabel = 0, field = 0, rightLabel = 0;
    };

    int below(int y, const FormField& field) const {
        return rvAdvance(y, style_.verticalSpread,
                         out_.fromSelect ? std::max<int>(field.height, field.labelSize.cy) : field.height);
    }

    size_t fieldsThatFit(std::span<const FormField> fields) const {
        size_t count = 0;
        for (int y = style_.detailTopMargin;
             count < fields.size() && (count == 0 || style_.verticalSize < 1 || y < style_.verticalSize);) {
            y = below(y, fields[count++]);
        }
        return count;
    }

    static Widths widest(std::span<const FormField> fields) {
        Widths widths;
        for (const FormField& field : fields) {
            int& label = field.labelOnRight ? widths.rightLabel : widths.leftLabel;
            label = std::max<int>(label, field.labelSize.cx);
            widths.field = std::max(widths.field, field.width);
        }
        return widths;
    }

    // A description's block is as wide as all the fields still to come. Answers how many it took.
    size_t writeBlock(std::span<const FormField> rest, int row) {
        const std::span block = rest.first(fieldsThatFit(rest));
        const Widths widths = widest(out_.fromSelect ? block : rest);
        int y = style_.detailTopMargin;
        for (const FormField& field : block) {
            writeField(field, row, y, widths);
            y = below(y, field);
        }
        bottom_ = std::max(bottom_, y);
        x_ = rvAdvance(x_, style_.horizontalSpread, widths.leftLabel, widths.field, widths.rightLabel);
        return block.size();
    }

    void writeField(const FormField& field, int row, int y, const Widths& widths) {
        const RvGeneratedColumn& column = *field.column;
        const int spread = style_.horizontalSpread;
        if (!field.label.empty() || !out_.fromSelect) {
            const int x = field.labelOnRight ? rvAdvance(x_, widths.leftLabel, widths.field, 2 * spread) : x_;
            out_.beginText("detail", field.label,
                           {x, y, field.labelSize.cy, field.labelOnRight ? widths.rightLabel : widths.leftLabel});
            out_.writeTextLook(style_.textAlignment);
            out_.endHeading(column, row);
        }
        out_.beginField(
            column, "detail",
            {rvAdvance(x_, widths.leftLabel, out_.fromSelect ? spread / 2 : spread), y, field.height, field.width});
        if (row > 0 && !column.isComputed())
            out_.write("row_in_detail={} ", row + 1);
        out_.writeTabStop(column);
        out_.writeStoredLook(column);
        out_.writeAlignment(fieldAlignment(out_, column));
        out_.writeFieldLook(column);
        out_.endField(column, row);
    }

    RvGenerator& out_;
    const RvStyle& style_;
    std::vector<FormField> fields_;
    int x_ = 0, bottom_ = 0;
};

}  // namespace

void rvGenerateForm(RvGenerator& out) {
    out.measureFonts(RvTextPurpose::Label);
    FormLayout{out}.write();
}

// A sheet whose labels have no size would show nothing, so such a label is made to hold its fields.
void rvGenerateLabels(RvGenerator& out) {
    const RvStyle& style = out.style;
    out.measureFonts(RvTextPurpose::Label);
    int y = 0, widest = 0;
    for (const RvGeneratedColumn& column : out.columns) {
        const int height = out.heightOf(column, out.objectHeight());
        const int width = out.widthOf(column);
        widest = std::max(widest, width);
        out.beginField(column, "detail", {style.leftMargin, rvAdvance(y, style.detailTopMargin), height, width});
        out.writeStoredLook(column, false);
        out.writeAlignment(fieldAlignment(out, column));
        out.writeFieldLook(column);
        out.endField(column);
        y = rvAdvance(y, height, style.verticalSpread);
    }
    out.write("\r\ndetail(height={})", y);
    RvLabelSettings& label = out.style.label;
    if (label.width == 0)
        label.width = saturate<int16_t>(rvAdvance(widest, style.leftMargin, style.leftMargin));
    if (label.height == 0)
        label.height = saturate<int16_t>(y);
}
