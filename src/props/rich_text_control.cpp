/*
 * Reads and writes the options and section texts of a rich-text view, going to the control when
 * there is a window and to the stored definition otherwise. The control edits one section at a
 * time, so access to a header or footer is enclosed by enterSection and leaveSection.
 */
#include "props/rich_text_control.h"

#include <kfrtc/messages.h>

#include "model/attributes/words.h"
#include "model/instance.h"
#include "services/frame.h"

namespace {

// "displayonly" and "readonly" lead to the same option of the control.
constexpr RvWord<RtcOption> kOptions[] = {
    {"backcolor", RTC_BACKCOLOR},
    {"displayonly", RTC_DISPLAYONLY},
    {"headerfooter", RTC_HEADERFOOTER},
    {"inputfieldbackcolor", RTC_INPUTFIELDBACKCOLOR},
    {"inputfieldnamesvisible", RTC_INPUTFIELDNAMESVISIBLE},
    {"inputfieldsvisible", RTC_INPUTFIELDSVISIBLE},
    {"pictureframe", RTC_PICTUREFRAME},
    {"popmenu", RTC_POPMENU},
    {"readonly", RTC_DISPLAYONLY},
    {"returnsvisible", RTC_RETURNSVISIBLE},
    {"rulerbar", RTC_RULERBAR},
    {"spacesvisible", RTC_SPACESVISIBLE},
    {"tabbar", RTC_TABBAR},
    {"tabsvisible", RTC_TABSVISIBLE},
    {"toolbar", RTC_TOOLBAR},
    {"wordwrap", RTC_WORDWRAP},
};

// An attribute without an entry in kOptions throws here, so a new setting that is sent to the
// control needs one.
WPARAM optionOf(const RvAttribute& setting) {
    return rvValueOfWord(kOptions, setting.name).value();
}

void enterSection(RvInstance& view, RvBandKind section) {
    if (section != RvBandKind::Detail)
        rvSend(view, section == RvBandKind::Header ? RTC_EDITHEADER : RTC_EDITFOOTER);
}

void leaveSection(RvInstance& view, RvBandKind section) {
    if (section != RvBandKind::Detail)
        rvSend(view, RTC_EDITDETAIL);
}

}  // namespace

int rvRichTextSetting(RvInstance& view, const RvAttribute& setting) {
    return view.window ? rvSend(view, RTC_GETOPTION, optionOf(setting)) : setting.scalar().get();
}

void rvSendRichTextSetting(RvInstance& view, const RvAttribute& setting) {
    if (view.window)
        rvSend(view, RTC_SETOPTION, optionOf(setting), setting.scalar().get());
}

std::string rvRichTextSection(RvInstance& view, RvBandKind section) {
    if (!view.window)
        return view.richText.textOf(section).value_or("");
    enterSection(view, section);
    // A negative answer counts as length 0; cast directly to size_t it would ask for an enormous
    // string.
    std::string text(static_cast<size_t>(std::max<LRESULT>(rvSend(view, RTC_GETDOCUMENTLENGTH), 0)), '\0');
    if (!text.empty())
        rvSend(view, RTC_GETDOCUMENT, 0, reinterpret_cast<LPARAM>(text.data()));
    // Done for an empty section too, or the control would stay in the header or footer.
    leaveSection(view, section);
    return std::string{textOf(text.data(), text.size())};
}

void rvSetRichTextSection(RvInstance& view, RvBandKind section, const std::string& text) {
    // The definition is updated even when there is a window.
    view.richText.textOf(section) = text;
    if (!view.window)
        return;
    const WPARAM band = section == RvBandKind::Header   ? RTC_BAND_HEADER
                        : section == RvBandKind::Footer ? RTC_BAND_FOOTER
                                                        : 0;
    enterSection(view, section);
    // The old content is selected and cleared first, because the new document is inserted and
    // would otherwise be added to it.
    rvSend(view, RTC_SELECTALL);
    rvSend(view, RTC_CLEAR);
    rvSend(view, RTC_INSERTDOCUMENT, band, reinterpret_cast<LPARAM>(text.c_str()));
    leaveSection(view, section);
}
