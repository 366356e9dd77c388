#pragma once
// SNBankSynthUnit: the "banksynth" unit the sound-bank editor opens on, a music device (it takes
// MIDI events) that plays from one sound bank. Global parameters:
//   0 "Tuning"         cents, -1200 to 1200, default 0
//   1 "Volume"         decibels, -120 to 40, default 0
//   2 "Voice Quality"  indexed 0 to 2 ("Low", "Medium", "High"), default 1
// Properties (global scope, element 0):
//   1007 (get, 8 bytes): a new reference to the current bank's name, which the reader releases:
//        the key kDefaultBankKey for the default bank (the unit-components bundle's resource),
//        else the name the sound-bank reader finds in the bank, "No name" when it has none;
//   1100 (set, 8 bytes): a file URL reference the unit only reads. A regular file that the
//        reader takes (a bank without a name too) becomes the current bank, 1007 changes and
//        1012 is announced; any other URL is refused with a non-zero status and changes nothing;
//   1012 (announced only): the bank changed.
// The unit's state (stateDictionary) holds the current bank's file URL.

#include "host/units/SNSimulatedUnit.h"
#include "platform/base/UXURL.h"

#include <mutex>

class UXDictionary;
class SNSimulatedUnitCatalog;

class SNBankSynthUnit : public SNSimulatedUnit {
    UX_CLASS(SNBankSynthUnit, SNSimulatedUnit)
public:
    static constexpr const char* kUnitName = "banksynth";
    static constexpr uint32_t kTuningParameter = 0;
    static constexpr uint32_t kVolumeParameter = 1;
    static constexpr uint32_t kVoiceQualityParameter = 2;
    static constexpr uint32_t kBankNameProperty = 1007;
    static constexpr uint32_t kBankURLProperty = 1100;
    static constexpr uint32_t kBankChangedProperty = 1012;
    // The name the unit reports for its default bank (two trailing blanks), also the default
    // bank resource's name in the unit-components bundle.
    static constexpr const char* kDefaultBankKey = "Pellavi Music Synthesizer  ";
    // The key of the state dictionary that holds the bank's file URL (a path text).
    static constexpr const char* kStateBankURLKey = "bankURL";

    bool init() override;
    static std::vector<SNSimulatedParameter> parameterTable();

    SNStatus getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                         uint32_t* ioDataSize) override;
    SNStatus setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                         uint32_t dataSize) override;

    // The current bank's file URL (null when the default bank's resource is missing) and name.
    UXRef<UXURL> bankURL() const;
    UXRef<UXString> bankName() const;
    // Loads the bank at the URL as property 1100 does; answers its status.
    SNStatus loadBank(const UXURL* url);
    // The URLs of every 1100 set, refused ones included, in order.
    std::vector<std::string> bankRequests() const;

    // The saved state: the current bank's URL; restoring loads it.
    UXRef<UXDictionary> stateDictionary() const;
    SNStatus restoreState(const UXDictionary* state);

private:
    mutable std::mutex mBankMutex;
    UXRef<UXURL> mBankURL;
    UXRef<UXString> mBankName;
    std::vector<std::string> mBankRequests;
    uint32_t mBankChanges = 0;
};

// Adds "banksynth" to a catalog; idempotent.
void SNBankSynthUnitRegister(SNSimulatedUnitCatalog& catalog);
