/*
 * Holds how a graph text looks and which display format words its values, and exchanges both with
 * a caller's record. A format enters through setFormat, which keeps the old one if the new one
 * does not compile for the current value type. formatFor compiles the kept text anew for the type
 * at hand, and bgrFormatValue applies the result to a value. The type in force when setFormat runs
 * decides what is accepted; setValueType does not test a custom format again.
 */
#include "bgraph/model/text_attr.h"

#include <kfvm/profile.h>

#include <cstring>

#include "common/text.h"

namespace {

constexpr std::string_view kTimeFormat = "[TIME]";

RvFormatKind formatKindOf(BgrDataType type) {
    if (bgrIsTemporal(type))
        return RvFormatKind::DateTime;
    return type == BgrDataType::Number ? RvFormatKind::Number : RvFormatKind::String;
}

// Only the two general formats are exchanged, whatever their case: for Time, [general] becomes
// [TIME], and for another type [TIME] becomes [General]. A custom format passes through as a view
// of the caller's text.
std::string_view formatSuiting(std::string_view format, BgrDataType type) {
    if (type == BgrDataType::Time)
        return equalsNoCase(format, kBgrGeneralFormat) ? kTimeFormat : format;
    return equalsNoCase(format, kTimeFormat) ? kBgrGeneralFormat : format;
}

LOGFONTA makeDefaultFont() {
    LOGFONTA font{};
    font.lfWeight = FW_NORMAL;
    font.lfOutPrecision = OUT_STROKE_PRECIS;
    font.lfClipPrecision = CLIP_LH_ANGLES | CLIP_TT_ALWAYS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = FF_SWISS | TMPF_TRUETYPE | VARIABLE_PITCH;
    vmProfileGetString("Graph", "FontName", "Arial", font.lfFaceName, LF_FACESIZE);
    return font;
}

}  // namespace

std::optional<BgrTextKind> bgrTextKindOf(int code) {
    // The default code means the legend. The cast needs the codes up to the pie labels to run
    // without gaps.
    if (code < BGR_TEXT_DEFAULT || code > BGR_TEXT_PIE_LABELS)
        return std::nullopt;
    return code == BGR_TEXT_DEFAULT ? BgrTextKind::Legend : static_cast<BgrTextKind>(code);
}

UINT BgrAlignment::flags() const {
    static constexpr UINT kHorizontal[] = {TA_LEFT, TA_CENTER, TA_RIGHT};
    static constexpr UINT kVertical[] = {TA_TOP, TA_BOTTOM, TA_BASELINE};
    // The enum values index the tables, so left, center and right have to be 0, 1 and 2.
    return kHorizontal[static_cast<size_t>(horizontal)] | kVertical[static_cast<size_t>(vertical)];
}

const LOGFONTA& bgrDefaultLogFont() {
    // The profile is read on the first call only; a later change of it has no effect on this font.
    static const LOGFONTA font = makeDefaultFont();
    return font;
}

void BgrTextAttr::setAutoHeight(int height) {
    if (autoSize)
        font.lfHeight = height;
}

bool BgrTextAttr::acceptsFormat(std::string_view text) const {
    // A String text may show values of any type, so one kind that compiles is enough for it. An
    // axis typed Number takes number formats alone.
    const auto compiles = [&](RvFormatKind kind) { return RvDisplayFormat::compile(text, kind).has_value(); };
    return compiles(formatKindOf(valueType_)) ||
           (valueType_ == BgrDataType::String && (compiles(RvFormatKind::Number) || compiles(RvFormatKind::DateTime)));
}

void BgrTextAttr::setFormat(std::string_view text) {
    if (acceptsFormat(text))
        format_ = text;
}

void BgrTextAttr::setValueType(BgrDataType type) {
    valueType_ = type;
    format_ = formatSuiting(format_, type);
}

RvDisplayFormat BgrTextAttr::formatFor(BgrDataType type) const {
    const RvFormatKind kind = formatKindOf(type);
    // Date, Time and DateTime share one format kind, so a Date axis format also applies to times,
    // but not to numbers.
    const bool applies = !format_.empty() && (valueType_ == BgrDataType::String || kind == formatKindOf(valueType_));
    const std::string_view text = formatSuiting(applies ? format_ : kBgrGeneralFormat, type);
    // A String text can hold a number format that fails to compile for another kind. The default
    // format then takes over.
    return RvDisplayFormat::compile(text, kind).value_or(RvDisplayFormat{});
}

void BgrTextAttr::read(const BgrDisplayAttributes& record) {
    // An unknown code becomes Left, which keeps the table index in flags() within bounds.
    const bool known = record.alignment >= BGR_ALIGN_LEFT && record.alignment <= BGR_ALIGN_RIGHT;
    alignment.horizontal = known ? static_cast<BgrHAlign>(record.alignment) : BgrHAlign::Left;
    autoSize = record.autoSize;
    std::memcpy(&font, &record.font, sizeof font);  // It is not aligned there.
    // A null format or expression leaves the present one in place.
    if (record.format)
        setFormat(record.format);
    if (record.expression)
        expression = record.expression;
    style.setColor(BgrColorRole::Main, record.textColor);
    style.setColor(BgrColorRole::Background, record.backColor);
    style.setPattern(record.fillPattern);
}

void BgrTextAttr::write(BgrDisplayAttributes& record) const {
    record.textColor = style.color();
    record.backColor = style.background();
    record.fillPattern = static_cast<int16_t>(style.pattern());
    record.autoSize = autoSize;
    record.alignment = static_cast<int>(alignment.horizontal);
    LOGFONTA shown = font;
    // With autoSize the height comes from setAutoHeight, so the record gets 0 in its place.
    if (autoSize)
        shown.lfHeight = 0;
    std::memcpy(&record.font, &shown, sizeof shown);
    // The record borrows both strings. They last only until this attribute is changed or
    // destroyed.
    record.format = format_.c_str();
    record.expression = expression.c_str();
}

RvFormattedText bgrFormatValue(const BgrValue& value, const RvDisplayFormat& format) {
    if (value.text())
        return format.string(*value.text());
    if (value.number())
        return format.number(*value.number());
    return value.dateTime() ? format.dateTime(*value.dateTime()) : RvFormattedText{};
}
