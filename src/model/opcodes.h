// The operations of the expression language. Images store their numbers.
#pragma once

#include <cstdint>

#include "model/expression.h"

// The numbers of attribute roots and lists are in RvAttrKind. "Date" covers datetimes too.
// clang-format off
enum class RvOp : int16_t {
    NumberLess = 0, NumberLessEqual = 1, NumberNotEqual = 2, NumberEqual = 3, NumberGreater = 4,
    NumberGreaterEqual = 5,
    StringLess = 6, StringLessEqual = 7, StringNotEqual = 8, StringEqual = 9, StringGreater = 10,
    StringGreaterEqual = 11,
    TimeLess = 12, TimeLessEqual = 13, TimeNotEqual = 14, TimeEqual = 15, TimeGreater = 16, TimeGreaterEqual = 17,
    DateLess = 18, DateLessEqual = 19, DateNotEqual = 20, DateEqual = 21, DateGreater = 22, DateGreaterEqual = 23,
    NumberColumn = 24, StringColumn = 25, DateColumn = 26, TimeColumn = 27, DateTimeColumn = 28,
    NumberLiteral = 29, StringLiteral = 30, DateLiteral = 31, TimeLiteral = 32, DateTimeLiteral = 33,
    And = 44, Or = 45, Not = 46, Negate = 47, Multiply = 48, Add = 49, Subtract = 50, Divide = 51, Percent = 52,
    Sum = 53, Avg = 54, CountNumber = 55, CountString = 56, CountDate = 57, CountTime = 58, CumulativeSum = 59,
    CumulativeCount = 60, CumulativeAvg = 61, CumulativePercent = 62, CumulativeMax = 63,
    CumulativeMin = 67, FirstNumber = 71, FirstString = 72, FirstDate = 73, FirstTime = 74, LastNumber = 75,
    LastString = 76, LastDate = 77, LastTime = 78, Previous = 79,
    MaxNumber = 83, MaxString = 84, MaxDate = 85, MaxTime = 86, MinNumber = 87, MinString = 88, MinDate = 89,
    MinTime = 90, AggregateReference = 91,
    Asc = 92, Char = 93, Concatenate = 94, Fill = 95, Left = 96, Len = 97, Lower = 98, LeftTrim = 99, Mid = 100,
    Pos = 101, Replace = 102, Right = 103, RightTrim = 104, Space = 105, Trim = 106, Upper = 107,
    Ceiling = 108, Cos = 109, Exp = 110, Fact = 111, Int = 112, Log = 113, LogTen = 114, Mod = 115, Pi = 116,
    Rand = 117, Round = 118, Sign = 119, Sin = 120, Sqrt = 121, Tan = 122, Truncate = 123,
    Day = 124, DayNumber = 125, DaysAfter = 126, DayName = 127, Month = 128, RelativeDate = 129, Today = 130,
    Year = 131, Hour = 132, Minute = 133, Now = 134, RelativeTime = 135, Second = 136, SecondsAfter = 137,
    Abs = 138, StringOfNumber = 139, StringOfDate = 140, StringOfTime = 141, Number = 142, IfNumber = 143,
    IfString = 144, IfBitmap = 145, Match = 146, GetText = 147, GetRow = 148, IsNumber = 149, IsTime = 150,
    IsNullNumber = 151, IsNullString = 152, IsNullDateTime = 153, IsDate = 154,
    IsSelected = 156, ProfileString = 157, ProfileInt = 158, Power = 159, DateOfString = 160,
    DateTimeOfString = 161, TimeOfString = 162, Long = 163, Real = 164, Integer = 165, Bitmap = 166,
    Page = 168, PageCount = 169, CumulativeReference = 170, Stdev = 171, StdevP = 172, Var = 173, VarP = 174,
    DateOfDateTime = 176, DateOfParts = 177, TimeOfDateTime = 178, DateTimeOfParts = 179, StringOfString = 180,
    Describe = 181, CallString = 183, CallDate = 184, CallNumber = 185, CallBoolean = 186, CallTime = 187,
    WordCap = 188, LookupDisplay = 189, RowCount = 190, CrosstabSum = 191, CrosstabAvg = 192, CrosstabCount = 193,
    CrosstabMinNumber = 194, CrosstabMinString = 195, CrosstabMinDate = 196, CrosstabMinTime = 197,
    CrosstabMaxNumber = 198, CrosstabMaxString = 199, CrosstabMaxDate = 200, CrosstabMaxTime = 201, IfDate = 202,
    IfTime = 203, ComputedNumber = 204, ComputedString = 205, ComputedDate = 206, ComputedTime = 207,
    RowHeight = 208, LargeNumber = 209, LargeString = 210, LargeDate = 211, LargeTime = 212, SmallNumber = 213,
    SmallString = 214, SmallDate = 215, SmallTime = 216, Median = 217, Mode = 218,
    CrosstabRangeSum = 228, CrosstabRangeAvg = 229, CrosstabRangeCount = 230, CrosstabRangeMinNumber = 231,
    CrosstabRangeMinString = 232, CrosstabRangeMinDate = 233, CrosstabRangeMinTime = 234,
    CrosstabRangeMaxNumber = 235, CrosstabRangeMaxString = 236, CrosstabRangeMaxDate = 237,
    CrosstabRangeMaxTime = 238,
    ArgumentNumber = 239, ArgumentString = 240, ArgumentDate = 241, ArgumentTime = 242, PageAcross = 243,
    PageCountAcross = 244, IsRowModified = 245, IsRowNew = 246,
    Like = 248, InNumbers = 249, ValueList = 250, InStrings = 251, InDates = 252, InTimes = 253,
    BetweenNumbers = 254, BetweenStrings = 255, BetweenDates = 256, BetweenTimes = 257,
    CaseNumber = 258, CaseString = 259, CaseDate = 260, CaseTime = 261, WhenRange = 262, WhenEqual = 263,
    WhenGreaterEqual = 264, WhenGreater = 265, WhenLessEqual = 266, WhenLess = 267, WhenNotEqual = 268, Rgb = 269,
    CurrentRow = 270, ColumnEqualsLiteral = 271,
};
// clang-format on

