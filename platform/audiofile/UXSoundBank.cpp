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
    UXArray::Storage entries;
    entries.reserve(instruments.size());
    for (const UXSoundBankInstrument& instrument : instruments) {
        UXRef<UXMutableDictionary> entry = UXMutableDictionary::dictionary();
        entry->setObjectForKey(UXNumber::numberWithUnsignedInt(instrument.mMSB), kUXSoundBankInstrumentKey_MSB);
        entry->setObjectForKey(UXNumber::numberWithUnsignedInt(instrument.mLSB), kUXSoundBankInstrumentKey_LSB);
        entry->setObjectForKey(UXNumber::numberWithUnsignedInt(instrument.mProgram),
                               kUXSoundBankInstrumentKey_Program);
        entry->setObjectForKey(UXStr(instrument.mName), kUXSoundBankInstrumentKey_Name);
        entries.push_back(UXDictionary::dictionaryWithDictionary(entry));
    }
    *outInstruments = UXArray::arrayWithVector(entries).leak();
    return kUXAudioFileNoErr;
}
