#!/usr/bin/env python3
"""Draws the network receive editor's saved-host icon into resources/images/: DirEntry (14 x 14
points), a small address card (a light card with a dark rim, a head-and-shoulders figure at the
left and two text lines at the right), at scale 1 (DirEntry.png) and 2 (DirEntry@2x.png).

Standard library only (the PNG writer is the LFO artwork's); run from the source root and commit
the output."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_lfo_type_images import png, render  # noqa: E402

CARD = (0.96, 0.95, 0.90, 1)
RIM = (0.35, 0.33, 0.30, 1)
FIGURE = (0.30, 0.45, 0.70, 1)
LINE = (0.45, 0.45, 0.45, 1)
CLEAR = (0, 0, 0, 0)
SIZE = 14


def card(x, y):
    """y grows upwards from the image's bottom edge."""
    if not (0.5 <= x <= 13.5 and 2.0 <= y <= 12.0):
        return CLEAR
    if x < 1.5 or x > 12.5 or y < 3.0 or y > 11.0:
        return RIM
    if (x - 4.2) ** 2 + (y - 8.4) ** 2 <= 1.6 ** 2:
        return FIGURE  # head
    if (x - 4.2) ** 2 + ((y - 4.0) * 1.3) ** 2 <= 2.6 ** 2 and y <= 6.4:
        return FIGURE  # shoulders
    if 7.5 <= x <= 11.5 and (8.0 <= y <= 9.0 or 5.0 <= y <= 6.0):
        return LINE
    return CARD


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/images"
    for scale, suffix in ((1, ""), (2, "@2x")):
        rows = render(SIZE * scale, SIZE * scale, lambda x, y, s=scale: card(x / s, y / s))
        with open(f"{folder}/DirEntry{suffix}.png", "wb") as f:
            f.write(png(SIZE * scale, SIZE * scale, rows))


if __name__ == "__main__":
    main()
