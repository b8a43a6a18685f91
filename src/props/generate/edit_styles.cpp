#include "props/generate/edit_styles.h"

#include "base/quoting.h"
#include "base/tokens.h"

namespace {

RvColumnStyle styleOfWord(uint32_t word) {
    RvColumnStyle style{.kind = {}, .options = word & ~RvColumnStyle::kKindMask};
    for (const RvEditKind kind : {RvEditKind::Edit, RvEditKind::DropDownList, RvEditKind::CheckBox,
                                  RvEditKind::DropDownView, RvEditKind::RadioButtons, RvEditKind::EditMask}) {
        if (style.kind == RvEditKind{} && (word & static_cast<uint32_t>(kind)) != 0)
            style.kind = kind;
    }
    return style;
}

// Writes the attributes of one family, such as "ddlb".
struct OptionWriter {
    OptionWriter(RvGenerator& generator, const RvColumnStyle& options)
        : out{generator}, style{options}, family{rvWordOfValue(kEditKindWords, options.kind)} {}

    void value(std::string_view name, auto setting) const { out.write("{}.{}={} ", family, name, setting); }
    void quoted(std::string_view name, const char* text) const {
        out.writeQuoted(fmt::format("{}.{}", family, name), text);
    }
    void word(std::string_view name, const char* text) const {
        if (rvIsWord(textOf(text)))
            value(name, text);
    }
    void always(std::string_view name, auto option) const { value(name, rvYesNo(style.has(option))); }
    void letterCase() const { value("case", rvLetterCaseWord(style)); }

    template <class Option>
    void whenSet(std::initializer_list<RvWord<Option>> options) const {
        for (const auto& [name, option] : options) {
            if (style.has(option))
                value(name, "yes");
        }
    }

