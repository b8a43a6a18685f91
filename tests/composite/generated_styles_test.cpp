#include <gmock/gmock.h>
#include <recordview/recordview.h>

#include <string>
#include <vector>

#include "base/pool.h"
#include "common/text.h"
#include "support/view.h"

using testing::HasSubstr;
using testing::Not;

namespace {

std::string fromDesc(const std::vector<RvSyntaxDescColumn>& columns, const char* style) {
    std::string block(offsetof(RvSyntaxDesc, columns), '\0');
    block.append(reinterpret_cast<const char*>(columns.data()), columns.size() * sizeof(RvSyntaxDescColumn));
    auto* description = reinterpret_cast<RvSyntaxDesc*>(block.data());
    description->count = static_cast<int>(columns.size());
    RvPool pool;
    char error[256] = "untouched";
    const char* syntax = rvSyntaxFromDesc(pool.get(), nullptr, description, nullptr, nullptr, style, error);
    EXPECT_STREQ(error, "") << style;
    return std::string{textOf(syntax)};
}

const std::vector<RvSyntaxDescColumn> kEntries{{.name = "region", .type = 1, .length = 10},
                                               {.name = "amount", .type = 2},
                                               {.name = "twice", .type = 2, .expression = "amount * 2"}};

// Graph and OLE hand the rows to one object over an empty detail; a nested definition has no objects at all.
TEST(GeneratedStyles, OneLargeObjectOrNone) {
    struct Case {
        const char* style;
        const char* request;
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

}  // namespace
