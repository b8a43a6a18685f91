#include "vm/db/login.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/text.h"
#include "vm/db/odbc.h"

namespace vm {
namespace {

// Where the brace that closes a value which begins with "{" stands, or npos. Inside, "}}" stands for "}".
size_t closingBrace(std::string_view value) {
    size_t end = 1;
    while ((end = value.find('}', end)) != std::string_view::npos && value.substr(end).starts_with("}}"))
        end += 2;
    return end;
}

// Takes a value off the text as it is written. In braces it may hold ";".
std::string_view takeValue(std::string_view& text) {
    text = trimLeft(text);
    const size_t end = text.starts_with('{') ? closingBrace(text) : 0;
    if (end == std::string_view::npos)
        throw DbError{"A brace of the connection string is not closed."};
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

constexpr std::string_view kHidden = "****";
constexpr std::string_view kBlanks = " \t";

constexpr bool isWordCharacter(char c) {
    return isLetter(c) || isDigit(c) || c == '_';
}

// Where the value begins when a password key of a connection string stands at the place, else npos.
size_t passwordValueAt(std::string_view message, size_t at) {
    if (at > 0 && isWordCharacter(message[at - 1]))
        return std::string_view::npos;
    for (const std::string_view key : {"PWD", "PASSWORD"}) {
        if (!startsWithNoCase(message.substr(at), key))
            continue;
        const size_t equals = message.find_first_not_of(kBlanks, at + key.size());
        if (equals == std::string_view::npos || message[equals] != '=')
            return std::string_view::npos;
        return std::min(message.find_first_not_of(kBlanks, equals + 1), message.size());
    }
    return std::string_view::npos;
}

// How long the password is with which the text begins. A password that we know is found as we or the user wrote
// it, unless a letter, digit or "_" goes on after it: then it is another that begins alike. Any other runs as a
// connection string reads it: in braces to the brace that closes them, else to the ";" or the end of the line.
size_t passwordLength(std::string_view text, std::span<const std::string> known) {
    size_t longest = 0;
    for (const std::string& password : known) {
        for (const std::string& written : {password, braced(password), '{' + password + '}'}) {
            const bool goesOn = text.size() > written.size() && isWordCharacter(text[written.size()]);
            if (written.size() > longest && text.starts_with(written) && !goesOn)
                longest = written.size();
        }
    }
    if (longest > 0)
        return longest;
    if (text.starts_with('{')) {
        const size_t end = closingBrace(text);
        return end == std::string_view::npos ? text.size() : end + 1;
    }
    return std::min(text.find_first_of(";\r\n"), text.size());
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
        if (std::string secret = unbraced(value); isPassword && !secret.empty())
            secrets_.push_back(std::move(secret));
        const bool isReplaced = (isPassword && !password.empty()) || (equalsNoCase(key, "UID") && !logId.empty());
        if (!isReplaced && !takeOption(key, value))
            attributes.push_back(fmt::format("{}={}", key, value));
    }
    // Some drivers keep the braces of a user name, so it has them only where it needs them: a value runs to the next
    // ';' with the blanks at its ends taken off, and may hold '=' and blanks inside.
    const bool needsBraces = logId.find_first_of(";{}") != std::string_view::npos || logId != trim(logId);
    if (needsBraces)
        attributes.push_back("UID=" + braced(logId));
    else if (!logId.empty())
        attributes.push_back(fmt::format("UID={}", logId));
    if (!password.empty()) {
        attributes.push_back("PWD=" + braced(password));
        secrets_.emplace_back(password);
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

std::string Login::withoutSecrets(std::string_view message) const {
    return withoutPasswords(message, secrets_);
}

std::string withoutPasswords(std::string_view message, std::span<const std::string> known) {
    std::string shown;
    size_t copied = 0;
    for (size_t at = 0; at < message.size(); ++at) {
        const size_t valueAt = passwordValueAt(message, at);
        if (valueAt == std::string_view::npos)
            continue;
        const size_t length = passwordLength(message.substr(valueAt), known);
        if (length == 0)
            continue;
        shown.append(message.substr(copied, valueAt - copied)).append(kHidden);
        copied = valueAt + length;
        at = copied - 1;
    }
    return shown.append(message.substr(copied));
}

}  // namespace vm
