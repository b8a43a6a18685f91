// Calls, keys and clicks at a live RecordView whose event handlers sometimes reset or destroy it. Each byte of the
// input chooses the next action, and the bytes after it its arguments.
#include <gtest/gtest.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/rows.h>

#include <random>

#include "fuzz/engine.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/regional.h"
#include "support/view.h"

namespace {

// Five columns edited in different ways: plainly, with a limit, through a date mask, from a
// drop-down list and through a number mask with spin buttons. There are four rows, with a null in
// born and one in paid, grouped by size, so an edit of size touches what the groups are made of.
// The statements, sorts and filters below use these names, so renaming an item here takes the
// point out of them.
constexpr char kShown[] = R"rv(release 6;
recordview(units=1)
header(height=16) detail(height=20) summary(height=16)
table(column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(20) update=yes name=name dbname="t.name" validation="len(gettext()) < 8")
    column=(type=date update=yes name=born dbname="t.born")
    column=(type=char(5) update=yes name=size dbname="t.size" values="Small~ts/Large~tl")
    column=(type=decimal(2) update=yes name=paid dbname="t.paid")
    update="t")
group(level=1 by=("size") header.height=12 trailer.height=14)
text(band=header name=title x="0" y="0" height="14" width="90" text="People")
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20 edit.limit=6)
column(band=detail id=3 x="90" y="0" height="16" width="60" tabsequence=30 editmask.mask="mm/dd/yyyy")
column(band=detail id=4 x="150" y="0" height="16" width="50" tabsequence=40 ddlb.allowedit=yes)
column(band=detail id=5 x="200" y="0" height="16" width="50" tabsequence=50 editmask.mask="###.00" editmask.spin=yes)
compute(band=trailer.1 name=sub x="200" y="0" height="14" width="50" expression="sum(paid for group 1)")
compute(band=summary name=total x="200" y="0" height="14" width="50" expression="sum(paid for all)")
data(1, "Ann", 2001-03-05, "s", 1.5, 2, "Bob", null, "l", 2.25, 3, "Cy", 1999-12-31, "s", null,
    4, "Dee", 2000-01-01, "l", 10)
)rv";

// A script picks a key by remainder, so adding one changes what existing scripts press. The same
// holds for kStatements.
constexpr UINT kKeys[] = {VK_TAB, VK_RETURN, VK_DOWN, VK_UP, VK_LEFT,   VK_RIGHT,  VK_PRIOR, VK_NEXT, VK_HOME,
                          VK_END, VK_DELETE, VK_BACK, VK_F4, VK_ESCAPE, VK_INSERT, 'A',      '1',     VK_SPACE};
constexpr RvEventCode kHandled[] = {
    RVN_ITEM_CHANGED,      RVN_ITEM_ERROR,         RVN_CLICKED,      RVN_DOUBLE_CLICKED, RVN_ITEM_FOCUS_CHANGED,
    RVN_ROW_FOCUS_CHANGED, RVN_ROW_FOCUS_CHANGING, RVN_EDIT_CHANGED, RVN_KEY_DOWN,       RVN_VSCROLL,
    RVN_DROP_DOWN,         RVN_LEFT_BUTTON_UP};
constexpr const char* kStatements[] = {"name.visible=0",
                                       "recordview.querymode=yes",
                                       "recordview.querymode=no",
                                       "id.x=200",
                                       "destroy title",
                                       "recordview.detail.height=40",
                                       "create text(band=detail name=t2 x='0' y='0' height='9' width='9' text='x')"};

// Plays the bytes; what an event handler does with the window is also chosen by them.
class Player {
public:
    // Keeps a reference, so the script must outlive the player.
    explicit Player(const std::string& script) : script_{script} {}

    void play() {
        View view{kShown, {.style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL}};
        // Set before the handlers are registered, since react() answers nothing without it.
        view_ = &view;
        for (const RvEventCode code : kHandled)
            view.on(code, [this](const Event&) { return react(); });
        pumpMessages();
        // A step eats at least three bytes, plus one for each event answered. The cap of 400 steps
        // therefore counts only for scripts of 1200 bytes or more.
        while (at_ < script_.size() && steps_++ < 400)
            step(view);
        pumpMessages();
        // Cleared before the view goes out of scope, so events raised while it is torn down get 0
        // and don't reach it.
        view_ = nullptr;
    }

private:
    // Past the end every byte reads as 0, so a step cut short still runs with zeros for its
    // arguments.
    uint8_t next() { return at_ < script_.size() ? static_cast<uint8_t>(script_[at_++]) : 0; }

