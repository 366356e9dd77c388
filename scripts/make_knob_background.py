#!/usr/bin/env python3
"""Draws the knob background artwork resources/images/KMKnobBackground.png: a strip of two
square frames (normal, then highlighted) of a shaded dial with a darker rim. Standard library
only; run from the source root and commit the output."""

import math
import struct
import sys
import zlib

SIDE = 64
SAMPLES = 4  # supersampling per axis, for smooth edges


def shade(x, y, highlighted):
    """Colour (r, g, b, a) of a point of one frame; (0, 0) is the frame's top-left corner."""
    c = SIDE / 2
    dx, dy = x - c, y - c
    d = math.hypot(dx, dy)
    outer = SIDE / 2 - 1
    rim = outer - 5
    if d > outer:
        return (0, 0, 0, 0)
    # Light from the upper left.
    light = max(0.0, min(1.0, 0.5 - (dx + dy) / (2.5 * SIDE)))
    if d > rim:
        base = 0.16 + 0.18 * light
        tint = (0.0, 0.05, 0.12) if highlighted else (0.0, 0.0, 0.0)
        return (base + tint[0], base + tint[1], base + tint[2], 1)
    base = 0.26 + 0.22 * light * (1 - d / rim * 0.5)
    if highlighted:
        return (base + 0.04, base + 0.08, base + 0.16, 1)
    return (base, base, base, 1)


def pixel(px, py, highlighted):
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            r, g, b, a = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES, highlighted)
            acc[0] += r * a
            acc[1] += g * a
            acc[2] += b * a
            acc[3] += a
    n = SAMPLES * SAMPLES
    alpha = acc[3] / n
    if alpha == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(min(1.0, v / acc[3]) * 255)) for v in acc[:3]) + (int(round(alpha * 255)),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/images/KMKnobBackground.png"
    rows = [[pixel(x % SIDE, y, x >= SIDE) for x in range(2 * SIDE)] for y in range(SIDE)]
    with open(out, "wb") as f:
        f.write(png(2 * SIDE, SIDE, rows))


if __name__ == "__main__":
    main()
