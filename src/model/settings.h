// The settings of a definition as a whole: printing, labels, HTML tables and rich text.
#pragma once

#include <optional>
#include <string>

#include "model/band.h"
#include "model/color.h"

struct RvPrintSettings {
    std::optional<std::string> documentName, fileName, pageRange;
    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    int columns = 1;
    int columnsWidth = 0;
    int orientation = 0, paperSize = 0, paperSource = 0, copies = 0, quality = 0, color = 0, duplex = 0, scale = 0;
    int pageRangeInclude = 0;
};

struct RvLabelSettings {
    std::optional<std::string> name;
    int width = 0, height = 0;
    int rows = 0, rowsSpacing = 0;
    int columns = 0, columnsSpacing = 0;
    bool topDown = false;
    bool sheet = false;
    RvObjectKind shape = RvObjectKind::RoundRectangle;
    int ellipseHeight = 0, ellipseWidth = 0;
};

// The help file and the topic of each dialog; empty where there is none.
struct RvHelpSettings {
    std::string file;
    int command = 0;
    std::string topic;
    std::string importFile, retrieveArgument, retrieveCriteria, saveAs, setCrosstab, setFilter, setSort, setSortExpr;
};

struct RvHtmlSettings {
    bool present = false;  // Set by an htmltable statement, by Modify and in every loaded image.
    RvAttr generateCss, noWrap, border, cellSpacing, cellPadding, width;
    std::optional<std::string> styleSheet;
};

enum class RvRichTextOption : uint32_t {
    ReadOnly = 1u << 19,
    ToolBar = 1u << 20,
    RulerBar = 1u << 21,
    TabBar = 1u << 22,
    ReturnsVisible = 1u << 23,
    SpacesVisible = 1u << 24,
    TabsVisible = 1u << 25,
    InputFieldsVisible = 1u << 26,
    InputFieldNamesVisible = 1u << 27,
    PictureFrame = 1u << 28,
    PopMenu = 1u << 29,
    WordWrap = 1u << 30,
    HeaderFooter = 1u << 31,
};

// Means something only in the rich-text style.
struct RvRichTextDef {
    std::optional<std::string>& textOf(RvBandKind section) {
        return section == RvBandKind::Header ? headerText : section == RvBandKind::Footer ? footerText : detailText;
    }

    std::optional<std::string> detailText, headerText, footerText, initialFile;
    RvObjectList computes;     // Newest first.
    RvObjectList inputFields;  // Column objects, in the order written.
    RvColorWord backColor = kColorWindow;
    RvColorWord inputFieldBackColor = kColorWindow;
    Flags<RvRichTextOption> options{RvRichTextOption::PopMenu, RvRichTextOption::WordWrap,
                                    RvRichTextOption::HeaderFooter};
};