    // A handler's reply: mostly nothing, now and then a reset or the end of the window.
    long react() {
        // A reset or a destroyed window can raise events of its own. Those get 0 at once and take
        // no byte, which keeps handlers from nesting without end.
        if (!view_ || reacting_)
            return 0;
        // Handlers and steps read the same script, so one event more or less shifts the meaning of
        // all the bytes after it.
        const uint8_t choice = next();
        reacting_ = true;
        if (choice == 0xFE)
            DestroyWindow(view_->window());
        else if (choice == 0xFD)
            view_->send(RVM_RESET);
        else if (choice == 0xFC)
            view_->modify("recordview.querymode=yes");
        reacting_ = false;
        // Bytes 1 to 3 go back to the control as the reply, and everything else, the three special
        // choices included, as 0.
        return choice < 4 ? choice : 0;
    }

    // Keys go to the window with the focus when it is the view or one inside it, such as an open
    // editor, and otherwise to the view.
    HWND target(const View& view) const {
        const HWND focus = GetFocus();
        return focus && (focus == view.window() || IsChild(view.window(), focus)) ? focus : view.window();
    }

    void step(const View& view) {
        const HWND window = view.window();
        const uint8_t action = next();
        // Both arguments are read even by actions that use one or none, so an action always takes
        // the same three bytes.
        const uint8_t a = next(), b = next();
        // Keys and the left button have two numbers each and so come up twice as often; 15 falls
        // to the default.
        switch (action % 16) {
        case 0:
        case 1: {
            // With 18 keys, an `a` of 20 gives index 2, the down arrow.
            const UINT key = kKeys[a % std::size(kKeys)];
            // The target is looked up anew for each message, since a handler may have moved the
            // focus or destroyed the window in between.
            SendMessageA(target(view), WM_KEYDOWN, key, 1);
            // A sent WM_KEYDOWN does not pass through TranslateMessage, so the character has to be
            // sent by hand. For A the second argument picks the letter: 27 gives b.
            if (key == 'A' || key == '1' || key == VK_SPACE || key == VK_BACK)
                SendMessageA(target(view), WM_CHAR, key == 'A' ? 'a' + b % 26 : key, 1);
            SendMessageA(target(view), WM_KEYUP, key, 0xC0000001);
            break;
        }
        case 2: SendMessageA(target(view), WM_CHAR, b, 1); break;
        case 3:
        case 4: {
            // Reaches x from 0 to 255 and y from 0 to 127.
            const LPARAM point = MAKELPARAM(a, b / 2);
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
            // Moves 3 pixels with the button down and releases where it was pressed, a tiny drag
            // within each click.
            SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(a + 3, b / 2 + 3));
            SendMessageA(window, WM_LBUTTONUP, 0, point);
            if (action % 16 == 4)
                SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
            break;
        }
        case 5: SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(a, b / 2)); break;
        case 6: SendMessageA(window, a % 2 ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(b % 8, b), 0); break;
        // Here and below, rows run from 0 to 5 while the data starts with four, so numbers with no
        // row behind them are tried too. Columns also run from 0 to 5, and ids start at 1.
        case 7: view.insertRow(a % 6); break;
        case 8: view.deleteRow(a % 6); break;
        case 9: rvSetItemString(window, a % 6, static_cast<short>(b % 6), "Zed"); break;
        case 10: rvSetCurrentRowCol(window, a % 6, static_cast<short>(b % 6)); break;
        case 11: view.sort(a % 2 ? "name D" : "size A, paid D"); break;
        case 12: view.filter(a % 2 ? "paid > 2" : ""); break;
        case 13: view.modify(kStatements[a % std::size(kStatements)]); break;
        // Adds 0 to 5 to the message number, so this also sends the five messages after
        // RVM_SCROLLTOROW.
        case 14: SendMessageA(window, RVM_SCROLLTOROW + a % 6, 0, b % 6); break;
        default: SendMessageA(window, RVM_SELECTROW, a % 2, b % 6); view.send(RVM_ACCEPTTEXT);
        }
        // Lets posted messages arrive before the next step, so their events take their bytes here.
        pumpMessages();
    }

    const std::string& script_;
    size_t at_ = 0;
    int steps_ = 0;
    View* view_ = nullptr;
    bool reacting_ = false;
};

TEST(Fuzz, LiveWindow) {
    const RegionalSettings regional;
    std::vector<std::string> seeds;
    // A fixed seed, apart from RV_FUZZ_SEED, gives the same scripts every time, so a run number
    // keeps its meaning.
    std::mt19937 random{7};
    for (int n = 0; n < 16; ++n) {
        // Lengths go from 60 to 210 bytes, which is at most 20 to 70 steps.
        std::string script(60 + n * 10, '\0');
        for (char& c : script)
            c = static_cast<char>(random());
        seeds.push_back(std::move(script));
    }
    fuzz({.name = "LiveWindow",
          .input = FuzzInput::Binary,
          .seeds = std::move(seeds),
          .run =
              [](const std::string& script) {
                  // Made before the player's window and gone after it, so it covers the window's
                  // whole life.
                  const MessageBoxes boxes;
                  Player{script}.play();
              },
          .ciRuns = 40,
          .largest = 4096});
}

}  // namespace
