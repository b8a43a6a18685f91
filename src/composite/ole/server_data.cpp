/*
 * Sends the rows of a view to an embedded OLE server in the shape that the server's type takes.
 * rvOleSendData groups the rows into lines, gets the server running, lets formOf choose a shape,
 * and then either writes worksheet cells through IDispatch or passes a block of text or RTF
 * through IDataObject::SetData. The builders share one order of calls: evaluateLine sets the
 * aggregates of a line, and the texts of that line must be read before the next line is evaluated.
 * Inside, failures travel as HRESULTs; at the end they become one result code.
 */
#include "composite/ole/server_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

#include "common/com.h"
#include "common/handles.h"
#include "common/rtf.h"
#include "common/wide.h"
#include "data/order/aggregates.h"
#include "data/order/ranking.h"
#include "expr/attributes.h"
#include "expr/evaluate.h"
#include "expr/tree.h"
#include "model/composite_objects.h"
#include "model/instance.h"

namespace {

// The one failure code of rvOleSendData, whether the object has no IOleObject, does not start or
// fails during the transfer.
constexpr int kServerRefused = -8;
// Both limits hold where cells are addressed through automation: fillSheet drops what lies beyond
// them and markCorner pulls its cell back to them. The text and RTF blocks are not cut.
constexpr int kMostSheetRows = 1000;
constexpr int kMostSheetColumns = 256;
constexpr LCID kSystemLocale = 0x800;
constexpr double kCornerMark = 99;
constexpr long kSheetSizing = 137;

// Servers that are told apart by the name of their type.
constexpr std::string_view kGraphPrefix = "Microsoft Graph";
// These names must match in full apart from case, whereas the Graph name above needs to match as a
// prefix only.
constexpr std::array kExcelTypes{"Microsoft Excel 5.0 Worksheet", "Microsoft Excel Worksheet",
                                 "Microsoft Excel Macrosheet", "Microsoft Excel 5.0 Macrosheet"};
constexpr std::array kWordTypes{"Microsoft Word 6.0 Document", "Microsoft Word Document"};
constexpr CLSID kExcelSheetClass = {0x00020820, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// Servers that take a table of text and say whether they want a line of headings.
constexpr IID kTableTextInterface = {0x51A42C60, 0xF781, 0x11D0, {0xAF, 0xB2, 0x00, 0xA0, 0xC9, 0x03, 0xB2, 0xB3}};

// The outermost brace stays open here; rvOleRtfTable closes it after the last row. The rows select
// font \f4, so the font table must go on declaring it.
constexpr std::string_view kRtfHeader =
    R"({\rtf1\ansi \deff4\deflang1033{\fonttbl{\f4\froman\fcharset0\fprq2 Times New Roman;}}{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;}{\stylesheet{\f4\fs20 \snext0 Normal;}{\*\cs10 \additive Default Paragraph Font;}}{\info{\version1}{\edmins1}{\nofpages0}{\nofwords0}{\nofchars0}{\vern49203}}\widowctrl\ftnbj\aenddoc\formshade \fet0\sectd \linex0\endnhere {\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl3\pndec\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl4\pnlcltr\pnstart1\pnindent720\pnhang{\pntxta )}}{\*\pnseclvl5\pndec\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl6\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl7\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl8\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl9\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})";

// An object without the list gives an empty span, so callers loop over nothing instead of testing
// for null. The span points into the list and must not outlive it.
std::span<const RvAttr> itemsOf(const RvAttr& list) {
    return list ? std::span<const RvAttr>{list->items} : std::span<const RvAttr>{};
}

// The kind of the expression decides, not the value in a row, so a column is quoted or left bare
// alike in all its lines.
bool isNumberKind(const RvAttr& expression) {
    return expression && (expression->kind == RvAttrKind::Double || expression->kind == RvAttrKind::Integer);
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), a.size(), b.data(), b.size()) == CSTR_EQUAL;
}

// Gives one rank per entry of rows, at the same position. A Boolean key is ranked here by its
// truth, so false comes before true and whatever is not above 0 counts as false; other keys go to
// rvRankRows.
RvRanks ranksOf(RvInstance& view, const RvAttr& key, std::span<const int> rows) {
    if (key && key->kind != RvAttrKind::Boolean)
        return rvRankRows(view, {key}, rows, RvSortOf::Groups);
    RvRanks ranks;
    for (const int row : rows)
        ranks.push_back(rvExprEvalBool(key, {view, row}) > 0);
    return ranks;
}

