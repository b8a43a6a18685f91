// The definitions that the documents show compile as they are written there.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "support/test_files.h"

namespace {

// A piece of code in a document: a fenced block or a span between backticks.
struct Code {
    std::string text;
    int line;  // Where it begins in the document, from 1.
    bool fenced;
    std::string section;  // The heading above it.
};

// A span runs to the next run of as many backticks, across line breaks, which count as blanks.
void addSpans(std::string_view prose, int firstLine, const std::string& section, std::vector<Code>& found) {
    int line = firstLine;
    for (size_t at = 0; at < prose.size();) {
        if (prose[at] != '`') {
            line += prose[at++] == '\n';
            continue;
        }
        const size_t ticks = prose.find_first_not_of('`', at) == std::string_view::npos
                                 ? prose.size() - at
                                 : prose.find_first_not_of('`', at) - at;
        const std::string fence(ticks, '`');
        const size_t end = prose.find(fence, at + ticks);
        if (end == std::string_view::npos)
            return;
        const std::string_view inside = prose.substr(at + ticks, end - at - ticks);
        found.push_back({replaceAll(inside, "\n", " "), line, false, section});
        line += static_cast<int>(std::count(inside.begin(), inside.end(), '\n'));
        at = end + ticks;
    }
}

std::vector<Code> codeOf(std::string_view markdown) {
    std::vector<Code> found;
    std::string section, prose, block;
    int proseLine = 1, blockLine = 0, number = 0;
    bool inBlock = false;
    for (std::string_view rest = markdown; !rest.empty();) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view text = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        ++number;
        if (trim(text).starts_with("```")) {
            if (inBlock) {
                found.push_back({block, blockLine, true, section});
            } else {
                addSpans(prose, proseLine, section, found);
                prose.clear();
                block.clear();
                blockLine = number + 1;
            }
            inBlock = !inBlock;
            proseLine = number + 1;
            continue;
        }
        if (inBlock) {
            block.append(text).append("\n");
            continue;
        }
        if (text.starts_with("#")) {
            addSpans(prose, proseLine, section, found);
            prose.clear();
            proseLine = number + 1;
            section = trim(text.substr(text.find_first_not_of('#')));
            continue;
        }
        prose.append(text).append("\n");
    }
    addSpans(prose, proseLine, section, found);
    return found;
}

// Columns of several types, for the fragments that name some. A fragment goes in at the @.
constexpr std::string_view kTable =
    R"(table(column=(type=long key=yes update=yes name=id dbname="orders.id" #)
    column=(type=char(20) update=yes name=region dbname="orders.region")
    column=(type=decimal(2) update=yes name=amount dbname="orders.amount")
    column=(type=date name=shipped dbname="orders.shipped")
    retrieve="select id, region, amount, shipped from orders" update="orders" %))";

// A statement stands before the table or after it; an attribute is tried in one statement after another until one
// takes it. "$" is the table, and the fragment goes in at the mark.
struct Place {
    std::string_view text;
    std::string_view mark = "@";
};

constexpr Place kStatementPlaces[] = {{"@ $"}, {"$ @"}};
constexpr Place kAttributePlaces[] = {
    {"recordview(@) $"},
    {"$", "%"},
    {"$", "#"},
    {"$ detail(@)"},
    {R"rv($ group(level=1 by=("region") @))rv"},
    {R"rv($ text(band=detail x="0" y="0" width="60" height="16" text="Amount" @))rv"},
    {R"rv($ column(band=detail id=3 x="0" y="0" width="60" height="16" @))rv"},
    {R"rv($ compute(band=summary x="0" y="0" width="60" height="16" expression="sum(amount for all)" @))rv"},
    {R"rv($ line(band=detail x1="0" y1="0" x2="60" y2="0" @))rv"},
    {R"rv($ graph(band=summary x="0" y="0" width="200" height="100" category="region" values="sum(amount for graph)" @))rv"},
};

// The statements of the syntax.
constexpr std::string_view kStatements[] = {
    "bitmap",    "button", "column",         "compute", "crosstab",  "data",  "detail",    "ellipse", "footer",
    "graph",     "group",  "groupbox",       "header",  "htmltable", "line",  "ole",       "oval",    "recordview",
    "rectangle", "report", "roundrectangle", "sparse",  "summary",   "table", "tableblob", "text",
};

// Empty when the text compiles; else the message.
std::string compileError(const std::string& text) {
    char error[RV_COMPILE_ERROR_SIZE] = "";
    const RvHandle definition = rvCompile(text.c_str(), error, nullptr, 0);
    if (!definition)
        return error[0] ? error : "no definition";
    rvFree(definition);
    return {};
}

