// What a crosstab adds to the tabular style: the looks of its source objects, subtotals and grand totals.
#include "base/tokens.h"
#include "props/generate/edit_styles.h"

namespace {

constexpr std::string_view kWidestTotalLabel = "GrandWWWTotal";

RvSyntaxFontText fontTextOf(const RvInfoFont& font) {
    return {font.height,        font.width,   font.weight, font.italic, font.underline,
            font.strikethrough, font.charset, font.pitch,  font.family, font.face};
}

int numberIn(const char* text) {
    return leadingNumber<int>(textOf(text));
}

// Calls the visitor with the inspection record that the entry is modelled on.
void visitModel(const RvGeneratedColumn& column, auto&& visitor) {
    if (column.isComputed()) {
        visitor(*static_cast<const RvInfoComputeRecord*>(column.model->record));
    } else {
        visitor(*static_cast<const RvInfoColumnRecord*>(column.model->record));
    }
}

class Totals {
public:
    explicit Totals(RvGenerator& out)
        : out_{out},
          header_{out.header},
          crosstab_{out.style.crosstab},
          givenHeight_{std::max(header_.columnHeight, header_.textHeight)} {}

    void write() {
        const RvInstance* model = RvInstance::fromHandle(header_.source);
        out_.write("\r\nsummary(height={})",
                   model && model->summary->height > 1 ? model->summary->height : bandHeight());
        const int rowColumns = std::min<int>(crosstab_.rowCount, out_.columns.size());
        for (int level = 1; level <= rowColumns && (level == 1 || level < rowColumns); ++level)
            writePass(level, level < rowColumns);
    }

private:
    int bandHeight() const { return scaleBy(givenHeight_ != 0 ? givenHeight_ : out_.textLines(1), 3, 2); }

    // The first pass also writes the summary.
    void writePass(int level, bool grouped) {
        const std::string trailer = fmt::format("trailer.{}", level);
        if (grouped) {
            out_.write("\r\ngroup(level={} header.height=1 trailer.height={}  by=( \"{}\"))", level, bandHeight(),
                       out_.columns[level - 1].reference());
        }
        RvBox box{out_.style.leftMargin, out_.style.detailTopMargin,
                  givenHeight_ != 0 ? givenHeight_ : out_.objectHeight(), 0};
        for (int index = 0; const RvGeneratedColumn& column : out_.columns) {
            // Each total stands under the field that the tabular stage laid out for its column.
            if (static_cast<size_t>(index) < out_.fieldBoxes.size()) {
                box.x = out_.fieldBoxes[static_cast<size_t>(index)].x;
                box.width = out_.fieldBoxes[static_cast<size_t>(index)].width;
            } else {
                box.width = std::max<int>(out_.widthOf(column),
                                          out_.measure(out_.textFont, column.heading.value_or(column.name)).cx);
            }
            if (grouped && index == level - 1) {
                writeLabel(trailer, box, labelAlignment(index),
                           fmt::format(R"("{} + ~" Total~"" )", column.reference()), header_.columnBackground,
                           header_.columnColor);
            }
            if (level == 1 && index == 0) {
                writeLabel("summary", box, labelAlignment(index), R"("~"Grand Total~"")",
                           header_.textBackground ? header_.textBackground : header_.columnBackground,
                           header_.textColor ? header_.textColor : header_.columnColor);
            }
            if (const std::string_view function = computationOf(index++); !function.empty()) {
                const bool counts = function == "count";
                const auto total = [&](std::string_view range) {
                    return fmt::format("{}({} for {})", counts ? "sum" : function, column.reference(), range);
                };
                if (grouped)
                    writeTotal(column, trailer, box, total(fmt::format("group {}{}", level, counts ? " " : "")),
                               nullptr);
                if (level == 1)
                    writeTotal(column, "summary", box, total("all "), header_.columnBorder);
            }
            box.x = rvAdvance(box.x, box.width, out_.style.horizontalSpread);
        }
    }

    // The value columns cycle through the computations. Empty where there is no total.
    std::string_view computationOf(int index) const {
        if (index < crosstab_.rowCount)
            return {};
        const size_t value = (index - crosstab_.rowCount) % std::max(crosstab_.valueCount, 1);
        for (const std::string_view known : {"sum", "max", "min", "count", "avg"}) {
            if (value < crosstab_.computations.size() && crosstab_.computations[value] == known)
                return known;
        }
        return {};
    }

