// Printing a RecordView on the spooler's printer.
#include <windows.h>

#include <dlgs.h>
#include <recordview/events.h>
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/results.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <kfvm/context.h>
#include <kfvm/printer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>

#include "base/quoting.h"
#include "model/instance.h"
#include "persist/print/page_range.h"
#include "persist/print/print_dialog_ids.h"
#include "support/dialogs.h"
#include "support/printer.h"
#include "support/small_disks.h"
#include "support/test_files.h"
#include "support/view.h"
#include "window/layout/viewport.h"
#include "window/page/output.h"
#include "window/page/paging.h"
#include "window/page/printer.h"
#include "window/paint/context.h"
#include "window/paint/paint.h"

namespace {

// One row to a page: the paper's body is about a thousand pixels high.
std::string twelvePages(std::string_view settings) {
    // Gives "Row01" to "Row12", so the text of a sheet tells which page it came from: page 5 holds
    // Row05. The settings go into the recordview clause as they are, with their own quotes.
    std::string data;
    for (int row = 1; row <= 12; ++row)
        data += fmt::format("{}\"Row{:02}\"", row == 1 ? "" : ", ", row);
    return fmt::format(R"rv(release 6;
recordview(units=1 {})
detail(height=900)
table(column=(type=char(10) name=a dbname="a"))
column(band=detail id=1 x="10" y="10" height="40" width="300" font.height="-20" font.face="Arial")
data({})
)rv",
                       settings, data);
}

// The same with a text beside the rows, at x (which may be an expression) in the detail band.
std::string twelvePagesAnd(std::string_view settings, std::string_view x, std::string_view text) {
    std::string definition = twelvePages(settings);
    // The text object has to stand before the data, so it is inserted at the first "data(" in the
    // definition. Settings that contained those characters would move the place.
    definition.insert(definition.find("data("),
                      fmt::format(R"(text(band=detail x="{}" y="60" height="40" width="300" text="{}" )"
                                  R"(font.height="-20" font.face="Arial"))"
                                  "\n",
                                  x, text));
    return definition;
}

TEST(PageRange, ParsesNumbersAndSpans) {
    using Spans = std::vector<std::pair<int, int>>;
    // A space parts numbers as a comma does. Reading stops at the first item that is not
    // understood and keeps the items before its comma: "4,x" gives page 4, while "1-3 5" gives
    // nothing, not even its span. The flag complete tells the two outcomes from a full reading.
    const struct {
        const char* text;
        Spans spans;
        bool complete;
    } cases[] = {
        {"", {}, true},
        {"2,5,8-10", {{2, 2}, {5, 5}, {8, 10}}, true},
        {"3 4,7", {{3, 3}, {4, 4}, {7, 7}}, true},
        {"abc", {}, false},
        {"3-", {}, false},
        {"1-3 5", {}, false},
        {"4,x", {{4, 4}}, false},
        {"6,", {{6, 6}}, false},
    };
    for (const auto& c : cases) {
        const RvPageRange range = rvParsePageRange(c.text);
        Spans spans;
        for (const RvPageSpan& span : range.spans)
            spans.emplace_back(span.first, span.last);
        EXPECT_EQ(spans, c.spans) << c.text;
        EXPECT_EQ(range.complete, c.complete) << c.text;
    }
}

TEST(PageRange, SelectsPagesWithEvenOrOddOnly) {
    const RvPageRange range = rvParsePageRange("2,5,8-10");
    const auto selected = [&](int include) {
        std::vector<int> pages;
        for (int page = 1; page <= 12; ++page)
            if (rvPageSelected(range, include, page))
                pages.push_back(page);
        return pages;
    };
    // The second argument filters the range: 0 takes all of its pages, 1 the even ones and 2 the
    // odd ones. From 2, 5, 8, 9 and 10 that leaves 2, 8, 10 or 5, 9.
    EXPECT_EQ(selected(0), (std::vector{2, 5, 8, 9, 10}));
    EXPECT_EQ(selected(1), (std::vector{2, 8, 10}));
    EXPECT_EQ(selected(2), (std::vector{5, 9}));
    // Text without a single page in it selects every page, so an unreadable range prints the whole
    // report and not nothing.
    EXPECT_TRUE(rvPageSelected(rvParsePageRange("letters"), 0, 7));
}

TEST(PrintJob, SendsTheChosenPagesOfEachCollatedCopy) {
    const TestPrinter printer;
    // The range with its odd pages only leaves 5 and 9. Two collated copies send them as 5, 9, 5,
    // 9, so the odd sheets below carry Row05 and the even ones Row09.
    View view{twelvePages(R"(print.page.range="2,5,8-10" print.page.rangeinclude=2 print.copies=2 print.collate=yes)")};
    const RvViewport before = rvViewport(view.instance());
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);

    ASSERT_EQ(printer.pageCount(), 4);
    for (int sheet = 1; sheet <= 4; ++sheet)
        EXPECT_NE(printer.text(sheet).find(sheet % 2 ? "Row05" : "Row09"), std::string::npos)
            << testing::PrintToString(printer.text(sheet));
    EXPECT_EQ(
        view.codes({RVN_PRINT_START, RVN_PRINT_PAGE, RVN_PRINT_END}),
        (std::vector{RVN_PRINT_START, RVN_PRINT_PAGE, RVN_PRINT_PAGE, RVN_PRINT_PAGE, RVN_PRINT_PAGE, RVN_PRINT_END}));
    // The start event carries the pages of the whole report, 12, and not the 4 sheets that the
    // range and the copies make. The page event carries the page's own number and the copy, and
    // the end event the sheets sent.
    EXPECT_EQ(view.eventsOf(RVN_PRINT_START)[0].args[0], 12);
    std::vector<std::pair<LONG, LONG>> pages;
    for (const Event& event : view.eventsOf(RVN_PRINT_PAGE))
        pages.emplace_back(event.args[0], event.args[1]);
    EXPECT_EQ(pages, (std::vector<std::pair<LONG, LONG>>{{5, 1}, {9, 1}, {5, 2}, {9, 2}}));
    EXPECT_EQ(view.eventsOf(RVN_PRINT_END)[0].args[0], 4);

    // Printing lays the report out for the printer in the same instance that the window shows.
    // Afterwards the client size, the output context and the scroll position have to be the
    // screen's again, and the window has to take input.
    const RvInstance& instance = view.instance();
    EXPECT_FALSE(instance.isPrinting());
    EXPECT_EQ(rvViewport(instance).client.cx, before.client.cx);
    EXPECT_EQ(rvViewport(instance).client.cy, before.client.cy);
    EXPECT_EQ(rvViewport(instance).outputDc, before.outputDc);
    EXPECT_EQ(instance.table().firstVisibleRow, 0);
    EXPECT_TRUE(IsWindowEnabled(view.window()));
}

