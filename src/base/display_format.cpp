/*
 * Compiles format texts into the host's code and applies that code to values. Both ways of making
 * a format collect the code through collectFormat, and the typed methods share applyFormat, which
 * differs only in the host formatter it is given. An empty code_ reaches the host as a null
 * pointer and means the general format.
 */
#include "base/display_format.h"

#include <kfvm/format.h>

#include "base/date_time.h"
#include "base/decimal.h"
#include "base/host_text.h"

namespace {

template <class Formatter, class Value>
RvFormattedText applyFormat(Formatter formatter, const void* format, Value value, bool isNull) {
    RvFormattedText result;
    // The formatter writes the text and returns the color. It may run again with a larger buffer,
    // and the color of the last run, which wrote the full text, is the one kept.
    result.text =
        rvCollectText([&](char* buffer, int size) { result.color = formatter(buffer, size, format, value, isNull); });
    return result;
}

template <class Compile>
std::optional<std::string> collectFormat(Compile compile) {
    std::string code;
    if (rvCollectCode(code, VM_FORMAT_TOO_SMALL, compile) != VM_FORMAT_OK)
        return std::nullopt;
    // The buffer has its trial size, 256 or more, with zeros behind the code. Cutting it to the
    // code's own size lets operator== compare code and not padding.
    return code.substr(0, static_cast<size_t>(vmFormatSize(code.data())));
}

}  // namespace

std::optional<RvDisplayFormat> RvDisplayFormat::compile(std::string_view text, RvFormatKind kind) {
    const auto compiler = kind == RvFormatKind::Number     ? vmFormatCompileNumber
                          : kind == RvFormatKind::DateTime ? vmFormatCompileDateTime
                                                           : vmFormatCompileString;
    // Kept in a named string because the compiler may be called several times while the buffer
    // grows.
    const std::string source{text};
    auto code = collectFormat([&](char* buffer, int size) { return compiler(buffer, source.c_str(), size); });
    if (!code)
        return std::nullopt;
    RvDisplayFormat format;
    format.code_ = std::move(*code);
    return format;
}

RvFormattedText RvDisplayFormat::number(double value, bool isNull) const {
    return applyFormat(vmFormatNumber, compiled(), value, isNull);
}

RvFormattedText RvDisplayFormat::real(float value, bool isNull) const {
    return applyFormat(vmFormatReal, compiled(), value, isNull);
}

RvFormattedText RvDisplayFormat::decimal(const RvDecimal& value, bool isNull) const {
    return applyFormat(vmFormatDecimal, compiled(), &value, isNull);
}

RvFormattedText RvDisplayFormat::dateTime(const RvDateTime& value, bool isNull) const {
    return applyFormat(vmFormatDateTime, compiled(), &value, isNull);
}

RvFormattedText RvDisplayFormat::string(std::string_view value, bool isNull) const {
    // The temporary copy lives until the whole call has returned, so it outlasts every retry.
    return applyFormat(vmFormatString, compiled(), std::string{value}.c_str(), isNull);
}

RvDisplayFormat RvDisplayFormat::editForm() const {
    RvDisplayFormat format;
    // If the conversion fails, the code stays empty and the result is the general format.
    format.code_ = collectFormat([&](char* buffer, int size) {
                       return vmFormatToEditForm(buffer, compiled(), size);
                   }).value_or("");
    return format;
}
