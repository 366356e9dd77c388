#!/usr/bin/env python3
"""Writes the sound-bank fixtures of tests/data/soundbanks/ and copies them as the seeds of the
sound-bank fuzz target (fuzz/corpus/sound_bank/): small SoundFont 2 and DLS banks, with and
without names, with melodic and percussion instruments in several banks, and damaged variants.
It also writes the default bank of the platform's unit-components bundle
(resources/components/Kelmora.Component/), a small DLS bank named by the synthesizer's key.
Run by hand after a change, then commit what it wrote:

    python3 scripts/make_soundbank_fixtures.py

tests/platform/audiofile/UXSoundBankTests.cpp holds what each file must answer.
"""

import os
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "data", "soundbanks")
SEEDS = os.path.join(ROOT, "fuzz", "corpus", "sound_bank")
COMPONENTS = os.path.join(ROOT, "resources", "components", "Kelmora.Component")
# The sound-bank synthesizer's key for its default bank (two trailing blanks): the resource's
# name, the bank's own name, and the key of the bundle's "CustomUI" table.
DEFAULT_BANK_KEY = "Pellavi Music Synthesizer  "


def chunk(ident, data, pad=True):
    """A RIFF chunk: four-character ID, little-endian size, data, and a pad byte after odd data."""
    assert len(ident) == 4
    body = ident.encode("latin-1") + struct.pack("<I", len(data)) + data
    if pad and len(data) % 2:
        body += b"\0"
    return body


def riff_list(ident, kind, chunks):
    return chunk(ident, kind.encode("latin-1") + b"".join(chunks))


def lst(kind, *chunks):
    return riff_list("LIST", kind, chunks)


def riff(form, *chunks):
    return riff_list("RIFF", form, chunks)


def zstr(text):
    """A NUL-terminated Latin-1 text, as the INFO chunks hold names."""
    return text.encode("latin-1") + b"\0"


def fixed(text, size):
    """A Latin-1 text NUL-padded to a fixed size (no NUL when it fills the field)."""
    raw = text.encode("latin-1")
    assert len(raw) <= size
    return raw + b"\0" * (size - len(raw))


# SoundFont 2 ---------------------------------------------------------------------------------

def sf2_info(name):
    chunks = [chunk("ifil", struct.pack("<HH", 2, 1)), chunk("isng", zstr("EMU8000"))]
    if name is not None:
        chunks.append(chunk("INAM", zstr(name)))
    chunks.append(chunk("ISFT", zstr("tessel fixtures")))
    return lst("INFO", *chunks)


def sf2_samples(frames=64):
    ramp = b"".join(struct.pack("<h", (i % 32) * 1024 - 16384) for i in range(frames))
    # 46 zero samples after each sample, as the format asks.
    return lst("sdta", chunk("smpl", ramp + b"\0" * 92))


def phdr_records(presets):
    """(name, preset, bank) entries, each with one preset bag, then the terminal record."""
    records = b""
    for index, (name, preset, bank) in enumerate(presets):
        records += fixed(name, 20) + struct.pack("<HHHIII", preset, bank, index, 0, 0, 0)
    records += fixed("EOP", 20) + struct.pack("<HHHIII", 0, 0, len(presets), 0, 0, 0)
    return records


def sf2_presets(presets, phdr=None, omit_phdr=False):
    count = len(presets)
    chunks = []
    if not omit_phdr:
        chunks.append(chunk("phdr", phdr if phdr is not None else phdr_records(presets)))
    # Each preset bag holds one generator: instrument 0.
    chunks += [
        chunk("pbag", b"".join(struct.pack("<HH", i, 0) for i in range(count + 1))),
        chunk("pmod", b"\0" * 10),
        chunk("pgen", struct.pack("<HH", 41, 0) * count + b"\0" * 4),
        chunk("inst", fixed("Ramp", 20) + struct.pack("<H", 0) + fixed("EOI", 20) + struct.pack("<H", 1)),
        chunk("ibag", struct.pack("<HH", 0, 0) + struct.pack("<HH", 1, 0)),
        chunk("imod", b"\0" * 10),
        chunk("igen", struct.pack("<HH", 53, 0) + b"\0" * 4),
        chunk("shdr", fixed("Ramp", 20) + struct.pack("<IIIIIBbHH", 0, 64, 8, 56, 22050, 60, 0, 0, 1)
              + fixed("EOS", 20) + b"\0" * 26),
    ]
    return lst("pdta", *chunks)