TEST(PrintJob, SkipsAPageThatTheHostRefusesAndCountsOnlyTheSheetsSent) {
    const TestPrinter printer;
    // The document name of 50 characters reaches the spooler cut to 31: the checks at the end find
    // a run of 31 in the output but none of 32.
    View view{twelvePages(R"(print.page.range="1-3" print.documentname=")" + std::string(50, 'd') + "\"")};
    // A handler that returns 1 for a page event leaves that page out while the job goes on. Pages
    // 1 and 3 are sent, so the second sheet holds Row03 and the end event counts 2.
    view.on(RVN_PRINT_PAGE, [](const Event& event) { return event.args[0] == 2 ? 1L : 0L; });
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    ASSERT_EQ(printer.pageCount(), 2);
    EXPECT_NE(printer.text(2).find("Row03"), std::string::npos);
    EXPECT_EQ(view.eventsOf(RVN_PRINT_END)[0].args[0], 2);
    EXPECT_NE(printer.postScript().find(std::string(31, 'd')), std::string::npos);
    EXPECT_EQ(printer.postScript().find(std::string(32, 'd')), std::string::npos);
}

TEST(PrintJob, ACancelledJobAnswersFailureAndSendsNothing) {
    const TestPrinter printer;
    View view{twelvePages("")};
    // Without a running job there is nothing to cancel, and the message answers an error. The same
    // message sent from within the page event answers 1.
    EXPECT_EQ(view.send(RVM_PRINTCANCEL), RV_ERROR);
    view.on(RVN_PRINT_PAGE, [&](const Event&) {
        EXPECT_EQ(view.send(RVM_PRINTCANCEL), 1);
        // The handler runs inside the job, so this print would start while the first is still
        // going. It is refused even for the same view.
        EXPECT_EQ(view.send(RVM_PRINT, 1), RV_ERROR);
        return 0L;
    });
    EXPECT_EQ(view.send(RVM_PRINT, 1), RV_ERROR);
    EXPECT_EQ(view.eventsOf(RVN_PRINT_PAGE).size(), 1u);
    // A cancelled job still sends its end event, here with 0 sheets because the cancel came before
    // the first page was done.
    EXPECT_EQ(view.eventsOf(RVN_PRINT_END)[0].args[0], 0);
    EXPECT_FALSE(view.instance().isPrinting());
    EXPECT_EQ(saveAsError(view), "The print was cancelled.");
}

TEST(PrintJob, AQuitEndsTheJobAndIsPassedOnWithTheHostsHandle) {
    const TestPrinter printer;
    VmContext host{};
    // The context names itself in self, and the view is created with it as its owner. Its
    // hostHandle is what the job has to put into the quit message below.
    host.self = &host;
    host.hostHandle = 77;
    View view{twelvePages(""), {.ownerContext = &host}};
    view.on(RVN_PRINT_PAGE, [](const Event& event) {
        // The quit is posted while page 2 is being prepared, so the job finds it in the thread's
        // queue with one page already done. That page is not printed either.
        if (event.args[0] == 2)
            PostQuitMessage(3);
        return 0L;
    });
    EXPECT_EQ(view.send(RVM_PRINT, 1), RV_ERROR);
    EXPECT_EQ(printer.pageCount(), 0);
    MSG quit{};
    // PostQuitMessage takes only the exit code, so the 77 in lParam shows that the job took the
    // message out and posted it again with the host's handle. Removing it here keeps it from
    // ending a message loop in a later test.
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 3u);
    EXPECT_EQ(quit.lParam, 77);
    EXPECT_FALSE(view.instance().isPrinting());
}

TEST(PrintJob, PutsPagesSideBySideAndWideReportsOnSheetsAcross) {
    const TestPrinter printer;
    // Two pages go side by side on a sheet, so 12 pages make 6 sheets, and sheet n holds rows 2n -
    // 1 and 2n: sheet 4 has Row07 and Row08. Here the start event counts 6, as columns are part of
    // the page layout.
    const View columns{twelvePages("print.columns=2 print.columns.width=350")};
    ASSERT_EQ(columns.send(RVM_PRINT, 1), 0);
    ASSERT_EQ(printer.pageCount(), 6);
    EXPECT_EQ(columns.eventsOf(RVN_PRINT_START)[0].args[0], 6);
    for (int sheet = 1; sheet <= 6; ++sheet) {
        const std::string text = printer.text(sheet);
        EXPECT_NE(text.find(fmt::format("Row{:02}", 2 * sheet - 1)), std::string::npos) << sheet << ' ' << text;
        EXPECT_NE(text.find(fmt::format("Row{:02}", 2 * sheet)), std::string::npos) << sheet << ' ' << text;
    }

    // The job below goes to this second printer, which is made while the first is still in scope,
    // so its sheets are counted apart from the six above.
    const TestPrinter wide;
    const View across{twelvePagesAnd(R"(print.page.range="3")", "2500", "FarRight")};
    ASSERT_EQ(across.send(RVM_PRINT, 1), 0);
    // The report is 2800 pixels wide: four strips of the page.
    ASSERT_EQ(wide.pageCount(), 4);
    for (int sheet = 1; sheet <= 4; ++sheet) {
        EXPECT_EQ(wide.text(sheet).find("Row03") != std::string::npos, sheet == 1) << sheet;
        EXPECT_EQ(wide.text(sheet).find("FarRight") != std::string::npos, sheet == 4) << sheet;
    }
    // The four strips belong to one page, so the host is asked about it once and not once for each
    // sheet.
    EXPECT_EQ(across.eventsOf(RVN_PRINT_PAGE).size(), 1u);
}

TEST(PrintJob, ContinuesARowThatIsTallerThanThePage) {
    const TestPrinter printer;
    const View view{R"rv(release 6;
recordview(units=1)
detail(height=2500)
table(column=(type=char(10) name=a dbname="a"))
column(band=detail id=1 x="10" y="10" height="40" width="300" font.height="-20" font.face="Arial")
text(band=detail x="10" y="2400" height="40" width="300" font.height="-20" font.face="Arial" text="Bottom")
data("First", "Second")
)rv"};
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    ASSERT_EQ(printer.pageCount(), 6);
    // A row of 2500 pixels over a body of about a thousand takes three sheets. The column at the
    // top is on the first, nothing on the second, and the text at 2400 on the third. The empty
    // string matches none of the three words, so the middle sheet has to be without all of them.
    const std::vector<const char*> expected{"First", "", "Bottom", "Second", "", "Bottom"};
    for (int sheet = 1; sheet <= 6; ++sheet) {
        const std::string text = printer.text(sheet);
        for (const char* word : {"First", "Second", "Bottom"})
            EXPECT_EQ(text.find(word) != std::string::npos, std::string_view{expected[sheet - 1]} == word)
                << sheet << ' ' << testing::PrintToString(text);
    }
    // A row that continues over three sheets is still one page, so the start event says 2 although
    // 6 sheets come out.
    EXPECT_EQ(view.eventsOf(RVN_PRINT_START)[0].args[0], 2);
}

TEST(PrintJob, ReturnsToThePreviewAsItWas) {
    const TestPrinter printer;
    const View view{twelvePages("")};
    ASSERT_EQ(view.modify("recordview.print.preview=yes"), "");
    RvInstance& instance = view.instance();
    // Taken before the job, because the preview has a paged layout of its own which the print
    // replaces for a while. The sheet, the context and the visible rows are compared with these
    // copies afterwards.
    const RvSheet sheet = rvViewport(instance).sheet;
    const HDC outputDc = rvViewport(instance).outputDc;
    const int firstVisible = instance.table().firstVisibleRow, lastVisible = instance.table().lastVisibleRow;
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    EXPECT_EQ(printer.pageCount(), 12);
    EXPECT_TRUE(instance.isPaged());
    EXPECT_EQ(rvViewport(instance).sheet.size.cx, sheet.size.cx);
    EXPECT_EQ(rvViewport(instance).sheet.size.cy, sheet.size.cy);
    EXPECT_EQ(rvViewport(instance).outputDc, outputDc);
    EXPECT_EQ(instance.table().firstVisibleRow, firstVisible);
    EXPECT_EQ(instance.table().lastVisibleRow, lastVisible);
}

