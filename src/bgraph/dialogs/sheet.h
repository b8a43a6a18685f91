// What the graph's property pages share: where a page finds the sheet and the working copy, the protocol of the
// system's property sheet, invalid entries and help.
#pragma once

#include <recordview/graph_dialogs.h>

#include <memory>
#include <string>

#include "bgraph/api/live_graph.h"

// What a page description carries to its page.
struct BgrPageContext {
    BgrSheetInfo* sheet;
    int selector;  // The page number; the Text page's is a text selector from kBgrFirstTextSelector on.
    BgrGraphHandle copy;
};

inline constexpr int kBgrTextPage = 4;
inline constexpr int kBgrFirstTextSelector = 4;

// A page window's own state, in the window's user data. Each page adds its fields and handlers.
class BgrPage {
public:
    explicit BgrPage(HWND page, const BgrPageContext& context)
        : window{page}, sheet{context.sheet}, selector{context.selector}, copy{context.copy} {}
    virtual ~BgrPage() = default;
    BgrPage(const BgrPage&) = delete;
    BgrPage& operator=(const BgrPage&) = delete;

    // False ends the dialog with -1.
    virtual bool initialise() = 0;
    // The message's result, or nothing for one the page leaves alone.
    virtual std::optional<INT_PTR> handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Reads the fields into the working copy. The first invalid control's id, or 0.
    virtual int validate() = 0;
    // Copies the page's part of the working copy into the edited graph.
    virtual void apply(BgrGraph& edited, const BgrGraph& copy) = 0;
    virtual void activate() {}
    virtual int helpId() const = 0;

    // The working copy, which the body may change; its picture is then stale. Answers the body's result, or
    // BGR_FAILED without a copy.
    template <class Body>
    int change(Body&& body) {
        return bgrChange(copy, std::forward<Body>(body));
    }
    template <class Body>
    int read(Body&& body) {
        return bgrRead(copy, std::forward<Body>(body));
    }
    // Nothing when the copy has gone.
    std::shared_ptr<BgrLiveGraph> live() const { return bgrFindGraph(copy); }

    // Tells the sheet that the page holds changes, which makes Apply available, unless the page is loading.
    void changed() const;
    // Shows the error of the control, once, when the page next handles its messages.
    void reportInvalid(int control);
    void showEntryError(int control);

    HWND item(int id) const { return GetDlgItem(window, id); }
    void enable(int id, bool on) const { EnableWindow(item(id), on); }

    HWND window;
    BgrSheetInfo* sheet;
    int selector;
    BgrGraphHandle copy;
    WNDPROC previewPrevious = nullptr;
    int previewId = 0;
    bool errorPending = false;
    bool loading = false;
};

// The page of a window, for the page itself and the controls that it subclassed; null before initialisation.
BgrPage* bgrPageOf(HWND page);

// The dialog procedure of a page class, which follows the sheet's protocol.
INT_PTR bgrPageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                         std::unique_ptr<BgrPage> (*make)(HWND, const BgrPageContext&));

void bgrShowDialogHelp(void* hostContext, int helpId);

// A number typed into an edit control, if it holds one that fits.
std::optional<unsigned> bgrUnsignedText(HWND page, int id);
std::string bgrControlText(HWND control);

std::unique_ptr<BgrPage> bgrMakeDefinitionPage(HWND page, const BgrPageContext& context);
std::unique_ptr<BgrPage> bgrMakeAxisPage(HWND page, const BgrPageContext& context);
std::unique_ptr<BgrPage> bgrMakeTextPage(HWND page, const BgrPageContext& context);
