#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <kfrtc/messages.h>
#include <kfvm/context.h>
#include <kfvm/printer.h>
#include <recordview/database.h>
#include <recordview/exchange.h>
#include <recordview/items.h>
#include <recordview/objects.h>
#include <recordview/rich_text.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>
#include <richedit.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "api/rich_text/bridge.h"
#include "base/quoting.h"
#include "common/clipboard.h"
#include "common/text.h"
#include "model/instance.h"
#include "services/rich_text.h"
#include "support/canvas.h"
#include "support/database.h"
#include "support/dialogs.h"
#include "support/printer.h"
#include "support/small_disks.h"
#include "support/test_files.h"
#include "support/view.h"
#include "window/frame/three_rows.h"

namespace {

using testing::ElementsAre;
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
    EXPECT_EQ(view.currentRow(), 2);
    view.send(RVM_SCROLLNEXTROW);
    EXPECT_EQ(view.currentRow(), 3);
    EXPECT_THAT(shownText(view), HasSubstr("Dear Ines Duarte,"));

    EXPECT_EQ(view.modify("recordview.print.preview=yes"), "");
    const std::string everyLetter = shownText(view);
    EXPECT_THAT(everyLetter, HasSubstr("Okafor"));
    EXPECT_THAT(everyLetter, HasSubstr("Lindqvist"));
    EXPECT_EQ(view.modify("recordview.print.preview=no"), "");
    EXPECT_THAT(shownText(view), Not(HasSubstr("Okafor")));
}

TEST(RichTextWindow, IsNotMadeForAQuietOwner) {
    VmContext owner{};
    owner.self = &owner;
    owner.quiet = 1;
    const std::string definition = exampleFile("definitions/richtext.rvd");
    const RvHandle quiet = rvCompile(definition.c_str(), nullptr, &owner, 0);
    ASSERT_TRUE(quiet);
    EXPECT_FALSE(rvCreateWindowEx(0, RV_CLASS_VIEW, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, quiet));
    EXPECT_EQ(rvFree(quiet), 1);
}

TEST(RichTextWindow, AFailedWindowLeavesTheDefinitionForTheNext) {
    constexpr char kNote[] = R"rv(release 6;
recordview(units=2 processing=7)
detail(text="{\rtf1\ansi Note: {\field{\*\fldinst INPUTFIELD NAME}{\fldrslt }}\par}")
table(column=(type=long name=id dbname="id") column=(type=char(10) name=name dbname="name")
    retrieve="select id, name from t")
column(id=2 name=name)
data(1, "first", 2, "second")
)rv";
    const RvHandle note = rvCompile(kNote, nullptr, nullptr, 0);
    ASSERT_TRUE(note);
    const auto gone = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xDEAD0));
    EXPECT_FALSE(rvCreateWindowEx(0, RV_CLASS_VIEW, "", WS_CHILD, 0, 0, 300, 200, gone, nullptr, nullptr, note));
    EXPECT_EQ(RvInstance::fromHandle(note)->table().inlineRows.size(), 2u) << "nothing was started without a window";

    HWND window = rvCreateWindowEx(0, RV_CLASS_VIEW, "", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 300, 200, nullptr,
                                   nullptr, nullptr, note);
    ASSERT_TRUE(window);
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    EXPECT_STREQ(name, RV_CLASS_RICH_TEXT);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0) << "the control draws its own";
    const RvInstance& instance = *RvInstance::fromHandle(note);
    // A packed record: its fields are compared as values.
    const RvRteSettings& settings = *instance.state<RvRichTextBridge>().settings;
    EXPECT_EQ(+settings.horizontalScroll, 1u);
    EXPECT_EQ(+settings.verticalScroll, 1u);
    EXPECT_EQ(+settings.unitsPerInch, 1000);
    EXPECT_EQ(+settings.always1, 1u);
    ASSERT_TRUE(instance.richText.detailText);
    EXPECT_EQ(+settings.detailText, instance.richText.detailText->c_str());
    EXPECT_EQ(+settings.headerText, nullptr);
    EXPECT_EQ(SendMessageA(window, RVM_ROWCOUNT, 0, 0), 2) << "the inline rows were kept for this window";
    EXPECT_THAT(shownText(window), HasSubstr("Note: first"));
    DestroyWindow(window);
    EXPECT_EQ(rvFree(note), 0) << "the window took the definition with it";
}

// The control is not safe against groups that never close, nor against groups nested deeper than 32, closed or not.
TEST(RichTextWindow, ShowsNothingOfASectionThatTheControlCannotReadSafely) {
    std::string unclosed;
    for (int i = 0; i < 60; ++i)
        unclosed += "{\\field{\\*\\fldinst INPUTFIEield";
    const auto nested = [](int depth) { return std::string(depth, '{') + "Note: " + std::string(depth, '}'); };
    const struct {
        std::string inserted;
        bool shown;
    } cases[] = {{unclosed, false}, {nested(32), false}, {nested(31), true}};
    const Database db{exampleFile("sales.sql")};
    for (const auto& [inserted, shown] : cases) {
        SCOPED_TRACE(inserted.substr(0, 40));
        std::string definition = exampleFile("definitions/richtext.rvd");
        const size_t detail = definition.find("{\\field");
        ASSERT_NE(detail, std::string::npos);
        definition.insert(detail, inserted);
        const View view{definition, {.width = 600, .height = 500}};
        rvSetTrans(view, db.transaction());
        EXPECT_EQ(view.send(RVM_RETRIEVE), 12);
        pumpMessages();
        EXPECT_THAT(shownText(view), HasSubstr("Alder Paper Supply")) << "the other sections still show";
        EXPECT_EQ(shownText(view).find("Okafor") != std::string::npos, shown);
    }
}

TEST(RichTextWindow, AWindowThatCannotBeMadeGivesNull) {
    const std::string definition = exampleFile("definitions/richtext.rvd");
    const RvHandle compiled = rvCompile(definition.c_str(), nullptr, nullptr, 0);
    ASSERT_TRUE(compiled);
    HWND noWindow = reinterpret_cast<HWND>(static_cast<intptr_t>(0x7FF0));
    EXPECT_FALSE(
        rvCreateWindowEx(0, RV_CLASS_VIEW, "", WS_CHILD, 0, 0, 100, 100, noWindow, nullptr, nullptr, compiled));
    EXPECT_EQ(rvFree(compiled), 1);
}

constexpr int kContact = 3;

TEST_F(FormLetter, StoresAnEditedFieldAndWritesItBack) {
    ASSERT_EQ(rvSetCurrentRowCol(view, 1, kContact), RV_OK);
    EXPECT_EQ(rvSetCurrentText(view, "Ines Costa"), 0);
    EXPECT_THAT(shownText(view), HasSubstr("Dear Ines Costa,"));
    char text[40] = "";
    EXPECT_EQ(rvGetCurrentText(view, text, sizeof text), RV_OK);
    EXPECT_STREQ(text, "Ines Costa");
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(db.connectAgain().scalar("select contact from customers where id = 1"), "Ines Costa");
}

TEST_F(FormLetter, AnEntryIsJudgedBeforeTheFieldChanges) {
    void* fields = view.instance().richText.inputFields.front().get();
    struct Case {
        long reply;
        int result;
        const char* stored;
    };
    for (const auto& [reply, result, stored] :
         {Case{0, 1, "Ines Costa"}, Case{1, 0, "Marta Okafor"}, Case{2, 1, "Marta Okafor"}}) {
        view.reply(RVN_ITEM_CHANGED, reply);
        EXPECT_EQ(rvrte_update_inputfield(view, 1, kContact, "Ines Costa", fields, 1, 1), result) << reply;
        EXPECT_EQ(view.item(1, "contact"), stored) << reply;
        rvSetItemString(view, 1, kContact, "Marta Okafor");
    }
    const std::vector<Event> judged = view.eventsOf(RVN_ITEM_CHANGED);
    ASSERT_EQ(judged.size(), 3u);
    EXPECT_EQ(judged[0].args[0], 1);
    EXPECT_EQ(judged[0].text(2), "Ines Costa");

    view.reply(RVN_ITEM_ERROR, 1);
    EXPECT_EQ(rvrte_update_inputfield(view, 1, 1, "not a number", nullptr, 0, 1), 0);
    EXPECT_EQ(view.item(1, "id"), "1");
}

TEST_F(FormLetter, PrintsOneLetterForEachRow) {
    const TestPrinter printer;
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    ASSERT_EQ(printer.pageCount(), rows);
    // The text comes back with its blanks as no-break spaces.
    EXPECT_THAT(printer.text(1), HasSubstr("Okafor,"));
    EXPECT_THAT(printer.text(1), Not(HasSubstr("Lindqvist")));
    EXPECT_THAT(printer.text(2), HasSubstr("Lindqvist,"));
    EXPECT_THAT(printer.text(2), HasSubstr("Supply"));
    // The fonts come out at their own sizes: the largest, the heading's 16 points, is 67 pixels high at 300 dpi.
    const std::string postScript = printer.postScript();
    const std::regex scale{R"(\[(\d+) 0 0 -\d+ 0 0\]\s+makefont)"};
    int largest = 0;
    for (auto match = std::sregex_iterator{postScript.begin(), postScript.end(), scale};
         match != std::sregex_iterator{}; ++match)
        largest = std::max(largest, std::stoi((*match)[1].str()));
    EXPECT_GT(largest, 60);
    EXPECT_LT(largest, 72);
}

