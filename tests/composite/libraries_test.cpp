// A host gives a view the definitions that its drop-down lists and nested reports name through an object library, in
// the steps and with the definitions that docs/c-interface.md shows.
#include <gtest/gtest.h>
#include <recordview/columns.h>
#include <recordview/database.h>
#include <recordview/storage.h>
#include <recordview/syntax.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "model/composite_objects.h"
#include "model/instance.h"
#include "services/nesting.h"
#include "support/database.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

// The definitions of the page's section on libraries, in the order in which it shows them.
std::vector<std::string> documentedDefinitions() {
    const std::string page = readTestFile(std::string{std::getenv("RV_SOURCE_DIR")} + "/docs/c-interface.md");
    const size_t section = page.find("\n## Definitions that a view names\n");
    const size_t end = page.find("\n## ", section + 1);
    std::vector<std::string> found;
    for (size_t at = page.find("```\nrelease 6;", section); at < end; at = page.find("```\nrelease 6;", at)) {
        const size_t close = page.find("\n```", at + 4);
        found.push_back(page.substr(at + 4, close - at - 4));
        at = close + 4;
    }
    return found;
}

RvHandle compiled(const std::string& text) {
    char error[RV_COMPILE_ERROR_SIZE] = "";
    const RvHandle definition = rvCompile(text.c_str(), error, nullptr, 0);
    EXPECT_TRUE(definition) << error << "\n" << text;
    return definition;
}

// The ids that the nested report shows for the parent row (from 0); nothing when it has no child to show them.
std::optional<std::vector<long>> itemsOf(RvInstance& orders, int row) {
    const RvReport& report = *orders.findObject("items")->as<RvReport>();
    if (!rvNestCreateChild(orders, report, row, true))
        return std::nullopt;
    const RvNestAttachment attachment{orders, report, row};
    std::vector<long> ids;
    if (const RvInstance* items = attachment.child()) {
        const RvRowStore& rows = *items->table().rows;
        for (const RvRow& each : rows.rows())
            ids.push_back(static_cast<long>(rows.number(each, 1).value_or(-1)));
    }
    return ids;
}

TEST(Libraries, AViewFindsItsDropDownListAndNestedReportInTheLibraryThatItIsGiven) {
    const std::vector<std::string> texts = documentedDefinitions();
    ASSERT_EQ(texts.size(), 3u) << "the page shows the orders, the customers and the items";
    const Database db{kSalesDatabase};

    const char* const libraries[] = {"orders.kfd"};
    const char* const names[] = {"customers", "items"};
    for (int i = 0; i < 2; ++i) {
        const RvHandle child = compiled(texts[1 + i]);
        ASSERT_TRUE(child);
        ASSERT_EQ(rvSaveLibrary(child, libraries[0], names[i]), 1) << names[i];
        rvFree(child);
    }
    const RvHandle loaded = rvLoadLibrary(libraries, 1, "items", nullptr);
    ASSERT_TRUE(loaded);
    rvFree(loaded);

    const RvHandle orders = compiled(texts[0]);
    ASSERT_TRUE(orders);
    ASSERT_EQ(rvSetLibrary(orders, libraries, 1), RV_OK);
    const View view{RvInstance::fromHandle(orders)->shared_from_this()};
    ASSERT_EQ(retrieveThrough(view, db), 3);

    const auto list = reinterpret_cast<HWND>(view.send(RVM_GETCHILD, 0, "customer_id"));
    ASSERT_TRUE(list) << "the drop-down list was not loaded";
    EXPECT_EQ(SendMessageA(list, RVM_ROWCOUNT, 0, 0), 3) << "the list was not retrieved with the view";
    EXPECT_EQ(view.describe("evaluate('lookupdisplay(customer_id)', 3)"), "Bob");
    EXPECT_EQ(itemsOf(view.instance(), 0), (std::vector<long>{100, 101}));
    EXPECT_EQ(itemsOf(view.instance(), 1), (std::vector<long>{110}));
    EXPECT_EQ(itemsOf(view.instance(), 2), (std::vector<long>{200}));
    EXPECT_TRUE(DeleteFileA(libraries[0]));
}

// Without the library the names lead nowhere: the drop-down list has no rows to offer, and the report says so.
TEST(Libraries, WithoutALibraryTheDropDownHasNoListAndTheReportSaysWhy) {
    const std::vector<std::string> texts = documentedDefinitions();
    ASSERT_EQ(texts.size(), 3u);
    const Database db{kSalesDatabase};
    const RvHandle orders = compiled(texts[0]);
    ASSERT_TRUE(orders);
    const View view{RvInstance::fromHandle(orders)->shared_from_this()};
    const MessageBoxes boxes;
    ASSERT_EQ(retrieveThrough(view, db), 3);
    EXPECT_FALSE(view.send(RVM_GETCHILD, 0, "customer_id"));
    EXPECT_EQ(itemsOf(view.instance(), 0), std::nullopt);
    ASSERT_GE(boxes.count(), 1u);
    EXPECT_EQ(boxes.lastText(), "Load of the nested report items failed.");
}

}  // namespace
