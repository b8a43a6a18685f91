// Retrieving, sorting, filtering and changing rows.
#include "harness.h"

#include <sql.h>
#include <sqlext.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sale {
    SQLINTEGER id;
    char customer[31];
    char region[11];
    SQL_DATE_STRUCT ordered;
    SQLINTEGER quantity;
    double amount;
};

// How the least loop binds the texts. Plain text is the driver's conversion to the code page, which keeps only the
// characters that the code page has: a program that must see the database's own characters reads them wide, as the
// view does.
enum class Texts { Plain, Wide };

// A database that rows are retrieved from, and how a program that must see its own characters binds its texts: wide,
// or plain where the driver has no wide texts and gives those of the database's encoding.
struct RowSource {
    std::string name;
    std::string connection;
    Texts texts;
};

// SQLite, and the PostgreSQL server that scripts/bench starts, through each of its drivers.
std::vector<RowSource> rowSources() {
    std::vector<RowSource> sources{{"SQLite", kConnectionString, Texts::Wide}};
    if (const char* server = std::getenv("RV_BENCH_POSTGRES")) {
        std::string ansi = server;
        const std::string_view unicode = "PostgreSQL Unicode";
        if (const size_t at = ansi.find(unicode); at != std::string::npos)
            ansi.replace(at, unicode.size(), "PostgreSQL ANSI");
        sources.push_back({"PostgreSQL Unicode", server, Texts::Wide});
        sources.push_back({"PostgreSQL ANSI", ansi, Texts::Plain});
    }
    if (const char* only = std::getenv("RV_BENCH_ONLY"))
        std::erase_if(sources, [&](const RowSource& source) { return source.name != only; });
    return sources;
}

// The driver's own cursor: it holds this many rows at a time in place of the whole result.
constexpr const char* kCursorOption = ";UseDeclareFetch=1;Fetch=10000";

// The least that a program can do to see every row.
class BareOdbc : NonCopyable {
public:
    explicit BareOdbc(const std::string& connection = kConnectionString) {
        SQLAllocEnv(&environment_);
        SQLAllocConnect(environment_, &connection_);
        std::string text = connection;
        require(SQL_SUCCEEDED(SQLDriverConnect(connection_, nullptr, sqlText(text), SQL_NTS, nullptr, 0, nullptr,
                                               SQL_DRIVER_NOPROMPT)),
                "connecting");
    }
    ~BareOdbc() {
        SQLDisconnect(connection_);
        SQLFreeConnect(connection_);
        SQLFreeEnv(environment_);
    }

