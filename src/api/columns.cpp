// The exports that read and change the settings of a column.
#include <kfrtc/messages.h>
#include <recordview/columns.h>

#include "api/caller_text.h"
#include "api/column_values.h"
#include "data/values/item_change.h"
#include "data/values/items.h"
#include "expr/attributes.h"
#include "expr/compile.h"
#include "expr/dependencies.h"
#include "model/code_table.h"
#include "model/column_object.h"
#include "services/editor.h"
#include "services/enter.h"
#include "window/edit/editors.h"
#include "window/edit/tab_stops.h"

namespace {

// Names are cut to this many characters before rvGetColumnNumber looks them up.
constexpr size_t kLongestName = 49;
// The limit holds for rvGetColumnValue alone; rvReadColumnValue shares its reader but takes larger
// buffers.
constexpr int kLargestValueBuffer = 256;

// A text for the caller, or the reason why there is none.
using Answer = std::variant<std::string, short>;

// Carries out a text getter. The buffer is checked before the view is entered, and `read` gives
// either the text or the code to return. A refusal leaves the buffer untouched, while an empty
// text is a success that writes one NUL.
template <class Read>
short copyAnswer(HWND window, char* buffer, short size, Read read) {
    if (!rvIsBuffer(buffer, size))
        return RV_BAD_ARGUMENT;
    return rvEnter(window, [&](RvInstance& view) -> short {
        const Answer answer = read(view);
        if (const short* refusal = std::get_if<short>(&answer))
            return *refusal;
        rvCopyToCaller(buffer, size, std::get<std::string>(answer));
        return RV_OK;
    });
}

// The twin of copyAnswer. Both take the same reader, so a getter and its Length export agree on
// the text and on the refusal. The count leaves out the terminator, and a text of 40000 characters
// is reported as 32767.
template <class Read>
short answerLength(HWND window, Read read) {
    return rvEnter(window, [&](RvInstance& view) {
        const Answer answer = read(view);
        const short* refusal = std::get_if<short>(&answer);
        return refusal ? *refusal : rvLengthForCaller(std::get<std::string>(answer));
    });
}

// Null both for an unknown column and for one whose object is not a Record, so callers answer
// RV_BAD_COLUMN in either case.
template <class Record>
Record* objectOf(const RvInstance& view, int column) {
    const RvColumnDesc* desc = view.table().findColumn(column);
    return desc ? desc->object.as<Record>() : nullptr;
}

// An attribute that is not set reads as an empty text, so a column without a format or rule
// answers RV_OK rather than an error.
std::string sourceOf(const RvAttr& attribute) {
    return attribute ? attribute->source : std::string{};
}

// Returns the reader instead of the text: copyAnswer and answerLength run it once they are inside
// the view. The column is captured by value, so the reader does not depend on this call's
// parameter.
auto formatOf(int column) {
    return [column](const RvInstance& view) -> Answer {
        const RvColumn* object = objectOf<RvColumn>(view, column);
        return object ? Answer{sourceOf(object->format)} : Answer{short{RV_BAD_COLUMN}};
    };
}

// The rule hangs on the column's description, not on its object, so a column that has no RvColumn
// object can still answer.
auto validationOf(int column) {
    return [column](const RvInstance& view) -> Answer {
        const RvColumnDesc* desc = view.table().findColumn(column);
        return desc ? Answer{sourceOf(desc->validation)} : Answer{short{RV_BAD_COLUMN}};
    };
}

// Reads one entry as display, tab, data. The index is judged before the column: index 0 of an
// unknown column gives RV_BAD_ARGUMENT, not RV_BAD_COLUMN.
auto codeEntryOf(int column, int index) {
    return [column, index](const RvInstance& view) -> Answer {
        const RvColumnDesc* desc = view.table().findColumn(column);
        if (index < 1 || !desc)
            return static_cast<short>(index < 1 ? RV_BAD_ARGUMENT : RV_BAD_COLUMN);
        // Past the end is an empty text and a success. With three entries, index 3 reads
        // entries()[2] and index 4 reads as empty, so a caller can count upwards until nothing
        // comes back.
        if (!desc->codeTable || index > desc->codeTable->size())
            return std::string{};
        const RvCodeTable::Entry& entry = desc->codeTable->entries()[index - 1];
        return entry.display + '\t' + entry.data;
    };
}

// Brings the screen in line after a code table has changed. The editor is told only if the column
// has an RvColumn object; the column is invalidated in either case.
void showCodeTable(RvInstance& view, int column) {
    if (const RvColumn* object = objectOf<RvColumn>(view, column))
        rvEditValuesChanged(view, *object);
    rvInvalidateColumn(view, column, true);
}

}  // namespace

