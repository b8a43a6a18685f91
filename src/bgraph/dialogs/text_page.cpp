// The Text page: the look and wording of the graph's nine texts, one text at a time.
#include "base/strings.h"
#include "bgraph/dialogs/graph_dialog_ids.h"
#include "bgraph/dialogs/sheet.h"
#include "bgraph/model/names.h"
#include "bgraph/model/records.h"

namespace {

constexpr int kHelpId = 312;
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;

enum : int {
    IDC_TEXT_OBJECT = 1921,
    IDC_TEXT_STYLE = 1924,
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

    bool initialise() override {
        bgrFillList(item(IDC_TEXT_STYLE), BgrFamily::FontStyle, bgrChoices(BgrFamily::FontStyle));
        load();
        SendMessageA(GetParent(window), PSM_UNCHANGED, reinterpret_cast<WPARAM>(window), 0);
        return true;
    }
    std::optional<INT_PTR> handle(UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_INITDIALOG)
            return FALSE;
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
        if ((code == CBN_SELCHANGE || code == BN_CLICKED || code == EN_CHANGE) && id != IDC_TEXT_OBJECT)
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

    BgrTextKind kind_;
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
    const int style = (text.font.lfWeight > kNormalWeight ? kBgrBold : 0) + (text.font.lfItalic ? kBgrItalic : 0);
    selectName(item(IDC_TEXT_STYLE), BgrFamily::FontStyle, style, true);
    CheckDlgButton(window, IDC_TEXT_UNDERLINE, text.font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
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

int TextPage::validate() {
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