BOOL CALLBACK takeProgressDialog(HWND window, LPARAM result) {
    char caption[200] = {};
    GetWindowTextA(window, caption, sizeof caption);
    // Only the start of the caption is compared, so a long document or port name that the buffer
    // cuts short does no harm. Returning TRUE goes on to the next window, and the last one that
    // matches is kept.
    if (std::string_view{caption}.starts_with("Print: "))
        *reinterpret_cast<HWND*>(result) = window;
    return TRUE;
}

// The job's progress dialog, found by its caption.
HWND progressDialog() {
    // Looks at the windows of the calling thread only, which serves because the job runs on the
    // thread that sent the print message. Null means that no such dialog is open.
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), takeProgressDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string itemText(HWND dialog, int item) {
    char text[200] = {};
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

TEST(PrintJob, ShowsItsProgressAndStopsAtCancel) {
    const TestPrinter printer;
    View view{twelvePages(R"(print.page.range="3-4" print.copies=2 print.collate=yes)")};
    std::vector<std::string> progress;
    // The dialog is read from within the page event, before that page is prepared, so each text
    // describes the page before it. The first one is therefore empty.
    view.on(RVN_PRINT_PAGE, [&](const Event& event) {
        if (const HWND dialog = progressDialog()) {
            progress.push_back(itemText(dialog, 132));
            // The second copy begins with the third event: the order is page 3, page 4, then page
            // 3 again. The click is posted and not sent, so it waits in the queue until the
            // handler has returned and the job looks at its messages.
            if (event.args[1] == 2)
                PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        }
        return 0L;
    });
    EXPECT_EQ(view.send(RVM_PRINT), RV_ERROR);
    // The two pages of the range are the pages of the copy.
    EXPECT_EQ(progress,
              (std::vector<std::string>{"", "Preparing page 1 of 2.  Copy 1.", "Preparing page 2 of 2.  Copy 1."}));
    EXPECT_EQ(view.eventsOf(RVN_PRINT_PAGE).size(), 3u);
    // Two sheets were done when the user cancelled, and the event reports them. None reaches the
    // printer, since the document is aborted as a whole.
    EXPECT_EQ(view.eventsOf(RVN_PRINT_END)[0].args[0], 2);
    EXPECT_EQ(progressDialog(), nullptr);
    EXPECT_EQ(printer.pageCount(), 0);
}

// A report four sheets wide prints each page on four sheets, and the count is of the sheets that come out: those of
// the pages in the range, less a page that the host skips.
TEST(PrintJob, CountsTheSheetsThatItPrintsInItsProgress) {
    const TestPrinter printer;
    View view{twelvePagesAnd(R"(print.page.range="1-3")", "2500", "FarRight")};
    std::vector<std::string> progress;
    // Serves both events and records the text that the dialog shows at that moment. The end event
    // is included because only there can the final count be read.
    const auto takeProgress = [&](const Event&) {
        const HWND dialog = progressDialog();
        progress.push_back(dialog ? itemText(dialog, 132) : "no dialog");
        return 0L;
    };
    view.on(RVN_PRINT_PAGE, [&](const Event& event) {
        takeProgress(event);
        return event.args[0] == 2 ? 1L : 0L;
    });
    view.on(RVN_PRINT_END, takeProgress);
    ASSERT_EQ(view.send(RVM_PRINT), 0);
    EXPECT_EQ(printer.pageCount(), 8);
    // Three pages of four sheets make 12. Page 1 brings the text to 4 of 12, and it stays so at
    // the event for page 3 because page 2 was skipped. The total then drops by the four skipped
    // sheets, and page 3 ends the job at 8 of 8.
    EXPECT_EQ(progress, (std::vector<std::string>{"", "Preparing page 4 of 12.", "Preparing page 4 of 12.",
                                                  "Preparing page 8 of 8."}));
    EXPECT_EQ(view.eventsOf(RVN_PRINT_END)[0].args[0], 8);
}

TEST(PrintJob, AbortsTheDocumentWhenTheRecordViewIsDestroyedMeanwhile) {
    const TestPrinter printer;
    View view{twelvePages("")};
    view.on(RVN_PRINT_PAGE, [&](const Event& event) {
        // The window goes away inside a handler that the job itself called. The job has to notice
        // this on return and stop without another event, so no end event follows, unlike after a
        // cancel.
        if (event.args[0] == 2)
            DestroyWindow(view.window());
        return 0L;
    });
    EXPECT_EQ(view.send(RVM_PRINT, 1), RV_ERROR);
    EXPECT_FALSE(view.instance().isAlive());
    EXPECT_EQ(view.eventsOf(RVN_PRINT_END).size(), 0u);
    EXPECT_EQ(printer.pageCount(), 0);
}

TEST(PrintJob, PrintsIntoTheCallersDocument) {
    const TestPrinter printer;
    const View first{twelvePages(R"(print.page.range="2")")}, second{twelvePages(R"(print.page.range="11-12")")};
    // The document belongs to the caller: it is opened here, both views draw into it, and the
    // caller closes it. The views must not end it, or the second report would have no document to
    // go into.
    VmPrintJob* job = vmPrintJobOpen("two reports");
    ASSERT_NE(job, nullptr);
    const HDC dc = vmPrintJobCall(job);
    const auto handle = reinterpret_cast<WPARAM>(job);
    EXPECT_EQ(first.send(RVM_PRINT, handle, dc), 0);
    EXPECT_EQ(second.send(RVM_PRINT, handle, dc), 0);
    const HDC other = CreateCompatibleDC(nullptr);
    // A context that is not the job's is refused, and the caller is told why.
    EXPECT_EQ(second.send(RVM_PRINT, handle, other), RV_ERROR);
    DeleteDC(other);
    constexpr const char* kNotTheJobs = "The device context is not the one of the print job that the call names.";
    EXPECT_EQ(saveAsError(second), kNotTheJobs);
    // A context without the handle of its job is refused with the same message as a foreign
    // context. Neither refusal adds a page: the document ends with the 1 page of the first view
    // and the 2 of the second.
    EXPECT_EQ(second.send(RVM_PRINT, 0, dc), RV_ERROR);
    EXPECT_EQ(saveAsError(second), kNotTheJobs);
    ASSERT_TRUE(vmPrintJobClose(job, TRUE));
    ASSERT_EQ(printer.pageCount(), 3);
    EXPECT_NE(printer.text(1).find("Row02"), std::string::npos);
    EXPECT_NE(printer.text(3).find("Row12"), std::string::npos);
    EXPECT_NE(printer.postScript().find("two reports"), std::string::npos);
}

// Files that a job left behind it in the test's folder.
bool leftoversInFolder() {
    WIN32_FIND_DATAA found;
    // Searches the current folder, where the tests also put the file that they print into. A
    // search that finds nothing gives no handle, so only a successful one is closed.
    const HANDLE search = FindFirstFileA("rv*.tmp", &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

TEST(PrintJob, ReplacesTheFileThatItPrintsIntoOnlyWhenTheJobIsComplete) {
    const TestPrinter printer;
    View view{twelvePages("")};
    ASSERT_EQ(
        view.modify("recordview.print.filename=" + rvSyntaxString(std::filesystem::absolute("report.prn").string())),
        "");
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    const std::string twelve = readTestFile("report.prn");
    EXPECT_NE(TestPrinter::textOf("report.prn").find("Row12"), std::string::npos);

    // A shorter job leaves nothing of the longer one before it.
    ASSERT_EQ(view.modify("recordview.print.page.range='2'"), "");
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    // Kept as the last complete state of the file. Both interrupted jobs below have to leave
    // exactly these bytes.
    const std::string one = readTestFile("report.prn");
    EXPECT_LT(one.size(), twelve.size());
    const std::string text = TestPrinter::textOf("report.prn");
    EXPECT_NE(text.find("Row02"), std::string::npos) << text;
    EXPECT_EQ(text.find("Row12"), std::string::npos) << text;
    // With a file name set, the pages go into the file alone and none reaches the printer's port.
    EXPECT_EQ(printer.pageCount(), 0);
    EXPECT_FALSE(leftoversInFolder());

    // A job that ends before its last page leaves the file as the last complete one left it.
    ASSERT_EQ(view.modify("recordview.print.page.range=''"), "");
    view.on(RVN_PRINT_PAGE, [&](const Event& event) {
        if (event.args[0] == 3)
            view.send(RVM_PRINTCANCEL);
        return 0L;
    });
    EXPECT_EQ(view.send(RVM_PRINT, 1), RV_ERROR);
    // Comparing inside EXPECT_TRUE keeps a failure short: the message is shown and not the
    // contents of two print files.
    EXPECT_TRUE(readTestFile("report.prn") == one) << "the file was changed";
    EXPECT_FALSE(leftoversInFolder());

    View destroyed{twelvePages("")};
    ASSERT_EQ(destroyed.modify("recordview.print.filename=" +
                               rvSyntaxString(std::filesystem::absolute("report.prn").string())),
              "");
    // The same check for the other way out of a job: the view is destroyed at page 3, so the
    // clean-up cannot depend on its window still being there.
    destroyed.on(RVN_PRINT_PAGE, [&](const Event& event) {
        if (event.args[0] == 3)
            DestroyWindow(destroyed.window());
        return 0L;
    });
    EXPECT_EQ(destroyed.send(RVM_PRINT, 1), RV_ERROR);
    EXPECT_TRUE(readTestFile("report.prn") == one) << "the file was changed";
    EXPECT_FALSE(leftoversInFolder());
}

TEST(PrintJob, LeavesAReadOnlyFileAsItWasAndSaysWhyAFileCannotBeWritten) {
    const TestPrinter printer;
    View view{twelvePages("")};
    // Names the file by its absolute path, quoted for the definition's syntax because backslashes
    // and quotes have a meaning there. The result is that of the print, so a caller compares it
    // with 0 or RV_ERROR.
    const auto printInto = [&](const std::string& file) {
        EXPECT_EQ(view.modify("recordview.print.filename=" + rvSyntaxString(std::filesystem::absolute(file).string())),
                  "");
        return view.send(RVM_PRINT, 1);
    };
    writeTestFile("report.prn", "old");
    setReadOnly("report.prn", true);
    EXPECT_EQ(printInto("report.prn"), RV_ERROR);
    EXPECT_EQ(saveAsError(view), "The file is read-only.");
    EXPECT_EQ(readTestFile("report.prn"), "old");
    EXPECT_TRUE(isReadOnly("report.prn"));
    // A file that cannot be written ends the job. It must not fall back to the printer, where
    // pages that the user wanted in a file would come out on paper.
    EXPECT_EQ(printer.pageCount(), 0) << "the pages went to the printer's port";

    const UnwritableFolders unwritable;
    // Each folder comes with the message that a job into it should give, so the cases differ in
    // their reason and not just in failing.
    for (const auto& [folder, reason] : unwritable.folders()) {
        const std::string file = folder + "\\report.prn";
        EXPECT_EQ(printInto(file), RV_ERROR) << file;
        EXPECT_EQ(saveAsError(view), reason) << file;
    }
    EXPECT_EQ(unwritable.leftOnTheFullDisk(), "") << "a replacement was left behind";
    EXPECT_EQ(printer.pageCount(), 0);

    // Once the attribute is cleared, the same view prints into the same file. The empty error text
    // shows that a successful job also clears the message of the failed ones.
    setReadOnly("report.prn", false);
    ASSERT_EQ(printInto("report.prn"), 0);
    EXPECT_NE(TestPrinter::textOf("report.prn").find("Row12"), std::string::npos);
    EXPECT_EQ(saveAsError(view), "");
}

// The printer that the spooler's settings name, made to name none for a while.
class NoPrinter : NonCopyable {
public:
    NoPrinter() {
        // GetProfileStringA returns the length of what it copied, and the resize cuts the buffer
        // to it. The buffer has its size already, since the member's initializer runs before the
        // body of the constructor.
        saved_.resize(GetProfileStringA("windows", "device", "", saved_.data(), static_cast<DWORD>(saved_.size())));
        // A null value removes the entry, so programs that ask for the default printer find none.
        // The destructor writes the saved text back.
        WriteProfileStringA("windows", "device", nullptr);
    }
    ~NoPrinter() { WriteProfileStringA("windows", "device", saved_.c_str()); }

private:
    std::string saved_ = std::string(MAX_PATH * 3, '\0');
};

TEST(PrintJob, SaysWhyNothingWasPrinted) {
    const TestPrinter printer;
    View view{twelvePages("")};
    {
        // Lives only to the end of this block. The prints after it need the printer's entry again.
        const NoPrinter none;
        EXPECT_EQ(view.send(RVM_PRINT, 1), RV_ERROR);
        EXPECT_EQ(saveAsError(view), "No printer is installed.");
        // Asking for the printer's description fails in the same state, and the answer is a
        // question mark.
        EXPECT_EQ(view.describe("recordview.printer"), "?");
    }
    // One job runs in the process at a time, and the other RecordView is told so.
    View other{twelvePages("")};
    // The second view prints from inside the first one's page event, so the first job is certain
    // to be running. The refusal is told to the view that was refused and leaves the running job
    // and its error text alone.
    view.on(RVN_PRINT_PAGE, [&](const Event&) {
        EXPECT_EQ(other.send(RVM_PRINT, 1), RV_ERROR);
        return 0L;
    });
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    EXPECT_EQ(saveAsError(view), "");
    EXPECT_EQ(saveAsError(other), "Another print is running.");
    EXPECT_EQ(printer.pageCount(), 12);
}

// A printer whose port is a file on a drive, as a local port may be; the job's file is then the port's.
class PortFilePrinter : NonCopyable {
public:
    explicit PortFilePrinter(const std::string& port) {
        // The counter gives every printer made in the process a name of its own, so a second one
        // cannot collide with the first.
        static int made = 0;
        const std::string name = fmt::format("Port File Printer {}", ++made);
        EXPECT_TRUE(installDefaultPrinter(name, port)) << "cannot install the printer: error " << GetLastError();
    }
};

TEST(PrintJob, PrintsIntoTheFileThatThePortNamesAsIntoAPrintFile) {
    const TestPrinter printer;
    std::filesystem::create_directory("port");
    // The path is absolute because it becomes the name of a port, which other processes than the
    // test may read with another current folder.
    const std::string file = std::filesystem::absolute("port/printed.ps").string();
    const PortFilePrinter port{file};
    View view{twelvePages("")};
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    EXPECT_NE(TestPrinter::textOf("port/printed.ps", 12).find("Row12"), std::string::npos);

    // A shorter job leaves nothing of the longer one behind it.
    ASSERT_EQ(view.modify("recordview.print.page.range='2'"), "");
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    const std::string text = TestPrinter::textOf("port/printed.ps");
    EXPECT_NE(text.find("Row02"), std::string::npos) << text;
    EXPECT_EQ(text.find("Row12"), std::string::npos) << text;

    // A port whose folder has gone is not printed into, and the reason is the file's.
    std::filesystem::remove_all("port");
    // The port's file is treated as a print file is: the missing folder is found and named, and
    // the job does not create it again, as the last check shows.
    EXPECT_EQ(view.send(RVM_PRINT, 1), RV_ERROR);
    EXPECT_EQ(saveAsError(view), "The folder does not exist.");
    EXPECT_FALSE(std::filesystem::exists("port"));
}

// A port that names a file by a long path: the progress dialog grows until its title bar shows the whole caption beside
// its icon and its close button, keeps its button in the middle, and stays on the screen.
TEST(PrintJob, ShowsTheWholeCaptionOfItsProgress) {
    const TestPrinter printer;
    const std::filesystem::path folder = "a folder with a long name/and another one below it";
    // The folders have to exist before the job, since a port file in a missing folder is refused.
    // Their long names make the caption longer than a small dialog's title bar.
    std::filesystem::create_directories(folder);
    const std::string file = std::filesystem::absolute(folder / "the printed report.ps").string();
    const PortFilePrinter port{file};
    View view{twelvePages(R"(print.page.range="1")")};
    bool seen = false;
    view.on(RVN_PRINT_PAGE, [&](const Event&) {
        const HWND dialog = progressDialog();
        // Measures once, at the first page event that finds the dialog. The flag is set only when
        // there is a dialog, so the check at the end of the test fails if none was shown and the
        // measurements did not run.
        if (!dialog || std::exchange(seen, true))
            return 0L;
        char caption[400] = {};
        GetWindowTextA(dialog, caption, sizeof caption);
        EXPECT_NE(std::string_view{caption}.find(file), std::string_view::npos) << caption;
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof metrics;
        EXPECT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
        // The text is measured with the font that the system uses for title bars, as the dialog's
        // own font would give another width. The old font goes back into the context before this
        // one is deleted, because GDI does not delete a font that is still selected.
        const HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
        const HDC dc = GetDC(dialog);
        const HGDIOBJ old = SelectObject(dc, font);
        SIZE text{};
        GetTextExtentPoint32A(dc, caption, static_cast<int>(std::strlen(caption)), &text);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        DeleteObject(font);
        RECT frame, client, button;
        GetWindowRect(dialog, &frame);
        GetClientRect(dialog, &client);
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &button);
        // Converts the button from screen coordinates to those of the dialog's client area, whose
        // left edge is 0. The rectangle is passed as two points.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
        // Besides the text, the title bar needs room for the icon and the close button, each
        // reckoned as one caption button wide.
        EXPECT_LE(text.cx + 2 * metrics.iCaptionWidth, frame.right - frame.left) << caption;
        // Centred over a window narrower than itself, it still stands on the screen, its title's start too.
        RECT screen;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
        EXPECT_GE(frame.left, screen.left);
        EXPECT_LE(frame.right, screen.right);
        // For a button in the middle the sum of its edges equals the client width: in a client
        // area of 400, edges at 160 and 240 add up to 400. A difference of 4 in the sum means 2
        // pixels off the centre.
        EXPECT_LE(std::abs(button.left + button.right - client.right), 4);
        return 0L;
    });
    ASSERT_EQ(view.send(RVM_PRINT), 0);
    EXPECT_TRUE(seen);
}

// Where the texts and the vertical lines of a printed page stand, in printer pixels: the page is drawn as the job
// draws it, into a metafile that measures as the printer does.
struct PrintedPage {
    // One run of text as it was drawn: left is where it starts, right is left plus the advances of
    // its characters, and y is the height of its reference point.
    struct Text {
        std::string text;
        int left = 0, right = 0, y = 0;
    };
    std::vector<Text> texts;
    std::vector<int> lines;  // the x of each line that runs down
};

PrintedPage printedPage(const View& view) {
    const RvPrinter printer = rvGetPrinterDC(view.instance(), false);
    EXPECT_TRUE(printer.dc);
    // The printer's context is the reference of the metafile, so the recorded coordinates are in
    // the printer's resolution and not in the screen's.
    const HDC recorder = CreateEnhMetaFileA(printer.dc.get(), nullptr, nullptr, nullptr);
    {
        // Puts the view into the printer's layout for as long as this object lives. The block ends
        // it and the paint context before the metafile is closed, because closing makes the
        // recording context invalid.
        const RvOutputLayout output = RvOutputLayout::forPrinter(view.instance(), recorder);
        rvShowSheet(view.instance(), 0);
        RvPaintContext context{view.instance(), recorder};
        rvPaintRegion(context);
    }
    const UniqueEnhMetafile picture{CloseEnhMetaFile(recorder)};
    // What the callback carries from one record to the next: the page collected so far and the
    // last point that the pen was moved to. A line record holds only its end, so its start has to
    // be remembered.
    struct Walk {
        PrintedPage page;
        POINTL at{};
    } walk;
    const ENHMFENUMPROC visit = [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) WINAPI {
        auto& walk = *reinterpret_cast<Walk*>(data);
        if (record->iType == EMR_MOVETOEX) {
            walk.at = reinterpret_cast<const EMRMOVETOEX*>(record)->ptl;
        } else if (record->iType == EMR_LINETO) {
            const POINTL to = reinterpret_cast<const EMRLINETO*>(record)->ptl;
            // A line runs down if its x stays the same while its y changes. Horizontal lines are
            // passed over.
            if (to.x == walk.at.x && to.y != walk.at.y)
                walk.page.lines.push_back(to.x);
        } else if (record->iType == EMR_EXTTEXTOUTW) {
            const auto& drawn = *reinterpret_cast<const EMREXTTEXTOUTW*>(record);
            const auto* bytes = reinterpret_cast<const char*>(record);
            // The characters and their advances lie behind the fixed part of the record, at
            // offsets counted in bytes from the record's start. Hence the pointer to bytes, from
            // which both are reached.
            const auto* characters = reinterpret_cast<const wchar_t*>(bytes + drawn.emrtext.offString);
            const auto* advances = reinterpret_cast<const INT*>(bytes + drawn.emrtext.offDx);
            PrintedPage::Text text{
                {}, drawn.emrtext.ptlReference.x, drawn.emrtext.ptlReference.x, drawn.emrtext.ptlReference.y};
            // Each advance moves the right edge on: a text that starts at 100 with advances 20 and
            // 22 ends at 142. The characters are narrowed to one byte, which keeps the plain ASCII
            // of these tests as it is.
            for (DWORD i = 0; i < drawn.emrtext.nChars; ++i) {
                text.text += static_cast<char>(characters[i]);
                text.right += advances[i];
            }
            walk.page.texts.push_back(text);
        }
        return 1;
    };
    // No device context is given, as the callback only reads the records and plays none of them.
    // It answers 1 each time to get the next record.
    EnumEnhMetaFile(nullptr, picture.get(), visit, &walk, nullptr);
    return walk.page;
}

TEST(PrintJob, KeepsAGridsRightAlignedNumbersAsFarFromTheColumnLineAsTheScreen) {
    const TestPrinter printer;
    constexpr const char* kGrid = R"rv(release 6;
recordview(units=1 processing=1 grid.lines={})
header(height=20)
detail(height=20)
table(column=(type=char(12) name=product dbname="product") column=(type=decimal(2) name=price dbname="price"))
text(band=header name=product_t text="Product" x="2" y="2" width="90" height="16" font.face="Arial" font.height="-10")
text(band=header name=price_t text="Price" x="94" y="2" width="64" height="16" alignment="1" font.face="Arial"
    font.height="-10")
column(band=detail id=1 x="2" y="2" width="90" height="16" font.face="Arial" font.height="-10")
column(band=detail id=2 x="94" y="2" width="64" height="16" alignment="1" format="#,##0.00" font.face="Arial"
    font.height="-10")
data("Task chair", 189.50, "Filing boxes", 18.75, "Oak desk", 2429.00)
)rv";
    const View lined{fmt::format(kGrid, 0)};
    const PrintedPage page = printedPage(lined);
    const RvInstance& instance = lined.instance();
    // Printer pixels for one screen pixel. At 600 dots per inch on paper and 96 on screen it is
    // 6.25. It has to be above 2, or the tolerances below would hide the gap that they measure.
    const double scale =
        1.0 * GetDeviceCaps(rvGetPrinterDC(lined.instance(), false).dc.get(), LOGPIXELSX) / instance.metrics.screenDpiX;
    ASSERT_GT(scale, 2);
    // On screen the line takes the last pixel of the cell, and the text ends at the cell's edge: on paper the text
    // keeps the room of that pixel, scaled, from the edge, and the line stands within that room.
    int numbers = 0;
    for (const PrintedPage::Text& text : page.texts) {
        if (text.text.find('.') == std::string::npos)
            continue;
        ++numbers;
        // Takes the first recorded line that is not left of the text's end, with one pixel allowed
        // for rounding. If the text ran over its line, another line or none would be found.
        const auto line = std::ranges::find_if(page.lines, [&](int x) { return x >= text.right - 1; });
        ASSERT_NE(line, page.lines.end()) << text.text;
        // With a scale of 6.25 the gap has to lie between 4 and 7 printer pixels, which is one
        // screen pixel scaled, give or take the rounding.
        EXPECT_GE(*line - text.right, static_cast<int>(scale) - 2) << text.text;
        EXPECT_LE(*line - text.right, static_cast<int>(scale) + 1) << text.text;
    }
    // Only the three prices contain a point. The count makes sure that the loop really met them
    // all and did not pass on an empty page.
    EXPECT_EQ(numbers, 3);

    // Without lines the numbers keep the whole cell.
    const View unlined{fmt::format(kGrid, 1)};
    const PrintedPage plain = printedPage(unlined);
    EXPECT_TRUE(plain.lines.empty());
    for (const PrintedPage::Text& text : plain.texts) {
        const auto same = std::ranges::find_if(page.texts, [&](const auto& other) { return other.text == text.text; });
        ASSERT_NE(same, page.texts.end()) << text.text;
        if (text.text.find('.') != std::string::npos) {
            // Without the line the room is given back, so the same number ends further right by
            // about one scaled pixel: at least 5 at a scale of 6.25.
            EXPECT_GE(text.right - same->right, static_cast<int>(scale) - 1) << text.text;
        }
    }
}

// A definition that names no font is shown in the system's default size, and prints in that size too, never in one of
// no size at all, which a printer draws as nothing or refuses.
TEST(PrintJob, PrintsTextsThatNameNoFontInTheSizeThatTheScreenShows) {
    const TestPrinter printer;
    const View view{R"rv(release 6;
recordview(units=1)
header(height=20)
detail(height=20)
table(column=(type=char(20) name=country dbname="country") column=(type=number name=gdp dbname="gdp"))
text(band=header name=country_t text="Country" x="2" y="2" width="120" height="16")
column(band=detail id=1 x="2" y="2" width="120" height="16")
column(band=detail id=2 x="124" y="2" width="160" height="16")
data("Japan", 5094422657992)
)rv"};
    const PrintedPage page = printedPage(view);
    const RvInstance& instance = view.instance();
    const double scale =
        1.0 * GetDeviceCaps(rvGetPrinterDC(view.instance(), false).dc.get(), LOGPIXELSX) / instance.metrics.screenDpiX;
    ASSERT_GT(scale, 2);
    for (const char* expected : {"Country", "Japan", "5094422657992"}) {
        const auto text = std::ranges::find(page.texts, std::string{expected}, &PrintedPage::Text::text);
        ASSERT_NE(text, page.texts.end()) << expected;
        // Every character of the default font is a few pixels wide on screen.
        EXPECT_GT(text->right - text->left, static_cast<int>(3 * scale * std::strlen(expected))) << expected;
    }
}

// A text that grows its row wraps on paper where it was measured, so no line of it falls below the row, whatever the
// width of its column.
TEST(PrintJob, GivesAGridsGrowingTextTheRoomOfEveryLineThatItPrints) {
    const TestPrinter printer;
    constexpr const char* kGrid = R"rv(release 6;
recordview(units=1 processing=1 grid.lines=0)
detail(height=20 height.autosize=yes)
table(column=(type=char(60) name=note dbname="note"))
column(band=detail id=1 x="2" y="2" width="{}" height="16" height.autosize=yes font.face="Arial" font.height="-10")
data("ab cd ef gh ij kl mn op qr st uv wx", "zz")
)rv";
    // Whether a word fits depends on single pixels, and text measured for the screen and drawn for
    // the printer rounds differently. Going through each width from 40 to 99 meets the ones where
    // a line only just breaks.
    for (int width = 40; width < 100; ++width) {
        const View view{fmt::format(kGrid, width)};
        const PrintedPage page = printedPage(view);
        std::vector<int> tops;
        int next = 0;
        // Parts the lines of the growing first row from "zz", whose position marks where the
        // second row's text starts. The definition has no header, so nothing else is drawn as
        // text.
        for (const PrintedPage::Text& text : page.texts) {
            if (text.text == "zz")
                next = text.y;
            else
                tops.push_back(text.y);
        }
        // The text has to have wrapped, both for the check to mean anything and because the line
        // height below is taken from the first two lines.
        ASSERT_GE(tops.size(), 2u) << width;
        ASSERT_GT(next, 0) << width;
        const int lineHeight = tops[1] - tops[0];
        // The last line needs its full height above the next row's text: with lines at 10, 70 and
        // 130 the height is 60, and "zz" may start at 190 or lower.
        EXPECT_LE(tops.back() + lineHeight, next) << "width " << width << ": the last line falls below its row";
    }
}

