#include "vm/db/login.h"

#include <fmt/format.h>

#include "common/text.h"
#include "vm/db/odbc.h"

namespace vm {
namespace {

// Takes a value off the text as it is written. In braces it may hold ";", and "}}" stands for "}".
std::string_view takeValue(std::string_view& text) {
    text = trimLeft(text);
    size_t end = 0;
    if (text.starts_with('{')) {
        while ((end = text.find('}', end)) != std::string_view::npos && text.substr(end).starts_with("}}"))
            end += 2;
        if (end == std::string_view::npos)
            throw DbError{"A brace of the connection string is not closed."};
    }
    const std::string_view value = text.substr(0, text.find(';', end));
    text.remove_prefix(value.size());
    return trimRight(value);
}

std::string braced(std::string_view value) {
    return '{' + replaceAll(value, "}", "}}") + '}';
}

std::string unbraced(std::string_view value) {
    const bool isBraced = value.starts_with('{') && value.ends_with('}');
    return isBraced ? replaceAll(value.substr(1, value.size() - 2), "}}", "}") : std::string{value};
}

}  // namespace

Login::Login(std::string_view parm, std::string_view logId, std::string_view password) {
    std::vector<std::string> attributes;
    while (!(parm = trimLeft(parm, "; \t\r\n")).empty()) {
        const size_t equals = parm.find_first_of("=;");
        if (equals == std::string_view::npos || parm[equals] != '=')
            throw DbError{"The connection string is not a list of key=value."};
        const std::string_view key = trimRight(parm.substr(0, equals));
        parm.remove_prefix(equals + 1);
        const std::string_view value = takeValue(parm);
        const bool isPassword = equalsNoCase(key, "PWD") || equalsNoCase(key, "Password");
        if (isPassword)
            secrets_.insert(secrets_.end(), {std::string{value}, unbraced(value)});
        const bool isReplaced = (isPassword && !password.empty()) || (equalsNoCase(key, "UID") && !logId.empty());
        if (!isReplaced && !takeOption(key, value))
            attributes.push_back(fmt::format("{}={}", key, value));
    }
    // Some drivers keep the braces of a user name, so it has them only where it needs them.
    if (logId.find_first_of(";{}= ") != std::string_view::npos)
        attributes.push_back("UID=" + braced(logId));
    else if (!logId.empty())
        attributes.push_back(fmt::format("UID={}", logId));
    if (!password.empty()) {
        attributes.push_back("PWD=" + braced(password));
        secrets_.insert(secrets_.end(), {braced(password), std::string{password}});
    }
    connectionString_ = join(attributes, ";");
}

bool Login::takeOption(std::string_view key, std::string_view value) {
    static constexpr std::pair<std::string_view, bool ConnectionOptions::*> kOptions[] = {
        {"KF_BIND", &ConnectionOptions::bindsValues},
        {"KF_COMPARETIMES", &ConnectionOptions::comparesTimes},
        {"KF_KEEPCURSORS", &ConnectionOptions::keepsCursors},
    };
    for (const auto& [name, option] : kOptions) {
        if (!equalsNoCase(key, name))
            continue;
        if (!equalsNoCase(value, "yes") && !equalsNoCase(value, "no"))
            throw DbError{fmt::format("{} is either yes or no.", name)};
        options_.*option = equalsNoCase(value, "yes");
        return true;
    }
    return false;
}

std::string Login::withoutSecrets(std::string message) const {
    for (const std::string& secret : secrets_)
        message = replaceAll(message, secret, "****");
    return message;
}

}  // namespace vm
