/*
 * Reads a bank's name or its instrument list out of the RIFF chunk tree. Both public calls build a
 * reader over a file that is still closed, and openBank then opens the file, parses the tree and
 * accepts only the two bank forms. After that infoName finds the name, while readPresets or
 * readDLSInstruments, picked by the form, turns records into UXSoundBankInstrument values. Results
 * gather in locals and reach the caller only on success.
 */
#include "platform/audiofile/UXSoundBankReader.h"

#include "platform/audiofile/UXByteOrder.h"
#include "platform/audiofile/UXLatin1Text.h"
#include "platform/audiofile/UXRIFFReader.h"
#include "platform/audiofile/UXRegularFile.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <algorithm>

namespace {

constexpr uint32_t kFormSoundFont = SNFourCharCode("sfbk");
constexpr uint32_t kFormDLS = SNFourCharCode("DLS ");
constexpr uint32_t kLIST = SNFourCharCode("LIST");
constexpr uint32_t kINFO = SNFourCharCode("INFO");
constexpr uint32_t kINAM = SNFourCharCode("INAM");
constexpr size_t kPresetRecordSize = 38;
constexpr size_t kPresetNameSize = 20;
constexpr uint32_t kPercussionBank = 128;
// MSB reported for drum instruments of both formats: in a SoundFont they sit in bank 128, in DLS
// they carry the drum bit.
constexpr uint32_t kPercussionMSB = 120;
constexpr size_t kInstrumentHeaderSize = 12;
constexpr uint32_t kDLSDrumBit = 0x80000000u;
// Preset records read at a time.
constexpr size_t kPresetBatch = 256;

// Opens the file and reads its chunk tree; the form must be one of the two bank forms.
UXAudioFileStatus openBank(const UXURL* url, UXRegularFile& file, UXRIFFReader& reader, uint32_t* outForm)
{
    if (UXAudioFileStatus status = file.openURL(url); status != kUXAudioFileNoErr)
        return status;
    if (UXAudioFileStatus status = reader.read(outForm); status != kUXAudioFileNoErr)
        return status;
    return *outForm == kFormSoundFont || *outForm == kFormDLS ? kUXAudioFileNoErr : kUXSoundBankErr_NotABank;
}

// The "INAM" text of the "INFO" list directly in the list at parent, or "" when there is none.
std::string infoName(UXRIFFReader& reader, int32_t parent, bool* outFound)
{
    *outFound = false;
    // A parent of -1 searches the top level of the file, which gives the bank's own name; an
    // instrument's list as parent gives that instrument's name.
    int32_t info = reader.findChild(parent, kLIST, kINFO);
    int32_t name = info < 0 ? -1 : reader.findChild(info, kINAM);
    if (name < 0)
        return std::string();
    *outFound = true;
    return UXLatin1Text::utf8FromPaddedField(reader.readText(reader.chunks()[size_t(name)], UXSoundBankReader::kMaxNameBytes));
}

UXAudioFileStatus readPresets(UXRIFFReader& reader, std::vector<UXSoundBankInstrument>& instruments)
{
    int32_t data = reader.findChild(-1, kLIST, SNFourCharCode("pdta"));
    int32_t headers = data < 0 ? -1 : reader.findChild(data, SNFourCharCode("phdr"));
    if (headers < 0)
        return kUXSoundBankErr_MissingChunk;
    const UXRIFFChunk& chunk = reader.chunks()[size_t(headers)];
    if (chunk.mDataSize % kPresetRecordSize != 0)
        return kUXSoundBankErr_BadRecordSize;
    size_t records = chunk.mDataSize / kPresetRecordSize;
    // The terminal record is not an instrument: 114 bytes make 3 records and 2 instruments. An
    // empty chunk gives 0 here, as 0 - 1 would wrap to a huge size_t.
    size_t count = records > 0 ? records - 1 : 0;
    // Checked before reserve, so a huge chunk cannot ask for a huge allocation.
    if (count > UXSoundBankReader::kMaxInstruments)
        return kUXSoundBankErr_TooManyInstruments;
    instruments.reserve(count);
    unsigned char batch[kPresetBatch * kPresetRecordSize];
    for (size_t first = 0; first < count; first += kPresetBatch) {
        // The last batch may be short: 600 presets are read as 256, 256 and 88. The terminal
        // record is not read.
        size_t inBatch = std::min(kPresetBatch, count - first);
        if (!reader.readData(chunk, first * kPresetRecordSize, batch, inBatch * kPresetRecordSize))
            return kUXAudioFileErr_ReadFailed;
        for (size_t k = 0; k < inBatch; ++k) {
            const unsigned char* record = batch + k * kPresetRecordSize;
            uint32_t preset = UXLittleEndianHalf(record + kPresetNameSize);
            uint32_t bank = UXLittleEndianHalf(record + kPresetNameSize + 2);
            UXSoundBankInstrument instrument;
            // In the first two cases mLSB keeps its default of 0.
            if (bank == kPercussionBank) {
                instrument.mMSB = kPercussionMSB;
            } else if (bank < kPercussionBank) {
                instrument.mMSB = bank;
            } else {
                // Bank 300 gives MSB 2 and LSB 44, since 2 * 128 + 44 = 300.
                instrument.mMSB = bank / 128;
                instrument.mLSB = bank % 128;
            }
            instrument.mProgram = preset;
            instrument.mName = UXLatin1Text::utf8FromPaddedField(
                std::string_view(reinterpret_cast<const char*>(record), kPresetNameSize));
            instruments.push_back(std::move(instrument));
        }
    }
    return kUXAudioFileNoErr;
}

// One bad instrument fails the whole list: a missing or short header, a failed read or a missing
// name chunk ends the loop with an error.
UXAudioFileStatus readDLSInstruments(UXRIFFReader& reader, std::vector<UXSoundBankInstrument>& instruments)
{
    int32_t list = reader.findChild(-1, kLIST, SNFourCharCode("lins"));
    if (list < 0)
        return kUXSoundBankErr_MissingChunk;
    std::vector<int32_t> entries = reader.children(list, kLIST, SNFourCharCode("ins "));
    if (entries.size() > UXSoundBankReader::kMaxInstruments)
        return kUXSoundBankErr_TooManyInstruments;
    instruments.reserve(entries.size());
    for (int32_t entry : entries) {
        int32_t header = reader.findChild(entry, SNFourCharCode("insh"));
        if (header < 0)
            return kUXSoundBankErr_MissingChunk;
        const UXRIFFChunk& chunk = reader.chunks()[size_t(header)];
        if (chunk.mDataSize < kInstrumentHeaderSize)
            return kUXSoundBankErr_BadRecordSize;
        unsigned char bytes[kInstrumentHeaderSize];
        if (!reader.readData(chunk, 0, bytes, sizeof bytes))
            return kUXAudioFileErr_ReadFailed;
        uint32_t bank = UXLittleEndianWord(bytes + 4);
        uint32_t program = UXLittleEndianWord(bytes + 8);
        UXSoundBankInstrument instrument;
        // A bank word of 0x00000203 gives MSB 2 and LSB 3; 0x80000003 gives MSB 120 and LSB 3,
        // since the drum bit replaces only the MSB.
        instrument.mMSB = (bank & kDLSDrumBit) ? kPercussionMSB : (bank >> 8) & 0x7F;
        instrument.mLSB = bank & 0x7F;
        instrument.mProgram = program & 0x7F;
        bool named = false;
        instrument.mName = infoName(reader, entry, &named);
        // Only a missing name chunk is an error; an instrument whose name is empty is kept.
        if (!named)
            return kUXSoundBankErr_MissingChunk;
        instruments.push_back(std::move(instrument));
    }
    return kUXAudioFileNoErr;
}

} // namespace

