/*
 * Holds one instrument of a sound bank and makes the texts it is listed and sorted by. The
 * description is built on demand from the program number and the name and kept until either setter
 * drops it. One mutex covers the name, the kept text and the writes of the number.
 */
#include "src/SNSynthUI/Contollers/KMBankInfoWrapper.h"

#include "platform/audiofile/UXSoundBank.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "src/controls/SNSynthLocalizable.h"

namespace {

// A missing dictionary, a missing key and a value that is no number all give 0.
uint32_t unsignedValue(const UXDictionary* info, const char* key)
{
    const auto* number = info ? info->objectForKeyAs<UXNumber>(key) : nullptr;
    return number ? number->unsignedIntValue() : 0;
}

UXRef<UXString> bankText(const char* key) { return SNSynthLocalizedString(KMBankInfoWrapper::staticClassName(), key); }

} // namespace

bool KMBankInfoWrapper::initWithInfoDictionary(const UXDictionary* info)
{
    if (!super::init())
        return false;
    mBankMSB = unsignedValue(info, kUXSoundBankInstrumentKey_MSB);
    mBankLSB = unsignedValue(info, kUXSoundBankInstrumentKey_LSB);
    // Number and name go through their setters so that a description made earlier is dropped; the
    // bank numbers are not part of that text.
    setPatchNumber(unsignedValue(info, kUXSoundBankInstrumentKey_Program));
    setName(info ? info->objectForKeyAs<UXString>(kUXSoundBankInstrumentKey_Name) : nullptr);
    return true;
}

UXRef<UXString> KMBankInfoWrapper::name() const
{
    std::lock_guard<std::mutex> hold(mNameLock);
    return mName;
}

void KMBankInfoWrapper::setName(UXString* name)
{
    // Declared before the lock, so they are destroyed after it: the old name and description are
    // released once the mutex is free.
    UXRef<UXString> kept(name), made;
    std::lock_guard<std::mutex> hold(mNameLock);
    mName.swap(kept);
    mDescription.swap(made);
}

void KMBankInfoWrapper::setPatchNumber(uint32_t value)
{
    UXRef<UXString> made;
    std::lock_guard<std::mutex> hold(mNameLock);
    mPatchNumber = value;
    mDescription.swap(made);
}

UXRef<UXString> KMBankInfoWrapper::bankMSBName() const
{
    if (mBankMSB == kPercussionMSB || mBankMSB == kAlternatePercussionMSB)
        return bankText("Percussion Bank");
    if (mBankMSB == kEffectsMSB)
        return bankText("Effects Bank");
    return bankText("Melodic Bank");
}

UXRef<UXString> KMBankInfoWrapper::bankLSBName() const
{
    return UXString::stringWithFormat("%@ %.2u", bankText("Bank").get(), unsigned(mBankLSB));
}

UXRef<UXString> KMBankInfoWrapper::description() const
{
    std::lock_guard<std::mutex> hold(mNameLock);
    // For program 2 named "Organ" this gives "002: Organ"; without a name the text ends after the
    // colon and space.
    if (!mDescription)
        mDescription = UXString::stringWithFormat("%.3u: %@", unsigned(mPatchNumber), mName ? mName.get() : UXStr("").get());
    return mDescription;
}

UXComparisonResult KMBankInfoWrapper::compare(const UXObject* other) const
{
    const auto* wrapper = dynamic_cast<const KMBankInfoWrapper*>(other);
    if (!wrapper)
        return UXOrderedAscending;
    // Each description call gives its lock back before returning, so the two locks are not held
    // together, and comparing an object with itself does not block. The leading zeros make "002"
    // sort before "010".
    return description()->compare(wrapper->description().get());
}
