/*
 * Turns what UXSoundBankReader reads from a bank file into platform objects for callers. Each call
 * checks its pointers, lets the reader fill a local value, and converts that value only when the
 * status is good. The out pointer is therefore written on success alone, and the reader's error
 * codes pass through unchanged.
 */
#include "platform/audiofile/UXSoundBank.h"

#include "platform/audiofile/UXSoundBankReader.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"

UXAudioFileStatus UXSoundBankCopyName(const UXURL* url, UXString** outName)
{
    if (!url || !outName)
        return kUXAudioFileErr_InvalidArgument;
    std::string name;
    UXAudioFileStatus status = UXSoundBankReader::readName(url, &name);
    // leak() gives up the local reference without releasing it, so the caller owns the string and
    // must release it.
    if (status == kUXAudioFileNoErr)
        *outName = UXStr(name).leak();
    return status;
}

UXAudioFileStatus UXSoundBankCopyInstrumentInfo(const UXURL* url, UXArray** outInstruments)
{
    if (!url || !outInstruments)
        return kUXAudioFileErr_InvalidArgument;
    std::vector<UXSoundBankInstrument> instruments;
    UXAudioFileStatus status = UXSoundBankReader::readInstruments(url, &instruments);
    if (status != kUXAudioFileNoErr)
        return status;
    // The four keys, made once and shared by every entry.
    static const UXRef<UXObject> keys[] = {UXStr(kUXSoundBankInstrumentKey_MSB), UXStr(kUXSoundBankInstrumentKey_LSB),
                                           UXStr(kUXSoundBankInstrumentKey_Program),
                                           UXStr(kUXSoundBankInstrumentKey_Name)};
    // A bank without instruments gives an empty array and success, not an error.
    UXArray::Storage entries;
    entries.reserve(instruments.size());
    for (const UXSoundBankInstrument& instrument : instruments)
        entries.push_back(UXDictionary::dictionaryWithEntries({
            {keys[0], UXNumber::numberWithUnsignedInt(instrument.mMSB)},
            {keys[1], UXNumber::numberWithUnsignedInt(instrument.mLSB)},
            {keys[2], UXNumber::numberWithUnsignedInt(instrument.mProgram)},
            {keys[3], UXStr(instrument.mName)},
        }));
    *outInstruments = UXArray::arrayWithVector(entries).leak();
    return kUXAudioFileNoErr;
}
