// The nested reports of a parent's rows: one child instance per report object, and for each parent row the rows that
// the child shows there.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "common/flags.h"
#include "model/row_store.h"
#include "model/value.h"

struct RvInstance;
struct RvReport;
struct RvTableDesc;

enum class RvNestEntryFlag : uint16_t {
    Unusable = 0x0200,  // a rich-text definition, or a crosstab with arguments outside a composite
    LoadFailed = 0x0400,
    NoRetrieve = 0x0800,  // kept when its children were let go of, and not retrieved again
    OwnRows = 0x1000,     // the definition brought rows, which every parent row gets a copy of
    CriteriaFailed = 0x4000,
};

// What a report shows for one parent row. While its child is attached to the row, the child's table holds these rows
// and this entry holds the child's empty ones.
struct RvNestEntry {
    std::shared_ptr<RvInstance> child;
    std::shared_ptr<RvRowStore> rows = std::make_shared<RvRowStore>();
    std::vector<RvValue> argumentValues;
    std::shared_ptr<RvTableDesc> crosstabSource;  // the source rows that a crosstab child calculated these from
    Flags<RvNestEntryFlag> flags;
};

// Hangs off a parent row's layout. Reports are told apart by their object, whatever band holds them.
struct RvNestRowRecord {
    std::map<const RvReport*, std::shared_ptr<RvNestEntry>> entries;
};

// Null when the row has no entry for the report.
std::shared_ptr<RvNestEntry> rvNestFindEntry(RvInstance& parent, const RvReport& report, int row);
