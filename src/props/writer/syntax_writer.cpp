#include "props/writer/syntax_writer.h"

#include "base/quoting.h"
#include "model/attributes/words.h"
#include "model/names.h"
#include "model/objects.h"
#include "props/paths.h"
#include "props/rich_text_control.h"
#include "props/writer/syntax_text.h"

namespace {

// The recordview statement has its blanks in front of the attributes.
class SettingsWriter {
public:
    explicit SettingsWriter(RvSyntaxText& out) : out_{out}, view_{out.view}, table_{rvAttributesOf(out.view)} {}

    void write() {
        out_.print("recordview({}", out_.assignment(table_["units"]));
        add({"timer_interval", "color", "processing"});
        addBetweenBlanks("pointer");
        addPrintSettings();
        if (view_.isGridLike()) {
            add({"grid.lines"});
            addIf(false, {"grid.columnmove"});
        }
        add({"selected.mouse"});
        addIf(true, {"row.resize"});
        if (const RvCrosstabDef* crosstab = rvWrittenCrosstab(view_); crosstab && crosstab->dynamic)
            out_.put(" crosstab.dynamic=yes");
        if (view_.processing == RvProcessing::Label)
            addLabelSettings();
        else if (view_.rowsPerDetail != 1)
            add({"rows_per_detail"});
        if (view_.isRichText())
            addRichTextSettings();
        add({"message.title", "ole.client.class", "ole.client.name"});
        addIf(true, {"font.bias"});
        out_.put(kEndOfStatement);
    }

private:
    void add(RvNames names) {
        for (const std::string_view name : names) {
            if (const std::string text = out_.assignment(table_[name]); !text.empty())
                out_.print(" {}", text);
        }
    }

    void addIf(bool set, RvNames names) {
        for (const std::string_view name : names) {
            if ((table_[name].scalar().get() != 0) == set)
                add({name});
        }
    }

    void addBetweenBlanks(std::string_view name) {
        if (const std::string text = out_.assignment(table_[name]); !text.empty())
            out_.print(" {} ", text);
    }

    void addPrintSettings() {
        addBetweenBlanks("print.documentname");
        add({"print.orientation", "print.margin.left", "print.margin.right", "print.margin.top", "print.margin.bottom",
             "print.paper.size", "print.paper.source"});
        addIf(true, {"print.prompt", "print.buttons", "print.preview.buttons"});
        if (view_.print.columns > 1) {
            add({"print.columns"});
            addIf(true, {"print.columns.width"});
        }
    }

    void addLabelSettings() {
        out_.print(" label.name={}", rvSyntaxString(view_.label.name.value_or("")));
        add({"label.width", "label.height", "label.rows", "label.rows.spacing", "label.columns",
             "label.columns.spacing", "label.topdown", "label.sheet", "label.shape", "label.ellipse_height",
             "label.ellipse_width"});
    }

    void addRichTextSettings() {
        for (const RvAttribute& setting : table_) {
            if (setting.has(RvRule::RichTextOnly))
                setting.scalar().set(rvRichTextSetting(view_, setting));
        }
        add({"richtext.inputfieldbackcolor"});
        addBetweenBlanks("richtext.backcolor");
        addIf(false, {"richtext.headerfooter", "richtext.popmenu", "richtext.wordwrap"});
        addIf(true, {"richtext.inputfieldnamesvisible", "richtext.inputfieldsvisible", "richtext.pictureframe",
                     "richtext.tabsvisible", "richtext.returnsvisible", "richtext.spacesvisible", "richtext.tabbar",
                     "richtext.rulerbar", "richtext.toolbar", "richtext.displayonly"});
    }

    RvSyntaxText& out_;
    RvInstance& view_;
    const RvAttributeTable table_;
};

void writeSections(RvSyntaxText& out) {
    for (const std::string_view name : {"detail", "header", "footer"})
        out.print(" {}(text={}{}", name, rvSyntaxString(rvRichTextSection(out.view, rvSectionOf(name))),
                  kEndOfStatement);
}

void writeBand(RvSyntaxText& out, RvBand& band) {
    out.print("{}(", rvBandName(out.view, band));
    out.write(rvAttributesOf(band), {"height", "color", "pointer"});
    if (band.heightAutosize)
        out.put(" height.autosize=yes");
    out.put(kEndOfStatement);
}

// The bands that have statements of their own.
std::vector<RvBand*> plainBands(const RvDefinition& view) {
    std::vector<RvBand*> bands;
    bands.reserve(view.headers.size() + 3);
    for (const auto& header : view.headers)
        bands.push_back(header.get());
    bands.insert(bands.end(), {view.summary.get(), view.footer.get(), view.detail.get()});
    return bands;
}

void writeGroup(RvSyntaxText& out, RvGroup& group) {
    const RvAttributeTable table = rvAttributesOf(group);
    out.print("group(level={} ", group.level + 1);
    out.write(table, {"header.height", "trailer.height"});
    out.put("by=(");
    for (const RvAttr& expression : group.by)
        out.print("{} ", out.literal(expression));
    out.put(") ");
    out.write(table, {"header.color", "header.pointer", "trailer.color", "trailer.pointer"});
    if (!group.sort.empty())
        out.print(" sort=\" {} \"", out.sortText(group.sort));
    out.writeIfSet(table, {"newpage", "resetpagecount"});
    out.put(kEndOfStatement);
}

void writeObjects(RvSyntaxText& out) {
    const RvInstance& view = out.view;
    std::vector<RvBand*> bands = plainBands(view);
    bands.insert(bands.begin(), view.background.get());
    bands.push_back(view.foreground.get());
    for (const auto& group : view.groups)
        bands.insert(bands.end(), {&group->header, &group->trailer});
    std::erase(bands, nullptr);
    for (const RvBand* band : bands) {
        for (const auto& object : band->objects)
            rvSyntaxWriteObject(out, *object);
    }
    if (view.sparseNames)
        out.print("sparse(names={}{}", rvSyntaxString(*view.sparseNames), kEndOfStatement);
}

void writeFields(RvSyntaxText& out) {
    for (const RvObjectList* fields : {&out.view.richText.inputFields, &out.view.richText.computes}) {
        for (const auto& field : *fields)
            rvSyntaxWriteRichTextField(out, *field);
    }
}

void writeHtmlTable(RvSyntaxText& out) {
    std::string settings;
    for (const RvAttribute& setting : rvAttributesOf(out.view.html)) {
        if (const std::string text = out.assignment(setting); !text.empty())
            settings.append(text).append(" ");
    }
    if (!settings.empty())
        out.print("htmltable({}{}", settings, kEndOfStatement);
}

}  // namespace

std::string rvSortText(const RvSortKeyList& keys) {
    std::vector<std::string> texts;
    for (const RvSortKey& key : keys)
        texts.push_back(fmt::format("{} {}", rvSourceOf(key.expression), key.descending ? 'D' : 'A'));
    return join(texts, ", ");
}

std::string rvSyntaxWrite(RvInstance& view) {
    RvSyntaxText out{view};
    out.put("release 6;\r\n");
    SettingsWriter{out}.write();
    if (view.isRichText()) {
        writeSections(out);
    } else {
        for (RvBand* band : plainBands(view))
            writeBand(out, *band);
    }
    rvSyntaxWriteTable(out);
    for (const auto& group : view.groups)
        writeGroup(out, *group);
    if (view.isRichText())
        writeFields(out);
    else
        writeObjects(out);
    writeHtmlTable(out);
    return out.take();
}
