// A graph behind its handle, and ways to read what it holds and what it draws.
#pragma once

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <recordview/graph.h>

#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "support/canvas.h"

using Texts = std::vector<std::string>;

inline constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

// The position is the reference point given when the text was drawn, which need not be the top
// left of its box.
struct DrawnText {
    std::string text;
    POINT at;
};

struct Hit {
    int object = BGR_OBJECT_NONE;
    int series = 0;
    int item = 0;

    bool operator==(const Hit&) const = default;
    // GoogleTest finds this by its name and uses it in failure messages, where a hit reads as
    // object/series/item.
    friend void PrintTo(const Hit& hit, std::ostream* out) {
        *out << hit.object << '/' << hit.series << '/' << hit.item;
    }
};

// The record keeps just the address, so what it points to must live until the record has been
// used. This holds for the text and date-time overloads too; a number is stored in the record
// itself.
inline BgrObjectData recordOf(const void* address, uint16_t type) {
    return {.data = {.pointer = address}, .type = type};
}
inline BgrObjectData recordOf(const char* text) {
    return recordOf(text, BGR_HOST_STRING);
}
inline BgrObjectData recordOf(int32_t number) {
    return {.data = {.longValue = number}, .type = BGR_HOST_LONG};
}
inline BgrObjectData recordOf(const RvDateTime& moment) {
    return recordOf(&moment, BGR_HOST_DATETIME);
}
// The flag is what marks the value as null; the type is still filled in.
inline constexpr BgrObjectData kNullRecord{.flags = BGR_DATA_IS_NULL, .type = BGR_HOST_LONG};

// Reads a graph that someone else owns.
class GraphReader {
public:
    static constexpr int kWidth = 400, kHeight = 300;

    explicit GraphReader(BgrGraphHandle handle) : handle_{handle} {}
    // Lets a reader or a Graph be passed straight to the BGR_ functions and compared with nullptr.
    operator BgrGraphHandle() const { return handle_; }

    Texts categories() const {
        Texts labels;
        for (int number = 1; number <= BGR_GetCategoryCount(handle_); ++number)
            labels.push_back(BGR_GetCategoryLabel(handle_, number));
        return labels;
    }

    // Each series as "name: 1 - 3", where a dash is a null item.
    Texts series() const {
        Texts all;
        // Series, items and categories are all numbered from 1, so the count itself is the last
        // valid number.
        for (int number = 1; number <= BGR_GetSeriesCount(handle_); ++number) {
            std::string& text = all.emplace_back(BGR_GetSeriesName(handle_, number) + std::string{":"});
            for (int item = 1; item <= BGR_GetItemCount(handle_, number); ++item) {
                const double value = BGR_GetItemNumber(handle_, number, item, BGR_ITEM_VALUE);
                // A whole number is written without a fraction, so 3.0 reads "3" and 2.5 reads
                // "2.5".
                text += BGR_ItemIsNull(handle_, number, item) ? " -" : fmt::format(" {}", value);
            }
        }
        return all;
    }

    std::unique_ptr<Canvas> picture(int width = kWidth, int height = kHeight) const {
        auto canvas = std::make_unique<Canvas>(width, height);
        EXPECT_EQ(BGR_ShowGraph(handle_, *canvas, 0, 0, width, height), BGR_OK);
        return canvas;
    }

    // The texts that a drawing records in a metafile, in painting order.
    std::vector<DrawnText> drawnTexts(int width = kWidth, int height = kHeight) const {
        const WindowDc screen{nullptr};
        // Without a file name the metafile is kept in memory; the screen serves as its reference
        // device.
        const HDC recorder = CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
        EXPECT_EQ(BGR_ShowGraphDirect(handle_, screen, recorder, 0, 0, width, height), BGR_OK);
        // Closing ends the recording and turns the device context into a metafile handle, so it
        // must come after the drawing and before the enumeration.
        const UniqueEnhMetafile metafile{CloseEnhMetaFile(recorder)};
        std::vector<DrawnText> found;
        // The callback runs before this call returns, so it can be given the address of a local
        // vector.
        EnumEnhMetaFile(nullptr, metafile.get(), collectText, &found, nullptr);
        return found;
    }

    // The texts that belong to one part of the graph; those of an axis from the bottom left.
    Texts textsOf(int painterObject, int width = kWidth, int height = kHeight) const;

    Hit hitAt(POINT point) const {
        Hit hit;
        EXPECT_EQ(BGR_GetClickedObject(handle_, &point, &hit.object, &hit.series, &hit.item), BGR_OK);
        return hit;
    }

private:
    static int CALLBACK collectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM found) {
        if (record->iType == EMR_EXTTEXTOUTW) {
            const EMRTEXT& text = reinterpret_cast<const EMREXTTEXTOUTW*>(record)->emrtext;
            // The offset counts bytes from the start of the record, hence the step through a char
            // pointer. The characters are then narrowed one at a time, which keeps ASCII text
            // intact but not other characters.
            const auto* wide = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(record) + text.offString);
            reinterpret_cast<std::vector<DrawnText>*>(found)->push_back(
                {{wide, wide + text.nChars}, {text.ptlReference.x, text.ptlReference.y}});
        }
        // Any other value than zero goes on to the next record.
        return TRUE;
    }

    BgrGraphHandle handle_;
};

// Owns its graph and destroys it at the end of its life; a copy would destroy the same handle
// twice.
class Graph : public GraphReader, NonCopyable {
public:
    explicit Graph(BgrGraphHandle owned) : GraphReader{owned} {}
    explicit Graph(int type = BGR_TYPE_COLUMN) : Graph{BGR_CreateGraph(nullptr, nullptr, nullptr, kWidth, kHeight)} {
        BGR_SetGraphType(*this, type);
    }
    ~Graph() { BGR_DestroyGraph(*this); }

    // The values go to the categories "A", "B" and so on.
    int add(const char* name, std::initializer_list<double> values) const {
        // For example, {1, 3} puts 1 in "A" and 3 in "B". The labels are single letters, so 26
        // values are the most that stay within the alphabet. The series number is returned for use
        // in later calls.
        const int number = BGR_CreateSeries(*this, name, 0);
        char category[] = "A";
        for (const double value : values) {
            EXPECT_GT(BGR_InsertItem(*this, number, 0, value, category), 0);
            ++category[0];
        }
        return number;
    }

    int addPair(int series, const BgrObjectData& category, const BgrObjectData& value) const {
        // The category comes first and the value second.
        const BgrObjectData pair[] = {category, value};
        return BGR_InsertItemObData(*this, series, 0, pair, BGR_KIND_XY);
    }

    template <class Change>
    void changeText(int kind, Change change) const {
        // Reads the whole look, changes the copy and writes it back, so what the change does not
        // touch keeps its value. The function must return void because ASSERT_EQ leaves it with a
        // plain return.
        BgrDisplayAttributes look{};
        ASSERT_EQ(BGR_GetDisplayAttributes(*this, kind, &look), BGR_OK);
        change(look);
        ASSERT_EQ(BGR_SetDisplayAttributes(*this, kind, &look), BGR_OK);
    }

    // The format is always written too: leaving it out sets it to null rather than keeping the old
    // one.
    void setWording(int kind, const char* expression, const char* format = nullptr) const {
        changeText(kind, [&](BgrDisplayAttributes& look) {
            look.expression = expression;
            look.format = format;
        });
    }
};

inline POINT centerOf(const RECT& rect) {
    // Halves are dropped, so from 0 to 5 the middle is 2.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}
