// The calls by which the control learns the input fields and their values.
#include <recordview/rich_text.h>

#include <kfvm/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "api/rich_text/bridge.h"
#include "base/strings.h"
#include "common/text.h"
#include "data/values/items.h"
#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "model/column_object.h"
#include "model/drawing_objects.h"
#include "services/rich_text.h"
#include "window/frame/lifetime.h"

namespace {

constexpr size_t kFormatBuffer = 4096;

// Every instance that has had a KFRTC60RV window, by its handle, which leads nowhere once it has ended. The list calls
// name an object and no window, so they find its instance here.
std::vector<RvHandle>& richTextInstances() {
    // Holds handles and not pointers, so an entry can outlast its instance and is then recognized
    // by fromHandle giving null.
    static std::vector<RvHandle> instances;
    return instances;
}

// The list and the position belong together. When nothing is found, the list is null and the
// position still 0, so callers test the list before they index.
struct FoundList {
    RvInstance* view = nullptr;
    const RvObjectList* list = nullptr;
    size_t at = 0;
};

// The living list that holds the object, and where.
FoundList findList(const void* object) {
    if (!object)
        return {};
    for (const RvHandle each : richTextInstances()) {
        RvInstance* view = RvInstance::fromHandle(each);
        // Entries that have ended are passed over here and stay in the vector; rvRichTextRemember
        // removes them.
        if (!view || !view->isAlive())
            continue;
        for (const RvObjectList* list : {&view->richText.inputFields, &view->richText.computes}) {
            // Compares addresses only. The pointer from the control is not followed until it has
            // matched a living entry, so an outdated one simply finds nothing.
            const auto found = std::ranges::find(*list, object, [](const auto& field) { return field.get(); });
            // An object marked as destroyed counts as not found, although it still stands in the
            // list.
            if (found != list->end() && !(*found)->destroyed)
                return {view, list, static_cast<size_t>(found - list->begin())};
        }
    }
    return {};
}

// The first column object from `first` on that shows the column.
RvColumn* findColumnObject(const void* first, int column) {
    const FoundList found = findList(first);
    if (!found.list)
        return nullptr;
    // Starts at the given object itself, so it can be the answer; objects before it are not looked
    // at. Entries that are not columns are skipped.
    for (size_t at = found.at; at < found.list->size(); ++at) {
        RvColumn* object = (*found.list)[at]->as<RvColumn>();
        if (object && !object->destroyed && object->column == column)
            return object;
    }
    return nullptr;
}

template <class Record>
Record* fieldOf(RvInstance& view, void* object) {
    const FoundList found = findList(object);
    // An object that belongs to another instance gives null, as does one of another kind. The cast
    // relies on findList having matched the address.
    return found.view == &view ? static_cast<RvObject*>(object)->as<Record>() : nullptr;
}

uint16_t flagsOf(RvInstance& view, const RvFieldObject& field) {
    uint16_t flags = 0;
    // A field without the attribute is shown.
    if (!field.visible || rvExprEvalNumberAttr(view, field.visible, 0) != 0)
        flags |= RV_RTE_VISIBLE;
    if (rvExprEvalNumberAttr(view, field.alignment, 0) != 0)
        flags |= RV_RTE_ALIGNED;
    if (field.fieldFlags.has(RvFieldFlag::LineRemove))
        flags |= RV_RTE_LINE_REMOVE;
    if (field.fieldFlags.has(RvFieldFlag::Multiline))
        flags |= RV_RTE_MULTILINE;
    // The test is reversed: the width is fixed unless the object sizes itself.
    if (!field.flags.has(RvObjectFlag::WidthAutosize))
        flags |= RV_RTE_FIXED_WIDTH;
    return flags;
}

const char* formatOf(RvInstance& view, const RvFieldObject& field) {
    if (!field.format)
        return nullptr;
    const std::optional<std::string> text = rvExprEvalStringAttr(view, field.format, 0);
    // The evaluated text is a local, so the bridge keeps a copy. The pointer lasts until sixteen
    // more texts have been handed out for this instance.
    return text ? view.state<RvRichTextBridge>().keep(*text) : nullptr;
}

void* nextIn(void* entry) {
    const FoundList found = findList(entry);
    // Begins one past the entry. Without a list the position means nothing, so the loop tests the
    // list first. An entry that was destroyed since the last call is no longer found, which ends
    // the walk with null.
    for (size_t at = found.at + 1; found.list && at < found.list->size(); ++at) {
        if (!(*found.list)[at]->destroyed)
            return (*found.list)[at].get();
    }
    return nullptr;
}

// In a format that the host library compiled. Text is never cut short of the buffer that the caller may expect.
std::string formatByHost(const RvValue& value, RvColumnType type, const void* format) {
    std::string buffer(kFormatBuffer, '\0');
    const bool isNull = rvIsNull(value);
    // The formatter is told one byte less than there is, 4095 of 4096, so the last zero always
    // remains as the end of the text.
    const int size = static_cast<int>(buffer.size()) - 1;
    if (rvIsText(type)) {
        // A null value holds no string, nor any of the types below. The formatter then gets an
        // empty or zero value, and isNull tells it that there is none.
        const auto* text = std::get_if<std::string>(&value);
        vmFormatString(buffer.data(), size, format, text ? text->c_str() : "", isNull);
    } else if (rvIsDateOrTime(type)) {
        const auto* moment = std::get_if<RvDateTime>(&value);
        const RvDateTime none{};
        vmFormatDateTime(buffer.data(), size, format, moment ? moment : &none, isNull);
    } else if (type == RvColumnType::Decimal) {
        const auto* number = std::get_if<RvDecimal>(&value);
        const RvDecimal cleared{};
        vmFormatDecimal(buffer.data(), size, format, number ? number : &cleared, isNull);
    } else if (type == RvColumnType::Real) {
        const auto* number = std::get_if<float>(&value);
        vmFormatReal(buffer.data(), size, format, number ? *number : 0.0F, isNull);
    } else {
        vmFormatNumber(buffer.data(), size, format, rvNumberOf(rvViewOf(value)).value_or(0), isNull);
    }
    // Cuts the buffer to the text, so that the length reported by rvrte_format_column counts
    // characters and not the zeros behind them.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

bool isInTabOrder(const RvColumn& object) {
    // Two values keep a column out of the order, kNoTabStop and 0. The same test decides the tab
    // stop flag and whether a column counts as updateable.
    return object.tabSequence != kNoTabStop && object.tabSequence != 0;
}

}  // namespace

RvObject* rvrteFindObject(const RvInstance& view, std::string_view name) {
    // Computed fields come first, so one of them wins over an input field of the same name. Case
    // does not matter.
    for (const RvObjectList* list : {&view.richText.computes, &view.richText.inputFields}) {
        for (const auto& field : *list) {
            if (!field->destroyed && equalsNoCase(field->name, name))
                return field.get();
        }
    }
    return nullptr;
}

const char* RvRichTextBridge::keep(std::string text) {
    texts.push_back(std::move(text));
    // The new text is added before the oldest goes, so the seventeenth pushes out the first. A
    // deque leaves its other elements in place here; in a vector, growth could move short strings
    // and break the pointers already handed out.
    if (texts.size() > kKeptTexts)
        texts.pop_front();
    return texts.back().c_str();
}

RvInstance* rvBridgedInstance(HWND window) {
    DWORD process = 0;
    // The process is checked before the window is asked for its instance, because an instance
    // pointer would mean nothing in another process.
    if (!window || !GetWindowThreadProcessId(window, &process) || process != GetCurrentProcessId())
        return nullptr;
    return RvInstance::fromWindow(window);
}

RvInstance* rvRichTextInstance(HWND window) {
    RvInstance* view = rvBridgedInstance(window);
    return view && view->isRichText() ? view : nullptr;
}

void rvRichTextRemember(RvInstance& view) {
    auto& instances = richTextInstances();
    // Clears out ended instances on each call, so the list does not grow with every window ever
    // opened. An instance remembered twice stands here twice, which does no harm: findList stops
    // at the first match.
    std::erase_if(instances, [](RvHandle each) { return !RvInstance::fromHandle(each); });
    instances.push_back(view.handle());
}

int RV_API rvrte_check_tblcol_compute(HWND window, int column) {
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        const RvColumnDesc* desc = view.table().findColumn(column);
        return desc && desc->compute ? 1 : 0;
    });
}

