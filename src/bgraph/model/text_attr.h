// How one kind of graph text looks, and the expression and display format that give its wording.
#pragma once

#include <string>
#include <string_view>

#include "base/display_format.h"
#include "bgraph/model/style.h"
#include "bgraph/model/value.h"

enum class BgrTextKind {
    Title = BGR_TEXT_TITLE,
    SeriesAxisLabel = BGR_TEXT_SERIES_AXIS_LABEL,
    CategoryAxisLabel = BGR_TEXT_CATEGORY_AXIS_LABEL,
    ValueAxisLabel = BGR_TEXT_VALUE_AXIS_LABEL,
    SeriesAxis = BGR_TEXT_SERIES_AXIS,
    CategoryAxis = BGR_TEXT_CATEGORY_AXIS,
    ValueAxis = BGR_TEXT_VALUE_AXIS,
    Legend = BGR_TEXT_LEGEND,
    PieLabels = BGR_TEXT_PIE_LABELS,
};

inline constexpr BgrTextKind kBgrTextKinds[] = {
    BgrTextKind::Title,          BgrTextKind::SeriesAxisLabel, BgrTextKind::CategoryAxisLabel,
    BgrTextKind::ValueAxisLabel, BgrTextKind::SeriesAxis,      BgrTextKind::CategoryAxis,
    BgrTextKind::ValueAxis,      BgrTextKind::Legend,          BgrTextKind::PieLabels,
};
inline constexpr size_t kBgrTextKindCount = std::size(kBgrTextKinds);

// From 0, for tables with one entry for each kind.
constexpr size_t bgrIndexOf(BgrTextKind kind) {
    return static_cast<size_t>(kind) - BGR_TEXT_TITLE;
}

// The kind that a caller's code names.
std::optional<BgrTextKind> bgrTextKindOf(int code);

enum class BgrHAlign { Left = BGR_ALIGN_LEFT, Center = BGR_ALIGN_CENTER, Right = BGR_ALIGN_RIGHT };
enum class BgrVAlign { Top, Bottom, Baseline };

struct BgrAlignment {
    BgrHAlign horizontal = BgrHAlign::Left;
    BgrVAlign vertical = BgrVAlign::Bottom;

    // For SetTextAlign.
    UINT flags() const;
};

// Escapements are in tenths of a degree, counterclockwise.
inline constexpr int kBgrEighthTurn = 450;
inline constexpr int kBgrQuarterTurn = 900;
inline constexpr int kBgrHalfTurn = 1800;
inline constexpr int kBgrThreeQuarterTurn = 2700;
inline constexpr int kBgrSevenEighthsTurn = 3150;
inline constexpr int kBgrFullTurn = 3600;

constexpr int bgrNormalAngle(int tenths) {
    return (tenths % kBgrFullTurn + kBgrFullTurn) % kBgrFullTurn;
}

inline constexpr std::string_view kBgrGeneralFormat = "[General]";

// The font of new texts, without a height. The host's profile may name another face.
const LOGFONTA& bgrDefaultLogFont();

class BgrTextAttr {
public:
    BgrStyle style;
    BgrAlignment alignment;
    int autoSize = TRUE;  // The font's height follows the size of the graph.
    LOGFONTA font = bgrDefaultLogFont();
    std::string expression;

    int escapement() const { return bgrNormalAngle(font.lfEscapement); }
    bool isUpright() const { return escapement() == kBgrQuarterTurn || escapement() == kBgrThreeQuarterTurn; }
    void setAutoHeight(int height);

    const std::string& format() const { return format_; }
    // Whether the text is a display format for the values that this attribute shows.
    bool acceptsFormat(std::string_view text) const;
    // A format that is not accepted leaves the old one in place.
    void setFormat(std::string_view text);
    // The general format and the general time format change places as the type demands.
    void setValueType(BgrDataType type);
    // The format for values of a type. One written for another kind of value gives way to the general format.
    RvDisplayFormat formatFor(BgrDataType type) const;

    void read(const BgrDisplayAttributes& record);
    void write(BgrDisplayAttributes& record) const;

private:
    // Only axes give their texts a type. The others stay strings and show whatever their expression yields.
    BgrDataType valueType_ = BgrDataType::String;
    std::string format_{kBgrGeneralFormat};
};

// A null value is the empty text.
RvFormattedText bgrFormatValue(const BgrValue& value, const RvDisplayFormat& format = {});