void setItem(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
}

void check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

TEST(PrintDialog, PrintsWhatTheUserChose) {
    const TestPrinter printer;
    const View view{twelvePages(R"(print.copies=5 print.page.range="1")")};
    // Sets the flag before the dialog runs. It is still yes afterwards, and in the next test it is
    // still no, so the settings that the dialog stores do not count as a change to the definition.
    ASSERT_EQ(view.modify("recordview.syntax.modified=yes"), "");
    const DialogScripts scripts{[](HWND dialog) {
        // The dialog starts with one copy and all pages, although the definition asks for five
        // copies of page 1. The current page cannot be chosen because the view is not in the
        // preview.
        EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_PRINT_COPIES)), "1");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PRINT_ALL), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PRINT_COLLATE), BST_CHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_CURRENT)));
        EXPECT_NE(windowText(GetDlgItem(dialog, IDC_PRINT_PRINTER)).find(TestPrinter::kName), std::string::npos);
        setItem(dialog, IDC_PRINT_COPIES, "2");
        // Typing a page list selects the option for pages by itself, so the user does not have to
        // click it as well.
        setItem(dialog, IDC_PRINT_PAGE_LIST, "2,5,8-10");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PRINT_PAGES), BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_PRINT_INCLUDE, CB_GETCOUNT, 0, 0), 3);
        // The third entry of the list is stored as 2, the odd pages. That leaves 5 and 9, and with
        // two collated copies the third sheet is Row05 again.
        SendDlgItemMessageA(dialog, IDC_PRINT_INCLUDE, CB_SETCURSEL, 2, 0);
        clickButton(dialog, IDOK);
    }};
    ASSERT_EQ(view.send(RVM_PRINTDIALOG, 1), 0);
    ASSERT_EQ(printer.pageCount(), 4);
    EXPECT_NE(printer.text(3).find("Row05"), std::string::npos);
    EXPECT_EQ(view.describe("recordview.print.copies recordview.print.collate recordview.print.page.range "
                            "recordview.print.page.rangeinclude recordview.syntax.modified"),
              "2\nyes\n2,5,8-10\n2\nyes");
}

