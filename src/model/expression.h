// Attribute values: immutable, and shared freely between objects, their copies and other instances.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"

enum class RvColumnType : uint8_t;
struct RvAttrExpr;
struct RvExprNode;
struct RvInstance;
struct RvTableDesc;

// A compiled expression. Nodes never change, so a copy of the pointer is a copy of the tree.
using RvExpr = std::shared_ptr<const RvExprNode>;

// The value of an attribute; null when the attribute is absent.
using RvAttr = std::shared_ptr<const RvAttrExpr>;

enum class RvExprType : uint16_t { String = 0, Number = 1, Boolean = 3, Time = 5, Date = 6, Bitmap = 7, None = 8 };

// Whether values of the type can be compared and stored in a column.
constexpr bool rvIsValueType(RvExprType type) {
    return type == RvExprType::String || type == RvExprType::Number || type == RvExprType::Time ||
           type == RvExprType::Date;
}

// The values are the opcodes under which images store attribute roots.
enum class RvAttrKind : int16_t {
    Boolean = 34,
    Double = 35,
    Integer = 36,
    String = 37,
    Format = 38,
    Date = 39,
    Time = 40,
    DateTime = 41,
    Bitmap = 42,
    Pointer = 43,
    Any = 175,  // Only ever asked for: the expression's type chooses the kind.
    List = 182,
    Placeholder = 247,  // Stands for a text of kind Any that has not compiled.
};

// The axis along which an integer attribute is a length in the instance's units.
enum class RvUnitKind : uint16_t { None = 0, Horizontal = 1, Vertical = 2 };

inline constexpr double kRvNullNumber = std::numeric_limits<double>::max();

constexpr bool rvIsNull(double number) {
    return number == kRvNullNumber || number != number;
}

struct RvAttrExpr {
    RvAttrKind kind = RvAttrKind::Placeholder;
    std::string source;         // As written: a constant, an expression, or a default, a TAB and an expression.
    RvExpr tree;                // Null for a constant and for a list.
    std::vector<RvAttr> items;  // List

    // The whole value of a constant, and what stands in for a null result.
    double defaultNumber = 0;                // Boolean, Double, Integer (in the instance's units)
    std::optional<std::string> defaultText;  // String, Format, Pointer
    RvDateTime defaultDateTime;              // Date, Time, DateTime

    RvUnitKind unit = RvUnitKind::None;  // Integer
    RvColumnType formatType{};           // Format: the type of the values that it formats
    bool deferred = false;               // The source has not compiled yet; it may name something defined later.
};

// Both answer for an absent attribute as for an empty constant.
inline std::string_view rvSourceOf(const RvAttr& attribute) {
    return attribute ? std::string_view{attribute->source} : std::string_view{};
}
inline bool rvIsConstant(const RvAttr& attribute) {
    return !attribute || (!attribute->tree && attribute->items.empty());
}

// What an expression is evaluated against. A row outside the primary buffer reads as nulls.
struct RvEvalContext {
    RvEvalContext(RvInstance& instance, int rowIndex);
    RvEvalContext(RvInstance& instance, int rowIndex, const RvTableDesc& rows)
        : view{&instance}, row{rowIndex}, table{&rows} {}

    RvInstance* view;
    int row;  // From 0.
    const RvTableDesc* table;
    bool afterLastRow = false;  // The last row stands in for the area below it, which may lie on a later page.
};
