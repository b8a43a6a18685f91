/*
 * Compiles the source text of a view into an instance. After the release line, statements are read
 * in a loop, each name choosing either an object kind or a parser from a table. Parsers write into
 * the instance and leave in a shared record of unfinished work what cannot be settled until
 * everything is known. That work is done at the end, after the last statement. A syntax error
 * abandons the instance and yields a message instead.
 */
#include "compiler/compile.h"

#include "base/strings.h"
#include "compiler/crosstab_names.h"
#include "compiler/recompile.h"
#include "compiler/release1/convert.h"
#include "compiler/statements.h"
#include "expr/scope.h"
#include "model/names.h"
#include "model/objects.h"
#include "model/owner_context.h"
#include "services/data.h"
#include "services/window.h"

namespace {

constexpr std::string_view kRelease1 = "release 1;";
constexpr int kOldestRelease = 2;
constexpr int kCurrentRelease = 6;

using StatementParser = void (*)(RvCompileContext&);

// A table may be replaced until a column statement has been compiled. The exchange returns the old
// flag, so the first table only sets it, while a later one also recompiles the expressions already
// present.
void compileTable(RvCompileContext& context) {
    RvUnfinished& unfinished = *context.unfinished;
    rvRequire(!unfinished.columnsInUse);
    context.view.exchangeTable(rvCompileTable(context));
    if (std::exchange(unfinished.hasTable, true))
        rvRecompileExpressions(context.view);
}

// A combine statement is accepted but must have empty parentheses, as its parser consumes nothing.
// A tablecolumn is a known name that is refused here as a statement of its own.
constexpr RvWord<StatementParser> kStatements[] = {
    {"combine", [](RvCompileContext&) {}},
    {"data", rvCompileData},
    {"detail", [](RvCompileContext& context) { rvCompileBand(context, *context.view.detail); }},
    {"footer", [](RvCompileContext& context) { rvCompileBand(context, *context.view.footer); }},
    {"group", rvCompileGroup},
    {"header", [](RvCompileContext& context) { rvCompileBand(context, context.view.header()); }},
    {"htmltable", rvCompileHtmlTable},
    {"recordview", rvCompileRecordView},
    {"sparse", rvCompileSparse},
    {"summary", [](RvCompileContext& context) { rvCompileBand(context, *context.view.summary); }},
    {"table", compileTable},
    {"tablecolumn", [](RvCompileContext&) { throw RvSyntaxError{}; }},
};

// A missing number counts as 0 and fails the range test, as does anything below 2 or above 6. The
// semicolon is required and is taken only after a valid number.
bool readRelease(RvCompileContext& context) {
    const int release = context.tokens.acceptWord("release") ? context.optionalInteger().value_or(0) : 0;
    return release >= kOldestRelease && release <= kCurrentRelease && context.tokens.acceptSymbol(";");
}

// Any other symbol after a statement's name is dropped.
std::optional<int> readIndex(RvCompileContext& context) {
    if (context.tokens.nextText(RvTokenKind::Symbol) != "[")
        return std::nullopt;
    const int index = context.integer();
    context.expectSymbol("]");
    return index;
}

void compileStatement(RvCompileContext& context) {
    const std::string name = context.word();
    const std::optional<int> index = readIndex(context);
    const std::optional<RvObjectKind> objectKind = rvValueOfWord(kObjectKindWords, name);
    const std::optional<StatementParser> parser = rvValueOfWord(kStatements, name);
    rvRequire(objectKind || parser);
    context.expect(RvTokenKind::Open);
    // An index is allowed on a header only. Comparing an absent index with 1 gives false, so
    // header and header[1] both reach the ordinary header parser, while header[2] gets a band from
    // addHeader.
    rvRequire(!index || equalsNoCase(name, "header"));
    if (objectKind)
        rvCompileObject(context, *objectKind);
    else if (index > 1)
        rvCompileBand(context, context.view.addHeader(*index));
    else
        (*parser)(context);
    context.expect(RvTokenKind::Close);
}

// Criteria that cannot be read leave the rows unsorted.
RvSortKeyList compileSort(RvInstance& view, const RvUnfinished& unfinished, std::string_view text) {
    return rvParseSortKeys(RvViewScope{view}, view.table(), unfinished.columns.renumberedSort(text))
        .value_or(RvSortKeyList{});
}

void finish(RvInstance& view, const RvUnfinished& unfinished) {
    // A crosstab that only defines, and shows its source, names the source columns; one that calculates keeps them.
    if (const RvCrosstabDef* crosstab = rvFirstCrosstabObject(view);
        crosstab && view.processing == RvProcessing::Crosstab && !crosstab->crosstabOnly)
        rvRebuildCrosstabNames(view);
    // Levels follow the order of the groups, starting at 0.
    for (int level = 0; const auto& group : view.groups)
        group->setLevel(level++);
    // Ids are handed out only now, to the computes that makeCompute recorded while the statements
    // were read.
    for (const auto& [number, compute] : unfinished.computedColumns)
        compute->id = view.takeComputeId();

    rvCompileDeferred(view);
    // Sort texts were kept aside during parsing because they may refer to things declared later.
    // They are parsed against the complete table.
    if (unfinished.tableSort)
        view.table().sort = compileSort(view, unfinished, *unfinished.tableSort);
    for (const auto& [group, text] : unfinished.groupSorts)
        group->sort = compileSort(view, unfinished, text);
    rvBindExpressions(view);
    if (view.isGridLike())
        rvGridBuildColumns(view);
}

}  // namespace

