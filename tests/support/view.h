// A live RecordView in a parent window that records its events and answers them. Rows and columns count from 1.
#pragma once

#include <recordview/window.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/handles.h"
#include "common/scope.h"

struct RvInstance;
class Database;

struct Event {
    // A text argument as it was while the event ran.
    const std::string& text(int index) const { return texts[index]; }

    RvEventCode code;
    HWND from;
    int controlId;
    std::array<LONG, RV_EVENT_ARGUMENTS> args;
    std::array<std::string, RV_EVENT_ARGUMENTS> texts;
};

// A visible top-level window that takes the events of every RecordView that reports to it.
class EventParent : NonCopyable {
public:
    // Its result is the reply.
    using Handler = std::function<long(const Event&)>;

    explicit EventParent(SIZE client = {400, 300});
    ~EventParent();

    HWND parent() const { return parent_; }

    void on(RvEventCode code, Handler handler) { handlers_[code] = std::move(handler); }
    void reply(RvEventCode code, long value);

    std::vector<Event> eventsOf(RvEventCode code) const;
    // The codes of the recorded events in order: all, or only those listed.
    std::vector<RvEventCode> codes(std::initializer_list<RvEventCode> only = {}) const;

    // Hit tests, which the system sends as it pleases, are answered but not recorded.
    std::vector<Event> events;
    // Events that came from a window whose instance had already ended.
    int eventsFromTheDead = 0;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void take(RvEventCode code, HWND from, int controlId);

    HWND parent_ = nullptr;
    std::map<RvEventCode, Handler> handlers_;
};

struct ViewOptions {
    DWORD style = WS_CHILD | WS_VISIBLE;
    int width = 400, height = 300;
    void* ownerContext = nullptr;
};

// The events of the window's creation are dropped. A definition that does not compile ends the test.
class View : public EventParent {
public:
    static constexpr int kControlId = 100;

    explicit View(std::string_view definition, const ViewOptions& options = {});
    // From a model that the test has built or loaded.
    explicit View(std::shared_ptr<RvInstance> definition, const ViewOptions& options = {});
    ~View();

    HWND window() const { return window_; }
    operator HWND() const { return window_; }
    // Stays in memory, though ended, after the window is destroyed.
    RvInstance& instance() const { return *instance_; }

    template <class LParam = LPARAM>
    LRESULT send(UINT message, WPARAM wParam = 0, LParam lParam = {}) const {
        return rvSendMessage(window_, message, wParam, (LPARAM)lParam);
    }

    int rowCount() const { return send(RVM_ROWCOUNT); }
    int currentRow() const { return send(RVM_GETROW); }
    int insertRow(int before = 0) const { return send(RVM_INSERTROW, 0, before); }
    int deleteRow(int row) const { return send(RVM_DELETEROW, 0, row); }
    // Each sets the criteria and applies them.
    int sort(const char* criteria) const;
    int filter(const char* condition) const;

    std::string describe(std::string_view request) const;
    // Answers the error text; empty on success.
    std::string modify(std::string_view statements) const;

    // An item as plain text, "null" for a null one; and a whole column of the primary buffer.
    std::string item(int row, std::string_view column) const;
    std::vector<std::string> column(std::string_view name) const;

private:
    std::shared_ptr<RvInstance> instance_;
    HWND window_ = nullptr;
};

// Gives the view the database's transaction and retrieves: the rows retrieved, or -1 when the view refuses the
// transaction.
int retrieveThrough(HWND view, const Database& db);
// Gives the view a connection of its own to the database, which it opens, commits and rolls back itself.
void connectByItself(HWND view, const Database& db);

// Why the view's last save or print failed, as rvGetSaveAsError tells it; empty when it did not.
std::string saveAsError(HWND view);

// Dispatches the messages that are waiting, painting included.
void pumpMessages();

// The whole report painted into a metafile, laid out as printing and save-as lay it out.
UniqueEnhMetafile reportMetafile(const View& view);

// Calls each with every record of the metafile that draws a text.
void forEachDrawnText(HENHMETAFILE picture, const std::function<void(const EMREXTTEXTOUTW&)>& each);

// A text as a metafile records it: the rectangle that it covers, where its line begins and where its last character's
// advance ends.
struct MetafileText {
    std::string text;
    RECT bounds;
    int left, right;
};

// The texts of the whole report as reportMetafile paints it, each of at least one character.
std::vector<MetafileText> reportTexts(const View& view);
