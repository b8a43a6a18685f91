// Edit masks, as pure functions and as a control.
#include <gtest/gtest.h>
#include <kfvm/edit_mask.h>

#include <random>

#include "common/clipboard.h"
#include "common/handles.h"
#include "support/regional.h"

namespace {

// Formats into a local buffer and returns a string copy, so the result can still be compared after
// the buffer is gone.
std::string masked(const char* mask, int kind, const char* value) {
    char text[200];
    vmEditMaskFormat(text, sizeof text, mask, kind, value);
    return text;
}

TEST(EditMask, FormatsWithoutAControl) {
    // Held for the whole scope, since the grouping, date order and 12-hour clock expected below
    // follow the regional settings.
    const RegionalSettings us;
    // Rows are mask, kind, value and expected text. A phone number gives the same text with or
    // without its literals. -1234.567 rounds to two decimals and its sign goes before the dollar
    // sign; 0.125 is multiplied by 100 under a percent mask; 12345 under ## keeps the digits the
    // mask has no room for. A mask with an unclosed quote leaves the value as it came.
    const std::tuple<const char*, int, const char*, const char*> cases[] = {
        {"(###) ###-####", VM_MASK_TEXT, "6175551234", "(617) 555-1234"},
        {"(###) ###-####", VM_MASK_TEXT, "(617) 555-1234", "(617) 555-1234"},
        {"!^\\#x", VM_MASK_TEXT, "aBcdef", "Ab#cdef"},
        {" ", VM_MASK_TEXT, "free", "free"},
        {"$###,###.00", VM_MASK_DECIMAL, "-1234.567", "-$1,234.57"},
        {"###.##", VM_MASK_NUMBER, "0", "0"},
        {"##0.0%", VM_MASK_NUMBER, "0.125", "12.5%"},
        {"##", VM_MASK_NUMBER, "12345", "12345"},
        {"##", VM_MASK_NUMBER, "", ""},
        {"d-mmm-yy", VM_MASK_DATE, "2001-03-05", "05-Mar-01"},
        {"[shortdate] [time]", VM_MASK_DATE, "2001-03-05", "03/05/2001"},
        {"[time]", VM_MASK_TIME, "14:07:09:000000", "02:07:09 PM"},
        {"'open", VM_MASK_DATE, "2001-03-05", "2001-03-05"},
    };
    for (const auto& [mask, kind, value, expected] : cases)
        EXPECT_EQ(masked(mask, kind, value), expected) << mask;
    // A mask is judged together with its kind: hh:mm is refused for a date, although a time mask
    // further down uses the same parts. The last row has an ordinary mask and fails on the kind
    // alone.
    for (const auto& [mask, kind] : {std::pair<const char*, int>{"--", VM_MASK_TEXT},
                                     {"#'", VM_MASK_TEXT},
                                     {"0e+0", VM_MASK_NUMBER},
                                     {"dd/mm", VM_MASK_NUMBER},
                                     {"hh:mm", VM_MASK_DATE},
                                     {"#", 7}})
        EXPECT_FALSE(vmEditMaskIsValid(mask, kind)) << mask;
}

// Hosts one mask control in a hidden parent whose window procedure is replaced, so that the
// control's notifications can be recorded in order and answered from inside the notification.
class MaskControl : public testing::Test {
protected:
    MaskControl() {
        // The pointer goes in before the procedure, because parentProcedure dereferences it on
        // every message without a check.
        SetWindowLongPtrA(parent_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrA(parent_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(parentProcedure));
    }

    // May be called repeatedly in one test: registering again must succeed, and the previous
    // control is destroyed first. On the first call the handle is null and DestroyWindow merely
    // fails. The settings reach the control as the creation parameter.
    void open(VmEditMaskSettings settings, const char* value = "") {
        ASSERT_TRUE(vmEditMaskRegister());
        DestroyWindow(control_);
        control_ = CreateWindowExA(0, VM_EDIT_MASK_CLASS, "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 200, 20, parent_.get(),
                                   nullptr, nullptr, &settings);
        ASSERT_TRUE(control_);
        vmEditMaskSetValue(control_, value);
        // Drops whatever loading the value reported, so a test sees only the changes it makes
        // itself.
        notifications_.clear();
    }

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(control_, message, wParam, lParam);
    }
    // Sends one WM_CHAR per character, so "\b" acts as the Backspace key. The cast keeps a
    // negative char from being sign-extended into wParam.
    void type(std::string_view text) const {
        for (const char c : text)
            send(WM_CHAR, static_cast<unsigned char>(c));
    }
    // The text as displayed, with literals and blank cells; value() gives the data behind it. A
    // phone mask may show "(617) 55 -    " while the value is "61755".
    std::string text() const {
        char shown[200];
        GetWindowTextA(control_, shown, sizeof shown);
        return shown;
    }
    std::string value() const {
        char data[200];
        vmEditMaskGetValue(control_, data, sizeof data);
        return data;
    }

