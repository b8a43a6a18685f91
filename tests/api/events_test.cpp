#include "services/events.h"

#include <fmt/format.h>
#include <recordview/properties.h>
#include <recordview/rows.h>

#include <gmock/gmock.h>

#include "model/instance.h"
#include "support/user.h"
#include "support/view.h"
#include "vm/checked/checked_heap.h"
#include "window/frame/three_rows.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<WPARAM> calledBack;

LRESULT CALLBACK recordCallback(HWND window, UINT, WPARAM wParam, LPARAM) {
    calledBack.push_back(wParam);
    return rvSetRC(window, 7);
}

std::vector<LONG> argumentsOf(HWND window) {
    const LONG* words = rvGetNotifyArgs(window);
    return {words, words + RV_EVENT_ARGUMENTS};
}

TEST(Events, ReachTheParentWithArgumentsAndBringBackItsReply) {
    View view{kThreeRows};
    view.reply(RVN_DB_ERROR, 2);
    rvSetRC(view, 9);
    EXPECT_EQ(rvFireEvent(view.instance(), RVN_MOVED), 0);
    EXPECT_EQ(rvFireEvent(view.instance(), RVN_DB_ERROR, {-1, "lost", "select 1"}), 2);

    const Event& event = view.events.back();
    EXPECT_EQ(event.from, view.window());
    EXPECT_EQ(event.controlId, View::kControlId);
    EXPECT_EQ(event.args[0], -1);
    EXPECT_EQ(event.text(2), "select 1");
    EXPECT_THAT(argumentsOf(view), testing::Each(0));
}

TEST(Events, OfAPopupGoToTheWindowUnderItsProperty) {
    View view{kThreeRows, {.style = WS_POPUP}};
    EventParent other;
    SetPropA(view, RV_PROP_OWNER, other.parent());
    rvFireEvent(view.instance(), RVN_ROW_CHOSEN);
    EXPECT_TRUE(view.events.empty());
    ASSERT_THAT(other.codes(), ElementsAre(RVN_ROW_CHOSEN));
    EXPECT_EQ(other.events[0].controlId, 10);
}

TEST(Events, ThatNobodyHearsLeaveTheirArgumentsForTheHostToRead) {
    View view{kThreeRows, {.style = WS_POPUP}};
    RemovePropA(view, RV_PROP_OWNER);
    view.insertRow();
    ASSERT_EQ(rvSetCurrentRowCol(view, 1, 1), 0);
    ASSERT_EQ(rvSetCurrentRowCol(view, 4, 0), 0);
    // The row moved from 1 to 4: the changing event's words, then the changed event's first.
    EXPECT_EQ(rvGetNotifyArgs(view)[0], 4);
    EXPECT_EQ(rvGetNotifyArgs(view)[1], 4);

    std::string text = "lost";
    EXPECT_EQ(rvFireEvent(view.instance(), RVN_DB_ERROR, {-2, text.c_str()}), 0);
    text = "overwritten";
    EXPECT_EQ(rvGetNotifyArgs(view)[0], -2);
    EXPECT_STREQ(reinterpret_cast<const char*>(rvGetNotifyArgs(view)[1]), "lost");
    EXPECT_TRUE(view.events.empty());
}

TEST(Events, GoToTheCallbackOnlyWhenNoWindowMayTakeThem) {
    struct Case {
        DWORD style;
        bool switchingQueryMode, toCallback;
    };
    for (const auto [style, switching, toCallback] :
         {Case{0, false, false}, Case{RVS_NO_UI, false, true}, Case{0, true, true}}) {
        View view{kThreeRows, {.style = WS_CHILD | style}};
        view.send(RVM_SETCALLBACK, 0, recordCallback);
        const ScopedFlag flag{view.instance().stateFlags, RvState::QuerySwitching, switching};
        calledBack = {};
        EXPECT_EQ(rvFireEvent(view.instance(), RVN_MOVED), toCallback ? 7 : 0);
        EXPECT_EQ(calledBack, std::vector<WPARAM>(toCallback, MAKEWPARAM(View::kControlId, RVN_MOVED)));
        EXPECT_EQ(view.events.size(), toCallback ? 0u : 1u);
    }
}

