#include "support/printer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "support/shell.h"
#include "support/test_files.h"

namespace {

constexpr const char* kOutputFile = "printer.ps";

constexpr std::string_view kDescription = R"ppd(*PPD-Adobe: "4.3"
*NickName: "Test Printer"
*LanguageLevel: "2"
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

bool install() {
    std::string name = TestPrinter::kName, environment = "Windows NT x86", driver = "wineps.drv";
    std::string processor = "WinPrint", dataType = "RAW";
    std::string description = std::filesystem::absolute("printer.ppd").string();
    std::string port = std::filesystem::absolute(kOutputFile).string();
    writeTestFile(description, kDescription);

    DRIVER_INFO_3A driverInfo{.cVersion = 3,
                              .pName = name.data(),
                              .pEnvironment = environment.data(),
                              .pDriverPath = driver.data(),
                              .pDataFile = description.data(),
                              .pConfigFile = driver.data(),
                              .pDefaultDataType = dataType.data()};
    PRINTER_INFO_2A printerInfo{.pPrinterName = name.data(),
                                .pPortName = port.data(),
                                .pDriverName = name.data(),
                                .pPrintProcessor = processor.data(),
                                .pDatatype = dataType.data()};
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driverInfo),
                             APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY))
        return false;
    HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printerInfo));
    return printer && ClosePrinter(printer);
}

}  // namespace

TestPrinter::TestPrinter() {
    static const bool installed = install();
    EXPECT_TRUE(installed && SetDefaultPrinterA(kName)) << "cannot install the printer: error " << GetLastError();
    std::filesystem::remove(kOutputFile);
}

std::string TestPrinter::postScript() const {
    return readTestFile(kOutputFile);
}

int TestPrinter::pageCount() const {
    constexpr std::string_view kPageMark = "\n%%Page:";
    const std::string job = postScript();
    int count = 0;
    for (size_t at = job.find(kPageMark); at != std::string::npos; at = job.find(kPageMark, at + 1))
        ++count;
    return count;
}

std::string TestPrinter::text(int page) const {
    const std::string range = page ? fmt::format("-dFirstPage={0} -dLastPage={0}", page) : "";
    return runShell(fmt::format("gs -q -sDEVICE=txtwrite {} -o - {}", range, kOutputFile));
}
