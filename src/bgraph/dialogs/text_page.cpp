// The Text page: the look and wording of the graph's nine texts, one text at a time.
#include <kfrvp/formats.h>
#include <kfvm/graph_lists.h>
#include <recordview/objects.h>
#include <recordview/storage.h>
#include <recordview/syntax.h>

#include "base/quoting.h"
#include "base/strings.h"
#include "bgraph/dialogs/graph_dialog_ids.h"
#include "bgraph/dialogs/sheet.h"
#include "bgraph/model/names.h"
#include "bgraph/model/records.h"
#include "bgraph/model/text_row.h"
#include "common/handles.h"
#include "model/value.h"

namespace {

// Edits one text of the graph at a time, chosen in the object list, in the sheet's working copy.
// load() fills the controls from the text of kind_, and validate() writes them back before the
// kind changes, the page is left or Apply runs. The expression and the auto-size choice go into
// the copy at once, because the sample, the format list and the height fields are worked out from
// it. The sample control is subclassed and drawn from the controls as they stand. While loading is
// set, the page ignores the notifications that its own filling causes.
constexpr int kHelpId = 312;
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;

// The control ids of the page's dialog template, which must agree with it.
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
    IDC_TEXT_FORMAT = 1915,
    IDC_TEXT_FORMATS = 1902,
    IDC_TEXT_SAMPLE = 1916,
    IDC_TEXT_MORE = 1920,
};

// The first kind shown for each text selector from 4 on.
constexpr BgrTextKind kSelectorKinds[] = {
    BgrTextKind::Title,           BgrTextKind::PieLabels,         BgrTextKind::Legend,
    BgrTextKind::SeriesAxisLabel, BgrTextKind::CategoryAxisLabel, BgrTextKind::ValueAxisLabel,
    BgrTextKind::SeriesAxis,      BgrTextKind::CategoryAxis,      BgrTextKind::ValueAxis,
};