short RV_API rvGetColumnNumber(HWND window, const char* name) {
    if (!name)
        return RV_BAD_ARGUMENT;
    // The cut to 49 characters comes first, then the cut at the first tab: "salary\tx" is looked
    // up as "salary". Without a tab, find gives npos and the whole shortened name is used.
    const std::string_view shortened = textOf(name).substr(0, kLongestName);
    return rvEnter(window, [&](RvInstance& view) {
        return saturate<short>(rvItemNumber(view, shortened.substr(0, shortened.find('\t'))));
    });
}

short RV_API rvGetColumnType(HWND window, short column) {
    return rvEnter(window, [&](RvInstance& view) -> short {
        const std::optional<RvColumnType> type = rvItemType(view, column);
        if (!type)
            return RV_BAD_COLUMN;
        // The text types are reported as the one type Char. Numbers, dates and times keep their
        // own value, and what is left is refused.
        if (rvIsText(*type))
            return static_cast<short>(RvColumnType::Char);
        return rvIsNumeric(*type) || rvIsDateOrTime(*type) ? static_cast<short>(*type) : RV_BAD_ARGUMENT;
    });
}

short RV_API rvGetColumnFormat(HWND window, short column, char* buffer, short size) {
    return copyAnswer(window, buffer, size, formatOf(column));
}

short RV_API rvGetColumnFormatLength(HWND window, short column) {
    return answerLength(window, formatOf(column));
}

short RV_API rvSetColumnFormat(HWND window, short column, const char* format) {
    if (!format)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, [&](RvInstance& view) -> short {
        if (!objectOf<RvColumn>(view, column))
            return RV_BAD_COLUMN;
        // Compiled before anything is changed, so a format that does not compile leaves the old
        // one in force.
        const RvAttr compiled = rvExprCompile(view, format, RvAttrKind::Format);
        if (!compiled)
            return RV_FAILED;
        // Looked up again, so that no pointer to the object is held across the compile.
        RvColumn& object = *objectOf<RvColumn>(view, column);
        object.format = rvAttrWithFormatType(compiled, view.table().columns[column].type);
        // Has to follow the assignment, because the dependencies are registered from the object as
        // it now stands.
        rvRegisterObjectDeps(view, object);
        if (view.isRichText())
            SendMessageA(view.window, RTC_REFRESHFIELDS, 0, 0);
        else
            rvInvalidateColumn(view, column, true);
        return RV_OK;
    });
}

short RV_API rvGetColumnValidation(HWND window, short column, char* buffer, short size) {
    return copyAnswer(window, buffer, size, validationOf(column));
}

short RV_API rvGetColumnValidationLength(HWND window, short column) {
    return answerLength(window, validationOf(column));
}

LONG RV_API rvSetColumnValidation(HWND window, short column, const char* rule) {
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) -> LONG {
        // The order of the checks decides the code: in a crosstab a rule is refused with
        // RV_BAD_COLUMN, but a null rule still gives RV_BAD_ARGUMENT.
        if (rule && view.processing == RvProcessing::Crosstab)
            return RV_BAD_COLUMN;
        if (!rule || view.isNested())
            return RV_BAD_ARGUMENT;
        if (!view.table().hasColumn(column))
            return RV_BAD_COLUMN;
        // An empty rule compiles to null, which removes the validation below. A null from a rule
        // that has text is a failed compile and leaves the old rule in place.
        const RvAttr compiled = *rule ? rvExprCompile(view, rule, RvAttrKind::Boolean) : nullptr;
        if (*rule && !compiled)
            return RV_FAILED;
        view.table().columns[column].validation = compiled;
        return RV_OK;
    });
}

short RV_API rvGetColumnValue(HWND window, short column, char* buffer, short size, short index) {
    return copyAnswer(window, buffer, size, [&](const RvInstance& view) -> Answer {
        // A size of 256 is accepted and 257 is refused, whatever the length of the entry.
        const bool isRefused = size > kLargestValueBuffer || view.isRichText();
        return isRefused ? short{RV_BAD_ARGUMENT} : codeEntryOf(column, index)(view);
    });
}

short rvReadColumnValue(HWND window, short column, char* buffer, short size, short index) {
    return copyAnswer(window, buffer, size, [&](const RvInstance& view) -> Answer {
        return view.isRichText() ? Answer{short{RV_BAD_ARGUMENT}} : codeEntryOf(column, index)(view);
    });
}

