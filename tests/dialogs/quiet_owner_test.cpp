// A RecordView of an owner that may show nothing keeps every dialog closed, as one without a user interface does.
#include <gtest/gtest.h>
#include <kfvm/context.h>
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/results.h>
#include <recordview/styles.h>

#include "support/message_boxes.h"
#include "support/view.h"

namespace {

constexpr char kRows[] = R"rv(release 6;
recordview(units=1)
detail(height=16)
table(
    column=(type=long name=id dbname="t.id")
    column=(type=char(10) name=region dbname="t.region"))
column(band=detail id=2 x="0" y="0" height="16" width="80")
data(1, "north", 2, "south")
)rv";

// Cancels each dialog of this thread that opens while it lives, and counts them.
class DialogWatch : NonCopyable {
public:
    DialogWatch() : timer_{SetTimer(nullptr, 0, 50, cancelDialogs)} { opened = 0; }
    ~DialogWatch() { KillTimer(nullptr, timer_); }

    static inline int opened = 0;

private:
    static BOOL CALLBACK cancelIfDialog(HWND window, LPARAM) {
        char name[16] = "";
        GetClassNameA(window, name, sizeof name);
        if (std::string_view{name} == "#32770" && IsWindowVisible(window)) {
            ++opened;
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    }

    static void CALLBACK cancelDialogs(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), cancelIfDialog, 0);
    }

    UINT_PTR timer_;
};

TEST(QuietOwner, KeepsTheDialogsThatACallerAsksForClosed) {
    VmContext owner{};
    owner.quiet = 1;
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LRESULT answer;
    };
    for (const auto& [what, message, wParam, answer] : {
             Case{"sort", RVM_SETSORT, 0, RV_ERROR},
             Case{"filter", RVM_SETFILTER, 0, RV_ERROR},
             Case{"save", RVM_SAVEAS, RV_SAVE_TEXT, RV_SAVE_CANCELLED},
         }) {
        SCOPED_TRACE(what);
        for (const DWORD style : {WS_CHILD | WS_VISIBLE, WS_CHILD | WS_VISIBLE | RVS_NO_UI}) {
            const MessageBoxes boxes;
            const View view{kRows, {.style = style, .ownerContext = &owner}};
            const DialogWatch watch;
            EXPECT_EQ(view.send(message, wParam, nullptr), answer);
            EXPECT_EQ(DialogWatch::opened, 0);
            EXPECT_EQ(boxes.count(), 0u);
            EXPECT_EQ(view.column("region"), (std::vector<std::string>{"north", "south"}));
        }
    }
}

// The same requests of a RecordView whose owner lets it show its dialogs open them.
TEST(QuietOwner, AnOwnerThatIsNotQuietLetsThemOpen) {
    VmContext owner{};
    for (const UINT message : {RVM_SETSORT, RVM_SETFILTER}) {
        const View view{kRows, {.ownerContext = &owner}};
        const DialogWatch watch;
        view.send(message, 0, nullptr);
        EXPECT_EQ(DialogWatch::opened, 1) << message;
    }
}

}  // namespace
