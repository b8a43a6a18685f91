// The exported generators: the clauses before and after a presentation, and the choice of its style.
#include <kfvm/shell.h>

#include "base/quoting.h"
#include "base/strings.h"
#include "data/sql/result_names.h"
#include "props/generate/table_clause.h"
#include "services/enter.h"

namespace {

constexpr size_t kErrorSize = 256;

// A null list from the caller stands for no arguments, so the table writers are handed an empty
// set of declarations instead of a pointer to test.
RvArgumentDeclarations declarationsOf(const RvDefaultArgList* list) {
    return list ? RvArgumentDeclarations{list->items, list->count} : RvArgumentDeclarations{};
}

void writeLabelSheet(RvGenerator& out) {
    const RvLabelSettings& label = out.style.label;
    // A count of 0 columns or rows goes out as 1, while the other measures go out as they are set.
    // A label without a name gets one blank between the quotes.
    out.write(
        " label.columns={} label.columns.spacing={} label.ellipse_height={} label.ellipse_width={} label.height={} "
        "label.rows={}"
        " label.rows.spacing={} label.shape={} label.sheet={} label.topdown={} label.width={} label.name=\"{}\"",
        label.columns == 0 ? 1 : label.columns, label.columnsSpacing, label.ellipseHeight, label.ellipseWidth,
        label.height, label.rows == 0 ? 1 : label.rows, label.rowsSpacing, rvLabelShapeWord(label.shape),
        rvYesNo(label.sheet), rvYesNo(label.topDown), label.width, rvSyntaxTildeEscape(label.name.value_or(" ")));
}

void writeRichTextSettings(RvGenerator& out) {
    const RvRichTextDef& settings = out.style.richText;
    for (const auto& [name, option] : kRichTextOptionWords)
        out.write(" {}={}", name, rvYesNo(settings.options.has(option)));
    out.write(R"( richtext.inputfieldbackcolor={} richtext.backcolor={} richtext.initialfile="{}")",
              static_cast<int>(settings.inputFieldBackColor), static_cast<int>(settings.backColor),
              rvSyntaxTildeEscape(settings.initialFile.value_or("")));
}

// Appends to the text, so the caller must have emptied it first. The bracket of the recordview
// clause stays open until the extras have been added.
void writeOpening(RvGenerator& out) {
    const RvStyle& style = out.style;
    out.write(
        "release 6;\r\nrecordview(units={} timer_interval={} color={} processing={} print.margin.bottom={} "
        "print.margin.left={} "
        "print.margin.right={} print.margin.top={} print.preview.buttons={} ",
        static_cast<int>(style.units), style.timerInterval, style.color, static_cast<int>(style.processing),
        style.print.marginBottom, style.print.marginLeft, style.print.marginRight, style.print.marginTop,
        rvYesNo(style.previewButtons));
    if (style.messageTitle)
        out.write(R"( message.title="{}")", rvSyntaxTildeEscape(*style.messageTitle));
    if (style.rowResize > 0)
        out.write(" row.resize={} ", style.rowResize);
    if (style.kind == RvGeneratorKind::Graph || style.kind == RvGeneratorKind::Ole)
        out.text += " print.orientation=1 ";

    // The first branch that fits wins and shuts out the rest. A label sheet with 3 rows to a
    // detail writes no rows_per_detail, and a rich text presentation gets its settings only when
    // it has one row to a detail.
    if (style.processing == RvProcessing::Label) {
        writeLabelSheet(out);
    } else if (style.dynamicCrosstab) {
        // With other processing the dynamic flag adds nothing, yet it still keeps the branches
        // below from being reached.
        out.text += style.processing == RvProcessing::Crosstab ? " crosstab.dynamic= yes" : "";
    } else if (style.rowsPerDetail != 1) {
        out.write(" rows_per_detail={}", style.rowsPerDetail);
    } else if (style.processing == RvProcessing::RichText) {
        writeRichTextSettings(out);
    }
    out.text += ')';
}

// A select has no crosstab and no nested presentation of its own.
void writePresentation(RvGenerator& out) {
    switch (out.style.kind) {
    case RvGeneratorKind::Tabular: return rvGenerateTabular(out);
    case RvGeneratorKind::Form: return rvGenerateForm(out);
    case RvGeneratorKind::Label: return rvGenerateLabels(out);
    case RvGeneratorKind::Graph: return rvGenerateGraph(out);
    case RvGeneratorKind::Group: return rvGenerateGroupReport(out);
    case RvGeneratorKind::Ole: return rvGenerateOle(out);
    case RvGeneratorKind::RichText: return rvGenerateRichText(out);
    case RvGeneratorKind::Nested:
        // From a select the nested kind is laid out as labels. From a description it adds nothing
        // after the table clause.
        if (out.fromSelect)
            rvGenerateLabels(out);
        return;
    case RvGeneratorKind::Crosstab:
        rvGenerateTabular(out);
        // The totals build on what the tabular layout left behind, so they come second. A select
        // stops at the plain tabular layout.
        if (!out.fromSelect)
            rvGenerateCrosstabTotals(out);
        return;
    }
}

// Both steps append to one text, so the table clause must be written before the presentation. That
// text is then taken out, the opening is written into the emptied buffer, and the two are joined
// before the htmltable clause ends the definition.
template <class WriteTable>
std::string generate(RvGenerator& out, WriteTable&& writeTable) {
    // Tested before any text is written. A failed check ends the run with an empty message, so the
    // caller gets null and no explanation.
    if (out.style.kind == RvGeneratorKind::RichText && !vmDllCheck("kfrtc60.dll"))
        throw RvGenerateError{""};
    writeTable();
    writePresentation(out);
    // The presentation may settle what the opening says, such as the size of a label.
    std::string presentation = std::exchange(out.text, {});
    writeOpening(out);
    out.text += presentation;
    const RvHtmlStyle& html = out.style.html;
    out.write("\r\nhtmltable(border=\"{}\" cellpadding=\"{}\" cellspacing=\"{}\" generatecss=\"{}\" nowrap=\"{}\")",
              html.border, html.cellPadding, html.cellSpacing, rvYesNo(html.generateCss), rvYesNo(html.noWrap));
    // The generator is held by reference, so returning its text without the move would copy it.
    return std::move(out.text);
}

// Runs the generator and turns its outcome into the C interface: a text in the pool, or null with
// the reason in the error buffer.
template <class Make>
char* answer(VmPool* pool, VmHeap* heap, char* error, Make&& make) {
    // Emptied before the run, so that no message of an earlier call survives. The run itself may
    // still leave one and succeed, as rvSyntaxFromSQL does for a style.
    copyText(error, kErrorSize, "");
    return rvGuarded<char*>(nullptr, [&]() -> char* {
        try {
            // Comes before make is called, so no work is done without a pool. rvGenTableName
            // relies on this order.
            if (!pool)
                throw RvGenerateError{rvMessageLoad(RvString::NoPool)};
            // The string from make is gone at the end of this statement, so the caller gets a copy
            // that lives in the pool.
            return vmPoolStrDup(pool, make().c_str(), heap);
        } catch (const RvGenerateError& failure) {
            copyText(error, kErrorSize, failure.what());
            return nullptr;
        }
    });
}

}  // namespace

