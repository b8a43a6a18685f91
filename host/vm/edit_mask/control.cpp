// The edit-mask control: a system edit control whose text is changed only through its mask.
#include <kfvm/edit_mask.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "common/clipboard.h"
#include "common/handles.h"
#include "common/text.h"
#include "vm/edit_mask/mask.h"
#include "vm/edit_mask/spin_buttons.h"
#include "vm/value/text_sink.h"

// Subclasses the system edit control, so that keys, clipboard and spin buttons change a Mask and
// the window merely shows the mask's text. A window message goes through procedure to
// Control::handle, which tries the frame messages, then the editing ones, and leaves the rest to
// the system edit. An edit is tried on a clone of the mask, which replaces the current one only
// when it is accepted. The exported functions reach the same Control through a pointer in the
// window's extra bytes, and vmEditMaskRegister has to run before such a window can be created.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier): the linker's name

namespace vm {
namespace {

constexpr UINT_PTR kRepeatTimer = 0x5350;
// A held spin button repeats first after 400 ms and then every 80 ms.
constexpr UINT kRepeatDelay = 400;
constexpr UINT kRepeatInterval = 80;

// WM_CHAR reports Ctrl with a letter as its place in the alphabet: 'C' - 'A' + 1 = 3.
constexpr char controlCharacter(char letter) {
    return static_cast<char>(letter - 'A' + 1);
}

const WNDCLASSA& editClass() {
    // The system class is looked up once. Its procedure and its count of extra bytes are what this
    // class builds on.
    static const WNDCLASSA info = [] {
        WNDCLASSA found{};
        GetClassInfoA(nullptr, "edit", &found);
        return found;
    }();
    return info;
}

SpinRange parseRange(std::string_view text) {
    // "1~10" gives "1" and "10". Without a mark, min turns npos into the length, so "5" gives "5"
    // and an empty second bound.
    const size_t mark = std::min(text.find_first_of("~\t"), text.size());
    return {std::string{text.substr(0, mark)}, std::string{trimLeft(text.substr(mark), "~\t")}};
}

std::vector<MaskCode> codesOf(const VmEditMaskSettings& settings) {
    std::vector<MaskCode> codes;
    // Without the option or the table the result is empty, which makes configure fall back on the
    // pattern mask.
    for (int i = 0; (settings.options & VM_MASK_CODE_TABLE) && settings.codes && i < settings.codeCount; ++i)
        codes.push_back({std::string{textOf(settings.codes[i].display)}, std::string{textOf(settings.codes[i].data)}});
    return codes;
}

struct Selection {
    int start = 0, end = 0;
};

class Control : NonCopyable {
public:
    explicit Control(HWND window) : window_{window} {}

    bool configure(const VmEditMaskSettings& settings) {
        // Tested before anything is changed, so a refused mask leaves the control as it was.
        if (!vmEditMaskIsValid(settings.mask, settings.kind))
            return false;
        // Read while the old mask is still in place, because value() may have to ask it. The value
        // is then set again under the new mask.
        const std::string held = value();
        const bool modified = edit(EM_GETMODIFY);
        mask_ = makeCodeMask(codesOf(settings));
        if (!mask_)
            mask_ = makeMask(textOf(settings.mask), settings.kind);
        options_ = settings.options;
        range_ = parseRange(textOf(settings.spinRange));
        increment_ = settings.spinIncrement != 0 ? settings.spinIncrement : 1;
        applyMargins();
        setValue(held);
        // Setting the text clears the modified flag of a system edit, so the flag is put back
        // last.
        edit(EM_SETMODIFY, modified);
        return true;
    }

    // Until it is edited, the value stays as exact as it came, whatever the mask shows of it.
    void setValue(const std::string& value) {
        undo_ = {};
        loaded_ = mask_ ? std::optional{value} : std::nullopt;
        const bool fits = mask_ && mask_->setValue(value);
        const bool selected = !mask_ || !fits || mask_->startsSelected();
        // A value that the mask refuses is shown as it came. An end of -1 selects the whole text,
        // and 0 leaves the caret at the start.
        show(fits ? mask_->text() : value, {0, selected ? -1 : 0});
    }

    std::string value() const { return loaded_ ? *loaded_ : mask_ ? mask_->value() : shownText(); }

