/*
 * Cuts a graph's rectangle into boxes: title, legend, the region left for axes and plot, then the
 * axis texts and the plot itself. Each step of `Divider` works on the space that the one before
 * has left, so their order is fixed. Text is measured in the graph's own fonts, and shrinking
 * writes the smaller heights back into the graph. `bgrTurnToViewer` comes afterwards: for a 3-D
 * graph it builds the projection from the finished layout, then moves axis boxes to other sides
 * where the view asks for it.
 */
#include "bgraph/render/layout.h"

#include "bgraph/render/slots.h"

namespace {

constexpr double kMarginShare = 0.08;
constexpr int kMajorTicksPerHeight = 75;
constexpr int kMinorTicksPerHeight = 150;
constexpr int kKeyMarginsPerWidth = 35;
constexpr int kSmallestFont = 4;
constexpr int kSmallestPie = 10;

class Divider {
public:
    Divider(BgrGraph& graph, const BgrWording& wording, BgrFonts& fonts)
        : graph_{graph},
          wording_{wording},
          fonts_{fonts},
          width_{graph.width()},
          height_{graph.height()},
          margin_{bgrRound(width_ * kMarginShare), bgrRound(height_ * kMarginShare)},
          pad_{margin_.cx / 3, margin_.cy / 3},
          layout_{.margin = margin_,
                  .majorTick = height_ / kMajorTicksPerHeight,
                  .minorTick = height_ / kMinorTicksPerHeight} {}

    BgrLayout divide() {
        placeTitle();
        // Such a graph gets a title box and nothing more: `hasPlot` is still false, as it is at
        // the two early returns below.
        if (graph_.legend < BGR_LEGEND_NONE || graph_.legend > BGR_LEGEND_BOTTOM)
            return layout_;
        placeLegend();
        makeRoomForRelief();
        if (layout_.region.isEmpty())
            return layout_;
        placeAxes();
        if (layout_.plot.isEmpty())
            return layout_;
        layout_.depth = bgrRound(layout_.plot.width * bgrFraction(graph_.depth));
        layout_.center = (graph_.isPie() ? layout_.region : layout_.plot).center();
        layout_.hasPlot = !graph_.isPie() || placePie();
        return layout_;
    }

private:
    SIZE measure(BgrTextKind kind) { return bgrLargestExtent(wording_[kind], *fonts_.of(graph_.text(kind))); }

    // Text that never fits ends at the smallest height, with the size that it had at the one before.
    SIZE shrinkToFit(BgrTextKind kind, LONG SIZE::*side, int limit) {
        BgrTextAttr& attr = graph_.text(kind);
        SIZE size = measure(kind);
        // Heights of zero and below, which GDI reads differently, are left as they are. `measure`
        // asks for the font afresh each time, so it sees the new height.
        while (attr.autoSize && attr.font.lfHeight > kSmallestFont && size.*side > limit) {
            if (--attr.font.lfHeight > kSmallestFont)
                size = measure(kind);
        }
        return size;
    }

    void placeTitle() {
        const int room = width_ - 2 * margin_.cx;
        const int textHeight = shrinkToFit(BgrTextKind::Title, &SIZE::cx, room).cy;
        // In a graph 300 high, with a margin of 24, the title starts at 4; without any text it is
        // still 19 high.
        layout_.title = {margin_.cx, margin_.cy / 5, room, textHeight > 0 ? textHeight : 4 * margin_.cy / 5};
    }