// The text of the selected entry of a combo box or a list box, or an empty string when nothing is
// selected.
std::string listText(HWND list, bool isCombo) {
    const auto index = static_cast<int>(SendMessageA(list, isCombo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    if (index < 0)
        return {};
    const auto length = SendMessageA(list, isCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
    if (length < 0)
        return {};
    // The list writes a terminator after the text, so the buffer has one character more, which the
    // resize below cuts off.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, isCombo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Selects the entry that shows the name of a code. Without a match the search gives -1, and
// setting -1 clears the selection; load() relies on that to notice a text kind that the list does
// not offer.
void selectName(HWND list, BgrFamily family, int code, bool isCombo) {
    const std::string name = bgrNameOf(family, code).value_or("");
    const auto index = SendMessageA(list, isCombo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, -1,
                                    reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(list, isCombo ? CB_SETCURSEL : LB_SETCURSEL, index, 0);
}

constexpr int kPointsPerInch = 72;
// The sample's background where the text has none.
constexpr COLORREF kTransparentSample = RGB(0xC0, 0xC0, 0xC0);
// How far the sample keeps from the edges of its box.
constexpr int kSampleMargin = 5;

// Where the sample text starts, and how it is aligned on that point.
struct SamplePlace {
    int x = 0;
    int y = 0;
    BgrAlignment alignment;
};

// The place of a sample `fontHeight` high in a box of `width` by `height`, for its rotation and alignment. A
// diagonal text is placed by about 7/10 (the cosine of an eighth turn) of its height.
SamplePlace placeSample(int rotation, int align, int fontHeight, int width, int height) {
    // With f = 20 in a box of 200 by 60, unrotated text gets y = (60 - 20) / 2 = 20, and x = 5,
    // 100 or 195 for left, centre and right.
    const int f = fontHeight;
    const int m = kSampleMargin;
    const BgrAlignment rightBottom{BgrHAlign::Right, BgrVAlign::Bottom};
    SamplePlace place{0, (height - f) / 2, BgrAlignment{static_cast<BgrHAlign>(align), BgrVAlign::Top}};
    switch (rotation) {
    case kBgrQuarterTurn:
        // The text runs upwards and its top edge faces left. In a box 200 wide, a font of 20 has
        // its top edge at 90 and so fills the column from 90 to 110.
        place.x = (width - f) / 2;
        place.y = height / 2;
        break;
    case kBgrThreeQuarterTurn:
        // The text runs downwards and its top edge faces right, so the anchor is the other side of
        // the same column: (200 + 20) / 2 = 110.
        place.x = (width + f) / 2;
        place.y = height / 2;
        break;
    case kBgrEighthTurn:
        if (align == BGR_ALIGN_LEFT) {
            place.x = m;
            // For f = 20 and a height of 60 this is 60 - 7 - 5 = 48, which leaves room below the
            // starting point for the slanted letters.
            place.y = height - 7 * f / 20 - m;
        } else if (align == BGR_ALIGN_RIGHT) {
            // The text climbs towards the upper right corner, so its end is fixed there, with
            // right and bottom alignment, and its start falls where the length puts it.
            place.x = width - m;
            place.y = m;
            place.alignment = rightBottom;
        } else {
            // With f = 20 in a box of 200 by 60 the point is 100 - 14 = 86 across and 30 - 7 = 23
            // down.
            place.x = width / 2 - 7 * f / 10;
            place.y = height / 2 - 7 * f / 20;
        }
        break;
    case kBgrSevenEighthsTurn:
        if (align == BGR_ALIGN_LEFT) {
            place.x = m;
            place.y = m;
            place.alignment = rightBottom;
        } else if (align == BGR_ALIGN_RIGHT) {
            place.x = width - m;
            place.y = height - 7 * f / 20 - m;
        } else {
            place.x = width / 2 + 7 * f / 20;
            place.y = height / 2 - 7 * f / 20;
        }
        break;
    default: place.x = align == BGR_ALIGN_LEFT ? m : align == BGR_ALIGN_RIGHT ? width - m : width / 2; break;
    }
    return place;
}

// What the page's controls say of a text; nothing where a list has no choice or is disabled.
struct TextChoices {
    std::string face;
    bool autoSize = false;
    // 0 stands for a height that could not be read as a number; the text then keeps the height it
    // has.
    int points = 0;
    std::optional<BgrColor> color, background;
    std::optional<int> style;
    bool underline = false;
    std::optional<int> alignment, rotation;
    std::string format;
};

// Writes the page's choices into a text, leaving alone what has no choice. validate() calls it
// inside change(), on the working copy.
void applyChoices(BgrTextAttr& text, const TextChoices& chosen, int dpi) {
    // A format that does not suit the text is kept out without a word.
    if (chosen.format != text.format() && text.acceptsFormat(chosen.format))
        text.setFormat(chosen.format);
    // An empty face keeps the old one. A longer name is cut to the 31 characters that fit beside
    // the terminator.
    if (!chosen.face.empty())
        lstrcpynA(text.font.lfFaceName, chosen.face.c_str(), LF_FACESIZE);
    text.autoSize = chosen.autoSize;
    // A negative height asks for the height of the characters without the internal leading. 12
    // points at 96 dpi give -(12 * 96 / 72) = -16. With auto-size on, the stored height stays,
    // ready for when it is switched off.
    if (!chosen.autoSize && chosen.points != 0)
        text.font.lfHeight = -MulDiv(chosen.points, dpi, kPointsPerInch);
    if (chosen.color)
        text.style.setColor(BgrColorRole::Main, *chosen.color);
    if (chosen.background)
        text.style.setColor(BgrColorRole::Background, *chosen.background);
    if (chosen.style) {
        // The page knows two weights, so any other weight becomes 700 or 400 here, as load()
        // showed it.
        text.font.lfWeight = *chosen.style & kBgrBold ? kBoldWeight : kNormalWeight;
        text.font.lfItalic = (*chosen.style & kBgrItalic) != 0;
    }
    text.font.lfUnderline = chosen.underline;
    if (chosen.alignment)
        text.alignment.horizontal = static_cast<BgrHAlign>(*chosen.alignment);
    // The two angles must be equal in the default graphics mode, where GDI takes both from the
    // escapement.
    if (chosen.rotation)
        text.font.lfEscapement = text.font.lfOrientation = *chosen.rotation;
}

constexpr char kFormatLibrary[] = "kfrvp60.dll";
constexpr char kFormatOwner[] = "Graph";

// The kind of format that suits the values of a text's display expression.
int formatKindOf(RvColumnType type) {
    // Types not listed, text among them, get the text formats.
    switch (type) {
    case RvColumnType::Number: return SH_FORMAT_NUMBER;
    case RvColumnType::DateTime: return SH_FORMAT_DATETIME;
    case RvColumnType::Date: return SH_FORMAT_DATE;
    case RvColumnType::Time: return SH_FORMAT_TIME;
    default: return SH_FORMAT_TEXT;
    }
}

// An entry point of the format library, which is loaded for each use.
template <class Function>
class FormatEntry {
public:
    // Either step may fail and leaves function_ null. loaded() tells a missing library from a
    // missing entry point.
    explicit FormatEntry(const char* name) : library_{LoadLibraryA(kFormatLibrary)} {
        if (library_)
            function_ = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library_.get(), name)));
    }
    bool loaded() const { return library_ != nullptr; }
    Function function() const { return function_; }

private:
    // Unloads the library when the object goes, so the pointer from function() must not be used
    // after that.
    UniqueLibrary library_;
    Function function_ = nullptr;
};

bool hasAutoAlignment(BgrTextKind kind) {
    // Compares by position, so it depends on the order of BgrTextKind: SeriesAxis and the kinds
    // declared after it have no alignment to choose.
    return kind >= BgrTextKind::SeriesAxis;
}

class TextPage final : public BgrPage {
public:
    // Selector 7 gives index 3, the series axis label. A selector outside the table falls back to
    // the title, so kind_ always names a text.
    TextPage(HWND page, const BgrPageContext& context) : BgrPage{page, context} {
        const int index = context.selector - kBgrFirstTextSelector;
        kind_ = index >= 0 && index < static_cast<int>(std::size(kSelectorKinds)) ? kSelectorKinds[index]
                                                                                  : BgrTextKind::Title;
    }

    // The drawing of the face list uses fonts_ as long as the window exists, so it is given up
    // here, when the window's last message deletes the page.
    ~TextPage() override { vmGraphDlgCtlB(fonts_); }

    // Measures the dialog's font, prepares the lists, then loads the text. fonts_ and the
    // measurements must be ready before load(), which uses them to fill the lists.
    bool initialise() override {
        TEXTMETRICA metrics{};
        {
            const WindowDc dc{window};
            // The dialog's own font is selected for measuring, as a fresh DC holds the system
            // font; the old one goes back before the DC is released.
            const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
            GetTextMetricsA(dc, &metrics);
            SelectObject(dc, previous);
            // Kept to convert between points and the pixel heights of the fonts.
            dpi_ = GetDeviceCaps(dc, LOGPIXELSY);
        }
        averageWidth_ = metrics.tmAveCharWidth;
        charHeight_ = metrics.tmHeight;
        fonts_ = vmGraphDlgCtlG(nullptr, 0, averageWidth_, charHeight_, 3);
        vmGraphDlgCtlD(fonts_, item(IDC_TEXT_FACE));
        bgrFillList(item(IDC_TEXT_STYLE), BgrFamily::FontStyle, bgrChoices(BgrFamily::FontStyle));
        vmGraphDlgFontA(sheet->hostContext, item(IDC_TEXT_COLOR), 0, 0);
        vmGraphDlgFontA(sheet->hostContext, item(IDC_TEXT_BACKGROUND), 0, 1);
        // Runs before the sample control is subclassed, so its repaint still goes to the control's
        // own procedure.
        load();
        previewId = IDC_TEXT_SAMPLE;
        // The old procedure is kept for the messages that the sample passes on, and previewId
        // tells bgrPageProcedure which control it belongs to.
        previewPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            item(IDC_TEXT_SAMPLE), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BGR_TextSampleWindowProc)));
        // The page starts out unchanged, whatever the filling of its controls has reported.
        SendMessageA(GetParent(window), PSM_UNCHANGED, reinterpret_cast<WPARAM>(window), 0);
        return true;
    }
    std::optional<INT_PTR> handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        // FALSE tells the system that the focus is not to be set to the default control.
        if (message == WM_INITDIALOG)
            return FALSE;
        // Owner-drawn lists: the face list is drawn from fonts_, the others by the shared colour
        // list code.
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
            // Selecting the kind already shown must not reload it, which would throw away what has
            // been typed since.
            if (!chosen || *chosen == static_cast<int>(kind_))
                return TRUE;
            // Stores the old text while kind_ still names it; changing kind_ first would write the
            // old controls into the new text. On an invalid entry the list goes back to the old
            // kind.
            if (const int invalid = validate()) {
                selectName(item(id), BgrFamily::TextKind, static_cast<int>(kind_), false);
                reportInvalid(invalid);
                return TRUE;
            }
            kind_ = static_cast<BgrTextKind>(*chosen);
            load();
            return TRUE;
        }
        if (id == IDC_TEXT_AUTOSIZE && code == BN_CLICKED) {
            const bool on = IsDlgButtonChecked(window, id) == BST_CHECKED;
            // Stored at once, because showHeights() reads the flag from the working copy and sets
            // the check box from it.
            change([&](BgrGraph& graph) { return bgrStore(graph.text(kind_).autoSize, on ? TRUE : FALSE); });
            showHeights();
        } else if (id == IDC_TEXT_MORE && code == BN_CLICKED) {
            editExpression();
        } else if (id == IDC_TEXT_FORMATS && code == BN_CLICKED) {
            pickFormat();
        } else if (id == IDC_TEXT_FACE && code == CBN_SELCHANGE) {
            // Each face has its own sizes, so the height list follows the face while the height
            // shown is kept.
            fillHeights(listText(item(id), true));
        }
        if (id == IDC_TEXT_EXPRESSION && code == EN_CHANGE && !loading) {
            // The sample shows the text as typed; validation decides how it is kept.
            const std::string expression = bgrControlText(item(id));
            // The copy holds even an expression that does not compile, until validate() accepts it
            // or puts loadedExpression_ back.
            change([&](BgrGraph& graph) { return bgrStore(graph.text(kind_).expression, expression); });
            // The new expression may have another type of value, which calls for other formats. It
            // must be stored first, since the type is read from the copy.
            reloadFormats();
        }
        // The object list is left out because load() repaints for it, and moving to another text
        // is no change to the graph.
        if ((code == CBN_SELCHANGE || code == BN_CLICKED || code == EN_CHANGE || code == CBN_EDITCHANGE) &&
            id != IDC_TEXT_OBJECT && !loading)
            repaintSample();
        if ((code == CBN_SELCHANGE || code == BN_CLICKED || code == EN_CHANGE || code == CBN_EDITCHANGE) &&
            id != IDC_TEXT_OBJECT)
            changed();
        // The message goes on to default handling, even where the page has acted on it.
        return std::nullopt;
    }
    int validate() override;
    void apply(BgrGraph& edited, const BgrGraph& copy) override {
        // Copies each kind in the table, not just the one shown, because the user may have edited
        // several before applying.
        for (const BgrTextKind kind : kBgrTextKinds)
            bgrGraphCopyText(edited, copy, kind);
    }
    // Another page may have changed the working copy meanwhile, for example to or from a pie,
    // which has its own list of texts.
    void activate() override { load(); }
    int helpId() const override { return kHelpId; }

    // Draws the text as the controls have it, before anything is stored.
    void paintSample(HWND sample);

