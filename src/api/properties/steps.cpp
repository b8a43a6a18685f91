// The five steps of a property path that the host calls, and the storage object it starts from.
#include <fmt/format.h>

#include "api/properties/rows.h"
#include "base/quoting.h"
#include "common/numbers.h"
#include "common/text.h"
#include "data/rows/refresh.h"
#include "model/column_object.h"
#include "model/composite_objects.h"
#include "model/nesting.h"
#include "props/describe/describe.h"
#include "props/paths.h"
#include "services/editor.h"
#include "services/ole.h"
#include "services/props.h"

namespace {

using enum RvHandleFlag;

// What a word names in the RecordView: a column, by name or as "#" and its number, or an object.
RvSubject findWord(const RvInstance& view, std::string_view word) {
    // A lone "#" is too short for the number form and is looked up as a name. "#3" gives column 3
    // together with its object. A number that no column has gives the empty subject, which
    // nameStep refuses with NoSuchName.
    if (word.size() > 1 && word.front() == '#') {
        const int number = parseNumber<int>(word.substr(1)).value_or(0);
        const RvColumnDesc* column = view.table().findColumn(number);
        return column ? RvSubject{column->object.get(), number} : RvSubject{};
    }
    return rvFindSubject(view, word);
}

// Takes the next argument of the call, so a step must fetch its word, and in an item step its
// subscripts, before it asks. A missing argument counts as not final. The low 16 bits alone
// decide: 0x10000 reads as false.
bool isFinal(VmContext* session) {
    const VmValue* value = vmArgGetValue(session);
    return value && static_cast<uint16_t>(value->data) != 0;
}

// The handle of a step that names a column or an object; the name is the word. Without `keepOther` only columns and
// computed fields are named.
void nameStep(RvObjectHandle& h, const RvSubject& subject, std::string_view word, bool keepOther) {
    // Set ahead of the choice for every kind. The column branch looks at the number alone, so a
    // column may go on without an object.
    h.object = subject.object;
    if (subject.column != 0) {
        h.flags.set(Column);
        h.id = subject.column;
    } else if (subject.object && subject.object->kind == RvObjectKind::Compute) {
        h.flags.set(Compute);
    } else if (subject.object && subject.object->kind == RvObjectKind::Ole && keepOther) {
        // automationOf looks for this flag before it looks at the object, so without it the server
        // is never reached.
        h.flags.set(Ole);
    } else {
        // Texts, reports and the like pass only with `keepOther`. setPropertyItem passes false, so
        // the name of a report fails there with NoSuchName.
        rvPropRequire(subject.object && keepOther, RvPropStatus::NoSuchName);
    }
    // Besides being the start of the Describe or Modify path, a name on the handle tells the next
    // step that something has already been chosen.
    h.name = std::string{word};
}

// A transfer without subscripts covers every row of the buffer and the step's columns.
void coverBuffer(RvObjectHandle& h, const RvInstance& view) {
    // Rows count from 0 and the last one is included: five rows give 0 to 4. An empty buffer gives
    // 0 to -1, a range without rows.
    h.firstRow = 0;
    h.lastRow = view.table().rowCount() - 1;
    if (h.isColumn()) {
        h.firstColumn = h.lastColumn = rvHandleColumn(h);
    } else {
        // Columns count from 1, unlike rows, so the last column number equals the column count.
        h.firstColumn = 1;
        h.lastColumn = view.table().columnCount();
    }
}

// The server object of an OLE object step, when it runs and can be automated.
VmOleObject* automationOf(RvInstance& view, const RvObjectHandle& h) {
    RvOle* ole = h.flags.has(Ole) ? h.object.as<RvOle>() : nullptr;
    VmOleObject* server = ole ? rvOleAutomationObject(view, *ole) : nullptr;
    return server && vmOleAutoAvailable(server) ? server : nullptr;
}

// An attribute that Describe does not know may be asked of an OLE object's server.
void answerDescribe(RvPropStep& step, RvInstance& view, const std::string& path, const RvObjectHandle* automated) {
    const RvDescription answer = rvDescribeWithCode(view, path);
    // Describe has the first say, and the server is asked only after it fails. Callers that pass
    // no handle, such as an item step, therefore fail here at once.
    if (answer.failed) {
        VmOleObject* server = automated ? automationOf(view, *automated) : nullptr;
        // The server gets the last word, not the path: for "ole_1.title" it is asked for "title".
        // No answer is set after this call, so the result has to reach the session through it.
        rvPropRequire(server && vmOleAutoPropertyGet(server, step.session(), step.word().c_str()));
        return;
    }
    step.answerText(answer.text);
}

// An OLE object that shows the rows lets scripts call its server only where no rows of a parent feed it.
bool refusesMethods(const RvInstance& view, const RvOle& ole) {
    if (!ole.target)
        return false;
    const RvInstance* parent = view.isNested() ? rvNestParent(view) : nullptr;
    // With a range of 0, an object in a RecordView that is not nested is allowed. In a nested one
    // it is allowed only directly below a Composite parent that is not nested itself; a parent
    // that cannot be found refuses.
    return ole.range != 0 ||
           (view.isNested() && (!parent || parent->processing != RvProcessing::Composite || parent->isNested()));
}

std::string bracketed(const std::vector<uint32_t>& subscripts) {
    // Subscripts 2 and 5 become "[2,5]", the form in which they are appended to a word in a path.
    return fmt::format("[{}]", fmt::join(subscripts, ","));
}

// A text that is exactly one string literal of the Modify syntax, so that it can end no statement.
bool isOneLiteral(std::string_view text) {
    if (text.size() < 2 || text.front() != '"')
        return false;
    for (size_t at = 1; at < text.size(); ++at) {
        // A tilde takes the next character with it, so an escaped quote does not count as the end.
        // "a~"b" in its outer quotes passes, while "a" followed by more text fails, because its
        // closing quote is not the last character.
        if (text[at] == '~')
            ++at;
        else if (text[at] == '"')
            return at + 1 == text.size();
    }
    // Reached when no unescaped quote closes the text, as when the last quote has a tilde before
    // it.
    return false;
}

// Quotes a text for a Modify value. Tab, newline and return escapes and character codes mean what they meant; any
// other tilde, and every quote, is escaped, so the text cannot end the literal.
std::string quotedValue(std::string_view text) {
    std::string result{'"'};
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // At the end of the text there is no next character, so a last tilde is not taken for an
        // escape and is doubled. Left single, it would escape the closing quote added below.
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        const bool keptEscape = c == '~' && (next == 't' || next == 'n' || next == 'r' || isDigit(next));
        // The text ~t stays as it is. A tilde followed by a quote becomes three tildes and a
        // quote: an escaped tilde, then an escaped quote.
        if (c == '"' || (c == '~' && !keptEscape))
            result += '~';
        result += c;
    }
    return result + '"';
}

