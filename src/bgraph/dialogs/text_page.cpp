// The Text page: the look and wording of the graph's nine texts, one text at a time.
#include <kfvm/graph_lists.h>

#include "base/strings.h"
#include "bgraph/dialogs/graph_dialog_ids.h"
#include "bgraph/dialogs/sheet.h"
#include "bgraph/model/names.h"
#include "bgraph/model/records.h"
#include "common/handles.h"

namespace {

constexpr int kHelpId = 312;
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;

enum : int {
    IDC_TEXT_OBJECT = 1921,
    IDC_TEXT_FACE = 1923,
    IDC_TEXT_STYLE = 1924,
    IDC_TEXT_HEIGHT = 1925,
    IDC_TEXT_HEIGHT_LABEL = 1928,
    IDC_TEXT_AUTOSIZE = 1914,
    IDC_TEXT_COLOR = 1910,
    IDC_TEXT_BACKGROUND = 1911,
    IDC_TEXT_UNDERLINE = 1929,
    IDC_TEXT_ALIGNMENT = 1912,
    IDC_TEXT_ROTATION = 1913,
    IDC_TEXT_EXPRESSION = 1919,
};

// The first kind shown for each text selector from 4 on.
constexpr BgrTextKind kSelectorKinds[] = {
    BgrTextKind::Title,           BgrTextKind::PieLabels,         BgrTextKind::Legend,
    BgrTextKind::SeriesAxisLabel, BgrTextKind::CategoryAxisLabel, BgrTextKind::ValueAxisLabel,
    BgrTextKind::SeriesAxis,      BgrTextKind::CategoryAxis,      BgrTextKind::ValueAxis,
};

std::string listText(HWND list, bool isCombo) {
    const auto index = static_cast<int>(SendMessageA(list, isCombo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    if (index < 0)
        return {};
    const auto length = SendMessageA(list, isCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
    if (length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, isCombo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void selectName(HWND list, BgrFamily family, int code, bool isCombo) {
    const std::string name = bgrNameOf(family, code).value_or("");
    const auto index = SendMessageA(list, isCombo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, -1,
                                    reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(list, isCombo ? CB_SETCURSEL : LB_SETCURSEL, index, 0);
}

bool hasAutoAlignment(BgrTextKind kind) {
    return kind >= BgrTextKind::SeriesAxis;
}

class TextPage final : public BgrPage {
public:
    TextPage(HWND page, const BgrPageContext& context) : BgrPage{page, context} {
        const int index = context.selector - kBgrFirstTextSelector;
        kind_ = index >= 0 && index < static_cast<int>(std::size(kSelectorKinds)) ? kSelectorKinds[index]
                                                                                  : BgrTextKind::Title;
    }

    ~TextPage() override { vmGraphDlgCtlB(fonts_); }

    bool initialise() override {
        TEXTMETRICA metrics{};
        {
            const WindowDc dc{window};
            const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
            GetTextMetricsA(dc, &metrics);
            SelectObject(dc, previous);
            dpi_ = GetDeviceCaps(dc, LOGPIXELSY);
        }
        averageWidth_ = metrics.tmAveCharWidth;
        charHeight_ = metrics.tmHeight;
        fonts_ = vmGraphDlgCtlG(nullptr, 0, averageWidth_, charHeight_, 3);
        vmGraphDlgCtlD(fonts_, item(IDC_TEXT_FACE));
        bgrFillList(item(IDC_TEXT_STYLE), BgrFamily::FontStyle, bgrChoices(BgrFamily::FontStyle));
        vmGraphDlgFontA(sheet->hostContext, item(IDC_TEXT_COLOR), 0, 0);
        vmGraphDlgFontA(sheet->hostContext, item(IDC_TEXT_BACKGROUND), 0, 1);
        load();
        SendMessageA(GetParent(window), PSM_UNCHANGED, reinterpret_cast<WPARAM>(window), 0);
        return true;
    }
    std::optional<INT_PTR> handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITDIALOG)
            return FALSE;
        if (message == WM_DRAWITEM) {
            const auto* drawn = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (drawn->CtlID == IDC_TEXT_FACE)
                return vmGraphDlgCtlC(fonts_, drawn);
            return vmGraphDlgFontC(drawn);
        }
        if (message == WM_MEASUREITEM) {
            auto* measured = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (measured->CtlID == IDC_TEXT_FACE)
                vmGraphDlgCtlF(measured, averageWidth_, charHeight_);
            else
                vmGraphDlgFontB(window, measured);
            return TRUE;
        }
        if (message != WM_COMMAND)
            return std::nullopt;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDC_TEXT_OBJECT && code == LBN_SELCHANGE) {
            const std::optional<int> chosen = bgrCodeOf(BgrFamily::TextKind, listText(item(id), false));
            if (!chosen || *chosen == static_cast<int>(kind_))
                return TRUE;
            if (const int invalid = validate()) {
                reportInvalid(invalid);
                return TRUE;
            }
            kind_ = static_cast<BgrTextKind>(*chosen);
            load();
            return TRUE;
        }
        if (id == IDC_TEXT_AUTOSIZE && code == BN_CLICKED) {
            const bool on = IsDlgButtonChecked(window, id) == BST_CHECKED;
            change([&](BgrGraph& graph) { return bgrStore(graph.text(kind_).autoSize, on ? TRUE : FALSE); });
            showHeights();
        } else if (id == IDC_TEXT_FACE && code == CBN_SELCHANGE) {
            vmGraphDlgCtlE(fonts_, listText(item(id), true).c_str(), item(IDC_TEXT_HEIGHT));
        }
        if ((code == CBN_SELCHANGE || code == BN_CLICKED || code == EN_CHANGE || code == CBN_EDITCHANGE) &&
            id != IDC_TEXT_OBJECT)
            changed();
        return std::nullopt;
    }
    int validate() override;
    void apply(BgrGraph& edited, const BgrGraph& copy) override {
        for (const BgrTextKind kind : kBgrTextKinds)
            bgrGraphCopyText(edited, copy, kind);
    }
    void activate() override { load(); }
    int helpId() const override { return kHelpId; }

private:
    void load();
    void showHeights();

    BgrTextKind kind_;
    VmFontList* fonts_ = nullptr;
    int dpi_ = 96;
    int averageWidth_ = 0;
    int charHeight_ = 0;
};

void TextPage::load() {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return;
    const ScopedValue<bool> quiet{loading, true};
    const BgrGraph& graph = live->graph;
    HWND objects = item(IDC_TEXT_OBJECT);
    bgrFillList(objects, BgrFamily::TextKind, bgrTextKindChoices(graph.isPie()), BgrListKind::ListBox);
    selectName(objects, BgrFamily::TextKind, static_cast<int>(kind_), false);
    if (SendMessageA(objects, LB_GETCURSEL, 0, 0) < 0) {
        kind_ = BgrTextKind::Title;
        selectName(objects, BgrFamily::TextKind, BGR_TEXT_TITLE, false);
    }
    const BgrTextAttr& text = graph.text(kind_);
    std::array<char, LF_FACESIZE> face{};
    lstrcpynA(face.data(), text.font.lfFaceName, LF_FACESIZE);
    vmGraphDlgCtlA(fonts_, face.data());
    HWND faces = item(IDC_TEXT_FACE);
    SendMessageA(faces, CB_SETCURSEL,
                 SendMessageA(faces, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(face.data())), 0);
    SetWindowTextA(faces, face.data());
    vmGraphDlgValue(sheet->hostContext, item(IDC_TEXT_COLOR), text.style.color());
    vmGraphDlgValue(sheet->hostContext, item(IDC_TEXT_BACKGROUND), text.style.background());
    const int style = (text.font.lfWeight > kNormalWeight ? kBgrBold : 0) + (text.font.lfItalic ? kBgrItalic : 0);
    selectName(item(IDC_TEXT_STYLE), BgrFamily::FontStyle, style, true);
    CheckDlgButton(window, IDC_TEXT_UNDERLINE, text.font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    vmGraphDlgCtlE(fonts_, face.data(), item(IDC_TEXT_HEIGHT));
    showHeights();
    HWND alignment = item(IDC_TEXT_ALIGNMENT);
    if (hasAutoAlignment(kind_)) {
        SendMessageA(alignment, CB_RESETCONTENT, 0, 0);
        SendMessageA(alignment, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rvMessageLoad(RvString::GraphAuto).c_str()));
        SendMessageA(alignment, CB_SETCURSEL, 0, 0);
    } else {
        bgrFillList(alignment, BgrFamily::Alignment, bgrChoices(BgrFamily::Alignment));
        selectName(alignment, BgrFamily::Alignment, static_cast<int>(text.alignment.horizontal), true);
    }
    EnableWindow(alignment, !hasAutoAlignment(kind_));
    bgrFillList(item(IDC_TEXT_ROTATION), BgrFamily::Rotation, bgrChoices(BgrFamily::Rotation));
    selectName(item(IDC_TEXT_ROTATION), BgrFamily::Rotation, text.escapement(), true);
    enable(IDC_TEXT_ROTATION, kind_ != BgrTextKind::Title && kind_ != BgrTextKind::Legend);
    SetDlgItemTextA(window, IDC_TEXT_EXPRESSION, text.expression.c_str());
}

void TextPage::showHeights() {
    const int height = read([&](const BgrGraph& graph) {
        const BgrTextAttr& text = graph.text(kind_);
        CheckDlgButton(window, IDC_TEXT_AUTOSIZE, text.autoSize ? BST_CHECKED : BST_UNCHECKED);
        return text.font.lfHeight;
    });
    const bool fixed = IsDlgButtonChecked(window, IDC_TEXT_AUTOSIZE) != BST_CHECKED;
    enable(IDC_TEXT_HEIGHT, fixed);
    enable(IDC_TEXT_HEIGHT_LABEL, fixed);
    const int points = dpi_ ? std::abs(MulDiv(height, 72, dpi_)) : height;
    const std::string shown = std::to_string(points);
    HWND heights = item(IDC_TEXT_HEIGHT);
    SendMessageA(heights, CB_SETCURSEL,
                 SendMessageA(heights, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(shown.c_str())), 0);
    SetWindowTextA(heights, shown.c_str());
}

int TextPage::validate() {
    const std::string face = bgrControlText(item(IDC_TEXT_FACE));
    const bool autoSize = IsDlgButtonChecked(window, IDC_TEXT_AUTOSIZE) == BST_CHECKED;
    const int points = std::atoi(bgrControlText(item(IDC_TEXT_HEIGHT)).c_str());
    const auto colorOf = [&](int id) -> std::optional<BgrColor> {
        const LRESULT index = SendDlgItemMessageA(window, id, CB_GETCURSEL, 0, 0);
        if (index < 0)
            return std::nullopt;
        return static_cast<BgrColor>(SendDlgItemMessageA(window, id, CB_GETITEMDATA, index, 0));
    };
    const std::optional<BgrColor> color = colorOf(IDC_TEXT_COLOR);
    const std::optional<BgrColor> background = colorOf(IDC_TEXT_BACKGROUND);
    const std::optional<int> style = bgrCodeOf(BgrFamily::FontStyle, listText(item(IDC_TEXT_STYLE), true));
    const bool underline = IsDlgButtonChecked(window, IDC_TEXT_UNDERLINE) == BST_CHECKED;
    const std::optional<int> alignment = IsWindowEnabled(item(IDC_TEXT_ALIGNMENT))
                                             ? bgrCodeOf(BgrFamily::Alignment, listText(item(IDC_TEXT_ALIGNMENT), true))
                                             : std::nullopt;
    const std::optional<int> rotation = IsWindowEnabled(item(IDC_TEXT_ROTATION))
                                            ? bgrCodeOf(BgrFamily::Rotation, listText(item(IDC_TEXT_ROTATION), true))
                                            : std::nullopt;
    const std::string expression = bgrControlText(item(IDC_TEXT_EXPRESSION));
    change([&](BgrGraph& graph) {
        BgrTextAttr& text = graph.text(kind_);
        if (!face.empty())
            lstrcpynA(text.font.lfFaceName, face.c_str(), LF_FACESIZE);
        text.autoSize = autoSize;
        if (!autoSize && points != 0)
            text.font.lfHeight = -MulDiv(points, dpi_, 72);
        if (color)
            text.style.setColor(BgrColorRole::Main, *color);
        if (background)
            text.style.setColor(BgrColorRole::Background, *background);
        if (style) {
            text.font.lfWeight = *style & kBgrBold ? kBoldWeight : kNormalWeight;
            text.font.lfItalic = (*style & kBgrItalic) != 0;
        }
        text.font.lfUnderline = underline;
        if (alignment)
            text.alignment.horizontal = static_cast<BgrHAlign>(*alignment);
        if (rotation)
            text.font.lfEscapement = text.font.lfOrientation = *rotation;
        text.expression = expression;
        return BGR_OK;
    });
    return 0;
}

}  // namespace

std::unique_ptr<BgrPage> bgrMakeTextPage(HWND page, const BgrPageContext& context) {
    return std::make_unique<TextPage>(page, context);
}

INT_PTR RV_API KFBGraphTextDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return bgrPageProcedure(page, message, wParam, lParam, bgrMakeTextPage);
}
