/*
 * Picks out the texts of one part of a graph by recording a drawing and asking the graph what lies
 * beside each text's anchor.
 */
#include "graph_fixture.h"

#include <algorithm>

Texts GraphReader::textsOf(int painterObject, int width, int height) const {
    std::vector<DrawnText> drawn = drawnTexts(width, height);
    // Since y grows downwards, x - y rises both to the right and upwards, so one key orders either
    // axis: labels at (20, 250) and (20, 50) get -230 and -30, the lower one first.
    if (painterObject == BGR_OBJECT_VALUE_AXIS || painterObject == BGR_OBJECT_CATEGORY_AXIS)
        std::ranges::stable_sort(drawn, {}, [](const DrawnText& each) { return each.at.x - each.at.y; });

    // A text is anchored on a side or a corner of its box, so the box is found beside the anchor.
    std::vector<POINT> offsets{{0, 8}};
    if (painterObject == BGR_OBJECT_VALUE_AXIS || painterObject == BGR_OBJECT_LEGEND ||
        painterObject == BGR_OBJECT_PIE_LABEL)
        offsets = {{2, 2}, {-2, 2}, {2, -2}, {-2, -2}};
    const auto belongs = [&](POINT anchor) {
        return std::ranges::any_of(offsets, [&](POINT offset) {
            const POINT inside{anchor.x + offset.x, anchor.y + offset.y};
            int object = BGR_OBJECT_NONE;
            BGR_GetPainterObject(handle_, &inside, &object);
            return object == painterObject;
        });
    };
    Texts texts;
    for (const DrawnText& each : drawn) {
        if (belongs(each.at))
            texts.push_back(each.text);
    }
    return texts;
}
