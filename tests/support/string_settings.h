// The ways in which a PostgreSQL session comes to read a backslash in a plain '...' literal as an escape, for tests of
// what literals mean: standard_conforming_strings off, as the database, the role or the connection sets it.
#pragma once

#include <windows.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "support/database.h"

struct StringSetting {
    const char* name;
    std::string options;     // further attributes of the connection string
    const char* conforming;  // what the session then shows for standard_conforming_strings; empty for SQLite
};

// SQLite has one way; the server the default, and then each way to turn it off. The role and the database are made
// once in each process, named for it, so that programs that share the server do not meet.
inline std::vector<StringSetting> stringSettings(Engine engine) {
    if (engine == Engine::Sqlite)
        return {{"SQLite", "", ""}};
    const std::string name = fmt::format("rv_literals_{}", GetCurrentProcessId());
    static bool made = false;
    if (!made) {
        const Database server{"", engine};
        server.clientQuery(
            fmt::format("create role {0} login superuser;\n"
                        "alter role {0} set standard_conforming_strings = off;\n"
                        "create database {0};\n"
                        "alter database {0} set standard_conforming_strings = off",
                        name));
        made = true;
    }
    return {{"the server's default", "", "on"},
            {"off by the connection", "ConnSettings=set standard_conforming_strings to off", "off"},
            {"off by the role", fmt::format("UID={}", name), "off"},
            {"off by the database", fmt::format("Database={}", name), "off"}};
}
