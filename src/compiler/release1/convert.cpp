/*
 * Reads the text twice: first only as far as the table record, then from the first record again,
 * handling each in turn. Regions and drawings add their statements to the context as they are met,
 * while declarations and assignments only fill records there. The table and column statements are
 * written last, when no record can change them any more. A syntax error anywhere ends the
 * conversion and becomes the message.
 */
#include "compiler/release1/convert.h"

#include "common/text.h"
#include "compiler/release1/records.h"

namespace {

using Label = std::optional<std::string>;
using Reader = void (*)(RvR1Context&, const Label&);

// The record starts with default values, and later assignments fill it. A missing or repeated
// label is an error.
template <class Record>
void readDeclaration(RvR1Context& context, const Label& label) {
    context.declare(label, Record{});
    context.expectSymbol(";");
}

// The table record is skipped here because the first pass has read it. A word that is not listed
// may still be a drawing or the target of an assignment.
constexpr RvWord<Reader> kRecords[] = {
    {"abkgrnd", readDeclaration<RvR1Background>},
    {"abrush", readDeclaration<RvR1Brush>},
    {"afont", readDeclaration<RvR1Font>},
    {"apen", readDeclaration<RvR1Pen>},
    {"aregion", rvR1ReadRegion},
    {"awindow", [](RvR1Context& context, const Label&) { context.expectSymbol(";"); }},
    {"dtable", [](RvR1Context& context, const Label&) { rvR1ReadDefaults(context); }},
    {"sort", [](RvR1Context& context, const Label&) { rvR1ReadSort(context); }},
    {"table", [](RvR1Context& context, const Label&) { context.skipRecord(); }},
    {"tableargs", [](RvR1Context& context, const Label&) { rvR1ReadArguments(context); }},
    {"true", [](RvR1Context&, const Label&) {}},
};

void readRelease(RvR1Context& context) {
    // The release record is optional, so it is only peeked at until it is known to be there.
    if (context.tokens.peekKind() != RvTokenKind::Word || context.tokens.peek().text != "release")
        return;
    context.word();
    const int release = context.number();
    context.expectSymbol(";");
    rvRequire(release == 1);
}

// Records before the table's may name its columns, so it is read ahead of all others.
void readTableRecord(RvR1Context& context) {
    // Only the table record or a syntax error ends this loop.
    for (;;) {
        const Label label = context.label();
        if (context.tokens.acceptWord("table"))
            return rvR1ReadTable(context, label);
        // TRUE has no ";" of its own.
        if (!context.tokens.acceptWord("true"))
            context.skipRecord();
    }
}

// The order matters: rvR1ReadDrawing takes no tokens when it refuses a word, so the same word can
// then be read as an assignment's target.
void readRecord(RvR1Context& context) {
    const Label label = context.label();
    const std::string record = context.word();
    if (const std::optional<Reader> reader = rvValueOfWord(kRecords, record))
        (*reader)(context, label);
    else if (!rvR1ReadDrawing(context, record))
        rvR1SetAttribute(context, record);
}

std::string convert(RvR1Context& context) {
    readRelease(context);
    const size_t firstRecord = context.tokens.offset();
    readTableRecord(context);
    context.tokens.rewind(firstRecord);
    while (!context.tokens.atEnd())
        readRecord(context);

    std::string text =
        "release 2;\r\n" + context.bandStatements + rvR1TableStatement(context.table) + context.objectStatements;
    for (const RvR1Column& column : context.table.columns) {
        if (column.displayed)
            text += rvR1ColumnStatement(context, column);
    }
    return text;
}

}  // namespace

RvR1Conversion rvInternalParseR1(std::string_view text, RvR1Resolution resolution) {
    // Declared outside the try block, because the handler needs the tokens to tell where reading
    // stopped.
    RvR1Context context{text, resolution};
    try {
        return {convert(context), {}};
    } catch (const RvSyntaxError&) {
        return {{}, rvSyntaxErrorText(context.tokens)};
    }
}
