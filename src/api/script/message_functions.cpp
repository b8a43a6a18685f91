// The script functions that are one private message each: a row of the table says what they fetch, where it goes,
// and how the answer becomes the result.
#include <recordview/messages.h>
#include <recordview/window.h>

#include <array>

#include "api/script/call.h"

namespace {

enum class Fetch { None, Long, Int, Enum, Column };
enum class Into { WParam, LParam };
enum class Kind { Int, Long, Boolean, Enumerated };

struct Argument {
    Fetch fetch = Fetch::None;
    Into into = Into::LParam;
};

struct MessageFunction {
    UINT message;
    WPARAM wParam;
    std::array<Argument, 2> arguments;
    RvScriptRule rule;
    Kind kind;
    LONG fallback;
    uint16_t enumeration = 0;
};

constexpr Argument kRow{Fetch::Long, Into::LParam};
constexpr Argument kColumn{Fetch::Column, Into::WParam};

int run(VmContext* frame, int argc, const MessageFunction& function) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    WPARAM wParam = function.wParam;
    LPARAM lParam = 0;
    for (const Argument& argument : function.arguments) {
        LONG value = 0;
        switch (argument.fetch) {
        case Fetch::None: continue;
        case Fetch::Long: value = call.argLong(); break;
        case Fetch::Int: value = call.argInt(); break;
        case Fetch::Enum: value = call.argEnum(); break;
        case Fetch::Column: value = call.argColumn(); break;
        }
        if (argument.into == Into::WParam)
            wParam = static_cast<WPARAM>(value);
        else
            lParam = static_cast<LPARAM>(value);
    }
    RvScriptOutcome outcome{function.fallback, false};
    if (call.ready())
        outcome = rvScriptConvert(function.rule,
                                  static_cast<LONG>(rvSendMessage(call.window(), function.message, wParam, lParam)));
    const bool isNull = call.anyNull() || outcome.isNull;
    switch (function.kind) {
    case Kind::Int: return call.returnInt(static_cast<short>(outcome.value), isNull);
    case Kind::Long: return call.returnLong(outcome.value, isNull);
    case Kind::Boolean: return call.returnBoolean(outcome.value != 0, isNull);
    case Kind::Enumerated: return call.returnEnum(function.enumeration, static_cast<short>(outcome.value), isNull);
    }
    return 1;
}

using enum RvScriptRule;

constexpr MessageFunction kAcceptText{RVM_ACCEPTTEXT, 0, {}, NonNegativeIsOne, Kind::Int, -1};
constexpr MessageFunction kGetClickedColumn{RVM_GETCLICKEDCOLUMN, 0, {}, ValueOrMinusOne, Kind::Int, -1};
constexpr MessageFunction kGetClickedRow{RVM_GETCLICKEDROW, 0, {}, ValueOrMinusOne, Kind::Long, -1};
constexpr MessageFunction kGetColumn{RVM_GETCOLUMN, 0, {}, Value, Kind::Int, 0};
constexpr MessageFunction kGetBorderStyle{RVM_GETBORDER,    0, {kColumn},           NegativeIsNull,
                                          Kind::Enumerated, 0, VM_ENUM_BORDER_STYLE};
constexpr MessageFunction kSetBorderStyle{RVM_SETBORDER,    0,         {kColumn, {Fetch::Enum, Into::LParam}},
                                          NonNegativeIsOne, Kind::Int, -1};
constexpr MessageFunction kSetTabOrder{RVM_SETTABORDER, 0,         {kColumn, {Fetch::Int, Into::LParam}},
                                       ValueOrMinusOne, Kind::Int, -1};
