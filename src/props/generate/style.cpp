#include "props/generate/style.h"

#include <functional>
#include <set>

#include "base/tokens.h"
#include "model/attributes/words.h"

namespace {

constexpr int kMaxRepeats = 1000;  // Of rows in a detail and of header bands: each one generates text.

struct TypeWord {
    RvGeneratorKind kind;
    RvProcessing processing;
};

constexpr RvWord<TypeWord> kTypeWords[] = {
    {"tabular", {RvGeneratorKind::Tabular, RvProcessing::Default}},
    {"grid", {RvGeneratorKind::Tabular, RvProcessing::Grid}},
    {"spreadsheet", {RvGeneratorKind::Tabular, RvProcessing::Grid}},
    {"query", {RvGeneratorKind::Tabular, RvProcessing::Grid}},
    {"form", {RvGeneratorKind::Form, RvProcessing::Default}},
    {"label", {RvGeneratorKind::Label, RvProcessing::Label}},
    {"graph", {RvGeneratorKind::Graph, RvProcessing::Graph}},
    {"crosstab", {RvGeneratorKind::Crosstab, RvProcessing::Crosstab}},
    {"group", {RvGeneratorKind::Group, RvProcessing::Default}},
    {"nested", {RvGeneratorKind::Nested, RvProcessing::Composite}},
    {"ole", {RvGeneratorKind::Ole, RvProcessing::Ole}},
    {"richtext", {RvGeneratorKind::RichText, RvProcessing::RichText}},
};

class StyleParser {
public:
    StyleParser(RvStyle& style, std::string_view text) : style_{style}, tokens_{text}, defaultColor_{style.color} {}

    bool parse() {
        static constexpr RvWord<bool (StyleParser::*)()> kClauses[] = {
            {"column", &StyleParser::columnClause},   {"crosstab", &StyleParser::crosstabClause},
            {"recordview", &StyleParser::viewClause}, {"group", &StyleParser::groupClause},
            {"htmltable", &StyleParser::htmlClause},  {"style", &StyleParser::styleClause},
            {"text", &StyleParser::textClause},       {"title", &StyleParser::titleClause},
        };
        while (const std::optional<std::string> word = tokens_.word()) {
            const auto clause = rvValueOfWord(kClauses, *word);
            if (!clause || !tokens_.accept(RvTokenKind::Open) || !(this->**clause)() ||
                !tokens_.accept(RvTokenKind::Close))
                return false;
        }
        return true;
    }

    void applyLateDefaults() {
        RvStyle& style = style_;
        const auto fallBack = [&](int& setting, int value) { setting = given_.contains(&setting) ? setting : value; };
        const bool bordered = style.kind == RvGeneratorKind::Tabular && style.processing == RvProcessing::Default &&
                              (style.column.border != 0 || style.text.border != 0);
        if (bordered || style.kind == RvGeneratorKind::Group) {
            fallBack(style.horizontalSpread, style.unitsX(4));
            for (int* margin : bandMargins())
                fallBack(*margin, style.unitsY(4));
            fallBack(style.leftMargin, style.horizontalSpread);
        } else if (style.kind == RvGeneratorKind::Form) {
            fallBack(style.leftMargin, style.unitsX(8));
            fallBack(style.horizontalSpread, style.unitsX(8));
        }
        for (int* margin : {&style.print.marginLeft, &style.print.marginRight}) {
            if (*margin == 0)
                *margin = style.unitsX(style.screen.screenDpiX / 4);
        }
        for (int* margin : {&style.print.marginTop, &style.print.marginBottom}) {
            if (*margin == 0)
                *margin = style.unitsY(style.screen.screenDpiY / 4);
        }
    }

private:
    using Reader = std::function<bool()>;
    using Attributes = std::vector<RvWord<Reader>>;

    std::array<int*, 4> bandMargins() const {
        return {&style_.headerTopMargin, &style_.headerBottomMargin, &style_.detailTopMargin,
                &style_.detailBottomMargin};
    }

    std::optional<int> readNumber() {
        const bool open = tokens_.accept(RvTokenKind::Open);
        const bool negative = tokens_.nextText(RvTokenKind::Symbol) == "-";
        const std::optional<int32_t> digits = tokens_.integer();
        if (!digits)
            return std::nullopt;
        if (open)
            tokens_.accept(RvTokenKind::Close);
        return negative ? static_cast<int>(0u - *digits) : *digits;
    }