    RvGenerator& out;
    const RvColumnStyle& style;
    std::string_view family;
};

void writeEditOptions(const OptionWriter& write) {
    using enum RvEditOption;
    write.whenSet<RvEditOption>({{"password", Password},
                                 {"required", Required},
                                 {"nilisnull", NilIsNull},
                                 {"autohscroll", AutoHScroll},
                                 {"autovscroll", AutoVScroll},
                                 {"hscrollbar", HScrollBar},
                                 {"vscrollbar", VScrollBar},
                                 {"displayonly", DisplayOnly},
                                 {"codetable", CodeTable},
                                 {"validatecode", ValidateCode}});
}

void writeList(const OptionWriter& write, int limit) {
    using enum RvDdlbOption;
    write.value("limit", limit);
    write.whenSet<RvDdlbOption>({{"sorted", Sorted}});
    write.always("allowedit", AllowEdit);
    write.letterCase();
    write.whenSet<RvDdlbOption>({{"required", Required},
                                 {"nilisnull", NilIsNull},
                                 {"autohscroll", AutoHScroll},
                                 {"vscrollbar", VScrollBar},
                                 {"showlist", ShowList},
                                 {"useasborder", UseAsBorder}});
}

// The stored style and the inspection record name these alike.
void writeChildNames(const OptionWriter& write, const auto& record) {
    write.word("name", record.ddrvName);
    write.word("displaycolumn", record.displayColumn);
    write.word("datacolumn", record.dataColumn);
    write.value("percentwidth", record.percentWidth);
}

void writeChildOptions(const OptionWriter& write) {
    using enum RvDdrvOption;
    write.letterCase();
    write.whenSet<RvDdrvOption>({{"required", Required},
                                 {"nilisnull", NilIsNull},
                                 {"autohscroll", AutoHScroll},
                                 {"hsplitscroll", HSplitScroll},
                                 {"hscrollbar", HScrollBar},
                                 {"vscrollbar", VScrollBar},
                                 {"showlist", ShowList}});
}

struct CheckBoxTexts {
    std::string text;
    std::vector<std::string> states;  // On, off and other.
};

CheckBoxTexts splitCheckBoxTexts(std::string_view stored) {
    constexpr size_t kStates = 3;
    if (stored.starts_with('/'))
        stored.remove_prefix(1);
    const size_t tab = std::min(stored.find('\t'), stored.size());
    CheckBoxTexts texts{replaceAll(stored.substr(0, tab), "//", "/"), {""}};
    for (size_t at = tab + 1; at < stored.size(); ++at) {
        if (stored[at] != '/' || stored.substr(at).starts_with("//")) {
            texts.states.back() += stored[at];
            at += stored[at] == '/';
        } else if (at + 1 < stored.size()) {
            texts.states.emplace_back();
        }
    }
    texts.states.resize(std::clamp<size_t>(texts.states.size(), kStates - 1, kStates));
    return texts;
}

void writeCheckBox(const OptionWriter& write, const char* stored) {
    const CheckBoxTexts texts = splitCheckBoxTexts(stored ? stored : " \t / ");
    write.quoted("text", texts.text.c_str());
    constexpr std::string_view kStateNames[] = {"on", "off", "other"};
    for (size_t state = 0; state < texts.states.size(); ++state)
        write.quoted(kStateNames[state], texts.states[state].c_str());
    write.whenSet<RvCheckBoxOption>({{"lefttext", RvCheckBoxOption::LeftText}});
    write.always("scale", RvCheckBoxOption::Scale);
    write.always("3d", RvCheckBoxOption::ThreeD);
}

void writeStoredMask(const OptionWriter& write, const VmDbEditStyle& stored) {
    using enum RvMaskOption;
    write.quoted("mask", stored.format ? stored.format : " ");
    if (!stored.focusRectangle)
        write.value("focusrectangle", "no");
    write.whenSet<RvMaskOption>({{"autoskip", AutoSkip},
                                 {"spin", Spin},
                                 {"readonly", ReadOnly},
                                 {"codetable", CodeTable},
                                 {"required", Required},
                                 {"useformat", UseFormat}});
    write.quoted("spinrange", stored.displayColumn);
    if (stored.limit != 0)
        write.value("spinincr", stored.limit);
}

// Criteria are free text of any length, so whatever restricts an entry goes.
void suitToCriteria(RvColumnStyle& style, bool hasValues) {
    const auto change = [&](auto allowed, auto... refused) {
        for (const auto option : allowed)
            style.set(option);
        (style.set(refused, false), ...);
    };
    if (style.kind == RvEditKind::EditMask || style.kind == RvEditKind::CheckBox ||
        (style.kind == RvEditKind::Edit && hasValues)) {
        const RvColumnStyle before =
            std::exchange(style, {.kind = hasValues ? RvEditKind::DropDownList : RvEditKind::Edit, .options = 0});
        rvSetLetterCase(style, rvLetterCaseWord(before));
    }
    if (style.kind == RvEditKind::Edit) {
        using enum RvEditOption;
        change(std::array{AutoHScroll}, Password, Required, DisplayOnly, CodeTable, ValidateCode);
    } else if (style.kind == RvEditKind::DropDownList) {
        using enum RvDdlbOption;
        change(std::array{AllowEdit, AutoHScroll}, Required, ShowList, UseAsBorder);
    } else if (style.kind == RvEditKind::DropDownView) {
        using enum RvDdrvOption;
        change(std::array{AllowEdit}, Required, ShowList, UseAsBorder);
    }
}

}  // namespace

