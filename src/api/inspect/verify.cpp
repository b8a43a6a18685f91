// Checking expression texts against columns that the caller describes, and listing what a definition needs.
#include <ranges>
#include <span>

#include "api/inspect/caller_blocks.h"
#include "base/strings.h"
#include "expr/compile.h"
#include "expr/function_templates.h"
#include "expr/tree.h"
#include "model/objects.h"
#include "services/persist.h"

namespace {

RvExprType expressionTypeOf(int columnType) {
    const auto type = static_cast<RvColumnType>(columnType);
    if (type == RvColumnType::Time)
        return RvExprType::Time;
    return rvIsDateOrTime(type) ? RvExprType::Date : rvIsNumeric(type) ? RvExprType::Number : RvExprType::String;
}

std::optional<RvExprType> expressionTypeOf(const RvInfoArgument& argument) {
    switch (argument.type) {
    case RV_ARGTYPE_NUMBER: return RvExprType::Number;
    case RV_ARGTYPE_STRING: return RvExprType::String;
    case RV_ARGTYPE_DATETIME:
    case RV_ARGTYPE_DATE: return RvExprType::Date;
    case RV_ARGTYPE_TIME: return RvExprType::Time;
    default: return std::nullopt;
    }
}

class CallerScope : public RvExprScope {
public:
    explicit CallerScope(RvExprCompileCtx& context)
        : context_{context}, entries_{context.columns, static_cast<size_t>(std::max<int>(context.columnBound, 0))} {
        for (uint32_t number = 0; RvExprColumnEntry & entry : entries_)
            entry.number = number++;
    }

    std::optional<Column> column(int number) const override {
        if (number < 1 || number >= std::ssize(entries_))
            return std::nullopt;
        const RvExprColumnEntry& entry = entries_[number];
        return Column{textOf(entry.name), static_cast<RvColumnType>(entry.type), entry.length};
    }

    std::optional<int> findColumn(std::string_view name) const override {
        for (const RvExprColumnEntry& entry : entries_ | std::views::drop(1)) {
            if (equalsNoCase(textOf(entry.name), name))
                return int(entry.number);
        }
        return std::nullopt;
    }

    std::optional<RvExprType> findComputed(std::string_view name) const override {
        if (const RvInstance* view = RvInstance::fromHandle(context_.objectNames))
            return RvViewScope{*view}.findComputed(name);
        for (uint32_t index = 0;
             const auto* item = static_cast<const RvExprNamedItem*>(vmListItem(context_.otherNames, index)); ++index) {
            if (item->kind == RV_NAMED_COMPUTE && equalsNoCase(textOf(item->name), name))
                return expressionTypeOf(item->type);
        }
        return std::nullopt;
    }

    std::optional<Argument> findArgument(std::string_view name) const override {
        if (const RvExprArgumentList* list = context_.arguments) {
            for (int index = 0; const RvExprArgument& argument :
                                std::span{list->items, static_cast<size_t>(std::max<int>(list->count, 0))}) {
                if (!argument.isList && equalsNoCase(textOf(argument.name), name))
                    return Argument{index, expressionTypeOf(argument.type)};
                ++index;
            }
        } else if (const RvInfoArgumentList* others = context_.otherArguments) {
            for (int index = 0; const RvInfoArgument& argument : std::span{others->items, others->count}) {
                const std::optional<RvExprType> type = expressionTypeOf(argument);
                if (type && equalsNoCase(textOf(argument.name, sizeof argument.name), name))
                    return Argument{index, *type};
                ++index;
            }
        }
        return std::nullopt;
    }

