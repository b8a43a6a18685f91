#!/usr/bin/env python3
"""Draws the markers of line and scatter graphs as monochrome bitmaps beside this script.

Black is the marker and white what lies under it, so a marker can be drawn in any colour and shows the graph
through its holes. Run it again after a change of a shape; the bitmaps are kept with the sources.
"""

import math
import pathlib
import struct

SIZE = 16
RADIUS = SIZE / 2
STROKE = 2.2  # The width of a hollow marker's outline, in pixels.
SAMPLES = 4  # Per pixel and axis: a pixel is ink when at least half of its samples are.


def polygon(*corners):
    return [(x * RADIUS, y * RADIUS) for x, y in corners]


EDGE = 0.97  # Clear of the pixels' samples, so that every shape comes out symmetric.
LEG = 1.12  # A star reaches further, or its legs would be too thin to see.
BOX = polygon((-EDGE, -EDGE), (EDGE, -EDGE), (EDGE, EDGE), (-EDGE, EDGE))
UP = polygon((0, -EDGE), (EDGE, EDGE), (-EDGE, EDGE))
DOWN = polygon((0, EDGE), (-EDGE, -EDGE), (EDGE, -EDGE))
DIAMOND = polygon((0, -EDGE), (EDGE, 0), (0, EDGE), (-EDGE, 0))


def star(points=5, inner=0.5):
    corners = []
    for n in range(2 * points):
        radius = 1 if n % 2 == 0 else inner
        angle = math.pi * n / points - math.pi / 2
        corners.append((LEG * radius * math.cos(angle), LEG * radius * math.sin(angle) + 0.12))
    return polygon(*corners)


ARM = 0.3
PLUS = polygon((-ARM, -EDGE), (ARM, -EDGE), (ARM, -ARM), (EDGE, -ARM), (EDGE, ARM), (ARM, ARM), (ARM, EDGE),
               (-ARM, EDGE), (-ARM, ARM), (-EDGE, ARM), (-EDGE, -ARM), (-ARM, -ARM))


def inside_polygon(corners, x, y):
    inside = False
    for (x1, y1), (x2, y2) in zip(corners, corners[1:] + corners[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def distance_to_edges(corners, x, y):
    nearest = math.inf
    for (x1, y1), (x2, y2) in zip(corners, corners[1:] + corners[:1]):
        dx, dy = x2 - x1, y2 - y1
        along = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        nearest = min(nearest, math.hypot(x - x1 - along * dx, y - y1 - along * dy))
    return nearest


def solid(corners):
    return lambda x, y: inside_polygon(corners, x, y)


def hollow(corners):
    return lambda x, y: inside_polygon(corners, x, y) and distance_to_edges(corners, x, y) <= STROKE


def circle(filled):
    outer = RADIUS - 0.5
    return lambda x, y: math.hypot(x, y) <= outer and (filled or math.hypot(x, y) >= outer - STROKE)


def cross(x, y):
    half = 1.6
    return (abs(x - y) <= half * math.sqrt(2) or abs(x + y) <= half * math.sqrt(2)) and max(abs(x), abs(y)) <= RADIUS - 0.5


MARKERS = {
    "hollow_box": hollow(BOX),
    "solid_x": cross,
    "solid_star": solid(star()),
    "hollow_up_arrow": hollow(UP),
    "hollow_down_arrow": hollow(DOWN),
    "hollow_circle": circle(False),
    "hollow_diamond": hollow(DIAMOND),
    "solid_box": solid(BOX),
    "solid_down_arrow": solid(DOWN),
    "solid_up_arrow": solid(UP),
    "solid_diamond": solid(DIAMOND),
    "solid_circle": circle(True),
    "solid_plus": solid(PLUS),
}


def is_ink(shape, column, row):
    hits = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            x = column + (i + 0.5) / SAMPLES - RADIUS
            y = row + (j + 0.5) / SAMPLES - RADIUS
            hits += shape(x, y)
    return 2 * hits >= SAMPLES * SAMPLES


def bitmap_file(shape):
    stride = (SIZE + 31) // 32 * 4
    rows = []
    for row in reversed(range(SIZE)):  # A bitmap file starts with the bottom row.
        bits = 0
        for column in range(SIZE):
            white = not is_ink(shape, column, row)
            bits |= white << (stride * 8 - 1 - column)
        rows.append(bits.to_bytes(stride, "big"))
    pixels = b"".join(rows)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 1, 0, len(pixels), 2835, 2835, 2, 2)
    return header + info + palette + pixels


def main():
    folder = pathlib.Path(__file__).resolve().parent
    for name, shape in MARKERS.items():
        (folder / f"{name}.bmp").write_bytes(bitmap_file(shape))


if __name__ == "__main__":
    main()
