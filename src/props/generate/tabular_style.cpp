// The tabular, grid and query styles: the columns side by side under their headings.
#include "props/generate/generator.h"

namespace {

void writeBands(RvGenerator& out) {
    const RvStyle& style = out.style;
    const RvInstance* model = RvInstance::fromHandle(out.header.source);
    const int headerMargins = style.headerTopMargin + style.headerBottomMargin;

    if (style.headers > 1 && !out.fromSelect) {
        const BOOL* flags = out.header.headerFlags;
        for (int number = 1; number <= style.headers; ++number) {
            const RvBand* namesake = model && flags && !flags[0] && !flags[1] ? model->findHeader(number) : nullptr;
            out.write("\r\nheader[{}](height={})", number,
                      namesake ? namesake->height
                      : model  ? model->header().height
                               : out.textLines(1) + headerMargins);
        }
    } else {
        out.write("\r\nheader(height={})",
                  model ? model->header().height : out.textLines(out.headingLines()) + headerMargins);
    }
    out.write("\r\ndetail(height={})",
              model ? model->detail->height
                    : style.detailTopMargin + out.tallestStored(out.objectHeight()) + style.detailBottomMargin);
}

void writeField(RvGenerator& out, const RvGeneratedColumn& column, int row, int x, int width) {
    const int height =
        out.header.columnHeight != 0 ? out.header.columnHeight : out.heightOf(column, out.objectHeight());
    const bool crosstab = out.style.kind == RvGeneratorKind::Crosstab && !out.fromSelect;
    out.beginField(column, "detail", {x, crosstab ? rvCrosstabCellTop(out) : out.style.detailTopMargin, height, width});
    if (out.style.rowsPerDetail != 1 && !column.isComputed())
        out.write("row_in_detail={} ", row + 1);
    out.writeTabStop(column);
    out.writeStoredLook(column);
    out.writeAlignment(out.fromSelect && out.style.query ? 0 : out.alignmentOf(column));
    out.writeFieldLook(column);
    out.endField(column, row);
}

void writeHeading(RvGenerator& out, const RvGeneratedColumn& column, int row, RvBox box) {
    const RvStyle& style = out.style;
    if (out.header.textHeight != 0)
        box.height = out.header.textHeight;
    out.beginText(style.headers < 2 || out.fromSelect ? "header" : fmt::format("header[{}]", style.headers),
                  out.headingOf(column), box);
    out.writeTextLook(rvAlignmentOf(column.look.headingJustification, style.textAlignment));
    if (style.kind == RvGeneratorKind::Crosstab && !out.fromSelect)
        out.text += R"( alignment="0" )";
    out.endHeading(column, row);
}

}  // namespace

void rvGenerateTabular(RvGenerator& out) {
    const RvStyle& style = out.style;
    const bool fillsHeadings = style.processing == RvProcessing::Grid || style.processing == RvProcessing::Crosstab;
    out.measureFonts(RvTextPurpose::Heading);
    writeBands(out);

    // A crosstab's fields stand close together: each leaves room beside its heading, in the font that it shows in.
    const bool crosstab = style.kind == RvGeneratorKind::Crosstab && !out.fromSelect;
    int x = 0;
    for (int row = 0; row < style.rowsPerDetail; ++row) {
        x = rvAdvance(x, style.leftMargin);
        for (const RvGeneratedColumn& column : out.columns) {
            const std::string heading = out.fromSelect ? out.headingOf(column) : column.heading.value_or(column.name);
            SIZE headingSize = out.measure(out.textFont, heading);
            if (crosstab)
                headingSize.cx = out.headingRoom(heading);
            int width = std::max<int>(out.widthOf(column), fillsHeadings ? headingSize.cx : INT_MIN);
            if (column.model) {
                width = rvCopyCrosstabEntry(out, column, x, width);
            } else {
                if (crosstab && &column == &out.columns.front())
                    width = std::max(width, rvCrosstabLabelWidth(out));
                writeField(out, column, row, x, width);
            }
            if (row == 0)
                out.fieldBoxes.push_back({x, style.detailTopMargin, 0, width});
            width = std::max<int>(width, headingSize.cx);
            if (!heading.empty() || !out.fromSelect)
                writeHeading(out, column, row, {x, style.headerTopMargin, headingSize.cy, width});
            x = rvAdvance(x, width, style.horizontalSpread);
        }
    }
}
