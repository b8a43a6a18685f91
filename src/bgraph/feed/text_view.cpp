#include "bgraph/feed/text_view.h"

#include <fmt/format.h>
#include <recordview/messages.h>

#include "base/quoting.h"
#include "bgraph/feed/row_values.h"
#include "compiler/compile.h"
#include "data/order/aggregates.h"
#include "expr/compile.h"
#include "expr/tree.h"
#include "model/instance.h"
#include "services/frame.h"

namespace {

constexpr std::string_view kBandsSyntax =
    "release 3;\n"
    "recordview(units=0 timer_interval=0 color=1073741824 processing=0 print.documentname=\"\" print.orientation=0 "
    "print.margin.left=107 print.margin.right=107 print.margin.top=97 print.margin.bottom=97 "
    "print.paper.source=0 print.paper.size=0 print.prompt=no)\n"
    "header(height=1 color=\"536870912\")\n"
    "summary(height=4 color=\"536870912\")\n"
    "footer(height=1 color=\"536870912\")\n"
    "detail(height=10 color=\"536870912\")\n";

constexpr std::string_view kFieldSyntax =
    "compute(band=detail color=\"0\" alignment=\"0\" border=\"0\" x=\"1835\" y=\"35\" height=\"52\" width=\"175\" "
    "format={} expression={} name={} font.face=\"Arial\" font.height=\"-8\" font.weight=\"400\" font.family=\"2\" "
    "font.pitch=\"2\" font.charset=\"0\" background.mode=\"2\" background.color=\"16777215\")\n";

constexpr std::string_view kFieldNames[kBgrTextKindCount] = {
    "displaytitle",    "displayseriesLabel", "displaycategoryLabel", "displayvaluesLabel", "displayseries",
    "displaycategory", "displayvalues",      "displaylegend",        "displaypie",
};

std::string_view columnTypeOf(BgrDataType type) {
    switch (type) {
    case BgrDataType::Number: return "number";
    case BgrDataType::DateTime: return "datetime";
    case BgrDataType::Date: return "date";
    case BgrDataType::Time: return "time";
    default: return "char(255)";
    }
}

std::string tableSyntax(const BgrGraph& graph, std::optional<BgrTextKind> only) {
    std::string syntax = std::string{kBandsSyntax} + "table(";
    for (size_t index = 0; index < kBgrFieldCount; ++index) {
        if (const auto field = static_cast<BgrField>(index); !only || bgrFieldServes(field, *only, graph)) {
            syntax += fmt::format("\n column=(type={0} name={1} dbname=\"{1}\")",
                                  columnTypeOf(bgrFieldType(field, graph)), bgrFieldName(field));
        }
    }
    return syntax + ")\n";
}

RvValue cellFor(const BgrValue& value, RvColumnType type) {
    if (rvIsText(type) && !value.isNull())
        return value.text() ? *value.text() : bgrFormatValue(value).text;
    if (rvIsNumeric(type) && value.number())
        return *value.number();
    if (rvIsDateOrTime(type) && value.dateTime())
        return *value.dateTime();
    return {};
}

std::vector<RvValue> cellsFor(const RvTableDesc& table, const BgrTextRow& row) {
    std::vector<RvValue> cells(table.columnCount());
    for (int number = 1; number <= table.columnCount(); ++number) {
        if (const std::optional<BgrField> field = bgrFieldNamed(table.columns[number].name))
            cells[number - 1] = cellFor(row[*field], table.columns[number].type);
    }
    return cells;
}

RvAttr parse(const RvInstance& view, std::string_view text) {
    return rvExprParse(RvViewScope{view}, text, RvAttrKind::Any).root;
}

}  // namespace

BgrTextRow bgrSampleRow(const BgrGraph& graph) {
    BgrTextRow row{graph};
    row.selectCategory(1);
    row.selectItem(1, 1);
    return row;
}

std::shared_ptr<RvInstance> BgrTextView::evaluatorFor(const BgrGraph& graph) {
    const std::pair types{bgrFieldType(BgrField::Category, graph), bgrFieldType(BgrField::Value, graph)};
    if (!evaluator_ || types != evaluatorTypes_) {
        compiled_ = {};
        evaluator_ = rvCompileQuietly(tableSyntax(graph, std::nullopt), ownerContext_).view;
        evaluatorTypes_ = types;
        if (evaluator_)
            evaluator_->modeFlags.set(RvMode::Quiet);
    }
    return evaluator_;
}

