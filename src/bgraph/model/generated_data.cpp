// The data that previews show.
#include "bgraph/model/graph.h"
#include "bgraph/model/names.h"

namespace {

constexpr int kSeriesCount = 3;
constexpr int kItemCount = 5;
constexpr int kFirstYear = 1995;
constexpr int kFirstHour = 8;

constexpr std::string_view kTestNames[kSeriesCount] = {"Unix", "Mac", "Windows"};
constexpr std::string_view kCategoryTexts[kItemCount] = {"A", "B", "C", "D", "E"};
constexpr double kValues[kSeriesCount][kItemCount] = {
    {250, 150, 200, 130, 100}, {500, 450, 300, 200, 175}, {689, 721, 823, 893, 949}};
constexpr double kXValues[kSeriesCount][kItemCount] = {
    {10, 20, 30, 40, 50}, {10, 45, 30, 62, 17}, {82, 52, 12, 61, 32}};

// The series moves the year as well as the hour, so the values of two series at the same item
// differ even if just the date or the time is kept. Series 1, item 2 gives year 1996 and hour 11.
BgrValue moment(BgrDataType type, int series, int item) {
    const RvDateTime both = RvDateTime::make(kFirstYear + series, item + 1, 1, kFirstHour + series + item, 0, 0);
    return BgrValue{type == BgrDataType::Date ? both.datePart() : type == BgrDataType::Time ? both.timePart() : both};
}

BgrValue categoryFor(const BgrGraph& graph, int series, int item) {
    const BgrDataType type = graph.axis(BgrAxisKind::Category).dataType;
    // Outside scatter graphs all series use row 0, so the later ones meet the categories that the
    // first one made.
    const int row = graph.isScatter() ? series : 0;
    if (bgrIsTemporal(type))
        return moment(type, row, item);
    return type == BgrDataType::Number ? BgrValue{kXValues[row][item]} : BgrValue{kCategoryTexts[item]};
}

BgrValue valueFor(const BgrGraph& graph, int series, int item) {
    const BgrDataType type = graph.axis(BgrAxisKind::Value).dataType;
    return bgrIsTemporal(type) ? moment(type, series, item) : BgrValue{kValues[series][item]};
}

}  // namespace

void BgrGraph::generateData(BgrDataMode mode) {
    dataMode = mode;
    // addSeries answers an existing series of the same name, so the old ones must go first.
    data.reset(BGR_RESET_ALL);
    const bool isTest = mode == BgrDataMode::Test;
    const int count = (isTest ? isPie() : mode == BgrDataMode::SampleOfOne) ? 1 : kSeriesCount;
    for (int index = 0; index < count; ++index) {
        // In ascending order Unix gets 1, Mac then also gets 1 and moves Unix to 2, and Windows
        // gets 3. The items therefore go to the number answered, not to index + 1.
        const int number = addSeries(isTest ? std::string{kTestNames[index]} : bgrSampleSeriesName(index));
        for (int item = 0; item < kItemCount; ++item)
            insertItem(*data.series(number), 0, categoryFor(*this, index, item), valueFor(*this, index, item));
    }
}

// Does nothing for real data, so setters can call it after any change.
void BgrGraph::refreshGeneratedData() {
    if (dataMode != BgrDataMode::Real)
        generateData(dataMode);
}