    // Notifications may destroy the window.
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
        // Margins, painting and spin buttons are served with or without a mask. Free text
        // otherwise belongs to the system edit, except that changes are swallowed when the control
        // is read-only.
        std::optional<LRESULT> result = handleFrame(message, wParam, lParam);
        if (!result && mask_)
            result = handleEditing(message, wParam, lParam);
        else if (!result && isReadOnly() && changesText(message, wParam))
            result = 0;
        return result ? *result : edit(message, wParam, lParam);
    }

private:
    // A single step back. A null mask means that there is nothing to undo.
    struct Undo {
        std::unique_ptr<Mask> mask;
        std::optional<std::string> loaded;
        Selection selection;
    };

    // Calls the system procedure directly. A WM_SETTEXT sent from here therefore does not come
    // back through handleEditing as typed text.
    LRESULT edit(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return CallWindowProcA(editClass().lpfnWndProc, window_, message, wParam, lParam);
    }

    static bool changesText(UINT message, WPARAM wParam) {
        return (message == WM_CHAR && wParam != controlCharacter('C')) || message == WM_PASTE || message == WM_CUT ||
               message == WM_CLEAR || (message == WM_KEYDOWN && wParam == VK_DELETE);
    }

    bool hasSpin() const { return (options_ & VM_MASK_SPIN) != 0; }
    // The style is read each time, so an EM_SETREADONLY sent to the window takes effect at once.
    bool isReadOnly() const { return (options_ & VM_MASK_READ_ONLY) || (GetWindowStyle(window_) & ES_READONLY); }

    RECT client() const {
        RECT rect{};
        GetClientRect(window_, &rect);
        return rect;
    }