TEST(PrintDialog, KeepsTypedTextWholeAndFallsBackToOneCopy) {
    const TestPrinter printer;
    const View view{twelvePages("")};
    // Each script answers one dialog, in the order in which the dialogs open. The view that may
    // not show any takes no script, so the second one is left for the last call.
    const DialogScripts scripts{[](HWND dialog) {
                                    setItem(dialog, IDC_PRINT_COPIES, "");
                                    setItem(dialog, IDC_PRINT_PAGE_LIST, "x\"~ y\\z");
                                    check(dialog, IDC_PRINT_COLLATE, false);
                                    clickButton(dialog, IDCANCEL);
                                },
                                [](HWND dialog) {
                                    setItem(dialog, IDC_PRINT_COPIES, "x");
                                    setItem(dialog, IDC_PRINT_PAGE_LIST, "x\"~ y\\z");
                                    check(dialog, IDC_PRINT_COLLATE, false);
                                    clickButton(dialog, IDOK);
                                }};
    // Cancel prints nothing and changes nothing, and neither does a RecordView that may not ask.
    ASSERT_EQ(view.send(RVM_PRINTDIALOG, 1), 0);
    EXPECT_EQ(printer.pageCount(), 0);
    EXPECT_EQ(view.describe("recordview.print.collate"), "yes");
    const View quiet{twelvePages(""), {.style = WS_CHILD | RVS_NO_UI}};
    ASSERT_EQ(quiet.send(RVM_PRINTDIALOG, 1), 0);
    EXPECT_EQ(printer.pageCount(), 0);
    ASSERT_EQ(view.send(RVM_PRINTDIALOG, 1), 0);
    EXPECT_EQ(view.describe("recordview.print.copies recordview.print.collate recordview.syntax.modified"),
              "1\nno\nno");
    // The quote, the tilde and the backslash have a meaning in the definition's syntax, and the
    // dialog has to store them unchanged. The value is read from the instance, which shows it
    // without any quoting.
    EXPECT_EQ(view.instance().print.pageRange, "x\"~ y\\z");
    // Not a page list, so every page is printed.
    EXPECT_EQ(printer.pageCount(), 12);
}

