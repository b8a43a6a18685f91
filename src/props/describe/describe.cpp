#include "props/describe/describe.h"

#include "data/order/aggregates.h"
#include "data/order/groups.h"
#include "expr/attributes.h"
#include "expr/tree.h"
#include "props/describe/answers.h"
#include "services/crosstab.h"
#include "services/props.h"

namespace {

std::string evaluate(RvInstance& view, RvTokens& tokens) {
    rvRequire(tokens.accept(RvTokenKind::Open));
    const std::string text = rvRequired(tokens.string());
    rvRequire(tokens.acceptSymbol(","));
    const int row = rvRequired(tokens.integer());
    rvRequire(tokens.accept(RvTokenKind::Close));

    const RvAttr expression = rvExprCompile(view, text, RvAttrKind::Any);
    rvRequire(expression != nullptr);
    if (rvExprHasAggregate(expression)) {
        rvExprBindAggregates(view, expression);
        rvAggrTableChanged(view);
        rvGroupBreaksCompute(view);
    }
    return rvExprEvalText(view, expression, std::clamp(row, 0, view.table().rowCount()) - 1);
}

class Request {
public:
    Request(RvInstance& shown, RvInstance& definition, std::string_view text)
        : pin_{definition}, tokens_{text}, scope_{shown, definition, tokens_} {}

    RvDescription answer() {
        try {
            for (std::string_view separator; !tokens_.atEnd();) {
                if (const std::optional<std::string> line = answerPath())
                    result_.text.append(std::exchange(separator, "\n")).append(*line);
            }
        } catch (const RvSyntaxError&) {
            result_.failed = true;
            result_.text += '!';
        }
        return std::move(result_);
    }

private:
    std::optional<std::string> answerPath() {
        const std::optional<std::string> word = tokens_.word();
        if (!word) {
            const RvSubject subject = rvReadColumnNumber(scope_.definition, tokens_);
            return answerFor(subject, rvRequired(tokens_.word()));
        }
        const RvPath path = RvPath::of(*word);
        if (!path.attribute) {
            rvRequire(path.subject == "evaluate");
            return evaluate(scope_.shown, tokens_);
        }
        if (path.subject == "recordview")
            return rvDescribeRecordView(scope_, *path.attribute);
        // The objects generated for a crosstab's combinations are only in the crosstab itself.
        const RvSubject subject = rvFindSubject(scope_.definition, path.subject);
        if (!subject.object && !subject.column && &scope_.definition != &scope_.shown)
            return answerFor(rvFindSubject(scope_.shown, path.subject), *path.attribute, scope_.shown);
        return answerFor(subject, *path.attribute);
    }

    std::string answerFor(RvSubject subject, std::string_view attribute) {
        return answerFor(subject, attribute, scope_.definition);
    }

    std::string answerFor(RvSubject subject, std::string_view attribute, RvInstance& view) {
        const RvColumnDesc* column = view.table().findColumn(subject.column);
        rvRequire(subject.object || column);
        result_.object = subject.object ? subject.object : column->object.get();
        result_.column = subject.column;
        if (!column)
            return rvDescribeObject(view, *subject.object, attribute);
        return rvDescribeColumn(view, subject.object ? subject.object->as<RvColumn>() : nullptr, subject.column,
                                attribute);
    }

    RvPin pin_;
    RvTokens tokens_;
    RvDescribeScope scope_;
    RvDescription result_;
};

RvInstance& definitionOf(RvInstance& view) {
    RvInstance* definition = view.processing == RvProcessing::Crosstab ? rvCrosstabDefinition(view) : nullptr;
    return definition && !rvCrosstabIsStatic(view) ? *definition : view;
}

}  // namespace

std::string rvDescribeText(RvInstance& view, std::string_view request) {
    return Request{view, definitionOf(view), request}.answer().text;
}

RvDescription rvDescribeWithCode(RvInstance& view, std::string_view request) {
    RvInstance& definition = definitionOf(view);
    RvDescription description = Request{view, definition, request}.answer();
    if (description.failed && &definition != &view)
        return Request{view, view, request}.answer();
    return description;
}
