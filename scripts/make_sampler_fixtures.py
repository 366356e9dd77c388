#!/usr/bin/env python3
"""Writes the sampler unit's instrument fixtures of tests/data/sampler/ (a KVB instrument with two
layers, three zones, connections and mappings, the WAV samples beside it, and damaged variants)
and copies the KVB files as the seeds of the KVB reader's fuzz target (fuzz/corpus/sampler_kvb/).
Run by hand after a change, then commit what it wrote:

    python3 scripts/make_sampler_fixtures.py

tests/host/units/SNSamplerLoadingTests.cpp holds what each file must answer.
"""

import json
import math
import os
import shutil
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "data", "sampler")
SEEDS = os.path.join(ROOT, "fuzz", "corpus", "sampler_kvb")


def chunk(ident, data):
    body = ident.encode("latin-1") + struct.pack("<I", len(data)) + data
    return body + (b"\0" if len(data) % 2 else b"")


def wav(frames, rate, channels, frequency, copyright=None):
    """A 16-bit PCM sine, with an INFO list naming its copyright when given."""
    samples = b""
    for i in range(frames):
        value = int(12000 * math.sin(2 * math.pi * frequency * i / rate))
        samples += struct.pack("<h", value) * channels
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * 2 * channels, 2 * channels, 16)
    chunks = [chunk("fmt ", fmt), chunk("data", samples)]
    if copyright is not None:
        chunks.append(chunk("LIST", b"INFO" + chunk("ICOP", copyright.encode("latin-1") + b"\0")))
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


TWO_LAYERS = {
    "format": "tessel-kvb", "version": 1, "name": "Fixture Keys", "transpose": 2, "maxVoices": 16,
    "samples": [
        {"id": "low", "file": "samples/keys-low.wav"},
        {"id": "high", "file": "samples/keys-high.wav"},
        {"id": "pad", "tone": {"frequency": 220, "seconds": 0.5, "sampleRate": 22050, "channels": 2,
                                "name": "Pad Tone"}},
    ],
    "layers": [
        {"name": "Quiet", "velocityRange": [0, 80], "gain": -3, "pan": -20,
         "envelopes": [{"attack": 0.01, "release": 1.5}, {"decay": 2, "sustain": 0.5}],
         "lfos": [{"waveform": 26, "delay": 0.5, "rate": 4}],
         "filters": [{"cutoff": 8000, "resonance": 3}],
         "zones": [
             {"name": "Keys Low", "sample": "low", "rootKey": 48, "keyRange": [0, 59],
              "loop": {"enabled": True, "mode": 51, "type": 72, "start": 100, "end": 2000, "tune": 5}},
             {"sample": "high", "rootKey": 72, "keyRange": [60, 127], "keyGroup": 3},
         ],
         "connections": [
             {"name": "Wobble", "source": {"lfo": 0}, "destination": {"filter": 0, "parameter": 21},
              "transform": 3, "min": -600, "max": 600},
             {"source": 301, "destination": {"amplifier": 0, "parameter": 1}, "via": {"envelope": 1},
              "inverse": True, "viaInverted": True, "min": -24, "max": 0, "enabled": False},
         ]},
        {"name": "Loud", "velocityRange": [81, 127], "enabled": True, "coarse": -12, "output": 1,
         "zones": [{"name": "Pad", "sample": "pad", "keyRange": [36, 96]}]},
    ],
    "mappings": [
        {"parameter": 1003, "name": "Cutoff", "layer": 0, "destination": {"filter": 0, "parameter": 21},
         "min": -1200, "max": 1200},
        {"parameter": 1000, "name": "Loud Pitch", "layer": 1, "destination": {"oscillator": 0, "parameter": 11},
         "min": 0, "max": 100},
    ],
}


def variant(**changes):
    document = json.loads(json.dumps(TWO_LAYERS))
    for key, value in changes.items():
        document[key] = value
    return document


