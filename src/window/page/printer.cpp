/*
 * Opens a printer context and sees a job that prints into a file through to its end. The driver's
 * DEVMODE is built in layers: the driver's defaults, then the host's settings if they are for the
 * same device, then the definition's print settings, and last the driver's own merge and dialog. A
 * job context from rvGetPrinterJobDC may carry a replacement file and has to end in
 * rvEndPrinterJob, which deletes the context before the file takes its place. The margin functions
 * turn distances from the paper's edge into distances from the printable area.
 */
#include "window/page/printer.h"

#include <kfvm/printer.h>
#include <winspool.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/strings.h"
#include "common/numbers.h"
#include "model/instance.h"
#include "model/owner_context.h"
#include "model/units.h"

namespace {

// The values of print.orientation, print.color and print.duplex.
constexpr int kLandscape = 1, kPortrait = 2, kAskOrientation = 3;
// Another non-zero colour value keeps the driver's mode but still marks the field as set.
constexpr int kInColor = 1, kMonochrome = 2;
// Another non-zero value, such as 1, asks for printing on one side.
constexpr int kFlipHorizontally = 2, kFlipVertically = 3;

// DEVMODE gives the paper length in tenths of a millimetre.
constexpr int kTenthsOfMillimetrePerInch = 254;
// What the host's settings are taken to have chosen: all that the record holds, but for the number of copies.
constexpr DWORD kHostFields = 0x7FFE1F;

void closePrinter(HANDLE printer) {
    ClosePrinter(printer);
}

bool onContinuousLabels(const RvInstance& view) {
    return view.processing == RvProcessing::Label && !view.label.sheet;
}

// Collated copies are not asked of the driver.
bool driverMakesCopies(const RvInstance& view) {
    return view.print.copies > 1 && !view.modeFlags.has(RvMode::PrintCollate);
}

// Tells whether the driver's record has to be fetched at all. What applySettings can set must be
// tested here too, or a definition that asks for nothing else would have that setting ignored.
bool needsSettings(const RvInstance& view, bool mayPrompt) {
    const RvPrintSettings& print = view.print;
    return print.orientation || print.duplex || print.paperSize || print.paperSource || print.color || print.quality ||
           print.scale || onContinuousLabels(view) || driverMakesCopies(view) ||
           (mayPrompt && view.modeFlags.has(RvMode::PrintPrompt));
}

// Null when the host gave no settings or gave them for another device. The record belongs to the
// owner context and is only borrowed.
const DEVMODEA* hostSettings(const RvInstance& view, std::string_view device) {
    const VmContext* owner = rvOwnerContext(view.ownerContext);
    const DEVMODEA* settings = owner ? owner->printerSettings : nullptr;
    // The record holds only the beginning of a long name.
    return settings && textOf(reinterpret_cast<const char*>(settings->dmDeviceName), CCHDEVICENAME) ==
                           device.substr(0, CCHDEVICENAME - 1)
               ? settings
               : nullptr;
}

// The length of one run of labels with the margins above and below, for paper that has no sheets
// of its own. Height 1000, spacing 250, three rows and margins of 500 make 1250 * 3 + 1000 = 4750
// units.
int labelPaperLength(RvInstance& view) {
    const RvLabelSettings& label = view.label;
    const int64_t length = (int64_t{label.height} + label.rowsSpacing) * std::max(label.rows, 1) +
                           view.print.marginTop + view.print.marginBottom;
    // Both zooms are suspended so that the length of the real paper does not follow the size of
    // the display.
    const ScopedValue zoom{view.zoom, 0};
    const ScopedValue previewZoom{view.previewZoom, 0};
    // Must be the resolution that the conversion to pixels used. 480 pixels at 96 dpi then give
    // 480 * 254 / 96 = 1270, which is 127 mm.
    const int dpi = view.isPrinting() ? view.metrics.outputDpiY : view.metrics.screenDpiY;
    return scaleBy(rvUnitsToPixelsY(view, saturate<int>(length)), kTenthsOfMillimetrePerInch, dpi);
}

void applySettings(RvInstance& view, DEVMODEA& mode) {
    const RvPrintSettings& print = view.print;
    // The driver heeds a member only when its flag is in dmFields, so the two are written
    // together. A value too large for a short is held at the limit. The value argument is worked
    // out even when the setting is not wanted.
    const auto set = [&](bool wanted, DWORD flag, short& field, int value) {
        if (wanted) {
            field = saturate<short>(value);
            mode.dmFields |= flag;
        }
    };
    // Indexed by print.quality. A value outside the table, such as -1 or 7, falls back to the
    // first entry, high quality.
    constexpr int kQualities[] = {DMRES_HIGH, DMRES_HIGH, DMRES_MEDIUM, DMRES_LOW, DMRES_DRAFT};
    set(onContinuousLabels(view), DM_PAPERLENGTH, mode.dmPaperLength, labelPaperLength(view));
    set(driverMakesCopies(view) && !view.isRichText(), DM_COPIES, mode.dmCopies, print.copies);
    set(print.duplex, DM_DUPLEX, mode.dmDuplex,
        print.duplex == kFlipHorizontally ? DMDUP_HORIZONTAL
        : print.duplex == kFlipVertically ? DMDUP_VERTICAL
                                          : DMDUP_SIMPLEX);
    set(print.paperSize, DM_PAPERSIZE, mode.dmPaperSize, print.paperSize);
    set(print.paperSource, DM_DEFAULTSOURCE, mode.dmDefaultSource, print.paperSource);
    set(print.color, DM_COLOR, mode.dmColor,
        print.color == kInColor      ? DMCOLOR_COLOR
        : print.color == kMonochrome ? DMCOLOR_MONOCHROME
                                     : mode.dmColor);
    set(print.quality, DM_PRINTQUALITY, mode.dmPrintQuality,
        kQualities[print.quality > 0 && print.quality < std::ssize(kQualities) ? print.quality : 0]);
    set(print.scale, DM_SCALE, mode.dmScale, print.scale);
    set(print.orientation == kLandscape || print.orientation == kPortrait, DM_ORIENTATION, mode.dmOrientation,
        print.orientation == kLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
}

// The driver's record, with its private part. Empty when the driver refuses it or the user cancels its dialog.
std::vector<char> printerDevMode(RvInstance& view, char* device, bool mayPrompt, bool& cancelled) {
    HANDLE opened = nullptr;
    if (!OpenPrinterA(device, &opened, nullptr))
        return {};
    // Closes the printer on each of the returns below.
    const UniqueHandle<HANDLE, closePrinter> printer{opened};
    // A call without buffers and with mode 0 returns the bytes needed, private part included. A
    // negative answer is a failure.
    const LONG size = DocumentPropertiesA(view.window, opened, device, nullptr, nullptr, 0);
    if (size <= 0)
        return {};
    // Never smaller than the public structure, since its members are written directly. The block
    // must not be resized from here on, because `mode` points into it.
    std::vector<char> block(std::max<size_t>(size, sizeof(DEVMODEA)));
    auto* mode = reinterpret_cast<DEVMODEA*>(block.data());
    if (DocumentPropertiesA(view.window, opened, device, mode, nullptr, DM_OUT_BUFFER) < 0)
        return {};

    if (const DEVMODEA* chosen = hostSettings(view, device)) {
        // The sizes describe this block, so they stay the driver's.
        constexpr size_t kFirst = offsetof(DEVMODEA, dmFields);
        // Records can be of different lengths, so only what both have is copied. With a host
        // record of 124 bytes and a driver record of 156, bytes 40 to 123 are taken and the rest
        // stays the driver's, as does the private part.
        const size_t end = std::clamp<size_t>(std::min(chosen->dmSize, mode->dmSize), kFirst, sizeof(DEVMODEA));
        std::memcpy(block.data() + kFirst, reinterpret_cast<const char*>(chosen) + kFirst, end - kFirst);
        // Replaces the flags just copied from the host. It has to come before applySettings, which
        // adds its own flags and overrides the host's values.
        mode->dmFields = kHostFields;
    }
    copyText(reinterpret_cast<char*>(mode->dmDeviceName), CCHDEVICENAME, device);
    applySettings(view, *mode);

    // The dialog needs the caller's leave and a view that is not quiet, besides a setting that
    // asks for it.
    const bool prompt = mayPrompt && !view.isQuiet() &&
                        (view.print.orientation == kAskOrientation || view.modeFlags.has(RvMode::PrintPrompt));
    // The driver merges the changed record into its own state and writes the result back into the
    // same block.
    const LONG answer = DocumentPropertiesA(view.window, opened, device, mode, mode,
                                            DM_IN_BUFFER | DM_OUT_BUFFER | (prompt ? DM_IN_PROMPT : 0));
    // The dialog runs a message loop, in which the view may be destroyed.
    view.checkAlive();
    // Kept apart from a refusal, because the caller reports a refusal as a failure but says
    // nothing after a cancel.
    cancelled = answer >= 0 && prompt && answer != IDOK;
    return answer < 0 || cancelled ? std::vector<char>{} : block;
}

struct MarginPair {
    int before, after;
};

// A negative second margin gives the printable length instead.
MarginPair marginsAlong(RvInstance& view, int (*toPixels)(const RvInstance&, int), MarginPair setting, int length,
                        MarginPair unprintable) {
    // With a length of 2400, a first margin of 150, a second of -2100 and strips of 50, the second
    // becomes 2400 - 150 - 2100 = 150, and both end as 100 once the strips are taken off.
    const int before = toPixels(view, setting.before);
    const int64_t after = setting.after >= 0
                              ? toPixels(view, setting.after)
                              : int64_t{length} - before - toPixels(view, saturate<int>(-int64_t{setting.after}));
    // Settings count from the edge of the paper, results from the printable area. A margin
    // narrower than the strip becomes 0.
    const auto inside = [](int64_t margin, int strip) {
        return saturate<int>(std::max<int64_t>(margin - std::max(strip, 0), 0));
    };
    const MarginPair margins{inside(before, unprintable.before), inside(after, unprintable.after)};
    // Margins that would leave no room are both dropped: 1300 and 1200 on a length of 2400 give 0
    // and 0.
    return int64_t{margins.before} + margins.after < length ? margins : MarginPair{};
}

// The spooler opens the port's file without emptying it, so a job into a file is sent to `output` when there is one.
RvPrinter printerFor(RvInstance& view, bool mayPrompt, const ReplacementFile* output) {
    VmPrinter names;
    if (!vmGetPrinter(&names))
        return {.failure = rvMessageLoad(RvString::NoPrinterInstalled)};
    // The definition's print file goes before the printer's own port.
    RvPrinter printer{nullptr, nullptr, names.device, view.print.fileName.value_or("")};
    if (printer.port.empty())
        printer.port = names.port;
    // The context writes to the replacement's path, while printer.port keeps the name of the file
    // that was asked for.
    const std::string port = output ? output->path() : printer.port;
    const auto create = [&](const DEVMODEA* mode) {
        printer.dc.reset(CreateDCA(names.driver, names.device, port.c_str(), mode));
    };

    if (needsSettings(view, mayPrompt)) {
        bool cancelled = false;
        const std::vector<char> mode = printerDevMode(view, names.device, mayPrompt, cancelled);
        // There is no fallback here: after a refusal or a cancel, nothing may be printed with
        // other settings. An empty `failure` tells the caller that the user cancelled.
        if (mode.empty()) {
            if (!cancelled)
                printer.failure = rvMessageLoad(RvString::PrinterUnusable, {printer.device});
            return printer;
        }
        create(reinterpret_cast<const DEVMODEA*>(mode.data()));
    }
    // Reached when no settings were wanted, or when the context could not be created with them. A
    // null record leaves the driver's defaults.
    if (!printer.dc)
        create(hostSettings(view, printer.device));
    if (!printer.dc)
        printer.failure = rvMessageLoad(RvString::PrinterUnusable, {printer.device});
    return printer;
}

// A local port may name a file on a drive, which is then written as a print file is; "FILE:", "LPT1:" or a printer
// share are not files.
bool namesDriveFile(std::string_view port) {
    // At least one character must follow the slash, so "C:\" alone does not count. The cast is
    // needed because isalpha is undefined for negative values.
    return port.size() > 3 && std::isalpha(static_cast<unsigned char>(port[0])) && port[1] == ':' &&
           (port[2] == '\\' || port[2] == '/');
}

}  // namespace

RvPrinter rvGetPrinterDC(RvInstance& view, bool mayPrompt) {
    return printerFor(view, mayPrompt, nullptr);
}

RvPrinter rvGetPrinterJobDC(RvInstance& view, bool mayPrompt) {
    // A device or a port named as the print file is written to as it is.
    std::unique_ptr<ReplacementFile> output;
    std::string file = view.print.fileName.value_or("");
    // The printer's port is looked at only when the definition names no print file.
    if (VmPrinter names; file.empty() && vmGetPrinter(&names) && namesDriveFile(names.port))
        file = names.port;
    if (!file.empty()) {
        output = std::make_unique<ReplacementFile>(file);
        // A device needs no replacement and is opened under its own name. An empty path means that
        // the replacement could not be made, and the job ends here with the reason.
        if (output->namesDevice())
            output.reset();
        else if (output->path().empty())
            return {.failure = output->reason()};
    }
    RvPrinter printer = printerFor(view, mayPrompt, output.get());
    // Without a context the replacement stays in `output` and is dropped on return.
    if (printer.dc)
        printer.printFile = std::move(output);
    return printer;
}

bool rvEndPrinterJob(RvPrinter& printer, bool sent) {
    // Comes first because the spooler may write through the context until it is deleted; the file
    // is judged only after that.
    printer.dc.reset();
    return rvEndPrintFile(std::move(printer.printFile), sent, printer.failure);
}

bool rvEndPrintFile(std::unique_ptr<ReplacementFile> output, bool sent, std::string& failure) {
    // With no file to put in place, the job's own result is the answer.
    if (!output)
        return sent;
    // The spooler does not say why it could not write a document into its file, so the file and its disk are asked;
    // a job that was cancelled has nothing to say.
    const bool filled = output->filledByOthers();
    // The order matters: commit runs only for a job that was sent and whose file was filled, so in
    // other cases the old file is kept.
    if (sent && filled && output->commit())
        return true;
    // An unsent job gets a reason only when the disk was full; otherwise `failure` keeps what it
    // held.
    if (sent || output->error() == ERROR_DISK_FULL)
        failure = output->reason();
    return false;
}

// The members are four widths, not the corners of a rectangle. Paper 5100 wide with an offset of
// 75 and 4950 printable leaves 75 on the right. A driver whose numbers do not add up gives 0
// there, not a negative width.
RECT rvUnprintableStrips(HDC dc) {
    const int left = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int top = GetDeviceCaps(dc, PHYSICALOFFSETY);
    return {left, top, std::max(GetDeviceCaps(dc, PHYSICALWIDTH) - left - GetDeviceCaps(dc, HORZRES), 0),
            std::max(GetDeviceCaps(dc, PHYSICALHEIGHT) - top - GetDeviceCaps(dc, VERTRES), 0)};
}

RECT rvPrintMarginPixels(RvInstance& view, HDC dc, SIZE printable) {
    if (view.hasStyle(RVS_NO_MARGINS))
        return {};
    // The margins belong to the paper, so the view's zoom must not scale them.
    const ScopedValue zoom{view.zoom, 0};
    const RvPrintSettings& print = view.print;
    // Without a context there are no strips, and the margins count in full.
    const RECT strips = dc ? rvUnprintableStrips(dc) : RECT{};
    const MarginPair across = marginsAlong(view, rvUnitsToPixelsX, {print.marginLeft, print.marginRight}, printable.cx,
                                           {strips.left, strips.right});
    const MarginPair down = marginsAlong(view, rvUnitsToPixelsY, {print.marginTop, print.marginBottom}, printable.cy,
                                         {strips.top, strips.bottom});
    return {across.before, down.before, across.after, down.after};
}
