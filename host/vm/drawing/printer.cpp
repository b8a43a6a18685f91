/*
 * Finds the default printer, runs print jobs on it and shows the printer setup dialog. A job looks
 * up the printer, creates a device context for it and starts a document; the caller draws on that
 * context and then closes the job, which finishes or aborts the document and frees everything. The
 * dialog works on global memory blocks of its own, so settings are copied into it and, once
 * accepted, back out to the context.
 */
#include <kfvm/context.h>
#include <kfvm/printer.h>

#include <commdlg.h>

#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "common/text.h"

BOOL VM_API vmGetPrinter(VmPrinter* printer) try {
    if (!printer)
        return FALSE;
    *printer = {};

    // The spooler keeps "device,driver,port" here on every version of the system.
    char entry[sizeof(VmPrinter)];
    // A missing entry reads as an empty string, which then fails the test for three fields.
    GetProfileStringA("windows", "device", "", entry, sizeof entry);
    const std::vector<std::string_view> fields = split(entry, ',');
    if (fields.size() < 3 || trim(fields[0]).empty())
        return FALSE;
    copyText(printer->device, sizeof printer->device, trim(fields[0]));
    copyText(printer->driver, sizeof printer->driver, trim(fields[1]));
    copyText(printer->port, sizeof printer->port, trim(fields[2]));
    return TRUE;
} catch (const std::bad_alloc&) {
    return FALSE;
}

struct VmPrintJob {
    HDC dc;
};

VmPrintJob* VM_API vmPrintJobOpen(const char* documentName) try {
    VmPrinter printer;
    if (!vmGetPrinter(&printer))
        return nullptr;
    const HDC dc = CreateDCA(printer.driver, printer.device, nullptr, nullptr);
    if (!dc)
        return nullptr;
    const DOCINFOA document{.cbSize = sizeof(DOCINFOA), .lpszDocName = documentName ? documentName : "Print Job"};
    // Zero or less means that the document did not start. The context belongs to no job yet, so it
    // is deleted here.
    if (StartDocA(dc, &document) <= 0) {
        DeleteDC(dc);
        return nullptr;
    }
    return new VmPrintJob{dc};
} catch (const std::bad_alloc&) {
    return nullptr;
}

HDC VM_API vmPrintJobCall(VmPrintJob* job) {
    return job ? job->dc : nullptr;
}

BOOL VM_API vmPrintJobClose(VmPrintJob* job, BOOL complete) {
    if (!job)
        return FALSE;
    // The document has to end before its context is deleted. The job is freed even if this fails,
    // so the pointer must not be used again whatever the result.
    const bool sent = complete ? EndDoc(job->dc) > 0 : AbortDoc(job->dc) > 0;
    DeleteDC(job->dc);
    delete job;
    return sent;
}

namespace {

std::vector<char> copyOf(const DEVMODEA& mode) {
    const auto* bytes = reinterpret_cast<const char*>(&mode);
    // The driver appends private data of its own to the structure; copying only sizeof(DEVMODEA)
    // would lose it.
    return {bytes, bytes + mode.dmSize + mode.dmDriverExtra};
}

}  // namespace

BOOL VM_API vmPrinterSetupDialog(VmContext* context, HWND owner) try {
    // Each context points into a copy of its own, which only its next choice replaces.
    static std::map<const VmContext*, std::vector<char>> chosen;
    PRINTDLGA setup{.lStructSize = sizeof(PRINTDLGA), .hwndOwner = owner, .Flags = PD_PRINTSETUP};
    if (context && context->printerSettings) {
        const std::vector<char> current = copyOf(*context->printerSettings);
        // The dialog wants a movable global block, which it may resize or replace. If none can be
        // had, it opens without the current settings.
        setup.hDevMode = GlobalAlloc(GMEM_MOVEABLE, current.size());
        if (setup.hDevMode) {
            std::memcpy(GlobalLock(setup.hDevMode), current.data(), current.size());
            GlobalUnlock(setup.hDevMode);
        }
    }
    const BOOL accepted = PrintDlgA(&setup);
    if (accepted && context && setup.hDevMode) {
        std::vector<char> copy = copyOf(*static_cast<const DEVMODEA*>(GlobalLock(setup.hDevMode)));
        GlobalUnlock(setup.hDevMode);
        std::vector<char>& kept = chosen[context];
        // Moving hands over the buffer and frees the one the context pointed to before, so the
        // pointer is renewed at once.
        kept = std::move(copy);
        context->printerSettings = reinterpret_cast<const DEVMODEA*>(kept.data());
    }
    // Frees the handles as the dialog left them, whether or not the user accepted; freeing null
    // does nothing.
    GlobalFree(setup.hDevMode);
    GlobalFree(setup.hDevNames);
    return accepted;
} catch (const std::bad_alloc&) {
    return FALSE;
}