// The right-hand side of a Modify statement for the value; BadType for a value that has no text there.
std::string modifyValueText(const VmValue& value) {
    switch (value.type) {
    case VM_TYPE_STRING: {
        // A null string, or one without data, is written as an empty literal and does not fail the
        // step.
        const char* text = (value.flags & VM_VALUE_NULL) || !value.data
                               ? ""
                               : reinterpret_cast<const char*>(static_cast<uintptr_t>(value.data));
        const std::string_view given{text};
        // These pass unquoted and unchanged: yes stays yes, and a text that is already a literal
        // is not quoted twice. Anything else is wrapped, so the string 12 becomes "12".
        if (equalsNoCase(given, "yes") || equalsNoCase(given, "no") || isOneLiteral(given))
            return std::string{given};
        return quotedValue(given);
    }
    // Only the low 16 bits belong to the value, and they are signed: 0xFFFF is written as -1.
    case VM_TYPE_INT: return fmt::format("{}", static_cast<int16_t>(value.data));
    case VM_TYPE_LONG: return fmt::format("{}", static_cast<int32_t>(value.data));
    case VM_TYPE_BOOLEAN: return static_cast<uint16_t>(value.data) ? "TRUE" : "FALSE";
    default: rvPropFail(RvPropStatus::BadType);
    }
}

void runModify(RvInstance& view, const RvObjectHandle& caller, std::string_view path, const std::string& value) {
    // The statement needs an object to start from. A caller that holds only a buffer position,
    // without a name, fails here.
    rvPropRequire(caller.name.has_value());
    // With the name "emp", the path "color" and the value 255 this builds "emp.color = 255".
    const std::string statement = fmt::format("{}.{} = {}", *caller.name, path, value);
    // A result that tests true from rvModifyText means that the statement was not carried out.
    rvPropRequire(!rvModifyText(view, statement));
}

bool isReport(const RvObjectHandle& h) {
    return h.object.as<RvReport>() != nullptr;
}