char* RV_API rvSyntaxFromDesc(VmPool* pool, VmHeap* heap, const RvSyntaxDesc* description, const char* source,
                              const RvDefaultArgList* arguments, const char* style, char* error) {
    return answer(pool, heap, error, [&] {
        if (!description)
            throw RvGenerateError{""};
        const RvSyntaxDescHeader header = description->header ? *description->header : RvSyntaxDescHeader{};
        RvGenerator out{RvStyle{RvInstance::fromHandle(header.source)}};
        out.header = header;
        // The style starts from the header's source and then takes in the caller's text. A text
        // that does not parse ends the run here.
        if (!out.style.parse(textOf(style)))
            throw RvGenerateError{rvMessageLoad(RvString::InvalidStyle, {style})};
        return generate(out, [&] { rvWriteDescribedTable(out, *description, source, declarationsOf(arguments)); });
    });
}

char* RV_API rvSyntaxFromSQL(VmPool* pool, VmHeap* heap, VmDbStatement* transaction, const char* sql,
                             const RvDefaultArgList* arguments, const char* style, char* error) {
    return answer(pool, heap, error, [&] {
        // Named, so that it lives until the lambda is left, also by a throw.
        const WaitCursor busy;
        RvGenerator out{RvStyle{}};
        // Unlike in rvSyntaxFromDesc, a style that does not parse is reported while the run goes
        // on, so a caller can receive a syntax and a message together.
        if (!out.style.parse(textOf(style)))
            copyText(error, kErrorSize, rvMessageLoad(RvString::InvalidStyle, {style}));
        if (sql && !*sql)
            throw RvGenerateError{rvMessageLoad(RvString::EmptySelect)};

        VmDbCatalog* catalog = vmDbCatalogOpen(transaction);
        // Closes the catalog on each way out, including a throw from a presentation. The generator
        // only borrows the pointer.
        const ScopeExit close{[&] { vmDbCatalogClose(catalog); }};
        out.catalog = catalog;
        // Must be set before generate runs, since widths, names, headings and the choice of
        // presentation depend on it.
        out.fromSelect = true;
        return generate(out, [&] { rvWriteSelectedTable(out, transaction, sql, declarationsOf(arguments)); });
    });
}

// The pool must be the one that the syntax was made in.
void RV_API rvSyntaxFree(VmPool* pool, char* syntax) {
    vmPoolFree(pool, syntax);
}

char* RV_API rvDefaultArgs(VmPool* pool, const char* select, VmDbStatement* transaction,
                           const RvDefaultArgList* arguments, short* firstUnused) {
    // Stays in place when the run fails before the select has been worked out, so the caller then
    // reads that an argument is missing.
    short unused = RV_ARGUMENT_MISSING;
    char* text = answer(pool, nullptr, nullptr, [&] {
        const std::optional<RvDummySelect> dummy =
            rvWithDummyArguments(textOf(select), transaction, declarationsOf(arguments));
        if (!dummy)
            throw RvGenerateError{""};
        // An index too large for a short is held at the limit and does not wrap. Without an unused
        // argument the special value goes out instead.
        unused = saturate<short>(dummy->firstUnused.value_or(RV_ALL_ARGUMENTS_USED));
        return dummy->text;
    });
    if (firstUnused)
        *firstUnused = unused;
    return text;
}

void RV_API rvDefaultArgsFree(VmPool* pool, char* select) {
    vmPoolFree(pool, select);
}

char* RV_API rvGenTableName(VmPool* pool, VmHeap* heap, BOOL heading, int repeat, int rowsPerDetail,
                            const VmDbColumn* column, int tableCount, BOOL noTablePrefix, int number) {
    // A null column is passed on as a null pool. The answer is then null before the lambda can
    // dereference the column.
    return answer(column ? pool : nullptr, heap, nullptr, [&] {
        // With one row to a detail the repeat is -1 whatever the caller passed; with 3 rows, a
        // repeat of 0 stays 0. takeName follows the same rule, and the two must agree for callers
        // to find the generated names.
        return rvResultColumnName(*column, {.number = number,
                                            .withTable = tableCount > 1 && !noTablePrefix,
                                            .heading = heading != FALSE,
                                            .repeat = rowsPerDetail == 1 ? -1 : repeat});
    });
}
