/*
 * Compiles a column statement into an object placed in a band. Attributes are read one by one into
 * a column record, while StyleChoice swaps the record's edit style so that each value lands in the
 * style it belongs to. When the statement ends, one style is settled on, checked and tidied. The
 * column then either becomes a compute, if its number was declared with an expression, or is bound
 * to a column of the table. The written number is needed for that decision, so binding, which
 * replaces it, comes last.
 */
#include <algorithm>
#include <map>

#include "compiler/object_reader.h"
#include "compiler/placement.h"
#include "model/objects.h"

namespace {

// A fresh style of this kind, before any attribute is applied. Kinds without a case start with no
// options set, whereas Edit keeps what RvColumnStyle starts with.
RvColumnStyle defaultStyle(RvEditKind kind) {
    RvColumnStyle style;
    style.kind = kind;
    switch (kind) {
    case RvEditKind::Edit: break;
    case RvEditKind::DropDownView: style.options = static_cast<uint32_t>(RvDdrvOption::UseAsBorder); break;
    case RvEditKind::CheckBox: style.options = static_cast<uint32_t>(RvCheckBoxOption::Scale); break;
    case RvEditKind::RadioButtons:
        style.options = static_cast<uint32_t>(RvRadioOption::Scale);
        style.limit = 1;
        break;
    default: style.options = 0; break;
    }
    return style;
}

// A column has one edit style, but a few keywords may stand beside those of another. Each style therefore collects its
// own settings until the statement ends.
class StyleChoice {
public:
    explicit StyleChoice(RvColumnStyle& style) : style_{style} {}

    // Makes the column's style the one that the attribute writes to.
    void meet(const RvAttribute& attribute) {
        const RvEditKind kind = *attribute.style;
        // The kinds are single bits. Once a check box attribute has set its bit, an ordinary
        // drop-down list attribute finds a bit other than its own and is refused. The three names
        // exempted below may join any style, and imemode any but check boxes and radio buttons.
        if (attribute.name == "imemode")
            rvRequire(!chosen_.hasAny({RvEditKind::CheckBox, RvEditKind::RadioButtons}));
        else if (attribute.name != "spinincr" && attribute.name != "spinrange" && attribute.name != "useformat")
            rvRequire((chosen_.word() & ~static_cast<uint32_t>(kind)) == 0);
        // A useformat is stored with its style but gives that style no claim to be the final one.
        if (attribute.name != "useformat")
            chosen_.set(kind);
        // The switch must come before the value is read, because the attribute writes into
        // whatever style the column holds at that moment.
        switchTo(kind);
    }

    // Picks the final style once all attributes are read. If both DropDownList and EditMask were
    // met, DropDownList wins as the earlier in the list. Edit is not listed, so it results only
    // when none of the others was chosen.
    void settle() {
        constexpr RvEditKind kByPriority[] = {RvEditKind::RadioButtons, RvEditKind::DropDownList, RvEditKind::CheckBox,
                                              RvEditKind::DropDownView, RvEditKind::EditMask};
        const auto* first = std::ranges::find_if(kByPriority, [&](RvEditKind kind) { return chosen_.has(kind); });
        switchTo(first == std::end(kByPriority) ? RvEditKind::Edit : *first);
    }

private:
    void switchTo(RvEditKind kind) {
        if (kind == style_.kind)
            return;
        // The name is common to all styles and is carried across. The current settings are put
        // aside before they are overwritten, and a style met before comes back with its earlier
        // settings instead of the defaults. The column's style object itself stays in place; only
        // its content changes.
        const std::optional<std::string> name = style_.name;
        others_[style_.kind] = style_;
        style_ = others_.try_emplace(kind, defaultStyle(kind)).first->second;
        style_.name = name;
    }