// "object" on a drop-down RecordView column enters the drop-down; on a report, the nested report.
bool enterObject(RvPropStep& step, RvInstance& view, RvObjectHandle h) {
    if (VmOleObject* server = automationOf(view, h)) {
        const uint32_t value = vmOleAutoObjectValue(server, step.session());
        // A value of 0 is no object; the step fails here and does not hand the script an empty
        // one.
        rvPropRequire(value != 0);
        step.answer({value, VM_RESULT_POINTER, VM_TYPE_AUTOMATION});
        return true;
    }
    if (const RvColumn* column = h.object.as<RvColumn>(); column && column->style.kind == RvEditKind::DropDownView) {
        // Without a child window the path would come back to the parent's own rows.
        const RvInstance* child = rvDropDownChild(*column);
        rvPropRequire(child && child->window && IsWindow(child->window));
        // A fresh handle with nothing but the window: the path starts again in the child, without
        // the parent's object, flags or rows.
        RvObjectHandle entered;
        entered.window = child->window;
        step.answerObject(std::make_unique<RvObjectHandle>(std::move(entered)));
        return true;
    }
    if (!isReport(h))
        return false;
    // Records the way into the report: its object and the parent row chosen by a subscript, or 0
    // when none was given. The row is read before the flag and the field are cleared below.
    h.nests.push_back({h.object, h.flags.has(ParentRow) ? h.parentRow : 0});
    // From here on the handle stands for the nested RecordView as a whole. A leftover flag or name
    // would make the next step continue the parent's path, where it should look up a word inside
    // the report.
    h.flags.clear(ParentRow);
    h.object = nullptr;
    h.name.reset();
    h.parentRow = 0;
    // A trial entry: the temporary target attaches the reports and lets them go at the end of the
    // statement. A report that cannot be entered thus fails this step and not a later one.
    rvPropRequire(RvHandleTarget{h}.view() != nullptr);
    step.answerObject(std::make_unique<RvObjectHandle>(std::move(h)));
    return true;
}

void readBuffer(RvPropStep& step, RvInstance& view, RvObjectHandle h) {
    coverBuffer(h, view);
    // Computed fields are tested first, so they are read as such even with Selected set. Null in
    // place of the subscripts stands for the whole range that coverBuffer has set.
    if (h.isCompute())
        return rvPropReadCompute(step, view, nullptr, h);
    if (h.flags.has(Selected))
        return rvPropReadSelected(step, view, h);
    if (h.isColumn())
        return rvPropReadColumn(step, view, nullptr, h);
    rvPropRequire(h.isData());
    rvPropReadData(step, view, nullptr, h);
}

void getProperty(RvPropStep& step) {
    // The order matters: begin takes the object and copies its handle, the arguments are read in
    // the order of the call, and the object is released once they are. Everything after that works
    // from the copy.
    step.begin();
    const std::string word = step.fetchWord();
    const bool final = isFinal(step.session());
    step.releaseThis();
    RvInstance& view = step.enter();
    const RvObjectHandle& caller = step.caller();
    RvObjectHandle h = caller;
    // Only the new handle loses the name. The caller's copy keeps it, and the path below is built
    // from that.
    h.name.reset();

    // True for the first word of a path. ParentRow is in the list because a report with a chosen
    // row has no name either, and would otherwise be taken for the start.
    if (!caller.name && !caller.flags.hasAny({ParentRow, Column, Data})) {
        if (equalsNoCase(word, "recordview")) {
            // Gives the RecordView itself a name, so that a following word such as "color" is
            // described as "recordview.color".
            h.name = "recordview";
            return step.answerObject(std::make_unique<RvObjectHandle>(std::move(h)));
        }
        if (equalsNoCase(word, "data")) {
            rvApplyBufferWord(h, word);
            if (final)
                return readBuffer(step, view, std::move(h));
            return step.answerObject(std::make_unique<RvObjectHandle>(std::move(h)));
        }
        nameStep(h, findWord(view, word), toLower(word), true);
        return step.answerObject(std::make_unique<RvObjectHandle>(std::move(h)));
    }
    // Tried before the buffer words and Describe. enterObject gets its own copy of the handle, so
    // h is unchanged when it declines.
    if (equalsNoCase(word, "object") && enterObject(step, view, h))
        return;
    if (h.flags.hasAny({Compute, Column, Data})) {
        RvObjectHandle buffer = h;
        if (rvApplyBufferWord(buffer, word)) {
            if (final)
                return readBuffer(step, view, std::move(buffer));
            return step.answerObject(std::make_unique<RvObjectHandle>(std::move(buffer)));
        }
    }
    rvPropRequire(caller.name.has_value());
    // The path grows by one word a step: after "emp.font", the word "height" gives
    // "emp.font.height". It is described only when the final word has come.
    const std::string path = fmt::format("{}.{}", *caller.name, word);
    if (final)
        return answerDescribe(step, view, path, &h);
    h.parentRow = 0;
    h.name = path;
    step.answerObject(std::make_unique<RvObjectHandle>(std::move(h)));
}