void rvWriteStoredEditStyle(RvGenerator& generator, const char* name, const VmDbEditStyle& stored) {
    generator.writeQuoted("edit.name", name);
    if (stored.accelerator == '"') {
        generator.text += R"(accelerator='"' )";
    } else if (stored.accelerator != '\0' && stored.accelerator != ' ') {
        generator.writeQuoted("accelerator", std::string(1, stored.accelerator).c_str());
    }

    const bool query = generator.style.query;
    RvColumnStyle style = styleOfWord(stored.style);
    const bool storedAsEdit = style.kind == RvEditKind::Edit;
    if (query)
        suitToCriteria(style, stored.values != nullptr);
    const OptionWriter write{generator, style};
    switch (style.kind) {
    case RvEditKind::Edit:
        write.value("limit", query ? 0 : stored.limit);
        write.letterCase();
        write.quoted("format", storedAsEdit ? stored.format : nullptr);
        if (!stored.focusRectangle)
            write.value("focusrectangle", "no");
        write.always("autoselect", RvEditOption::AutoSelect);
        return writeEditOptions(write);
    case RvEditKind::DropDownList: return writeList(write, query ? 0 : stored.limit);
    case RvEditKind::CheckBox: return writeCheckBox(write, stored.values);
    case RvEditKind::DropDownView:
        writeChildNames(write, stored);
        write.value("lines", stored.lines);
        write.value("limit", stored.limit);
        write.always("allowedit", RvDdrvOption::AllowEdit);
        writeChildOptions(write);
        return write.always("useasborder", RvDdrvOption::UseAsBorder);
    case RvEditKind::RadioButtons:
        if (query)
            return generator.write(
                "ddlb.limit=0 ddlb.allowedit=yes ddlb.case=any ddlb.autohscroll=yes ddlb.useasborder=no ");
        write.value("columns", stored.limit);
        write.whenSet<RvRadioOption>({{"lefttext", RvRadioOption::LeftText}, {"3d", RvRadioOption::ThreeD}});
        return write.always("scale", RvRadioOption::Scale);
    case RvEditKind::EditMask: return writeStoredMask(write, stored);
    }
}

void rvWriteStoredValues(RvGenerator& generator, const VmDbEditStyle& stored) {
    const RvEditKind kind = styleOfWord(stored.style).kind;
    if (!stored.values || kind == RvEditKind::DropDownView || (kind == RvEditKind::CheckBox && !generator.style.query))
        return;
    std::string values = stored.values;
    if (kind == RvEditKind::CheckBox) {
        values.clear();
        for (const std::string& state : splitCheckBoxTexts(stored.values).states)
            values += replaceAll(state, "/", "//") + '/';
    }
    generator.writeQuoted(" values", values.c_str());
}

void rvWriteCopiedEditStyle(RvGenerator& generator, const RvInfoColumnRecord& model) {
    const RvColumnStyle style = styleOfWord(model.editStyle);
    const OptionWriter write{generator, style};
    switch (style.kind) {
    case RvEditKind::Edit:
        write.value("limit", model.limit);
        write.letterCase();
        write.quoted("format", model.editFormat);
        write.value("focusrectangle", "no");
        write.value("autoselect", "no");
        return writeEditOptions(write);
    case RvEditKind::DropDownList: return writeList(write, model.limit);
    case RvEditKind::CheckBox: return;
    case RvEditKind::DropDownView:
        writeChildNames(write, model);
        write.value("limit", model.limit);
        write.always("allowedit", RvDdrvOption::AllowEdit);
        write.always("useasborder", RvDdrvOption::UseAsBorder);
        return writeChildOptions(write);
    case RvEditKind::RadioButtons:
        write.value("columns", model.limit);
        write.whenSet<RvRadioOption>({{"lefttext", RvRadioOption::LeftText}});
        write.always("scale", RvRadioOption::Scale);
        return write.always("3d", RvRadioOption::ThreeD);
    case RvEditKind::EditMask:
        using enum RvMaskOption;
        write.whenSet<RvMaskOption>({{"required", Required},
                                     {"autoskip", AutoSkip},
                                     {"readonly", ReadOnly},
                                     {"codetable", CodeTable},
                                     {"spin", Spin},
                                     {"useformat", UseFormat}});
        write.quoted("mask", model.editFormat ? model.editFormat : " ");
        write.quoted("spinrange", model.displayColumn);
        if (style.has(Spin))
            write.value("spinincr", model.limit);
        return write.value("focusrectangle", "no");
    }
}
