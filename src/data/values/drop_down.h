// Looking values up in the child RecordView of a drop-down column. Rows of the child count from 1; 0 is none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/stand_in_text.h"

class RvInstance;
struct RvColumn;

enum class RvDropDownKey { Data, Display };

// The first child row whose data or display column equals the text. An empty text finds null.
int rvDropDownFindRow(RvInstance& view, const RvColumn& object, std::string_view key, RvDropDownKey by);

// What the column shows in a primary row (from 0): the child's display value, or without a match its own value.
std::string rvGetDisplayValue(RvInstance& view, int row, const RvColumn& object, bool useFormat = true);

// The data value behind a display text, which is itself when no child row shows it. Nothing for null.
std::optional<std::string> rvDropDownTextToData(RvInstance& view, const RvColumn& object, std::string text);

// What the child's rows make of a data text that was picked or typed: nothing where no row holds it. A row that shows
// stand-ins holds the database's own text beside them; rows that hold the text in different ways, or a stand-in whose
// own text is not known, leave it unclear.
std::optional<RvEditedText> rvDropDownOwnText(RvInstance& view, const RvColumn& object, std::string_view data);

// These two need `child` to be the list of the parent's current column, and ignore case.
// The first row whose display value begins with the text.
int rvDropDownFindPrefix(RvInstance& child, RvInstance& parent, std::string_view typed);
// Selects the next such row, wrapping around, and puts its display value into the parent's editor.
bool rvDropDownIncrementalSearch(RvInstance& child, RvInstance& parent, std::string_view typed);

// When the RecordView is the list of another one's column, redraws that column: its display values may have changed.
void rvDropDownRedrawOwner(const RvInstance& child);

// Retrieves the children that have no rows with the parent's connection: one column's, or all.
void rvRetrieveChild(RvInstance& view, const RvColumn* object = nullptr);

// Whether this drop-down list, or one that it is a list of, was loaded under the name.
bool rvMatchNameInParents(RvInstance& view, std::string_view name);