// Sets the line's aggregates and answers the row that its values come from.
int evaluateLine(RvInstance& view, const RvOle& object, const RvOleLines& lines, std::pair<int, int> line) {
    rvAggrEvaluate(view, itemsOf(object.target), line.first, line.second, &lines.rows);
    // The first row of the run stands for the whole line, so a target that is not an aggregate
    // shows the value of that row. The run must hold at least one row, as the runs from
    // rvOleGroupRows do.
    return lines.rows[line.first];
}

// A field between quotes keeps to one field and one line.
std::string quotedField(std::string_view text) {
    std::string field = "\"";
    for (const char c : text) {
        // A quote is doubled and a tab or line break becomes a space, since either would split the
        // field. For example, a"b, a tab and c come out as "a""b c".
        if (c == '"')
            field += "\"\"";
        else
            field += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    }
    return field + '"';
}

// The caller owns the returned handle and frees it; null means that the allocation failed. The
// size is that of the block, so a closing NUL is copied only because the builders count it in.
HGLOBAL globalCopy(std::string_view block) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, block.size());
    if (void* bytes = memory ? GlobalLock(memory) : nullptr) {
        std::memcpy(bytes, block.data(), block.size());
        GlobalUnlock(memory);
    }
    return memory;
}

// Calls members of an automation object by name. The VARIANTs handed to get and put are used up by
// the call, even when it fails, so callers must neither clear them nor use them again.
class Automation {
public:
    explicit Automation(ComPtr<IDispatch> target) : target_{std::move(target)} {}

    // The arguments in the order that they are written in a call.
    std::optional<ComPtr<IDispatch>> get(const wchar_t* name, std::vector<VARIANT> arguments = {}) {
        VARIANT result;
        VariantInit(&result);
        // Both flags are set because a name such as Cells may be a method or a property, depending
        // on the server.
        if (FAILED(invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(arguments), false, &result)))
            return std::nullopt;
        // The answer has to take its own reference before VariantClear drops the one in the
        // result. A result that is no object, or a null one, counts as a failure.
        ComPtr<IDispatch> answer;
        if (result.vt == VT_DISPATCH)
            answer = result.pdispVal;
        VariantClear(&result);
        return answer ? std::optional{answer} : std::nullopt;
    }

    // The new value goes last, as in an assignment: Cells(2, 3) = v is put as {2, 3, v}.
    HRESULT put(const wchar_t* name, std::vector<VARIANT> arguments) {
        return invoke(name, DISPATCH_PROPERTYPUT, std::move(arguments), true, nullptr);
    }

private:
    HRESULT invoke(const wchar_t* name, WORD flags, std::vector<VARIANT> arguments, bool isPut, VARIANT* result) {
        DISPID id = 0;
        auto* names = const_cast<LPOLESTR>(name);
        HRESULT done = target_->GetIDsOfNames(IID_NULL, &names, 1, kSystemLocale, &id);
        if (SUCCEEDED(done)) {
            // The value of a put comes first, as the one named argument.
            std::reverse(arguments.begin(), arguments.end());
            DISPID named = DISPID_PROPERTYPUT;
            // IDispatch reads arguments from last to first, so {2, 3, v} arrives as {v, 3, 2}. For
            // a put the single name DISPID_PROPERTYPUT belongs to the first entry, which is the
            // value after the reversal.
            DISPPARAMS parameters{arguments.data(), isPut ? &named : nullptr, static_cast<UINT>(arguments.size()),
                                  isPut ? 1u : 0u};
            done = target_->Invoke(id, IID_NULL, kSystemLocale, flags, &parameters, result, nullptr, nullptr);
        }
        // This also runs when the name was not found, so strings allocated by textArgument are
        // freed on each path.
        for (VARIANT& argument : arguments)
            VariantClear(&argument);
        return done;
    }

    ComPtr<IDispatch> target_;
};

VARIANT integerArgument(long value) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = value;
    return argument;
}

VARIANT numberArgument(double value) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_R8;
    argument.dblVal = value;
    return argument;
}

VARIANT textArgument(std::string_view text) {
    VARIANT argument;
    VariantInit(&argument);
    const std::wstring wide = toWide(text);
    argument.vt = VT_BSTR;
    // The variant owns this string until invoke clears it. The length is passed explicitly, so the
    // text does not end at a NUL within it.
    argument.bstrVal = SysAllocStringLen(wide.data(), wide.size());
    return argument;
}

