// The group style: a report with a title, a date, page numbers, one group level and sums.
#include "base/strings.h"
#include "props/generate/generator.h"

namespace {

class GroupReport {
public:
    explicit GroupReport(RvGenerator& out)
        : out_{out},
          style_{out.style},
          titleLines_{style_.title ? 2 + std::ranges::count(*style_.title, '\n') : 1},
          headerMargins_{style_.headerTopMargin + style_.headerBottomMargin},
          headerHeight_{out.textLines(titleLines_ + out.headingLines()) + hundredthsOfAnInch(8) + headerMargins_},
          objectHeight_{out.tallestStored(out.objectHeight())} {}

    void write() {
        writeBands();
        int x = style_.leftMargin;
        for (const RvGeneratedColumn& column : out_.columns)
            x = rvAdvance(x, writeColumn(column, x), style_.horizontalSpread);
        writeRule(out_.textLines(titleLines_) + style_.unitsX(1), x);
        writeRule(headerHeight_ - style_.unitsY(5 * style_.screen.screenDpiY / 100 + 1), x);
        writeTitleAndDate();
    }

private:
    int hundredthsOfAnInch(int count) const { return style_.unitsY(count * style_.screen.screenDpiY / 100); }
    bool groupsBy(const RvGeneratedColumn& column) const {
        return std::ranges::count(style_.groupBy, &column - out_.columns.data() + 1) > 0;
    }
    bool isSummed(const RvGeneratedColumn& column) const { return rvIsNumeric(column.type) && !groupsBy(column); }

    void endBold() {
        out_.writeBoldFont();
        out_.text += ')';
    }

    void writeBands() {
        const bool sums = std::ranges::any_of(out_.columns, [&](const auto& column) { return isSummed(column); });
        const int roomyLine = out_.textLines(1) * 3 / 2;
        if (sums)
            out_.write("\r\nsummary(height={})", roomyLine);
        out_.write("\r\nfooter(height={})", roomyLine);
        writePageNumber();
        out_.write("\r\nheader(height={})", headerHeight_);

        int groupHeight = out_.textLines(1);
        for (const RvGeneratedColumn& column : out_.columns)
            groupHeight = std::max(groupHeight, groupsBy(column) ? column.look.height : 0);
        out_.write("\r\ngroup(level=1 header.height={} trailer.height={} newpage={} resetpagecount={} by=(",
                   rvAdvance(groupHeight, headerMargins_), sums ? roomyLine : 0, rvYesNo(style_.newPage),
                   rvYesNo(style_.resetPageCount));
        for (const int position : style_.groupBy) {
            out_.write(R"( "{}")", position >= 1 && position <= std::ssize(out_.columns)
                                       ? out_.columns[position - 1].reference()
                                       : "");
        }
        out_.write("))\r\ndetail(height={})",
                   rvAdvance(objectHeight_, style_.detailTopMargin, style_.detailBottomMargin));
    }

    void writePageNumber() {
        const std::string page = rvMessageLoad(RvString::Page), of = rvMessageLoad(RvString::Of);
        const SIZE size = out_.measure(out_.textFont, fmt::format("{} 99999 {} 99999", page, of));
        out_.write("\r\ncompute(band=footer {}alignment=\"0\" expression=\"'{} ' + page() + ' {} ' + pagecount()\" ",
                   RvBox{style_.unitsX(1), style_.unitsY(1), size.cy, size.cx}, page, of);
        endBold();
    }

    // Answers the width that the column and its heading take.
    int writeColumn(const RvGeneratedColumn& column, int x) {
        const RvBox box{x, style_.detailTopMargin, out_.heightOf(column, objectHeight_), out_.widthOf(column)};
        out_.beginField(column, groupsBy(column) ? "header.1" : "detail", box);
        out_.writeStoredLook(column);
        out_.writeAlignment(out_.alignmentOf(column));
        out_.writeFieldLook(column);
        out_.endField(column);
        if (isSummed(column)) {
            writeSum(column, "trailer.1", "group 1", box);
            writeSum(column, "summary", "all", box);
        }

        const std::string heading = out_.fromSelect ? out_.headingOf(column) : column.heading.value_or(column.name);
        const SIZE size = out_.measure(out_.textFont, heading);
        const int y =
            out_.textLines(titleLines_) + style_.unitsY(style_.screen.screenDpiY / 16) + style_.headerTopMargin;
        const int width = std::max<int>(size.cx, box.width);
        out_.beginText("header", heading, {x, y, size.cy, width});
        out_.writeTextLook(style_.textAlignment);
        out_.endHeading(column);
        return width;
    }

    void writeSum(const RvGeneratedColumn& column, std::string_view band, std::string_view range, const RvBox& box) {
        out_.write("\r\ncompute(band={} {}alignment=\"1\" expression=\"sum({} for {})\" ", band, box,
                   column.reference(), range);
        out_.writeBoldFont();
        out_.writeQuoted("format", column.look.format);
        out_.text += ')';
    }

    void writeRule(int y, int width) {
        out_.write(
            "\r\nrectangle(band=header x='0' y='{}' height='{}' width='{}' brush.hatch='6' brush.color='0' "
            "pen.style='5' "
            "pen.width='10' pen.color='553648127' background.mode='1' background.color='553648127')",
            y, hundredthsOfAnInch(5), width);
    }

    void writeTitleAndDate() {
        if (style_.title) {
            const SIZE size = out_.measure(out_.textFont, *style_.title);
            out_.beginText("header", *style_.title, {0, style_.unitsY(1), size.cy, 2 * size.cx});
            out_.writeAlignment(0);
            endBold();
        }
        const SIZE size = out_.measure(out_.textFont, "January 16, 1992         ");
        out_.write("\r\ncompute(band=header {}alignment=\"0\" format='[shortdate]'expression=\"today()\" ",
                   RvBox{0, style_.unitsY((titleLines_ - 1) * out_.textFont.lineHeight + 1), size.cy, size.cx});
        endBold();
    }

    RvGenerator& out_;
    const RvStyle& style_;
    int titleLines_;  // With the line of the date.
    int headerMargins_, headerHeight_, objectHeight_;
};

}  // namespace

void rvGenerateGroupReport(RvGenerator& out) {
    out.measureFonts(RvTextPurpose::Heading);
    GroupReport{out}.write();
}
