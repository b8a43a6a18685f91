// The styles that hand the rows to one large object: graph, OLE and rich text.
#include <kfrtc/messages.h>

#include "base/quoting.h"
#include "base/regional.h"
#include "base/strings.h"
#include "base/tokens.h"
#include "common/rtf.h"
#include "data/sql/result_names.h"
#include "props/generate/generator.h"

namespace {

constexpr int kClearWhite = 553648127;
constexpr int kClearBlack = 536870912;
constexpr int kClearAxisColor = 556870912;

struct GraphText {
    int backColor, alignment;
    int weight = FW_NORMAL;
    int escapement = 0;
    std::string_view format = "[general]";
};

void writeGraphText(RvGenerator& out, std::string_view prefix, const GraphText& text) {
    out.write(
        " {0}.backcolor='{1}' {0}.alignment='{2}' {0}.autosize='1' {0}.font.charset='0' {0}.font.escapement='{3}'"
        " {0}.font.face='Arial' {0}.font.family='2' {0}.font.height='1' {0}.font.italic='0' {0}.font.orientation='0'"
        " {0}.font.pitch='2' {0}.font.strikethrough='0' {0}.font.underline='0' {0}.font.weight='{4}' {0}.format='{5}'"
        " {0}.textcolor='0'",
        prefix, text.backColor, text.alignment, text.escapement, text.weight, text.format);
}

struct GraphAxis {
    std::string_view name;
    std::optional<int> maximum;
    bool originLine, shadeBackEdge;
    GraphText text, label;
};

void writeGraphAxis(RvGenerator& out, const GraphAxis& axis) {
    out.write(
        " {0}.autoscale='1' {0}.droplines='0' {0}.frame='1' {0}.label='{1}' {0}.majordivisions='0' "
        "{0}.majorgridline='0' {0}.majortic='3'",
        axis.name, rvMessageLoad(RvString::NoLabel));
    if (axis.maximum)
        out.write(" {0}.maximumvalue='{1}' {0}.minimumvalue='0'", axis.name, *axis.maximum);
    out.write(
        " {0}.minordivisions='0' {0}.minorgridline='0' {0}.minortic='1' {0}.originline='{1:d}' {0}.primaryline='1'"
        " {0}.roundto='0' {0}.scaletype='1' {0}.scalevalue='1' {0}.secondaryline='0' {0}.shadebackedge='{2:d}'",
        axis.name, axis.originLine, axis.shadeBackEdge);
    writeGraphText(out, fmt::format("{}.dispattr", axis.name), axis.text);
    writeGraphText(out, fmt::format("{}.labeldispattr", axis.name), axis.label);
}

// A label, an input field and a line break for each column.
std::string documentFor(const RvGenerator& out) {
    std::string document = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}\fs20 )";
    for (const RvGeneratedColumn& column : out.columns) {
        if (!rvIsWord(column.name))
            continue;
        const std::string_view shown = out.fromSelect ? rvUnqualifiedName(column.result) : column.name;
        document += rtfQuote(column.look.label ? column.look.label + std::string{" "} : rvNameToLabel(shown) + ": ");
        document += RTC_FIELD_OPEN + rtfQuote(toUpper(column.name)) + RTC_FIELD_CLOSE "\\par ";
    }
    return document + '}';
}

}  // namespace

void rvGenerateGraph(RvGenerator& out) {
    out.write(
        "\r\ndetail(height=0)graph(band=background x='1' y='1' height='1' width='1' graphtype='7' perspective='2' "
        "rotation='-20' color='0' backcolor='16777215' shadecolor='8355711' range= 0 border='3' overlappercent='0' "
        "spacing='100' elevation='20' depth='100' name=gr_1  resizeable=0 moveable=0 sizetodisplay=1  category='' "
        "values='' title='{}'",
        rvMessageLoad(RvString::GraphTitle));
    writeGraphText(out, "title.dispattr", {kClearWhite, 2, FW_BOLD});
    out.text += " legend='4'";
    writeGraphText(out, "legend.dispattr", {kClearBlack, 0});
    writeGraphAxis(out, {"series", 0, true, false, {kClearBlack, 0}, {kClearWhite, 2}});
    writeGraphAxis(out, {"category", 5, false, true, {kClearAxisColor, 2}, {kClearAxisColor, 2}});
    writeGraphAxis(out, {"values",
                         std::nullopt,
                         true,
                         false,
                         {.backColor = kClearAxisColor, .alignment = 1, .format = "[General]"},
                         {.backColor = kClearWhite, .alignment = 2, .escapement = 900}});
    out.text += " )";
}

void rvGenerateOle(RvGenerator& out) {
    out.text += "\r\ndetail(height=0)ole(band=background x='1' y='1' height='1' width='1' sizetodisplay=1)";
}

void rvGenerateRichText(RvGenerator& out) {
    out.write("\r\ndetail(text=\"{}\" )", rvSyntaxTildeEscape(documentFor(out)));
    for (const RvGeneratedColumn& column : out.columns) {
        const std::string name = rvIsWord(column.name) ? fmt::format("name={} ", column.name) : "";
        if (column.expression) {
            out.write("\r\ncompute({}expression=\"{}\" ", name, *column.expression);
        } else {
            out.write("\r\ncolumn({}id={} ", name, column.id);
        }
        out.text += R"(visible="1" lineremove=no multiline=no width.autosize=yes width="0" alignment="0" )";
        if (!column.isComputed())
            out.write("tabsequence={:d} ", out.takesFocus(column));
        out.writeQuoted("format", column.look.format ? column.look.format : "[general]");
        out.text += ')';
    }
}