private:
    void load();
    void fillHeights(const std::string& face);
    void showHeights();
    void repaintSample() const {
        // No erasing, since drawSample() fills the whole box itself; erasing first would make the
        // sample flicker.
        InvalidateRect(item(IDC_TEXT_SAMPLE), nullptr, FALSE);
        // Paints at once, so the sample keeps up with typing instead of waiting for the message
        // queue to empty.
        UpdateWindow(item(IDC_TEXT_SAMPLE));
    }
    // The sample's text and format, its font and the colour picked in a list.
    RvFormattedText sampleText(BgrLiveGraph& live) const;
    LOGFONTA sampleFont(const BgrTextAttr& attr, HDC dc) const;
    std::optional<BgrColor> pickedColor(int id) const;
    TextChoices choices() const;
    void drawSample(HDC dc, int width, int height);
    void reloadFormats();
    void pickFormat();
    void editExpression();
    // How a typed text is kept: as the expression that it is, or as the literal that it shows as when it is none.
    // Nothing when it can be neither.
    std::optional<std::string> storedExpression(const std::string& typed);

    BgrTextKind kind_;
    VmFontList* fonts_ = nullptr;
    int dpi_ = 96;
    int averageWidth_ = 0;
    int charHeight_ = 0;
    int formatKind_ = 0;  // Of the formats listed; 0 until the list is filled for the text.
    // The expression last loaded or accepted. validate() lets it pass unchecked and puts it back
    // when a new one is refused.
    std::string loadedExpression_;
};