    void placeLegend() {
        const auto [u, t] = pad_;
        const int top = layout_.title.bottom() + 2 * t;
        BgrBox& region = layout_.region;
        region = {u, top, width_ - 2 * u, height_ - 2 * t - top};
        const size_t entries = wording_[BgrTextKind::Legend].size();
        // The lack of entries, not the value of `graph_.legend`, is what leaves the region whole
        // here.
        if (entries == 0)
            return;

        const SIZE text = measure(BgrTextKind::Legend);
        const int entryHeight = text.cy + text.cy / 10;
        BgrBox& legend = layout_.legend;
        if (graph_.legend == BGR_LEGEND_LEFT || graph_.legend == BGR_LEGEND_RIGHT) {
            const bool left = graph_.legend == BGR_LEGEND_LEFT;
            legend.width = std::min(text.cx + width_ / kKeyMarginsPerWidth + 4 * u, LONG{width_ / 2});
            legend.height = bgrTrunc(static_cast<double>(entryHeight) * entries) + 5 * t;
            legend.x = left ? u : width_ - 2 * u - legend.width;
            legend.y = (height_ - legend.height) / 2;
            region.x = left ? legend.right() + u : u;
            // Either way one `u` lies between legend and region. With the legend on the left, the
            // region starts at 2u + its width and ends `u` before the graph's edge; with it on the
            // right, the region ends at `legend.x` - u.
            region.width = width_ - (left ? 3 : 4) * u - legend.width;
            return;
        }
        legend = {2 * u, top, width_ - 4 * u, entryHeight > 4 * t && entryHeight < height_ / 2 ? entryHeight : 4 * t};
        if (graph_.legend == BGR_LEGEND_TOP) {
            region.y = legend.bottom() + 3 * t;
            region.height = height_ - region.y - t;
        } else {
            legend.y = height_ - legend.height - margin_.cy;
            region.height = legend.y - t - top;
        }
    }

    void makeRoomForRelief() {
        BgrBox& region = layout_.region;
        const int offset = bgrReliefOffset(graph_, region);
        // The left and bottom edges stay where they are; the top and right ones give way by the
        // offset.
        region = {region.x, region.y + offset, region.width - offset, region.height - offset};
    }

    void placeAxes() {
        const BgrAxis& across = graph_.axis(bgrAxisAlong(graph_, {.vertical = false}));
        const BgrAxis& up = graph_.axis(bgrAxisAlong(graph_, {.vertical = true}));
        const auto atMost = [](LONG length, int limit) { return std::min<int>(length, limit); };
        const int gap = layout_.textGap();
        const int bottomTexts = atMost(measure(across.textKind()).cy, height_ / 3) + gap;
        const int bottomLabel = atMost(measure(across.labelKind()).cy, height_ / 3);
        const int leftTexts = atMost(measure(up.textKind()).cx, width_ / 3) + gap;
        const int leftLabel = atMost(measure(up.labelKind()).cx, width_ / 4);
        const int rightTexts = graph_.is3D ? atMost(measure(BgrTextKind::SeriesAxis).cx, width_ / 3) + gap : 0;
        const int rightLabel = graph_.is3D ? atMost(measure(BgrTextKind::SeriesAxisLabel).cx, width_ / 5) : 0;

        const BgrBox& region = layout_.region;
        const bool keepsWidth = graph_.isPie() || (graph_.base() == BgrBaseType::Column && !graph_.is3D);
        BgrBox& plot = layout_.plot;
        plot.x = region.x + leftLabel + leftTexts + margin_.cx / 5;
        plot.y = region.y;
        // The wider of the series axis's texts and its label with the gap decides what is taken
        // off on the right. Without a third axis both widths are zero, and the gap alone remains.
        plot.width = region.right() - plot.x - std::max(rightTexts, rightLabel + gap) - (keepsWidth ? 0 : pad_.cx);
        plot.height = region.height - bottomTexts - bottomLabel;

        layout_.horizontal = {{plot.x, plot.bottom() + bottomTexts, plot.width, bottomLabel},
                              {plot.x, plot.bottom(), plot.width, bottomTexts}};
        layout_.vertical = {{region.x, plot.y, leftLabel, plot.height},
                            {plot.x - leftTexts, plot.y, leftTexts, plot.height}};
        if (graph_.is3D) {
            // Equals `plot.right()` + gap wherever the pad was taken off the plot's width.
            const int labelX = region.right() - pad_.cx - std::max(rightLabel, rightTexts - gap);
            layout_.series = {{labelX, plot.y, rightLabel, plot.height},
                              {plot.right(), plot.y, rightTexts, plot.height}};
        }
        // Comes last because it needs the plot's size, which was itself worked out from the
        // labels. Their boxes keep the room that was measured before the shrinking.
        if (across.labelAttr.escapement() == 0)
            shrinkToFit(across.labelKind(), &SIZE::cx, plot.width);
        if (up.labelAttr.isUpright())
            shrinkToFit(up.labelKind(), &SIZE::cy, plot.height);
    }

