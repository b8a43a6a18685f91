// The style description: which presentation to generate, and its margins, fonts and settings.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/attributes/words.h"
#include "model/instance.h"
#include "model/units.h"

enum class RvGeneratorKind { Tabular, Form, Label, Graph, Crosstab, Group, Nested, Ole, RichText };

// In the order in which they are written.
inline constexpr RvWord<RvRichTextOption> kRichTextOptionWords[] = {
    {"richtext.headerfooter", RvRichTextOption::HeaderFooter},
    {"richtext.wordwrap", RvRichTextOption::WordWrap},
    {"richtext.popmenu", RvRichTextOption::PopMenu},
    {"richtext.displayonly", RvRichTextOption::ReadOnly},
    {"richtext.rulerbar", RvRichTextOption::RulerBar},
    {"richtext.tabbar", RvRichTextOption::TabBar},
    {"richtext.toolbar", RvRichTextOption::ToolBar},
    {"richtext.pictureframe", RvRichTextOption::PictureFrame},
    {"richtext.inputfieldnamesvisible", RvRichTextOption::InputFieldNamesVisible},
    {"richtext.inputfieldsvisible", RvRichTextOption::InputFieldsVisible},
    {"richtext.tabsvisible", RvRichTextOption::TabsVisible},
    {"richtext.returnsvisible", RvRichTextOption::ReturnsVisible},
    {"richtext.spacesvisible", RvRichTextOption::SpacesVisible},
};

// The look of the generated columns, or of the generated texts.
struct RvGeneratedLook {
    LOGFONTA font{.lfHeight = 13,
                  .lfWeight = FW_NORMAL,
                  .lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS,
                  .lfFaceName = "MS Sans Serif"};
    int color = 0, backgroundColor = 0, backgroundMode = 1, border = 0;
};

struct RvCrosstabStyle {
    std::string columns, rows, values, sourceNames;
    std::vector<std::string> computations;  // The aggregate of each value; empty where it has none.
    bool crosstabOnly = false;
    int rowCount = 0, columnCount = 0, valueCount = 0;
};

struct RvHtmlStyle {
    int border = 0, cellPadding = 1, cellSpacing = 1;
    bool generateCss = false, noWrap = false;
};

struct RvStyle {
    // The defaults, with the colour and units of a RecordView if there is one.
    explicit RvStyle(const RvInstance* model = nullptr);

    // On failure the settings read before the fault stay.
    bool parse(std::string_view description);

    int unitsX(int pixels) const { return rvScreenUnitsX(screen, units, pixels); }
    int unitsY(int pixels) const { return rvScreenUnitsY(screen, units, pixels); }
    int pixelsX(int length) const { return rvScreenPixelsX(screen, units, length); }
    int fontHeightOfPoints(int points) const { return -MulDiv(points, screen.screenDpiY, 72); }

    RvMetrics screen = rvScreenMetrics();
    RvGeneratorKind kind = RvGeneratorKind::Tabular;
    bool query = false, report = false, qualifyNames = false;

    RvProcessing processing = RvProcessing::Default;
    RvUnits units = RvUnits::Base;
    int color = kColorWindow;
    int timerInterval = 0, rowsPerDetail = 1, rowResize = 0;
    bool previewButtons = false, dynamicCrosstab = false;
    std::optional<std::string> messageTitle;
    RvPrintSettings print;
    RvLabelSettings label;
    RvRichTextDef richText;
    RvHtmlStyle html;

    int leftMargin, horizontalSpread, verticalSpread;
    int headerTopMargin, headerBottomMargin, detailTopMargin, detailBottomMargin;
    int verticalSize = 0, headers = 0;

    RvGeneratedLook column, text;
    int textAlignment = 2;
    bool autoSelect = true, autoHScroll = true, autoVScroll = false, focusRectangle = false;

    std::vector<int> groupBy;  // Positions, from 1.
    bool newPage = false, resetPageCount = false;
    std::optional<std::string> title;
    RvCrosstabStyle crosstab;
};

// Between the numbers of the definition syntax and a LOGFONT's pitch-and-family byte.
BYTE rvPitchAndFamily(int pitch, int family);
