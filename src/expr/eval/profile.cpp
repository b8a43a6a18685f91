#include "expr/eval/profile.h"

#include <windows.h>

#include "common/numbers.h"
#include "expr/evaluate.h"

namespace {

constexpr DWORD kValueSize = 256;

struct Setting {
    std::string path, section, key;
};

// No file has a longer name, and the system's profile functions are not safe with one.
bool isTooLong(const std::string& path) {
    return path.size() >= MAX_PATH;
}

// A file that is not on the search path keeps its name, which the system then looks for in its own folder.
std::string findOnPath(const std::string& file) {
    if (isTooLong(file))
        return file;
    std::string path(SearchPathA(nullptr, file.c_str(), nullptr, 0, nullptr, nullptr), '\0');
    const DWORD length = SearchPathA(nullptr, file.c_str(), nullptr, path.size(), path.data(), nullptr);
    return length > 0 && length < path.size() ? path.substr(0, length) : file;
}

std::optional<Setting> settingOf(const RvExprNode& call, const RvEvalContext& context) {
    const std::optional<std::string> file = rvExprEvalString(call[0], context);
    const std::optional<std::string> section = rvExprEvalString(call[1], context);
    const std::optional<std::string> key = rvExprEvalString(call[2], context);
    return file && section && key ? std::optional{Setting{findOnPath(*file), *section, *key}} : std::nullopt;
}

}  // namespace

std::optional<std::string> rvEvalProfileString(const RvExprNode& call, const RvEvalContext& context) {
    const std::optional<Setting> setting = settingOf(call, context);
    std::optional<std::string> fallback = rvExprEvalString(call[3], context);
    if (!setting || !fallback)
        return std::nullopt;
    if (isTooLong(setting->path))
        return fallback;
    std::string value(kValueSize, '\0');
    value.resize(GetPrivateProfileStringA(setting->section.c_str(), setting->key.c_str(), fallback->c_str(),
                                          value.data(), kValueSize, setting->path.c_str()));
    return value;
}

double rvEvalProfileInt(const RvExprNode& call, const RvEvalContext& context) {
    const std::optional<Setting> setting = settingOf(call, context);
    const double fallback = rvExprEvalNumber(call[3], context);
    if (!setting || rvIsNull(fallback))
        return kRvNullNumber;
    if (isTooLong(setting->path))
        return saturate<int>(fallback);
    return static_cast<int>(GetPrivateProfileIntA(setting->section.c_str(), setting->key.c_str(),
                                                  saturate<int>(fallback), setting->path.c_str()));
}