    std::string shownText() const {
        std::string text(static_cast<size_t>(edit(WM_GETTEXTLENGTH)), '\0');
        // The size passed counts the terminating null, which lands on the string's own terminator.
        edit(WM_GETTEXT, text.size() + 1, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }

    Selection selection() const {
        Selection range;
        // The positions are taken through the pointers because the packed return value has only 16
        // bits for each.
        edit(EM_GETSEL, reinterpret_cast<WPARAM>(&range.start), reinterpret_cast<LPARAM>(&range.end));
        return range;
    }

    void show(const std::string& text, Selection range) const {
        edit(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        edit(EM_SETSEL, range.start, range.end);
        edit(EM_SCROLLCARET);
    }

    void notify(int code) const {
        // The handler of an earlier notification may have destroyed the window.
        if (IsWindow(window_)) {
            SendMessageA(GetParent(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), code),
                         reinterpret_cast<LPARAM>(window_));
        }
    }

    // The edit works on a copy of the mask, and answers the new selection or nothing when it is refused.
    template <class Edit>
    bool change(Edit apply) {
        // Only the clone is altered, so a refusal or an exception halfway leaves mask_ intact.
        std::unique_ptr<Mask> changed = mask_->clone();
        const Selection before = selection();
        const std::optional<Selection> after = apply(*changed, before);
        if (!after) {
            MessageBeep(MB_OK);
            return false;
        }
        // When the text stays the same there is no notification and no undo step, and loaded_
        // survives, so moving over a value does not cost its exactness.
        if (changed->text() == shownText()) {
            mask_ = std::move(changed);
            edit(EM_SETSEL, after->start, after->end);
            return true;
        }
        // The old mask, the loaded value and the selection go into undo_ before the parent is
        // told, since its EN_CHANGE handler may read or set the value. With loaded_ empty, value()
        // now asks the mask.
        undo_ = {std::exchange(mask_, std::move(changed)), std::exchange(loaded_, std::nullopt), before};
        announce(*after);
        return true;
    }

    void announce(Selection range) const {
        show(mask_->text(), range);
        edit(EM_SETMODIFY, TRUE);
        notify(EN_CHANGE);
    }

    // Of several characters, those that do not fit are left out.
    bool replaceSelection(std::string_view text) {
        return change([&](Mask& mask, Selection range) -> std::optional<Selection> {
            // The selection is erased first, and each character is then typed where the previous
            // one left the caret.
            int caret = range.start < range.end ? mask.erase(range.start, range.end) : range.start;
            // Empty text counts as taken, which makes this a plain deletion. If no character of a
            // longer text fits, the whole change is refused and the selected text stays.
            bool anyTaken = text.empty();
            for (const char c : text) {
                // Control characters, such as line breaks in pasted text, are not offered to the
                // mask. The cast keeps characters above 127 from looking negative.
                const std::optional<int> next =
                    static_cast<unsigned char>(c) >= ' ' ? mask.type(caret, c) : std::nullopt;
                caret = next.value_or(caret);
                anyTaken |= next.has_value();
            }
            return anyTaken ? std::optional{Selection{caret, caret}} : std::nullopt;
        });
    }

    void typeCharacter(char character) {
        const bool taken = replaceSelection({&character, 1});
        // The parent has already had EN_CHANGE by now and may have configured the control anew, so
        // the mask is tested again.
        if (taken && (options_ & VM_MASK_AUTOSKIP) && mask_ && mask_->isFilledAt(selection().end))
            notify(VM_EN_AUTOSKIP);
    }

    // Without a selection, the nearest place that way is emptied.
    void eraseTowards(int direction) {
        change([&](Mask& mask, Selection range) -> std::optional<Selection> {
            if (range.start == range.end) {
                const int length = static_cast<int>(mask.text().size());
                int place = direction < 0 ? range.start - 1 : range.start;
                // In "12/34" with the caret at 3, Backspace looks at 2, passes the slash if the
                // mask does not count it as a place, and empties 1.
                while (place >= 0 && place < length && !mask.isPlace(place))
                    place += direction;
                // With no place left that way, the unchanged selection is answered instead of
                // nothing, so there is no beep.
                if (!mask.isPlace(place))
                    return range;
                range = {place, place + 1};
            }
            const int caret = mask.erase(range.start, range.end);
            return Selection{caret, caret};
        });
    }

    void spin(int direction) {
        // The buttons depend on the options alone, so they can be pressed while the control holds
        // free text.
        if (!mask_)
            return;
        change([&](Mask& mask, Selection range) -> std::optional<Selection> {
            if (!mask.spin(range.start, direction * increment_, range_))
                return std::nullopt;
            return mask.startsSelected() ? Selection{0, -1} : Selection{range.start, range.start};
        });
    }

    bool undo() {
        if (!undo_.mask)
            return false;
        // Swapping keeps the undone state as the next step, so a second undo brings the edit back.
        std::swap(mask_, undo_.mask);
        std::swap(loaded_, undo_.loaded);
        // The current selection is read and stored before announce replaces the text.
        announce(std::exchange(undo_.selection, selection()));
        return true;
    }

    void setTypedText(std::string_view text) {
        // Text set by WM_SETTEXT is typed into an emptied mask character by character, and what
        // does not fit is skipped. Unlike setValue, this keeps no exact loaded value, and unlike
        // an edit it sends no EN_CHANGE.
        mask_->setValue("");
        int caret = 0;
        for (const char c : text)
            caret = mask_->type(caret, c).value_or(caret);
        loaded_.reset();
        undo_ = {};
        show(mask_->text(), {});
    }

    // What a key stands for: another message, or 0.
    static UINT commandOf(UINT message, WPARAM key) {
        // A negative key state means that the key is down.
        const bool shifted = GetKeyState(VK_SHIFT) < 0;
        if (message == WM_KEYDOWN)
            return shifted && key == VK_DELETE ? WM_CUT : shifted && key == VK_INSERT ? WM_PASTE : 0;
        // Messages other than WM_CHAR are switched on as 0 and end in the default, so a real
        // WM_PASTE keeps its own number.
        switch (message == WM_CHAR ? key : 0) {
        case controlCharacter('V'): return WM_PASTE;
        case controlCharacter('X'): return WM_CUT;
        case controlCharacter('Z'): return WM_UNDO;
        default: return 0;
        }
    }

    std::optional<LRESULT> handleEditing(UINT message, WPARAM wParam, LPARAM lParam) {
        // Translated first, so that the read-only test and the switch below see Ctrl+V as
        // WM_PASTE.
        if (const UINT command = commandOf(message, wParam))
            message = command;
        if (isReadOnly() && changesText(message, wParam))
            return 0;
        switch (message) {
        case WM_CHAR:
            // Copying and selecting all change no text and are left to the system edit.
            if (wParam == controlCharacter('C') || wParam == controlCharacter('A'))
                return std::nullopt;
            if (wParam == VK_BACK)
                eraseTowards(-1);
            else if (wParam >= ' ')
                typeCharacter(static_cast<char>(wParam));
            // Other control characters end here. The window is a multi-line edit, which would
            // otherwise put a line break into the text on Enter.
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_DELETE)
                eraseTowards(1);
            else if (hasSpin() && (wParam == VK_UP || wParam == VK_DOWN))
                spin(wParam == VK_UP ? 1 : -1);
            else
                return std::nullopt;
            return 0;
        // The copy has to be made while the selection still exists, and then the cut goes on as a
        // clear.
        case WM_CUT: edit(WM_COPY); [[fallthrough]];
        case WM_CLEAR: replaceSelection(""); return 0;
        case WM_PASTE: replaceSelection(clipboardText(window_).value_or("")); return 0;
        case EM_REPLACESEL: replaceSelection(textOf(reinterpret_cast<const char*>(lParam))); return 0;
        case WM_SETTEXT: setTypedText(textOf(reinterpret_cast<const char*>(lParam))); return TRUE;
        case WM_UNDO:
        case EM_UNDO: return undo();
        case EM_CANUNDO: return undo_.mask != nullptr;
        case EM_EMPTYUNDOBUFFER: undo_ = {}; return 0;
        default: return std::nullopt;
        }
    }