    int groupCount() const override { return context_.groupCount; }
    void* hostContext() const override { return context_.hostContext; }
    void columnReferenced(int number) const override { entries_[number].referenced = TRUE; }

private:
    const RvExprCompileCtx& context_;
    std::span<RvExprColumnEntry> entries_;
};

// Answers what `deliver` makes of the compiled text, or zero with the reason in the context.
template <class Deliver>
auto verify(RvExprCompileCtx* context, RvAttrKind kind, Deliver&& deliver) {
    using Result = std::invoke_result_t<Deliver, RvAttr>;
    return rvGuarded<Result>({}, [&] {
        if (!context)
            return Result{};
        const CallerScope scope{*context};
        auto [root, error] =
            rvExprParse(scope, textOf(context->text), kind == RvAttrKind::Boolean ? RvAttrKind::Any : kind);
        if (root) {
            context->maxLength = static_cast<int16_t>(rvExprMaxTextLength(scope, root));
            context->resultKind = static_cast<uint8_t>(rvExprResultKind(root));
        }
        if (!root && error.empty()) {
            error = rvMessageLoad(RvString::InvalidExpression);
        } else if (root && kind == RvAttrKind::Boolean && (root->kind != kind || rvExprHasAggregate(root))) {
            error = rvMessageLoad(root->kind != kind ? RvString::NotBoolean : RvString::AggregateNotAllowed);
        }
        copyText(context->error, sizeof context->error, error);
        return error.empty() ? deliver(root) : Result{};
    });
}

std::vector<std::string> resourceNames(const RvInstance& view) {
    std::vector<std::string> names;
    const auto addFunctions = [&](const RvAttr& attribute) {
        std::ranges::move(rvExprCollectFunctionNames(attribute), std::back_inserter(names));
    };
    const auto addSortFunctions = [&](const RvSortKeyList& keys) {
        std::ranges::for_each(keys, addFunctions, &RvSortKey::expression);
    };

    std::vector<const RvBand*> bands{view.background.get()};
    for (const auto& header : view.headers)
        bands.push_back(header.get());
    bands.insert(bands.end(), {view.footer.get(), view.detail.get(), view.summary.get(), view.foreground.get()});
    for (const auto& group : view.groups)
        bands.insert(bands.end(), {&group->header, &group->trailer});
    std::erase(bands, nullptr);

    for (const auto& object : bands | std::views::transform(&RvBand::objects) | std::views::join) {
        if (const auto* bitmap = object->as<RvBitmap>(); bitmap && bitmap->fileName)
            names.emplace_back(split(bitmap->fileName->source, '\t').front());
        if (const auto* column = object->as<RvColumn>(); column && column->style.kind == RvEditKind::DropDownView)
            names.push_back(column->style.ddrv.name + ".rvo");
        if (const auto* report = object->as<RvReport>(); report && report->dataObject)
            names.push_back(*report->dataObject + ".rvo");
        if (const auto* compute = object->as<RvCompute>())
            addFunctions(compute->expression);
    }
    for (const auto& group : view.groups) {
        std::ranges::for_each(group->by, addFunctions);
        addSortFunctions(group->sort);
    }
    for (const RvColumnDesc& column : view.table().columns) {
        addFunctions(column.validation);
        addFunctions(column.validationMessage);
    }
    addFunctions(view.table().filter);
    addSortFunctions(view.table().sort);
    return names;
}

}  // namespace

BOOL RV_API rvInfoVerifyCompute(RvExprCompileCtx* context) {
    return verify(context, RvAttrKind::Any, [](const RvAttr&) { return true; });
}

BOOL RV_API rvInfoVerifyFilter(RvExprCompileCtx* context) {
    return verify(context, RvAttrKind::Boolean, [](const RvAttr&) { return true; });
}

VmList* RV_API rvInfoVerifyStmt(RvExprCompileCtx* context) {
    return verify(context, RvAttrKind::List, [&](const RvAttr& list) {
        const RvCallerBlocks blocks{context->pool, context->heap};
        return blocks.list(list->items,
                           [&](const RvAttr& item) { return &(*blocks.make<char*>() = blocks.text(item->source)); });
    });
}

RvInfoParsedList* RV_API rvInfoParseStmt(RvExprCompileCtx* context) {
    return verify(context, RvAttrKind::List, [&](const RvAttr& list) {
        const RvCallerBlocks blocks{context->pool, context->heap};
        return blocks.counted<RvInfoParsedList>(list->items, [&](const RvAttr& item) {
            return RvInfoParsedItem{blocks.text(item->source), static_cast<uint16_t>(rvExprResultKind(item))};
        });
    });
}

void RV_API rvInfoFunctions(HWND listBox, short scope) {
    rvGuarded(false, [&] {
        if (listBox)
            rvListFunctionTemplates(listBox, scope);
        return true;
    });
}

VmList* RV_API rvInfoResourceNames(VmPool* pool, VmHeap* heap, const char* library, const char* name) {
    return rvGuarded<VmList*>(nullptr, [&] {
        const std::shared_ptr<RvInstance> view =
            rvLoadFromLibraries(std::array{std::string{textOf(library)}}, textOf(name), nullptr);
        return RvCallerBlocks{pool, heap}.textList(view ? resourceNames(*view) : std::vector<std::string>{});
    });
}