// Reports a failure through the returned error and shows nothing. Empty text gives neither a view
// nor an error, so a caller has to test the view itself.
RvCompiled rvCompileQuietly(std::string_view text, void* ownerContext) {
    if (text.empty())
        return {};
    // The prefix must match exactly. Text such as "release 1 ;" goes on to readRelease instead and
    // is refused there, since 1 is below the oldest release.
    if (text.starts_with(kRelease1)) {
        const RvMetrics screen = rvScreenMetrics();
        const RvR1Conversion converted = rvInternalParseR1(text, {screen.screenDpiX, screen.screenDpiY});
        return converted.error.empty() ? rvCompileQuietly(converted.text, ownerContext)
                                       : RvCompiled{nullptr, converted.error};
    }

    std::shared_ptr<RvInstance> view = RvInstance::create(ownerContext);
    view->modeFlags.set(RvMode::Quiet, rvOwnerIsQuiet(ownerContext));
    // Declared outside the try block because the error text is made from the tokens after a
    // failure.
    RvTokens tokens{text};
    RvUnfinished unfinished;
    RvCompileContext context{*view, tokens, &unfinished};
    if (!readRelease(context))
        return {nullptr, rvMessageLoad(RvString::BadRelease)};
    try {
        while (!tokens.atEnd())
            compileStatement(context);
    } catch (const RvSyntaxError&) {
        // The half-built view is released on return, so no caller sees it. Only syntax errors are
        // turned into a message here.
        return {nullptr, rvSyntaxErrorText(tokens)};
    }
    finish(*view, unfinished);
    return {std::move(view), {}};
}

// Returns null on failure. The message box waits for the user, and it appears only if there is an
// error text and the owner is not quiet; empty text gives null without a message.
std::shared_ptr<RvInstance> rvCompileSyntax(std::string_view text, void* ownerContext) {
    RvCompiled compiled = rvCompileQuietly(text, ownerContext);
    if (!compiled.error.empty() && !rvOwnerIsQuiet(ownerContext)) {
        MessageBoxA(nullptr, compiled.error.c_str(), rvMessageLoad(RvString::CompileErrorTitle).c_str(),
                    MB_TASKMODAL | MB_ICONEXCLAMATION);
    }
    return std::move(compiled.view);
}