    // The spin buttons lie in the right margin.
    void applyMargins() const {
        const RECT rect = client();
        // rightMargin_ is the margin asked for, without the buttons. With 4 asked for and buttons
        // 16 wide, the edit gets 20 and rightMargin_ stays 4, so repeated calls do not add up.
        edit(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, rightMargin_ + (hasSpin() ? vmEditMaskSpinWidth(&rect) : 0)));
    }

    void drawSpin() const {
        if (hasSpin())
            drawSpinButtons(WindowDc{window_}, client(), pressed_);
    }

    bool pressSpin(POINT point) {
        pressed_ = hasSpin() ? spinDirectionAt(client(), point) : 0;
        if (pressed_ == 0)
            return false;
        SetCapture(window_);
        SetTimer(window_, kRepeatTimer, kRepeatDelay, nullptr);
        drawSpin();
        // The step comes last because its notification may destroy the window. By then pressed_,
        // the capture and the timer are set, so a release during it is handled properly.
        spin(pressed_);
        return true;
    }

    void releaseSpin() {
        // ReleaseCapture sends WM_CAPTURECHANGED, which leads back here. As pressed_ is already 0,
        // that inner call returns at once.
        if (std::exchange(pressed_, 0) == 0)
            return;
        KillTimer(window_, kRepeatTimer);
        if (GetCapture() == window_)
            ReleaseCapture();
        drawSpin();
    }

    bool isPointerOnSpin() const {
        POINT point{};
        return hasSpin() && GetCursorPos(&point) && ScreenToClient(window_, &point) && spinDirectionAt(client(), point);
    }

    std::optional<LRESULT> handleFrame(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case EM_SETMARGINS:
            // Only an explicit width is remembered. The message then goes to the system edit, and
            // applyMargins adds the room for the buttons afterwards.
            if ((wParam & EC_RIGHTMARGIN) && HIWORD(lParam) != EC_USEFONTINFO)
                rightMargin_ = HIWORD(lParam);
            [[fallthrough]];
        case WM_SETFONT:
        case WM_SIZE:
            edit(message, wParam, lParam);
            applyMargins();
            return 0;
        case WM_PAINT:
            // The system edit paints first, so that the buttons end up on top.
            edit(message, wParam, lParam);
            drawSpin();
            return 0;
        case WM_SETCURSOR:
            return isPointerOnSpin() && SetCursor(LoadCursorA(nullptr, IDC_ARROW)) ? std::optional<LRESULT>{TRUE}
                                                                                   : std::nullopt;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A double click counts as a press too, so quick clicks on a button each make a step.
            // Clicks elsewhere go to the system edit.
            return pressSpin({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? std::optional<LRESULT>{0} : std::nullopt;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED: releaseSpin(); return std::nullopt;
        case WM_TIMER:
            if (wParam != kRepeatTimer || pressed_ == 0)
                return std::nullopt;
            // Setting the same timer again replaces the longer first delay. It is done before the
            // step, after which the window may be gone.
            SetTimer(window_, kRepeatTimer, kRepeatInterval, nullptr);
            spin(pressed_);
            return 0;
        default: return std::nullopt;
        }
    }

    HWND window_;
    std::unique_ptr<Mask> mask_;  // Null for free text.
    // The exact value given to setValue, until an edit empties it. It is empty for free text.
    std::optional<std::string> loaded_;
    Undo undo_;
    unsigned options_ = 0;
    SpinRange range_;
    double increment_ = 1;
    int rightMargin_ = 0;
    // The direction of the spin button held down, or 0.
    int pressed_ = 0;
};

// The window owns its control, and so does each message that is being handled.
using Owner = std::shared_ptr<Control>;

int ownerSlot() {
    // The pointer goes behind the system edit's own extra bytes, rounded up to its alignment: 6
    // bytes with an alignment of 8 give (6 + 7) / 8 * 8 = 8.
    return (editClass().cbWndExtra + alignof(Owner*) - 1) / alignof(Owner*) * alignof(Owner*);
}

Owner* ownerOf(HWND window) {
    // Null until create has stored the pointer, and again from WM_NCDESTROY on.
    return reinterpret_cast<Owner*>(GetWindowLongPtrA(window, ownerSlot()));
}

LRESULT create(HWND window, const CREATESTRUCTA& creation) {
    const Owner control = std::make_shared<Control>(window);
    SetWindowLongPtrA(window, ownerSlot(), reinterpret_cast<LONG_PTR>(std::make_unique<Owner>(control).release()));
    const auto* settings = static_cast<const VmEditMaskSettings*>(creation.lpCreateParams);
    // Without settings the control starts as free text. An answer of -1 makes the creation of the
    // window fail, and the WM_NCDESTROY that follows frees the owner.
    return !settings || control->configure(*settings) ? 0 : -1;
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) try {
    auto* creation = reinterpret_cast<CREATESTRUCTA*>(lParam);
    if (message == WM_NCCREATE) {
        // Only a multi-line edit keeps quiet about a text that is set, and lets the mask say when something changed.
        creation->style |= ES_MULTILINE;
        SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | ES_MULTILINE);
    }
    // The slot is cleared before the window's share is deleted. A message still running in the
    // control holds its own share.
    if (message == WM_NCDESTROY)
        const std::unique_ptr<Owner> released{reinterpret_cast<Owner*>(SetWindowLongPtrA(window, ownerSlot(), 0))};
    // The copy keeps the control alive until handle returns, even when a notification destroys the
    // window meanwhile.
    if (const Owner* owner = ownerOf(window))
        return Owner {
            *owner
            } -> handle(message, wParam, lParam);
    const LRESULT result = CallWindowProcA(editClass().lpfnWndProc, window, message, wParam, lParam);
    // The system edit has to be set up before create sends it messages.
    return message == WM_CREATE && result != -1 ? create(window, *creation) : result;
} catch (const std::exception&) {
    // No exception may leave a window procedure, as its caller is the system.
    return message == WM_CREATE ? -1 : 0;
}

