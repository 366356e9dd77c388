#!/usr/bin/env python3
"""Draws the LFO type selector's artwork into resources/images/:

- LFOTypeBackground.png (86 x 65): seven dark tiles, each with a waveform in light grey, centred
  on the selector's positions. With the image's lower-left corner at the origin, the 30 x 30
  position squares start at x = -1, 27 and 56 (columns) and y = 2, 18 and 34 (rows):
      column 0: Sawtooth (bottom), Reverse Saw (middle), Triangle (top)
      column 1: Random Hold (bottom), Sine (middle), Square (top)
      column 2: Rnd Interpolated (top)
- SelectedRadioItem.png (30 x 30): an amber rounded frame with a soft fill that fits one tile.

Standard library only; run from the source root and commit the output."""

import math
import struct
import sys
import zlib

BG_W, BG_H = 86, 65
MARK = 30
SAMPLES = 4  # supersampling per axis
TILE_W, TILE_H = 24, 13

# Centres of the position squares in image coordinates (y up), by waveform.
COLUMNS = [-1 + 15, 27 + 15, 56 + 15]
ROWS = [2 + 15, 18 + 15, 34 + 15]
TILES = {
    "sawtooth": (COLUMNS[0], ROWS[0]),
    "reverse": (COLUMNS[0], ROWS[1]),
    "triangle": (COLUMNS[0], ROWS[2]),
    "random_hold": (COLUMNS[1], ROWS[0]),
    "sine": (COLUMNS[1], ROWS[1]),
    "square": (COLUMNS[1], ROWS[2]),
    "random_interp": (COLUMNS[2], ROWS[2]),
}

HOLD_LEVELS = [0.3, 0.9, 0.1, 0.6, 0.8]
INTERP_LEVELS = [0.5, 0.95, 0.2, 0.7, 0.05, 0.6]


def waveform(kind, t):
    """Level 0..1 of a waveform at phase t in 0..1 (two periods across a tile for most)."""
    p = (t * 2) % 1.0
    if kind == "sine":
        return 0.5 + 0.5 * math.sin(2 * math.pi * t * 2)
    if kind == "sawtooth":
        return p
    if kind == "reverse":
        return 1 - p
    if kind == "triangle":
        return 1 - abs(2 * p - 1)
    if kind == "square":
        return 1.0 if p < 0.5 else 0.0
    if kind == "random_hold":
        return HOLD_LEVELS[min(int(t * len(HOLD_LEVELS)), len(HOLD_LEVELS) - 1)]
    if kind == "random_interp":
        x = t * (len(INTERP_LEVELS) - 1)
        i = min(int(x), len(INTERP_LEVELS) - 2)
        f = x - i
        return INTERP_LEVELS[i] * (1 - f) + INTERP_LEVELS[i + 1] * f
    raise ValueError(kind)


def polyline(kind, cx, cy):
    """The waveform of a tile as points (image coordinates, y up); jumps become vertical lines."""
    left, width = cx - 9, 18
    bottom, height = cy - 3.5, 7
    points = []
    steps = 72
    previous = None
    for i in range(steps + 1):
        t = i / steps
        level = waveform(kind, min(t, 0.9999))
        if previous is not None and abs(level - previous) > 0.3:
            points.append((left + width * t, bottom + height * previous))
        points.append((left + width * t, bottom + height * level))
        previous = level
    return points


SEGMENTS = {kind: list(zip(polyline(kind, *c), polyline(kind, *c)[1:])) for kind, c in TILES.items()}


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def rounded_box_inside(px, py, cx, cy, w, h, r):
    """Signed distance-like test: True when (px, py) lies inside the rounded box."""
    qx = abs(px - cx) - (w / 2 - r)
    qy = abs(py - cy) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def background_colour(x, y):
    """(r, g, b, a) at a point of the background (image coordinates, y up)."""
    for kind, (cx, cy) in TILES.items():
        d = rounded_box_inside(x, y, cx, cy, TILE_W, TILE_H, 3)
        if d <= 0:
            for a, b in SEGMENTS[kind]:
                if segment_distance(x, y, a, b) <= 0.6:
                    return (0.85, 0.85, 0.85, 1)
            if d > -1:
                return (0.45, 0.45, 0.45, 1)  # tile rim
            return (0.12, 0.12, 0.12, 1)
    return (0, 0, 0, 0)


def mark_colour(x, y):
    c = MARK / 2
    d = rounded_box_inside(x, y, c, c, TILE_W + 4, TILE_H + 3, 4)
    if d > 0:
        return (0, 0, 0, 0)
    if d > -1.5:
        return (1.0, 0.7, 0.25, 1)
    return (1.0, 0.7, 0.25, 0.3)


def render(width, height, colour):
    rows = []
    for row in range(height):
        y_up = height - 1 - row  # PNG rows run top-down
        line = []
        for col in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = colour(col + (sx + 0.5) / SAMPLES, y_up + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha == 0:
                line.append((0, 0, 0, 0))
            else:
                line.append(tuple(int(round(min(1.0, v / acc[3]) * 255)) for v in acc[:3])
                            + (int(round(alpha * 255)),))
        rows.append(line)
    return rows


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/images"
    with open(f"{folder}/LFOTypeBackground.png", "wb") as f:
        f.write(png(BG_W, BG_H, render(BG_W, BG_H, background_colour)))
    with open(f"{folder}/SelectedRadioItem.png", "wb") as f:
        f.write(png(MARK, MARK, render(MARK, MARK, mark_colour)))


if __name__ == "__main__":
    main()
