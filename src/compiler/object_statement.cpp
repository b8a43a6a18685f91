#include <algorithm>

#include "compiler/object_reader.h"
#include "compiler/placement.h"
#include "compiler/statements.h"
#include "model/objects.h"

namespace {

std::string readWordOrNumber(RvCompileContext& context) {
    std::optional<std::string> number = context.tokens.nextText(RvTokenKind::Integer);
    return number ? *number : context.word();
}

void readBlobClientName(RvCompileContext& context, RvTableBlob& blob) {
    const std::string text = context.string();
    blob.clientName = context.attribute(text, RvAttrKind::Any);
    if (blob.clientName->kind != RvAttrKind::String)
        blob.clientName = rvDeferredAttr(text, RvAttrKind::String);
}

void finishBlob(RvCompileContext& context, RvTableBlob& blob) {
    blob.column = context.storedColumn(blob.column);
    const RvColumnDesc* column = context.view.table().findColumn(blob.column);
    rvRequire(column && column->isBlob() && (blob.oleClass || blob.templateFile));
    if (context.unfinished)
        context.unfinished->columnsInUse = true;
}

void finishReport(RvInstance& view, RvReport& report, const RvBand& band) {
    const auto inSameKindOfBand = [&](const RvReport* other) { return other->band->kind == band.kind; };
    report.nestIndex = 1 + std::ranges::count_if(view.objectsOf<RvReport>(), inSameKindOfBand);
    // Only the reports of a composite can do without their footer.
    if (view.processing != RvProcessing::Composite)
        report.reportFlags.set(RvReportFlag::TrailFooter);
    view.modeFlags.set(RvMode::HasNestedReports);
}

void finishCompute(RvCompileContext& context, RvCompute& compute) {
    if (!compute.format)
        compute.format = context.defaultFormat(rvExprResultKind(compute.expression));
    rvTypeFormats(context.view.table(), compute);
    compute.id = context.view.takeComputeId();
}

void finish(RvCompileContext& context, RvObject& object, const RvBand& band) {
    if (auto* compute = object.as<RvCompute>())
        finishCompute(context, *compute);
    else if (auto* blob = object.as<RvTableBlob>())
        finishBlob(context, *blob);
    else if (auto* report = object.as<RvReport>())
        finishReport(context.view, *report, band);
    else if (auto* crosstab = object.as<RvCrosstabDef>())
        crosstab->dynamic = context.unfinished && context.unfinished->dynamicCrosstab;
    else if (object.as<RvGraph>())
        context.view.stateFlags.set(RvState::HasGraphs);
    else if (object.as<RvOle>())
        context.view.modeFlags.set(RvMode::HasOle);
}

}  // namespace

RvObjectReader::RvObjectReader(RvCompileContext& context, RvObject& object)
    : RvAttributeReader{context, rvAttributesOf(object)}, object_{object} {
    if (object.as<RvCrosstabDef>())
        band_ = &context.view.foregroundBand();
}

void RvObjectReader::readObjectValue(const RvAttribute& attribute) {
    if (attribute.form == RvValueForm::Band)
        band_ = &context_.band();
    else if (attribute.form == RvValueForm::SlideUp)
        rvRequire(rvSetSlideUp(object_, readWordOrNumber(context_)));
    else
        readValue(attribute);
}

RvObject& rvCompileObject(RvCompileContext& context, RvObjectKind kind) {
    if (kind == RvObjectKind::Column)
        return rvCompileColumn(context);

    std::shared_ptr<RvObject> object = rvMakeObject(kind);
    RvObjectReader reader{context, *object};
    while (const RvAttribute* attribute = reader.next()) {
        if (attribute->name == "nest_arguments")
            object->as<RvReport>()->nestArguments = context.argumentList();
        else if (attribute->name == "clientname" && kind == RvObjectKind::TableBlob)
            readBlobClientName(context, *object->as<RvTableBlob>());
        else
            reader.readObjectValue(*attribute);
    }
    reader.checkRequired();
    finish(context, *object, reader.band());
    return rvPlaceObject(context, reader.band(), std::move(object));
}