    void fetchAll(Texts texts, auto&& take) const {
        SQLHSTMT statement = nullptr;
        SQLAllocStmt(connection_, &statement);
        const ScopeExit release{[&] { SQLFreeStmt(statement, SQL_DROP); }};
        std::string select = salesSelect(kSalesRows);
        require(SQL_SUCCEEDED(SQLExecDirect(statement, sqlText(select), SQL_NTS)), "selecting");

        Sale sale{};
        std::array<SQLLEN, kAmount + 1> lengths{};
        const auto bind = [&](SalesColumn column, SQLSMALLINT type, auto& field) {
            SQLBindCol(statement, column, type, &field, sizeof field, &lengths[column]);
        };
        bind(kId, SQL_C_LONG, sale.id);
        std::array<SQLWCHAR, std::size(Sale{}.customer)> wideCustomer{};
        std::array<SQLWCHAR, std::size(Sale{}.region)> wideRegion{};
        if (texts == Texts::Wide) {
            bind(kCustomer, SQL_C_WCHAR, wideCustomer);
            bind(kRegion, SQL_C_WCHAR, wideRegion);
        } else {
            bind(kCustomer, SQL_C_CHAR, sale.customer);
            bind(kRegion, SQL_C_CHAR, sale.region);
        }
        bind(kOrdered, SQL_C_DATE, sale.ordered);
        bind(kQuantity, SQL_C_LONG, sale.quantity);
        bind(kAmount, SQL_C_DOUBLE, sale.amount);
        while (SQL_SUCCEEDED(SQLFetch(statement)))
            take(sale);
    }

private:
    static SQLCHAR* sqlText(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

    SQLHENV environment_ = nullptr;
    SQLHDBC connection_ = nullptr;
};

std::vector<Sale> allSales() {
    std::vector<Sale> sales;
    sales.reserve(kSalesRows);
    BareOdbc{}.fetchAll(Texts::Plain, [&](const Sale& sale) { sales.push_back(sale); });
    return sales;
}

// Named to run first: later on the heap has free memory of its own to hand out.
const Benchmark memory{"_memory", [] {
                           const BenchView view{salesDefinition(kSalesRows)};
                           const double heapBefore = bytesInUse();
                           const WorkingSet before = workingSet();
                           require(view.retrieve() == kSalesRows, "retrieving");
                           view.paint();
                           const WorkingSet after = workingSet();
                           const double buffers = std::stod(view.describe("recordview.storage"));
                           reportBytes("memory held per row", (bytesInUse() - heapBefore) / kSalesRows, 200);
                           reportBytes("working set per row", (after.now - before.now) / kSalesRows,
                                       "the buffers' count", buffers / kSalesRows, 240);
                           constexpr double kMostHeld = 240e6;
                           reportBytes("working set, 1000000 rows retrieved", after.now, "before", before.now,
                                       kMostHeld);
                           reportBytes("peak working set", after.peak, "before", before.peak, kMostHeld);
                       }};

// The retrieve of each database against the least loop through the same driver, with the same binding of texts.
const Benchmark retrieve{
    "retrieve", [] {
        // On a machine that others share, the median of seven rounds moves by a tenth from one run to the next.
        constexpr int kRetrieveRounds = 15;
        for (const RowSource& source : rowSources()) {
            const PairedTimes times = pairedTrials(
                [&] {
                    const BareOdbc odbc{source.connection};
                    return secondsOf([&] { odbc.fetchAll(source.texts, [](const Sale&) {}); }, "bind and fetch");
                },
                [&] {
                    const BenchView view{salesDefinition(kSalesRows), {.connection = source.connection.c_str()}};
                    return secondsOf([&] { require(view.retrieve() == kSalesRows, "retrieving"); }, "the retrieve");
                },
                kRetrieveRounds);
            const bool isSqlite = source.name == "SQLite";
            reportRatio(fmt::format("retrieve 1000000 rows, {}", source.name), times,
                        source.texts == Texts::Wide ? "bind and fetch, texts wide" : "bind and fetch, texts plain",
                        isSqlite ? 1.25 : 1.15);
        }
    }};

// In a process of its own: rvbench --child retrieve_peak CONNECTION bare|view|first-screen. Writes the seconds of the
// work and the peak working set of the process in bytes. The first screen is that of a retrieve as needed.
const ChildWork retrievePeak{
    "retrieve_peak", [](std::span<char*> arguments) {
        require(arguments.size() == 2, "naming the connection and the work");
        const std::string connection = arguments[0], work = arguments[1];
        double seconds = 0;
        if (work == "bare") {
            const BareOdbc odbc{connection};
            const Texts texts = connection.find("ANSI") == std::string::npos ? Texts::Wide : Texts::Plain;
            seconds = secondsOf([&] { odbc.fetchAll(texts, [](const Sale&) {}); });
        } else {
            std::string definition = salesDefinition(kSalesRows);
            if (work == "first-screen")
                definition.replace(definition.find(R"(update="sales")"), 14, R"(update="sales" retrieve.asneeded=yes)");
            const BenchView view{definition, {.connection = connection.c_str()}};
            seconds = secondsOf([&] { require(view.retrieve() > 0, "retrieving"); });
            if (work == "view")
                require(view.rowCount() == kSalesRows, "retrieving every row");
        }
        fmt::print("{} {}\n", seconds, workingSet().peak);
    }};

struct ChildRun {
    double seconds = 0, peak = 0;
};

ChildRun runRetrievePeak(const std::string& connection, std::string_view work) {
    const std::string output = runChild("retrieve_peak", {connection, std::string{work}});
    ChildRun run;
    require(std::sscanf(output.c_str(), "%lf %lf", &run.seconds, &run.peak) == 2, "reading the child's figures");
    return run;
}

// What a process holds at most while it retrieves, each in a process of its own; with the driver's cursor on a server,
// too, which also brings the first screen of a retrieve as needed.
const Benchmark retrieveMemory{
    "retrieve_memory", [] {
        for (const RowSource& source : rowSources()) {
            const ChildRun bare = runRetrievePeak(source.connection, "bare");
            const ChildRun view = runRetrievePeak(source.connection, "view");
            reportBytes(fmt::format("peak working set, {}", source.name), view.peak, "bind and fetch", bare.peak,
                        source.name == "SQLite" ? 240e6 : 400e6);
            if (source.name == "SQLite")
                continue;
            const std::string cursor = source.connection + kCursorOption;
            const ChildRun cursorBare = runRetrievePeak(cursor, "bare");
            const ChildRun cursorView = runRetrievePeak(cursor, "view");
            reportBytes(fmt::format("peak working set, {}, cursor", source.name), cursorView.peak, "bind and fetch",
                        cursorBare.peak, 240e6);
            const PairedTimes first =
                pairedTrials([&] { return runRetrievePeak(source.connection, "first-screen").seconds; },
                             [&] { return runRetrievePeak(cursor, "first-screen").seconds; }, 3);
            reportRatio(fmt::format("first screen as needed, {}, cursor", source.name), first, "without a cursor", 0.2);
        }
    }};

// A checksum of every value of the rows as the view holds them, in their types, nulls included, in the order of their
// keys: a change to how rows are read must leave it as it was. rvbench --child retrieve_checksum CONNECTION writes it.
const ChildWork retrieveChecksum{
    "retrieve_checksum", [](std::span<char*> arguments) {
        require(arguments.size() == 1, "naming the connection");
        const BenchView view{salesDefinition(kSalesRows), {.connection = arguments[0]}};
        require(view.retrieve() == kSalesRows, "retrieving");
        // A server may hand out the rows of a table in another order when another scan of it is running.
        view.send(RVM_SETSORT, 0, "id A");
        view.send(RVM_SORT);
        uint64_t hash = 14695981039346656037u;
        const auto add = [&hash](const void* bytes, size_t size) {
            for (size_t at = 0; at < size; ++at)
                hash = (hash ^ static_cast<const unsigned char*>(bytes)[at]) * 1099511628211u;
        };
        for (LONG row = 1; row <= kSalesRows; ++row) {
            for (short column = kId; column <= kAmount; ++column) {
                short found = 0;
                if (column == kCustomer || column == kRegion) {
                    std::array<char, 64> text{};
                    found = rvGetItemString(view, row, column, text.data(), text.size(), 0, FALSE);
                    add(text.data(), std::strlen(text.data()));
                } else if (column == kOrdered) {
                    VmDateTime date{};
                    found = rvGetItemDateTime(view, row, column, &date, 0, FALSE);
                    add(&date, sizeof date);
                } else {
                    double number = 0;
                    found = rvGetItemDouble(view, row, column, &number, 0, FALSE);
                    add(&number, sizeof number);
                }
                add(&found, sizeof found);
            }
        }
        fmt::print("{:016x}\n", hash);
    }};

const Benchmark retrieveValues{"retrieve_values", [] {
                                   for (const RowSource& source : rowSources()) {
                                       std::string checksum = runChild("retrieve_checksum", {source.connection});
                                       checksum.erase(checksum.find_last_not_of("\r\n") + 1);
                                       reportText(fmt::format("checksum of 1000000 rows, {}", source.name), checksum);
                                   }
                               }};

// Dispatching messages between rows keeps the window alive and should cost little beside the rows.
const Benchmark interactiveRetrieve{
    "interactive_retrieve", [] {
        const auto timed = [](bool interactive, std::string_view work) {
            const BenchView view{salesDefinition(kSalesRows)};
            return secondsOf([&] { require(view.retrieve(interactive) == kSalesRows, "retrieving"); }, work);
        };
        const std::function<double()> trials[] = {
            [&] { return timed(false, "the plain retrieve"); },
            [&] { return timed(true, "the interactive retrieve"); },
        };
        const std::vector<double> best = bestOfEach(trials);
        reportRatio(fmt::format("interactive retrieve, {} rows", kSalesRows), best[1], "the plain retrieve", best[0],
                    1.5);
    }};

const Benchmark sort{
    "sort", [] {
        const std::vector<Sale> sales = allSales();
        const double bare = bestOf([&] {
            std::vector<const Sale*> rows;
            rows.reserve(sales.size());
            for (const Sale& sale : sales)
                rows.push_back(&sale);
            return secondsOf([&] {
                std::ranges::stable_sort(
                    rows, [](const Sale* a, const Sale* b) { return std::strcmp(a->customer, b->customer) < 0; });
            });
        });
        const double ours = bestOf([] {
            const BenchView view{salesDefinition(kSalesRows)};
            view.retrieve();
            view.send(RVM_SETSORT, 0, "customer A");
            const double seconds = secondsOf([&] { view.send(RVM_SORT); });
            require(view.describe("evaluate('customer', 20)") == view.describe("evaluate('min(customer)', 1)"),
                    "sorting");
            return seconds;
        });
        reportRatio("sort them on a text", ours, "std::stable_sort", bare, 1);
    }};

const Benchmark filter{"filter", [] {
                           const std::vector<Sale> sales = allSales();
                           std::vector<const Sale*> kept;
                           const double bare = bestOf([&] {
                               kept = {};
                               return secondsOf([&] {
                                   for (const Sale& sale : sales) {
                                       if (sale.quantity > 50 && sale.amount < 5000)
                                           kept.push_back(&sale);
                                   }
                               });
                           });
                           const double ours = bestOf([&] {
                               const BenchView view{salesDefinition(kSalesRows)};
                               view.retrieve();
                               view.send(RVM_SETFILTER, 0, "quantity > 50 and amount < 5000");
                               const double seconds = secondsOf([&] { view.send(RVM_FILTER); });
                               require(view.rowCount() == std::ssize(kept), "filtering");
                               return seconds;
                           });
                           reportRatio("filter them", ours, "a loop over structs", bare, 30);
                       }};

// Times one call for each row number, and the painting that shows the new sum.
double timeEdits(int retrieved, int calls, const std::function<void(const BenchView&, int)>& edit) {
    const BenchView view{salesDefinition(
        retrieved, R"-(compute(band=footer expression="sum(amount)" x="0" y="0" width="120" height="18"))-")};
    view.retrieve();
    return secondsOf([&] {
        for (int row = 1; row <= calls; ++row)
            edit(view, row);
        view.paint();
    });
}

const Benchmark edits{"edits", [] {
                          constexpr int kCalls = 100'000;
                          reportScaling("appends, with a sum", kCalls, [](int count) {
                              return timeEdits(0, count, [](const BenchView& view, int row) {
                                  require(view.send(RVM_INSERTROW) == row, "appending");
                              });
                          });
                          reportScaling("item changes, with a sum", kCalls, [](int count) {
                              return timeEdits(count, count, [](const BenchView& view, int row) {
                                  const double amount = row;
                                  require(rvSetItemDouble(view, row, kAmount, &amount) == RV_OK, "changing");
                              });
                          });
                          reportScaling("deletes, with a sum", kCalls, [](int count) {
                              return timeEdits(count, count, [=](const BenchView& view, int row) {
                                  require(view.send(RVM_DELETEROW, 0, count + 1 - row) > 0, "deleting");
                              });
                          });
                      }};

constexpr int kShownRows = 10'000;

// A view that shows the first of its rows, and a sum of all of them in the footer.
BenchView viewWithSum(int rows) {
    return BenchView{salesDefinition(
        rows, R"-(compute(band=footer expression="sum(amount)" x="0" y="0" width="120" height="18"))-")};
}

// Each call's time, the first one being given the last row.
double timeEachCall(bool redraw, const std::function<void(const BenchView&, int)>& edit) {
    constexpr int kCalls = 200;
    const BenchView view = viewWithSum(kShownRows);
    require(view.retrieve() == kShownRows, "retrieving");
    view.paint();
    if (!redraw)
        SendMessageA(view, WM_SETREDRAW, FALSE, 0);
    const double seconds = secondsOf([&] {
        for (int call = 1; call <= kCalls; ++call)
            edit(view, kShownRows + 1 - call);
    });
    if (!redraw)
        SendMessageA(view, WM_SETREDRAW, TRUE, 0);
    return seconds / kCalls;
}

// Where the view shows the sum.
RECT sumField(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {0, client.bottom - 20, 120, client.bottom - 2};
}

// Each paint of the rectangle, invalidated and then painted by UpdateWindow, as an edit of the view paints it.
double timePaintsOf(HWND window, const RECT& rect) {
    constexpr int kPaints = 200;
    return secondsOf([&] {
               for (int paint = 0; paint < kPaints; ++paint) {
                   InvalidateRect(window, &rect, FALSE);
                   UpdateWindow(window);
               }
           }) /
           kPaints;
}

// What an edit that changes the sum must paint at least: the sum's field, and nothing else.
double timeRepaintOfTheSum() {
    const BenchView view = viewWithSum(kShownRows);
    require(view.retrieve() == kShownRows, "retrieving");
    view.paint();
    return timePaintsOf(view, sumField(view));
}

// What the system takes to paint the same rectangle of a window that draws nothing: the least that any edit costs
// which must be seen on the screen when it returns. What a paint costs the system depends on the kind of window, so
// this one is of the view's kind and size: a child of a popup, with a vertical scroll bar. A top-level static control,
// which also draws its text and background, takes much longer.
double timeEmptyPaint() {
    const EmptyView window;
    return timePaintsOf(window, sumField(window));
}

void appendRow(const BenchView& view, int) {
    require(view.send(RVM_INSERTROW) > 0, "appending");
}

void deleteRow(const BenchView& view, int row) {
    require(view.send(RVM_DELETEROW, 0, row) > 0, "deleting");
}

const Benchmark shownEdits{"shown_edits", [] {
                               const std::function<double()> trials[] = {
                                   [] { return timeEachCall(true, appendRow); },
                                   [] { return timeEachCall(false, appendRow); },
                                   [] { return timeEachCall(true, deleteRow); },
                                   [] { return timeEachCall(false, deleteRow); },
                                   timeRepaintOfTheSum,
                                   timeEmptyPaint,
                               };
                               const std::vector<double> best = bestOfEach(trials);
                               const double emptyPaint = best[5];
                               const auto compare = [&](std::string_view work, double shown, double redrawOff) {
                                   reportCallRatio(fmt::format("{}, shown", work), shown, "redraw off", redrawOff, 3);
                                   // An edit that waited for a paint message would cost at least the call and an
                                   // empty paint; one that is painted without a message may cost less.
                                   reportCallRatio(fmt::format("{}, shown", work), shown,
                                                   "redraw off and an empty paint", redrawOff + emptyPaint, 2);
                                   reportCall(fmt::format("{}, redraw off", work), redrawOff, 50);
                               };
                               compare("an append with a sum", best[0], best[1]);
                               compare("a delete with a sum", best[2], best[3]);
                               // Three times the call leaves twice the call for painting, and the view's own drawing of
                               // the sum has to fit in that: what the system takes for the paint does not count.
                               reportCallRatio(
                                   fmt::format("the sum's field painted, less {:.1f} us empty", emptyPaint * 1e6),
                                   best[4] - emptyPaint, "an append, redraw off", best[1], 2);
                           }};

// Fills the processor's caches with other memory: 100,000 rows fit in a large one, and a million do not, which
// would make a search look as if it grew faster than its rows.
void evictCaches() {
    constexpr size_t kBytes = 128 << 20;
    static std::vector<char> other(kBytes);
    for (size_t at = 0; at < other.size(); at += 64)
        ++other[at];
}

// The row sought is the last, so that the whole buffer is searched.
const Benchmark find{
    "find", [] {
        reportScaling("rows searched by rvFind", kSalesRows, [](int rows) {
            const BenchView view{salesDefinition(rows)};
            require(view.retrieve() == rows, "retrieving");
            const std::string condition = fmt::format("id = {}", rows);
            require(rvFind(view, condition.c_str(), 1, rows) == rows, "finding");
            evictCaches();
            return secondsOf([&] { require(rvFind(view, condition.c_str(), 1, rows) == rows, "finding"); });
        });
    }};

}  // namespace
