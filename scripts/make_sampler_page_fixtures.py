#!/usr/bin/env python3
"""Writes the samples that the sampler's layers-and-zones page is tested with, in
tests/data/sampler/page/: a short mono tone as WAV, AIFF and CAF, each with and without a
copyright text, and the folder "folder/" holding "a.WAV", "b.caf", "c.txt" and "sub/d.wav" (one
level of samples, a file that is no sample, and a sample one level further down). Run by hand
after a change, then commit what it wrote:

    python3 scripts/make_sampler_page_fixtures.py
"""

import math
import os
import shutil
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "data", "sampler", "page")
RATE = 44100
FRAMES = 2205  # 50 ms


def tone(frequency, big_endian):
    order = ">h" if big_endian else "<h"
    return b"".join(struct.pack(order, int(9000 * math.sin(2 * math.pi * frequency * i / RATE)))
                    for i in range(FRAMES))


def riff_chunk(ident, data):
    return ident + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def wav(frequency, copyright=None):
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    chunks = [riff_chunk(b"fmt ", fmt), riff_chunk(b"data", tone(frequency, False))]
    if copyright is not None:
        chunks.append(riff_chunk(b"LIST", b"INFO" + riff_chunk(b"ICOP", copyright.encode() + b"\0")))
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def extended80(value):
    """An IEEE 754 80-bit extended number, as AIFF gives its sample rate."""
    exponent = 16383 + int(math.floor(math.log2(value)))
    mantissa = int(value * (1 << (63 - (exponent - 16383))))
    return struct.pack(">HQ", exponent, mantissa)


def iff_chunk(ident, data):
    return ident + struct.pack(">I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def aiff(frequency, copyright=None):
    comm = struct.pack(">hIh", 1, FRAMES, 16) + extended80(RATE)
    chunks = [iff_chunk(b"COMM", comm), iff_chunk(b"SSND", struct.pack(">II", 0, 0) + tone(frequency, True))]
    if copyright is not None:
        chunks.append(iff_chunk(b"(c) ", copyright.encode()))
    body = b"AIFF" + b"".join(chunks)
    return b"FORM" + struct.pack(">I", len(body)) + body


def caf_chunk(ident, data):
    return ident + struct.pack(">q", len(data)) + data


def caf(frequency, copyright=None):
    # 'lpcm', flags 0 (big-endian integer), 2 bytes a packet, 1 frame a packet, 1 channel, 16 bits.
    desc = struct.pack(">d4sIIIII", RATE, b"lpcm", 0, 2, 1, 1, 16)
    chunks = [caf_chunk(b"desc", desc)]
    if copyright is not None:
        chunks.append(caf_chunk(b"info", struct.pack(">I", 1) + b"copyright\0" + copyright.encode() + b"\0"))
    chunks.append(caf_chunk(b"data", struct.pack(">I", 0) + tone(frequency, True)))
    return b"caff" + struct.pack(">HH", 1, 0) + b"".join(chunks)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    shutil.rmtree(FIXTURES, ignore_errors=True)
    notice = "(c) Tessel Test Tones"
    write(os.path.join(FIXTURES, "tone.wav"), wav(440))
    write(os.path.join(FIXTURES, "tone-copyright.wav"), wav(440, notice))
    write(os.path.join(FIXTURES, "tone.aiff"), aiff(330))
    write(os.path.join(FIXTURES, "tone-copyright.aiff"), aiff(330, notice))
    write(os.path.join(FIXTURES, "tone.caf"), caf(550))
    write(os.path.join(FIXTURES, "tone-copyright.caf"), caf(550, notice))
    folder = os.path.join(FIXTURES, "folder")
    write(os.path.join(folder, "a.WAV"), wav(262))
    write(os.path.join(folder, "b.caf"), caf(294))
    write(os.path.join(folder, "c.txt"), b"not a sample\n")
    write(os.path.join(folder, "sub", "d.wav"), wav(330))


if __name__ == "__main__":
    main()
