#!/usr/bin/env python3
"""Draws the sampler controls' artwork into resources/images/:

- KMPopupBackground.png (20 x 18): the styled pop-up's dark face, a vertical gradient from
  white 0.22 at the top to 0.10 at the bottom; drawn stretched inside the pop-up's frame.
- KMPopupArrow.png (7 x 10): two small green triangles, up above down, the pop-up's arrows.
- EnabledCheckLight.png and EnabledCheckDark.png (10 x 12): the outline's bypass check mark,
  light green on the dark rows and near black on the green selection.
- OutlineButtonBackground.png (24 x 22): the footer buttons' face, a light grey gradient with a
  darker line at the top.
- KMOutlineAdd.png and KMOutlineRemove.png (24 x 22, the footer button's size): the editor
  area's footer marks, a dark plus and a dark minus in the middle, drawn over its add and remove
  buttons' whole face.

Standard library only; run from the source root and commit the output."""

import struct
import sys
import zlib

SAMPLES = 4  # supersampling per axis
GREEN = (0.35, 0.81, 0.41)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def render(width, height, colour):
    """colour(x, y) answers (r, g, b, a) in 0..1 for a point in y-up image coordinates."""
    rows = []
    for row in range(height):
        out = []
        for column in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = column + (sx + 0.5) / SAMPLES
                    y = height - (row + (sy + 0.5) / SAMPLES)
                    r, g, b, a = colour(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            if a > 0:
                px = [acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a]
            else:
                px = [0, 0, 0, 0]
            out.append(tuple(max(0, min(255, round(v * 255))) for v in px))
        rows.append(out)
    return rows


def inside_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

    d1 = side((px, py), a, b)
    d2 = side((px, py), b, c)
    d3 = side((px, py), c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def popup_background(x, y):
    w = 0.10 + 0.12 * (y / 18)
    return (w, w, w, 1)


def popup_arrow(x, y):
    up = inside_triangle(x, y, (0.5, 6), (6.5, 6), (3.5, 9.5))
    down = inside_triangle(x, y, (0.5, 4), (6.5, 4), (3.5, 0.5))
    return (*GREEN, 1) if up or down else (0, 0, 0, 0)


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5


def check_mark(rgb):
    points = [(1.5, 6.0), (4.0, 2.5), (8.8, 10.5)]

    def colour(x, y):
        d = min(segment_distance(x, y, points[0], points[1]), segment_distance(x, y, points[1], points[2]))
        return (*rgb, 1) if d <= 1.1 else (0, 0, 0, 0)

    return colour


def outline_button_background(x, y):
    if y > 21:
        return (0.55, 0.55, 0.55, 1)
    w = 0.80 + 0.12 * (y / 22)
    return (w, w, w, 1)


DARK = (0.22, 0.22, 0.22)


def plus(x, y):
    on = (abs(x - 12) <= 0.75 and 7 <= y <= 15) or (abs(y - 11) <= 0.75 and 8 <= x <= 16)
    return (*DARK, 1) if on else (0, 0, 0, 0)


def minus(x, y):
    return (*DARK, 1) if abs(y - 11) <= 0.75 and 8 <= x <= 16 else (0, 0, 0, 0)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/images"
    images = [
        ("KMPopupBackground", 20, 18, popup_background),
        ("KMPopupArrow", 7, 10, popup_arrow),
        ("EnabledCheckLight", 10, 12, check_mark((0.55, 0.95, 0.55))),
        ("EnabledCheckDark", 10, 12, check_mark((0.05, 0.12, 0.05))),
        ("OutlineButtonBackground", 24, 22, outline_button_background),
        ("KMOutlineAdd", 24, 22, plus),
        ("KMOutlineRemove", 24, 22, minus),
    ]
    for name, width, height, colour in images:
        with open(f"{folder}/{name}.png", "wb") as f:
            f.write(png(width, height, render(width, height, colour)))


if __name__ == "__main__":
    main()