    HWND control_ = nullptr;
    std::vector<int> notifications_;
    // When set, the parent destroys the control while the control is still inside its own
    // notification.
    bool destroyOnChange_ = false;

private:
    // The high word of wParam holds the notification code. Other messages and codes are not
    // recorded, and everything goes on to the default procedure.
    static LRESULT CALLBACK parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto& test = *reinterpret_cast<MaskControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == WM_COMMAND && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == VM_EN_AUTOSKIP)) {
            test.notifications_.push_back(HIWORD(wParam));
            if (test.destroyOnChange_)
                DestroyWindow(test.control_);
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    RegionalSettings regional_;
    // Declared last, so it is made after the regional settings and goes first, while the vector
    // its procedure writes to still exists.
    UniqueWindow parent_{
        CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr)};
};

TEST_F(MaskControl, TypesIntoEachKind) {
    struct Case {
        const char* mask;
        int kind;
        const char *loaded, *typed, *text, *value;
    };
    // In "!!-##", typing "cd3" over AB12 gives "CD-32"; the first \b blanks the 3, the second
    // steps over the dash and blanks the D. A freshly loaded number is replaced as a whole: one \b
    // empties "12". Under "#,###.00" the 5 and 6 find no room, the point moves on to the decimals,
    // and a minus typed last still negates. Parts left untouched survive, such as the century of
    // 1901 or the time of day, and an unedited 1.2345 keeps its hidden decimals.
    const Case cases[] = {
        {"(###) ###-####", VM_MASK_TEXT, "", "(61x7) 55", "(617) 55 -    ", "61755"},
        {"!!-##", VM_MASK_TEXT, "AB12", "cd3\b\b", "C - 2", "C  2"},
        {"#,###.00", VM_MASK_DECIMAL, "9", "123456.789-", "-1,234.78", "-1234.78"},
        {"###.##", VM_MASK_NUMBER, "", "12.50\b", "12.5", "12.5"},
        {"#,###", VM_MASK_NUMBER, "", "1234\b\b", "12", "12"},
        {"##0%", VM_MASK_NUMBER, "", "15", "15%", "0.15"},
        {"###", VM_MASK_NUMBER, "12", "\b", "", ""},
        {"dd/mm/yyyy", VM_MASK_DATE, "", "5/3/01", "05/03/01  ", "2001-03-05"},
        {"dd mmm yy", VM_MASK_DATE, "1901-01-01", "05mar", "05 mar 01", "1901-03-05"},
        {"hh:mm am/pm", VM_MASK_TIME, "", "0230p", "02:30 pm", "14:30:00:000000"},
        {"mm/dd/yyyy", VM_MASK_DATETIME, "2001-03-05 10:20:30", "12", "12/05/2001", "2001-12-05 10:20:30:000000"},
        {"0.0", VM_MASK_NUMBER, "1.2345", "", "1.2", "1.2345"},
    };
    for (const Case& each : cases) {
        open({each.mask, each.kind}, each.loaded);
        type(each.typed);
        EXPECT_EQ(text(), each.text) << each.mask;
        EXPECT_EQ(value(), each.value) << each.mask;
    }
}

TEST_F(MaskControl, AnImpossibleDateNeverParses) {
    // Month 13, 30 February and an unfinished year. Each must give a value that is not empty yet
    // fails to parse, so that a wrong entry differs from a blank one.
    for (const char* typed : {"05132001", "3002", "01011"}) {
        open({"dd/mm/yyyy", VM_MASK_DATE});
        type(typed);
        VmDateTime parsed;
        EXPECT_NE(vmDateTimeParse(&parsed, value().c_str(), VM_PARSE_DATE), 0) << value();
        EXPECT_NE(value(), "");
    }
}