int RV_API rvrte_check_gobcol_update(void* columnObject) {
    return rvGuarded(0, [&] {
        const FoundList found = findList(columnObject);
        // No window is given, so the object is looked up in all remembered instances. It is
        // followed only when one of them has it.
        const RvColumn* object = found.view ? static_cast<RvObject*>(columnObject)->as<RvColumn>() : nullptr;
        return object && isInTabOrder(*object) ? 1 : 0;
    });
}

int RV_API rvrte_column(HWND window, void* columnObject, RvRteColumn* record) {
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        const RvColumn* object = fieldOf<RvColumn>(view, columnObject);
        if (!object || !record)
            return 0;
        // Points into the object itself and not at a kept copy, so it holds only as long as the
        // object and its name do.
        record->name = object->name.c_str();
        record->flags = flagsOf(view, *object) | (isInTabOrder(*object) ? RV_RTE_TAB_STOP : 0);
        record->width = static_cast<uint16_t>(rvExprEvalUnitsAttr(view, object->width, 0));
        record->object = columnObject;
        // Without a format the record's field is left as the caller filled it. The call still
        // returns 1.
        if (const char* format = formatOf(view, *object))
            record->format = format;
        return 1;
    });
}

int RV_API rvrte_compute(HWND window, void* computeObject, RvRteCompute* record) {
    return rvRichTextEnter(window, 0, [&](RvInstance& view) {
        const RvCompute* object = fieldOf<RvCompute>(view, computeObject);
        if (!object || !record)
            return 0;
        record->name = object->name.c_str();
        // This record can use two kept texts, the expression and the format. Eight such records
        // fill the sixteen places, and the ninth drops the texts of the first.
        record->expression = view.state<RvRichTextBridge>().keep(std::string{rvSourceOf(object->expression)});
        record->flags = flagsOf(view, *object);
        record->width = static_cast<uint16_t>(rvExprEvalUnitsAttr(view, object->width, 0));
        record->object = computeObject;
        if (const char* format = formatOf(view, *object))
            record->format = format;
        return 1;
    });
}

