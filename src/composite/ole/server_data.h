// The rows of an ole object as its server takes them: tab-separated text, an RTF table or worksheet cells.
#pragma once

#include <ole2.h>

#include <kfvm/ole.h>

#include <string>
#include <utility>
#include <vector>

struct RvInstance;
struct RvOle;

// The rows to send, in the order of the object's groupby keys, and the runs of them that form one line each. Without
// grouping every row is a line of its own.
struct RvOleLines {
    std::vector<int> rows;
    std::vector<std::pair<int, int>> lines;  // [first, end) in rows
};

RvOleLines rvOleGroupRows(RvInstance& view, const RvOle& object, std::vector<int> rows);
// The order of two primary rows in what rvOleGroupRows makes: the first key that differs decides; 0 when none does.
int rvOleCompareRows(RvInstance& view, const RvOle& object, int first, int second);

// Each ends with a NUL.
std::string rvOleTextData(RvInstance& view, const RvOle& object, const RvOleLines& lines, bool header, bool graph);
std::string rvOleRtfTable(RvInstance& view, const RvOle& object, const RvOleLines& lines);

// Hands the rows to the server. 0, or -8 when the server refused them.
int rvOleSendData(RvInstance& view, VmOleObject* host, const RvOle& object, std::vector<int> rows, IDataObject& data);
