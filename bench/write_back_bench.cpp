// Writing changed rows back to the database.
#include "harness.h"

#include <fmt/format.h>
#include <recordview/items.h>

#include <algorithm>

namespace {

constexpr int kKeyedRows = 10'000;

// Keys that are texts of digits, so that a view may read them as numbers too.
void makeKeyedTable() {
    VmDbStatement* db = vmDbStatementCreate("ODBC", "", "", "", kConnectionString);
    const ScopeExit free{[&] { vmDbFreeStatement(db); }};
    require(vmDbStatementConnect(db, "", "", "") == VM_DB_OK, "connecting");
    for (const std::string& sql :
         {std::string{"DROP TABLE IF EXISTS keyed"}, std::string{"CREATE TABLE keyed (k TEXT PRIMARY KEY, name TEXT)"},
          fmt::format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                      "WHERE i < {}) INSERT INTO keyed SELECT 100000 + i, 'name ' || i FROM n",
                      kKeyedRows)}) {
        require(vmDbPrepare(db, sql.c_str()) == VM_DB_OK && vmDbExecute(db, nullptr, 0) == VM_DB_OK, sql);
    }
    require(vmDbCommit(db) == VM_DB_OK, "committing the table");
}

std::string keyedDefinition(std::string_view keyType, int updateWhere) {
    return fmt::format(R"(release 6; recordview(units=1) detail(height=20)
        table(column=(type={} name=k dbname="k" key=yes update=yes)
        column=(type=char(30) name=name dbname="name" update=yes)
        retrieve="select {}, name from keyed order by k" update="keyed" updatewhere={})
        column(id=1 x="0" y="0" width="120" height="18" tabsequence=1)
        column(id=2 x="125" y="0" width="120" height="18" tabsequence=2))",
                       keyType, keyType == "long" ? "cast(k as integer)" : "k", updateWhere);
}

// The update of every row, in the view's transaction, which the view's connection rolls back as it ends.
double timeWriteBack(std::string_view keyType, int updateWhere) {
    const BenchView view{keyedDefinition(keyType, updateWhere)};
    require(view.retrieve() == kKeyedRows, "retrieving");
    for (int row = 1; row <= kKeyedRows; ++row)
        require(rvSetItemString(view, row, 2, fmt::format("changed {}", row).c_str()) == 0, "changing a row");
    return secondsOf([&] { require(view.send(RVM_UPDATE) == 0, "writing back"); });
}

// On SQLite a text key is asked of the database before its rows are written, since its driver may have cut it at a
// NUL, and under updatewhere=1 the texts that the update compares too. Read as a number, the same key finds the same
// rows by the same statements, and nothing is asked. The machine may be shared, so the trials take turns and the
// median of the ratios of each turn counts.
const Benchmark writeBack{"write_back", [] {
                              makeKeyedTable();
                              constexpr int kRounds = 15;
                              for (const int updateWhere : {0, 1}) {
                                  const PairedTimes times =
                                      pairedTrials([&] { return timeWriteBack("long", updateWhere); },
                                                   [&] { return timeWriteBack("char(10)", updateWhere); }, kRounds);
                                  reportRatio(fmt::format("write back 10000 changed rows, text keys asked, "
                                                          "updatewhere={}",
                                                          updateWhere),
                                              times, "the same keys read as numbers", 1.25);
                              }
                          }};

}  // namespace
