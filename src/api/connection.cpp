/*
 * Exposes the optional texts of a view's database connection through getters, lengths and setters.
 * The macro at the end produces three exports per setting, which pass a pointer to the member on
 * to get, length or set. Those share withSetting, which enters the view, refuses a table without a
 * database source and hands over the member itself, so a setter writes in place.
 */
#include <recordview/connection.h>

#include "api/caller_text.h"
#include "services/enter.h"

namespace {

using Setting = std::optional<std::string> RvConnectionTexts::*;

template <class Use>
short withSetting(HWND window, Setting setting, Use use) {
    return rvEnter(window, [&](RvInstance& view) -> short {
        RvTableDesc& table = view.table();
        return table.hasDatabaseSource() ? use(table.connection.*setting) : RV_BAD_ARGUMENT;
    });
}

short get(HWND window, Setting setting, char* buffer, short size) {
    if (!rvIsBuffer(buffer, size))
        return RV_BAD_ARGUMENT;
    return withSetting(window, setting, [&](const std::optional<std::string>& text) {
        // A setting that was never given reads as empty: RV_OK and a single NUL.
        rvCopyToCaller(buffer, size, text.value_or(""));
        return RV_OK;
    });
}

short length(HWND window, Setting setting) {
    return withSetting(window, setting,
                       [](const std::optional<std::string>& text) { return rvLengthForCaller(text.value_or("")); });
}

short set(HWND window, Setting setting, const char* value) {
    if (!value)
        return RV_BAD_ARGUMENT;
    return withSetting(window, setting, [&](std::optional<std::string>& text) {
        // An empty text is stored as a value, though the getter shows it just like an unset one.
        text = value;
        return RV_OK;
    });
}

}  // namespace

// `name` is pasted into the export names and `field` picks the member: logid with logId gives
// rvGetDBlogid, rvGetDBlogidLength and rvSetDBlogid.
#define RV_CONNECTION_SETTING(name, field)                              \
    short RV_API rvGetDB##name(HWND window, char* buffer, short size) { \
        return get(window, &RvConnectionTexts::field, buffer, size);    \
    }                                                                   \
    short RV_API rvGetDB##name##Length(HWND window) {                   \
        return length(window, &RvConnectionTexts::field);               \
    }                                                                   \
    short RV_API rvSetDB##name(HWND window, const char* text) {         \
        return set(window, &RvConnectionTexts::field, text);            \
    }

RV_CONNECTION_SETTING(vendor, vendor)
RV_CONNECTION_SETTING(logid, logId)
RV_CONNECTION_SETTING(logpass, logPassword)
RV_CONNECTION_SETTING(server, server)
RV_CONNECTION_SETTING(database, database)
RV_CONNECTION_SETTING(userid, userId)
RV_CONNECTION_SETTING(databasepass, databasePassword)
RV_CONNECTION_SETTING(parm, parameters)