short RV_API rvGetColumnValueLength(HWND window, short column, short index) {
    // Counts display, tab and data together: "Yes" with data "Y" gives 5.
    return answerLength(window, codeEntryOf(column, index));
}

short RV_API rvSetColumnValue(HWND window, short column, const char* entry, short index) {
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) -> short {
        if (!entry || index < 1 || view.isRichText() || view.isNested())
            return RV_BAD_ARGUMENT;
        RvColumnDesc* desc = view.table().findColumn(column);
        if (!desc || view.processing == RvProcessing::Crosstab)
            return RV_BAD_COLUMN;
        // The table is made on first use, so a column without one can be given entries directly.
        if (!desc->codeTable)
            desc->codeTable = std::make_shared<RvCodeTable>();
        const std::string_view text = entry;
        const size_t tab = text.find('\t');
        // An index past the end is pulled back to the place just after the last entry: with three
        // entries, index 9 becomes position 3. Without a tab, tab + 1 wraps from npos to 0, so
        // "Yes" serves as both display and data, while "Yes\tY" is split.
        desc->codeTable->set(std::min(index - 1, desc->codeTable->size()), text.substr(0, tab), text.substr(tab + 1));
        showCodeTable(view, column);
        return RV_OK;
    });
}

short RV_API rvResetColumnValues(HWND window, short column) {
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) -> short {
        if (view.isRichText() || view.isNested() || view.processing == RvProcessing::Crosstab)
            return RV_BAD_ARGUMENT;
        RvColumnDesc* desc = view.table().findColumn(column);
        if (!desc || !desc->codeTable)
            return RV_BAD_COLUMN;
        // The view takes over the table instead of it being dropped here. The column's `values`
        // are reset with it, before the column is shown again.
        view.retire(std::move(desc->codeTable));
        desc->values.reset();
        showCodeTable(view, column);
        return RV_OK;
    });
}

short RV_API rvGetColumnBorder(HWND window, short column) {
    return rvEnter(window, [&](RvInstance& view) -> short {
        const RvFramedObject* object = objectOf<RvFramedObject>(view, column);
        if (!object)
            return RV_BAD_COLUMN;
        // A column without a border attribute reads as 0.
        return object->border ? saturate<short>(object->border->defaultNumber) : 0;
    });
}

short RV_API rvSetColumnBorder(HWND window, short style, short column) {
    // Checked before the view is entered, so a style out of range is refused even for a bad
    // window. Note that the style comes before the column in the parameters.
    if (style < static_cast<int>(RvFrameStyle::None) || style > static_cast<int>(RvFrameStyle::Raised))
        return RV_BAD_ARGUMENT;
    return rvEnter(window, [&](RvInstance& view) -> short {
        RvFramedObject* object = objectOf<RvFramedObject>(view, column);
        if (!object)
            return RV_BAD_COLUMN;
        // The old border may be the wider one.
        rvInvalidateColumn(view, column, false);
        // A plain number replaces the whole attribute, including an expression that may have stood
        // there.
        object->border = rvIntegerAttr(style);
        rvRegisterObjectDeps(view, *object);
        // Invalidated a second time with the new border in place, since that one may be the wider.
        rvInvalidateColumn(view, column, true);
        return RV_OK;
    });
}

LONG RV_API rvSetTabOrder(HWND window, short column, short tabValue, const void* object) {
    return rvEnter(window, {RvWhenNested::Leave}, [&](RvInstance& view) -> LONG {
        return rvSetTabStop(view, column, tabValue, static_cast<const RvObject*>(object));
    });
}

short RV_API rvSetLibrary(RvHandle program, const char* const* names, short count) {
    return rvEnter(RvInstance::fromHandle(program), {RvWhenNested::Leave}, [&](RvInstance& view) -> short {
        // A negative count must be refused before the cast to size_t below, which would turn -1
        // into a huge span. A count of 0 may come with null names and empties the list.
        if (view.isNested() || count < 0 || (count > 0 && !names))
            return RV_BAD_ARGUMENT;
        // The new list replaces the old one as a whole and holds lower-case copies, so the
        // caller's array is not needed after the call.
        std::vector<std::string> libraries;
        for (const char* name : std::span{names, static_cast<size_t>(count)})
            libraries.push_back(toLower(textOf(name)));
        view.libraries = std::move(libraries);
        return RV_OK;
    });
}
