// Query mode for every definition: a column out of the tab order takes no typed text, criteria included.
#pragma once

#include <string>
#include <vector>

class Viewer;

// A definition that only reads, as a generated one of a join, an expression or a table without a key is, has every
// column out of the tab order, and so takes no criterion in query mode. For as long as query mode lasts, each shown
// column out of the order is given a place after those in it, and afterwards the definition is as it was.
class QueryTabStops {
public:
    // Enters query mode or leaves it: the library's reason when it refused, else nothing.
    std::string switchTo(const Viewer& viewer, bool on);
    // The view was replaced, and the columns given places were its own.
    void forget() { columns_.clear(); }

private:
    void give(const Viewer& viewer);
    void takeBack(const Viewer& viewer);

    std::vector<short> columns_;
};