SF2_PRESETS = [
    ("Grand Piano", 0, 0),
    ("Bright Piano", 1, 0),
    ("Detuned EP", 4, 8),
    ("Standard Kit", 0, 128),
    ("Wide Bank Pad", 10, 300),
    ("Caf\u00e9 Organ", 16, 0),
    ("Strings  ", 48, 0),
    ("TwentyCharacterName!", 127, 1),
]


def sf2(name="Tessel Test Bank", presets=SF2_PRESETS, **preset_options):
    return riff("sfbk", sf2_info(name), sf2_samples(), sf2_presets(presets, **preset_options))


# DLS -----------------------------------------------------------------------------------------

DLS_DRUMS = 0x80000000


def dls_instrument(name, msb, lsb, program, drums=False, insh_size=12):
    bank = (msb << 8) | lsb | (DLS_DRUMS if drums else 0)
    header = struct.pack("<III", 1, bank, program)[:insh_size]
    region = lst("rgn ",
                 chunk("rgnh", struct.pack("<HHHHHH", 0, 127, 0, 127, 0, 0)),
                 chunk("wsmp", struct.pack("<IHhIII", 20, 60, 0, 0, 0, 0)),
                 chunk("wlnk", struct.pack("<HHII", 0, 0, 1, 0)))
    parts = [chunk("insh", header), lst("lrgn", region)]
    if name is not None:
        parts.append(lst("INFO", chunk("INAM", zstr(name))))
    return lst("ins ", *parts)


def dls_wave(frames=64):
    fmt = struct.pack("<HHIIHH", 1, 1, 22050, 44100, 2, 16)
    data = b"".join(struct.pack("<h", (i % 32) * 1024 - 16384) for i in range(frames))
    return lst("wave", chunk("fmt ", fmt), chunk("data", data))


DLS_INSTRUMENTS = [
    ("Piano", 0, 0, 0, False),
    ("Variation EP", 1, 2, 5, False),
    ("Drum Kit", 0, 0, 0, True),
    ("Harp", 0, 0, 46, False),  # a name of odd length: its chunk carries a pad byte
    ("\u00c9tude Bells", 3, 0, 14, False),
]


def dls(name="Tessel DLS Bank", instruments=None):
    if instruments is None:
        instruments = [dls_instrument(*entry) for entry in DLS_INSTRUMENTS]
    parts = [
        chunk("colh", struct.pack("<I", len(instruments))),
        chunk("vers", struct.pack("<II", 0x00010000, 0)),
        lst("lins", *instruments),
        chunk("ptbl", struct.pack("<II", 8, 1) + struct.pack("<I", 0)),
        lst("wvpl", dls_wave()),
    ]
    if name is not None:
        parts.append(lst("INFO", chunk("INAM", zstr(name)), chunk("ISFT", zstr("tessel fixtures"))))
    return riff("DLS ", *parts)


# Damaged variants ----------------------------------------------------------------------------

def chunk_past_end():
    """A bank whose "phdr" claims more bytes than its "pdta" list holds."""
    data = bytearray(sf2())
    at = data.index(b"phdr")
    size = struct.unpack_from("<I", data, at + 4)[0]
    struct.pack_into("<I", data, at + 4, size + 1000)
    return bytes(data)


def odd_size():
    """An "INAM" of odd size that ends its "INFO" list with no room left for its pad byte."""
    body = b"INFO" + chunk("ifil", struct.pack("<HH", 2, 1)) + b"INAM" + struct.pack("<I", 9) + b"Odd Bank\0"
    return riff("sfbk", chunk("LIST", body), sf2_samples(), sf2_presets(SF2_PRESETS))


def deep_nesting(depth=12):
    inner = chunk("INAM", zstr("Deep"))
    for _ in range(depth):
        inner = lst("deep", inner)
    return riff("sfbk", sf2_info("Deep Bank"), inner, sf2_samples(), sf2_presets(SF2_PRESETS))


def wrong_form():
    data = bytearray(sf2())
    data[8:12] = b"WAVE"
    return bytes(data)