TEST_F(FormLetter, PrintsThePagesAndCopiesChosen) {
    struct Case {
        const char* settings;
        std::vector<const char*> contacts;  // Of the pages printed, in their order.
    };
    const Case cases[] = {
        {"recordview.print.page.range='2,4-5'", {"Lindqvist", "Rourke", "Raman"}},
        {"recordview.print.page.range='1-4' recordview.print.page.rangeinclude=1", {"Lindqvist", "Rourke"}},
        {"recordview.print.page.range='1-2' recordview.print.copies=2 recordview.print.collate=yes",
         {"Okafor", "Lindqvist", "Okafor", "Lindqvist"}},
        {"recordview.print.page.range='1-2' recordview.print.copies=2 recordview.print.collate=no",
         {"Okafor", "Okafor", "Lindqvist", "Lindqvist"}},
    };
    for (const auto& [settings, contacts] : cases) {
        ASSERT_EQ(view.modify("recordview.print.page.range='' recordview.print.page.rangeinclude=0 "
                              "recordview.print.copies=1"),
                  "");
        ASSERT_EQ(view.modify(settings), "") << settings;
        const TestPrinter printer;
        const size_t ended = view.eventsOf(RVN_PRINT_END).size();
        ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
        ASSERT_EQ(printer.pageCount(), static_cast<int>(contacts.size())) << settings;
        // The host is told how many sheets went out, as for any other print.
        const std::vector<Event> ends = view.eventsOf(RVN_PRINT_END);
        ASSERT_EQ(ends.size(), ended + 1) << settings;
        EXPECT_EQ(ends.back().args[0], static_cast<LONG>(contacts.size())) << settings;
        for (size_t page = 0; page < contacts.size(); ++page)
            EXPECT_THAT(printer.text(static_cast<int>(page) + 1), HasSubstr(contacts[page])) << settings << page;
    }
}

TEST_F(FormLetter, SaysWhyThePrinterDidNotTakeItsPages) {
    const TestPrinter printer;
    VmPrintJob* job = vmPrintJobOpen("letters");
    ASSERT_NE(job, nullptr);
    const HDC dc = vmPrintJobCall(job);
    // The document that the letters were to join has been ended beneath them.
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(view.send(RVM_PRINT, reinterpret_cast<WPARAM>(job), dc), RV_ERROR);
    EXPECT_EQ(saveAsError(view), "The printer refused the document.");
    vmPrintJobClose(job, FALSE);
}

TEST_F(FormLetter, ReplacesTheFileThatItPrintsInto) {
    const TestPrinter printer;
    ASSERT_EQ(
        view.modify("recordview.print.filename=" + rvSyntaxString(std::filesystem::absolute("letters.prn").string())),
        "");
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    EXPECT_THAT(TestPrinter::textOf("letters.prn"), HasSubstr("Lindqvist,"));
    ASSERT_EQ(view.modify("recordview.print.page.range='1'"), "");
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    const std::string text = TestPrinter::textOf("letters.prn");
    EXPECT_THAT(text, HasSubstr("Okafor,"));
    EXPECT_THAT(text, Not(HasSubstr("Lindqvist")));
    EXPECT_EQ(printer.pageCount(), 0);
}

TEST_F(FormLetter, LeavesAReadOnlyFileAsItWasAndSaysWhenTheDiskIsFull) {
    const TestPrinter printer;
    const auto printInto = [&](const std::string& file) {
        EXPECT_EQ(view.modify("recordview.print.filename=" + rvSyntaxString(std::filesystem::absolute(file).string())),
                  "");
        return view.send(RVM_PRINT, 1);
    };
    const auto reason = [&] {
        std::string text(rvGetSaveAsErrorLength(view), '\0');
        EXPECT_EQ(rvGetSaveAsError(view, text.data(), static_cast<short>(text.size() + 1)), RV_OK);
        return text;
    };
    writeTestFile("letters.prn", "old");
    setReadOnly("letters.prn", true);
    EXPECT_LT(printInto("letters.prn"), 0);
    EXPECT_EQ(reason(), "The file is read-only.");
    EXPECT_EQ(readTestFile("letters.prn"), "old");
    EXPECT_TRUE(isReadOnly("letters.prn"));

    setReadOnly("letters.prn", false);

    const SmallDisk full{"full", SmallDisk::Kind::Full};
    EXPECT_LT(printInto("full\\letters.prn"), 0);
    EXPECT_EQ(reason(), "The disk is full.");
    EXPECT_EQ(full.listing(), "");
    EXPECT_EQ(printer.pageCount(), 0);
}

// A text with each run of blanks and line ends as one blank. Ghostscript writes a blank as a no-break space and a
// hyphen as a soft one: here they are as typed.
std::string words(std::string_view text) {
    const std::string typed = replaceAll(replaceAll(text, "\u00a0", " "), "\u00ad", "-");
    std::string collapsed;
    for (const char c : typed) {
        if (!isSpace(c))
            collapsed += c;
        else if (!collapsed.empty() && collapsed.back() != ' ')
            collapsed += ' ';
    }
    return std::string{trim(collapsed)};
}

// The lines of a page as Ghostscript reads it, without the empty ones.
std::vector<std::string> printedLines(const std::string& page) {
    std::vector<std::string> lines;
    for (const std::string_view line : split(page, '\n')) {
        if (std::string found = words(line); !found.empty())
            lines.push_back(std::move(found));
    }
    return lines;
}

TEST_F(FormLetter, PrintsItsWordsSpacedAsTheTextIs) {
    const TestPrinter printer;
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    ASSERT_EQ(printer.pageCount(), rows);
    // Every word of the letter, and no blank that its text does not hold, as before a field or after a change of font.
    const std::string printed = words(printer.text(1));
    EXPECT_EQ(printed, words(shownText(view)));
    for (const char* part : {"1 Mill Road, Ashford", "Dear Marta Okafor,", "ordering from us. Your",
                             "account number is C-0001.", "opens on Saturdays too.", "registered in Ashford."})
        EXPECT_THAT(printed, HasSubstr(part));
    // Nor a gap too narrow to be read as a blank: on a line, each character begins where the one before it ends, to
    // the point to which Ghostscript rounds the places.
    for (const int page : {1, rows}) {
        const std::vector<TestPrinter::Character> characters = printer.characters(page);
        ASSERT_GT(characters.size(), 200u) << page;
        for (size_t at = 1; at < characters.size(); ++at) {
            const TestPrinter::Character &before = characters[at - 1], &next = characters[at];
            if (!before.blank && !next.blank && before.box.top == next.box.top) {
                EXPECT_LE(next.box.left - before.box.right, 1) << "page " << page << ": " << before.text << next.text;
            }
        }
    }
}

// Lines enough to take the example's letter over three pages.
constexpr int kLongLetterItems = 110;

// The example with something of its text replaced.
std::string exampleWith(std::string_view from, std::string_view to,
                        std::string text = exampleFile("definitions/richtext.rvd")) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The example's letters, or those of another definition, to the customers whose rows the condition keeps.
std::string lettersTo(std::string_view customers, std::string text = exampleFile("definitions/richtext.rvd")) {
    return exampleWith("from customers\"", fmt::format("from customers where {}\"", customers), std::move(text));
}

// Prints the letters of a definition over the sales database on the test printer; the retrieve gives `rows` letters.
void printLetters(const std::string& definition, int rows) {
    const Database db{exampleFile("sales.sql")};
    View view{definition, {.width = 600, .height = 500}};
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(view.send(RVM_RETRIEVE), rows);
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
}

size_t occurrences(std::string_view text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The lines of a printed page, each on its baseline in points from the top of the sheet, from the top down.
struct PrintedLine {
    int baseline = 0;
    std::string text;
};

std::vector<PrintedLine> linesOf(const std::vector<TestPrinter::Character>& characters) {
    std::map<int, std::string> lines;
    for (const TestPrinter::Character& character : characters)
        lines[character.box.top] += character.text;
    std::vector<PrintedLine> found;
    found.reserve(lines.size());
    for (const auto& [baseline, text] : lines)
        found.push_back({baseline, words(text)});
    return found;
}

// Each page of the example's letters, however many a letter takes, has the header at the top of the text, inside the
// top margin, the footer at the foot, inside the bottom margin, and the body between them: on Letter paper, with
// margins of 0.8 inch at the top and the bottom.
void expectHeaderAndFooterOnEveryPage(const TestPrinter& printer) {
    constexpr int kSheet = 11 * 72, kMargin = 58;
    constexpr int kLine = 8;  // No line of the body comes nearer the header or the footer than this.
    ASSERT_GT(printer.pageCount(), 0);
    for (int page = 1; page <= printer.pageCount(); ++page) {
        SCOPED_TRACE(fmt::format("page {}", page));
        const std::vector<PrintedLine> lines = linesOf(printer.characters(page));
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0].text, "Alder Paper Supply");
        EXPECT_EQ(lines[1].text, "1 Mill Road, Ashford");
        EXPECT_GT(lines[0].baseline, kMargin);
        EXPECT_LT(lines[0].baseline, kMargin + 24);
        const PrintedLine& footer = lines.back();
        EXPECT_EQ(footer.text, "Alder Paper Supply, registered in Ashford.");
        EXPECT_GT(footer.baseline, kSheet * 85 / 100);
        EXPECT_LE(footer.baseline, kSheet - kMargin);
        for (size_t line = 2; line + 1 < lines.size(); ++line) {
            EXPECT_GE(lines[line].baseline, lines[1].baseline + kLine) << lines[line].text;
            EXPECT_LE(lines[line].baseline, footer.baseline - kLine) << lines[line].text;
        }
    }
}

TEST(LetterOnPaper, PrintsItsHeaderAtTheTopAndItsFooterAtTheFootOfThePage) {
    // Parts that end without a paragraph's end still begin lines of their own on paper.
    const std::string unended = exampleWith("Ashford\\par\\par}", "Ashford}", exampleWith("Alder\\par}", "Alder}"));
    for (const std::string& definition : {exampleFile("definitions/richtext.rvd"), unended}) {
        const TestPrinter printer;
        ASSERT_NO_FATAL_FAILURE(printLetters(definition, 12));
        ASSERT_EQ(printer.pageCount(), 12);
        expectHeaderAndFooterOnEveryPage(printer);
        EXPECT_EQ(linesOf(printer.characters(1))[2].text, "Alder & Finch Books");
    }
}

TEST(LetterOnPaper, WithoutHeaderAndFooterIsTheBodyAloneFromTheTopMargin) {
    const TestPrinter printer;
    ASSERT_NO_FATAL_FAILURE(
        printLetters(exampleWith("richtext.headerfooter=yes", "richtext.headerfooter=no", lettersTo("id = 1")), 1));
    ASSERT_EQ(printer.pageCount(), 1);
    const std::vector<PrintedLine> lines = linesOf(printer.characters(1));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front().text, "Alder & Finch Books");
    EXPECT_GT(lines.front().baseline, 58);
    EXPECT_LT(lines.front().baseline, 58 + 24);
    EXPECT_EQ(lines.back().text, "Marta Alder");
    EXPECT_THAT(printer.text(1), Not(HasSubstr("Supply")));
}

