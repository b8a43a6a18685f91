/*
 * Runs a text of Modify statements in order and returns the text of a syntax error, if there is
 * one. The work happens in run, which goes on until the tokens end, a statement fails or a "*"
 * turns the rest into a broadcast. A statement goes to a create, destroy or table handler or to an
 * assignment, depending on its path. They share one RvModifyContext, whose pending flags collect
 * the work that rvModifyAfterEffects does once at the end. When the target is a crosstab's
 * definition, passToCrosstab follows up each statement for the crosstab on screen.
 */
#include "props/modify/context.h"
#include "props/paths.h"
#include "services/crosstab.h"
#include "services/props.h"

namespace {

using Statement = void (*)(RvModifyContext&);

constexpr RvWord<Statement> kStatements[] = {
    {"create", rvModifyCreate}, {"destroy", rvModifyDestroy}, {"table", rvModifyTable}};

// Answers the object that it has changed, if any.
RvObject* assignTo(RvModifyContext& context, RvSubject subject, std::string_view attribute) {
    rvRequire(subject.object || subject.column != 0);
    rvRequire(context.tokens.acceptSymbol("="));
    if (subject.object && context.target().processing == RvProcessing::Label)
        context.pending.set(RvPending::Relabel);
    // A column number decides the route even if there is an object too; a column without an object
    // is passed on with null.
    if (subject.column != 0)
        rvModifyColumn(context, subject.object ? subject.object->as<RvColumn>() : nullptr, subject.column, attribute);
    else
        rvModifyObject(context, *subject.object, attribute);
    return subject.object;
}

// An object that the crosstab generated and its definition lacks changes in place, and is not carried over.
void assignToShown(RvModifyContext& context, RvSubject subject, std::string_view attribute) {
    rvRequire(subject.object != nullptr);
    // The target is the crosstab on screen for as long as this value lives, so it has to stay in
    // scope during the assignment.
    const auto onShown = context.targetShown();
    assignTo(context, subject, attribute);
    // Set after the assignment, because rvObjectChanged overwrites the flag. With it set and no
    // object returned from runStatement, passToCrosstab neither recalculates nor copies anything.
    context.carriesOver = true;
}

RvObject* runStatement(RvModifyContext& context) {
    const std::optional<std::string> word = context.tokens.word();
    if (!word) {
        const RvSubject subject = rvReadColumnNumber(context.target(), context.tokens);
        return assignTo(context, subject, toLower(context.word()));
    }
    // Without an attribute the path has to be a statement word. With one, the target is searched
    // first, and the crosstab on screen only if the target has neither object nor column. When
    // both are the same instance, an unknown name still goes to assignTo, which rejects it.
    const RvPath path = RvPath::of(*word);
    if (!path.attribute)
        rvRequired(rvValueOfWord(kStatements, path.subject))(context);
    else if (path.subject == "recordview")
        rvModifyRecordView(context, *path.attribute);
    else if (const RvSubject subject = rvFindSubject(context.target(), path.subject);
             subject.object || subject.column != 0 || !context.isRedirected())
        return assignTo(context, subject, *path.attribute);
    else
        assignToShown(context, rvFindSubject(context.shown, path.subject), *path.attribute);
    return nullptr;
}

void passToCrosstab(RvModifyContext& context, const RvObject* changed) {
    // Only the generated copies have editors.
    std::erase_if(context.newEditors, [&](const RvObjectRef& column) { return column.get() == changed; });
    if (!context.carriesOver) {
        context.pending.set(RvPending::Crosstab);
    } else if (changed) {
        // The change was made in the definition, so the generated copies of the object take it
        // over here, and the columns among them get new editors in place of the one just removed
        // from the list.
        for (RvObject* copy : rvCrosstabCarryOver(context.shown, *changed)) {
            if (auto* column = copy->as<RvColumn>())
                context.needsNewEditor(*column);
        }
    }
}

// What follows a "*" is to be run for every object, with the object's name in front.
struct Broadcast {
    std::vector<std::string> names;
    std::string rest;
};

Broadcast readBroadcast(RvModifyContext& context) {
    // For "*.x=1" the rest is ".x=1", and an object named a later runs "a.x=1". The rest reaches
    // to the end of the text, so statements further on are repeated for each object as well.
    Broadcast broadcast{{}, std::string{context.tokens.rest()}};
    rvRequire(broadcast.rest.starts_with('.'));
    for (const RvObject* object : context.target().objects()) {
        // Names are copied rather than objects kept, as the runs that follow may destroy objects.
        if (!object->name.empty())
            broadcast.names.push_back(object->name);
    }
    return broadcast;
}

struct Outcome {
    std::optional<std::string> error;
    std::optional<Broadcast> broadcast;
};

// Nothing is rolled back: the statements before a faulty one keep their effect.
Outcome run(RvInstance& view, std::string_view statements) {
    RvModifyContext context{view, statements};
    const int firstVisibleRow = context.target().table().firstVisibleRow;
    Outcome outcome;
    try {
        while (!context.stopped && !context.tokens.atEnd()) {
            if (context.tokens.acceptSymbol("*")) {
                outcome.broadcast = readBroadcast(context);
                break;
            }
            // Reset for each statement, so that one which does not set it leads to a recalculated
            // crosstab.
            context.carriesOver = false;
            const RvObject* changed = runStatement(context);
            view.checkAlive();
            if (context.isRedirected())
                passToCrosstab(context, changed);
        }
    } catch (const RvSyntaxError&) {
        outcome.error = rvSyntaxErrorText(context.tokens);
    }
    // Runs after a syntax error too, because the statements before it have left pending work.
    if (!rvModifyAfterEffects(context, firstVisibleRow))
        outcome.error = rvSyntaxErrorText(context.tokens);
    return outcome;
}

}  // namespace

std::optional<std::string> rvModifyText(RvInstance& view, std::string_view statements) {
    Outcome outcome = run(view, statements);
    // A broadcast within a broadcast runs once, not once for each object. Errors are ignored.
    while (const std::optional<Broadcast> broadcast = std::exchange(outcome.broadcast, std::nullopt)) {
        for (const std::string& name : broadcast->names) {
            // A later object's broadcast replaces an earlier one: if the runs for three objects
            // all end at a "*", the third one's is carried out.
            if (std::optional<Broadcast> next = run(view, name + broadcast->rest).broadcast)
                outcome.broadcast = std::move(next);
        }
    }
    return outcome.error;
}
