/*
 * Checks the conversion between a view's units and device pixels, and the decoding of colour
 * words. The conversions read units, zooms, state flags and metrics from the instance, so the
 * tests set those fields and convert again.
 */
#include "model/units.h"

#include <gtest/gtest.h>

#include "model/instance.h"

namespace {

TEST(Units, RoundAsStoredGeometryExpects) {
    // 2540 thousandths of a centimetre are one inch, 96 pixels. For 50'800'000 the product with 96
    // exceeds 32 bits, so it needs a wider intermediate.
    const struct {
        RvUnits units;
        int length, x, y, backX;
    } cases[] = {
        {RvUnits::ThousandthsInch, 1, 0, 0, 0},
        {RvUnits::ThousandthsInch, 11, 1, 1, 10},
        {RvUnits::ThousandthsCentimetre, 2540, 96, 96, 2540},
        {RvUnits::ThousandthsCentimetre, 50'800'000, 1'920'000, 1'920'000, 50'800'000},
        {RvUnits::Base, 5, 1, 1, 5},
        {RvUnits::Base, -5, -1, -1, -5},
        {RvUnits::Base, 2, 0, 1, 0},
        {RvUnits::Pixels, 7, 7, 7, 7},
    };
    const auto view = RvInstance::create();
    view->metrics = {};
    for (const auto& c : cases) {
        view->units = c.units;
        EXPECT_EQ(rvUnitsToPixelsX(*view, c.length), c.x) << c.length;
        EXPECT_EQ(rvUnitsToPixelsY(*view, c.length), c.y) << c.length;
        EXPECT_EQ(rvObjPixelsToUnitsX(*view, c.x), c.backX) << c.length;
    }
}

TEST(Units, FollowTheZoomsAndThePrinter) {
    const auto view = RvInstance::create();
    view->metrics = {.outputDpiX = 600};
    view->units = RvUnits::Pixels;
    view->zoom = 150;
    view->previewZoom = 50;
    EXPECT_EQ(rvUnitsToPixelsX(*view, 100), 150);
    view->stateFlags = RvState::Paged;
    // Paged output multiplies both zooms: 100 * 1.5 * 0.5 = 75. Printing below leaves out the
    // preview zoom: 96 * 600 / 96 * 1.5 = 900.
    EXPECT_EQ(rvUnitsToPixelsX(*view, 100), 75);
    EXPECT_EQ(rvObjPixelsToUnitsX(*view, 75), 100);
    view->stateFlags = RvState::Printing;
    EXPECT_EQ(rvUnitsToPixelsX(*view, 96), 900);
}

TEST(ColorWord, ResolvesByItsHighestMeaning) {
    EXPECT_EQ(rvResolveColor(0x20123456), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(rvResolveColor(0x30000000), GetSysColor(COLOR_APPWORKSPACE));
    EXPECT_EQ(rvResolveColor(0x08000000 | COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(rvResolveColor(0x8100FF00), RGB(0, 255, 0));
}

}  // namespace
