/*
 * Wraps the host's decimal functions so that each conversion fills a fresh record and returns it
 * by value. Conversions from text and floating point can fail and check the host's status; those
 * from 32-bit integers and the change of scale return the record directly.
 */
#include "base/decimal.h"

#include "base/host_text.h"

std::optional<RvDecimal> RvDecimal::parse(std::string_view text, int places) {
    RvDecimal result;
    // The host needs a terminated string, which a string_view does not promise, hence the copy.
    const bool valid = vmDecimalFromText(&result, std::string{text}.c_str(), places) == VM_DECIMAL_OK;
    return valid ? std::optional{result} : std::nullopt;
}

std::optional<RvDecimal> RvDecimal::fromDouble(double value) {
    RvDecimal result;
    return vmDecimalFromDouble(&result, value) == VM_DECIMAL_OK ? std::optional{result} : std::nullopt;
}

std::optional<RvDecimal> RvDecimal::fromReal(float value) {
    RvDecimal result;
    return vmDecimalFromReal(&result, value) == VM_DECIMAL_OK ? std::optional{result} : std::nullopt;
}

RvDecimal RvDecimal::fromLong(int32_t value) {
    RvDecimal result;
    vmDecimalFromLong(&result, value);
    return result;
}

RvDecimal RvDecimal::fromULong(uint32_t value) {
    RvDecimal result;
    vmDecimalFromULong(&result, value);
    return result;
}

RvDecimal RvDecimal::scaled(int places) const {
    RvDecimal result;
    vmDecimalCopyScaled(&result, this, places);
    return result;
}

std::string RvDecimal::text() const {
    // The callback may run again with a larger buffer, so it must write the whole text each time.
    return rvCollectText([&](char* buffer, int size) { vmDecimalToText(buffer, size, this); });
}