TEST(PrintDialog, PrintsThePreviewsCurrentPage) {
    const TestPrinter printer;
    const View view{twelvePages("")};
    ASSERT_EQ(view.modify("recordview.print.preview=yes"), "");
    // Moves the preview to the third row, which is also the third page. The dialog turns its
    // current page into the range "3".
    view.send(RVM_SCROLLTOROW, 0, 3);
    const DialogScripts scripts{[](HWND dialog) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_CURRENT)));
        CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_CURRENT);
        clickButton(dialog, IDOK);
    }};
    ASSERT_EQ(view.send(RVM_PRINTDIALOG, 1), 0);
    EXPECT_EQ(view.instance().print.pageRange, "3");
    ASSERT_EQ(printer.pageCount(), 1);
    EXPECT_NE(printer.text(1).find("Row03"), std::string::npos);
}

TEST(PrintDialog, KeepsWhatThePrinterSetUpChoseForTheHost) {
    const TestPrinter printer;
    // Each host keeps its own choice, whatever another chooses later.
    VmContext hosts[2]{};
    for (VmContext& host : hosts) {
        host.self = &host;
        // The view lives for one pass of the loop only, while the contexts outlive it. The choices
        // checked after the loop are thus held by the host and not by the view.
        const View view{twelvePages(""), {.ownerContext = &host}};
        const DialogScripts scripts{[](HWND dialog) {
                                        // The click opens the printer's own set-up dialog, which
                                        // the second script answers with OK. The print dialog
                                        // itself is then cancelled, and the host keeps the
                                        // printer's settings all the same.
                                        clickButton(dialog, IDC_PRINT_SETUP);
                                        EXPECT_NE(
                                            windowText(GetDlgItem(dialog, IDC_PRINT_PRINTER)).find(TestPrinter::kName),
                                            std::string::npos);
                                        clickButton(dialog, IDCANCEL);
                                    },
                                    [](HWND setup) { clickButton(setup, IDOK); }};
        EXPECT_EQ(view.send(RVM_PRINTDIALOG, 1), 0);
    }
    EXPECT_EQ(printer.pageCount(), 0);
    for (const VmContext& host : hosts) {
        ASSERT_NE(host.printerSettings, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(host.printerSettings->dmDeviceName), TestPrinter::kName);
    }
    // Different pointers mean that each host has settings of its own, so a later choice in one
    // cannot alter the other.
    EXPECT_NE(hosts[0].printerSettings, hosts[1].printerSettings);
}

