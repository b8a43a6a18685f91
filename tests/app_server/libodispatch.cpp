// Stands in for the server's dispatch library: answers as the test scripted it and keeps a log of what it received,
// with the rows as the server reads them through the bound addresses.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "recording.h"

namespace {

struct Bound {
    short type;
    const uint8_t* buffer;
    long length;
    const long* dataLength;
    const short* indicator;
};

ServerStandinScript script;
std::string log;
std::vector<Bound> columns;
int rows = 0;

void note(const std::string& line) {
    log += line;
    log += '\n';
}

std::string valueOf(const Bound& column) {
    if (*column.indicator == -1)
        return "null";
    char text[64] = "";
    switch (column.type) {
    case 0:
    case 2: return "'" + std::string(reinterpret_cast<const char*>(column.buffer), *column.dataLength) + "'";
    case 8: {
        int32_t value = 0;
        std::memcpy(&value, column.buffer, sizeof value);
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
        return text;
    }
    case 9: {
        float value = 0;
        std::memcpy(&value, column.buffer, sizeof value);
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    case 10: {
        double value = 0;
        std::memcpy(&value, column.buffer, sizeof value);
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    case 12: {
        int32_t day = 0;
        uint32_t ticks = 0;
        std::memcpy(&day, column.buffer, sizeof day);
        std::memcpy(&ticks, column.buffer + 4, sizeof ticks);
        std::snprintf(text, sizeof text, "day %ld ticks %lu", static_cast<long>(day),
                      static_cast<unsigned long>(ticks));
        return text;
    }
    case 17: return "numeric " + std::string(reinterpret_cast<const char*>(column.buffer));
    default: return "?";
    }
}

}  // namespace

SERVER_STANDIN_API void standinScript(const ServerStandinScript* answers) {
    script = *answers;
    log.clear();
    columns.clear();
    rows = 0;
}

SERVER_STANDIN_API const char* standinLog() {
    return log.c_str();
}

SERVER_STANDIN_API int OspInOsprey() {
    return script.inServer;
}

SERVER_STANDIN_API int OspBeginResults(short count) {
    note("begin " + std::to_string(count));
    columns.clear();
    rows = 0;
    return script.refuseBegin ? 1 : 1000;
}

SERVER_STANDIN_API int OspDescribeCol(short column, int reserved, const char* name, short type, long maximumLength,
                                      short precision, short scale, int nullable) {
    note("describe " + std::to_string(column) + " " + name + " type " + std::to_string(type) + " max " +
         std::to_string(maximumLength) + " " + std::to_string(precision) + "," + std::to_string(scale) +
         (reserved == 0 && nullable == 1 ? "" : " odd"));
    return 1000;
}

SERVER_STANDIN_API int OspBindCol(short column, int, short type, void* buffer, long length, long* dataLength,
                                  short* indicator) {
    note("bind " + std::to_string(column) + " length " + std::to_string(length));
    columns.push_back({type, static_cast<const uint8_t*>(buffer), length, dataLength, indicator});
    return 1000;
}

SERVER_STANDIN_API int OspSendData() {
    ++rows;
    if (rows == script.refuseSendAt) {
        note("refused");
        return 0;
    }
    std::string line = "row";
    for (const Bound& column : columns)
        line += " " + valueOf(column);
    note(line);
    return 1000;
}

SERVER_STANDIN_API int OspEndResults(long count) {
    note("end " + std::to_string(count));
    return 1000;
}
