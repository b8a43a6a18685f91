/*
 * Fills attribute tables for a column: the settings of its object and those of the table column
 * behind it. Entries point at the live fields, so a write through the table changes the record
 * itself. The names of all six edit styles are added, whichever style the column has, and the
 * style kind stored in each of those entries tells them apart. StyleFamily does this for one style
 * at a time: it sets the name prefix, binds the option bits and marks what follows a change. A
 * prefix stays in force until it is replaced, so the order of the calls matters.
 */
#include "model/attributes/families.h"
#include "model/attributes/tables.h"
#include "model/table.h"

namespace {

using enum RvValueForm;
using enum RvRule;
using enum RvAfter;

// Adds the attributes of one edit style, whose option bits are those of `Option`.
template <class Option>
class StyleFamily {
public:
    // The prefix outlives this object: it stays in the table until another call replaces it. The
    // table keeps a string_view of it, so the text must live as long as the table does, as a
    // literal does.
    StyleFamily(RvAttributeTable& table, RvColumnStyle& style, std::string_view prefix) : table_{table}, style_{style} {
        table.usePrefix(prefix);
    }

    // Forwarding keeps an lvalue an lvalue, so the entry ends up pointing into the style itself; a
    // field taken by value would leave it pointing at a dead parameter. With no field, as for
    // "case", the two-argument overload is chosen and nothing is bound.
    template <class... Field>
    RvAttribute& add(std::string_view name, RvValueForm form, Field&&... field) {
        RvAttribute& attribute = table_.add(name, form, std::forward<Field>(field)...).then({CarryOver, NewEditor});
        attribute.style = rvKindOf(Option{});
        return attribute;
    }

    RvAttribute& option(std::string_view name, Option bit) {
        // Each family binds the same word, style.options, so a bit has a meaning only together
        // with the style kind of its entry. RvScalarField is spelled out because the Field pack
        // cannot deduce a braced list.
        return add(name, YesNo, RvScalarField{style_.options, static_cast<uint32_t>(bit)});
    }

    // One integer backs edit.limit, ddlb.limit, ddrv.limit and radiobuttons.columns, so a write
    // through one name is read back through the others. The clear has to come after add, which has
    // just set NewEditor; CarryOver stays.
    void limit(std::string_view name) { add(name, Integer, style_.limit).is(AnyStyle).after.clear(NewEditor); }
    void imeMode() { add("imemode", Integer, style_.imeMode); }
    void focusRectangle() { add("focusrectangle", YesNo, style_.focusRectangle); }

    // What the three styles that take typed text have in common.
    void textEntry() {
        add("case", LetterCase);
        option("autohscroll", Option::AutoHScroll);
        option("vscrollbar", Option::VScrollBar);
        option("nilisnull", Option::NilIsNull);
        option("required", Option::Required);
        limit("limit");
        imeMode();
    }

    // Member functions of a template are compiled only where they are called, so an option
    // enumeration needs just the enumerators that its own family uses. RvCheckBoxOption, for one,
    // needs no AllowEdit.
    void dropDown() {
        textEntry();
        option("allowedit", Option::AllowEdit);
        option("showlist", Option::ShowList);
        option("useasborder", Option::UseAsBorder);
    }

