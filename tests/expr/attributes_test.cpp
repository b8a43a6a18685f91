/*
 * Evaluates attributes for a single row and checks the number, text, time, format or cursor that
 * comes out. Attribute text holds a default before the tab and an expression after it. The tests
 * compile such text with the fixture's helpers and evaluate it against the shared view, mostly in
 * row 0, where the expression has a value, and in row 1, where it is null.
 */
#include "expr/attributes.h"

#include "fixture.h"
#include "model/units.h"

namespace {

using Attributes = Expressions;

TEST_F(Attributes, FallBackToTheirDefaults) {
    // In row 0 l is -7, so the sum is -6.5 and the integer -6; row 1 gives null and so the default
    // 7.
    const RvAttr number = attribute("7\tl + 0.5", RvAttrKind::Integer);
    EXPECT_EQ(rvExprEvalNumberAttr(view, number, 0), -6);
    EXPECT_EQ(rvExprEvalNumberAttr(view, number, 1), 7);
    EXPECT_EQ(rvExprEvalNumberAttr(view, attribute("7\tlog(0)", RvAttrKind::Integer), 0), 7);
    EXPECT_EQ(rvExprEvalStringAttr(view, attribute("none\tns", RvAttrKind::String), 0), "none");
    EXPECT_TRUE(rvIsNull(rvExprEvalDoubleAttr(view, compile("nn"), 0)));

    const RvAttr time = attribute("01:02\tt", RvAttrKind::Time);
    EXPECT_EQ(rvExprEvalDateTimeAttr(view, time, 0).hour, 10);
    EXPECT_EQ(rvExprEvalDateTimeAttr(view, time, 1).hour, 1);
}

TEST_F(Attributes, MayBeAbsentOrConstant) {
    EXPECT_EQ(rvExprEvalNumberAttr(view, nullptr, 0), 0);
    EXPECT_EQ(rvExprEvalDoubleAttr(view, nullptr, 0), 0);
    EXPECT_FALSE(rvExprEvalStringAttr(view, nullptr, 0));
    EXPECT_FALSE(rvExprEvalFormatAttr(view, nullptr, 0));
    EXPECT_TRUE(rvExprEvalDateTimeAttr(view, nullptr, 0).isNull());

    EXPECT_EQ(valueOf(attribute("Yes", RvAttrKind::Boolean)), "true");
    EXPECT_EQ(valueOf(attribute("no", RvAttrKind::Boolean)), "false");
    // The text is taken as a value, not parsed as an expression, so the open parenthesis raises no
    // error and the result is true.
    EXPECT_EQ(valueOf(rvExprMakeDefault("broken(", RvAttrKind::Boolean)), "true");
    EXPECT_EQ(rvExprParse(RvViewScope{view}, "wide", RvAttrKind::Integer, RvExprForm::DefaultFirst).error,
              "Expecting NUMBER expression.");
}

TEST_F(Attributes, KeepAllBitsOfAColour) {
    // 2147483653 is 2^31 + 5, too large for a signed int; the same 32 bits read as signed are
    // -2147483643. A conversion that clamped would lose the colour.
    for (const char* text : {"2147483653", "-2147483643", "0\t2147483653"})
        EXPECT_EQ(static_cast<uint32_t>(rvExprEvalNumberAttr(view, attribute(text, RvAttrKind::Integer), 0)),
                  0x80000005);
}

TEST_F(Attributes, ConvertLengthsAlongTheirAxis) {
    view.units = RvUnits::ThousandthsInch;
    view.metrics.screenDpiX = 100;
    view.metrics.screenDpiY = 200;
    const RvAttr plain = attribute("1000\tn * 50", RvAttrKind::Integer);
    const RvAttr tall = rvAttrWithUnit(plain, RvUnitKind::Vertical);
    // n * 50 is 500 thousandths, half an inch: 50 pixels at 100 dpi across and 100 at 200 dpi
    // down. The last check converts the default instead: 1000 thousandths down are 200 pixels.
    EXPECT_EQ(rvExprEvalNumberAttr(view, plain, 0), 500);
    EXPECT_EQ(rvExprEvalNumberAttr(view, rvAttrWithUnit(plain, RvUnitKind::Horizontal), 0), 50);
    EXPECT_EQ(rvExprEvalNumberAttr(view, tall, 0), 100);
    EXPECT_EQ(rvExprEvalUnitsAttr(view, tall, 0), 500);
    EXPECT_EQ(rvAttrValueConvert(view, tall), 200);
}

TEST_F(Attributes, ShowAsText) {
    const auto shown = [&](std::string_view text, int row = 0) { return rvExprEvalText(view, compile(text), row); };
    // evaluate returns strings in quotes, so the shown text is quoted to match.
    const auto quoted = [&](std::string_view text) { return "'" + shown(text) + "'"; };
    EXPECT_EQ(shown("n > 1") + shown("dec") + shown("nn") + shown("ns") + shown("nd") + shown("nt"), "true1.25");
    EXPECT_EQ(shown("s", 9), "Def");
    EXPECT_EQ(quoted("t"), evaluate("string(t, '[time]') + ':5'"));
    EXPECT_EQ(quoted("d"), evaluate("string(d, '[shortdate]')"));
    EXPECT_EQ(quoted("dt"), evaluate("string(dt, '[shortdate] [time]')"));
}

TEST_F(Attributes, FormatEachRowWithItsOwnFormat) {
    const RvAttr format = rvAttrWithFormatType(
        attribute("0;0;0;'none'\tif(n = 10, '[red]0.0', ns)", RvAttrKind::Format), RvColumnType::Number);
    // Row 0 takes the format from the expression: -7 * -7 is 49, shown as 49.0 in red. In row 1
    // the format is null, so the default applies, and its fourth section shows the null l.
    const RvFormattedText first = rvExprEvalFormatted(view, compile("l * l"), format, 0);
    EXPECT_EQ(first.text, "49.0");
    EXPECT_EQ(first.color, RGB(255, 0, 0));
    EXPECT_EQ(rvExprEvalFormatted(view, compile("l"), format, 1).text, "none");
    EXPECT_EQ(rvExprEvalFormatted(view, compile("n = 10"), nullptr, 0).text, "true");

    EXPECT_EQ(rvCompileValueFormat(view, "[nonsense", RvColumnType::Long), rvDefaultFormat(RvColumnType::Number));
    EXPECT_FALSE(rvCompileValueFormat(view, std::nullopt, RvColumnType::Char));
}

TEST_F(Attributes, NamePointers) {
    const HWND window = view.window =
        CreateWindowA("edit", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    const RvAttr pointer = attribute("missing.cur\tif(n = 10, 'hourglass!', ns)", RvAttrKind::Pointer);
    EXPECT_EQ(rvExprEvalPointerAttr(view, pointer, 0), LoadCursorA(nullptr, IDC_WAIT));
    // Row 1 falls back to a cursor file that cannot be loaded, which leaves the I-beam of the edit
    // window class.
    EXPECT_EQ(rvExprEvalPointerAttr(view, pointer, 1), LoadCursorA(nullptr, IDC_IBEAM));
    // The view outlives this body, so it must give up the handle before the window goes.
    view.window = nullptr;
    DestroyWindow(window);
}

}  // namespace