constexpr MessageFunction kGetRow{RVM_GETROW, 0, {}, Value, Kind::Long, 0};
constexpr MessageFunction kGetSelectedRow{RVM_GETSELECTEDROW, 0, {kRow}, ValueOrMinusOne, Kind::Long, -1};
constexpr MessageFunction kIsSelected{RVM_ISSELECTED, 0, {kRow}, PositiveIsOne, Kind::Boolean, 0};
constexpr MessageFunction kInsertRow{RVM_INSERTROW, 0, {kRow}, Value, Kind::Long, -1};
constexpr MessageFunction kDeleteRow{RVM_DELETEROW, 0, {kRow}, ValueOrMinusOne, Kind::Int, -1};
constexpr MessageFunction kDeletedCount{RVM_DELETEDCOUNT, 0, {}, Value, Kind::Long, 0};
constexpr MessageFunction kFilteredCount{RVM_FILTEREDCOUNT, 0, {}, Value, Kind::Long, 0};
constexpr MessageFunction kModifiedCount{RVM_MODIFIEDCOUNT, 0, {}, Value, Kind::Long, 0};
constexpr MessageFunction kRowCount{RVM_ROWCOUNT, 0, {}, Value, Kind::Long, 0};
// Without a window nothing was filtered, so that is not reported as success.
constexpr MessageFunction kFilter{RVM_FILTER, 0, {}, SentIsOne, Kind::Int, -1};
constexpr MessageFunction kSort{RVM_SORT, 0, {}, NonNegativeIsOne, Kind::Int, -1};
constexpr MessageFunction kReset{RVM_RESET, 0, {}, PositiveIsOneElseMinusOne, Kind::Int, -1};
constexpr MessageFunction kReselectRow{RVM_RESELECTROW, 0, {kRow}, ValueOrMinusOne, Kind::Int, -1};
constexpr MessageFunction kSelectRow{RVM_SELECTROW,    0,         {kRow, {Fetch::Enum, Into::WParam}},
                                     NonNegativeIsOne, Kind::Int, -1};
constexpr MessageFunction kScrollToRow{RVM_SCROLLTOROW, 0, {kRow}, SentIsOne, Kind::Int, -1};
constexpr MessageFunction kScrollNextRow{RVM_SCROLLNEXTROW, 0, {}, ValueOrMinusOne, Kind::Long, -1};
constexpr MessageFunction kScrollPriorRow{RVM_SCROLLPRIORROW, 0, {}, ValueOrMinusOne, Kind::Long, -1};
constexpr MessageFunction kScrollNextPage{RVM_SCROLLNEXTPAGE, 0, {}, ValueOrMinusOne, Kind::Long, -1};
constexpr MessageFunction kScrollPriorPage{RVM_SCROLLPRIORPAGE, 0, {}, ValueOrMinusOne, Kind::Long, -1};

}  // namespace

#define RV_MESSAGE_FUNCTION(name, row)            \
    int RV_API name(VmContext* frame, int argc) { \
        return run(frame, argc, row);             \
    }

RV_MESSAGE_FUNCTION(RV_AcceptText, kAcceptText)
RV_MESSAGE_FUNCTION(RV_GetClickedColumn, kGetClickedColumn)
RV_MESSAGE_FUNCTION(RV_GetClickedRow, kGetClickedRow)
RV_MESSAGE_FUNCTION(RV_GetColumn, kGetColumn)
RV_MESSAGE_FUNCTION(RV_GetBorderStyle, kGetBorderStyle)
RV_MESSAGE_FUNCTION(RV_SetBorderStyle, kSetBorderStyle)
RV_MESSAGE_FUNCTION(RV_SetTabOrder, kSetTabOrder)
RV_MESSAGE_FUNCTION(RV_GetRow, kGetRow)
RV_MESSAGE_FUNCTION(RV_GetSelectedRow, kGetSelectedRow)
RV_MESSAGE_FUNCTION(RV_IsSelected, kIsSelected)
RV_MESSAGE_FUNCTION(RV_InsertRow, kInsertRow)
RV_MESSAGE_FUNCTION(RV_DeleteRow, kDeleteRow)
RV_MESSAGE_FUNCTION(RV_DeletedCount, kDeletedCount)
RV_MESSAGE_FUNCTION(RV_FilteredCount, kFilteredCount)
RV_MESSAGE_FUNCTION(RV_ModifiedCount, kModifiedCount)
RV_MESSAGE_FUNCTION(RV_RowCount, kRowCount)
RV_MESSAGE_FUNCTION(RV_Filter, kFilter)
RV_MESSAGE_FUNCTION(RV_Sort, kSort)
RV_MESSAGE_FUNCTION(RV_Reset, kReset)
RV_MESSAGE_FUNCTION(RV_ReselectRow, kReselectRow)
RV_MESSAGE_FUNCTION(RV_SelectRow, kSelectRow)
RV_MESSAGE_FUNCTION(RV_ScrollToRow, kScrollToRow)
RV_MESSAGE_FUNCTION(RV_ScrollNextRow, kScrollNextRow)
RV_MESSAGE_FUNCTION(RV_ScrollPriorRow, kScrollPriorRow)
RV_MESSAGE_FUNCTION(RV_ScrollNextPage, kScrollNextPage)
RV_MESSAGE_FUNCTION(RV_ScrollPriorPage, kScrollPriorPage)