UXAudioFileStatus UXSoundBankReader::readName(const UXURL* url, std::string* outName)
{
    UXRegularFile file;
    UXRIFFReader reader(file);
    uint32_t form = 0;
    if (UXAudioFileStatus status = openBank(url, file, reader, &form); status != kUXAudioFileNoErr)
        return status;
    bool found = false;
    std::string name = infoName(reader, -1, &found);
    // infoName answers an empty string for a missing chunk too, so this one test covers both
    // cases.
    if (name.empty())
        return kUXSoundBankErr_NoName;
    *outName = std::move(name);
    return kUXAudioFileNoErr;
}

UXAudioFileStatus UXSoundBankReader::readInstruments(const UXURL* url, std::vector<UXSoundBankInstrument>* outInstruments)
{
    UXRegularFile file;
    UXRIFFReader reader(file);
    uint32_t form = 0;
    if (UXAudioFileStatus status = openBank(url, file, reader, &form); status != kUXAudioFileNoErr)
        return status;
    std::vector<UXSoundBankInstrument> instruments;
    // openBank lets only two forms through, so a form other than SoundFont is DLS here.
    UXAudioFileStatus status =
        form == kFormSoundFont ? readPresets(reader, instruments) : readDLSInstruments(reader, instruments);
    if (status == kUXAudioFileNoErr)
        *outInstruments = std::move(instruments);
    return status;
}