// Writes a number into the last cell of the block that the text will fill. With 1200 lines and 3
// columns that is Cells(1000, 3), as the row is held to the limit.
HRESULT markCorner(IOleObject& server, int rows, int columns) {
    ComPtr<IDispatch> dispatch;
    if (FAILED(server.QueryInterface(IID_PPV_ARGS(&dispatch))))
        return E_NOINTERFACE;
    Automation sheet{dispatch};
    const std::optional<ComPtr<IDispatch>> range = sheet.get(
        L"Cells",
        {integerArgument(std::min(rows, kMostSheetRows)), integerArgument(std::min(columns, kMostSheetColumns))});
    if (!range)
        return E_FAIL;
    return Automation{*range}.put(L"Value", {numberArgument(kCornerMark)});
}

// A value of a text kind is put as text, so that the sheet never reads it as a formula.
VARIANT cellValue(RvInstance& view, const RvAttr& target, int row) {
    // The text is read for number kinds as well: a number whose text is empty leaves its cell
    // empty, just as a null does.
    const std::string text = rvExprEvalText(view, target, row);
    if (isNumberKind(target)) {
        const double number = rvExprEvalDoubleAttr(view, target, row);
        if (rvIsNull(number) || text.empty()) {
            VARIANT empty;
            VariantInit(&empty);
            return empty;
        }
        return numberArgument(number);
    }
    if (text.empty()) {
        VARIANT empty;
        VariantInit(&empty);
        return empty;
    }
    // The leading apostrophe is the spreadsheet's mark for literal text: =1+1 is sent as '=1+1 and
    // shown as typed.
    return textArgument("'" + text);
}

// Writes the lines cell by cell into the active sheet, one automation call per cell. The first
// failing call ends it, and cells written before that keep their values.
HRESULT fillSheet(RvInstance& view, const RvOle& object, IOleObject& server, const RvOleLines& lines) {
    ComPtr<IDispatch> dispatch;
    if (FAILED(server.QueryInterface(IID_PPV_ARGS(&dispatch))))
        return E_NOINTERFACE;
    const std::optional<ComPtr<IDispatch>> active = Automation{dispatch}.get(L"ActiveSheet");
    if (!active)
        return E_FAIL;
    Automation sheet{*active};
    const std::span<const RvAttr> targets = itemsOf(object.target);
    const int rows = std::min<int>(lines.lines.size(), kMostSheetRows);
    const int columns = std::min<int>(targets.size(), kMostSheetColumns);
    // The far corner is written before all other cells. With 3 lines and 2 columns that is
    // Cells(3, 2), which the loop reaches last and overwrites with its real value.
    if (const HRESULT sized =
            sheet.put(L"Cells", {integerArgument(rows), integerArgument(columns), integerArgument(kSheetSizing)});
        FAILED(sized))
        return sized;
    for (int line = 0; line < rows; ++line) {
        // One evaluation serves all columns of the line, so it belongs in the outer loop and
        // before cellValue.
        const int row = evaluateLine(view, object, lines, lines.lines[line]);
        for (int column = 0; column < columns; ++column) {
            // Cells counts from 1, the loops from 0.
            const HRESULT put = sheet.put(L"Cells", {integerArgument(line + 1), integerArgument(column + 1),
                                                     cellValue(view, targets[column], row)});
            if (FAILED(put))
                return put;
        }
    }
    return S_OK;
}

// Sheet writes cells and the others send a block. Graph is text below an empty line, and
// CornerAndText marks the last cell before it sends plain text.
enum class Form { Text, Graph, Rtf, Sheet, CornerAndText };

std::string userTypeOf(IOleObject& server) {
    LPOLESTR name = nullptr;
    if (FAILED(server.GetUserType(USERCLASSTYPE_FULL, &name)) || !name)
        return {};
    std::string text = toAnsi(name);
    // The server allocates the name with the COM task allocator and leaves it to the caller to
    // free.
    CoTaskMemFree(name);
    return text;
}