TEST(LetterOnPaper, AFooterTallerThanThePageLeavesTheBodyItsRoom) {
    std::string notes;
    for (int line = 1; line <= 80; ++line)
        notes += fmt::format("Note{:02}.\\par ", line);
    const TestPrinter printer;
    ASSERT_NO_FATAL_FAILURE(printLetters(exampleWith("registered in Ashford.\\par", notes, lettersTo("id = 1")), 1));
    ASSERT_EQ(printer.pageCount(), 1);
    // The header is whole, the body whole under it, and the footer is cut at the foot of the page.
    const std::vector<PrintedLine> lines = linesOf(printer.characters(1));
    const auto isNote = [](const PrintedLine& line) { return line.text.find("Note") != std::string::npos; };
    const auto footer = std::ranges::find_if(lines, isNote);
    ASSERT_GE(footer - lines.begin(), 3);
    EXPECT_EQ(lines[1].text, "1 Mill Road, Ashford");
    EXPECT_EQ(lines[2].text, "Alder & Finch Books");
    EXPECT_GE(lines[2].baseline, lines[1].baseline + 8);
    EXPECT_EQ(std::prev(footer)->text, "Marta Alder");
    EXPECT_GT(footer->baseline, 11 * 72 / 2);
    EXPECT_LE(lines.back().baseline, 11 * 72 - 58);
    EXPECT_LT(std::ranges::count_if(lines, isNote), 80);
}

TEST(LongLetter, GoesOnOverAsManyPagesAsItNeeds) {
    std::string paragraphs;
    for (int line = 1; line <= kLongLetterItems; ++line)
        paragraphs += fmt::format("Item{:03}.\\par\n", line);
    const TestPrinter printer;
    ASSERT_NO_FATAL_FAILURE(
        printLetters(exampleWith("Yours sincerely,", paragraphs + "Yours sincerely,", lettersTo("id < 3")), 2));
    ASSERT_EQ(printer.pageCount(), 6);
    expectHeaderAndFooterOnEveryPage(printer);
    const int perLetter = printer.pageCount() / 2;
    EXPECT_THAT(printer.text(1), HasSubstr("Okafor,"));
    EXPECT_THAT(printer.text(perLetter), HasSubstr(fmt::format("Item{:03}.", kLongLetterItems)));
    EXPECT_THAT(printer.text(perLetter + 1), HasSubstr("Lindqvist,"));
    // Each line is printed once, none lost and none twice where a page breaks.
    const std::string all = printer.text();
    for (int line = 1; line <= kLongLetterItems; ++line)
        EXPECT_EQ(occurrences(all, fmt::format("Item{:03}.", line)), 2u) << line;
}

TEST(KernedLetter, EndsEachRunWhereTheNextBegins) {
    // Each pair "AV" is kerned in the window; a run drawn without its kerning would run over the field after it.
    const TestPrinter printer;
    ASSERT_NO_FATAL_FAILURE(printLetters(exampleWith("account number is ", "account number is AVAVAVAVAVAVAVAV"), 12));
    EXPECT_THAT(words(printer.text(1)), HasSubstr("account number is AVAVAVAVAVAVAVAVC-0001."));
    const std::vector<TestPrinter::Character> characters = printer.characters(1);
    const auto field = std::ranges::adjacent_find(
        characters, [](const auto& before, const auto& next) { return before.text == "V" && next.text == "C"; });
    ASSERT_NE(field, characters.end());
    EXPECT_NEAR(std::next(field)->box.left - field->box.right, 0, 1);
}

TEST(RichTextUnits, MarginsInBaseUnitsOrPixelsReachTheControlInItsOwnUnits) {
    const HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    for (const char* units : {"units=0", "units=1"}) {
        View view{exampleWith("units=2", units)};
        ASSERT_EQ(view.modify("recordview.print.margin.left=96 recordview.print.margin.top=96"), "");
        RvRtePrintInfo info{};
        ASSERT_EQ(rvrte_print_info(view, &info), 1);
        if (std::string_view{units} == "units=1") {
            EXPECT_EQ(info.marginLeft, MulDiv(96, 2540, dpiX));
        }
        EXPECT_GT(info.marginLeft, 96) << units;
        const int32_t margins[] = {info.marginLeft, info.marginRight, info.marginTop, info.marginBottom};
        ASSERT_EQ(rvrte_print_info_set_margins(view, margins), 1);
        EXPECT_EQ(view.describe("recordview.print.margin.left recordview.print.margin.top"), "96\n96") << units;
    }
}

TEST(RichTextNames, AComputedFieldIsFoundBeforeAColumnOfTheSameName) {
    View view{exampleWith("compute(name=account", "compute(name=city")};
    const RvObject* city = rvrteFindObject(view.instance(), "city");
    ASSERT_TRUE(city);
    EXPECT_EQ(city, view.instance().richText.computes.front().get());
    EXPECT_EQ(rvrteFindObject(view.instance(), "CONTACT"), view.instance().richText.inputFields[1].get());
    EXPECT_EQ(rvrteFindObject(view.instance(), "account"), nullptr);
    EXPECT_EQ(view.describe("city.expression"), "'C-' + string(id, '0000')");
}

TEST_F(FormLetter, SurvivesItsOwnSyntax) {
    const std::string syntax = view.describe("recordview.syntax");
    EXPECT_THAT(syntax, HasSubstr("INPUTFIELD CONTACT"));
    View again{syntax, {.width = 600, .height = 500}};
    rvSetTrans(again, db.transaction());
    ASSERT_EQ(again.send(RVM_RETRIEVE), rows);
    EXPECT_EQ(again.describe("recordview.syntax"), syntax);
    EXPECT_THAT(shownText(again), HasSubstr("Dear Marta Okafor,"));
    EXPECT_THAT(shownText(again), HasSubstr("account number is C-0001."));
    ASSERT_EQ(rvSetCurrentRowCol(again, 2, kContact), RV_OK);
    EXPECT_EQ(rvSetCurrentText(again, "Tom Lind"), 0);
    EXPECT_EQ(again.item(2, "contact"), "Tom Lind");
}

TEST_F(FormLetter, HandsTheControlsArgumentsToTheEvent) {
    EXPECT_EQ(rvrte_set_notifyarg(view, 6, 1), 0);
    EXPECT_EQ(rvrte_set_notifyarg(view, -1, 1), 0);
    EXPECT_EQ(rvrte_set_notifyarg(view, 0, 4), 1);
    EXPECT_EQ(rvrte_set_notifyarg(view, 5, 9), 1);
    view.reply(RVN_CLICKED, 3);
    EXPECT_EQ(rvrte_notify(view, RVN_CLICKED), 3);
    const std::vector<Event> clicked = view.eventsOf(RVN_CLICKED);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].args[0], 4);
    EXPECT_EQ(clicked[0].args[5], 9);
    EXPECT_EQ(rvrte_notify(view, RVN_CLICKED), 3);
    EXPECT_EQ(view.eventsOf(RVN_CLICKED)[1].args[0], 0);
}

TEST_F(FormLetter, PutsWhatIsInsertedAtTheLineAndCharacterGiven) {
    view.send(RTC_EDITFOOTER);
    view.send(RTC_SELECTALL);
    view.send(RTC_CLEAR);
    const auto paste = [&](std::string_view text) {
        ASSERT_TRUE(setClipboardText(view, text));
        view.send(RTC_PASTE);
    };
    paste("Dear ,\r\nYours");
    view.send(RTC_SETPOSITION, 5, 1);
    view.send(RTC_INSERTFIELD, 32, "contact");
    paste("!");  // Just after the field.
    view.send(RTC_SETPOSITION, 0, 2);
    paste("Best, ");
    view.send(RTC_SETPOSITION, 99, 1);  // Past the end of its line.
    paste("?");
    view.send(RTC_SETPOSITION, 0, 9);  // Past the last line.
    paste(" Marta");
    std::string document(view.send(RTC_GETDOCUMENTLENGTH) + 1, '\0');
    view.send(RTC_GETDOCUMENT, 0, document.data());
    EXPECT_THAT(document, HasSubstr("Dear " RTC_FIELD_OPEN "CONTACT" RTC_FIELD_CLOSE "!,?\\par Best, Yours Marta}"));
    view.send(RTC_EDITDETAIL);
    view.send(RTC_ROWSCHANGED);
    EXPECT_THAT(shownText(view), HasSubstr("Dear Marta Okafor!,?\r\nBest, Yours Marta"));
}

// Windows of another class, whose word 0 may hold anything.
TEST(RichTextBridge, CallsOnAWindowWithoutARecordViewDoNothing) {
    WNDCLASSA kind{};
    kind.lpfnWndProc = DefWindowProcA;
    kind.cbWndExtra = sizeof(LONG);
    kind.hInstance = GetModuleHandleA(nullptr);
    kind.lpszClassName = "RichTextForeignWindow";
    RegisterClassA(&kind);
    HWND window = CreateWindowExA(0, kind.lpszClassName, "abc", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  kind.hInstance, nullptr);
    ASSERT_TRUE(window);
    // Before the control has set up its property, a message is the default procedure's.
    EXPECT_EQ(rvrte_WndProc(window, WM_GETTEXTLENGTH, 0, 0), 3);
    static const char notAnInstance[16] = "krv";
    for (const LONG word : {LONG{0}, static_cast<LONG>(reinterpret_cast<intptr_t>(notAnInstance))}) {
        SetWindowLongA(window, 0, word);
        EXPECT_EQ(rvrte_notify(window, RVN_CLICKED), 0);
        EXPECT_EQ(rvrte_set_notifyarg(window, 0, 1), 0);
        EXPECT_EQ(rvrte_set_notifyarg_rvo(window, 0, nullptr, 1), 0);
        RvRtePrintInfo info{};
        EXPECT_EQ(rvrte_print_info(window, &info), 0);
    }
    DestroyWindow(window);
    UnregisterClassA(kind.lpszClassName, kind.hInstance);
}