# General MIDI-style banks: melodic programs in bank 0 (2 before 10 when listed as text) and drum
# kits in the percussion bank (SoundFont bank 128, DLS drums: MSB 120 both).
GM_SF2_PRESETS = [
    ("Acoustic Grand", 0, 0),
    ("Electric Grand", 2, 0),
    ("Glockenspiel", 10, 0),
    ("Standard Kit", 0, 128),
    ("Room Kit", 8, 128),
]
GM_DLS_INSTRUMENTS = [
    ("Acoustic Grand", 0, 0, 0, False),
    ("Electric Grand", 0, 0, 2, False),
    ("Glockenspiel", 0, 0, 10, False),
    ("Standard Kit", 0, 0, 0, True),
    ("Room Kit", 0, 0, 8, True),
]

# The sampler's instrument import: a General MIDI-style bank in both forms (the first instrument
# is preselected; "002: Organ" lists before "010: Strings"), a second bank whose first instrument
# reads as the first one's ("000: Grand Piano") in another bank (MSB 1, LSB 7: SoundFont bank 135),
# and a text file that only the name calls a bank.
IMPORT_SF2_PRESETS = [
    ("Grand Piano", 0, 0),
    ("Organ", 2, 0),
    ("Strings", 10, 0),
    ("Standard Kit", 0, 128),
]
IMPORT_DLS_INSTRUMENTS = [
    ("Grand Piano", 0, 0, 0, False),
    ("Organ", 0, 0, 2, False),
    ("Strings", 0, 0, 10, False),
    ("Standard Kit", 0, 0, 0, True),
]
IMPORT_SECOND_SF2_PRESETS = [
    ("Grand Piano", 0, 135),
    ("Choir", 52, 135),
]

FILES = {
    "import-gm.sf2": sf2(name="Tessel Import Bank", presets=IMPORT_SF2_PRESETS),
    "import-gm.dls": dls(name="Tessel Import DLS",
                         instruments=[dls_instrument(*entry) for entry in IMPORT_DLS_INSTRUMENTS]),
    "import-second.sf2": sf2(name="Tessel Second Bank", presets=IMPORT_SECOND_SF2_PRESETS),
    "not-a-bank.sf2": b"Only the name of this text file says it is a bank.\n",
    "gm.sf2": sf2(name="Tessel GM Bank", presets=GM_SF2_PRESETS),
    "gm.dls": dls(name="Tessel GM DLS", instruments=[dls_instrument(*entry) for entry in GM_DLS_INSTRUMENTS]),
    "named.sf2": sf2(),
    "unnamed.sf2": sf2(name=None, presets=[("Only Preset", 3, 0)]),
    "empty-name.sf2": sf2(name=""),
    "named.dls": dls(),
    "unnamed.dls": dls(name=None, instruments=[dls_instrument("Lonely Lead", 0, 0, 80)]),
    "truncated.sf2": sf2()[:700],
    "chunk-past-end.sf2": chunk_past_end(),
    "odd-size.sf2": odd_size(),
    "deep-nesting.sf2": deep_nesting(),
    "wrong-form.sf2": wrong_form(),
    "not-riff.dls": b"This is a text file with a bank's name.\n",
    "bad-phdr-size.sf2": sf2(phdr=phdr_records(SF2_PRESETS) + b"\0" * 5),
    "no-phdr.sf2": sf2(omit_phdr=True),
    "short-insh.dls": dls(instruments=[dls_instrument("Short", 0, 0, 1, insh_size=8)]),
    "unnamed-instrument.dls": dls(instruments=[dls_instrument("Named", 0, 0, 1), dls_instrument(None, 0, 0, 2)]),
}


def main():
    for folder in (FIXTURES, SEEDS):
        os.makedirs(folder, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(FIXTURES, name), "wb") as out:
            out.write(data)
        shutil.copyfile(os.path.join(FIXTURES, name), os.path.join(SEEDS, name))
    os.makedirs(COMPONENTS, exist_ok=True)
    default_bank = dls(name=DEFAULT_BANK_KEY, instruments=[dls_instrument("Grand Piano", 0, 0, 0),
                                                         dls_instrument("Standard Kit", 0, 0, 0, True)])
    with open(os.path.join(COMPONENTS, DEFAULT_BANK_KEY + ".dls"), "wb") as out:
        out.write(default_bank)
    print("make_soundbank_fixtures: wrote %d files to %s and %s, and the default bank to %s"
          % (len(FILES), FIXTURES, SEEDS, COMPONENTS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