// The order of the tests matters: a server with the table interface gets text whatever its type is
// called. The header flag is written in that branch alone, so the caller must set it beforehand.
Form formOf(IDataObject& data, IOleObject& server, bool& header) {
    ComPtr<IUnknown> table;
    if (SUCCEEDED(data.QueryInterface(kTableTextInterface, &table))) {
        // Its first own operation hands out what it keeps of the headings; nothing means none are wanted.
        using Headings = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, void**);
        // Starts as null so that a call which writes nothing counts as wanting no headings. Slot 3
        // is the first one after the three of IUnknown.
        void* headings = nullptr;
        (*reinterpret_cast<Headings**>(table.Get()))[3](table.Get(), &headings);
        header = headings != nullptr;
        return Form::Text;
    }
    const std::string type = userTypeOf(server);
    if (type.size() >= kGraphPrefix.size() &&
        sameText(std::string_view{type}.substr(0, kGraphPrefix.size()), kGraphPrefix))
        return Form::Graph;
    if (std::any_of(kExcelTypes.begin(), kExcelTypes.end(), [&](const char* name) { return sameText(type, name); })) {
        // The type name alone does not lead to cell writing; the class must match too. When it
        // differs or cannot be read, the corner is marked and text is sent.
        CLSID id{};
        return SUCCEEDED(server.GetUserClassID(&id)) && id == kExcelSheetClass ? Form::Sheet : Form::CornerAndText;
    }
    if (std::any_of(kWordTypes.begin(), kWordTypes.end(), [&](const char* name) { return sameText(type, name); }))
        return Form::Rtf;
    return Form::Text;
}

HRESULT setData(IDataObject& data, IOleObject& server, CLIPFORMAT format, std::string_view block) {
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = globalCopy(block);
    if (!medium.hGlobal)
        return E_OUTOFMEMORY;
    FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // FALSE leaves the memory with this function, which is why it is freed below whether the
    // server took the data or not.
    HRESULT done = data.SetData(&wanted, &medium, FALSE);
    if (SUCCEEDED(done))
        done = server.Update();
    GlobalFree(medium.hGlobal);
    return done;
}

}  // namespace

RvOleLines rvOleGroupRows(RvInstance& view, const RvOle& object, std::vector<int> rows) {
    const std::span<const RvAttr> keys = itemsOf(object.groupBy);
    const std::span<const RvAttr> targets = itemsOf(object.target);
    // Keys alone do not group: without an aggregate among the targets the rows keep the order they
    // came in, and each makes a line.
    const bool grouping = !keys.empty() && std::any_of(targets.begin(), targets.end(),
                                                       [](const RvAttr& target) { return rvExprHasAggregate(target); });
    RvOleLines lines;
    if (!grouping) {
        lines.rows = std::move(rows);
        for (int index = 0; index < std::ssize(lines.rows); ++index)
            lines.lines.emplace_back(index, index + 1);
        return lines;
    }
    // The first key that differs decides; rows that agree on every key keep their order.
    std::vector<RvRanks> ranks;
    // Ranks are taken before anything moves, so entry i of each list belongs to rows[i]. From here
    // on the code sorts positions, not row numbers.
    for (const RvAttr& key : keys)
        ranks.push_back(ranksOf(view, key, rows));
    std::vector<int> order = rvNaturalOrder(std::ssize(rows));
    // Sorting runs from the last key to the first, so the first key has the final say. This
    // depends on each pass leaving ties in place.
    for (auto key = ranks.rbegin(); key != ranks.rend(); ++key)
        rvOrderByRanks(order, *key);
    for (const int index : order)
        lines.rows.push_back(rows[index]);
    const auto same = [&](int a, int b) {
        return std::all_of(ranks.begin(), ranks.end(), [&](const RvRanks& key) { return key[a] == key[b]; });
    };
    // Equal rows are neighbours after the sort, so comparing with the first of the run is enough.
    // Rows 7, 3, 9 with keys B, A, B become 3, 7, 9 and the lines [0, 1) and [1, 3).
    for (int first = 0; first < std::ssize(order);) {
        int end = first + 1;
        while (end < std::ssize(order) && same(order[first], order[end]))
            ++end;
        lines.lines.emplace_back(first, end);
        first = end;
    }
    return lines;
}

int rvOleCompareRows(RvInstance& view, const RvOle& object, int first, int second) {
    const std::array rows{first, second};
    for (const RvAttr& key : itemsOf(object.groupBy)) {
        // Ranks compare only within one call, so both rows are ranked together. A later key is
        // evaluated only when the earlier ones tie.
        const RvRanks ranks = ranksOf(view, key, rows);
        if (ranks[0] != ranks[1])
            return ranks[0] < ranks[1] ? -1 : 1;
    }
    return 0;
}

