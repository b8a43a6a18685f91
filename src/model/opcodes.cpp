/*
 * Builds at compile time the table that tells, for an opcode number, which layout its node has,
 * what type it yields and how many operands it takes. The constructor fills an array indexed by
 * opcode, group by group, through helpers that write listed opcodes, runs of consecutive numbers
 * or families of four types. After that the table is only read: rvOpInfo checks the number and
 * returns a reference into it, or to a shared unused entry.
 */
#include "model/opcodes.h"

#include <array>
#include <initializer_list>

namespace {

using Layout = RvOpLayout;
using Type = RvExprType;
using enum RvOp;

class OpTable {
public:
    constexpr OpTable() {
        addOperators();
        addLeaves();
        addAggregates();
        addNumberFunctions();
        addStringFunctions();
        addDateFunctions();
        addChoices();
    }

    constexpr const RvOpInfo& operator[](size_t op) const { return entries_[op]; }

private:
    // Writes whole entries, so a second add for the same opcode replaces the first one instead of
    // merging with it.
    constexpr void add(std::initializer_list<RvOp> ops, RvOpInfo info) {
        for (const RvOp op : ops)
            entries_[static_cast<size_t>(op)] = info;
    }

    // Includes both ends and goes by number, so every opcode numbered between them is filled too:
    // Sum to CumulativeSum covers 53 to 59.
    constexpr void addRun(RvOp first, RvOp last, RvOpInfo info) {
        for (RvOp op = first; op <= last; op = rvOpAfter(op, 1))
            add({op}, info);
    }

    // The optional operands are counted within operands: Mid, with 3 and 1, has two required ones
    // and a last one that may be null.
    constexpr void addFunctions(Type type, uint8_t operands, std::initializer_list<RvOp> ops, uint8_t optional = 0) {
        add(ops, {Layout::Operands, type, operands, optional});
    }

    // Derives the other three members from the number member: ComputedNumber, 204, also fills 205
    // as String, 206 as Date and 207 as Time. A family must therefore keep that order in the enum,
    // without gaps.
    constexpr void addFamilies(Layout layout, uint8_t operands, std::initializer_list<RvOp> numberMembers) {
        for (const RvOp op : numberMembers) {
            for (const Type type : {Type::Number, Type::String, Type::Date, Type::Time})
                add({rvTypedOp(op, type)}, {layout, type, operands});
        }
    }

    constexpr void addOperators() {
        // Covers 0 to 23. Time precedes date among these, unlike in a family, which makes no
        // difference because all of them yield Boolean.
        addRun(NumberLess, DateGreaterEqual, {Layout::Operands, Type::Boolean, 2});
        addRun(BetweenNumbers, BetweenTimes, {Layout::Operands, Type::Boolean, 3});
        addFunctions(Type::Boolean, 2, {And, Or, Match, InNumbers, InStrings, InDates, InTimes, ColumnEqualsLiteral});
        addFunctions(Type::Boolean, 1, {Not, IsNumber, IsTime, IsDate, IsNullNumber, IsNullString, IsNullDateTime});
        addFunctions(Type::Boolean, 1, {IsSelected, IsRowModified, IsRowNew}, 1);
        addFunctions(Type::Boolean, 3, {Like}, 1);
        addFunctions(Type::Number, 1, {Negate});
        addFunctions(Type::Number, 2, {Multiply, Add, Subtract, Divide, Power});
        addFunctions(Type::String, 2, {Concatenate});
    }

    constexpr void addLeaves() {
        add({NumberColumn}, {Layout::Column, Type::Number});
        add({StringColumn}, {Layout::Column, Type::String});
        add({DateColumn, DateTimeColumn}, {Layout::Column, Type::Date});
        add({TimeColumn}, {Layout::Column, Type::Time});
        add({NumberLiteral}, {Layout::NumberLiteral, Type::Number});
        add({StringLiteral}, {Layout::StringLiteral, Type::String});
        add({DateLiteral, DateTimeLiteral}, {Layout::DateLiteral, Type::Date});
        add({TimeLiteral}, {Layout::DateLiteral, Type::Time});
        add({GetRow}, {Layout::Row, Type::Number});
        addFamilies(Layout::Computed, 0, {ComputedNumber});
        addFamilies(Layout::Argument, 0, {ArgumentNumber});
        // Sum, average and count yield a number for any column, so a plain run will do; minimum
        // and maximum take the type of their values and need a member for each.
        addRun(CrosstabSum, CrosstabCount, {Layout::CrosstabValue, Type::Number});
        addFamilies(Layout::CrosstabValue, 0, {CrosstabMinNumber, CrosstabMaxNumber});
        addRun(CrosstabRangeSum, CrosstabRangeCount, {Layout::CrosstabRange, Type::Number});
        addFamilies(Layout::CrosstabRange, 0, {CrosstabRangeMinNumber, CrosstabRangeMaxNumber});
        add({CallString}, {Layout::Call, Type::String});
        add({CallDate}, {Layout::Call, Type::Date});
        add({CallNumber}, {Layout::Call, Type::Number});
        add({CallBoolean}, {Layout::Call, Type::Boolean});
        add({CallTime}, {Layout::Call, Type::Time});
    }

