#!/usr/bin/env python3
"""Draws the component panel's overlay icons into resources/images/:

- AddComponentIcon.png and RemoveComponentIcon.png (16 x 16, and @2x at 32 x 32): a white disc
  with a dark plus or minus cut out of it, on a transparent ground. The panel draws them at
  reduced opacity, so the artwork itself is opaque.

Standard library only; run from the source root and commit the output."""

import os
import struct
import sys
import zlib

SIZE = 16
SAMPLES = 4  # supersampling per axis


def png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def coverage(x, y, plus):
    """Disc ink at a point of the 16-unit icon: 1 inside the disc, 0 in the sign and outside."""
    cx = cy = SIZE / 2
    if (x - cx) ** 2 + (y - cy) ** 2 > 7.5 ** 2:
        return 0.0
    bar = abs(y - cy) <= 1.25 and abs(x - cx) <= 4.5
    post = plus and abs(x - cx) <= 1.25 and abs(y - cy) <= 4.5
    return 0.0 if bar or post else 1.0


def draw(plus, scale):
    n = SIZE * scale
    rows = []
    for py in range(n):
        row = []
        for px in range(n):
            disc = sign = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / scale
                    y = (py + (sy + 0.5) / SAMPLES) / scale
                    c = coverage(x, y, plus)
                    inside = (x - SIZE / 2) ** 2 + (y - SIZE / 2) ** 2 <= 7.5 ** 2
                    disc += c
                    sign += 1.0 if inside and c == 0.0 else 0.0
            total = SAMPLES * SAMPLES
            white, dark = disc / total, sign / total
            alpha = white + dark
            grey = round(255 * white / alpha) if alpha else 0
            row += [grey, grey, grey, round(255 * min(alpha, 1.0))]
        rows.append(row)
    return n, rows


def main():
    out = os.path.join("resources", "images")
    if not os.path.isdir(out):
        sys.exit("run from the source root")
    for name, plus in (("AddComponentIcon", True), ("RemoveComponentIcon", False)):
        for scale, suffix in ((1, ""), (2, "@2x")):
            n, rows = draw(plus, scale)
            png(os.path.join(out, name + suffix + ".png"), n, n, rows)


if __name__ == "__main__":
    main()