FILES = {
    "two-layers.kvb": TWO_LAYERS,
    "tones-only.kvb": {"format": "tessel-kvb", "version": 1, "name": "Tones",
                       "samples": [{"id": "t", "tone": {"frequency": 440}}],
                       "layers": [{"zones": [{"sample": "t"}]}]},
    "outside-path.kvb": variant(samples=[{"id": "low", "file": "../audio/ramp-16bit-stereo-44100.wav"}],
                                layers=[{"zones": [{"sample": "low"}]}], mappings=[]),
    "absolute-path.kvb": variant(samples=[{"id": "low", "file": "/etc/hostname"}],
                                 layers=[{"zones": [{"sample": "low"}]}], mappings=[]),
    "dangling-sample.kvb": variant(layers=[{"zones": [{"sample": "missing"}]}], mappings=[]),
    "unknown-key.kvb": variant(colour="blue"),
    # The component panel: a layer at the limit of five LFOs (its add icon dimmed) ...
    "five-lfos.kvb": {"format": "tessel-kvb", "version": 1, "name": "Five LFOs",
                      "samples": [{"id": "t", "tone": {"frequency": 440}}],
                      "layers": [{"name": "Wobbly",
                                  "lfos": [{"waveform": w, "rate": r} for w, r in
                                           ((25, 1), (26, 2), (27, 3), (28, 4), (29, 5))],
                                  "zones": [{"sample": "t"}]}]},
    # ... and components the performance parameters drive: the second envelope by one mapping,
    # the second LFO by two, the first of each by none.
    "mapped-components.kvb": {"format": "tessel-kvb", "version": 1, "name": "Mapped Components",
                              "samples": [{"id": "t", "tone": {"frequency": 440}}],
                              "layers": [{"name": "Driven",
                                          "envelopes": [{"attack": 0.1}, {"attack": 0.5}],
                                          "lfos": [{"rate": 1}, {"rate": 6}],
                                          "zones": [{"sample": "t"}]}],
                              "mappings": [
                                  {"parameter": 1000, "name": "Swell", "layer": 0,
                                   "destination": {"envelope": 1, "parameter": 31}, "min": 0, "max": 2},
                                  {"parameter": 1001, "name": "Speed", "layer": 0,
                                   "destination": {"lfo": 1, "parameter": 42}, "min": 0, "max": 10},
                                  {"parameter": 1002, "name": "Lag", "layer": 0,
                                   "destination": {"lfo": 1, "parameter": 41}, "min": 0, "max": 1},
                              ]},
    # ... and a layer with every component it can show: five envelopes, two filters, five LFOs.
    "full-layer.kvb": {"format": "tessel-kvb", "version": 1, "name": "Full Layer",
                       "samples": [{"id": "t", "tone": {"frequency": 440}}],
                       "layers": [{"name": "Full",
                                   "envelopes": [{"attack": 0.1 * (i + 1)} for i in range(5)],
                                   "filters": [{"cutoff": 4000}, {"cutoff": 900, "resonance": 6}],
                                   "lfos": [{"rate": i + 1} for i in range(5)],
                                   "zones": [{"sample": "t"}]}]},
}


def main():
    samples = os.path.join(FIXTURES, "samples")
    os.makedirs(samples, exist_ok=True)
    with open(os.path.join(samples, "keys-low.wav"), "wb") as f:
        f.write(wav(4410, 44100, 1, 130.81, copyright="Tessel Fixtures 2026"))
    with open(os.path.join(samples, "keys-high.wav"), "wb") as f:
        f.write(wav(2205, 22050, 2, 523.25))
    for name, document in FILES.items():
        with open(os.path.join(FIXTURES, name), "w") as f:
            json.dump(document, f, indent=1)
            f.write("\n")
    with open(os.path.join(FIXTURES, "malformed.kvb"), "w") as f:
        f.write('{"format": "tessel-kvb", "version": 1, "layers": [\n')
    os.makedirs(SEEDS, exist_ok=True)
    for name in sorted(os.listdir(FIXTURES)):
        if name.endswith(".kvb"):
            shutil.copy(os.path.join(FIXTURES, name), os.path.join(SEEDS, name))


if __name__ == "__main__":
    main()