    // How the totals of a column stand in their fields; empty for a column without totals.
    std::optional<int> totalAlignment(int index) const {
        if (index >= std::ssize(out_.columns) || computationOf(index).empty())
            return std::nullopt;
        int alignment = 1;
        if (const RvGeneratedColumn& column = out_.columns[static_cast<size_t>(index)]; column.model)
            visitModel(column, [&](const auto& record) { alignment = numberIn(record.alignment); });
        return alignment;
    }

    // A label stands at the right of its field, by the totals that it names, unless the totals beside it stand at the
    // left of theirs: then the two would read as one text, and the label stands at the left too.
    int labelAlignment(int index) const {
        const std::optional<int> beside = totalAlignment(index + 1);
        return beside && *beside != 1 && *beside != 2 ? 0 : 1;
    }

    void writeBold(const RvSyntaxFontText* font) {
        if (font) {
            out_.writeFont(*font, true);
        } else {
            out_.writeBoldFont();
        }
    }

    void writeLabel(std::string_view band, const RvBox& box, int alignment, std::string_view expression,
                    const RvInfoBackground* background, const char* color) {
        out_.write("\r\ncompute(band={} {}alignment=\"{}\" expression={}", band, box, alignment, expression);
        writeBold(header_.textFont ? header_.textFont : header_.columnFont);
        out_.writeColors(background, color);
        out_.text += ')';
    }

    void writeTotal(const RvGeneratedColumn& column, std::string_view band, const RvBox& box,
                    std::string_view expression, const char* border) {
        out_.write("\r\ncompute(band={} {}alignment=\"1\" expression=\"{}\" ", band, box, expression);
        if (column.model) {
            visitModel(column, [&](const auto& record) {
                out_.writeFont(fontTextOf(record.font), true);
                out_.writeColors(&record.background, nullptr);
                out_.writeQuoted("format", record.format);
                // As the cells that it adds up stand, which are left-aligned where the model says nothing.
                out_.writeQuoted("alignment", record.alignment ? record.alignment : "0");
                out_.writeColors(nullptr, record.color, record.border);
            });
        } else {
            writeBold(header_.columnFont);
            out_.writeColors(header_.columnBackground, header_.columnColor, border);
        }
        out_.text += ')';
    }

    RvGenerator& out_;
    const RvSyntaxDescHeader& header_;
    const RvCrosstabStyle& crosstab_;
    int givenHeight_;
};

}  // namespace

int rvCrosstabLabelWidth(const RvGenerator& out) {
    return out.style.crosstab.computations.empty() ? 0 : out.headingWidth(kWidestTotalLabel);
}

int rvCrosstabCellTop(const RvGenerator& out) {
    for (const RvGeneratedColumn& column : out.columns) {
        if (!column.model || column.isComputed())
            continue;
        const char* top = static_cast<const RvInfoColumnRecord*>(column.model->record)->y;
        return top ? numberIn(top) : 0;
    }
    return out.style.detailTopMargin;
}

int rvCopyCrosstabEntry(RvGenerator& out, const RvGeneratedColumn& column, int x, int width) {
    const bool computed = column.isComputed();
    const bool holdsTotalLabel = &column == (computed ? &out.columns.back() : &out.columns.front());
    visitModel(column, [&]<class Record>(const Record& record) {
        width = std::max({computed ? width : 0, numberIn(record.width), out.headingRoom(column.heading.value_or("")),
                          holdsTotalLabel ? out.headingWidth(kWidestTotalLabel) : 0});
        if (computed) {
            out.write("\r\ncompute(band=detail expression = \"{}\" x=\"{}\" ", *column.expression, x);
        } else {
            out.write("\r\ncolumn(band=detail id={} x=\"{}\" ", column.id, x);
        }
        out.writeQuoted("y", record.y ? record.y : "0");
        out.writeQuoted("height", record.height ? record.height : "0");
        out.write(R"({}"{}" )", computed ? " width= " : "width=", width);
        out.writeQuoted("format", record.format);
        if constexpr (std::is_same_v<Record, RvInfoColumnRecord>)
            rvWriteCopiedEditStyle(out, record);
        out.writeFont(fontTextOf(record.font), computed && column.model->bold);
        out.writeQuoted("border", record.border);
        out.writeQuoted("alignment", record.alignment);
        out.writeQuoted("color", record.color);
        out.writeQuoted("background.mode", record.background.mode);
        out.writeQuoted("background.color", record.background.color);
    });
    out.text += rvIsWord(column.name) ? fmt::format(" name={} )", column.name) : ")";
    return width;
}

void rvGenerateCrosstabTotals(RvGenerator& out) {
    if (!out.style.crosstab.computations.empty())
        Totals{out}.write();
}