BgrValue BgrTextView::evaluate(const BgrGraph& graph, BgrTextKind kind, const BgrTextRow& row) {
    const std::string& text = graph.text(kind).expression;
    const std::shared_ptr<RvInstance> view = evaluatorFor(graph);
    Compiled& compiled = compiled_[bgrIndexOf(kind)];
    if (view && compiled.text != text) {
        compiled = {text, parse(*view, text)};
        rvExprBindAggregates(*view, compiled.expression);
    }
    const RvAttr expression = compiled.expression;
    if (!expression)
        return BgrValue{text};

    RvRowStore& rows = *view->table().rows;
    rows.clear();
    rows.append(rows.makeRow(std::span<const RvValue>{cellsFor(view->table(), row)}));
    rvAggrTableChanged(*view);
    return bgrEvaluate(*view, expression, 0);
}

bool BgrTextView::compiles(const BgrGraph& graph, std::string_view expression) {
    const std::shared_ptr<RvInstance> view = evaluatorFor(graph);
    return view && parse(*view, expression);
}

RvColumnType BgrTextView::valueType(const BgrGraph& graph, std::string_view expression) {
    const std::shared_ptr<RvInstance> view = evaluatorFor(graph);
    return view ? rvExprResultKind(parse(*view, expression)) : RvColumnType::Char;
}

std::string BgrTextView::fieldsSyntax(const BgrGraph& graph, std::optional<BgrTextKind> only, bool withFormats) {
    const std::shared_ptr<RvInstance> columns = rvCompileQuietly(tableSyntax(graph, only), ownerContext_).view;
    std::string syntax;
    for (const BgrTextKind kind : kBgrTextKinds) {
        const BgrTextAttr& attr = graph.text(kind);
        const std::string_view text = only.value_or(kind) == kind ? std::string_view{attr.expression} : "";
        const std::string expression = columns && parse(*columns, text) ? std::string{text} : rvSyntaxString(text);
        syntax += fmt::format(kFieldSyntax, rvSyntaxString(withFormats ? attr.format() : kBgrGeneralFormat),
                              rvSyntaxString(expression), kFieldNames[bgrIndexOf(kind)]);
    }
    return syntax;
}

std::shared_ptr<RvInstance> BgrTextView::windowView() const {
    std::shared_ptr<RvInstance> view = windowView_.lock();
    return view && view->isAlive() ? view : nullptr;
}

HWND BgrTextView::openWindow(const BgrGraph& graph, std::optional<BgrTextKind> only) {
    closeWindow();
    if (const std::shared_ptr<RvInstance> anchored = windowView())
        return anchored->window;
    anchored_ = false;
    const auto compile = [&](bool withFormats) {
        return rvCompileQuietly(tableSyntax(graph, only) + fieldsSyntax(graph, only, withFormats), ownerContext_).view;
    };
    std::shared_ptr<RvInstance> view = compile(true);
    if (!view)
        view = compile(false);
    if (!view || !rvOpenWindow(*view, {.style = WS_POPUP}))
        return nullptr;
    windowView_ = view;
    if (rvSend(*view, RVM_INSERTROW) != 1) {
        closeWindow();
        return nullptr;
    }
    fillWindow(graph);
    return view->window;
}

void BgrTextView::fillWindow(const BgrGraph& graph) {
    const std::shared_ptr<RvInstance> view = windowView();
    if (!view || view->table().rowCount() == 0)
        return;
    RvRowStore& rows = *view->table().rows;
    int column = 0;
    for (const RvValue& cell : cellsFor(view->table(), bgrSampleRow(graph)))
        rows.put(rows.row(0), ++column, rvViewOf(cell));
    rvAggrTableChanged(*view);
}

void BgrTextView::closeWindow() noexcept {
    if (const std::shared_ptr<RvInstance> view = anchored_ ? nullptr : windowView())
        rvClose(*view);
}

HWND BgrTextView::anchorWindow(const BgrGraph& graph, HWND parent) {
    const HWND window = openWindow(graph);
    if (window) {
        SetParent(window, parent);
        anchored_ = true;
    }
    return window;
}
