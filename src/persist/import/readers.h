// The readers behind a RecordView's import: tab-separated text and dBase II and III tables.
#pragma once

#include <memory>
#include <string>

#include "services/import_source.h"

// The last row of a range that ends only with the source.
inline constexpr int kRvImportToTheEnd = 0x7FFFFFFF;

enum RvImportCode {
    kRvImportNoData = -1,
    kRvImportNoText = -2,
    kRvImportBadRange = -3,
    kRvImportBadKind = -4,
    kRvImportNoFile = -5,
    kRvImportDamaged = -7,
    kRvImportNoImporter = -8,
    kRvImportStopped = -9,
    kRvImportBadVersion = -10,
};

// How a dBase date is written out.
enum class RvDateOrder { kMonthDayYear, kDayMonthYear, kYearMonthDay };
RvDateOrder rvUserDateOrder();

// Lines end at CR, LF or CR LF; fields end at a tab. A field that starts with a double quote runs to the next lone
// one, a doubled quote standing for one, and what follows it up to the tab is dropped.
RvOpenedImport rvOpenImportText(std::string text, int firstRow);
// The file's whole text; an empty file, or one in UTF-16, is refused.
RvOpenedImport rvOpenTextFile(const std::string& path, int firstRow);
// Deleted records are passed over; dates come in the given order, separated by "/".
RvOpenedImport rvOpenDbaseBytes(std::string bytes, int firstRow, RvDateOrder order);
RvOpenedImport rvOpenDbaseFile(const std::string& path, int firstRow);
