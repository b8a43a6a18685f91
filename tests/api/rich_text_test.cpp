#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <kfrtc/messages.h>
#include <recordview/database.h>
#include <recordview/rich_text.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>

#include <string>

#include "model/instance.h"
#include "support/database.h"
#include "support/printer.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

using testing::HasSubstr;
using testing::Not;

std::string exampleFile(std::string_view name) {
    return readTestFile(fmt::format("{}/examples/{}", std::getenv("RV_SOURCE_DIR"), name));
}

// The text that the control shows.
std::string shownText(HWND view) {
    HWND editor = FindWindowExA(view, nullptr, "RichEdit20A", nullptr);
    std::string text(GetWindowTextLengthA(editor) + 1, '\0');
    text.resize(GetWindowTextA(editor, text.data(), static_cast<int>(text.size())));
    return text;
}

class FormLetter : public testing::Test {
protected:
    FormLetter() {
        rvSetTrans(view, db.transaction());
        rows = static_cast<int>(view.send(RVM_RETRIEVE));
    }

    const Database db{exampleFile("sales.sql")};
    View view{exampleFile("definitions/richtext.rvd"), {.width = 600, .height = 500}};
    int rows = 0;
};

TEST_F(FormLetter, ShowsTheValuesOfEachRow) {
    ASSERT_EQ(rows, 12);
    const std::string first = shownText(view);
    EXPECT_THAT(first, HasSubstr("Alder & Finch Books"));
    EXPECT_THAT(first, HasSubstr("Dear Marta Okafor,"));
    EXPECT_THAT(first, HasSubstr("account number is C-0001."));
    EXPECT_THAT(first, HasSubstr("Alder Paper Supply"));
    ASSERT_EQ(rvSetCurrentRowCol(view, 2, 0), RV_OK);
    const std::string second = shownText(view);
    EXPECT_THAT(second, HasSubstr("Dear Tom Lindqvist,"));
    EXPECT_THAT(second, Not(HasSubstr("Okafor")));
}

}  // namespace
