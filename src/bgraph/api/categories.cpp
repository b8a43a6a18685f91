// The exports that add, find and remove categories.
#include "bgraph/api/live_graph.h"
#include "common/text.h"

namespace {

// Text is never refused here, so BGR_BAD_RECORD can only come from the record overload below.
std::optional<BgrValue> valueOf(const char* text) {
    return BgrValue{textOf(text)};
}

// A null record and one that bgrValueFromRecord can't convert both end as an empty optional, which
// the callers turn into BGR_BAD_RECORD.
std::optional<BgrValue> valueOf(const BgrObjectData* record) {
    return record ? bgrValueFromRecord(*record) : std::nullopt;
}

// The type of given, text or record, picks the valueOf overload, so one body serves both exports.
// Both overloads have to stand above this template.
int insert(BgrGraphHandle graph, int position, const auto* given) {
    return bgrChangeData(graph, [&](BgrGraph& model) -> int {
        const std::optional<BgrValue> value = valueOf(given);
        // The value is judged before the position, so a bad record at position -1 gives
        // BGR_BAD_RECORD and not BGR_FAILED.
        if (!value)
            return BGR_BAD_RECORD;
        return position < 0 ? BGR_FAILED : model.data.insertCategory(*value, position);
    });
}

int find(BgrGraphHandle graph, const auto* given) {
    return bgrRead(graph, [&](const BgrGraph& model) -> int {
        const std::optional<BgrValue> value = valueOf(given);
        return value ? model.data.categories().find(*value).value_or(BGR_FAILED) : BGR_BAD_RECORD;
    });
}

int erase(BgrGraphHandle graph, const auto* given) {
    return bgrChangeData(graph, [&](BgrGraph& model) -> int {
        const std::optional<BgrValue> value = valueOf(given);
        if (!value)
            return BGR_BAD_RECORD;
        return model.data.removeCategory(*value) ? BGR_OK : BGR_FAILED;
    });
}

}  // namespace

int RV_API BGR_GetCategoryCount(BgrGraphHandle graph) {
    return bgrRead(graph, [](const BgrGraph& model) { return model.data.categories().count(); });
}

// A text label points into the stored value. Other labels point into the one static string, which
// the next formatted label overwrites for whichever graph it is asked, so callers must copy what
// they keep.
const char* RV_API BGR_GetCategoryLabel(BgrGraphHandle graph, int category) {
    static std::string formatted;
    return bgrRead<const char*>(graph, [&](const BgrGraph& model) -> const char* {
        const BgrValue* value = model.data.categories().at(category);
        if (!value || value->text())
            return value ? value->text()->c_str() : nullptr;
        const BgrAxis& axis = model.axis(BgrAxisKind::Category);
        // On a String axis a value that isn't text gets the default formats instead of the axis's
        // own. The reference keeps the chosen copy alive until the lambda returns.
        const BgrTextAttr& look = axis.dataType != BgrDataType::String ? axis.textAttr : BgrTextAttr{};
        formatted = bgrFormatValue(*value, look.formatFor(value->type())).text;
        return formatted.c_str();
    });
}

int RV_API BGR_SetCategoryLabel(BgrGraphHandle graph, int category, const char* text) {
    // Numbers below 1 never reach the model: a known graph answers 0 and an unknown one
    // BGR_FAILED.
    if (category < 1)
        return bgrFindGraph(graph) ? 0 : BGR_FAILED;
    return bgrChangeData(graph,
                         [&](BgrGraph& model) { return model.data.setCategory(category, BgrValue{textOf(text)}); });
}

int RV_API BGR_InsertCategory(BgrGraphHandle graph, int position, const char* text) {
    return insert(graph, position, text);
}

int RV_API BGR_InsertCategoryObData(BgrGraphHandle graph, int position, const BgrObjectData* record) {
    return insert(graph, position, record);
}

int RV_API BGR_FindCategory(BgrGraphHandle graph, const char* text) {
    return find(graph, text);
}

short RV_API BGR_FindCategoryObData(BgrGraphHandle graph, const BgrObjectData* record) {
    // An index such as 40000 doesn't fit a short, and a plain cast would make it -25536.
    return saturate<short>(find(graph, record));
}

int RV_API BGR_DeleteCategory(BgrGraphHandle graph, const char* text) {
    return erase(graph, text);
}

int RV_API BGR_DeleteCategoryObData(BgrGraphHandle graph, const BgrObjectData* record) {
    return erase(graph, record);
}
