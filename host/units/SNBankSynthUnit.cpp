/*
 * Keeps the URL and name of a sound bank and exchanges them when a new URL is set; no sound is
 * made here. A set of the URL property, direct or through restoreState(), goes to loadBank(),
 * which checks the file and reads its name. Only if that succeeds does the base class store the
 * URL and the change counter go up. mBankMutex guards the URL, name, counter and request list, and
 * is released before calls into the base class.
 */
#include "host/units/SNBankSynthUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/audiofile/UXSoundBank.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/services/UXFileManager.h"

#include <cstring>

namespace {

constexpr const char* kNoName = "No name";

bool isBankAddress(uint32_t scope, uint32_t element) { return scope == kSNScope_Global && element == 0; }

} // namespace

std::vector<SNSimulatedParameter> SNBankSynthUnit::parameterTable()
{
    SNSimulatedParameter quality =
        SNNamedParameter(kVoiceQualityParameter, "Voice Quality", kSNParameterUnit_Indexed, 0, 2, 1);
    // The value is an index into these names, so the default of 1 is "Medium".
    quality.valueNames = {"Low", "Medium", "High"};
    return {SNNamedParameter(kTuningParameter, "Tuning", kSNParameterUnit_Cents, -1200, 1200, 0),
            SNNamedParameter(kVolumeParameter, "Volume", kSNParameterUnit_Decibels, -120, 40, 0), quality};
}

bool SNBankSynthUnit::init()
{
    if (!SNSimulatedUnit::init(kUnitName, parameterTable()))
        return false;
    setMusicDevice(true);
    const uint64_t none = 0;
    declareProperty(kBankNameProperty, SNSimulatedProperty::reference(SNSimulatedProperty::Kind::String));
    declareProperty(kBankURLProperty, SNSimulatedProperty::reference(SNSimulatedProperty::Kind::URL));
    // The stored zero only stands in for a pointer; getProperty() puts the current name in when
    // the property is read.
    defineProperty(kBankNameProperty, kSNScope_Global, 0, none, false);
    defineReferenceProperty(kBankURLProperty, kSNScope_Global, 0, nullptr, true);
    defineProperty(kBankChangedProperty, kSNScope_Global, 0, mBankChanges, false);
    // The default bank: the components bundle's resource, reported by the key.
    mBankName = UXStr(kDefaultBankKey);
    // Without the bundle or the resource the URL stays unset, yet the name is still the default
    // key and init() succeeds.
    if (UXBundle* components = UXBundle::componentsBundle())
        if (UXRef<UXString> path = components->pathForResource(kDefaultBankKey, "dls"))
            mBankURL = UXURL::fileURLWithPathIsDirectory(path->UTF8String(), false);
    return true;
}

SNStatus SNBankSynthUnit::getProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* outData,
                                      uint32_t* ioDataSize)
{
    // The base answers sizes, failures and the record; the name is put in after it.
    SNStatus status = SNSimulatedUnit::getProperty(propertyID, scope, element, outData, ioDataSize);
    // A query with no buffer must stop here: leak() gives up a reference that only the reader can
    // release, and without a buffer nobody would receive it.
    if (status == kSNNoErr && propertyID == kBankNameProperty && isBankAddress(scope, element) && outData) {
        UXString* name = bankName().leak(); // the reader's reference
        std::memcpy(outData, &name, sizeof name);
    }
    return status;
}

