// The legend: a key and a text for each series, or for each slice of a pie.
#include "bgraph/render/pass.h"

namespace {

constexpr int kKeysPerSide = 25;
constexpr double kInsetShare = 0.08;

int sevenEighths(int length) {
    return 7 * length / 8;
}

// Draws the entries by moving `key_` along by `stride_`, so they stand in the order in which they
// are drawn. One part of `stride_` stays 0, depending on the side that the legend is on. There
// must be at least one entry, as the constructor divides by their count; `bgrDrawLegend` sees to
// that.
class Legend {
public:
    explicit Legend(const BgrPass& pass)
        : pass_{pass},
          graph_{pass.graph},
          texts_{pass.wording[BgrTextKind::Legend]},
          textStyle_{graph_.text(BgrTextKind::Legend).style},
          showsTraces_{graph_.type() == BGR_TYPE_LINE || graph_.isScatter()},
          pad_{pass.layout.margin.cx / 3} {
        const BgrBox& box = pass.layout.legend;
        const int count = static_cast<int>(texts_.size());
        const int inset = bgrRound(kInsetShare * box.height);
        key_ = {box.x + pad_, 0, graph_.width() / kKeysPerSide, graph_.height() / kKeysPerSide};
        // A graph of 500 by 300 has keys of 20 by 12, or of 17 by 10 for lines and scattered
        // points.
        if (showsTraces_)
            key_ = {key_.x, 0, sevenEighths(key_.width), sevenEighths(key_.height)};

        if (graph_.legend == BGR_LEGEND_LEFT || graph_.legend == BGR_LEGEND_RIGHT) {
            stride_.y = (box.height - 3 * (inset / 2)) / count;
            key_.height = std::min(key_.height, sevenEighths(stride_.y));
            // The key's bottom, and with it the text's baseline, lies at the end of the entry's
            // stride.
            key_.y = box.y + stride_.y - key_.height;
            textWidth_ = box.width - pad_ - key_.width;
        } else {
            stride_.x = (box.width - 3 * pad_) / count;
            // Narrow entries leave more room to the text: at a stride of 60, a key of 20 exceeds
            // 15 and becomes 10.
            if (key_.width > stride_.x / 4)
                key_.width = stride_.x / 6;
            key_.y = box.bottom() - 3 * inset - key_.height;
            textWidth_ = stride_.x - pad_ - key_.width;
        }
    }

    void draw() {
        drawFrame();
        const int count = static_cast<int>(texts_.size());
        // Overlays come first and so stand ahead of the other series. Slices wait for the second
        // round, so that each is drawn once.
        for (const bool overlays : {true, false}) {
            for (int number = 1; number <= count; ++number) {
                if (graph_.isPie() && !overlays)
                    drawSliceEntry(number);
                else if (!graph_.isPie() && overlays == static_cast<bool>(graph_.data.series(number)->overlay))
                    drawSeriesEntry(number);
            }
        }
    }

private:
    void drawFrame() {
        const BgrColor fill = textStyle_.background();
        BgrStyle style = textStyle_;
        // The text's background becomes the main colour, or the graph's background where that is
        // transparent, and the text colour takes the background's role.
        style.setColor(BgrColorRole::Main, bgrIsTransparent(fill) ? graph_.style.background() : fill);
        style.setColor(BgrColorRole::Background, textStyle_.color());
        pass_.scene.addPolygon({{BGR_OBJECT_LEGEND}, kBgrBackDepth}, pass_.layout.legend.corners(), {style});
    }

    void drawSliceEntry(int number) {
        const BgrTarget target{.object = BGR_OBJECT_CATEGORY, .painterObject = BGR_OBJECT_LEGEND, .item = number};
        BgrStyle style;
        style.usePaletteColor(number);
        // Replaces the whole style, which is why the background is set only after it.
        if (graph_.data.seriesCount() == 1)
            style = graph_.data.series(1)->sliceStyle(number);
        style.setColor(BgrColorRole::Background, textStyle_.color());
        pass_.scene.addPolygon({target}, key_.corners(), {style});
        finishEntry(target, number);
    }

    void drawSeriesEntry(int number) {
        const BgrSeries& series = *graph_.data.series(number);
        const BgrTarget target{BGR_OBJECT_SERIES, BGR_OBJECT_LEGEND, series.id};
        const bool isTrace = series.overlay || showsTraces_;
        const int y = key_.bottom() - key_.height / 2;
        // A trace shows its symbol or, failing that, its line; with neither it gets a box like the
        // other series.
        if (isTrace && series.symbol > BGR_SYMBOL_NONE && series.symbol <= BGR_SYMBOL_LAST) {
            pass_.scene.addSymbol({bgrSeriesTarget(series), kBgrFrontDepth}, {key_.center().x, y},
                                  std::min(key_.width, key_.height), series.symbol, series.style.color());
        } else if (isTrace && series.lineType != BGR_LINE_NONE) {
            pass_.scene.addPolyline({target, kBgrFrontDepth}, {{key_.x, y}, {key_.right(), y}}, {series.lineLook()},
                                    series.lineType);
        } else {
            pass_.scene.addPolygon({target}, key_.corners(), {series.style});
        }
        finishEntry(target, number);
    }

    void finishEntry(const BgrTarget& target, int number) {
        const int x = key_.right() + pad_;
        // Texts are found by number and not by place, as overlays are drawn out of turn. The width
        // is at least 1, even where key and pad have used up the stride.
        pass_.addText(target, BgrTextKind::Legend, texts_[number - 1],
                      {{BgrHAlign::Left, BgrVAlign::Baseline},
                       {x, key_.bottom()},
                       {x, key_.y, std::max(textWidth_, 1), key_.height}});
        key_.x += stride_.x;
        key_.y += stride_.y;
    }

    const BgrPass& pass_;
    const BgrGraph& graph_;
    const std::vector<BgrText>& texts_;
    const BgrStyle& textStyle_;
    bool showsTraces_;
    int pad_;
    BgrBox key_;  // Of the next entry. Its bottom is the text's baseline.
    POINT stride_{};
    int textWidth_ = 0;
};

}  // namespace

void bgrDrawLegend(const BgrPass& pass) {
    if (!pass.wording[BgrTextKind::Legend].empty() && !pass.layout.legend.isEmpty())
        Legend{pass}.draw();
}
