#!/usr/bin/env python3
"""Draws the file player's transport artwork into resources/images/, each at scale 1 (name.png)
and scale 2 (name@2x.png, twice the pixels of the same size in points):

- sliderLeft, sliderCenter, sliderRight (6, 16 and 6 x 10 points): the slider's groove, a
  mid-grey bar with rounded ends and a darker rim; the centre piece is stretched to the strip.
- sliderSelectionFill (8 x 10): the region span's light blue fill, stretched to the span.
- startTick, endTick (7 x 14): near-black markers, a flag at the top pointing into the span.
- playHead, playHeadGraphite, playHeadGray (11 x 11): a downward triangle in blue, graphite and
  light grey.
- playIcon, pauseIcon, forward, back (16 x 16): dark transport symbols.

Standard library only (the PNG writer is the LFO artwork's); run from the source root and commit
the output."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_lfo_type_images import png, render  # noqa: E402

GROOVE = (0.55, 0.55, 0.57, 1)
RIM = (0.30, 0.30, 0.32, 1)
FILL = (0.45, 0.65, 1.0, 1)
TICK = (0.08, 0.08, 0.10, 1)
SYMBOL = (0.15, 0.15, 0.17, 1)
CLEAR = (0, 0, 0, 0)


def groove(width, round_left, round_right):
    """A 10-point-high bar; y grows upwards from the image's bottom edge."""
    def colour(x, y):
        if y < 1 or y > 9:
            return CLEAR
        # Rounded ends: a radius of 4 around the end's centre line.
        for rounded, cx in ((round_left, 5.0), (round_right, width - 5.0)):
            if rounded and ((round_left and cx == 5.0 and x < cx) or (round_right and cx != 5.0 and x > cx)):
                d = ((x - cx) ** 2 + (y - 5.0) ** 2) ** 0.5
                if d > 4.0:
                    return CLEAR
                return RIM if d > 3.0 else GROOVE
        return RIM if y < 2 or y > 8 else GROOVE
    return colour


def fill(x, y):
    return FILL if 2 <= y <= 8 else CLEAR


def tick(pointing_right):
    def colour(x, y):
        if 2.5 <= x <= 4.5:
            return TICK
        # A small flag at the top, towards the span.
        if 10 <= y <= 14:
            reach = (y - 10) / 4.0 * 2.5
            if pointing_right and 4.5 <= x <= 7.0 - reach:
                return TICK
            if not pointing_right and reach <= x <= 2.5:
                return TICK
        return CLEAR
    return colour


def playhead(rgb):
    def colour(x, y):
        # A triangle whose point is at the bottom centre.
        half = (y - 0.5) / 10.5 * 5.5
        return (*rgb, 1) if abs(x - 5.5) <= half and y >= 0.5 else CLEAR
    return colour


def triangle(x, y, left, right, pointing_right):
    """A triangle from left to right across the 16-point box, 3..13 high."""
    if not left <= x <= right:
        return False
    t = (x - left) / (right - left)
    half = 5.0 * ((1 - t) if pointing_right else t)
    return abs(y - 8.0) <= half


def play_icon(x, y):
    return SYMBOL if triangle(x, y, 4, 13, True) else CLEAR


def pause_icon(x, y):
    return SYMBOL if 3 <= y <= 13 and (4 <= x <= 7 or 9 <= x <= 12) else CLEAR


def forward(x, y):
    return SYMBOL if triangle(x, y, 1, 8, True) or triangle(x, y, 8, 15, True) else CLEAR


def back(x, y):
    return SYMBOL if triangle(x, y, 1, 8, False) or triangle(x, y, 8, 15, False) else CLEAR


IMAGES = {
    "sliderLeft": (6, 10, groove(6, True, False)),
    "sliderCenter": (16, 10, groove(16, False, False)),
    "sliderRight": (6, 10, groove(6, False, True)),
    "sliderSelectionFill": (8, 10, fill),
    "startTick": (7, 14, tick(True)),
    "endTick": (7, 14, tick(False)),
    "playHead": (11, 11, playhead((0.15, 0.35, 0.85))),
    "playHeadGraphite": (11, 11, playhead((0.42, 0.46, 0.52))),
    "playHeadGray": (11, 11, playhead((0.72, 0.72, 0.72))),
    "playIcon": (16, 16, play_icon),
    "pauseIcon": (16, 16, pause_icon),
    "forward": (16, 16, forward),
    "back": (16, 16, back),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/images"
    for name, (width, height, colour) in IMAGES.items():
        for scale, suffix in ((1, ""), (2, "@2x")):
            rows = render(width * scale, height * scale, lambda x, y, c=colour, s=scale: c(x / s, y / s))
            with open(f"{folder}/{name}{suffix}.png", "wb") as f:
                f.write(png(width * scale, height * scale, rows))


if __name__ == "__main__":
    main()