TEST(PrintDialog, AsksForAFileToPrintTo) {
    const TestPrinter printer;
    const View view{twelvePages("")};
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    const std::string target = std::string{folder} + "\\pages.prn";
    // Removes what an earlier run may have left, so the file read at the end was written by this
    // one.
    DeleteFileA(target.c_str());
    const DialogScripts scripts{[](HWND dialog) {
                                    setItem(dialog, IDC_PRINT_PAGE_LIST, "1");
                                    check(dialog, IDC_PRINT_TO_FILE, true);
                                    clickButton(dialog, IDOK);
                                },
                                [](HWND files) {
                                    EXPECT_EQ(windowText(files), "Print to File");
                                    clickButton(files, IDCANCEL);
                                },
                                [](HWND dialog) {
                                    setItem(dialog, IDC_PRINT_PAGE_LIST, "2-3");
                                    check(dialog, IDC_PRINT_TO_FILE, true);
                                    clickButton(dialog, IDOK);
                                },
                                [&](HWND files) {
                                    // In the common file dialog the name is typed into the combo
                                    // box that dlgs.h calls cmb13. A full path there makes the
                                    // result independent of the folder that the dialog shows.
                                    SetDlgItemTextA(files, cmb13, target.c_str());
                                    clickButton(files, IDOK);
                                }};
    // What OK wrote stays written when the file prompt is cancelled.
    ASSERT_EQ(view.send(RVM_PRINTDIALOG, 1), 0);
    EXPECT_EQ(view.describe("recordview.print.page.range"), "1");
    EXPECT_EQ(printer.pageCount(), 0);

    ASSERT_EQ(view.send(RVM_PRINTDIALOG, 1), 0);
    EXPECT_EQ(view.instance().print.fileName, target);
    const std::string printed = readTestFile("pages.prn");
    EXPECT_NE(printed.find("%!PS"), std::string::npos);
}

