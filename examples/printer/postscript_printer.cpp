/*
 * Registers a PostScript printer in three dependent steps: a PPD text is written to disk, a driver
 * is added with that text as its data file, and a printer is added on that driver. The caller's
 * name ties them together as the PPD's nickname, the driver's name and the printer's name. A
 * failed step ends the work with false, and what earlier steps made stays in place.
 */
#include "postscript_printer.h"

#include <windows.h>

#include <winspool.h>

#include <cstdio>

namespace {

// The description for the PostScript driver, after its nickname.
constexpr char kDescription[] = R"ppd(*LanguageLevel: "2"
*ColorDevice: True
*DefaultResolution: 300dpi
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*PageSize Legal/Legal: "<</PageSize[612 1008]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*ImageableArea Letter/Letter: "18 18 594 774"
*ImageableArea Legal/Legal: "18 18 594 990"
*ImageableArea A4/A4: "18 18 577 824"
*PaperDimension Letter/Letter: "612 792"
*PaperDimension Legal/Legal: "612 1008"
*PaperDimension A4/A4: "595 842"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
*Font Helvetica: Standard "(001.006S)" Standard ROM
*Font Helvetica-Bold: Standard "(001.007S)" Standard ROM
*Font Times-Roman: Standard "(001.007S)" Standard ROM
)ppd";

bool writeDescription(const std::string& path, const std::string& name) {
    const std::string text = "*PPD-Adobe: \"4.3\"\n*NickName: \"" + name + "\"\n" + kDescription;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing comes first in the condition so that it happens after a short write too; buffered
    // bytes may reach the disk only here, so its result counts as well.
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool addPostScriptPrinter(std::string name, std::string port, std::string description) {
    if (!writeDescription(description, name))
        return false;
    std::string environment = "Windows NT x86", driver = "wineps.drv", processor = "WinPrint", dataType = "RAW";
    // Both structures hold plain pointers into the strings above and the by-value parameters,
    // which must stay unchanged until the calls return.
    DRIVER_INFO_3A driverInfo{.cVersion = 3,
                              .pName = name.data(),
                              .pEnvironment = environment.data(),
                              .pDriverPath = driver.data(),
                              .pDataFile = description.data(),
                              .pConfigFile = driver.data(),
                              .pDefaultDataType = dataType.data()};
    // A port that names a file: the port "FILE:" would ask for one at the end of each job.
    PRINTER_INFO_2A printerInfo{.pPrinterName = name.data(),
                                .pPortName = port.data(),
                                .pDriverName = name.data(),
                                .pPrintProcessor = processor.data(),
                                .pDatatype = dataType.data()};
    // APD_COPY_FROM_DIRECTORY lets the description be named by its full path, outside the driver
    // directory.
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driverInfo),
                             APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
        return false;
    const HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printerInfo));
    // Closing releases only the handle; the printer stays installed.
    return printer && ClosePrinter(printer);
}