SNStatus SNBankSynthUnit::setProperty(uint32_t propertyID, uint32_t scope, uint32_t element, void* data,
                                      uint32_t dataSize)
{
    if (propertyID != kBankURLProperty || !isBankAddress(scope, element))
        return SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
    if (!data || dataSize != sizeof(UXURL*))
        return SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize); // its size error
    const UXURL* url = nullptr;
    // data holds a pointer to the URL, not the URL itself. Copying it out makes no demand on the
    // buffer's alignment.
    std::memcpy(&url, data, sizeof url);
    {
        std::lock_guard lock(mBankMutex);
        // Recorded before the load, so refused requests are listed too; a null URL is listed as an
        // empty string.
        mBankRequests.push_back(url ? url->path() : std::string());
    }
    // Loading comes before storing: when the bank is refused, the base class never sees the URL,
    // the counter stays and the old bank remains.
    SNStatus status = loadBank(url);
    if (status != kSNNoErr)
        return status;
    status = SNSimulatedUnit::setProperty(propertyID, scope, element, data, dataSize);
    if (status == kSNNoErr) {
        uint32_t changes = 0;
        {
            std::lock_guard lock(mBankMutex);
            // Copied out under the lock so that the change can be made without it. Code that
            // reacts to the change by calling bankName() on this thread would otherwise lock the
            // same mutex twice.
            changes = ++mBankChanges;
        }
        changeProperty(kBankChangedProperty, kSNScope_Global, 0, bytesOf(changes));
    }
    return status;
}

SNStatus SNBankSynthUnit::loadBank(const UXURL* url)
{
    if (!url || !url->isFileURL())
        return kSNErr_InvalidValue;
    // A folder or a missing file is refused here, before the bank reader is called.
    if (UXFileManager::defaultManager()->entryKindAtPath(url->path(), true) != UXFileEntryKind::RegularFile)
        return kSNErr_InvalidValue;
    UXString* found = nullptr;
    const UXAudioFileStatus status = UXSoundBankCopyName(url, &found);
    // A successful read hands over a reference, which adopt() takes without adding another.
    UXRef<UXString> name = status == kSNNoErr ? UXRef<UXString>::adopt(found) : UXRef<UXString>();
    // A bank without a name is still accepted and goes by kNoName; other errors leave the current
    // bank untouched.
    if (status != kSNNoErr && status != kUXSoundBankErr_NoName)
        return status; // a bank the reader refuses
    std::lock_guard lock(mBankMutex);
    // A new URL is built from the path, so the caller's object is not kept. URL and name change
    // under one lock and so belong to the same bank.
    mBankURL = UXURL::fileURLWithPathIsDirectory(url->path(), false);
    mBankName = name ? name : UXStr(kNoName);
    return kSNNoErr;
}

UXRef<UXURL> SNBankSynthUnit::bankURL() const
{
    std::lock_guard lock(mBankMutex);
    return mBankURL;
}

UXRef<UXString> SNBankSynthUnit::bankName() const
{
    std::lock_guard lock(mBankMutex);
    return mBankName;
}

std::vector<std::string> SNBankSynthUnit::bankRequests() const
{
    std::lock_guard lock(mBankMutex);
    return mBankRequests;
}

UXRef<UXDictionary> SNBankSynthUnit::stateDictionary() const
{
    // Only the bank's path is saved here, not the parameters. With no URL the dictionary is empty,
    // and restoreState() refuses such a state.
    UXRef<UXMutableDictionary> state = UX::make<UXMutableDictionary>();
    if (UXRef<UXURL> url = bankURL())
        state->setObjectForKey(UXStr(url->path()), kStateBankURLKey);
    return state;
}

SNStatus SNBankSynthUnit::restoreState(const UXDictionary* state)
{
    const auto* path = state ? state->objectForKeyAs<UXString>(kStateBankURLKey) : nullptr;
    if (!path)
        return kSNErr_InvalidValue;
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(path->UTF8String(), false);
    UXURL* reference = url.get();
    // Restoring takes the same way as a direct set, so it is recorded, checked and counted too.
    // The property expects the address of a pointer, hence the local variable; url keeps the
    // object alive during the call.
    return setProperty(kBankURLProperty, kSNScope_Global, 0, &reference, sizeof reference);
}

void SNBankSynthUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    if (!catalog.contains(SNBankSynthUnit::kUnitName))
        catalog.registerUnit(SNBankSynthUnit::kUnitName,
                             [] { return UXRef<SNSimulatedUnit>(UX::make<SNBankSynthUnit>()); });
}