    bool placePie() {
        const BgrBox& region = layout_.region;
        const SIZE label = shrinkToFit(BgrTextKind::PieLabels, &SIZE::cx, region.width / 4);
        // Leaves room for a label on both sides, above and below: a region of 400 by 300 with
        // labels of 60 by 15 gives min(270, 280) = 270.
        layout_.diameter = std::min(region.height - 2 * label.cy, region.width - 2 * label.cx);
        return layout_.diameter >= kSmallestPie;
    }

    BgrGraph& graph_;
    const BgrWording& wording_;
    BgrFonts& fonts_;
    // The members from here on are initialized from one another, so their order matters: sides,
    // margin, pad, layout.
    int width_;
    int height_;
    SIZE margin_;
    SIZE pad_;
    BgrLayout layout_;
};

void moveHorizontalTextsUp(BgrLayout& layout) {
    // Must read `plot.y` before the loop changes it. With the plot at 40, a label 15 high and
    // texts 20 high, the label goes to 40, the texts to 55 and the plot to 75.
    layout.horizontal.label.y = layout.plot.y;
    layout.horizontal.texts.y = layout.horizontal.label.bottom();
    for (BgrBox* box :
         {&layout.plot, &layout.vertical.label, &layout.vertical.texts, &layout.series.label, &layout.series.texts})
        box->y = layout.horizontal.texts.bottom();
}

void exchangeSideTexts(BgrLayout& layout) {
    auto& [label, texts] = layout.series;
    const int gap = layout.textGap();
    const int left = layout.vertical.label.x;
    // In both cases the label ends one gap short of the texts' right edge, where the plot then
    // begins. From 10 on, with a gap of 6, a label of 20 and texts of 40, the texts take 16 to 56
    // and the label 30 to 50.
    if (label.width + gap > texts.width) {
        label.x = left;
        texts.x = label.right() + gap - texts.width;
    } else {
        texts.x = left + gap;
        label.x = texts.right() - gap - label.width;
    }
    layout.plot.x = layout.horizontal.label.x = layout.horizontal.texts.x = texts.right();
    // The plot keeps its width but has moved by now, so its right edge must be read after the line
    // above.
    layout.vertical.texts.x = layout.plot.right();
    layout.vertical.label.x = layout.vertical.texts.right();
}

}  // namespace

BgrLayout bgrLayOut(BgrGraph& graph, const BgrWording& wording, BgrFonts& fonts) {
    return Divider{graph, wording, fonts}.divide();
}

// Meant for one call on each layout, since a second could move the boxes again.
BgrProjection bgrTurnToViewer(const BgrGraph& graph, BgrLayout& layout) {
    if (!graph.is3D || !layout.hasPlot)
        return {};
    const BgrProjection projection{{.room = {layout.region.width, layout.region.height},
                                    .center = layout.center,
                                    .depth = layout.depth,
                                    .elevation = graph.elevation,
                                    .rotation = graph.rotation,
                                    .perspective = graph.perspective,
                                    .shrinksToFit = !graph.isPie()}};
    if (graph.isPie())
        return projection;

    const auto drift = [&](int x, int y) {
        const BgrPoint3 front = projection.project({x, y, 0});
        const BgrPoint3 back = projection.project({x, y, layout.depth - kBgrBackInset});
        return POINT{back.x - front.x, back.y - front.y};
    };
    // The elevation must be negative, and a point near the top edge must not rise on its way to
    // the back; y grows downwards, so that is a drift of 0 or more.
    layout.fromBelow = graph.elevation < 0 && drift(graph.width() / 2, layout.margin.cy).y >= 0;
    layout.fromLeft = graph.rotation > 0 && drift(graph.width() - layout.margin.cx, graph.height() / 2).x <= 0;
    if (layout.fromBelow)
        moveHorizontalTextsUp(layout);
    if (layout.fromLeft)
        exchangeSideTexts(layout);
    return projection;
}

SIZE bgrLargestExtent(const std::vector<BgrText>& texts, const BgrFont& font) {
    SIZE largest{};
    for (const BgrText& each : texts) {
        const SIZE size = font.extent(each.text);
        largest = {std::max(largest.cx, size.cx), std::max(largest.cy, size.cy)};
    }
    return largest;
}