// Fills the controls from the text of kind_, first correcting kind_ if the graph does not offer
// it. It replaces what the controls hold, so unsaved entries must go through validate() before.
void TextPage::load() {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return;
    // Filling the controls raises the same notifications as typing; without this the handler would
    // write half-filled controls back into the copy and mark the page as changed. The old value
    // returns on leaving the function.
    const ScopedValue<bool> quiet{loading, true};
    const BgrGraph& graph = live->graph;
    HWND objects = item(IDC_TEXT_OBJECT);
    bgrFillList(objects, BgrFamily::TextKind, bgrTextKindChoices(graph.isPie()), BgrListKind::ListBox);
    selectName(objects, BgrFamily::TextKind, static_cast<int>(kind_), false);
    // The graph's present type lacks this text, for example an axis text in a pie, so the page
    // moves to the title.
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
    // Shows the text's face even where the list does not contain it, so that choices() reads it
    // back unchanged.
    SetWindowTextA(faces, face.data());
    vmGraphDlgValue(sheet->hostContext, item(IDC_TEXT_COLOR), text.style.color());
    vmGraphDlgValue(sheet->hostContext, item(IDC_TEXT_BACKGROUND), text.style.background());
    // Any weight above 400 counts as bold, so 600 is shown as bold and becomes 700 when the page
    // is validated.
    const int style = (text.font.lfWeight > kNormalWeight ? kBgrBold : 0) + (text.font.lfItalic ? kBgrItalic : 0);
    selectName(item(IDC_TEXT_STYLE), BgrFamily::FontStyle, style, true);
    CheckDlgButton(window, IDC_TEXT_UNDERLINE, text.font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    fillHeights(face.data());
    showHeights();
    HWND alignment = item(IDC_TEXT_ALIGNMENT);
    // The list gets one entry and is disabled below. choices() skips disabled lists, so the stored
    // alignment is left as it is.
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
    // The title and the legend cannot be turned here; with the list disabled their stored rotation
    // is not touched.
    enable(IDC_TEXT_ROTATION, kind_ != BgrTextKind::Title && kind_ != BgrTextKind::Legend);
    loadedExpression_ = text.expression;
    SetDlgItemTextA(window, IDC_TEXT_EXPRESSION, text.expression.c_str());
    // The list keeps the format shown; that of the text shown before is none of this one's.
    SetDlgItemTextA(window, IDC_TEXT_FORMAT, text.format().c_str());
    // Forces reloadFormats() to fill the list again even when this text has the same kind of value
    // as the last one.
    formatKind_ = 0;
    reloadFormats();
    // The text's own format is shown even where the list does not offer it, so that OK keeps it.
    if (const std::string& format = text.format(); !format.empty()) {
        HWND formats = item(IDC_TEXT_FORMAT);
        SendMessageA(formats, CB_SETCURSEL,
                     SendMessageA(formats, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(format.c_str())), 0);
        SetWindowTextA(formats, format.c_str());
    }
    repaintSample();
}

// Fills the format list for the type of the stored expression, keeping the format shown if the new
// list has it. Callers must have stored the expression before.
void TextPage::reloadFormats() {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return;
    const int kind = formatKindOf(live->texts.valueType(live->graph, live->graph.text(kind_).expression));
    // Returning here keeps typing in the expression from refilling the list, and from replacing
    // the format, at each key.
    if (kind == formatKind_)
        return;
    formatKind_ = kind;
    HWND formats = item(IDC_TEXT_FORMAT);
    // Read before the reset, which also empties the combo box's edit field.
    std::string shown = bgrControlText(formats);
    SendMessageA(formats, CB_RESETCONTENT, 0, 0);
    using Load = BOOL(WINAPI*)(HWND, void*, VmPool*, VmHeap*, const char*, HWND, int);
    // Must stay in scope during the call, as its destructor unloads the library. If the entry
    // point is missing, the list stays empty and the default below is shown.
    const FormatEntry<Load> load{"shFormatLoad"};
    if (load.function())
        load.function()(window, sheet->hostContext, live->home.pool, nullptr, kFormatOwner, formats, kind);
    // A format that the new list lacks, say a number format after the expression became a date,
    // gives way to the general one, or to [TIME] for times.
    if (SendMessageA(formats, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(shown.c_str())) < 0)
        shown = kind == SH_FORMAT_TIME ? "[TIME]" : std::string{kBgrGeneralFormat};
    SendMessageA(formats, CB_SETCURSEL,
                 SendMessageA(formats, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(shown.c_str())), 0);
    SetWindowTextA(formats, shown.c_str());
}

// The expression dialog of the text's own RecordView, which knows the names that a graph text may read.
void TextPage::editExpression() {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    HWND texts = live ? live->texts.openWindow(live->graph, kind_) : nullptr;
    if (!texts)
        return;
    std::string pageTitle = bgrControlText(window);
    // The title is placed between single quotes in the command below, where a quote of its own
    // would end the string too early.
    std::erase(pageTitle, '\'');
    // An error text comes from the storage of this RecordView and is given back to it. The dialog
    // opens even when its title could not be set.
    if (char* error = rvModify(texts, (rvMessageLoad(RvString::GraphExpressionTitle) + pageTitle + "'").c_str()))
        rvStgFree(texts, error);
    const std::string current = bgrControlText(item(IDC_TEXT_EXPRESSION));
    // Goes in pointing to the page's own string and comes back from RV_OK as a string of the
    // RecordView's storage, which is why it is freed only on that path.
    char* text = const_cast<char*>(current.c_str());
    if (rvExprDialog(texts, GetParent(window), 0, &text) != RV_OK || !text)
        return;
    const std::string edited = text;
    rvStgFree(texts, text);
    // Raises EN_CHANGE, whose handler stores the expression, refills the formats and repaints the
    // sample as if it had been typed.
    SetDlgItemTextA(window, IDC_TEXT_EXPRESSION, edited.c_str());
    change([&](BgrGraph& graph) { return bgrStore(graph.text(kind_).expression, edited); });
}

// Lets the user pick a format in the format library's dialog and stores it in the text at once.
// Unlike the filling of the list, a missing library is reported here, because the user asked for
// the dialog.
void TextPage::pickFormat() {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return;
    using Pick = char*(WINAPI*)(HWND, void*, VmPool*, VmHeap*, const char*, const char*, int);
    const FormatEntry<Pick> pick{"shFormatDlg"};
    if (!pick.loaded()) {
        MessageBoxA(nullptr, (rvMessageLoad(RvString::GraphLibraryMissing) + kFormatLibrary).c_str(),
                    rvMessageLoad(RvString::GraphLibraryTitle).c_str(), MB_OK);
        return;
    }
    if (!pick.function())
        return;
    const std::string current = bgrControlText(item(IDC_TEXT_FORMAT));
    // The sheet is the owner, not the page, so the sheet is what the dialog blocks. Where the kind
    // is not yet known, text formats are offered.
    char* chosen = pick.function()(GetParent(window), sheet->hostContext, live->home.pool, nullptr, kFormatOwner,
                                   current.c_str(), formatKind_ ? formatKind_ : SH_FORMAT_TEXT);
    if (!chosen)
        return;
    SetDlgItemTextA(window, IDC_TEXT_FORMAT, chosen);
    // Copied before the pool takes the string back, as the change below still needs it.
    const std::string format = chosen;
    vmPoolFree(live->home.pool, chosen);
    change([&](BgrGraph& graph) {
        graph.text(kind_).setFormat(format);
        return BGR_OK;
    });
    changed();
}

// Paints the sample control within its own WM_PAINT. The guards undo their steps in reverse order:
// the DC's state is restored before EndPaint gives the DC up.
void TextPage::paintSample(HWND sample) try {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(sample, &paint);
    if (!dc)
        return;
    const ScopeExit endPaint{[&] { EndPaint(sample, &paint); }};
    RECT client{};
    GetClientRect(sample, &client);
    const int saved = SaveDC(dc);
    const ScopeExit restore{[&] { RestoreDC(dc, saved); }};
    // Keeps a large or slanted sample from running over the controls around the box.
    IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    SetWindowPos(sample, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    drawSample(dc, client.right, client.bottom);
} catch (const std::exception&) {
    return;  // without a sample value the control shows as a plain static
}

// Evaluates the text as the graph would for its first series and category, and formats the value
// with the format typed on the page. The kind of format follows the value found, not the list.
RvFormattedText TextPage::sampleText(BgrLiveGraph& live) const {
    BgrGraph& graph = live.graph;
    BgrTextRow row{graph};
    row.selectSeries(1);
    row.selectCategory(1);
    row.selectItem(1, 1);
    const BgrValue value = live.texts.evaluate(graph, kind_, row);
    const std::string formatText = bgrControlText(item(IDC_TEXT_FORMAT));
    const RvFormatKind formatKind = value.number()     ? RvFormatKind::Number
                                    : value.dateTime() ? RvFormatKind::DateTime
                                                       : RvFormatKind::String;
    // A format that does not compile, as happens halfway through typing, falls back to the default
    // one, so the sample stays visible.
    return bgrFormatValue(value, RvDisplayFormat::compile(formatText, formatKind).value_or(RvDisplayFormat{}));
}

// Starts from the stored font and lays the controls' present choices over it, so the sample runs
// ahead of what validate() stores.
LOGFONTA TextPage::sampleFont(const BgrTextAttr& attr, HDC dc) const {
    LOGFONTA font = attr.font;
    const LOGFONTA& usual = bgrDefaultLogFont();
    font.lfOutPrecision = usual.lfOutPrecision;
    font.lfClipPrecision = usual.lfClipPrecision;
    font.lfQuality = usual.lfQuality;
    font.lfPitchAndFamily = usual.lfPitchAndFamily;
    const std::string face = bgrControlText(item(IDC_TEXT_FACE));
    lstrcpynA(font.lfFaceName, face.c_str(), LF_FACESIZE);
    const int style = bgrCodeOf(BgrFamily::FontStyle, listText(item(IDC_TEXT_STYLE), true)).value_or(0);
    font.lfWeight = style & kBgrBold ? kBoldWeight : kNormalWeight;
    font.lfItalic = (style & kBgrItalic) != 0;
    font.lfUnderline = IsDlgButtonChecked(window, IDC_TEXT_UNDERLINE) == BST_CHECKED;
    if (IsDlgButtonChecked(window, IDC_TEXT_AUTOSIZE) != BST_CHECKED) {
        // An empty or unreadable height gives 0 and leaves the stored height. 18 points at 96 dpi
        // give -24.
        if (const int points = std::atoi(bgrControlText(item(IDC_TEXT_HEIGHT)).c_str()))
            font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), kPointsPerInch);
    }
    const int rotation = bgrCodeOf(BgrFamily::Rotation, listText(item(IDC_TEXT_ROTATION), true)).value_or(0);
    font.lfEscapement = font.lfOrientation = rotation;
    return font;
}

