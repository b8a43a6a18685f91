// What is needed to connect: the connection string for the driver, our own options, and the secrets in it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct ConnectionOptions {
    bool bindsValues = true;    // KF_BIND
    bool comparesTimes = true;  // KF_COMPARETIMES
    bool keepsCursors = true;   // KF_KEEPCURSORS
};

class Login {
public:
    // Throws DbError for a connection string that cannot be read.
    Login(std::string_view parm, std::string_view logId, std::string_view password);

    const std::string& connectionString() const { return connectionString_; }
    const ConnectionOptions& options() const { return options_; }
    std::string withoutSecrets(std::string_view message) const;

private:
    bool takeOption(std::string_view key, std::string_view value);

    std::string connectionString_;
    ConnectionOptions options_;
    // The passwords of the string and the one given on its own, as they are meant.
    std::vector<std::string> secrets_;
};

// The message with "****" for the value of each password key (PWD or PASSWORD, in any case) of the connection strings
// that it repeats; every other character stays. The known passwords are hidden exactly as they were written.
std::string withoutPasswords(std::string_view message, std::span<const std::string> known = {});

}  // namespace vm
