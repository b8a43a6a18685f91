// The viewer's view: the definition or the select that it shows, its rows, and the connection that they come by.
#include "viewer.h"

#include <fmt/format.h>
#include <kfvm/pool.h>
#include <kfvm/script.h>
#include <recordview/exchange.h>
#include <recordview/storage.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "message_boxes.h"

namespace {

constexpr int kViewId = 1;

std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    std::stringstream text;
    text << file.rdbuf();
    return file ? std::optional{text.str()} : std::nullopt;
}

}  // namespace

std::string grouped(long number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    for (auto at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return number < 0 ? "-" + digits : digits;
}

std::string counted(long number, std::string_view what) {
    return fmt::format("{} {}{}", grouped(number), what, number == 1 ? "" : "s");
}

std::string unquote(std::string_view answer) {
    if (answer == "?" || answer == "!")
        return {};
    if (answer.size() >= 2 && answer.front() == '"' && answer.back() == '"')
        answer = answer.substr(1, answer.size() - 2);
    std::string text;
    for (size_t at = 0; at < answer.size(); ++at) {
        if (answer[at] == '~' && at + 1 < answer.size())
            ++at;
        text += answer[at];
    }
    return text;
}

std::string quoted(std::string_view text) {
    std::string escaped = "\"";
    for (const char c : text) {
        if (c == '~' || c == '"')
            escaped += '~';
        escaped += c;
    }
    return escaped + '"';
}

Viewer::Viewer(const Options& options, Connection& connection) : options_{options}, connection_{connection} {
    nameBoxes("");
    owner_.self = &owner_;
    owner_.quiet = unattended() ? 1 : 0;
    owner_.title = boxTitle_.data();
    richTextOwner_ = owner_;
    richTextOwner_.self = &richTextOwner_;
    richTextOwner_.quiet = 0;
}

Viewer::~Viewer() {
    stopPlacingMessageBoxes();
    if (frame_)
        DestroyWindow(frame_);
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
    if (!library_.empty())
        DeleteFileA(library_.c_str());
    if (scriptFrame_)
        vmFrameDestroy(scriptFrame_);
    if (scriptPool_)
        vmPoolDestroy(scriptPool_);
}

// Drop-down lists and nested reports name other definitions, which the library looks for in object libraries. The
// definitions beside the file make one, so that a file can name its neighbours. One that does not compile is left out:
// whoever names it gets no list.
void Viewer::collectNeighbours(const std::string& path) {
    if (library_.empty()) {
        std::array<char, MAX_PATH> folder{}, name{};
        if (!GetTempPathA(folder.size(), folder.data()) || !GetTempFileNameA(folder.data(), "rvv", 0, name.data()))
            return;
        library_ = name.data();
    }
    DeleteFileA(library_.c_str());
    // The nested reports that only "name.rvd" uses lie in the folder "name" beside it.
    const std::string own = path.size() > 4 ? path.substr(0, path.size() - 4) + "\\" : std::string{};
    for (const std::string& folder : {folderOf(path), own})
        collectDefinitions(folder, fileName(path));
}

void Viewer::collectDefinitions(const std::string& folder, const std::string& except) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((folder + "*.rvd").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string neighbour = found.cFileName;
        const std::optional<std::string> text = readFile(folder + neighbour);
        if (!text || lstrcmpiA(neighbour.c_str(), except.c_str()) == 0)
            continue;
        std::array<char, RV_COMPILE_ERROR_SIZE> error{};
        if (const RvHandle definition = rvCompile(text->c_str(), error.data(), &owner_, 0)) {
            rvSaveLibrary(definition, library_.c_str(), neighbour.substr(0, neighbour.size() - 4).c_str());
            rvFree(definition);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// The library takes the title of its message boxes from the owner as it compiles a definition, so the boxes are named
// for the definition before it is compiled, and again for the one shown once it is or is not.
bool Viewer::open(const std::string& path) {
    nameBoxes(fileName(path));
    const bool opened = openFile(path);
    nameBoxes(shown_);
    return opened;
}

bool Viewer::openFile(const std::string& path) {
    // A report file brings its definition, its children's definitions and its rows, and needs no database.
    std::wstring file(path.size() + 1, L'\0');
    file.resize(static_cast<size_t>(
        std::max(MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, file.data(), static_cast<int>(file.size())), 1) - 1));
    if (const RvHandle definition = rvLoadFile(file.c_str(), &owner_)) {
        if (!showDefinition(definition, fileName(path)))
            return false;
        fromReport_ = true;
        if (rvLoadData(file.c_str(), view_) != 0)
            return report(fmt::format("The rows of {} cannot be read.", path));
        showCounts();
        return true;
    }
    const std::optional<std::string> text = readFile(path);
    if (!text)
        return report(fmt::format("{} cannot be read.", path));
    // Report files are compound files: one that the library refused is damaged, not a definition.
    constexpr std::string_view kReportSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
    if (text->starts_with(kReportSignature))
        return report(fmt::format("{} is a damaged report file and cannot be opened.", path));
    return show(*text, fileName(path), [&] { collectNeighbours(path); });
}

bool Viewer::openSelect(const std::string& sql, const std::string& style) {
    if (!connection_.transaction())
        return report("A select needs a database to describe it.");
    const std::unique_ptr<VmPool, decltype(&vmPoolDestroy)> pool{vmPoolCreate(0), vmPoolDestroy};
    std::array<char, 256> error{};
    char* text = rvSyntaxFromSQL(pool.get(), nullptr, connection_.transaction(), sql.c_str(), nullptr, style.c_str(),
                                 error.data());
    if (!text)
        return report(fmt::format("The select cannot be shown: {}", error.data()));
    const std::string syntax = text;
    rvSyntaxFree(pool.get(), text);
    // A style that is not understood leaves the default one.
    styleRefused_ = error[0] != '\0';
    if (styleRefused_)
        report(
            fmt::format("{} The styles are style(type=tabular), grid, query, form, label, group, crosstab, graph, "
                        "ole, nested and richtext; the rows are shown in the default one.",
                        error.data()));
    nameBoxes("select");
    const bool shown = show(syntax, "select", [] {});
    nameBoxes(shown_);
    if (!shown)
        return false;
    completeGenerated();
    textWidths_.find(*this);
    return true;
}

// A generated graph names no category and no values, and a generated OLE object embeds no server, so the one would
// be empty and the other blank. The graph is given the first text column as its categories and the sum of the last
// number column as its values; for the OLE object the user is told why it shows nothing.
void Viewer::completeGenerated() {
    const std::string processing = describe("recordview.processing");
    if (processing == "6") {
        note("An OLE presentation shows the rows in the object that it embeds, and a generated one embeds none yet.");
        return;
    }
    if (processing != "3")
        return;
    std::string category, value;
    const int columns = std::atoi(describe("recordview.column.count").c_str());
    for (int column = 1; column <= columns; ++column) {
        const std::string type = describe(fmt::format("#{}.coltype", column).c_str());
        const std::string name = describe(fmt::format("#{}.name", column).c_str());
        if (type.starts_with("char") && category.empty())
            category = name;
        else if (type == "number" || type == "long" || type == "ulong" || type == "real" || type.starts_with("decimal"))
            value = name;
    }
    if (category.empty() || value.empty()) {
        note("The graph shows nothing: it needs a text column for its categories and a number column for its values.");
        return;
    }
    std::string statement = fmt::format(
        R"~(gr_1.category="{0}" gr_1.values="sum({1} for graph)" gr_1.title="{1} by {0}" gr_1.category.label="{0}" )~"
        R"~(gr_1.values.label="{1}")~",
        category, value);
    // Texts sized to the graph grow with a graph as large as the window until the category labels no longer fit
    // their columns; the viewer gives them the sizes of its other texts instead.
    for (const char* text :
         {"title.dispattr", "legend.dispattr", "series.dispattr", "series.labeldispattr", "category.dispattr",
          "category.labeldispattr", "values.dispattr", "values.labeldispattr"}) {
        const bool title = std::string_view{text} == "title.dispattr";
        statement += fmt::format(R"~( gr_1.{0}.autosize="0" gr_1.{0}.font.height="{1}")~", text, title ? -12 : -9);
    }
    if (const std::string refusal = modify(statement); !refusal.empty())
        note(fmt::format("The graph shows nothing: {}", refusal));
}

void Viewer::note(const std::string& message) {
    note_ = message;
    if (unattended())
        std::printf("%s\n", message.c_str());
    say(message);
}

bool Viewer::show(const std::string& text, const std::string& name, const std::function<void()>& findNeighbours) {
    std::array<char, RV_COMPILE_ERROR_SIZE> error{};
    // A rich-text definition compiled for a quiet owner gets no window, so it is shown as it would be interactively.
    const bool richText = text.find("processing=7") != std::string::npos;
    const RvHandle definition = rvCompile(text.c_str(), error.data(), richText ? &richTextOwner_ : &owner_, 0);
    if (!definition)
        return report(fmt::format("{}: {}", name, error.data()));
    findNeighbours();
    return showDefinition(definition, name);
}

bool Viewer::showDefinition(RvHandle definition, const std::string& name) {
    std::vector<std::string> names;
    if (!library_.empty())
        names.push_back(library_);
    for (size_t at = 0; at < options_.libraries.size();) {
        const size_t end = std::min(options_.libraries.find(';', at), options_.libraries.size());
        if (end > at)
            names.push_back(options_.libraries.substr(at, end - at));
        at = end + 1;
    }
    std::vector<const char*> libraries;
    libraries.reserve(names.size());
    for (const std::string& each : names)
        libraries.push_back(each.c_str());
    if (!libraries.empty())
        rvSetLibrary(definition, libraries.data(), static_cast<short>(libraries.size()));

    // The old definition ends with its window.
    if (view_)
        DestroyWindow(view_);
    failed_ = false;
    fromReport_ = false;
    typing_ = false;
    refusedId_.reset();
    note_.clear();
    queryTabStops_.forget();
    textWidths_ = {};
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL | RVS_SPLIT_SCROLL;
    view_ = rvCreateWindowEx(0, RV_CLASS_VIEW, "", kStyle, 0, 0, 0, 0, frame_, reinterpret_cast<HMENU>(kViewId),
                             module_, definition);
    if (!view_) {
        rvFree(definition);
        return report(fmt::format("{} cannot be shown.", name));
    }
    if (connection_.transaction())
        rvSetTrans(view_, connection_.transaction());
    send(RVM_FINISHCREATE);
    shown_ = name;
    SetWindowTextA(frame_, fmt::format("{} - {}", name, kTitle).c_str());
    placeChildren();
    SetFocus(view_);
    say("");
    showCounts();
    return true;
}

long Viewer::fetchRows() {
    return fromReport_ ? static_cast<long>(send(RVM_ROWCOUNT)) : retrieve();
}

void Viewer::stopRetrieving() {
    // The retrieve may end, and say so, before the cancel returns.
    stopped_ = true;
    stopped_ = rvDBCancel(view_) > 0;
}

long Viewer::retrieve() {
    if (!connection_.transaction()) {
        say("There is no database to retrieve from.");
        return -1;
    }
    refusedId_.reset();
    long rows = -1;
    onConnection([&] {
        rows = rvRetrieve(view_, nullptr, TRUE);
        retrieving_ = false;
        return rows >= 0 || stopped_;
    });
    // A stop before the first row leaves the retrieve without a result, which is no failure to the user.
    if (rows < 0 && stopped_)
        say(fmt::format("Stopped retrieving: {}", counted(static_cast<long>(send(RVM_ROWCOUNT)), "row")));
    else if (rows < 0 && lostConnection_)
        reportLostConnection("Retrieve again (F5) once the database can be reached.");
    else if (rows < 0)
        say("The rows could not be retrieved.");
    else if (rowsPending_)
        say("The first rows are here; the others come as they are scrolled to.");
    if (rows >= 0)
        textWidths_.fit(*this);
    showCounts();
    return rows;
}

bool Viewer::onConnection(const std::function<bool()>& work) {
    connectedAgain_.clear();
    reconnectError_.clear();
    lostConnection_ = false;
    watchingConnection_ = true;
    bool done = work();
    if (!done && lostConnection_) {
        if (connection_.reconnect()) {
            rvSetTrans(view_, connection_.transaction());
            connectedAgain_ = "Connected again. ";
            lostConnection_ = false;
            done = work();
        } else {
            reconnectError_ = connection_.error();
        }
    }
    watchingConnection_ = false;
    return done;
}

void Viewer::reportLostConnection(const std::string& what, const std::string& status, std::string_view when) {
    failed_ = true;
    say(status);
    report(
        reconnectError_.empty()
            ? fmt::format("The connection to the database was lost{} again after connecting again.\n\n{}", when, what)
            : fmt::format("The connection to the database was lost{}, and connecting again failed:\n\n{}\n\n{}", when,
                          reconnectError_, what));
}

void Viewer::waitForTheDatabase(const std::string& what) const {
    // A row that another holds locked keeps the window waiting for as long as the database waits. What is painted
    // reaches the screen at once on Windows, but under Wine only once the thread next looks for messages, which it
    // does not while it waits: a look that takes none and waits for nothing shows it.
    say(what + ": waiting for the database...");
    UpdateWindow(status_);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

std::string Viewer::saveError() const {
    std::string reason(std::max<short>(rvGetSaveAsErrorLength(view_), 0), '\0');
    if (reason.empty() || rvGetSaveAsError(view_, reason.data(), static_cast<short>(reason.size() + 1)) != RV_OK)
        return {};
    return ": " + reason;
}

bool Viewer::report(const std::string& problem) const {
    if (unattended()) {
        std::fprintf(stderr, "rvview: %s\n", problem.c_str());
        std::fflush(stderr);
    } else {
        ask(problem, MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

int Viewer::ask(const std::string& question, UINT buttons) const {
    return MessageBoxA(frame_, question.c_str(), boxTitle(), buttons);
}

void Viewer::nameBoxes(const std::string& name) {
    const std::string box = name.empty() ? std::string{kTitle} : fmt::format("{} - {}", kTitle, name);
    const size_t length = std::min(box.size(), boxTitle_.size() - 1);
    box.copy(boxTitle_.data(), length);
    boxTitle_[length] = '\0';
}

std::string Viewer::describe(const char* request) const {
    char* answer = rvDescribe(view_, request);
    std::string text = answer ? answer : "";
    rvStgFree(view_, answer);
    return text;
}

long Viewer::saveRows(const SaveFormat& format, const std::string& file) const {
    // A page is titled with the definition's message title, which the viewer makes that of its message boxes unless
    // the definition has one of its own. The boxes name the definition, so that with two viewers open it is plain
    // whose they are; a page is titled for the viewer alone.
    const bool page =
        std::abs(format.format) == RV_SAVE_HTML && unquote(describe("recordview.message.title")) == boxTitle();
    if (page)
        modify("recordview.message.title=" + quoted(kTitle));
    const auto rows =
        static_cast<long>(send(RVM_SAVEAS, static_cast<WPARAM>(format.format), reinterpret_cast<LPARAM>(file.c_str())));
    if (page)
        modify("recordview.message.title=" + quoted(boxTitle()));
    return rows;
}

std::string Viewer::modify(const std::string& statement) const {
    char* refusal = rvModify(view_, statement.c_str());
    std::string text = refusal ? refusal : "";
    rvStgFree(view_, refusal);
    return text;
}