    Reader number(const std::function<void(int)>& store, int least = INT_MIN, int most = INT_MAX) {
        return [=, this] {
            const std::optional<int> value = readNumber();
            if (!value || *value < least || *value > most)
                return false;
            store(*value);
            return true;
        };
    }
    template <class Number>
    Reader into(Number& setting, int least = INT_MIN, int most = INT_MAX) {
        return number([&setting](int value) { setting = static_cast<Number>(value); }, least, most);
    }
    // Lengths are added up, so they stay well inside 32 bits.
    Reader length(int& setting) {
        return number([&, this](int value) {
            setting = std::clamp(value, -UINT16_MAX, UINT16_MAX);
            given_.insert(&setting);
        });
    }
    Reader shortNumber(int& setting) {
        return number([&setting](int value) { setting = static_cast<int16_t>(value); });
    }

    Reader boolean(const std::function<void(bool)>& store) {
        return [=, this] {
            const std::optional<bool> value = rvValueOfWord(kBooleanWords, tokens_.word().value_or(""));
            if (value)
                store(*value);
            return value.has_value();
        };
    }
    Reader flag(bool& setting) {
        return boolean([&setting](bool value) { setting = value; });
    }

    Reader string(auto& setting) {
        return [&, this] {
            const std::optional<std::string> value = tokens_.string();
            if (value)
                setting = *value;
            return value.has_value();
        };
    }

    bool readAttributes(const Attributes& attributes) {
        while (const std::optional<std::string> word = tokens_.word()) {
            const auto found =
                std::ranges::find_if(attributes, [&](const auto& known) { return equalsNoCase(known.text, *word); });
            if (found == attributes.end() || !tokens_.acceptSymbol("=") || !found->value())
                return false;
        }
        return true;
    }

    // One font attribute is enough to replace the whole font.
    bool lookClause(RvGeneratedLook& look, Attributes attributes) {
        LOGFONTA font{};
        std::string face;
        int pitch = 0, family = 0;
        bool hasFont = false;
        const Attributes fontAttributes{
            {"font.height", number(
                                [&](int value) {
                                    font.lfHeight = value < 0 ? style_.fontHeightOfPoints(-value)
                                                              : rvScreenPixelsY(style_.screen, style_.units, value);
                                },
                                INT16_MIN, INT16_MAX)},
            {"font.width", into(font.lfWidth)},
            {"font.weight", into(font.lfWeight)},
            {"font.italic", into(font.lfItalic)},
            {"font.underline", into(font.lfUnderline)},
            {"font.strikethrough", into(font.lfStrikeOut)},
            {"font.charset", into(font.lfCharSet)},
            {"font.pitch", into(pitch)},
            {"font.family", into(family)},
            {"font.face", string(face)},
        };
        for (const auto& attribute : fontAttributes)
            attributes.push_back({attribute.text, [&] { return hasFont = attribute.value(); }});
        attributes.insert(attributes.end(), {{"color", into(look.color)},
                                             {"border", into(look.border)},
                                             {"background.color", into(look.backgroundColor)},
                                             {"background.mode", into(look.backgroundMode)}});
        if (!readAttributes(attributes))
            return false;

        font.lfPitchAndFamily = rvPitchAndFamily(pitch, family);
        copyText(font.lfFaceName, LF_FACESIZE, face);
        if (hasFont)
            look.font = font;
        return true;
    }

    bool columnClause() {
        return lookClause(style_.column, {{"edit.autoselect", flag(style_.autoSelect)},
                                          {"edit.autohscroll", flag(style_.autoHScroll)},
                                          {"edit.autovscroll", flag(style_.autoVScroll)},
                                          {"edit.focusrectangle", flag(style_.focusRectangle)}});
    }

    bool textClause() { return lookClause(style_.text, {{"alignment", into(style_.textAlignment)}}); }

