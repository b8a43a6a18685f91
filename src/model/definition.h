// A compiled definition as plain data: its settings, table, bands, groups and objects.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/text.h"
#include "model/band.h"
#include "model/instance_flags.h"
#include "model/settings.h"
#include "model/table.h"

struct RvCrosstabDef;

enum class RvUnits : uint16_t { Base = 0, Pixels = 1, ThousandthsInch = 2, ThousandthsCentimetre = 3 };

enum class RvProcessing : uint16_t {
    Default = 0,
    Grid = 1,
    Label = 2,
    Graph = 3,
    Crosstab = 4,
    Composite = 5,
    Ole = 6,
    RichText = 7,
};

// The settings that can be copied from one definition to another.
struct RvSettings {
    RvProcessing processing = RvProcessing::Default;
    RvUnits units = RvUnits::Base;
    RvColorWord color = kColorWindow;
    RvAttr pointer;
    std::optional<std::string> messageTitle;
    std::optional<std::string> sparseNames;  // Separated by tabs.
    int timerInterval = 0;
    int rowsPerDetail = 1;
    int rowResize = 0;
    int fontBias = 0;
    int gridLines = 0;
    int32_t gridColor = -1;
    int zoom = 0;         // Percent; 0 for none.
    int previewZoom = 0;  // Likewise.
    int reportWidth = 0;  // The right edge of the widest object, in units.
    RvPrintSettings print;
    RvLabelSettings label;
    RvHtmlSettings html;
    RvHelpSettings help;
    Flags<RvState> stateFlags;
    Flags<RvMode> modeFlags{RvMode::GridColumnMove, RvMode::PrintCollate};
    Flags<RvAux> auxFlags;
};

class RvDefinition : public RvSettings {
public:
    RvDefinition();

    // There always is one; without a table statement it has no columns.
    RvTableDesc& table() const { return *table_; }
    // Installs another description and hands back the one that was there.
    std::shared_ptr<RvTableDesc> exchangeTable(std::shared_ptr<RvTableDesc> table);

    RvBand& header() const { return *headers.front(); }
    // The band written as header[number], or null.
    RvBand* findHeader(int number) const;
    RvBand& addHeader(int number);
    RvBand& backgroundBand();  // Made on first use, as is the foreground.
    RvBand& foregroundBand();
    RvGroup& addGroup(int level);
    int groupCount() const { return static_cast<int>(groups.size()); }

    // In the order of every search: foreground, headers, detail, footer, summary, each group's header and trailer,
    // background.
    std::vector<RvBand*> bands() const;
    // The objects of those bands in that order, then the rich-text fields. The list is a snapshot.
    std::vector<RvObject*> objects() const;
    template <class Record>
    std::vector<Record*> objectsOf() const {
        std::vector<Record*> found;
        for (RvObject* object : objects()) {
            if (Record* record = object->as<Record>())
                found.push_back(record);
        }
        return found;
    }

    // The object of that name, in any case, or null. Of several with one name, the one entered first.
    RvObject* findObject(std::string_view name) const;
    void enterName(RvObject& object);
    // Builds the name index afresh, after objects were renamed, removed or replaced.
    void rebuildNames();
    // Differs after either of those, and between definitions: a living object found by name can be kept by it.
    uint64_t namesVersion() const { return namesVersion_; }

    bool isRichText() const { return processing == RvProcessing::RichText; }
    bool isGridLike() const { return processing == RvProcessing::Grid || processing == RvProcessing::Crosstab; }
    // The crosstab object of the foreground band; null in any other style.
    RvCrosstabDef* crosstabObject() const;
    // The next id for a computed field; 0 when they have run out.
    int takeComputeId();

    std::vector<std::unique_ptr<RvBand>> headers;     // Never empty; ordered by index.
    std::unique_ptr<RvBand> detail, footer, summary;  // Never null.
    std::unique_ptr<RvBand> background, foreground;   // Null until they get an object.
    std::vector<std::unique_ptr<RvGroup>> groups;     // Outermost first.
    RvRichTextDef richText;
    RvAggregateList pageAggregates, objectAggregates;
    int lastComputeId;

private:
    std::shared_ptr<RvTableDesc> table_;
    std::unordered_map<std::string, RvObjectRef, NoCaseHash, NoCaseEqual> names_;
    uint64_t namesVersion_ = 0;
};