std::optional<BgrColor> TextPage::pickedColor(int id) const {
    const LRESULT index = SendDlgItemMessageA(window, id, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return std::nullopt;
    // The list keeps each entry's colour as its item data, so the names shown play no part.
    return static_cast<BgrColor>(SendDlgItemMessageA(window, id, CB_GETITEMDATA, index, 0));
}

// Draws in two steps: the whole box in the background colour, then the text on it at the place
// that its rotation and alignment call for.
void TextPage::drawSample(HDC dc, int width, int height) {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return;
    const RvFormattedText shown = sampleText(*live);
    const LOGFONTA font = sampleFont(live->graph.text(kind_), dc);
    // A list entry that names no alignment, such as the automatic one, shows the text centred.
    const int align =
        bgrCodeOf(BgrFamily::Alignment, listText(item(IDC_TEXT_ALIGNMENT), true)).value_or(BGR_ALIGN_CENTER);

    BgrColor ink = bgrResolveColor(pickedColor(IDC_TEXT_COLOR).value_or(kBgrBlack)) & kBgrRgbMask;
    const BgrColor paper = bgrResolveColor(pickedColor(IDC_TEXT_BACKGROUND).value_or(kBgrWhite));
    // A transparent background has no colour to paint with, so the box is shown in grey instead.
    const COLORREF background = bgrIsTransparent(paper) ? kTransparentSample : (paper & kBgrRgbMask);
    // A colour that comes from the format wins over the one picked in the list; 0 means that the
    // format sets none.
    if (shown.color != 0)
        ink = shown.color;

    // The stored height is usually negative, while the place is worked out from its size.
    const SamplePlace place = placeSample(font.lfEscapement, align, std::abs(font.lfHeight), width, height);
    const UniqueFont made{CreateFontIndirectA(&font)};
    const HGDIOBJ previous = SelectObject(dc, made.get());
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    SetTextColor(dc, ink);
    const RECT box{0, 0, width, height};
    // An empty string with ETO_OPAQUE does nothing but fill the rectangle, which also removes the
    // previous sample.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
    SetTextAlign(dc, place.alignment.flags());
    TextOutA(dc, place.x, place.y, shown.text.c_str(), static_cast<int>(shown.text.size()));
    // The font must be out of the DC before its owner deletes it at the end of the function.
    SelectObject(dc, previous);
}

// Refills the sizes for a face and puts back the height shown before, even when the new face does
// not list it.
void TextPage::fillHeights(const std::string& face) {
    HWND heights = item(IDC_TEXT_HEIGHT);
    const std::string shown = bgrControlText(heights);
    vmGraphDlgCtlE(fonts_, face.c_str(), heights);
    SendMessageA(heights, CB_SETCURSEL,
                 SendMessageA(heights, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(shown.c_str())), 0);
    SetWindowTextA(heights, shown.c_str());
}

// Shows the stored height in points and enables the height fields when auto-size is off. The flag
// comes from the copy, so a change to it must be stored before the call.
void TextPage::showHeights() {
    const int height = read([&](const BgrGraph& graph) {
        const BgrTextAttr& text = graph.text(kind_);
        CheckDlgButton(window, IDC_TEXT_AUTOSIZE, text.autoSize ? BST_CHECKED : BST_UNCHECKED);
        return text.font.lfHeight;
    });
    const bool fixed = IsDlgButtonChecked(window, IDC_TEXT_AUTOSIZE) != BST_CHECKED;
    enable(IDC_TEXT_HEIGHT, fixed);
    enable(IDC_TEXT_HEIGHT_LABEL, fixed);
    // The reverse of the conversion in applyChoices(): a height of -16 at 96 dpi is 16 * 72 / 96 =
    // 12 points.
    const int points = dpi_ ? std::abs(MulDiv(height, 72, dpi_)) : height;
    const std::string shown = std::to_string(points);
    HWND heights = item(IDC_TEXT_HEIGHT);
    SendMessageA(heights, CB_SETCURSEL,
                 SendMessageA(heights, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(shown.c_str())), 0);
    SetWindowTextA(heights, shown.c_str());
}

// Reads the controls without checking or storing anything; applyChoices() decides what each value
// does to the text.
TextChoices TextPage::choices() const {
    TextChoices chosen;
    chosen.face = bgrControlText(item(IDC_TEXT_FACE));
    chosen.autoSize = IsDlgButtonChecked(window, IDC_TEXT_AUTOSIZE) == BST_CHECKED;
    chosen.points = std::atoi(bgrControlText(item(IDC_TEXT_HEIGHT)).c_str());
    chosen.color = pickedColor(IDC_TEXT_COLOR);
    chosen.background = pickedColor(IDC_TEXT_BACKGROUND);
    chosen.style = bgrCodeOf(BgrFamily::FontStyle, listText(item(IDC_TEXT_STYLE), true));
    chosen.underline = IsDlgButtonChecked(window, IDC_TEXT_UNDERLINE) == BST_CHECKED;
    // A disabled list shows something that the text does not let the user choose, so it must not
    // count as a choice.
    if (IsWindowEnabled(item(IDC_TEXT_ALIGNMENT)))
        chosen.alignment = bgrCodeOf(BgrFamily::Alignment, listText(item(IDC_TEXT_ALIGNMENT), true));
    if (IsWindowEnabled(item(IDC_TEXT_ROTATION)))
        chosen.rotation = bgrCodeOf(BgrFamily::Rotation, listText(item(IDC_TEXT_ROTATION), true));
    chosen.format = bgrControlText(item(IDC_TEXT_FORMAT));
    return chosen;
}

// Stores the controls in the text of kind_ and gives 0, or the expression's id when it is refused.
// In that case none of the other choices is stored either.
int TextPage::validate() {
    const TextChoices chosen = choices();
    const std::string expression = bgrControlText(item(IDC_TEXT_EXPRESSION));
    const std::optional<std::string> kept =
        expression == loadedExpression_ ? std::optional{expression} : storedExpression(expression);
    if (!kept) {
        // The text keeps the expression that it had.
        change([&](BgrGraph& graph) { return bgrStore(graph.text(kind_).expression, loadedExpression_); });
        MessageBoxA(window, (rvMessageLoad(RvString::GraphExpressionInvalid) + expression).c_str(),
                    rvMessageLoad(RvString::GraphDialogTitle).c_str(), MB_OK);
        return IDC_TEXT_EXPRESSION;
    }
    const std::string& stored = *kept;
    change([&](BgrGraph& graph) {
        BgrTextAttr& text = graph.text(kind_);
        applyChoices(text, chosen, dpi_);
        text.expression = stored;
        return BGR_OK;
    });
    // From now on this is the expression to go back to, and the one that passes unchecked.
    loadedExpression_ = stored;
    if (stored != expression) {
        // The words typed were turned into a literal. Showing it must not count as a further edit,
        // which would store it again and mark the page as changed.
        const ScopedValue<bool> quiet{loading, true};
        SetDlgItemTextA(window, IDC_TEXT_EXPRESSION, stored.c_str());
    }
    return 0;
}

// Tries the text as an expression first, then as plain words. If Total sales does not compile, it
// is kept as a string constant that shows those words; an empty text is kept empty.
std::optional<std::string> TextPage::storedExpression(const std::string& typed) {
    const std::shared_ptr<BgrLiveGraph> live = this->live();
    if (!live)
        return std::nullopt;
    if (typed.empty() || live->texts.compiles(live->graph, typed))
        return typed;
    // A double quote makes the text an expression that went wrong rather than words to show.
    std::string literal = rvSyntaxString(typed);
    // The literal is compiled too, so that nothing is stored which the graph could not evaluate.
    if (typed.find('"') == std::string::npos && live->texts.compiles(live->graph, literal))
        return literal;
    return std::nullopt;
}

}  // namespace

std::unique_ptr<BgrPage> bgrMakeTextPage(HWND page, const BgrPageContext& context) {
    return std::make_unique<TextPage>(page, context);
}

// The window procedure of the subclassed sample control. It finds its page through the parent
// window and does nothing without a page, a previous procedure or a working copy.
LRESULT RV_API BGR_TextSampleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* page = dynamic_cast<TextPage*>(bgrPageOf(GetParent(window)));
    if (!page || !page->previewPrevious || !page->live())
        return 0;
    // Painting comes first and validates the control, so the static's own WM_PAINT below finds no
    // area left to draw over the sample.
    if (message == WM_PAINT)
        page->paintSample(window);
    return CallWindowProcA(page->previewPrevious, window, message, wParam, lParam);
}

INT_PTR RV_API KFBGraphTextDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return bgrPageProcedure(page, message, wParam, lParam, bgrMakeTextPage);
}