    void button() {
        option("lefttext", Option::LeftText);
        option("scale", Option::Scale);
        option("threed", Option::ThreeD);
        // Both names hold the same bit: after a write to checkbox.3d, checkbox.threed reads the
        // new value too.
        option("3d", Option::ThreeD).is(Alias);
    }

private:
    RvAttributeTable& table_;
    RvColumnStyle& style_;
};

void addEdit(RvAttributeTable& table, RvColumnStyle& style) {
    StyleFamily<RvEditOption> family{table, style, "edit."};
    family.textEntry();
    family.focusRectangle();
    family.add("format", Format, style.editFormat);
    family.option("autoselect", RvEditOption::AutoSelect);
    family.option("autovscroll", RvEditOption::AutoVScroll);
    family.option("codetable", RvEditOption::CodeTable);
    family.option("displayonly", RvEditOption::DisplayOnly);
    family.option("hscrollbar", RvEditOption::HScrollBar);
    family.option("password", RvEditOption::Password);
    family.option("validatecode", RvEditOption::ValidateCode);
}

void addEditMask(RvAttributeTable& table, RvColumnStyle& style) {
    StyleFamily<RvMaskOption> family{table, style, "editmask."};
    family.imeMode();
    family.focusRectangle();
    family.add("mask", Text, style.mask.mask);
    family.add("spinincr", Integer, style.mask.spinIncrement);
    family.add("spinrange", EscapedString, style.mask.spinRange);
    family.option("autoskip", RvMaskOption::AutoSkip);
    family.option("codetable", RvMaskOption::CodeTable);
    family.option("readonly", RvMaskOption::ReadOnly);
    // An option bit of the mask style, not the RvRule of the same name that marks entries such as
    // ddrv.name.
    family.option("required", RvMaskOption::Required);
    family.option("spin", RvMaskOption::Spin);
    family.option("useformat", RvMaskOption::UseFormat);
}

void addDropDownList(RvAttributeTable& table, RvColumnStyle& style) {
    StyleFamily<RvDdlbOption> family{table, style, "ddlb."};
    family.dropDown();
    family.option("sorted", RvDdlbOption::Sorted);
}

void addDropDownView(RvAttributeTable& table, RvColumnStyle& style) {
    StyleFamily<RvDdrvOption> family{table, style, "ddrv."};
    family.dropDown();
    family.option("hscrollbar", RvDdrvOption::HScrollBar);
    family.option("hsplitscroll", RvDdrvOption::HSplitScroll);
    family.add("name", Word, style.ddrv.name).is({Required, EmptyWhenAbsent});
    family.add("datacolumn", Word, style.ddrv.dataColumn).is({Required, EmptyWhenAbsent});
    family.add("displaycolumn", Word, style.ddrv.displayColumn).is({Required, EmptyWhenAbsent});
    family.add("percentwidth", Integer, style.ddrv.percentWidth);
    family.add("lines", Integer, style.ddrv.lines);
}

void addCheckBox(RvAttributeTable& table, RvColumnStyle& style) {
    StyleFamily<RvCheckBoxOption> family{table, style, "checkbox."};
    family.button();
    family.add("text", String, style.checkBox.text).is({Required, EmptyWhenAbsent});
    family.add("on", String, style.checkBox.on).is({Required, EmptyWhenAbsent});
    family.add("off", String, style.checkBox.off).is({Required, EmptyWhenAbsent});
    family.add("other", String, style.checkBox.other).is(EmptyWhenAbsent);
}

void addRadioButtons(RvAttributeTable& table, RvColumnStyle& style) {
    StyleFamily<RvRadioOption> family{table, style, "radiobuttons."};
    family.button();
    family.limit("columns");
}

}  // namespace

void rvAddColumnAttributes(RvAttributeTable& table, RvColumn& column) {
    table.add("id", Integer, column.column).is({Required, NotModified});
    table.add("row_in_detail").is({NotDescribed, NotModified});
    table.add("tabsequence");
    table.add("accelerator");
    table.add("protect", Number, column.protect).then(GridRebuild);
    // The braces build an RvScalarField for one bit of the flag word, so a write leaves the
    // neighbouring flags alone.
    table.add("righttoleft", OneOrZero, {column.flags, RvObjectFlag::RightToLeft}).then(NewEditor);
    table.add("bitmapname", YesNo, {column.fieldFlags, RvFieldFlag::BitmapName});
    table.add("criteria.required", YesNo, {column.fieldFlags, RvFieldFlag::CriteriaRequired});
    table.add("criteria.override_edit", YesNo, {column.fieldFlags, RvFieldFlag::CriteriaOverrideEdit});
    // With these two rules only Describe is left to use the name, and no field is bound to it.
    table.add("edit.style").is({NotCompiled, NotModified});
    table.add("edit.name", String, column.style.name).then(CarryOver);
    // The loop deduces a single function pointer type from the list, so each of these functions
    // must keep the same signature.
    for (const auto addFamily : {addEdit, addEditMask, addDropDownList, addDropDownView, addCheckBox, addRadioButtons})
        addFamily(table, column.style);
    // Without this reset, names added later would still get the last prefix: "compute" would
    // become "radiobuttons.compute".
    table.usePrefix({});
}

// Sets no prefix of its own and takes over the one in force, so a caller that shares a table must
// have cleared it first.
void rvAddTableColumnAttributes(RvAttributeTable& table, RvColumnDesc& column) {
    table.add("compute", Expression, column.compute).is({TableColumn, NotModified});
    table.add("dbname", String, column.dbName).is(TableColumn);
    table.add("initial", String, column.initial).is(TableColumn);
    table.add("values", String, column.values).is(TableColumn);
    table.add("validation", Boolean, column.validation).is(TableColumn);
    table.add("validationmsg", Text, column.validationMessage).is(TableColumn);
    table.add("key", YesNo, {column.flags, RvColumnFlag::Key}).is(TableColumn);
    table.add("identity", YesNo, {column.flags, RvColumnFlag::Identity}).is(TableColumn);
    table.add("update", YesNo, {column.flags, RvColumnFlag::Update}).is(TableColumn);
    // The flag says the opposite of the attribute. With the bit set, get() turns 1 into 0, which
    // is no; writing yes passes 1, turned into 0, and clears the bit.
    table.add("updatewhereclause", YesNo, RvScalarField{column.flags, RvColumnFlag::NotInWhereClause}.inverted())
        .is(TableColumn);
    table.add("criteria.dialog", YesNo, {column.flags, RvColumnFlag::CriteriaDialog}).is(TableColumn);
}

RvAttributeTable rvAttributesOf(RvColumnDesc& column) {
    RvAttributeTable table;
    rvAddTableColumnAttributes(table, column);
    return table;
}
