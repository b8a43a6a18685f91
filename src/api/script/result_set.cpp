// Sending the rows of a RecordView to the application server's client as a result set. The server's libraries are
// found by name for each call and released before it returns; outside the server nothing is sent.
#include <recordview/results.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "api/script/app_server.h"
#include "api/script/call.h"
#include "common/handles.h"
#include "data/rows/share.h"
#include "model/table.h"
#include "services/enter.h"

namespace {

template <class Function>
bool resolve(HMODULE library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}

struct Dispatch {
    OspInOspreyFn inServer;
    OspBeginResultsFn begin;
    OspDescribeColFn describe;
    OspBindColFn bind;
    OspSendDataFn send;
    OspEndResultsFn end;

    bool resolveAll(HMODULE library) {
        return resolve(library, "OspInOsprey", inServer) && resolve(library, "OspBeginResults", begin) &&
               resolve(library, "OspDescribeCol", describe) && resolve(library, "OspBindCol", bind) &&
               resolve(library, "OspSendData", send) && resolve(library, "OspEndResults", end);
    }
};

// Room for a date or a time as text, whatever length the column gives.
constexpr long kDateTextSize = 32;

// How one column travels: the server's type, the bytes bound for it, and its description.
struct ColumnPlan {
    short type;
    long length;
    long maximumLength;
    short precision;
    short scale;
};

ColumnPlan planOf(const RvColumnDesc& column) {
    const long length = std::max(column.length, 1);
    switch (column.type) {
    case RvColumnType::Char:
    case RvColumnType::Timestamp: {
        const short type = length > 255 ? kServerLongChar : kServerChar;
        return {type, length, length - 1, 0, 0};
    }
    case RvColumnType::Number: return {kServerFloat, 8, 8, 0, 0};
    case RvColumnType::DateTime: return {kServerDateTime, 8, 8, 0, 0};
    case RvColumnType::Decimal:
        return {kServerNumeric, kServerNumericSize, kServerNumericSize, static_cast<short>(column.length),
                static_cast<short>(column.decimals)};
    case RvColumnType::Real: return {kServerReal, 4, 4, 0, 0};
    case RvColumnType::Long:
    case RvColumnType::UnsignedLong: return {kServerInt, 4, 4, 0, 0};
    case RvColumnType::Date:
    case RvColumnType::Time: {
        // Sent as their text, which the column's own length may not hold.
        const long room = std::max(length, kDateTextSize);
        return {kServerChar, room, room - 1, 0, 0};
    }
    default: return {kServerChar, length, length - 1, 0, 0};  // Blobs and OLE objects travel as null.
    }
}

struct Binding {
    std::vector<uint8_t> buffer;
    long dataLength = 0;
    short indicator = 0;
};

// The text into the buffer, cut to fit and terminated; an empty text is null.
void putText(Binding& binding, std::string_view text) {
    const size_t size = std::min(text.size(), binding.buffer.size() - 1);
    std::fill(binding.buffer.begin(), binding.buffer.begin() + static_cast<ptrdiff_t>(size + 1), uint8_t{0});
    std::memcpy(binding.buffer.data(), text.data(), size);
    binding.dataLength = static_cast<long>(size);
    binding.indicator = size == 0 ? -1 : 0;
}

template <class T>
void putBytes(Binding& binding, const T& value) {
    std::memcpy(binding.buffer.data(), &value, std::min(sizeof value, binding.buffer.size()));
    binding.indicator = 0;
}

// Fills one binding from one item. False when a decimal could not be converted; `code` is then the reason.
bool fill(Binding& binding, const RvColumnDesc& column, const RvValueView& value, int& code) {
    if (rvIsNull(value) || rvIsBlob(column.type)) {
        binding.indicator = -1;
        return true;
    }
    if (const auto* text = std::get_if<std::string_view>(&value)) {
        putText(binding, *text);
    } else if (const auto* moment = std::get_if<RvDateTime>(&value)) {
        if (column.type == RvColumnType::Date)
            putText(binding, moment->literal(RvDateTimeKind::Date));
        else if (column.type == RvColumnType::Time)
            putText(binding, moment->literal(RvDateTimeKind::Time));
        else
            putBytes(binding, rvResultSetDateTime(*moment));
    } else if (const auto* decimal = std::get_if<RvDecimal>(&value)) {
        uint8_t numeric[kServerNumericSize] = {};
        code = rvLoadCharsetConvert(decimal->text().c_str(), column.length, column.decimals, numeric);
        if (code != 0)
            return false;
        putBytes(binding, numeric);
    } else if (const auto* number = std::get_if<double>(&value)) {
        putBytes(binding, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
        putBytes(binding, *real);
    } else if (const auto* whole = std::get_if<int32_t>(&value)) {
        putBytes(binding, *whole);
    } else if (const auto* unsignedWhole = std::get_if<uint32_t>(&value)) {
        putBytes(binding, *unsignedWhole);
    }
    return true;
}

int sendOwnRows(RvInstance& view, int bufferNumber) {
    const UniqueLibrary library{LoadLibraryA(kServerDispatchLibrary)};
    if (!library)
        return kServerUnavailable;
    Dispatch server{};
    if (!server.resolveAll(library.get()))
        return kServerEntryMissing;
    if (server.inServer() == 0)
        return kServerUnavailable;

    const RvTableDesc& table = view.table();
    const int columns = table.columnCount();
    if (server.begin(static_cast<short>(columns)) != kServerOk)
        return kServerRefused;
    // The server reads each row through the addresses bound here, so the bindings stay where they are.
    std::vector<Binding> bindings(static_cast<size_t>(columns));
    for (int k = 1; k <= columns; ++k) {
        const RvColumnDesc& column = table.columns[static_cast<size_t>(k)];
        const ColumnPlan plan = planOf(column);
        Binding& binding = bindings[static_cast<size_t>(k - 1)];
        binding.buffer.assign(static_cast<size_t>(plan.length), 0);
        binding.dataLength = plan.length;
        if (server.describe(static_cast<short>(k), 0, column.name.c_str(), plan.type, plan.maximumLength,
                            plan.precision, plan.scale, 1) != kServerOk ||
            server.bind(static_cast<short>(k), 0, plan.type, binding.buffer.data(), plan.length, &binding.dataLength,
                        &binding.indicator) != kServerOk)
            return kServerRefused;
    }

    int result = RV_OK;
    long sent = 0;
    const std::optional<RvBuffer> buffer = rvBufferFromNumber(bufferNumber);
    if (!buffer) {
        result = RV_BAD_ARGUMENT;
    } else {
        const RvRowStore& store = *table.rows;
        std::string scratch;
        for (int row = 0; row < store.count(*buffer) && result == RV_OK; ++row) {
            const RvRow& values = store.row(row, *buffer);
            for (int k = 1; k <= columns && result == RV_OK; ++k) {
                int code = 0;
                if (!fill(bindings[static_cast<size_t>(k - 1)], table.columns[static_cast<size_t>(k)],
                          store.view(values, k, scratch), code)) {
                    result = code;
                    sent = 0;
                }
            }
            if (result != RV_OK)
                break;
            if (server.send() != kServerOk) {
                result = kServerRefused;
                break;
            }
            ++sent;
        }
    }
    if (server.end(sent) != kServerOk)
        result = kServerRefused;
    return result;
}

// The length of the years from 1900 on: days from 1900-01-01, counted as the Gregorian calendar counts them.
int32_t dayNumber(int year, int month, int day) {
    const auto daysFromCivil = [](int64_t y, int m, int d) {
        y -= m <= 2;
        const int64_t era = (y >= 0 ? y : y - 399) / 400;
        const int64_t yearOfEra = y - era * 400;
        const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        return era * 146097 + dayOfEra;
    };
    return static_cast<int32_t>(daysFromCivil(year, month, day) - daysFromCivil(1900, 1, 1));
}

}  // namespace

ServerDateTime rvResultSetDateTime(const RvDateTime& value) {
    ServerDateTime out{};
    if (value.hasDate() && value.month < 12)
        out.day = dayNumber(value.fullYear(), value.monthNumber(), value.day);
    if (value.hasTime()) {
        const uint64_t seconds = (uint64_t{value.hour} * 60 + value.minute) * 60 + value.second;
        const uint64_t milliseconds = seconds * 1000 + value.microsecond / 1000;
        out.ticks = static_cast<uint32_t>((3 * milliseconds + 5) / 10);
    }
    return out;
}

int rvLoadCharsetConvert(const char* text, int precision, int scale, void* numeric) {
    const UniqueLibrary library{LoadLibraryA(kServerCharsetLibrary)};
    QsCtxGlobalFn global = nullptr;
    QsConvertFn convert = nullptr;
    if (!library || !resolve(library.get(), "qs_ctx_global", global) || !resolve(library.get(), "qs_convert", convert))
        return kServerUnavailable;
    ServerDataFormat source{}, destination{};
    source.dataType = 0;
    source.format = 1;  // NUL-terminated
    source.maximumLength = 44;
    source.count = 1;
    destination.dataType = kServerNumeric;
    destination.maximumLength = 18;
    destination.scale = scale;
    destination.precision = precision;
    destination.count = 1;
    void* context = nullptr;
    if (global(1100, &context) != 1)
        return kServerUnavailable;
    // A conversion that the library refuses leaves no numeric to send.
    return convert(context, &source, text, &destination, numeric, 0) == 1 ? 0 : kServerUnavailable;
}

int rvSendResultSet(HWND window, int buffer) {
    if (!IsWindow(window))
        return RV_BAD_ARGUMENT;
    return rvEnter(window, {.nested = RvWhenNested::Leave}, [&](RvInstance& view) {
        int result = RV_OK;
        // A secondary sends its primary's result set first.
        if (RvInstance& owner = rvDataOwner(view); &owner != &view && owner.window)
            result = rvSendResultSet(owner.window, buffer);
        const int own = sendOwnRows(view, buffer);
        return own != RV_OK ? own : result;
    });
}

int RV_API RV_GenerateResultSet(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short buffer = argc == 1 ? call.argEnum() : short{0};
    const int status = call.ready() ? rvSendResultSet(call.window(), buffer) : RV_ERROR;
    return call.returnInt(status >= 0 ? 1 : -1, call.anyNull());
}