void requireCount(size_t count, std::initializer_list<size_t> allowed) {
    rvPropRequire(std::ranges::find(allowed, count) != allowed.end(), RvPropStatus::BadSubscripts);
}

void getPropertyItem(RvPropStep& step) {
    step.begin();
    const std::string word = step.fetchWord();
    // The subscripts lie between the word and the final flag, so they must be fetched here.
    const std::vector<uint32_t> subscripts = rvFetchSubscripts(step.session());
    const bool final = isFinal(step.session());
    step.releaseThis();
    RvInstance& view = step.enter();
    const RvObjectHandle& caller = step.caller();
    RvObjectHandle h = caller;
    const size_t count = subscripts.size();

    if (!caller.name && !caller.flags.hasAny({Column, Data})) {
        // A "data" that is not final falls through and is looked up like any other name.
        if (equalsNoCase(word, "data") && final) {
            requireCount(count, {1, 2, 4});
            return rvPropReadData(step, view, &subscripts, h);
        }
        h.name.reset();
        nameStep(h, findWord(view, word), toLower(word), true);
    }
    // Here the caller already was a data step, so the word must name a part of the buffer; there
    // is no way on to Describe.
    if (h.isData() && final) {
        requireCount(count, {1, 2, 4});
        rvPropRequire(rvApplyBufferWord(h, word));
        return rvPropReadData(step, view, &subscripts, h);
    }
    if ((h.isColumn() || h.isCompute()) && final) {
        requireCount(count, {1, 2});
        // Asks the caller, not h, which nameStep may just have made a column. In that case the
        // word was the column's name and is used up. Under a column the word must be a buffer
        // word, or the step goes on as an attribute path.
        const bool underColumn = caller.isColumn() || caller.isCompute();
        if (!underColumn || rvApplyBufferWord(h, word)) {
            coverBuffer(h, view);
            if (h.isColumn())
                return rvPropReadColumn(step, view, &subscripts, h);
            return rvPropReadCompute(step, view, &subscripts, h);
        }
    }
    h.name.reset();
    if (isReport(h)) {
        rvPropRequire(count == 1 && subscripts[0] >= 1, RvPropStatus::BadSubscripts);
        h.flags.set(ParentRow);
        // Scripts count rows from 1, the handle from 0: subscript 3 is stored as 2. The cap keeps
        // subscripts above INT32_MAX from turning negative; 4000000000 is stored as 2147483646.
        h.parentRow = static_cast<int>(std::min<uint32_t>(subscripts[0], INT32_MAX)) - 1;
        return step.answerObject(std::make_unique<RvObjectHandle>(std::move(h)));
    }
    rvPropRequire(caller.name.has_value());
    const std::string path = fmt::format("{}.{}{}", *caller.name, word, bracketed(subscripts));
    // Null in place of the handle: an attribute with subscripts is never asked of an OLE server.
    if (final)
        return answerDescribe(step, view, path, nullptr);
    h.name = path;
    step.answerObject(std::make_unique<RvObjectHandle>(std::move(h)));
}

void writeBuffer(RvPropStep& step, RvInstance& view, RvObjectHandle h, const VmValue& value) {
    coverBuffer(h, view);
    // Tested before the column, so a column step with Selected set goes to the selected rows and
    // not to the whole column.
    if (h.flags.has(Selected))
        return rvPropWriteSelected(step, view, std::move(h), value);
    if (h.isColumn())
        return rvPropWriteColumn(step, view, nullptr, std::move(h), value);
    rvPropWriteData(step, view, nullptr, std::move(h), value);
}