std::string rvOleTextData(RvInstance& view, const RvOle& object, const RvOleLines& lines, bool header, bool graph) {
    const std::span<const RvAttr> targets = itemsOf(object.target);
    std::string block;
    // The empty line for Graph takes the place of headings, so the header flag has no effect
    // there.
    if (graph) {
        block += "\r\n";
    } else if (header) {
        for (size_t index = 0; index < targets.size(); ++index)
            block += (index ? "\t" : "") + quotedField(rvSourceOf(targets[index]));
        block += "\r\n";
    }
    for (const std::pair<int, int>& line : lines.lines) {
        const int row = evaluateLine(view, object, lines, line);
        for (size_t index = 0; index < targets.size(); ++index) {
            const std::string text = rvExprEvalText(view, targets[index], row);
            block += index ? "\t" : "";
            // Numbers go bare so that the server can read them as numbers; a line may read 12.5, a
            // tab, then "Smith". An empty text still yields a pair of quotes.
            block += isNumberKind(targets[index]) ? text : quotedField(text);
        }
        block += "\r\n";
    }
    block.push_back('\0');
    return block;
}

std::string rvOleRtfTable(RvInstance& view, const RvOle& object, const RvOleLines& lines) {
    const std::span<const RvAttr> targets = itemsOf(object.target);
    std::string block{kRtfHeader};
    for (size_t number = 0; number < lines.lines.size(); ++number) {
        const int row = evaluateLine(view, object, lines, lines.lines[number]);
        block += number ? " " : "";
        block += "\\trowd \\trgaph108\\trleft-108 ";
        // \cellx gives the right edge of a cell in twips: 1157, 2657, 4157 and so on, so columns
        // after the first are 1500 twips wide.
        for (size_t column = 0; column < targets.size(); ++column)
            block += fmt::format(" \\cellx{}", 1157 + 1500 * column);
        // \plain with font and size is needed once, since \pard resets paragraph settings but not
        // the character format, which carries over to later rows.
        block += number == 0 ? " \\pard\\plain \\intbl \\f4\\fs20 " : " \\pard \\intbl ";
        for (const RvAttr& target : targets)
            block += rtfQuote(rvExprEvalText(view, target, row)) + "\\cell ";
        block += "\\pard \\intbl \\row";
    }
    // Leaves the table with an ordinary paragraph, then closes the group that the header opened.
    block += " \\pard \\par }";
    block.push_back('\0');
    return block;
}

int rvOleSendData(RvInstance& view, VmOleObject* host, const RvOle& object, std::vector<int> rows, IDataObject& data) {
    const RvOleLines lines = rvOleGroupRows(view, object, std::move(rows));
    ComPtr<IOleObject> server;
    if (FAILED(data.QueryInterface(IID_PPV_ARGS(&server))))
        return kServerRefused;
    // A server that already runs is used as it is; the wait cursor lasts only as long as the
    // start.
    if (!OleIsRunning(server.Get())) {
        const WaitCursor waiting;
        if (FAILED(OleRun(server.Get())))
            return kServerRefused;
    }
    // Starting a server can let other messages run in this thread, so the view is checked before
    // its expressions are evaluated again.
    view.checkAlive();
    bool header = false;
    HRESULT done = S_OK;
    switch (formOf(data, *server.Get(), header)) {
    case Form::Sheet: done = fillSheet(view, object, *server.Get(), lines); break;
    case Form::Rtf:
        done = setData(data, *server.Get(), static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Rich Text Format")),
                       rvOleRtfTable(view, object, lines));
        // Among the forms only RTF saves the host object, and only once the server has taken the
        // data.
        if (SUCCEEDED(done))
            vmOleObjectSave(host, 0);
        break;
    case Form::CornerAndText:
        // The text is sent only if the corner could be marked.
        done = markCorner(*server.Get(), lines.lines.size(), itemsOf(object.target).size());
        if (SUCCEEDED(done))
            done = setData(data, *server.Get(), CF_TEXT, rvOleTextData(view, object, lines, false, false));
        break;
    case Form::Graph:
        done = setData(data, *server.Get(), CF_TEXT, rvOleTextData(view, object, lines, false, true));
        break;
    case Form::Text:
        done = setData(data, *server.Get(), CF_TEXT, rvOleTextData(view, object, lines, header, false));
        break;
    }
    // The calls to the server may have let other work in as well, hence the second check before
    // returning.
    view.checkAlive();
    return FAILED(done) ? kServerRefused : 0;
}
