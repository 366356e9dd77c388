#pragma once
// UXSoundBankReader: the name and the instruments of a SoundFont 2 ("RIFF" form "sfbk") or DLS
// ("RIFF" form "DLS ") bank, read through UXRIFFReader from the chunks that hold them.
//
// SoundFont 2: the name is the "INAM" of the "INFO" list; the instruments are the 38-byte
// records of "phdr" in the "pdta" list (20-byte name, preset, bank, …), the last one (the
// terminal "EOP" record) left out. Bank 128 is percussion (MSB 120, LSB 0), a bank below 128 is
// the MSB, a larger one MSB = bank / 128 and LSB = bank mod 128; the program is the preset.
// DLS: the name is the "INAM" of the file's "INFO" list; each "ins " list of "lins" is one
// instrument: "insh" holds the region count, the bank word (bits 8-14 MSB, bits 0-6 LSB, bit 31
// drums, which gives MSB 120) and the instrument word (bits 0-6 the program); its name is the
// "INAM" of the instrument's "INFO" list.
// Texts are NUL-padded Latin-1, read up to the first NUL into UTF-8, trailing blanks kept.

#include "platform/audiofile/UXAudioFileStatus.h"

#include <cstdint>
#include <string>
#include <vector>

class UXURL;

struct UXSoundBankInstrument {
    uint32_t mMSB = 0;
    uint32_t mLSB = 0;
    uint32_t mProgram = 0;
    std::string mName;
};

class UXSoundBankReader {
public:
    static constexpr size_t kMaxInstruments = 65536;
    // Names longer than this are cut to it (a name chunk is read no further).
    static constexpr size_t kMaxNameBytes = 4096;

    // kUXSoundBankErr_NoName when the bank has no name or an empty one.
    static UXAudioFileStatus readName(const UXURL* url, std::string* outName);
    static UXAudioFileStatus readInstruments(const UXURL* url, std::vector<UXSoundBankInstrument>* outInstruments);
};