inline constexpr int kRvOpCount = 272;

// What a node holds besides its opcode.
enum class RvOpLayout : uint8_t {
    Unused,         // No tree holds such a node.
    Operands,       // RvOpInfo::operands of them.
    Column,         // RvColumnRef
    NumberLiteral,  // double
    StringLiteral,  // std::string
    DateLiteral,    // RvDateTime
    Aggregate,      // RvAggregateSpec; the argument (LARGE and SMALL: value, order, rank), then the DISTINCT list.
    CrosstabValue,  // RvCrosstabRef
    CrosstabRange,  // RvCrosstabRef with a level and a text
    Computed,       // RvComputedRef
    Argument,       // RvArgumentRef
    Row,            // RvRowRef
    Call,           // std::string, the function's name; the arguments.
    ValueList,      // The items, at least one.
    Case,           // The tested value, ELSE or null, then a value list and a result for each branch.
};

struct RvOpInfo {
    RvOpLayout layout = RvOpLayout::Unused;
    RvExprType type = RvExprType::None;  // None also where the first operand decides.
    uint8_t operands = 0;                // The fixed ones.
    uint8_t optional = 0;                // How many of the last of those may be null.
};

// Any number may be asked for.
const RvOpInfo& rvOpInfo(RvOp op);

constexpr RvOp rvOpAfter(RvOp op, int distance) {
    return static_cast<RvOp>(static_cast<int>(op) + distance);
}

// The member of a family that runs number, string, date, time. Other types get the number member.
constexpr RvOp rvTypedOp(RvOp numberMember, RvExprType type) {
    switch (type) {
    case RvExprType::String: return rvOpAfter(numberMember, 1);
    case RvExprType::Date: return rvOpAfter(numberMember, 2);
    case RvExprType::Time: return rvOpAfter(numberMember, 3);
    default: return numberMember;
    }
}
