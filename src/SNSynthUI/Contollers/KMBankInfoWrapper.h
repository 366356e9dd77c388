#pragma once
// KMBankInfoWrapper: one instrument of a sound-bank file as the instrument chooser of the
// performance panel lists it: bank select MSB and LSB, program number and name, taken from one
// entry of the sound-bank reader's instrument list. It names its bank folder ("Melodic Bank",
// "Percussion Bank", "Effects Bank"), its bank ("Bank 07") and itself ("002: Organ"), and sorts
// among its kind by that last text, so programs list in order within a bank.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "src/DLSTesselUI/DLSSortComparable.h"

#include <cstdint>
#include <mutex>

class UXDictionary;

class KMBankInfoWrapper : public UXObject, public DLSSortComparable {
    UX_CLASS(KMBankInfoWrapper, UXObject)
public:
    // The MSBs that name a percussion bank, and the effects bank's.
    static constexpr uint32_t kPercussionMSB = 120;
    static constexpr uint32_t kAlternatePercussionMSB = 127;
    static constexpr uint32_t kEffectsMSB = 126;

    KMBankInfoWrapper() = default;

    // An entry of the reader's list: "MSB", "LSB" and "program" as unsigned numbers (0 when
    // absent or no number), "name" as text (none when absent).
    bool initWithInfoDictionary(const UXDictionary* info);
    bool init(const UXDictionary* info) { return initWithInfoDictionary(info); }

    uint32_t bankMSB() const { return mBankMSB; }
    void setBankMSB(uint32_t value) { mBankMSB = value; }
    uint32_t bankLSB() const { return mBankLSB; }
    void setBankLSB(uint32_t value) { mBankLSB = value; }
    uint32_t patchNumber() const { return mPatchNumber; }
    void setPatchNumber(uint32_t value);
    // Read and written whole from any thread.
    UXRef<UXString> name() const;
    void setName(UXString* name);

    // "Percussion Bank" (MSB 120 or 127), "Effects Bank" (126), else "Melodic Bank"; localized.
    UXRef<UXString> bankMSBName() const;
    // The localized "Bank", a space and the LSB in at least two digits.
    UXRef<UXString> bankLSBName() const;
    // The program number in at least three digits, ": " and the name; made once until the
    // number or the name changes (a sort compares it many times).
    UXRef<UXString> description() const override;
    // The descriptions compared as plain text; another kind of object sorts after.
    UXComparisonResult compare(const UXObject* other) const override;

private:
    uint32_t mBankMSB = 0;
    uint32_t mBankLSB = 0;
    uint32_t mPatchNumber = 0;
    // Guards the name and the description made from it.
    mutable std::mutex mNameLock;
    UXRef<UXString> mName;
    mutable UXRef<UXString> mDescription;
};