void setProperty(RvPropStep& step, int argc) {
    step.begin();
    const std::string word = step.fetchWord();
    // Copies the value record but not the text of a string value, which stays where the record's
    // pointer leads.
    const VmValue value = *vmArgGetValue(step.session());
    rvPropRequire(argc == 2);
    step.releaseThis();
    RvInstance& view = step.enter();
    const RvObjectHandle& caller = step.caller();
    if (caller.isData() || equalsNoCase(word, "data") || caller.isColumn()) {
        RvObjectHandle h = caller;
        // A word that is no buffer word is not an error under a column: it is taken as an
        // attribute, and the Modify below sets it.
        if (rvApplyBufferWord(h, word))
            return writeBuffer(step, view, std::move(h), value);
    }
    // The value's text is made first, so a type without one fails with BadType before the caller's
    // name is looked at.
    runModify(view, caller, word, modifyValueText(value));
}

void setPropertyItem(RvPropStep& step) {
    step.begin();
    const std::string word = step.fetchWord();
    const std::vector<uint32_t> subscripts = rvFetchSubscripts(step.session());
    const VmValue value = *vmArgGetValue(step.session());
    step.releaseThis();
    RvInstance& view = step.enter();
    const RvObjectHandle& caller = step.caller();
    RvObjectHandle h = caller;
    const size_t count = subscripts.size();

    if (!caller.name && !caller.flags.hasAny({Column, Data})) {
        if (equalsNoCase(word, "data")) {
            requireCount(count, {1, 2, 4});
            rvPropWriteData(step, view, &subscripts, h, value);
            // A layout left for later while the rows were not drawn is done now.
            if (view.stateFlags.has(RvState::LayoutDeferred))
                rvRelayoutRows(view);
            return;
        }
        h.name.reset();
        // With false, only columns and computed fields can be named. A computed field is not
        // written as data: it runs on to runModify, which fails because this caller has no name.
        nameStep(h, findWord(view, word), toLower(word), false);
    }
    if (h.isData()) {
        requireCount(count, {1, 2, 4});
        rvPropRequire(rvApplyBufferWord(h, word));
        return rvPropWriteData(step, view, &subscripts, std::move(h), value);
    }
    if (h.isColumn()) {
        requireCount(count, {1, 2});
        // As in getPropertyItem, a column named by this very step has used up the word, and only a
        // column caller applies it as a buffer word.
        if (!caller.isColumn() || rvApplyBufferWord(h, word)) {
            coverBuffer(h, view);
            return rvPropWriteColumn(step, view, &subscripts, std::move(h), value);
        }
    }
    const std::string valueText = modifyValueText(value);
    runModify(view, caller, fmt::format("{}{}", word, bracketed(subscripts)), valueText);
}

}  // namespace

int RV_API rvGetProperty(VmContext* frame, int) {
    // The step stands outside run, so its destructor releases the object even when the work
    // throws. run turns every exception into a status, so none reaches the host.
    RvPropStep step{frame, RvStepKind::GetProperty};
    return step.run([&] { getProperty(step); });
}

int RV_API rvGetPropertyItem(VmContext* frame, int) {
    RvPropStep step{frame, RvStepKind::GetPropertyItem};
    return step.run([&] { getPropertyItem(step); });
}

short RV_API rvSetProperty(VmContext* frame, int argc) {
    RvPropStep step{frame, RvStepKind::SetProperty};
    return static_cast<short>(step.run([&] { setProperty(step, argc); }));
}

short RV_API rvSetPropertyItem(VmContext* frame, int) {
    RvPropStep step{frame, RvStepKind::SetPropertyItem};
    return static_cast<short>(step.run([&] { setPropertyItem(step); }));
}

// Methods are carried out on the automation object of an OLE object; any other step refuses them with the method's
// name. The arguments after the name go to the object.
int RV_API rvInvokeMethod(VmContext* frame, int argc) {
    RvPropStep step{frame, RvStepKind::InvokeMethod};
    return step.run([&] {
        // Fetched ahead of begin, unlike in the other steps, so the method's name is known even
        // when begin fails.
        const std::string method = step.fetchWord();
        step.begin();
        RvInstance& view = step.enter();
        VmOleObject* automation = automationOf(view, step.caller());
        const RvOle* ole = step.caller().object.as<RvOle>();
        step.releaseThis();
        // The call stands last in the chain, so the server is invoked only after all the checks
        // have passed. The name is one of the argc arguments: with argc 3, two go to the method.
        if (!automation || !ole || refusesMethods(view, *ole) ||
            !vmOleAutoInvoke(automation, frame, method.c_str(), std::max(argc - 1, 0)))
            rvPropFail(RvPropStatus::Failed);
    });
}