TEST(PrintJob, PrintsAGraphWithItsTexts) {
    const TestPrinter printer;
    const View view{R"rv(release 6;
recordview(units=1)
detail(height=900)
table(column=(type=char(10) name=region dbname="region") column=(type=long name=n dbname="n"))
column(band=detail id=1 x="10" y="10" height="40" width="300" font.height="-20" font.face="Arial")
graph(band=detail name=chart graphtype="9" x="10" y="60" width="600" height="400" category="region"
    values="sum(n for graph)" title="Northern Sales" category.label="Regions" values.label="")
data("North", 5, "South", 7)
)rv"};
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    ASSERT_EQ(printer.pageCount(), 2);
    // Each row's graph shows every row's category.
    for (int page = 1; page <= 2; ++page) {
        // Page 1 prints the row of North, so "South" can only come from the graph there. It shows
        // that the graph takes in all rows and not just the one beside it.
        const std::string text = printer.text(page);
        for (const char* word : {"Northern", "Regions", "South"})
            EXPECT_NE(text.find(word), std::string::npos) << page << ' ' << word << testing::PrintToString(text);
    }
}

// A report wider than the paper goes on over sheets side by side. A field that would cross from one to the next is
// printed whole on one of them: a number cut there would read as two other numbers, and a heading as two words.
TEST(PrintJob, PrintsEachFieldOfAWideReportWholeOnOneSheet) {
    constexpr int kColumns = 14, kRows = 4;
    std::string table, fields, values;
    std::map<std::string, int> expected;  // each number and word, with how often the report shows it
    for (int column = 0; column < kColumns; ++column) {
        table += fmt::format(R"( column=(type=long name=n{0} dbname="n{0}"))", column);
        // Fields of 70 pixels stand 74 apart, from 48 to 1010, so the last one ends at 1080. That
        // is too wide for one sheet, and the edge between the sheets falls somewhere among the
        // columns.
        const int x = 48 + column * 74;
        const std::string place = fmt::format(R"(x="{}" y="0" width="70" height="16" alignment="1")", x);
        // One column of the report: a heading, the value and the sum over the group, all at the
        // same place in their bands. The ids start at 2 because the region's column has 1.
        fields += fmt::format(R"~(text(band=header {} text="Population" font.face="Arial" font.height="-10")
column(band=detail id={} {} font.face="Arial" font.height="-10")
compute(band=trailer.1 {} expression="sum(n{} for group 1)" font.face="Arial" font.height="-10")
)~",
                              place, column + 2, place, place, column);
        ++expected["Population"];
    }
    for (int row = 0; row < kRows; ++row) {
        const std::string group = row < 2 ? "East" : "West";
        values += fmt::format("{}\"{}\"", row ? ", " : "", group);
        expected[group] += 1;
        for (int column = 0; column < kColumns; ++column) {
            // The steps differ for rows and columns, so every cell has its own number of seven
            // digits, and a number that is cut or misplaced cannot pass for another cell's.
            const int value = 1000000 + row * 1234567 + column * 11117;
            values += fmt::format(", {}", value);
            ++expected[std::to_string(value)];
            // Every second row ends a group, and the row before it is smaller by 1234567, so the
            // sum is twice the value less that. In column 0 the values 1000000 and 2234567 give 2
            // * 2234567 - 1234567 = 3234567.
            if (row % 2 == 1)
                ++expected[std::to_string(2 * value - 1234567)];
        }
    }
    const View view{fmt::format(R"rv(release 6;
recordview(units=1)
header(height=20) detail(height=20) footer(height=20)
table(column=(type=char(10) name=region dbname="region"){})
group(level=1 header.height=0 trailer.height=20 by=("region"))
column(band=detail id=1 x="4" y="0" width="40" height="16" font.face="Arial" font.height="-10")
compute(band=footer x="4" y="0" width="200" height="16" expression="'Sheet' + string(pageAcross()) + 'of' + string(pageCountAcross())")
compute(band=footer x="800" y="0" width="200" height="16" expression="'Sheet' + string(pageAcross()) + 'of' + string(pageCountAcross())")
{}data({})
)rv",
                                table, fields, values)};
    const TestPrinter printer;
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    ASSERT_EQ(printer.pageCount(), 2);
    EXPECT_EQ(view.eventsOf(RVN_PRINT_END)[0].args[0], 2);

    std::map<std::string, int> printed;
    // The sheet mark is tried first, or "Sheet1of2" would fall apart into words and numbers and
    // upset the count. The footer has the mark at 4 and at 800, so that each of the two sheets
    // carries one.
    static const std::regex kWord{R"(Sheet\d+of\d+|[A-Za-z]+|\d+)"};
    for (int sheet = 1; sheet <= 2; ++sheet) {
        const std::string text = printer.pdfText(sheet);
        for (auto word = std::sregex_iterator{text.begin(), text.end(), kWord}; word != std::sregex_iterator{}; ++word)
            ++printed[word->str()];
        EXPECT_THAT(text, testing::HasSubstr(fmt::format("Sheet{}of2", sheet))) << text;
    }
    printed.erase("Sheet1of2");
    printed.erase("Sheet2of2");
    // Comparing the counts finds every kind of error at once: a cut field gives pieces that are
    // not expected, one printed on both sheets counts twice, and one left out is missing.
    EXPECT_EQ(printed, expected);
}

// The strips are found from where the fields stand, and a field may stand where the count of strips puts it.
TEST(PrintJob, PlacesAFieldByTheCountOfSheetsAcross) {
    const TestPrinter printer;
    // The position depends on the number of sheets across, which itself depends on where the
    // fields stand. With one sheet x is 20, and a field from 20 to 320 still needs only one, so
    // the two agree.
    const View view{twelvePagesAnd(R"(print.page.range="1")", "10~tpageCountAcross() * 20", "Placed")};
    ASSERT_EQ(view.send(RVM_PRINT, 1), 0);
    ASSERT_EQ(printer.pageCount(), 1);
    EXPECT_NE(printer.pdfText(1).find("Placed"), std::string::npos) << printer.pdfText(1);
}

}  // namespace
