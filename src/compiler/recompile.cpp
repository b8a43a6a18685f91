/*
 * Compiles attributes again from the source text that each one keeps, since whether an expression
 * compiles can depend on others having compiled first. The attributes are walked and gathered as
 * retries, which hold the address of the attribute and the kind and form to parse it in. Only then
 * does compiling start, and it is repeated until a pass brings nothing new. The addresses lead
 * straight into the view, so its objects, columns, groups and sort keys must not move meanwhile.
 */
#include "compiler/recompile.h"

#include <unordered_set>

#include "compiler/context.h"
#include "compiler/placement.h"
#include "expr/attributes.h"
#include "expr/dependencies.h"
#include "expr/scope.h"
#include "expr/tree.h"
#include "model/attributes/tables.h"
#include "model/names.h"
#include "model/objects.h"

namespace {

struct Retry {
    RvAttr* place;
    RvAttrKind kind;
    RvExprForm form;
};

void forEachAttribute(RvInstance& view, const RvAttrVisitor& visit) {
    for (RvObject* object : view.objects())
        rvForEachAttribute(*object, visit);
    rvForEachOwnAttribute(view, visit);
}

// The places whose expression chooses its own type.
std::unordered_set<const RvAttr*> untypedPlaces(RvInstance& view) {
    // Only addresses are kept and compared, so the set is good for as long as none of the lists it
    // was filled from is resized.
    std::unordered_set<const RvAttr*> places;
    const auto addKeys = [&](const RvSortKeyList& keys) {
        for (const RvSortKey& key : keys)
            places.insert(&key.expression);
    };
    const auto addAll = [&](const std::vector<RvAttr>& values) {
        for (const RvAttr& value : values)
            places.insert(&value);
    };
    for (const RvCompute* compute : view.objectsOf<RvCompute>())
        places.insert(&compute->expression);
    for (const RvReport* report : view.objectsOf<RvReport>())
        addAll(report->nestArguments);
    for (const RvColumnDesc& column : view.table().columns)
        places.insert(&column.compute);
    addKeys(view.table().sort);
    for (const auto& group : view.groups) {
        addKeys(group->sort);
        addAll(group->by);
    }
    return places;
}

// The form in which a compiled expression was written, which the attribute does not record.
RvExprForm writtenForm(const RvAttrExpr& value) {
    // Without a TAB the whole text is an expression. With one, a string is default-first only if
    // it has a default text, and lists and booleans still count as expressions.
    const size_t tab = value.source.find('\t');
    if (tab == std::string::npos || value.kind == RvAttrKind::List)
        return RvExprForm::Expression;
    if (value.kind == RvAttrKind::String)
        return value.defaultText ? RvExprForm::DefaultFirst : RvExprForm::Expression;
    return value.kind == RvAttrKind::Boolean ? RvExprForm::Expression : rvFormOf(value.kind);
}

// The parser is given only text, kind and form, so the format type or the unit is carried over
// from the value being replaced.
RvAttr withMarksOf(const RvAttr& value, const RvAttrExpr& old) {
    if (old.kind == RvAttrKind::Format)
        return rvAttrWithFormatType(value, old.formatType);
    return old.kind == RvAttrKind::Integer ? rvAttrWithUnit(value, old.unit) : value;
}

bool tryAgain(RvInstance& view, const Retry& retry) {
    const RvAttr old = *retry.place;
    const RvAttr root = rvExprParse(RvViewScope{view}, old->source, retry.kind, retry.form).root;
    // The place is left as it was, so the entry can be tried again in the next pass.
    if (!root)
        return false;
    *retry.place = withMarksOf(root, *old);
    if (root->tree && retry.form == RvExprForm::DefaultFirst)
        view.stateFlags.set(RvState::HasAttributeExpressions);
    return true;
}

// A computed field can be named only once its own expression has compiled.
void settle(RvInstance& view, std::vector<Retry>& retries) {
    // If A names B and B names C, and they are listed in that order, the passes compile C, then B,
    // then A, and a fourth removes nothing and ends the loop. Fields that name each other stay in
    // the list.
    while (std::erase_if(retries, [&](const Retry& retry) { return tryAgain(view, retry); }) > 0) {
    }
    for (RvFieldObject* field : view.objectsOf<RvFieldObject>())
        rvTypeFormats(view.table(), *field);
}

}  // namespace

void rvCompileDeferred(RvInstance& view) {
    std::vector<Retry> retries;
    forEachAttribute(view, [&](RvAttr& value) {
        if (!value->deferred)
            return;
        const RvAttrKind kind = value->kind == RvAttrKind::Placeholder ? RvAttrKind::Any : value->kind;
        retries.push_back({&value, kind, kind == RvAttrKind::Boolean ? RvExprForm::Expression : rvFormOf(kind)});
    });
    settle(view, retries);
}

std::vector<RvAttr*> rvRecompileExpressions(RvInstance& view) {
    const std::unordered_set<const RvAttr*> untyped = untypedPlaces(view);
    std::vector<Retry> retries;
    forEachAttribute(view, [&](RvAttr& value) {
        if (rvIsConstant(value))
            return;
        const RvAttrKind kind = untyped.contains(&value) ? RvAttrKind::Any : value->kind;
        // The form is worked out from the old value, so this must come before that value is
        // replaced.
        retries.push_back({&value, kind, kind == RvAttrKind::Any ? RvExprForm::Expression : writtenForm(*value)});
        // Every expression is deferred before the first one compiles, so none can lean on a field
        // that has yet to be compiled again.
        value = withMarksOf(rvDeferredAttr(value->source, kind), *value);
    });
    settle(view, retries);

    std::vector<RvAttr*> failed;
    failed.reserve(retries.size());
    // Whatever compiled has been erased by settle, so the entries left are the failures.
    for (const Retry& retry : retries)
        failed.push_back(retry.place);
    return failed;
}

void rvBindExpressions(RvInstance& view) {
    rvForEachOwnAttribute(view, [&](RvAttr& value) { rvExprBindAggregates(view, value); });
    // The objects of a dynamic crosstab are only patterns for those that it generates.
    if (const RvCrosstabDef* crosstab = rvFirstCrosstabObject(view); crosstab && crosstab->dynamic)
        return;
    for (RvObject* object : view.objects())
        rvRegisterObjectDeps(view, *object);
}