    bool readType() {
        const std::string word = toLower(tokens_.word().value_or(""));
        const std::optional<TypeWord> type = rvValueOfWord(kTypeWords, word);
        if (!type)
            return false;
        if (type->kind == style_.kind && type->kind != RvGeneratorKind::Tabular &&
            type->kind != RvGeneratorKind::RichText)
            return true;

        style_.kind = type->kind;
        style_.processing = type->processing;
        style_.query = style_.query || word == "query";
        if (word == "tabular")
            style_.focusRectangle = true;
        if (type->processing == RvProcessing::Grid) {
            style_.leftMargin = style_.horizontalSpread = style_.unitsX(3);
            for (int* margin : bandMargins())
                *margin = style_.unitsY(2);
        }
        if (type->kind == RvGeneratorKind::Form || type->kind == RvGeneratorKind::Label)
            takeFormDefaults();
        return true;
    }

    void takeFormDefaults() {
        const bool label = style_.kind == RvGeneratorKind::Label;
        if (label) {
            style_.units = RvUnits::ThousandthsInch;
        } else {
            style_.focusRectangle = false;
        }
        style_.column.border = static_cast<int>(label ? RvFrameStyle::None : RvFrameStyle::ShadowBox);
        style_.textAlignment = 1;
        style_.horizontalSpread = style_.unitsX(6);
        for (RvGeneratedLook* look : {&style_.column, &style_.text}) {
            look->backgroundMode = 0;
            look->backgroundColor = kColorWindow;
        }
    }

    bool styleClause() {
        RvStyle& style = style_;
        return readAttributes({
            {"type", [this] { return readType(); }},
            {"report", boolean([&](bool report) {
                 style.report = report;
                 style.autoHScroll = style.autoHScroll && !report;
             })},
            {"table_qualify_names", flag(style.qualifyNames)},
            {"horizontal_spread", length(style.horizontalSpread)},
            {"vertical_spread", length(style.verticalSpread)},
            {"vertical_size", into(style.verticalSize)},
            {"left_margin", length(style.leftMargin)},
            {"header_top_margin", length(style.headerTopMargin)},
            {"header_bottom_margin", length(style.headerBottomMargin)},
            {"detail_top_margin", length(style.detailTopMargin)},
            {"detail_bottom_margin", length(style.detailBottomMargin)},
            {"headers", into(style.headers, INT_MIN, kMaxRepeats)},
        });
    }

    bool readLabelShape() {
        const std::optional<std::string> word = tokens_.word();
        if (const auto shape = rvValueOfWord(kLabelShapeWords, word.value_or("")))
            style_.label.shape = *shape;
        return word.has_value();
    }

    Attributes sheetAttributes() {
        RvLabelSettings& label = style_.label;
        RvPrintSettings& print = style_.print;
        return {
            {"label.name", string(label.name)},
            {"label.width", shortNumber(label.width)},
            {"label.height", shortNumber(label.height)},
            {"label.columns", shortNumber(label.columns)},
            {"label.columns.spacing", shortNumber(label.columnsSpacing)},
            {"label.rows", shortNumber(label.rows)},
            {"label.rows.spacing", shortNumber(label.rowsSpacing)},
            {"label.ellipse_height", shortNumber(label.ellipseHeight)},
            {"label.ellipse_width", shortNumber(label.ellipseWidth)},
            {"label.sheet", flag(label.sheet)},
            {"label.topdown", flag(label.topDown)},
            {"label.shape", [this] { return readLabelShape(); }},
            {"print.margin.left", into(print.marginLeft)},
            {"print.margin.right", into(print.marginRight)},
            {"print.margin.top", into(print.marginTop)},
            {"print.margin.bottom", into(print.marginBottom)},
            {"print.preview.buttons", flag(style_.previewButtons)},
        };
    }