TEST(RichTextBridge, ItsEventCallsServeARecordViewOfAnyStyle) {
    View view{kThreeRows};
    EXPECT_EQ(rvrte_set_notifyarg(view, 1, 42), 1);
    EXPECT_EQ(rvrte_set_notifyarg_rvo(view, 2, nullptr, 1), 1);  // No such field: nothing is stored.
    view.reply(RVN_CLICKED, 5);
    EXPECT_EQ(rvrte_notify(view, RVN_CLICKED), 5);
    ASSERT_THAT(view.codes(), ElementsAre(RVN_CLICKED));
    EXPECT_THAT(view.events[0].args, ElementsAre(0, 42, 0, 0, 0, 0));

    // The host's masks do not hold back an event that the control fires.
    ASSERT_EQ(rvSetEventFlags(view, 0, 0), RV_OK);
    EXPECT_EQ(rvrte_notify(view, RVN_CLICKED), 5);
    EXPECT_THAT(view.codes(), ElementsAre(RVN_CLICKED, RVN_CLICKED));
}

TEST_F(FormLetter, ASectionTellsTheControlThatItsRecordViewEnded) {
    alignas(4) char area[64] = {};
    EXPECT_EQ(rvrte_terminate_check(view, area), 0);
    EXPECT_EQ(rvrte_terminate_save(view, area), 0);

    view.on(RVN_CLICKED, [&](const Event&) {
        DestroyWindow(view);
        return 0L;
    });
    EXPECT_EQ(rvrte_terminate_check(view, area), 0);
    EXPECT_EQ(rvrte_notify(view, RVN_CLICKED), 0);
    EXPECT_EQ(rvrte_terminate_save(view, area), 1);
}

TEST_F(FormLetter, TakesItsUnitsAndPrintSettings) {
    EXPECT_EQ(rvrte_set_units(view, 1000), 1);
    EXPECT_EQ(view.describe("recordview.units"), "2");
    EXPECT_EQ(rvrte_set_units(view, 2540), 1);
    EXPECT_EQ(view.describe("recordview.units"), "3");

    RvRtePrintInfo info{};
    ASSERT_EQ(rvrte_print_info(view, &info), 1);
    EXPECT_STREQ(info.documentName, "Letters to customers");
    EXPECT_EQ(info.marginLeft, 1000);
    info.orientation = 2;
    info.documentName = "Renewals";
    ASSERT_EQ(rvrte_print_info_set(view, &info), 1);
    const int32_t margins[] = {1, 2, 3, 4};
    ASSERT_EQ(rvrte_print_info_set_margins(view, margins), 1);
    EXPECT_EQ(
        view.describe("recordview.print.orientation recordview.print.documentname recordview.print.margin.bottom"),
        "2\nRenewals\n4");
}

TEST_F(FormLetter, DescribesItsFieldsToTheControl) {
    void* first = view.instance().richText.inputFields.front().get();
    EXPECT_STREQ(rvrte_column_name(first, kContact), "contact");
    EXPECT_EQ(rvrte_column_name(first, 1), nullptr);
    EXPECT_EQ(rvrte_column_updateable(first, kContact), 1);
    EXPECT_EQ(rvrte_check_gobcol_update(first), 1);
    EXPECT_EQ(rvrte_check_tblcol_compute(view, kContact), 0);
    int columns = 0;
    for (void* field = first; field; field = rvrte_next_column(field))
        ++columns;
    EXPECT_EQ(columns, 4);

    RvRteColumn column{};
    ASSERT_EQ(rvrte_column(view, rvrte_next_column(first), &column), 1);
    EXPECT_STREQ(column.name, "contact");
    EXPECT_EQ(column.flags & (RV_RTE_TAB_STOP | RV_RTE_VISIBLE), RV_RTE_TAB_STOP | RV_RTE_VISIBLE);
    EXPECT_STREQ(column.format, "[general]");

    void* account = view.instance().richText.computes.front().get();
    RvRteCompute compute{};
    ASSERT_EQ(rvrte_compute(view, account, &compute), 1);
    EXPECT_STREQ(compute.name, "account");
    EXPECT_STREQ(compute.expression, "'C-' + string(id, '0000')");
    EXPECT_STREQ(rvrte_expr_compute(view, account, 1), "C-0002");
    EXPECT_EQ(rvrte_expr_compute(view, account, rows), nullptr);
    long length = 0;
    EXPECT_STREQ(rvrte_format_column(view, nullptr, kContact, 0, &length), "Marta Okafor");
    EXPECT_EQ(length, 12);
    EXPECT_EQ(rvrte_column(view, account, &column), 0);
}

HWND editorOf(HWND view) {
    return FindWindowExA(view, nullptr, "RichEdit20A", nullptr);
}

// Where the editor holds the first place where the text is shown.
LONG indexOf(HWND view, std::string_view text) {
    const std::string shown = shownText(view);
    const std::string_view before = std::string_view{shown}.substr(0, shown.find(text));
    // The editor counts the end of a paragraph as one character, where the text has two.
    return static_cast<LONG>(before.size()) - static_cast<LONG>(std::ranges::count(before, '\n'));
}

POINT cornerOf(HWND editor, LONG index) {
    POINTL at{};
    SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), index);
    return {at.x, at.y};
}

// A point of the editor just inside the first place where the text is shown.
POINT pointOf(HWND view, std::string_view text) {
    const POINT at = cornerOf(editorOf(view), indexOf(view, text) + 2);
    return {at.x + 1, at.y + 2};
}

// What the editor draws of `length` characters from `from` of the first place where the text is shown, on one line:
// from the top left corner of the first to where the next character begins, and down to the next line.
RECT placeOf(HWND view, std::string_view text, size_t from, size_t length) {
    HWND editor = editorOf(view);
    const LONG first = indexOf(view, text) + static_cast<LONG>(from);
    const POINT start = cornerOf(editor, first), end = cornerOf(editor, first + static_cast<LONG>(length));
    const auto line = SendMessageA(editor, EM_EXLINEFROMCHAR, 0, first);
    const POINT next = cornerOf(editor, static_cast<LONG>(SendMessageA(editor, EM_LINEINDEX, line + 1, 0)));
    return {start.x, start.y, end.x, next.y};
}

