#include <kfvm/printer.h>

#include <string_view>
#include <vector>

#include "common/text.h"

BOOL VM_API vmGetPrinter(VmPrinter* printer) try {
    if (!printer)
        return FALSE;
    *printer = {};

    // The spooler keeps "device,driver,port" here on every version of the system.
    char entry[sizeof(VmPrinter)];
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
