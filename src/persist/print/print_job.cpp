// Sending a RecordView to the printer, page by page, while the window stays responsive.
#include <recordview/results.h>

#include <kfvm/printer.h>
#include <kfvm/shell.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/strings.h"
#include "common/handles.h"
#include "common/scope.h"
#include "model/instance.h"
#include "model/owner_context.h"
#include "persist/export/save_as.h"
#include "persist/print/cancel_dialog_ids.h"
#include "persist/print/page_range.h"
#include "persist/print/print_file.h"
#include "services/events.h"
#include "services/persist.h"
#include "services/window.h"
#include "window/layout/viewport.h"
#include "window/page/output.h"
#include "window/page/paging.h"
#include "window/page/printer.h"
#include "window/paint/context.h"
#include "window/paint/paint.h"

namespace {

// One job runs in the process at a time; the cancel paths set this, the loops read it.
bool jobAborted = false;
bool spoolerFailed = false;  // Set with jobAborted when the spooler refused a page, as against a cancel.
bool jobRunning = false;
HWND cancelDialog = nullptr;
LPARAM quitTag = 0;  // The host's handle, which a quit passed on carries.

// Runs what the queue holds. False when the thread was asked to quit, which is passed on.
bool pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, message.wParam, quitTag);
            return false;
        }
        if (cancelDialog && IsDialogMessageA(cancelDialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

// The caption names the printer and its port, which may be the long path of a file: the dialog grows, as far as the
// screen allows, until the title bar shows it whole, and keeps its text and its button in the middle.
void fitCaption(HWND dialog) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    std::string caption(static_cast<size_t>(std::max(GetWindowTextLengthA(dialog), 0)) + 1, '\0');
    caption.resize(static_cast<size_t>(GetWindowTextA(dialog, caption.data(), static_cast<int>(caption.size()))));
    if (caption.empty() || !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return;
    SIZE text{};
    {
        const UniqueFont font{CreateFontIndirectA(&metrics.lfCaptionFont)};
        const WindowDc dc{dialog};
        const SelectedObject selected{dc, font.get()};
        GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    }
    // The frame, and the title bar's icon and buttons, besides the text.
    constexpr int kTitleBarButtons = 3;
    const int wanted = text.cx + kTitleBarButtons * metrics.iCaptionWidth + 4 * GetSystemMetrics(SM_CXFIXEDFRAME);
    RECT own, area;
    GetWindowRect(dialog, &own);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const int grow = std::min<int>(wanted, area.right - area.left) - (own.right - own.left);
    if (grow <= 0)
        return;
    SetWindowPos(dialog, nullptr, 0, 0, own.right - own.left + grow, own.bottom - own.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const int control : {IDC_PRINT_PROGRESS, IDCANCEL}) {
        const HWND child = GetDlgItem(dialog, control);
        RECT place;
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        if (control == IDC_PRINT_PROGRESS)
            SetWindowPos(child, nullptr, 0, 0, place.right - place.left + grow, place.bottom - place.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(child, nullptr, place.left + grow / 2, place.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Any button ends the job.
INT_PTR CALLBACK cancelProcedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (lParam) {
            SetWindowTextA(dialog, reinterpret_cast<const char*>(lParam));
            fitCaption(dialog);
        }
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        vmDialogCenter(dialog);
        return TRUE;
    case WM_COMMAND:
        jobAborted = true;
        DestroyWindow(dialog);
        cancelDialog = nullptr;
        return TRUE;
    default: return FALSE;
    }
}

// Where the pages go: a document of the job's own, or one that the caller has started and will end.
struct PrintTarget {
    HDC dc;
    bool ownDocument;
    bool quiet;  // Shows no cancel dialog.
    std::string device, port;
};

// Shows the job's progress while it lives.
class CancelDialog : NonCopyable {
public:
    CancelDialog(RvInstance& view, const PrintTarget& target) {
        if (view.isQuiet() || target.quiet)
            return;
        const std::string caption = rvMessageLoad(RvString::PrintingOn, {target.device, target.port});
        cancelDialog = CreateDialogParamA(rvModule(), MAKEINTRESOURCEA(IDD_PRINT_CANCEL), view.window, cancelProcedure,
                                          reinterpret_cast<LPARAM>(caption.c_str()));
    }
    ~CancelDialog() {
        if (cancelDialog)
            DestroyWindow(std::exchange(cancelDialog, nullptr));
    }
};

// Counts the sheets of one copy, which are the pages that come out of the printer: a report wider than the paper
// prints each of its pages on several sheets across, and a row taller than the paper goes on over more.
void showProgress(int sheet, int sheets, int copy, bool collated) {
    if (!cancelDialog)
        return;
    const std::string text = collated ? rvMessageLoad(RvString::PreparingCopy, {sheet, sheets, copy})
                                      : rvMessageLoad(RvString::PreparingPage, {sheet, sheets});
    SetDlgItemTextA(cancelDialog, IDC_PRINT_PROGRESS, text.c_str());
}

BOOL CALLBACK abortProcedure(HDC, int) {
    if (!jobAborted && !pumpMessages())
        jobAborted = true;
    return !jobAborted;
}

std::string documentName(const RvInstance& view) {
    std::string name = view.print.documentName.value_or("");
    if (name.empty())
        name = "RecordView";
    return name.substr(0, 31);
}

// The caller's document is drawn on as it was left: each event may draw on it too, and finds it as it gave it.
class CallerDcState : NonCopyable {
public:
    CallerDcState(const PrintTarget& target) : dc_{target.ownDocument ? nullptr : target.dc} {
        if (dc_)
            SaveDC(dc_);
    }
    ~CallerDcState() {
        if (dc_)
            RestoreDC(dc_, -1);
    }
    // Around an event.
    void restore() const {
        if (dc_)
            RestoreDC(dc_, -1);
    }
    void save() const {
        if (dc_)
            SaveDC(dc_);
    }

private:
    HDC dc_;
};

class Job {
public:
    Job(RvInstance& view, HDC dc, const CallerDcState& dcState) : view_{view}, dc_{dc}, dcState_{dcState} {}

    // Answers the sheets sent.
    int run(int pages) {
        const RvPageRange range = rvParsePageRange(view_.print.pageRange.value_or(""));
        const bool collated = view_.print.copies > 1 && view_.modeFlags.has(RvMode::PrintCollate);
        const int copies = collated ? view_.print.copies : 1;
        const int strips = rvPageCountAcross(view_);
        int selected = 0;
        for (int page = 1; page <= pages; ++page)
            selected += rvPageSelected(range, view_.print.pageRangeInclude, page) ? 1 : 0;
        for (int copy = 1; copy <= copies && !jobAborted; ++copy) {
            progress_ = Progress{.copy = copy, .collated = collated, .sheets = selected * strips};
            for (int page = 1; page <= pages && !jobAborted; ++page) {
                if (!rvPageSelected(range, view_.print.pageRangeInclude, page))
                    continue;
                if (rvEventEnabled(view_, RVN_PRINT_PAGE) && skippedByHost(page, copy)) {
                    progress_.sheets -= strips;
                    continue;
                }
                if (!pumpMessages())
                    jobAborted = true;
                view_.checkAlive();
                for (int strip = 0; strip < strips && !jobAborted; ++strip)
                    sendStrip(page - 1, strip);
            }
        }
        return sheets_;
    }

private:
    bool skippedByHost(int page, int copy) {
        dcState_.restore();
        const long reply = rvFireEvent(view_, RVN_PRINT_PAGE, {page, copy});
        dcState_.save();
        return reply != 0;
    }

    // A row that is taller than the page goes on over as many sheets as it needs.
    void sendStrip(int sheet, int strip) {
        rvShowSheet(view_, sheet, strip);
        RvViewport& port = rvViewport(view_);
        const bool continues = !view_.modeFlags.has(RvMode::HasNestedReports) && port.detailHeight > 0 &&
                               rvBandHeight(view_, *view_.detail) > port.detailHeight;
        for (;;) {
            sendSheet();
            if (jobAborted || !continues || view_.table().firstVisibleRow < 0)
                return;
            port.inRowY += port.detailHeight;
            if (port.inRowY >= rvBandHeight(view_, *view_.detail))
                return;
        }
    }

    void sendSheet() {
        // The sheets of a row taller than the paper are known only as they come.
        ++progress_.sheet;
        progress_.sheets = std::max(progress_.sheets, progress_.sheet);
        showProgress(progress_.sheet, progress_.sheets, progress_.copy, progress_.collated);
        if (StartPage(dc_) <= 0) {
            jobAborted = spoolerFailed = true;
            return;
        }
        {
            RvPaintContext context{view_, dc_};
            rvPaintRegion(context);
        }
        if (EndPage(dc_) < 0)
            jobAborted = spoolerFailed = true;
        else
            ++sheets_;
        view_.checkAlive();
    }

    RvInstance& view_;
    HDC dc_;
    const CallerDcState& dcState_;
    int sheets_ = 0;
    struct Progress {
        int copy = 1;
        bool collated = false;
        int sheet = 0, sheets = 0;  // of this copy
    };
    Progress progress_;
};

// Sends every selected page; false, with the reason in `failure`, when the job did not start or was aborted.
bool printPages(RvInstance& view, const PrintTarget& target, std::string& failure) {
    const HDC dc = target.dc;
    const CallerDcState dcState{target};
    const CancelDialog progress{view, target};
    const RvOutputLayout output = RvOutputLayout::forPrinter(view, dc);
    const int pages = rvSheetCount(view);

    if (target.ownDocument) {
        SetAbortProc(dc, abortProcedure);
        const std::string name = documentName(view);
        DOCINFOA document{.cbSize = sizeof(DOCINFOA), .lpszDocName = name.c_str()};
        if (StartDocA(dc, &document) <= 0) {
            jobAborted = true;
            failure = rvMessageLoad(RvString::PrinterRefusedDocument);
        }
    }
    int sheets = 0;
    try {
        if (!jobAborted && rvEventEnabled(view, RVN_PRINT_START)) {
            dcState.restore();
            rvFireEvent(view, RVN_PRINT_START, {pages});
            dcState.save();
        }
        if (!jobAborted)
            sheets = Job{view, dc, dcState}.run(pages);
        if (rvEventEnabled(view, RVN_PRINT_END)) {
            dcState.restore();
            rvFireEvent(view, RVN_PRINT_END, {sheets});
            dcState.save();
        }
    } catch (const RvInstanceGone&) {
        // What was sent is dropped; the instance cannot be used any more.
        if (target.ownDocument)
            AbortDoc(dc);
        throw;
    }
    if (jobAborted && failure.empty())
        failure =
            spoolerFailed ? rvMessageLoad(RvString::PrinterStoppedDocument) : rvMessageLoad(RvString::PrintCancelled);
    if (target.ownDocument) {
        if (jobAborted)
            AbortDoc(dc);
        // A document that the spooler could not deliver was not printed.
        else if (EndDoc(dc) <= 0) {
            failure = rvMessageLoad(RvString::PrinterStoppedDocument);
            return false;
        }
    }
    return !jobAborted;
}

// Sends the pages to the target and puts the window back as it was.
long printTo(RvInstance& view, const PrintTarget& target, std::string& failure) {
    const RvPin pin{view};
    jobRunning = true;
    jobAborted = spoolerFailed = false;
    const VmContext* owner = rvOwnerContext(view.ownerContext);
    quitTag = owner ? static_cast<LPARAM>(owner->hostHandle) : 0;
    rvPaintAborted(view) = false;
    view.printTime = RvDateTime::now();
    const HWND focus = GetFocus();
    const bool enabled = IsWindowEnabled(view.window);
    bool sent = false;
    try {
        UpdateWindow(view.window);
        const RvWindowSnapshot snapshot{view};
        EnableWindow(view.window, FALSE);
        sent = printPages(view, target, failure);
    } catch (const RvInstanceGone&) {
        jobRunning = false;
        throw;
    }
    jobRunning = false;
    rvPaintAborted(view) = false;
    view.printTime = {};
    if (!view.isAlive())
        return RV_ERROR;
    if (enabled)
        EnableWindow(view.window, TRUE);
    if (focus && IsWindow(focus))
        SetFocus(focus);
    return sent ? 0 : RV_ERROR;
}

}  // namespace

// With a device context, the caller has a host print job open and names it in place of the quiet flag; the pages
// join that job's document, which stays the caller's to end. A rich-text RecordView is answered the device context,
// which it then owns unless the caller gave it.
long rvPrint(RvInstance& view, WPARAM quietOrJob, LPARAM jobDc) {
    // Why a print failed is asked as a save's is.
    std::string& reason = view.state<RvSaveAsOutcome>().reason;
    if (jobRunning || cancelDialog || view.isPrinting()) {
        // The job that runs in this RecordView tells its own outcome.
        if (!view.isPrinting())
            reason = rvMessageLoad(RvString::PrintAlreadyRunning);
        return RV_ERROR;
    }
    reason.clear();
    if (jobDc != 0) {
        auto* job = reinterpret_cast<VmPrintJob*>(quietOrJob);
        const HDC dc = reinterpret_cast<HDC>(jobDc);
        if (!job || vmPrintJobCall(job) != dc) {
            reason = rvMessageLoad(RvString::PrintJobMismatch);
            return RV_ERROR;
        }
        // The rich-text control prints its documents itself, into the device context that it is given.
        if (view.isRichText())
            return static_cast<long>(jobDc);
        std::string failure;
        const long result = printTo(view, {dc, false, true, {}, {}}, failure);
        if (result != 0 && view.isAlive())
            view.state<RvSaveAsOutcome>().reason = std::move(failure);
        return result;
    }
    RvPrinter printer = rvGetPrinterJobDC(view, !view.isQuiet());
    if (!printer.dc) {
        // Without a reason the user chose not to print, in the driver's own dialog.
        reason = printer.failure.empty() ? rvMessageLoad(RvString::PrintCancelled) : std::move(printer.failure);
        return RV_ERROR;
    }
    if (view.isRichText()) {
        view.state<RvHandedOutPrintFile>().file = std::move(printer.printFile);
        return reinterpret_cast<long>(printer.dc.release());
    }
    std::string failure;
    const long result = printTo(view, {printer.dc.get(), true, quietOrJob != 0, printer.device, printer.port}, failure);
    if (rvEndPrinterJob(printer, result == 0))
        return result;
    // What the file says comes first: a spooler that could not write it stopped the document for that reason.
    if (view.isAlive())
        view.state<RvSaveAsOutcome>().reason =
            printer.failure.empty() ? std::move(failure) : std::move(printer.failure);
    return RV_ERROR;
}

bool rvEndRichTextPrint(RvInstance& view, bool sent) noexcept {
    try {
        std::string& reason = view.state<RvSaveAsOutcome>().reason;
        RvHandedOutPrintFile* handedOut = view.findState<RvHandedOutPrintFile>();
        const bool kept =
            handedOut && handedOut->file ? rvEndPrintFile(std::move(handedOut->file), sent, reason) : sent;
        // The letter's control starts, fills and ends the document itself, and tells only that the printer did not
        // take it.
        if (!sent && reason.empty())
            reason = rvMessageLoad(RvString::PrinterRefusedDocument);
        return kept;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

long rvPrintCancel(RvInstance& view) {
    if (!view.isPrinting() || !jobRunning)
        return RV_ERROR;
    jobAborted = true;
    rvPaintAborted(view) = true;
    return 1;
}
