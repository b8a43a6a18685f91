// Keeping two RecordViews that show the same rows up to date: change blobs carry the rows whose status is set, with
// their identities; the row-state map tells whose rows they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RvItemReader;
class RvItemWriter;
class RvRowStore;
struct RvInstance;

// The results of applying a blob.
inline constexpr int kRvBlobRefused = -1;   // not a change blob, or damaged
inline constexpr int kRvMapConflict = -2;   // more than two sides
inline constexpr int kRvOtherColumns = -3;  // column count or types differ

// Nothing when no row has its status set. `records` is the number of rows written.
std::optional<std::string> rvEncodeChanges(RvInstance& view, int& records);
// 0, or one of the codes above; a refused blob changes nothing.
int rvApplyChanges(RvInstance& view, std::string_view blob);

std::string rvEncodeStateStatus(RvInstance& view);

// The row-state map as a count and three words an entry. Reading fills the translation from the writer's entries to
// ours; it answers 0 or kRvMapConflict, and throws RvDamagedData.
void rvWriteStateMap(RvItemWriter& out, RvRowStore& rows, uint32_t owner);
int rvReadStateMap(RvItemReader& in, RvRowStore& rows, uint32_t owner, std::vector<uint32_t>& translation);

// How an instance names itself in the map.
uint32_t rvStateOwner(const RvInstance& view);