// Answers the box that opens.
HWND doubleClickAt(HWND view, POINT at) {
    SendMessageA(editorOf(view), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    return FindWindowExA(editorOf(view), nullptr, "EDIT", nullptr);
}

HWND doubleClick(HWND view, std::string_view text) {
    return doubleClickAt(view, pointOf(view, text));
}

TEST_F(FormLetter, KeepsItsTextOffTheEdges) {
    POINTL first{};
    SendMessageA(editorOf(view), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
    EXPECT_GE(first.x, 8);
    EXPECT_GE(first.y, 4);
    SetWindowPos(view, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(editorOf(view), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
    EXPECT_GE(first.x, 8);
}

TEST_F(FormLetter, TakesAValueTypedOverItsField) {
    HWND box = doubleClick(view, "Marta Okafor,");
    ASSERT_TRUE(box);
    SetWindowTextA(box, "Ines Costa");
    SendMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(view.item(1, "contact"), "Ines Costa");
    EXPECT_THAT(shownText(view), HasSubstr("Dear Ines Costa,"));

    box = doubleClick(view, "Ines Costa,");
    ASSERT_TRUE(box);
    SetWindowTextA(box, "Nobody");
    SendMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(view.item(1, "contact"), "Ines Costa");

    EXPECT_FALSE(doubleClick(view, "C-0001"));
    EXPECT_FALSE(doubleClick(view, "Thank you"));
}

// An entry that the column refuses is kept in its box, as a cell's editor keeps it, and accepting it fails.
TEST_F(FormLetter, KeepsAnEntryThatItsColumnRefusesInItsBox) {
    view.reply(RVN_ITEM_ERROR, 1);
    HWND box = doubleClick(view, "Marta Okafor,");
    ASSERT_TRUE(box);
    const std::string tooLong = "Marta Okafor of the Harbour Office";  // over the column's 30 characters
    SetWindowTextA(box, tooLong.c_str());
    EXPECT_EQ(view.send(RVM_ACCEPTTEXT), -1);
    SendMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(box, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(view.eventsOf(RVN_ITEM_ERROR).size(), 3u);
    ASSERT_TRUE(IsWindow(box));
    EXPECT_EQ(FindWindowExA(editorOf(view), nullptr, "EDIT", nullptr), box);
    EXPECT_EQ(windowText(box), tooLong);
    EXPECT_EQ(view.item(1, "contact"), "Marta Okafor");
    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    EXPECT_EQ(db.connectAgain().scalar("select contact from customers where id = 1"), "Marta Okafor");

    SetWindowTextA(box, "Marta Okafor-Lee");
    EXPECT_EQ(view.send(RVM_ACCEPTTEXT), 1);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(view.item(1, "contact"), "Marta Okafor-Lee");
}

// What is typed into a field's box is told to the host as a cell's editor tells it, with the row, the column's object
// and the text, before it is stored; Escape then gives it up, and the preview takes it.
TEST_F(FormLetter, TellsTheHostOfEachChangeTypedIntoAFieldAndPreviewsIt) {
    std::vector<std::string> heard;
    view.on(RVN_EDIT_CHANGED, [&](const Event& event) {
        heard.push_back(fmt::format("{} {} {}", event.args[0], event.args[1] != 0 ? "object" : "none",
                                    reinterpret_cast<const char*>(event.args[2])));
        return 0;
    });
    // The RecordView's current row is the one typed into, from the first letter on.
    HWND box = doubleClick(view, "Marta Okafor,");
    ASSERT_TRUE(box);
    EXPECT_EQ(view.currentRow(), 1);
    SendMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_EQ(rvSetCurrentRowCol(view, 3, 0), RV_OK);
    box = doubleClick(view, "Ines Duarte,");
    ASSERT_TRUE(box);
    EXPECT_EQ(view.currentRow(), 3);
    EXPECT_THAT(heard, testing::IsEmpty());
    SetWindowTextA(box, "Ines");
    SendMessageA(box, EM_SETSEL, 4, 4);
    SendMessageA(box, WM_CHAR, 'a', 0);
    EXPECT_THAT(heard, ElementsAre("3 object Ines", "3 object Inesa"));
    SendMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(view.item(3, "contact"), "Ines Duarte");
    EXPECT_EQ(heard.size(), 2u);

    // The preview shows the letter with what is typed, and the field keeps it.
    box = doubleClick(view, "Ines Duarte,");
    ASSERT_TRUE(box);
    SetWindowTextA(box, "Ines Costa");
    ASSERT_EQ(view.modify("recordview.print.preview=yes"), "");
    EXPECT_EQ(view.item(3, "contact"), "Ines Costa");
    ASSERT_EQ(view.modify("recordview.print.preview=no"), "");
    EXPECT_EQ(view.item(3, "contact"), "Ines Costa");

    // A host that ends the RecordView in the event ends the typing with it.
    box = doubleClick(view, "Ines Costa,");
    ASSERT_TRUE(box);
    view.on(RVN_EDIT_CHANGED, [&](const Event&) {
        DestroyWindow(view);
        return 0;
    });
    SetWindowTextA(box, "Gone");
    EXPECT_FALSE(IsWindow(view));
}

// The box covers the field that it edits and stands no further off than its own edge.
void expectOver(HWND view, HWND box, const RECT& field, const std::string& what) {
    ASSERT_TRUE(box) << what;
    RECT place{};
    GetWindowRect(box, &place);
    MapWindowPoints(nullptr, editorOf(view), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_LE(place.left, field.left) << what;
    EXPECT_GE(place.left, field.left - 6) << what;
    EXPECT_LE(place.top, field.top) << what;
    EXPECT_GE(place.top, field.top - 6) << what;
    EXPECT_GE(place.right, field.right) << what;
    EXPECT_GE(place.bottom, field.bottom) << what;
}

TEST(LetterFieldBox, StandsOverItsFieldAtTheStartTheMiddleAndTheEndOfALine) {
    const Database db{exampleFile("sales.sql")};
    // The contact ends its line here; the city stands alone on one and in the middle of another.
    View view{exampleWith("CONTACT}{\\fldrslt }},", "CONTACT}{\\fldrslt }}"),
              {.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL, .width = 600, .height = 300}};
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(view.send(RVM_RETRIEVE), 12);
    ASSERT_EQ(view.describe("recordview.richtext.toolbar"), "yes");
    ASSERT_EQ(view.describe("recordview.richtext.rulerbar"), "yes");
    HWND editor = editorOf(view);
    // The box opened on the field's value where it stands between `before` and `after`.
    const auto openOver = [&](std::string_view before, const std::string& value, std::string_view after,
                              const std::string& what) {
        const std::string text = fmt::format("{}{}{}", before, value, after);
        // The editor ends a line with one character.
        const size_t from = before.size() - static_cast<size_t>(std::ranges::count(before, '\n'));
        const RECT field = placeOf(view, text, from, value.size());
        RECT client{};
        GetClientRect(editor, &client);
        ASSERT_GE(field.top, 0) << what;
        ASSERT_LE(field.bottom, client.bottom) << what;
        HWND box = doubleClickAt(view, {(field.left + field.right) / 2, (field.top + field.bottom) / 2});
        expectOver(view, box, field, what);
        if (box)
            SendMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    for (const int row : {2, 1, 12}) {
        ASSERT_EQ(rvSetCurrentRowCol(view, row, 0), RV_OK);
        for (const int scrolled : {0, 2}) {
            SendMessageA(editor, EM_LINESCROLL, 0, scrolled);
            const bool headerAbove = cornerOf(editor, 0).y < 0;
            ASSERT_EQ(headerAbove, scrolled > 0);
            const std::string where = fmt::format("row {}, {} lines scrolled: ", row, scrolled);
            const std::string street = view.item(row, "street"), city = view.item(row, "city");
            openOver("", view.item(row, "name"), "\r\n", where + "the first line of the detail");
            openOver("", street, "\r\n", where + "the start of a line");
            openOver(street + "\r\n", city, "\r\n", where + "a line of its own");
            openOver("Dear ", view.item(row, "contact"), "\r\n", where + "the end of a line");
            openOver("", city, " opens", where + "the middle of a line");
        }
    }

    // An open box keeps to its field while the letter scrolls under it.
    SendMessageA(editor, EM_LINESCROLL, 0, -100);
    const std::string street = view.item(12, "street");
    HWND box = doubleClickAt(view, pointOf(view, street));
    const RECT before = placeOf(view, street, 0, street.size());
    SendMessageA(editor, WM_VSCROLL, SB_LINEDOWN, 0);
    const RECT after = placeOf(view, street, 0, street.size());
    ASSERT_LT(after.top, before.top);
    expectOver(view, box, after, "scrolled");
    // And while the row's other values change before it.
    ASSERT_EQ(rvSetItemString(view, 12, 2, "Larkspur Hotel and Conference Rooms"), RV_OK);
    ASSERT_EQ(FindWindowExA(editor, nullptr, "EDIT", nullptr), box);
    SendMessageA(editor, WM_VSCROLL, SB_LINEUP, 0);
    expectOver(view, box, placeOf(view, street, 0, street.size()), "after a change");
    // And across, in a window narrower than the paper.
    SetWindowPos(view, nullptr, 0, 0, 420, 300, SWP_NOMOVE | SWP_NOZORDER);
    const std::string city = view.item(12, "city");
    box = doubleClickAt(view, pointOf(view, city + " opens"));
    const RECT left = placeOf(view, city + " opens", 0, city.size());
    SendMessageA(editor, WM_HSCROLL, SB_LINERIGHT, 0);
    const RECT right = placeOf(view, city + " opens", 0, city.size());
    ASSERT_LT(right.left, left.left);
    expectOver(view, box, right, "scrolled across");
}

TEST(LetterFieldBox, WhatIsTypedGoesToTheRowThatItWasTypedOver) {
    const Database db{exampleFile("sales.sql")};
    View view{exampleFile("definitions/richtext.rvd"), {.width = 600, .height = 500}};
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(view.send(RVM_RETRIEVE), 12);
    const auto typeOver = [&](std::string_view field, const char* text) {
        HWND box = doubleClick(view, field);
        EXPECT_TRUE(box) << field;
        if (box)
            SetWindowTextA(box, text);
    };
    // Moved on by a caller, the box is left, and what was typed stored.
    typeOver("14 Quarry Lane", "1 New Street");
    view.send(RVM_SCROLLNEXTROW);
    EXPECT_EQ(view.currentRow(), 2);
    EXPECT_FALSE(FindWindowExA(editorOf(view), nullptr, "EDIT", nullptr));
    EXPECT_EQ(view.item(1, "street"), "1 New Street");
    EXPECT_EQ(view.item(2, "street"), "220 Harbor Street");
    typeOver("220 Harbor Street", "9 Pier Road");
    ASSERT_EQ(rvSetCurrentRowCol(view, 3, 0), RV_OK);
    EXPECT_EQ(view.item(2, "street"), "9 Pier Road");
    EXPECT_EQ(view.item(3, "street"), "5 Market Square");
    // An update writes what is being typed.
    typeOver("5 Market Square", "6 Market Square");
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(db.connectAgain().scalar("select street from customers where id = 3"), "6 Market Square");
    EXPECT_EQ(db.connectAgain().scalar("select street from customers where id = 2"), "9 Pier Road");
}

TEST_F(FormLetter, NamesTheFieldUnderThePointer) {
    const auto underPointer = [&](std::string_view text) {
        POINT screen = pointOf(view, text);
        ClientToScreen(editorOf(view), &screen);
        SetCursorPos(screen.x, screen.y);
        char name[40] = "";
        EXPECT_EQ(rvGetObjectUnderMouse(view, name), 1);
        return std::string{name};
    };
    EXPECT_EQ(underPointer("Marta Okafor,"), "contact\t1");
    EXPECT_EQ(underPointer("C-0001"), "account\t1");
    EXPECT_EQ(underPointer("Thank you"), "");
}

TEST_F(FormLetter, KeepsItsOtherFieldsWhenTheFirstIsDestroyed) {
    ASSERT_EQ(view.modify("destroy name"), "");
    const std::string shown = shownText(view);
    EXPECT_THAT(shown, Not(HasSubstr("Alder & Finch Books")));
    EXPECT_THAT(shown, HasSubstr("Dear Marta Okafor,"));
    EXPECT_THAT(shown, HasSubstr("14 Quarry Lane"));
}

// The bars, the editor and the preview's pages, as the control lays them out in its window.
struct Layout {
    explicit Layout(HWND view) {
        for (HWND panel = FindWindowExA(view, nullptr, "KfRtcPanel", nullptr); panel;
             panel = FindWindowExA(view, panel, "KfRtcPanel", nullptr))
            panels.push_back(panel);
        editor = editorOf(view);
    }
    // The visible bars from the top, with the editor last.
    std::vector<RECT> shown(HWND view) const {
        std::vector<RECT> places;
        for (HWND window : panels) {
            if (IsWindowVisible(window) && !(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL))
                places.push_back(placeIn(view, window));
        }
        std::ranges::sort(places, {}, &RECT::top);
        if (IsWindowVisible(editor))
            places.push_back(placeIn(view, editor));
        return places;
    }
    HWND preview() const {
        const auto found = std::ranges::find_if(
            panels, [](HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL) != 0; });
        return found == panels.end() ? nullptr : *found;
    }
    static RECT placeIn(HWND view, HWND window) {
        RECT place{};
        GetWindowRect(window, &place);
        MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&place), 2);
        return place;
    }

    std::vector<HWND> panels;
    HWND editor = nullptr;
};

using LetterWithBars = FormLetter;

TEST_F(LetterWithBars, ShowsTheBarsTheOptionsAskForAboveTheDocument) {
    const Layout layout{view};
    RECT client{};
    GetClientRect(view, &client);
    const auto stacked = [&](size_t count) {
        const std::vector<RECT> places = layout.shown(view);
        EXPECT_EQ(places.size(), count + 1);
        LONG top = 0;
        for (const RECT& place : places) {
            EXPECT_EQ(place.top, top);
            EXPECT_GT(place.bottom, place.top);
            EXPECT_EQ(place.left, 0);
            EXPECT_EQ(place.right, client.right);
            top = place.bottom;
        }
        EXPECT_EQ(top, client.bottom);
    };
    stacked(3);
    // The band under the pointer is the document's, not a bar's.
    const auto bandAt = [&](const RECT& place) {
        POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        ClientToScreen(view, &middle);
        SetCursorPos(middle.x, middle.y);
        char band[40] = "";
        rvGetBandUnderMouse(view, band);
        return std::string{band};
    };
    EXPECT_EQ(bandAt(layout.shown(view).front()), "");
    EXPECT_EQ(bandAt(layout.shown(view).back()), "detail\t1");
    EXPECT_EQ(view.describe("recordview.richtext.toolbar"), "yes");
    EXPECT_EQ(view.modify("recordview.richtext.toolbar=no"), "");
    stacked(2);
    EXPECT_EQ(view.modify("recordview.richtext.rulerbar=no recordview.richtext.tabbar=no"), "");
    stacked(0);
    EXPECT_EQ(view.modify("recordview.richtext.tabbar=yes"), "");
    stacked(1);
    SetWindowPos(view, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(view, &client);
    stacked(1);
    // The document scrolls with the bars the window was asked for, and this one was asked for none.
    EXPECT_FALSE(GetWindowLongA(layout.editor, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

// The document of the detail section as the definition holds it.
std::string detailText(const View& view) {
    return view.describe("recordview.detail.text");
}

void selectText(HWND view, std::string_view text) {
    const std::string shown = shownText(view);
    const std::string_view before = std::string_view{shown}.substr(0, shown.find(text));
    const auto from = static_cast<LONG>(before.size() - std::ranges::count(before, '\n'));
    CHARRANGE range{from, from + static_cast<LONG>(text.size())};
    SendMessageA(editorOf(view), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

CHARFORMAT2A formatOf(HWND view, std::string_view text) {
    selectText(view, text);
    CHARFORMAT2A format{};
    format.cbSize = sizeof format;
    SendMessageA(editorOf(view), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format;
}

bool isBold(HWND view, std::string_view text) {
    const CHARFORMAT2A format = formatOf(view, text);
    return (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
}

HWND toolButton(HWND view, const char* text) {
    HWND tools = nullptr;
    for (HWND panel : Layout{view}.panels) {
        if (HWND button = FindWindowExA(panel, nullptr, "Button", text))
            tools = button;
    }
    return tools;
}

// A canvas of a window's size, and what the window shows painted afresh on it.
RECT clientOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

void paint(HWND window, const Canvas& picture) {
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(static_cast<HDC>(picture)), PRF_CLIENT);
}

TEST(LetterBars, TheRulerShowsThePaperAndTheTabBarTheStopsOfTheParagraph) {
    const Database db{exampleFile("sales.sql")};
    // A tab stop at two inches in the paragraph of the thanks, and margins of one inch and a half on letter paper.
    std::string definition = exampleWith("Thank you", "\\tx2880 Thank\\tab you");
    definition = exampleWith("print.margin.right=1000", "print.margin.right=1500", definition);
    View view{definition, {.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL, .width = 900, .height = 500}};
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(view.send(RVM_RETRIEVE), 12);
    const Layout layout{view};
    std::vector<HWND> bars;
    for (HWND panel : layout.panels) {
        if (IsWindowVisible(panel) && !FindWindowExA(panel, nullptr, "Button", nullptr))
            bars.push_back(panel);
    }
    ASSERT_EQ(bars.size(), 2u);
    std::ranges::sort(bars, {}, [&](HWND bar) { return Layout::placeIn(view, bar).top; });
    const int dpi = GetDeviceCaps(WindowDc{nullptr}, LOGPIXELSX);
    POINTL first{};
    SendMessageA(layout.editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);

    // White between the margins, from where the text begins, six inches wide; grey margins on either side.
    const Canvas ruler{clientOf(bars[0]).right, clientOf(bars[0]).bottom};
    paint(bars[0], ruler);
    const int middle = ruler.size().cy / 2 - 3;
    const RECT white = ruler.boundsWhere([&](int x, int y) { return y == middle && ruler.at(x, y) == Canvas::kWhite; });
    EXPECT_NEAR(white.left, first.x, 2);
    EXPECT_NEAR(white.right - white.left, 6 * dpi, 2);
    EXPECT_EQ(ruler.at(white.right + 3, middle), GetSysColor(COLOR_BTNSHADOW));

    // Off that paragraph no stop is set; on it, one stands at two inches.
    const RECT tabs = clientOf(bars[1]);
    const Canvas before{tabs.right, tabs.bottom}, after{tabs.right, tabs.bottom};
    paint(bars[1], before);
    selectText(view, "you for");
    paint(bars[1], after);
    const auto stem = [&](const Canvas& bar) {
        int black = 0;
        for (int y = 0; y < tabs.bottom; ++y)
            black += bar.at(first.x + 2 * dpi, y) == RGB(0, 0, 0) ? 1 : 0;
        return black;
    };
    EXPECT_LE(stem(before), 1);  // The line along the bottom.
    EXPECT_GE(stem(after), 6);
    // The editor's own stops, every half inch, come only after it.
    const COLORREF ground = after.at(0, 0);
    EXPECT_NE(before.at(first.x + dpi / 2, tabs.bottom - 4), ground);
    EXPECT_EQ(after.at(first.x + dpi / 2, tabs.bottom - 4), ground);
    EXPECT_NE(after.at(first.x + 5 * dpi / 2, tabs.bottom - 4), ground);

    // Too low for the letter, the document scrolls with the bar that the window was asked for.
    SetWindowPos(view, nullptr, 0, 0, 900, 250, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(GetWindowLongA(layout.editor, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL);
}

TEST_F(LetterWithBars, ABoldButtonMakesTheSelectionBoldInEveryLetter) {
    HWND bold = toolButton(view, "B");
    ASSERT_TRUE(bold);
    const std::string before = shownText(view);
    ASSERT_FALSE(isBold(view, "Thank you"));
    // A selection over plain text and over a field, whose value takes the format in every row.
    selectText(view, "Thank you");
    SendMessageA(bold, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(bold, BM_GETCHECK, 0, 0), BST_CHECKED);
    selectText(view, "Marta Okafor");
    SendMessageA(bold, BM_CLICK, 0, 0);
    EXPECT_EQ(shownText(view), before);
    EXPECT_TRUE(isBold(view, "Thank you"));
    EXPECT_FALSE(isBold(view, "for ordering"));
    EXPECT_TRUE(isBold(view, "Marta Okafor"));
    EXPECT_FALSE(isBold(view, "Dear"));

    ASSERT_EQ(rvSetCurrentRowCol(view, 2, 0), RV_OK);
    EXPECT_THAT(shownText(view), HasSubstr("Dear Tom Lindqvist,"));
    EXPECT_TRUE(isBold(view, "Thank you"));
    EXPECT_TRUE(isBold(view, "Tom Lindqvist"));
    EXPECT_EQ(occurrences(detailText(view), "INPUTFIELD"), 6u);

    // The button shows the format of the selection, and pressed again takes it off.
    selectText(view, "Thank you");
    EXPECT_EQ(SendMessageA(bold, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(bold, BM_CLICK, 0, 0);
    EXPECT_FALSE(isBold(view, "Thank you"));
    EXPECT_TRUE(isBold(view, "Tom Lindqvist"));

    // The format is the definition's: it is written out and compiled again.
    const std::string syntax = view.describe("recordview.syntax");
    EXPECT_THAT(syntax, HasSubstr("richtext.toolbar=yes"));
    View again{syntax, {.width = 600, .height = 500}};
    rvSetTrans(again, db.transaction());
    ASSERT_EQ(again.send(RVM_RETRIEVE), rows);
    EXPECT_TRUE(isBold(again, "Marta Okafor"));
    EXPECT_FALSE(isBold(again, "Thank you"));
}

// The visible windows with a vertical scroll bar: the window given and those under it.
void addWithVerticalBars(HWND window, std::vector<HWND>& found) {
    if (IsWindowVisible(window) && (GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL))
        found.push_back(window);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        addWithVerticalBars(child, found);
}

std::vector<HWND> withVerticalBars(HWND view) {
    std::vector<HWND> found;
    addWithVerticalBars(view, found);
    return found;
}

TEST(LetterPreview, IsShownFromTheStartWhenTheDefinitionAsksForIt) {
    const Database db{exampleFile("sales.sql")};
    // Made as a frame makes it: asked for both bars, and sized once the frame lays out its children.
    View view{exampleWith("processing=7", "processing=7 print.preview=yes"),
              {.style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | RVS_SPLIT_SCROLL, .width = 0, .height = 0}};
    MoveWindow(view, 0, 0, 600, 500, TRUE);
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(view.send(RVM_RETRIEVE), 12);
    const Layout layout{view};
    ASSERT_TRUE(layout.preview());
    EXPECT_TRUE(IsWindowVisible(layout.preview()));
    // The pages scroll with the one bar, which spans all of them.
    EXPECT_THAT(withVerticalBars(view), ElementsAre(layout.preview()));
    SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(layout.preview(), SB_VERT, &bar));
    EXPECT_GT(bar.nMax + 1, 12 * static_cast<int>(bar.nPage));
    EXPECT_EQ(view.describe("recordview.print.preview"), "yes");
    EXPECT_EQ(view.describe("evaluate('pagecount()', 1)"), "12");
}

TEST(LetterMarks, ShowBlanksTabsAndParagraphEndsWhenAskedFor) {
    const Database db{exampleFile("sales.sql")};
    View view{exampleWith("Thank you", "Thank\\tab you"), {.width = 600, .height = 500}};
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(view.send(RVM_RETRIEVE), 12);
    HWND editor = editorOf(view);
    const RECT client = clientOf(editor);
    // Where a blank, a tab and a paragraph's end of the text are, as boxes just as high as their line.
    const auto boxAt = [&](std::string_view text, int after) {
        const std::string shown = shownText(view);
        const std::string_view before = std::string_view{shown}.substr(0, shown.find(text) + after);
        const auto index = static_cast<LONG>(before.size() - std::ranges::count(before, '\n'));
        POINTL from{}, to{};
        SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&from), index);
        SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&to), index + 1);
        return RECT{from.x, from.y, to.y == from.y ? to.x : from.x + 10, from.y + 14};
    };
    const RECT blank = boxAt("Dear ", 4), tab = boxAt("Thank\tyou", 5), end = boxAt("sincerely,", 10);
    const auto inked = [&](const char* options) {
        for (const char* option : {"spaces", "tabs", "returns"}) {
            const std::string on = std::string_view{options}.find(option) != std::string_view::npos ? "yes" : "no";
            EXPECT_EQ(view.modify(fmt::format("recordview.richtext.{}visible={}", option, on)), "");
        }
        const Canvas picture{client.right, client.bottom};
        paint(editor, picture);
        return std::vector<bool>{picture.hasInk(blank), picture.hasInk(tab), picture.hasInk(end)};
    };
    EXPECT_EQ(inked(""), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(inked("spaces"), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(inked("tabs"), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(inked("returns"), (std::vector<bool>{false, false, true}));
    // The marks are not the letter's: its text is as it was.
    EXPECT_THAT(shownText(view), HasSubstr("Dear Marta Okafor,"));
}

// A letter with a small picture: a square of one colour, a bitmap of 4 by 4 pixels shown at a size given in twips.
constexpr COLORREF kPictureColor = RGB(200, 30, 30);

std::string letterWithPicture(std::string_view where, std::string_view around, int twips) {
    std::string bitmap;
    const auto append = [&](const auto& value) { bitmap.append(reinterpret_cast<const char*>(&value), sizeof value); };
    append(BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0});
    // One pixel more than the bitmap has, for readers that take its bits from after a palette entry.
    for (int pixel = 0; pixel < 17; ++pixel)
        append(Canvas::swapRedAndBlue(kPictureColor));
    std::string hex;
    for (const char byte : bitmap)
        hex += fmt::format("{:02x}", static_cast<unsigned char>(byte));
    const std::string picture =
        fmt::format("{{\\pict\\dibitmap0\\picw4\\pich4\\picwgoal{0}\\pichgoal{0} {1}}}", twips, hex);
    return exampleWith(where, fmt::vformat(around, fmt::make_format_args(picture)));
}

// Whether each side of the picture has a line just outside it, and whether anything is drawn a pixel further out at its
// left or right.
std::vector<bool> framing(const Canvas& picture, const RECT& square) {
    const auto lined = [&](const RECT& side) {
        return picture.boundsWhere([&](int x, int y) { return picture.at(x, y) != Canvas::kWhite; }, side) == side;
    };
    const RECT outside{square.left - 1, square.top - 1, square.right + 1, square.bottom + 1};
    return {
        lined({outside.left, outside.top, outside.right, square.top}),
        lined({outside.left, square.bottom, outside.right, outside.bottom}),
        lined({outside.left, outside.top, square.left, outside.bottom}),
        lined({square.right, outside.top, outside.right, outside.bottom}),
        picture.hasInk({outside.left - 1, outside.top, outside.left, outside.bottom}) ||
            picture.hasInk({outside.right, outside.top, outside.right + 1, outside.bottom}),
    };
}

TEST(LetterPictures, HaveAThinFrameOnTheScreenWhenAskedFor) {
    struct Case {
        std::string_view where, around;
        int twips;
    };
    // In a paragraph of its own, and on a line of text higher than the picture, which stands on the line's base.
    for (const auto& [where, around, twips] :
         {Case{"Yours sincerely,", "{}\\par\\par Yours sincerely,", 600}, Case{"Thank you", "Thank {} you", 120}}) {
        SCOPED_TRACE(around);
        const Database db{exampleFile("sales.sql")};
        View view{letterWithPicture(where, around, twips), {.width = 600, .height = 500}};
        rvSetTrans(view, db.transaction());
        ASSERT_EQ(view.send(RVM_RETRIEVE), 12);
        HWND editor = editorOf(view);
        const RECT client = clientOf(editor);
        const std::string document = detailText(view);
        RECT shown{};
        const auto framed = [&](const char* option) {
            EXPECT_EQ(view.modify(fmt::format("recordview.richtext.pictureframe={}", option)), "");
            const Canvas picture{client.right, client.bottom};
            paint(editor, picture);
            const RECT square = picture.boundsOf(kPictureColor);
            EXPECT_TRUE(shown.right == 0 || square == shown) << "the frame covers the picture";
            shown = square;
            return framing(picture, square);
        };
        EXPECT_EQ(framed("no"), (std::vector<bool>{false, false, false, false, false}));
        const int pixels = MulDiv(twips, GetDeviceCaps(WindowDc{nullptr}, LOGPIXELSX), 1440);
        EXPECT_EQ(shown.right - shown.left, pixels);
        EXPECT_EQ(shown.bottom - shown.top, pixels);
        EXPECT_EQ(framed("yes"), (std::vector<bool>{true, true, true, true, false}));
        EXPECT_EQ(framed("no"), (std::vector<bool>{false, false, false, false, false}));
        // The frame is not the letter's.
        EXPECT_EQ(detailText(view), document);
    }
}

TEST(LetterPictures, HaveTheirFrameInThePreviewToo) {
    const Database db{exampleFile("sales.sql")};
    // Wide enough for the pages to be shown at their whole size.
    View view{letterWithPicture("Yours sincerely,", "{}\\par\\par Yours sincerely,", 600),
              {.width = 1000, .height = 700}};
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(view.send(RVM_RETRIEVE), 12);
    EXPECT_EQ(view.modify("recordview.print.preview=yes"), "");
    const Layout layout{view};
    ASSERT_TRUE(layout.preview());
    const RECT client = clientOf(layout.preview());
    const auto framed = [&](const char* option) {
        EXPECT_EQ(view.modify(fmt::format("recordview.richtext.pictureframe={}", option)), "");
        const Canvas picture{client.right, client.bottom};
        paint(layout.preview(), picture);
        const RECT square = picture.boundsOf(kPictureColor);
        EXPECT_EQ(square.right - square.left, MulDiv(600, GetDeviceCaps(WindowDc{nullptr}, LOGPIXELSX), 1440));
        return framing(picture, square);
    };
    EXPECT_EQ(framed("no"), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(framed("yes"), (std::vector<bool>{true, true, true, true, false}));
}

// The preview shows the header and footer of each page where the print has them: the header's heading, in its colour,
// at the top of the text, and the footer, the last ink on the sheet, at its foot inside the bottom margin.
// The preview, the one panel shown, painted afresh on a colour that it never uses; null when no panel is shown.
std::unique_ptr<Canvas> paintedPreview(const View& view) {
    const Layout layout{view};
    const auto shown = std::ranges::find_if(layout.panels, IsWindowVisible);
    if (shown == layout.panels.end())
        return nullptr;
    const RECT client = clientOf(*shown);
    auto picture = std::make_unique<Canvas>(client.right, client.bottom, RGB(1, 2, 3));
    paint(*shown, *picture);
    return picture;
}

TEST(LetterPreview, ShowsTheHeaderAndFooterOfEachPageWhereThePrintHasThem) {
    std::string paragraphs;
    for (int line = 1; line <= kLongLetterItems; ++line)
        paragraphs += fmt::format("Item{:03}.\\par\n", line);
    const Database db{exampleFile("sales.sql")};
    const std::string oneRow = lettersTo("id = 1");
    for (const auto& [definition, pages] :
         {std::pair{oneRow, 1}, {exampleWith("Yours sincerely,", paragraphs + "Yours sincerely,", oneRow), 3}}) {
        SCOPED_TRACE(fmt::format("{} pages", pages));
        // Narrow, so that each sheet is shown smaller and every one of them is in the window.
        View view{definition, {.width = 400, .height = 1600}};
        rvSetTrans(view, db.transaction());
        ASSERT_EQ(view.send(RVM_RETRIEVE), 1);
        EXPECT_EQ(view.modify("recordview.print.preview=yes"), "");
        // Its scroll bar goes when its sheets fit in it.
        const std::unique_ptr<Canvas> painted = paintedPreview(view);
        ASSERT_TRUE(painted);
        const Canvas& picture = *painted;
        const RECT client{0, 0, picture.size().cx, picture.size().cy};
        // The sheets, one under the other: white down their left margin, inside their frames.
        const int margin = picture.boundsOf(Canvas::kWhite).left + 2;
        std::vector<RECT> sheets;
        for (int y = 0; y < client.bottom; ++y) {
            if (picture.at(margin, y) != Canvas::kWhite)
                continue;
            if (sheets.empty() || sheets.back().bottom < y)
                sheets.push_back({margin, y, 0, y});
            sheets.back().bottom = y + 1;
        }
        ASSERT_EQ(sheets.size(), static_cast<size_t>(pages));
        for (RECT& sheet : sheets) {
            sheet.right = picture.boundsOf(Canvas::kWhite, {margin, sheet.top, client.right, sheet.top + 1}).right;
            const double height = sheet.bottom - sheet.top;
            const RECT ink =
                picture.boundsWhere([&](int x, int y) { return picture.at(x, y) != Canvas::kWhite; }, sheet);
            const RECT heading = picture.boundsWhere(
                [&](int x, int y) {
                    const COLORREF c = picture.at(x, y);
                    return GetRValue(c) > GetGValue(c) && GetGValue(c) > GetBValue(c) &&
                           GetRValue(c) - GetBValue(c) > 30;
                },
                sheet);
            ASSERT_GT(heading.bottom, heading.top);
            EXPECT_NEAR(heading.top, ink.top, 1);
            EXPECT_GT((ink.top - sheet.top) / height, 0.8 / 11);
            EXPECT_LT((ink.top - sheet.top) / height, 1.2 / 11);
            EXPECT_GT((ink.bottom - sheet.top) / height, 0.85);
            EXPECT_LE((ink.bottom - sheet.top) / height, 10.2 / 11 + 1 / height);
        }
    }
}

TEST(LetterPreview, LaysTheSheetAsThePrintOrientationSays) {
    const Database db{exampleFile("sales.sql")};
    for (const auto& [orientation, wide] : {std::pair{0, false}, {1, true}, {2, false}}) {
        View view{lettersTo("id = 1"), {.width = 1000, .height = 1200}};
        rvSetTrans(view, db.transaction());
        ASSERT_EQ(view.send(RVM_RETRIEVE), 1);
        EXPECT_EQ(view.modify(fmt::format("recordview.print.orientation={} recordview.print.preview=yes", orientation)),
                  "");
        const std::unique_ptr<Canvas> picture = paintedPreview(view);
        ASSERT_TRUE(picture);
        const RECT sheet = picture->boundsOf(Canvas::kWhite);
        ASSERT_GT(sheet.bottom - sheet.top, picture->size().cy / 2) << "the sheet is shown whole";
        EXPECT_EQ(sheet.right - sheet.left > sheet.bottom - sheet.top, wide) << orientation;
    }
}

TEST(LetterFile, GivesTheDetailOfALetterThatHasNone) {
    const std::string path = (std::filesystem::current_path() / "letter.rtf").string();
    writeTestFile(path, "{\\rtf1\\ansi From the file, {\\field{\\*\\fldinst INPUTFIELD CONTACT}{\\fldrslt }}.\\par}");
    const Database db{exampleFile("sales.sql")};
    std::string definition = exampleFile("definitions/richtext.rvd");
    const size_t detail = definition.find("detail(text=");
    const size_t footer = definition.find("footer(text=");
    ASSERT_LT(detail, footer);
    definition.erase(detail, footer - detail);
    for (const auto& [initial, shown] : {std::pair{path, "From the file, Marta Okafor."}, {path + ".none", ""}}) {
        View view{
            exampleWith("processing=7", fmt::format("processing=7 richtext.initialfile=\"{}\"", initial), definition),
            {.width = 600, .height = 500}};
        rvSetTrans(view, db.transaction());
        ASSERT_EQ(view.send(RVM_RETRIEVE), 12);
        if (*shown)
            EXPECT_THAT(shownText(view), HasSubstr(shown));
        else
            EXPECT_THAT(shownText(view), Not(HasSubstr("From the file")));
        EXPECT_THAT(shownText(view), HasSubstr("Alder Paper Supply"));
    }
}

TEST(LetterFields, HaveTheirBackgroundColourOnTheScreen) {
    const Database db{exampleFile("sales.sql")};
    View view{exampleWith("richtext.headerfooter=yes", "richtext.headerfooter=yes richtext.inputfieldbackcolor=65535"),
              {.width = 600, .height = 500}};
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(view.send(RVM_RETRIEVE), 12);
    const auto background = [&](std::string_view text) {
        const CHARFORMAT2A format = formatOf(view, text);
        return (format.dwMask & CFM_BACKCOLOR) && !(format.dwEffects & CFE_AUTOBACKCOLOR) ? format.crBackColor
                                                                                          : CLR_INVALID;
    };
    EXPECT_EQ(background("Marta Okafor"), RGB(255, 255, 0));
    EXPECT_EQ(background("C-0001"), RGB(255, 255, 0));
    EXPECT_EQ(background("Dear"), CLR_INVALID);
    ASSERT_EQ(rvSetCurrentRowCol(view, 2, 0), RV_OK);
    EXPECT_EQ(background("Tom Lindqvist"), RGB(255, 255, 0));
    // Fields that begin a line, every character of them.
    EXPECT_EQ(background("220 Harbor Street"), RGB(255, 255, 0));
    EXPECT_EQ(background("Port Ellis"), RGB(255, 255, 0));
    // A transparent colour leaves them on the document's ground.
    EXPECT_EQ(view.modify("recordview.richtext.inputfieldbackcolor=536870912"), "");
    EXPECT_EQ(background("Tom Lindqvist"), CLR_INVALID);
}

// Right-clicks the text and picks the first entry of the menu, if one comes.
void pickFromMenu(HWND view, std::string_view at) {
    const POINT point = pointOf(view, at);
    PostMessageA(editorOf(view), WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(editorOf(view), WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(editorOf(view), WM_RBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

TEST_F(LetterWithBars, ThePopUpMenuFormatsTheSelectionWhenTheOptionAllowsIt) {
    selectText(view, "Thank you");
    pickFromMenu(view, "Yours");
    EXPECT_TRUE(isBold(view, "Thank you"));
    EXPECT_THAT(detailText(view), HasSubstr("\\b"));
    EXPECT_EQ(view.modify("recordview.richtext.popmenu=no"), "");
    selectText(view, "Thank you");
    pickFromMenu(view, "Yours");
    EXPECT_TRUE(isBold(view, "Thank you"));
}

TEST_F(LetterWithBars, ADisplayOnlyLetterTakesNoFormat) {
    EXPECT_EQ(view.modify("recordview.richtext.displayonly=yes"), "");
    HWND bold = toolButton(view, "B");
    ASSERT_TRUE(bold);
    EXPECT_FALSE(IsWindowEnabled(bold));
    const std::string before = detailText(view);
    selectText(view, "Thank you");
    SendMessageA(bold, BM_CLICK, 0, 0);
    EXPECT_EQ(detailText(view), before);
    EXPECT_FALSE(isBold(view, "Thank you"));
}

TEST_F(LetterWithBars, PreviewShowsEachPageAsASheetOfPaper) {
    EXPECT_EQ(view.modify("recordview.print.preview=yes"), "");
    const Layout layout{view};
    ASSERT_TRUE(layout.preview());
    EXPECT_TRUE(IsWindowVisible(layout.preview()));
    EXPECT_TRUE(layout.shown(view).empty());  // Neither the bars nor the editor.
    EXPECT_EQ(view.describe("evaluate('pagecount()', 1)"), std::to_string(rows));
    EXPECT_EQ(view.describe("evaluate('page()', 1)"), "1");

    RECT client{};
    GetClientRect(layout.preview(), &client);
    const Canvas picture{client.right, client.bottom, RGB(1, 2, 3)};
    SendMessageA(layout.preview(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(static_cast<HDC>(picture)), PRF_CLIENT);
    // Paper of a letter's proportions, framed in black, with a shadow at its right and below, on the window's ground.
    const RECT paper = picture.boundsOf(Canvas::kWhite);
    ASSERT_GT(paper.right, paper.left);
    const LONG width = paper.right - paper.left + 2;
    EXPECT_GT(width, client.right / 2);
    const int middle = (paper.top + paper.bottom) / 2;
    EXPECT_EQ(picture.at(paper.left - 1, middle), RGB(0, 0, 0));
    EXPECT_EQ(picture.at(paper.right, middle), RGB(0, 0, 0));
    EXPECT_EQ(picture.at(paper.right + 2, middle), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(picture.at(paper.left - 4, middle), GetSysColor(COLOR_APPWORKSPACE));
    EXPECT_EQ(picture.at(paper.left + 2, paper.top - 1), RGB(0, 0, 0));
    // The letter's text lies inside the margins: one inch of the sheet's 8.5 on the left.
    const RECT ink = picture.inkBounds({paper.left, paper.top, paper.right, paper.bottom});
    EXPECT_TRUE(ink.right > ink.left);
    const RECT text = picture.boundsWhere(
        [&](int x, int y) {
            const COLORREF c = picture.at(x, y);
            return c != Canvas::kWhite && GetRValue(c) < 128;
        },
        {paper.left + 1, paper.top + 1, paper.right - 1, paper.bottom - 1});
    EXPECT_NEAR(text.left - paper.left, width / 8.5, width / 40.0);

    // On paper the fields are not underlined as they are on the screen.
    HWND paperEditor = FindWindowExA(layout.preview(), nullptr, "RichEdit20A", nullptr);
    ASSERT_TRUE(paperEditor);
    SendMessageA(paperEditor, EM_SETSEL, 0, -1);
    CHARFORMAT2A look{};
    look.cbSize = sizeof look;
    SendMessageA(paperEditor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&look));
    EXPECT_TRUE((look.dwMask & CFM_UNDERLINE) && !(look.dwEffects & CFE_UNDERLINE));

    // Scrolled down, the page at the top is a later one.
    SendMessageA(layout.preview(), WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessageA(layout.preview(), WM_VSCROLL, SB_PAGEDOWN, 0);
    const int page = std::stoi(view.describe("evaluate('page()', 1)"));
    EXPECT_GT(page, 1);
    // Each letter takes one page here, so the row at the top is the page's.
    EXPECT_EQ(view.describe("recordview.firstrowonpage"), std::to_string(page));

    EXPECT_EQ(view.modify("recordview.print.preview=no"), "");
    EXPECT_FALSE(IsWindowVisible(layout.preview()));
    EXPECT_EQ(layout.shown(view).size(), 4u);
}

TEST_F(LetterWithBars, PreviewBreaksTheLinesWhereThePrintDoes) {
    const TestPrinter printer;
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    const std::vector<std::string> printed = printedLines(printer.text(1));
    ASSERT_GT(printed.size(), 8u);

    EXPECT_EQ(view.modify("recordview.print.preview=yes"), "");
    const Layout layout{view};
    ASSERT_TRUE(layout.preview());
    RECT client{};
    GetClientRect(layout.preview(), &client);
    const Canvas picture{client.right, client.bottom, RGB(1, 2, 3)};
    SendMessageA(layout.preview(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(static_cast<HDC>(picture)), PRF_CLIENT);
    // The first page drawn, its letter is the one laid out in the preview's editor.
    HWND paperEditor = FindWindowExA(layout.preview(), nullptr, "RichEdit20A", nullptr);
    ASSERT_TRUE(paperEditor);
    std::vector<std::string> shown;
    for (int line = 0, lines = static_cast<int>(SendMessageA(paperEditor, EM_GETLINECOUNT, 0, 0)); line < lines;
         ++line) {
        char text[512] = {};
        *reinterpret_cast<WORD*>(text) = sizeof text - 1;
        text[SendMessageA(paperEditor, EM_GETLINE, line, reinterpret_cast<LPARAM>(text))] = '\0';
        if (std::string found = words(text); !found.empty())
            shown.push_back(std::move(found));
    }
    EXPECT_EQ(shown, printed);
    EXPECT_EQ(view.modify("recordview.print.preview=no"), "");
}

}  // namespace