TEST(Events, AreMaskedByTheirOwnWord) {
    View view{kThreeRows};
    rvSetEventFlags(view, RVE1_DB_ERROR, RVE2_SET_FOCUS);
    for (const RvEventCode code : {RVN_DB_ERROR, RVN_SQL_PREVIEW, RVN_SET_FOCUS, RVN_EDIT_CHANGED, RVN_MOVED})
        rvFireEvent(view.instance(), code);
    EXPECT_THAT(view.codes(), ElementsAre(RVN_DB_ERROR, RVN_SET_FOCUS, RVN_MOVED));
}

LRESULT CALLBACK replyThenCauseAnother(HWND window, UINT, WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) == RVN_PRINT_PAGE) {
        rvSetRC(window, 1);
        EXPECT_EQ(rvFireEvent(*RvInstance::fromWindow(window), RVN_PRINT_END, {99}), 0);
        EXPECT_THAT(argumentsOf(window), ElementsAre(3, 4, 0, 0, 0, 0));
    }
    return 0;
}

TEST(Events, KeepTheirArgumentsAndReplyAcrossANestedOne) {
    const View view{kThreeRows, {.style = WS_CHILD | RVS_NO_UI}};
    view.send(RVM_SETCALLBACK, 0, replyThenCauseAnother);
    EXPECT_EQ(rvFireEvent(view.instance(), RVN_PRINT_PAGE, {3, 4}), 1);
}

// A host that reads an event's object as docs/c-interface.md shows: one step of a property path, from a frame of its
// own, which need not be the owner of the definition.
class ObjectNames : NonCopyable {
public:
    ObjectNames() : pool_{vmPoolCreate(0)}, frame_{vmFrameCreate(pool_, nullptr)} {}
    ~ObjectNames() {
        vmFrameDestroy(frame_);
        vmPoolDestroy(pool_);
    }

    std::string operator()(LONG word, const char* attribute = "name") const {
        auto* object = reinterpret_cast<VmObject*>(word);
        if (!object)
            return "(no object)";
        vmFrameReset(frame_);
        vmObjectAddRef(frame_, object);  // The step consumes one; the event keeps its own.
        vmFrameSetThis(frame_, object);
        vmFramePushString(frame_, attribute);
        vmFramePushBoolean(frame_, TRUE);
        const VmValue* name = rvGetProperty(frame_, vmFrameArgumentCount(frame_)) ? vmFrameResult(frame_) : nullptr;
        return name ? vmValueGetString(frame_, name) : "(no name)";
    }

private:
    VmPool* pool_;
    VmContext* frame_;
};

// Two edit columns, the second of which wants more than one character.
std::string twoColumns(std::string_view processing) {
    return fmt::format(R"(release 6; recordview(units=1 {})
detail(height=20)
table(column=(type=char(10) name=first dbname="first")
      column=(type=char(10) name=second dbname="second" validation="len(gettext()) > 1"))
data("a", "b", "c", "d",)
column(band=detail id=1 name=first x="0" y="0" width="60" height="18" tabsequence=10)
column(band=detail id=2 name=second x="70" y="0" width="60" height="18" tabsequence=20)
)",
                       processing);
}

TEST(Events, NameTheColumnOfAnEditWhateverTheOwnerOfTheDefinition) {
    VmContext hostRecord{};  // A host's own owner context, which is no script frame.
    for (void* owner : {static_cast<void*>(nullptr), static_cast<void*>(&hostRecord)}) {
        for (const char* processing : {"", "processing=1"}) {
            SCOPED_TRACE(fmt::format("owner {}, {}", owner ? "record" : "null", processing));
            View view{twoColumns(processing), {.ownerContext = owner}};
            const ObjectNames nameOf;
            std::vector<std::string> heard;
            for (const RvEventCode code : {RVN_ITEM_CHANGED, RVN_ITEM_ERROR, RVN_ITEM_FOCUS_CHANGED}) {
                view.on(code, [&, code](const Event& event) {
                    heard.push_back(
                        fmt::format("{:x} {} {}", static_cast<int>(code), event.args[0], nameOf(event.args[1])));
                    return code == RVN_ITEM_ERROR ? 3 : 0;  // A refused value is dropped, without a message.
                });
            }
            const User user{view};
            user.type("x");
            user.press(VK_TAB);
            user.type("y");
            user.press(VK_TAB);
            {
                const HeldKey shift{VK_SHIFT};
                user.press(VK_TAB);
            }
            user.type("yy");
            user.press(VK_TAB);
            EXPECT_THAT(heard, ElementsAre("100 1 first", "700 1 second", "200 1 second", "700 2 first", "700 1 second",
                                           "100 1 second", "700 2 first"));
            EXPECT_EQ(view.item(1, "first"), "x");
            EXPECT_EQ(view.item(1, "second"), "yy");
        }
    }
}