    constexpr void addAggregates() {
        addRun(Sum, CumulativeSum, {Layout::Aggregate, Type::Number, 1});
        add({Stdev, StdevP, Var, VarP, Median, Mode}, {Layout::Aggregate, Type::Number, 1});
        addFamilies(Layout::Aggregate, 1, {FirstNumber, LastNumber, MaxNumber, MinNumber});
        addFamilies(Layout::Aggregate, 3, {LargeNumber, SmallNumber});
    }

    constexpr void addNumberFunctions() {
        addFunctions(Type::Number, 0, {Page, PageCount, PageAcross, PageCountAcross, RowCount, RowHeight, CurrentRow});
        addFunctions(Type::Number, 1, {Abs, Ceiling, Cos, Exp, Fact, Int, Log, LogTen, Pi, Rand, Sign, Sin, Sqrt, Tan});
        addFunctions(Type::Number, 1, {Asc, Len, Number, Long, Real, Integer});
        addFunctions(Type::Number, 1, {Day, DayNumber, Month, Year, Hour, Minute, Second});
        addFunctions(Type::Number, 2, {Mod, Round, Truncate, DaysAfter, SecondsAfter});
        addFunctions(Type::Number, 3, {Pos}, 1);
        addFunctions(Type::Number, 3, {Rgb});
        addFunctions(Type::Number, 4, {ProfileInt});
    }

    constexpr void addStringFunctions() {
        addFunctions(Type::String, 0, {GetText});
        addFunctions(Type::String, 1, {Char, Lower, Upper, WordCap, LeftTrim, RightTrim, Trim, Space});
        addFunctions(Type::String, 1, {DayName, Describe, LookupDisplay});
        addFunctions(Type::String, 2, {Fill, Left, Right});
        addFunctions(Type::String, 2, {StringOfNumber, StringOfDate, StringOfTime, StringOfString}, 1);
        addFunctions(Type::String, 3, {Mid}, 1);
        addFunctions(Type::String, 4, {Replace, ProfileString});
        addFunctions(Type::Bitmap, 1, {Bitmap});
    }

    constexpr void addDateFunctions() {
        addFunctions(Type::Date, 0, {Today});
        addFunctions(Type::Date, 1, {DateOfString, DateTimeOfString, DateOfDateTime});
        addFunctions(Type::Date, 2, {RelativeDate});
        addFunctions(Type::Date, 2, {DateTimeOfParts}, 1);
        addFunctions(Type::Date, 3, {DateOfParts});
        addFunctions(Type::Time, 0, {Now});
        addFunctions(Type::Time, 1, {TimeOfString, TimeOfDateTime});
        addFunctions(Type::Time, 2, {RelativeTime});
    }

    constexpr void addChoices() {
        addFunctions(Type::Number, 3, {IfNumber});
        addFunctions(Type::String, 3, {IfString});
        addFunctions(Type::Date, 3, {IfDate});
        addFunctions(Type::Time, 3, {IfTime});
        addFunctions(Type::None, 3, {IfBitmap});
        // The operand count stays 0 because the number of branches varies; the layout describes
        // them instead.
        addFamilies(Layout::Case, 0, {CaseNumber});
        add({ValueList}, {Layout::ValueList});
        addFunctions(Type::None, 2, {WhenRange});
        // One operand is enough, as the tested value is held by the case node.
        addRun(WhenEqual, WhenNotEqual, {Layout::Operands, Type::None, 1});
    }

    // Numbers that no add reaches, such as 34 to 43, keep the default entry with layout Unused.
    std::array<RvOpInfo, kRvOpCount> entries_{};
};

// Being constexpr, the table cannot be built with an index outside the array: such an opcode stops
// the compilation.
constexpr OpTable kOps;
constexpr RvOpInfo kUnused;

}  // namespace

// The check is made on the signed number, since a negative one cast to size_t would become a huge
// index. The last valid number is 271; 272 already gets kUnused.
const RvOpInfo& rvOpInfo(RvOp op) {
    const int number = static_cast<int>(op);
    return number >= 0 && number < kRvOpCount ? kOps[static_cast<size_t>(number)] : kUnused;
}