const char* RV_API rvrte_column_name(void* firstObject, int column) {
    return rvGuarded<const char*>(nullptr, [&]() -> const char* {
        const RvColumn* object = findColumnObject(firstObject, column);
        return object ? object->name.c_str() : nullptr;
    });
}

int RV_API rvrte_column_updateable(void* firstObject, int column) {
    return rvGuarded(0, [&] {
        const FoundList found = findList(firstObject);
        // Looks past the first object that shows the column: if that one is out of the tab order
        // but a later one is in it, the answer is still 1.
        for (size_t at = found.at; found.list && at < found.list->size(); ++at) {
            const RvColumn* object = (*found.list)[at]->as<RvColumn>();
            if (object && !object->destroyed && object->column == column && isInTabOrder(*object))
                return 1;
        }
        return 0;
    });
}

void* RV_API rvrte_next_column(void* entry) {
    return rvGuarded<void*>(nullptr, [&] { return nextIn(entry); });
}

void* RV_API rvrte_next_compute(void* entry) {
    return rvGuarded<void*>(nullptr, [&] { return nextIn(entry); });
}

const char* RV_API rvrte_get_initial_value(HWND window, int column) {
    return rvRichTextEnter(window, static_cast<const char*>(nullptr), [&](RvInstance& view) -> const char* {
        const RvColumnDesc* desc = view.table().findColumn(column);
        // Null means no such column or no initial value; the caller cannot tell the two apart.
        return desc && desc->initial ? view.state<RvRichTextBridge>().keep(*desc->initial) : nullptr;
    });
}

const char* RV_API rvrte_expr_compute(HWND window, void* expression, long row) {
    return rvRichTextEnter(window, static_cast<const char*>(nullptr), [&](RvInstance& view) -> const char* {
        // Despite its name, `expression` must be the address of the computed field object, the one
        // that rvrte_compute puts in its record, and not its expression.
        const RvCompute* object = fieldOf<RvCompute>(view, expression);
        // Rows count from 0 here: with ten rows, 0 to 9 are accepted and 10 gives null. The check
        // also keeps the narrowing of `row` to int below from changing it.
        if (!object || row < 0 || row >= view.table().rowCount())
            return nullptr;
        return view.state<RvRichTextBridge>().keep(
            rvExprEvalFormatted(view, object->expression, object->format, static_cast<int>(row)).text);
    });
}

const char* RV_API rvrte_format_column(HWND window, const void* format, int column, long row, long* length) {
    return rvRichTextEnter(window, static_cast<const char*>(nullptr), [&](RvInstance& view) -> const char* {
        const RvColumnDesc* desc = view.table().findColumn(column);
        if (!desc || row < 0 || row >= view.table().rowCount())
            return nullptr;
        std::string text;
        // A blob gives an empty text with length 0 and not null, which is left for an unknown
        // column or row.
        if (desc->isBlob())
            text.clear();
        else if (format)
            text = formatByHost(rvItemValue(view, static_cast<int>(row), column), desc->type, format);
        else
            text = rvFormatColumnValue(view, static_cast<int>(row), column).text;
        // Has to come before the text is moved into the bridge. The length leaves out the closing
        // zero, and it is not written when the call returns null above.
        if (length)
            *length = static_cast<long>(text.size());
        return view.state<RvRichTextBridge>().keep(std::move(text));
    });
}