// Before a button acts its host learns which button it is and what it is about to do, and may keep it from acting, as a
// host that asks the user before the rows are read again does.
TEST(Events, TellWhatAButtonIsAboutToDoBeforeItActs) {
    View view{R"(release 6; recordview(units=1) header(height=20) detail(height=20)
        table(column=(type=char(10) name=a dbname="a"))
        data("a1",)
        button(band=header name=again text="Retrieve" action="2" x="0" y="0" width="60" height="18")
        column(band=detail id=1 name=a x="0" y="0" width="50" height="18" tabsequence=10))"};
    const ObjectNames read;
    std::vector<std::string> heard;
    view.on(RVN_BUTTON_CLICKING, [&](const Event& event) {
        heard.push_back(fmt::format("{} {} {}", event.args[0], read(event.args[1]), read(event.args[1], "action")));
        return 1;
    });
    const User user{view};
    user.click({10, 9});
    EXPECT_THAT(heard, ElementsAre("1 again 2"));
    EXPECT_THAT(view.eventsOf(RVN_BUTTON_CLICKED), IsEmpty());
    EXPECT_THAT(view.eventsOf(RVN_RETRIEVE_START), IsEmpty());
}

TEST(Events, GiveAnObjectEveryTimeWhenNoOwnerKeepsThem) {
    View view{kThreeRows};
    RvObject* column = view.instance().findObject("name");
    ASSERT_NE(column, nullptr);
    const ObjectNames nameOf;
    std::vector<std::string> names;
    view.on(RVN_CLICKED, [&](const Event& event) {
        names.push_back(nameOf(event.args[3]));
        return 0;
    });
    // More than a frame of the instance's own makes before it is made afresh.
    constexpr int kEvents = 200;
    for (int event = 0; event < kEvents; ++event)
        rvFireEvent(view.instance(), RVN_CLICKED, {0, 0, 1, RvEventObject{column, 2}});
    EXPECT_EQ(names, std::vector<std::string>(kEvents, column->name));

    // One that the host holds on to keeps its frame, and goes with the RecordView (the leak check looks).
    view.on(RVN_CLICKED, [&](const Event& event) {
        vmObjectAddRef(nullptr, reinterpret_cast<VmObject*>(event.args[3]));
        return 0;
    });
    rvFireEvent(view.instance(), RVN_CLICKED, {0, 0, 1, RvEventObject{column, 2}});
    view.on(RVN_CLICKED, [&](const Event& event) {
        names.push_back(nameOf(event.args[3]));
        return 0;
    });
    names.clear();
    for (int event = 0; event < kEvents; ++event)
        rvFireEvent(view.instance(), RVN_CLICKED, {0, 0, 1, RvEventObject{column, 2}});
    EXPECT_EQ(names, std::vector<std::string>(kEvents, column->name));

    // Nor do the objects of many more events pile up while it is held.
    view.on(RVN_CLICKED, [](const Event&) { return 0; });
    const auto heldAfter = [&](int events) {
        for (int event = 0; event < events; ++event)
            rvFireEvent(view.instance(), RVN_CLICKED, {0, 0, 1, RvEventObject{column, 2}});
        return vmCheckedLiveBlocks();
    };
    const size_t first = heldAfter(kEvents), later = heldAfter(10 * kEvents);
    EXPECT_LE(later, first + 64) << "blocks left after " << kEvents << " and " << 11 * kEvents << " events";
}

TEST(CurrentRow, TakesTheSelectionAlongAndDoesNotRefireItsEvent) {
    View view{kThreeRows, {.style = WS_CHILD | RVS_SELECT_CURRENT}};
    view.on(RVN_ROW_FOCUS_CHANGED, [&](const Event&) {
        rvSetCurrentRow(view.instance(), 2, 1);
        return 0;
    });
    rvSetCurrentRow(view.instance(), 1, 0);
    ASSERT_THAT(view.codes(), ElementsAre(RVN_ROW_FOCUS_CHANGED));
    EXPECT_EQ(view.events[0].args[0], 2);
    EXPECT_EQ(view.currentRow(), 3);
    EXPECT_EQ(view.send(RVM_GETSELECTEDROW), 3);
}

}  // namespace