    // What the clause leaves out goes back to its default, the units too.
    bool viewClause() {
        int color = defaultColor_, rowsPerDetail = style_.rowsPerDetail, timerInterval = 0, rowResize = 0;
        RvProcessing processing = style_.processing;
        RvUnits units = RvUnits::Base;
        RvRichTextDef richText{
            .backColor = 0, .inputFieldBackColor = 0, .options = RvRichTextOption::InputFieldsVisible};

        Attributes attributes = sheetAttributes();
        attributes.insert(
            attributes.end(),
            {
                {"color", into(color)},
                {"processing", into(processing)},
                {"units", into(units, 0, static_cast<int>(RvUnits::ThousandthsCentimetre))},
                {"rows_per_detail", into(rowsPerDetail, INT_MIN, kMaxRepeats)},
                {"row.resize", into(rowResize)},
                {"timer_interval", into(timerInterval)},
                {"message.title", string(style_.messageTitle)},
                {"crosstab.dynamic", flag(style_.dynamicCrosstab)},
                {"richtext.backcolor", into(richText.backColor)},
                {"richtext.inputfieldbackcolor", into(richText.inputFieldBackColor)},
                {"richtext.initialfile", string(richText.initialFile)},
                {"richtext.readonly", boolean([&](bool on) { richText.options.set(RvRichTextOption::ReadOnly, on); })},
            });
        for (const auto& option : kRichTextOptionWords) {
            attributes.push_back({option.text, boolean([&](bool on) { richText.options.set(option.value, on); })});
        }
        if (!readAttributes(attributes))
            return false;

        style_.units = units;
        style_.color = color;
        style_.processing = processing;
        style_.rowsPerDetail = rowsPerDetail;
        style_.timerInterval = timerInterval;
        style_.rowResize = rowResize;
        if (processing == RvProcessing::RichText)
            style_.richText = std::move(richText);
        return true;
    }

    bool readComputations() {
        while (std::optional<std::string> name = tokens_.string())
            style_.crosstab.computations.push_back(std::move(*name));
        return true;
    }

    bool crosstabClause() {
        RvCrosstabStyle& crosstab = style_.crosstab;
        return readAttributes({
            {"columns", string(crosstab.columns)},
            {"rows", string(crosstab.rows)},
            {"values", string(crosstab.values)},
            {"sourcenames", string(crosstab.sourceNames)},
            {"crosstabonly", flag(crosstab.crosstabOnly)},
            {"numrows", into(crosstab.rowCount)},
            {"numvalues", into(crosstab.valueCount)},
            {"numcolumns", into(crosstab.columnCount)},
            {"computations", [this] { return readComputations(); }},
        });
    }

    bool htmlClause() {
        RvHtmlStyle& html = style_.html;
        return readAttributes({{"border", into(html.border)},
                               {"cellpadding", into(html.cellPadding)},
                               {"cellspacing", into(html.cellSpacing)},
                               {"generatecss", flag(html.generateCss)},
                               {"nowrap", flag(html.noWrap)}});
    }

    bool groupClause() {
        std::vector<int> positions;
        bool newPage = false, resetPageCount = false;
        for (;;) {
            if (const std::optional<int32_t> position = tokens_.integer()) {
                positions.push_back(*position);
            } else if (tokens_.acceptWord("newpage")) {
                newPage = true;
            } else if (tokens_.acceptWord("resetpagecount")) {
                resetPageCount = true;
            } else {
                break;
            }
        }
        if (tokens_.word())
            return false;
        style_.groupBy = std::move(positions);
        style_.newPage = newPage;
        style_.resetPageCount = resetPageCount;
        return true;
    }

    bool titleClause() { return string(style_.title)(); }

    RvStyle& style_;
    RvTokens tokens_;
    int defaultColor_;
    std::set<const int*> given_;  // The lengths that the description has set.
};

}  // namespace

BYTE rvPitchAndFamily(int pitch, int family) {
    constexpr int kLastFamily = FF_DECORATIVE / FF_ROMAN;
    return (pitch == FIXED_PITCH || pitch == VARIABLE_PITCH ? pitch : DEFAULT_PITCH) |
           (family >= 1 && family <= kLastFamily ? family * FF_ROMAN : 0);
}

// The margins are worked out in base units and keep their numbers when the units change.
RvStyle::RvStyle(const RvInstance* model) {
    leftMargin = horizontalSpread = unitsX(1);
    headerTopMargin = headerBottomMargin = detailTopMargin = detailBottomMargin = unitsY(1);
    verticalSpread = unitsY(15);
    if (model) {
        color = static_cast<int>(model->color);
        units = model->units;
    }
}

bool RvStyle::parse(std::string_view description) {
    if (description.empty())
        return true;
    StyleParser parser{*this, description};
    const bool parsed = parser.parse();
    if (kind == RvGeneratorKind::Group && groupBy.empty())
        kind = RvGeneratorKind::Tabular;
    if (parsed)
        parser.applyLateDefaults();
    return parsed;
}
