// Laying a RecordView out for another device than its window. Each guard puts the window's layout back when it ends.
#pragma once

#include <windows.h>

#include <memory>

struct RvInstance;

class RvOutputLayout {
public:
    RvOutputLayout(RvOutputLayout&&) noexcept;
    ~RvOutputLayout();

    // Sets RvState::Printing and the output resolution. Then, for each rvShowSheet, call rvPaintRegion. A row that is
    // taller than the page is continued by raising the viewport's inRowY.
    static RvOutputLayout forPrinter(RvInstance& view, HDC printer);

    // Sets RvMode::MetafileOutput and puts all rows on one endless page. Then call place() and rvPaintRegion.
    static RvOutputLayout forMetafile(RvInstance& view);
    // Of the whole report with its header and footer.
    SIZE reportSize() const;
    void place(SIZE size);

private:
    struct Saved;
    explicit RvOutputLayout(RvInstance& view);

    std::unique_ptr<Saved> saved_;
};