Owner controlOf(HWND window) {
    // One byte more than the name needs, so that a longer class name is not cut down to an equal
    // one. The name is checked before the slot is read, because other classes keep other things in
    // their extra bytes.
    char name[sizeof VM_EDIT_MASK_CLASS + 1];
    const bool isOurs = GetClassNameA(window, name, sizeof name) && equalsNoCase(name, VM_EDIT_MASK_CLASS);
    return isOurs && ownerOf(window) ? *ownerOf(window) : nullptr;
}

// A class that outlived this library would lead into unloaded code.
class Registration : NonCopyable {
public:
    Registration() {
        WNDCLASSA info = editClass();
        // A global class can be used by other modules of the process, not just by the one that
        // registers it.
        info.style |= CS_GLOBALCLASS;
        info.lpfnWndProc = procedure;
        info.cbWndExtra = ownerSlot() + static_cast<int>(sizeof(Owner*));
        info.hInstance = module();
        info.lpszClassName = VM_EDIT_MASK_CLASS;
        atom_ = RegisterClassA(&info);
    }
    ~Registration() { UnregisterClassA(VM_EDIT_MASK_CLASS, module()); }
    bool succeeded() const { return atom_ != 0; }

private:
    // The linker places __ImageBase at the start of the module that contains this code, so its
    // address is the handle of this library and not that of the program.
    static HINSTANCE module() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

    ATOM atom_;
};

}  // namespace
}  // namespace vm

int VM_API vmEditMaskRegister() {
    // Registered at the first call. Later calls repeat that result, and the destructor runs when
    // the library's statics are destroyed.
    static const vm::Registration registration;
    return registration.succeeded();
}

int VM_API vmEditMaskConfigure(HWND control, const VmEditMaskSettings* settings) try {
    const vm::Owner found = vm::controlOf(control);
    // A window of another class, or null settings, give 0.
    return found && settings && found->configure(*settings);
} catch (const std::exception&) {
    return 0;
}

void VM_API vmEditMaskSetValue(HWND control, const char* value) try {
    if (const vm::Owner found = vm::controlOf(control))
        found->setValue(std::string{textOf(value)});
} catch (const std::exception&) {
    return;  // the control keeps the value that it had
}

int VM_API vmEditMaskGetValue(HWND control, char* buffer, int size) try {
    vm::TextSink out{buffer, size};
    if (const vm::Owner found = vm::controlOf(control))
        out.put(found->value());
    return out.length();
} catch (const std::exception&) {
    return 0;
}