// The release statement alone only names the release.
bool isDefinition(std::string_view text) {
    static const std::regex start{R"(^release\s+\w+\s*;\s*\S)", std::regex::icase};
    return std::regex_search(text.begin(), text.end(), start);
}

bool isStatement(std::string_view text) {
    static const std::regex start{R"(^([a-z]+)(\[[0-9]+\])?\()", std::regex::icase};
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(text.begin(), text.end(), match, start))
        return false;
    return std::ranges::find(kStatements, toLower(match[1].str())) != std::end(kStatements);
}

bool isAttribute(std::string_view text) {
    static const std::regex form{R"(^[a-z][a-z0-9_.]*=\S)"};
    return std::regex_search(text.begin(), text.end(), form);
}

// A text with "..." stands for what may go there, and `name=` only names an attribute.
bool isPlaceholder(std::string_view text) {
    if (text.find("...") != std::string_view::npos || text.find("\xE2\x80\xA6") != std::string_view::npos)
        return true;
    for (size_t at = text.find('='); at != std::string_view::npos; at = text.find('=', at + 1)) {
        if (at + 1 == text.size() || std::string_view{" \t),"}.find(text[at + 1]) != std::string_view::npos)
            return true;
    }
    return false;
}

// The fragment goes in last, since it may hold the marks itself (`format="#,##0"`).
std::string placed(const Place& place, std::string_view fragment) {
    std::string text = replaceAll(place.text, "$", kTable);
    for (const std::string_view mark : {"@", "#", "%"}) {
        if (mark != place.mark)
            text = replaceAll(text, mark, "");
    }
    return "release 6;\n" + replaceAll(text, place.mark, fragment);
}

// What is wrong with a document's definitions, one line for each, led by the document's name and line. A page that
// describes the syntax (`fragments`) is read for statements and attributes in its text too; its sections on Describe
// and Modify show their own requests and statements.
std::vector<std::string> faultsOf(std::string_view name, std::string_view markdown, bool fragments, int& checked) {
    std::vector<std::string> faults;
    for (const Code& code : codeOf(markdown)) {
        const std::string text{trim(code.text)};
        std::string error;
        if (isDefinition(text)) {
            error = compileError(text);
        } else if (fragments && !code.fenced && code.section != "Describe" && code.section != "Modify" &&
                   !isPlaceholder(text) && (isStatement(text) || isAttribute(text))) {
            const std::span<const Place> places =
                isStatement(text) ? std::span<const Place>{kStatementPlaces} : std::span<const Place>{kAttributePlaces};
            // The message is that of the last place.
            for (const Place& place : places) {
                error = compileError(placed(place, text));
                if (error.empty())
                    break;
            }
        } else {
            continue;
        }
        ++checked;
        if (!error.empty())
            faults.push_back(fmt::format("{}:{}: `{}`: {}", name, code.line, text, error));
    }
    return faults;
}

TEST(Documents, EveryDefinitionCompiles) {
    const std::filesystem::path root = std::getenv("RV_SOURCE_DIR");
    std::vector<std::filesystem::path> pages{root / "README.md"};
    for (const auto& entry : std::filesystem::directory_iterator{root / "docs"}) {
        if (entry.path().extension() == ".md")
            pages.push_back(entry.path());
    }
    std::vector<std::string> faults;
    int checked = 0;
    for (const std::filesystem::path& page : pages) {
        const std::string name = std::filesystem::relative(page, root).generic_string();
        const bool describesSyntax = name == "docs/definitions.md" || name == "docs/expressions.md";
        const std::string text = readTestFile(page.string());
        ASSERT_FALSE(text.empty()) << name;
        std::ranges::move(faultsOf(name, text, describesSyntax, checked), std::back_inserter(faults));
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    // The pages hold a whole definition and more than a dozen pieces of others.
    EXPECT_GE(checked, 15) << "the documents' definitions were not found";
}

// The reader finds what is wrong where the page has it.
TEST(Documents, NamesThePageAndLineOfADefinitionThatDoesNotCompile) {
    constexpr std::string_view kPage =
        "# Page\n\nA list is `arguments=((\"a\", stringlist))` with `format=\"$#,##0%\"`, not\n"
        "`arguments=((\"a\", string\nlist))`.\n\n```\nrelease 6;\ntext(x=0)\n```\n"
        "\n## Modify\n\n`amount.color=255` and `group(level=1 by=(\"region\"))`\n";
    int checked = 0;
    const std::vector<std::string> faults = faultsOf("page.md", kPage, true, checked);
    EXPECT_EQ(checked, 4);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_TRUE(faults[0].starts_with("page.md:4: `arguments=((\"a\", string list))`: Line ")) << faults[0];
    EXPECT_TRUE(faults[1].starts_with("page.md:8: `release 6;\ntext(x=0)`: Line 2  Column ")) << faults[1];
}

}  // namespace