TEST_F(MaskControl, BehavesAsAnEdit) {
    open({"##-##", VM_MASK_TEXT, VM_MASK_AUTOSKIP}, "1234");
    EXPECT_FALSE(send(EM_GETMODIFY));
    send(EM_SETSEL, 0, 2);
    // Cutting blanks the two cells instead of closing the gap, so "34" stays behind the dash.
    send(WM_CUT);
    EXPECT_EQ(text(), "  -34");
    EXPECT_EQ(clipboardText(nullptr), "12");
    EXPECT_TRUE(send(EM_GETMODIFY));
    send(EM_SETSEL, 3, 3);
    send(WM_PASTE);
    EXPECT_EQ(text(), "  -12");
    send(EM_UNDO);
    EXPECT_EQ(text(), "  -34");
    // Cut, paste and undo report one change each; moving the selection reports none.
    EXPECT_EQ(notifications_, std::vector(3, EN_CHANGE));

    notifications_.clear();
    send(EM_SETSEL, 3, 3);
    type("56");
    // The skip follows the change that filled the last cell, not the one before it.
    EXPECT_EQ(notifications_, (std::vector<int>{EN_CHANGE, EN_CHANGE, VM_EN_AUTOSKIP}));

    // Filling the last cell would call for a skip as well, but the window is gone once EN_CHANGE
    // returns, so nothing may follow it.
    destroyOnChange_ = true;
    send(EM_SETSEL, 4, 4);
    type("7");
    EXPECT_EQ(notifications_.back(), EN_CHANGE);
    EXPECT_FALSE(IsWindow(control_));
}

TEST_F(MaskControl, Spins) {
    // The range is 1 to 2 and the step 0.3. The key takes 1.6 to 1.9; the click near the top right
    // corner of the 200 by 20 control would reach 2.2 and stops at 2.
    open({"##.0", VM_MASK_DECIMAL, VM_MASK_SPIN, "1~2", 0.3}, "1.6");
    send(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(value(), "1.9");
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(197, 2));
    send(WM_LBUTTONUP);
    EXPECT_EQ(value(), "2");

    open({"yyyy-mm-dd", VM_MASK_DATE, VM_MASK_SPIN}, "2001-03-31");
    // The caret stands in the month, so the month is stepped. February 2001 has no 31st, and the
    // day drops to 28.
    send(EM_SETSEL, 6, 6);
    send(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(value(), "2001-02-28");

    const VmEditMaskCode sizes[] = {{"Small", "S"}, {"Large", "L"}};
    // Read-only blocks typing but not stepping through the table. The control shows the first
    // string of a pair and its value is the second.
    open({"xxxxx", VM_MASK_TEXT, VM_MASK_SPIN | VM_MASK_CODE_TABLE | VM_MASK_READ_ONLY, nullptr, 1, sizes, 2}, "L");
    type("s");
    EXPECT_EQ(text(), "Large");
    send(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(text(), "Small");
    EXPECT_EQ(value(), "S");
}

TEST_F(MaskControl, KeepsItsValueUnderANewMask) {
    open({"####", VM_MASK_TEXT});
    type("123");
    VmEditMaskSettings settings{"'open", VM_MASK_TEXT};
    // A refused mask must leave the control as it was: the next call still finds "123" to spread
    // over the new mask, with the modified flag set.
    EXPECT_FALSE(vmEditMaskConfigure(control_, &settings));
    settings.mask = "#-#-#";
    EXPECT_TRUE(vmEditMaskConfigure(control_, &settings));
    EXPECT_EQ(text(), "1-2-3");
    EXPECT_TRUE(send(EM_GETMODIFY));
}

TEST_F(MaskControl, SurvivesRandomEditing) {
    // Default-seeded, so every run makes the same edits and a failure can be repeated.
    std::minstd_rand random;
    for (const auto& [mask, kind] : {std::pair{"'1'#,##0.0#' 2'", VM_MASK_NUMBER},
                                     {".##%", VM_MASK_DECIMAL},
                                     {"000-00", VM_MASK_NUMBER},
                                     {"d mmm yy h:m:s.ff a/p", VM_MASK_DATETIME},
                                     {"(a!)x", VM_MASK_TEXT}}) {
        open({mask, kind, VM_MASK_SPIN});
        for (int step = 0; step < 400; ++step) {
            // Positions up to 24 can lie beyond the text, and the second one may come before the
            // first.
            const auto caret = random() % 25;
            send(EM_SETSEL, caret, random() % 3 ? caret : random() % 25);
            if (random() % 4)
                send(WM_CHAR, "0159.-: ap\b\x1a"[random() % 12]);
            else
                send(WM_KEYDOWN, random() % 2 ? VK_DELETE : VK_UP);
            // A half-typed date may be unparsable, but a numeric value has to be empty or a number
            // after every step.
            if (kind == VM_MASK_NUMBER || kind == VM_MASK_DECIMAL) {
                ASSERT_TRUE(value().empty() || vmIsNumberText(value().c_str())) << text();
            }
        }
    }
}

}  // namespace