    RvColumnStyle& style_;
    Flags<RvEditKind> chosen_;
    std::map<RvEditKind, RvColumnStyle> others_;
};

// Brings out-of-range settings back without refusing the statement: a bad limit becomes the
// largest allowed, a bad line count becomes 0.
void finishStyle(RvColumnStyle& style) {
    constexpr RvRange kSetting{0, kMaxSetting};
    if (!kSetting.contains(style.limit))
        style.limit = kMaxSetting;
    if (!kSetting.contains(style.ddrv.lines))
        style.ddrv.lines = 0;
    if (style.has(RvEditOption::ValidateCode))
        style.set(RvEditOption::CodeTable);
    if (style.checkBox.other)
        style.set(RvCheckBoxOption::HasOther);
}

// Looks a column up by the number written in the source. The result is null when nothing is being
// collected, when the number is undeclared, or when the column has no expression.
const RvDeclaredColumns::Column* computedColumn(const RvCompileContext& context, int written) {
    const RvDeclaredColumns::Column* column = context.unfinished ? context.unfinished->columns.find(written) : nullptr;
    return column && column->compute ? column : nullptr;
}

void readColumnValue(RvCompileContext& context, RvObjectReader& reader, RvColumn& column,
                     const RvAttribute& attribute) {
    if (attribute.form == RvValueForm::LetterCase) {
        rvRequire(rvSetLetterCase(column.style, context.word()));
    } else if (attribute.name == "id") {
        column.column = context.integer();
        // The number is kept as written for now. It must belong either to a stored column or to
        // one declared with an expression.
        rvRequire(context.storedColumn(column.column) != 0 || computedColumn(context, column.column));
    } else if (attribute.name == "tabsequence") {
        const int sequence = context.integer();
        column.tabSequence = sequence != 0 ? sequence : kNoTabStop;
    } else if (attribute.name == "row_in_detail") {
        // One row more than the detail has is let through.
        const int row = context.integer();
        // The source counts rows from 1 and the column from 0. With two rows per detail, 1 to 3
        // are accepted and become 0 to 2.
        rvRequire(row >= 1 && row - 1 <= context.view.rowsPerDetail);
        column.rowInDetail = row - 1;
    } else if (attribute.name == "accelerator") {
        const std::string key = context.string();
        rvRequire(key.size() == 1);
        column.accelerator = key.front();
    } else if (attribute.style && attribute.form == RvValueForm::Word &&
               context.tokens.peekKind() == RvTokenKind::String) {
        // Modify can give a drop-down RecordView a name that is not one word, and only such a name is written in
        // quotes.
        const std::string name = context.string();
        rvRequire(!rvIsWord(name));
        attribute.text().set(name);
    } else {
        // This format needs a column number other than 0, and the id attribute is what sets it.
        rvRequire(!attribute.isNamed("edit.format") || column.column != 0);
        reader.readObjectValue(attribute);
    }
}

// Must be called only after computedColumn has found this number, since the result is dereferenced
// unchecked.
std::shared_ptr<RvObject> makeCompute(RvCompileContext& context, const RvColumn& column) {
    const RvDeclaredColumns::Column& declared = *computedColumn(context, column.column);
    auto compute = std::make_shared<RvCompute>();
    static_cast<RvFieldObject&>(*compute) = column;
    // Set after the copy, so that nothing copied from the column can replace it.
    compute->kind = RvObjectKind::Compute;
    compute->fieldFlags.clear(
        {RvFieldFlag::BitmapName, RvFieldFlag::CriteriaOverrideEdit, RvFieldFlag::CriteriaRequired});
    if (compute->name.empty())
        compute->name = declared.name;
    compute->expression = context.attribute(*declared.compute, RvAttrKind::Any);
    // The default follows the type of the expression's result, so the expression has to be
    // compiled first.
    if (!compute->format)
        compute->format = context.defaultFormat(rvExprResultKind(compute->expression));
    context.unfinished->computedColumns.emplace(column.column, compute.get());
    return compute;
}

// Replaces the written number by the stored one before anything is looked up; the lookups below
// need the stored one.
void bindToTable(RvCompileContext& context, RvColumn& column) {
    column.column = context.storedColumn(column.column);
    RvColumnDesc& shown = *context.view.table().findColumn(column.column);
    if (column.name.empty())
        column.name = shown.name;
    if (!column.format)
        column.format = context.defaultFormat(shown.type);
    rvTypeFormats(context.view.table(), column);
    // The on, off and other values go into the table column too, in the text form made by
    // rvCheckBoxValues.
    if (column.style.kind == RvEditKind::CheckBox)
        shown.values = rvCheckBoxValues(column.style.checkBox);
    // A column that the table computes loses its tab stop, whatever tabsequence the statement
    // gave.
    if (shown.compute) {
        column.tabSequence = kNoTabStop;
        if (shown.compute->kind == RvAttrKind::Bitmap)
            column.fieldFlags.set(RvFieldFlag::BitmapName);
    }
}

}  // namespace

// Entries are separated by a slash and hold text, tab and value, so a slash inside either is
// doubled. Text "A/B" with on 1 and off 0 gives A//B, tab, 1, a slash, then A//B, tab, 0.
std::string rvCheckBoxValues(const RvCheckBoxSettings& checkBox) {
    const auto entry = [&](std::string_view value) {
        return replaceAll(checkBox.text, "/", "//") + '\t' + replaceAll(value, "/", "//");
    };
    return entry(checkBox.on) + '/' + entry(checkBox.off) + (checkBox.other ? '/' + entry(*checkBox.other) : "");
}

RvObject& rvCompileColumn(RvCompileContext& context) {
    auto column = std::make_shared<RvColumn>();
    RvObjectReader reader{context, *column};
    StyleChoice styles{column->style};
    while (const RvAttribute* attribute = reader.next()) {
        if (attribute->style)
            styles.meet(*attribute);
        readColumnValue(context, reader, *column, *attribute);
    }
    // Settling comes before the check, because only the final style's required attributes are
    // asked for.
    styles.settle();
    reader.checkRequired(column->style.kind);
    finishStyle(column->style);

    // From here on compileTable refuses another table, which could change the columns this one
    // refers to.
    if (context.unfinished)
        context.unfinished->columnsInUse = true;
    if (computedColumn(context, column->column))
        return rvPlaceObject(context, reader.band(), makeCompute(context, *column));
    bindToTable(context, *column);
    return rvPlaceObject(context, reader.band(), std::move(column));
}
