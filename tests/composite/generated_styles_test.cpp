/*
 * Turns a small column description into syntax text for several presentation styles and checks the
 * result in two ways. The tests send the same three entries through one helper, which calls the
 * library and expects an empty error. The returned text is searched for fragments, and it is also
 * loaded into a view whose describe answers show which properties took effect.
 */
#include <gmock/gmock.h>
#include <recordview/recordview.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/pool.h"
#include "common/text.h"
#include "support/view.h"

using testing::HasSubstr;
using testing::Not;

namespace {

std::string fromDesc(const std::vector<RvSyntaxDescColumn>& columns, const char* style) {
    // The header stops at the offset of the columns member, so the entries appended next land
    // exactly where that array begins. Three entries give that offset plus three times the entry
    // size.
    std::string block(offsetof(RvSyntaxDesc, columns), '\0');
    block.append(reinterpret_cast<const char*>(columns.data()), columns.size() * sizeof(RvSyntaxDescColumn));
    auto* description = reinterpret_cast<RvSyntaxDesc*>(block.data());
    description->count = static_cast<int>(columns.size());
    RvPool pool;
    // Starts non-empty so that the check below proves the call cleared the buffer, not merely that
    // it wrote nothing.
    char error[256] = "untouched";
    const char* syntax = rvSyntaxFromDesc(pool.get(), nullptr, description, nullptr, nullptr, style, error);
    EXPECT_STREQ(error, "") << style;
    // Copies the text into a string while the pool passed to the call is still alive.
    return std::string{textOf(syntax)};
}

// The entry with an expression takes the other path: it is expected as a compute, while the first
// two become columns with ids 1 and 2.
const std::vector<RvSyntaxDescColumn> kEntries{{.name = "region", .type = 1, .length = 10},
                                               {.name = "amount", .type = 2},
                                               {.name = "twice", .type = 2, .expression = "amount * 2"}};

// Graph and OLE hand the rows to one object over an empty detail; a nested definition has no objects at all.
TEST(GeneratedStyles, OneLargeObjectOrNone) {
    struct Case {
        const char* style;
        const char* request;
        // One line for each property in the request, in the same order: for the nested style,
        // processing gives 5 and orientation 0.
        const char* answer;
    };
    for (const Case& c : {
             Case{"style(type=graph)",
                  "gr_1.type gr_1.band recordview.detail.height recordview.processing recordview.print.orientation",
                  "graph\nbackground\n0\n3\n1"},
             Case{"style(type=ole)", "recordview.detail.height recordview.processing recordview.print.orientation",
                  "0\n6\n1"},
             Case{"style(type=nested)", "recordview.processing recordview.print.orientation", "5\n0"},
         }) {
        const std::string syntax = fromDesc(kEntries, c.style);
        const View view{syntax, {.style = WS_CHILD | RVS_NO_UI}};
        EXPECT_EQ(view.describe(c.request), c.answer) << c.style;
    }
    const std::string graph = fromDesc(kEntries, "style(type=graph)");
    EXPECT_THAT(graph, HasSubstr("values.labeldispattr.font.escapement='900'"));
    EXPECT_THAT(fromDesc(kEntries, "style(type=nested)"), Not(HasSubstr("column(")));
    EXPECT_THAT(fromDesc(kEntries, "style(type=ole)"), HasSubstr("ole(band=background"));
}

// A document with a label and an input field for each entry, and a field clause for each; the clipboard stays the
// user's.
TEST(GeneratedStyles, RichTextGetsALabelledFieldForEachEntry) {
    // Given text, replaces the clipboard and returns an empty string; given null, returns the
    // current text. A failed open returns "closed", which cannot match the expected text.
    const auto clipboard = [](const char* put) {
        std::string text;
        if (!OpenClipboard(nullptr))
            return std::string{"closed"};
        if (put) {
            EmptyClipboard();
            // The extra byte holds the terminating null that CF_TEXT needs. After a successful
            // SetClipboardData the system owns the block, so it is not freed here.
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(put) + 1);
            memcpy(GlobalLock(block), put, strlen(put) + 1);
            GlobalUnlock(block);
            SetClipboardData(CF_TEXT, block);
        } else if (HANDLE data = GetClipboardData(CF_TEXT)) {
            // The handle belongs to the clipboard, so the text is copied before closing and the
            // handle is only unlocked.
            text = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    };
    // Must come before the syntax is generated, so that the later read would reveal a change made
    // by the call.
    clipboard("the user's text");
    const std::string syntax = fromDesc(kEntries, "style(type=richtext)");
    EXPECT_EQ(clipboard(nullptr), "the user's text");
    for (const char* piece : {"Region: {\\field{\\*\\fldinst INPUTFIELD REGION}", "INPUTFIELD AMOUNT}",
                              "Twice: {\\field{\\*\\fldinst INPUTFIELD TWICE}", "column(name=region id=1 ",
                              "column(name=amount id=2 ", "compute(name=twice expression=\"amount * 2\" "}) {
        EXPECT_THAT(syntax, HasSubstr(piece));
    }
    const View view{syntax, {.style = WS_CHILD | RVS_NO_UI}};
    EXPECT_EQ(view.describe("recordview.processing region.id amount.id twice.type"), "7\n1\n2\ncompute");
}

}  // namespace
