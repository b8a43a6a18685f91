// The entry points of the application server's libraries, which are loaded by name when a result set is sent, and the
// bridge that sends the rows of a RecordView through them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/date_time.h"

inline constexpr char kServerDispatchLibrary[] = "libodispatch.dll";
inline constexpr char kServerCharsetLibrary[] = "liboqs.dll";
inline constexpr int kServerOk = 1000;

using OspInOspreyFn = int(__cdecl*)();
using OspBeginResultsFn = int(__cdecl*)(short columns);
using OspDescribeColFn = int(__cdecl*)(short column, int reserved, const char* name, short type, long maximumLength,
                                       short precision, short scale, int nullable);
using OspBindColFn = int(__cdecl*)(short column, int reserved, short type, void* buffer, long length, long* dataLength,
                                   short* indicator);
using OspSendDataFn = int(__cdecl*)();
using OspEndResultsFn = int(__cdecl*)(long rows);

// The character-set library's description of one side of a conversion.
#pragma pack(push, 1)
struct ServerDataFormat {
    uint8_t reserved[136];
    int32_t dataType;
    int32_t format;
    int32_t maximumLength;
    int32_t scale;
    int32_t precision;
    int32_t reserved2;
    int32_t count;
    uint8_t reserved3[8];
};
#pragma pack(pop)
static_assert(sizeof(ServerDataFormat) == 172 && offsetof(ServerDataFormat, count) == 160);

using QsCtxGlobalFn = int(__cdecl*)(int version, void** context);
using QsConvertFn = int(__cdecl*)(void* context, ServerDataFormat* source, const void* sourceData,
                                  ServerDataFormat* destination, void* destinationData, int reserved);

// Server data types.
enum : short {
    kServerChar = 0,
    kServerLongChar = 2,
    kServerInt = 8,
    kServerReal = 9,
    kServerFloat = 10,
    kServerDateTime = 12,
    kServerNumeric = 17
};
inline constexpr int kServerNumericSize = 35;

// Days from 1900-01-01, and ticks of 1/300 second since midnight.
#pragma pack(push, 1)
struct ServerDateTime {
    int32_t day;
    uint32_t ticks;
};
#pragma pack(pop)
static_assert(sizeof(ServerDateTime) == 8);

// Return codes of the bridge, beside 0 and RV_BAD_ARGUMENT.
enum : int { kServerUnavailable = -10, kServerEntryMissing = -11, kServerRefused = -12 };

ServerDateTime rvResultSetDateTime(const RvDateTime& value);
// The decimal's text as the server's numeric, into 35 bytes; kServerUnavailable when the library cannot be used or
// refuses the conversion.
int rvLoadCharsetConvert(const char* text, int precision, int scale, void* numeric);
// The rows of one buffer (0 primary, 1 delete, 2 filter) as the server's result set.
int rvSendResultSet(HWND window, int buffer);
