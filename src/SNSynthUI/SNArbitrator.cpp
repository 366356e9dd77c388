/*
 * Connects the synth's controllers to one sound node: it routes the node's parameter and property
 * events to the controllers registered for them, and reads and writes values by the same string
 * keys. The registry maps each key to its event description and handler list; registering the
 * first handler of a key also subscribes the event listener to it. Incoming events pass through
 * the C callback to priv_eventListener, which rebuilds the key and calls the handlers. The
 * remaining methods work directly on the node for mappings, names, connections, instrument
 * loading, notes and voices. A unit has to be set through init or setSN before these are useful,
 * and cleanup gives up the listener, the registry and the voice buffer.
 */
#include "src/SNSynthUI/SNArbitrator.h"

#include "platform/base/UXLocaleFormat.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SoundNode.h"
#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/SNSynthUI/SNParamInfoWrapper.h"
#include "src/SNSynthUI/SNSynthException.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "src/controls/KMSynthControllerBase.h"
#include "src/utility/KMUnitParameter.h"

#include <algorithm>
#include <cmath>

#include <cstring>

namespace {
constexpr double kNotificationInterval = 0.05;
constexpr double kValueGranularity = 0.05;
constexpr uint32_t kNoteOn = 0x90, kNoteOff = 0x80, kReleaseVelocity = 127;

constexpr const char* kSourceFile = "SNArbitrator.cpp";

// Takes the full 64-bit value so that the range test comes before any narrowing: 4294967356 would
// become note 60 if it were cut to 32 bits first.
bool isMIDIData(int64_t value) { return value >= 0 && value <= 127; }

// The parameter event types a parameter key registers, in this order.
constexpr uint32_t kParameterEventTypes[] = {kSNEvent_BeginParameterChangeGesture, kSNEvent_EndParameterChangeGesture,
                                             kSNEvent_ParameterValueChange};
} // namespace

void arbitratorEventCallback(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t, float value)
{
    auto* arbitrator = static_cast<SNArbitrator*>(userData);
    if (!arbitrator || !event)
        return;
    // A handler may drop the last outside reference to the arbitrator while it is being called;
    // this reference keeps the object alive until the dispatch returns.
    UXRef<SNArbitrator> keep(arbitrator);
    arbitrator->priv_eventListener(object, event, value);
}

// The listener holds a bare pointer to this object as its user data, so it must be disposed of
// before the object goes.
SNArbitrator::~SNArbitrator() { priv_removeListeners(); }

// Creates no listener yet; registerHandler does that when the first key is registered.
bool SNArbitrator::init(SNUnit* unit)
{
    mSN = unit;
    mVoices = std::make_unique<uint32_t[]>(kVoiceEntries);
    return true;
}

void SNArbitrator::setSN(SNUnit* unit)
{
    // Must come before the assignment below, because it clears mSN as well as disposing of the old
    // listener.
    priv_removeListeners();
    mSN = unit;
    // cleanup releases this buffer, so an arbitrator given a unit again after cleanup needs a new
    // one.
    if (!mVoices)
        mVoices = std::make_unique<uint32_t[]>(kVoiceEntries);
    if (mSN && !mListener)
        createListener();
}

// Ties the callbacks to the run loop that is current at the time of the call, so the calling
// thread decides where handlers run. On failure mListener keeps its value, which is why
// registerHandler tests it again before subscribing.
void SNArbitrator::createListener()
{
    SNEventListenerRef listener = nullptr;
    if (SNEventListenerCreate(arbitratorEventCallback, this, UXRunLoop::currentRunLoop(), UXRunLoopCommonModes(),
                              kNotificationInterval, kValueGranularity, &listener) == kSNNoErr)
        mListener = listener;
}

void SNArbitrator::priv_removeListeners()
{
    if (mListener)
        SNListenerDispose(mListener);
    // Clearing both pointers makes a repeated call harmless: cleanup may run first and the
    // destructor later without disposing of the listener twice.
    mListener = nullptr;
    mSN = nullptr;
}

void SNArbitrator::cleanup()
{
    priv_removeListeners();
    // The registry holds references to its handlers, so dropping it also releases the controllers
    // that never called removeHandler.
    mRegistry.reset();
    mVoices.reset();
}

// ---- keyed traffic ------------------------------------------------------------------------------

const SNArbitrator::Entry* SNArbitrator::entryForKey(const UXString* key) const
{
    // The pointer returned points into the map. It stays valid when other keys are added or
    // removed, but not once this key is erased, so it must not be kept across calls to handlers.
    if (!mRegistry || !key)
        return nullptr;
    auto found = mRegistry->find(key->UTF8String());
    return found == mRegistry->end() ? nullptr : &found->second;
}

void SNArbitrator::changeEventRegistration(const SNEventWrapper* wrapper, bool add)
{
    // Both functions take the same arguments, so one path builds the events for adding and
    // removing. That keeps the two symmetrical: a removal must describe exactly the event that was
    // added.
    auto change = add ? SNEventListenerAddEventType : SNEventListenerRemoveEventType;
    if (wrapper->isParameter()) {
        // One parameter key stands for three subscriptions, so handlers hear of the start and end
        // of a gesture as well as of the value changes.
        for (uint32_t type : kParameterEventTypes) {
            const SoundNodeEvent event =
                SNMakeParameterEvent(type, mSN, wrapper->eventID(), wrapper->scope(), wrapper->element());
            change(mListener, this, &event);
        }
    } else {
        const SoundNodeEvent event = SNMakePropertyEvent(mSN, wrapper->eventID(), wrapper->scope(), wrapper->element());
        change(mListener, nullptr, &event);
    }
}

UXRef<UXString> SNArbitrator::registerHandler(UXObject* handler, SNEventWrapper* eventWrapper)
{
    // priv_eventListener uses the result of its cast to this type without a null test, so no other
    // kind of object may enter a handler list.
    if (!eventWrapper || !dynamic_cast<KMSynthControllerBase*>(handler))
        return {};
    const std::string key = eventWrapper->key();
    if (!mRegistry)
        mRegistry = std::make_unique<std::map<std::string, Entry>>();
    if (auto found = mRegistry->find(key); found != mRegistry->end()) {
        const auto& list = *found->second.handlers;
        if (std::none_of(list.begin(), list.end(), [&](const UXRef<UXObject>& h) { return h.get() == handler; })) {
            // The list is replaced, not changed in place, because priv_eventListener may be
            // walking the old one; its shared pointer keeps that list and the handlers in it
            // alive. A handler already listed is not added twice, so it gets one call per event.
            auto longer = std::make_shared<std::vector<UXRef<UXObject>>>(list);
            longer->push_back(UXRef<UXObject>(handler));
            found->second.handlers = std::move(longer);
        }
        return UXStr(key);
    }
    // The listener is subscribed only for a new key; later handlers of the same key share that
    // subscription through the branch above.
    mRegistry->emplace(key, Entry{UXRef<SNEventWrapper>(eventWrapper),
                                  std::make_shared<const std::vector<UXRef<UXObject>>>(
                                      std::vector<UXRef<UXObject>>{UXRef<UXObject>(handler)})});
    if (mSN) {
        if (!mListener)
            createListener();
        if (mListener)
            changeEventRegistration(eventWrapper, true);
    }
    return UXStr(key);
}

void SNArbitrator::removeHandler(UXObject* handler, const UXString* key)
{
    if (!mRegistry || !key)
        return;
    auto found = mRegistry->find(key->UTF8String());
    if (found == mRegistry->end())
        return;
    Entry& entry = found->second;
    if (entry.handlers->size() < 2) {
        // Has to precede the erase, which destroys the entry and with it the reference to the
        // event description needed here.
        if (entry.eventInfo && mSN && mListener)
            changeEventRegistration(entry.eventInfo.get(), false);
        mRegistry->erase(found);
        return;
    }
    // Builds a new list for the same reason as registerHandler: a dispatch in progress goes on
    // with the list it started with, so a handler removed during an event may still be called for
    // that event.
    auto shorter = std::make_shared<std::vector<UXRef<UXObject>>>();
    for (const UXRef<UXObject>& h : *entry.handlers)
        if (h.get() != handler)
            shorter->push_back(h);
    entry.handlers = std::move(shorter);
}

UXRef<SNEventWrapper> SNArbitrator::eventInfoForKey(const UXString* key) const
{
    const Entry* entry = entryForKey(key);
    return entry ? entry->eventInfo : UXRef<SNEventWrapper>();
}

UXRef<SNParamInfoWrapper> SNArbitrator::paramInfoForKey(const UXString* key) const
{
    UXRef<SNEventWrapper> wrapper = eventInfoForKey(key);
    if (!wrapper || !wrapper->isParameter())
        return {};
    // The description is looked up from the node for each call, so nothing here has to be
    // refreshed when the unit changes.
    return SNParamInfoWrapper::SNParamInfoWrapperWithSoundNode(mSN, wrapper.get());
}

// Reads the value from the node itself, not from a cached event. An unknown key gives 0, which a
// caller cannot tell from a real 0 unless it checks eventInfoForKey.
float SNArbitrator::parameterValueForKey(const UXString* key) const
{
    UXRef<SNEventWrapper> wrapper = eventInfoForKey(key);
    if (!wrapper)
        return 0;
    const uint32_t id = wrapper->eventID(), scope = wrapper->scope(), element = wrapper->element();
    if (wrapper->isParameter()) {
        float value = 0;
        const SNStatus status = SoundNodeGetParameter(mSN, id, scope, element, &value);
        if (status != kSNNoErr)
            SNSynthReportFailure("parameterValueForKey:", this, kSourceFile, __LINE__,
                                 "Error getting parameter value %u: %d", id, int(status));
        // The same conversion as in priv_eventListener, so a value read here and one delivered by
        // an event are on the same scale.
        return SNDisplayedParameterValue(KMUnitParameter(mSN, id, scope, element), value);
    }
    // Properties are read as four raw bytes, and the ID decides their meaning. The bits 0xFFFFFFFF
    // become -1 for a signed property but about 4294967296 for an unsigned one, since float cannot
    // hold 4294967295 exactly.
    uint32_t bits = 0;
    uint32_t size = sizeof bits;
    const SNStatus status = SoundNodeGetProperty(mSN, id, scope, element, &bits, &size);
    if (status != kSNNoErr)
        SNSynthReportFailure("parameterValueForKey:", this, kSourceFile, __LINE__,
                             "Error getting property value %u: %d", id, int(status));
    if (isFloatProperty(id)) {
        float value;
        // Copies the bit pattern; a cast would convert the integer's numeric value instead.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    if (isSignedProperty(id))
        return float(int32_t(bits));
    return float(bits);
}

void SNArbitrator::setParameterValue(float value, const UXString* key)
{
    UXRef<SNEventWrapper> wrapper = eventInfoForKey(key);
    if (!wrapper)
        return;
    const uint32_t id = wrapper->eventID();
    if (wrapper->isParameter()) {
        const KMUnitParameter parameter(mSN, id, kSNScope_Global, 0);
        // For parameters whose values have strings, the number is written as text, so 2 becomes
        // "2.000000" in the locale's format, and the parameter's own parser turns that into the
        // value to set.
        if (parameter.info.mFlags & kSNParameterFlag_ValuesHaveStrings) {
            UXRef<UXString> text = UXLocalizedStringWithFormat("%f", double(value));
            value = parameter.valueFromString(text.get());
        }
        if (SNParameterSet(mListener, this, parameter.address(), value, 0) != kSNNoErr)
            SNSynthReportFailure("setParameterValue:forKey:", this, kSourceFile, __LINE__,
                                 "[SNSynth attempting to set param: %d]", int(id));
        return;
    }
    uint32_t bits;
    if (isFloatProperty(id)) {
        std::memcpy(&bits, &value, sizeof bits);
    } else if (isSignedProperty(id)) {
        // The limits are applied in double because float cannot hold INT32_MAX; it would round up
        // to 2147483648 and the cast would overflow. So 3e9 is written as 2147483647, -1.5 as -1,
        // and NaN or infinity as 0.
        bits = uint32_t(std::isfinite(value) ? int32_t(std::clamp<double>(value, INT32_MIN, INT32_MAX)) : 0);
    } else {
        // Cut toward zero to a 64-bit integer; its low 32 bits are written.
        const double limited = std::isfinite(value) ? std::clamp<double>(value, -0x1p63, 0x1p63 - 1024) : 0;
        // The upper limit is the largest double below 2^63, which keeps the cast to int64_t
        // defined. Negative input wraps: -1 becomes 0xFFFFFFFF, while 3.9 becomes 3.
        bits = uint32_t(uint64_t(int64_t(limited)));
    }
    if (SoundNodeSetProperty(mSN, id, wrapper->scope(), wrapper->element(), &bits, sizeof bits) != kSNNoErr)
        SNSynthReportFailure("setParameterValue:forKey:", this, kSourceFile, __LINE__,
                             "[SNSynth attempting to set property: %d]", int(id));
}

// Announces the start of a gesture without touching the parameter's value. An unknown key posts
// nothing.
void SNArbitrator::postBeginNotificationForKey(const UXString* key)
{
    if (UXRef<SNEventWrapper> wrapper = eventInfoForKey(key)) {
        const SoundNodeEvent event = SNMakeParameterEvent(kSNEvent_BeginParameterChangeGesture, mSN, wrapper->eventID());
        SNEventListenerNotify(mListener, this, &event);
    }
}

// The counterpart of postBeginNotificationForKey, for the end of the gesture.
void SNArbitrator::postEndNotificationForKey(const UXString* key)
{
    if (UXRef<SNEventWrapper> wrapper = eventInfoForKey(key)) {
        const SoundNodeEvent event = SNMakeParameterEvent(kSNEvent_EndParameterChangeGesture, mSN, wrapper->eventID());
        SNEventListenerNotify(mListener, this, &event);
    }
}

// Reading and writing both consult this list, so an ID must be right for both directions. A float
// property left out would be misread: 1.0 has the bits 0x3F800000 and would show as 1065353216.
bool SNArbitrator::isFloatProperty(uint32_t propertyID)
{
    switch (propertyID) {
    case 4124: case 4125: case 4126: case 4161: case 4162: case 4171: case 4172: case 4173:
    case 4174: case 4175: case 4176: case 4181: case 4182: case 4213: case 4214:
        return true;
    default:
        return false;
    }
}

// Must not overlap the float list, which is tested first in both directions and would win.
bool SNArbitrator::isSignedProperty(uint32_t propertyID) { return propertyID == 4123 || propertyID == 4127; }

std::vector<std::string> SNArbitrator::registeredKeys() const
{
    // Keys come out in ascending string order, the order of the map, not in order of registration.
    std::vector<std::string> keys;
    if (mRegistry)
        for (const auto& [key, entry] : *mRegistry)
            keys.push_back(key);
    return keys;
}

std::vector<UXObject*> SNArbitrator::handlersForKey(const UXString* key) const
{
    // The pointers are bare and hold no reference: they are good only while the registry, or
    // someone else, keeps the handlers alive. Handlers appear in the order they registered.
    std::vector<UXObject*> handlers;
    if (const Entry* entry = entryForKey(key))
        for (const UXRef<UXObject>& h : *entry->handlers)
            handlers.push_back(h.get());
    return handlers;
}

// Finds the handlers by a key rebuilt from the event and calls the method that fits its type.
// Events whose key has no entry are dropped.
void SNArbitrator::priv_eventListener(UXObject*, const SoundNodeEvent* event, float value)
{
    if (!event || !mRegistry)
        return;
    const SoundNodeParameter& address = event->mArgument.mParameter;
    const bool isProperty = event->mEventType == kSNEvent_PropertyChange;
    // Has to produce the same text as SNEventWrapper::key(), under which registerHandler filed the
    // entry; any difference would silently drop the event.
    UXRef<UXString> key = UXStr(SNEventKey(!isProperty, address.mParameterID, address.mScope, address.mElement));
    const Entry* entry = entryForKey(key.get());
    if (!entry)
        return;
    // The list as the event found it: handlers may register or leave while they are called.
    const auto handlers = entry->handlers;
    // Converted once before the loop, so every handler gets the same displayed value. Property
    // values are passed on as the listener delivered them.
    if (event->mEventType == kSNEvent_ParameterValueChange)
        value = SNDisplayedParameterValue(KMUnitParameter(address), value);
    for (const UXRef<UXObject>& object : *handlers) {
        auto* handler = dynamic_cast<KMSynthControllerBase*>(object.get());
        switch (event->mEventType) {
        case kSNEvent_ParameterValueChange: handler->setControlValue(value, key.get()); break;
        case kSNEvent_BeginParameterChangeGesture: handler->gestureBeganForKey(key.get()); break;
        case kSNEvent_EndParameterChangeGesture: handler->gestureEndedForKey(key.get()); break;
        case kSNEvent_PropertyChange: handler->propertyChangedForKey(key.get(), value); break;
        // The type is the same for the whole loop, so an unexpected one ends the dispatch at the
        // first handler.
        default: return;
        }
    }
}

// ---- mappings and the part name -----------------------------------------------------------------

uint32_t SNArbitrator::numParameterMappings() const
{
    uint32_t size = 0;
    if (SoundNodeGetPropertyInfo(mSN, kSNSamplerProperty_ParameterMappings, kSNSamplerScope_Global, 0, &size,
                                 nullptr) != kSNNoErr)
        return 0;
    // Each mapping is a 4-byte parameter ID, so a size of 12 bytes means 3 mappings. A failed
    // query counts as none.
    return size / 4;
}

uint32_t SNArbitrator::paramIDOfParameterMappingAtIndex(uint32_t index) const
{
    const char* method = "paramIDOfParameterMappingAtIndex:";
    uint32_t size = 0;
    if (SoundNodeGetPropertyInfo(mSN, kSNSamplerProperty_ParameterMappings, kSNSamplerScope_Global, 0, &size,
                                 nullptr) != kSNNoErr)
        SNSynthReportFailure(method, this, kSourceFile, __LINE__,
                             "Error getting property info for kSNSamplerProperty_ParameterMappings");
    // The count is taken afresh from the node: 16 bytes give 4 entries, with valid indices 0 to 3.
    const uint32_t count = size / 4;
    if (index >= count)
        SNSynthReportFailure(method, this, kSourceFile, __LINE__, "Index out of bounds");
    std::vector<uint32_t> ids(count);
    // Given in bytes, and matched to the buffer so that the read has exactly the room the size
    // query asked for.
    uint32_t readSize = count * 4;
    if (SoundNodeGetProperty(mSN, kSNSamplerProperty_ParameterMappings, kSNSamplerScope_Global, 0, ids.data(),
                             &readSize) != kSNNoErr)
        SNSynthReportFailure(method, this, kSourceFile, __LINE__,
                             "Error getting property: kSNSamplerProperty_ParameterMappings");
    return ids[index];
}

UXRef<UXString> SNArbitrator::getPartName() const
{
    UXString* name = nullptr;
    uint32_t size = sizeof name;
    if (SoundNodeGetProperty(mSN, kSNSamplerProperty_Name, kSNSamplerScope_Part, 0, &name, &size) != kSNNoErr)
        SNSynthReportFailure("getPartName", this, kSourceFile, __LINE__, "Error part name");
    // Takes over the reference the property handed out instead of adding another, so the string is
    // released when the caller's reference goes.
    return UXRef<UXString>::adopt(name);
}

void SNArbitrator::setPartName(UXString* name)
{
    // The property's value is the string pointer itself, so the call needs the address of a
    // pointer variable and the size of a pointer.
    UXString* reference = name;
    const SNStatus status = SoundNodeSetProperty(mSN, kSNSamplerProperty_Name, kSNSamplerScope_Part, 0, &reference,
                                                 sizeof reference);
    if (status != kSNNoErr)
        UXLog("Error setting part name: %d", int(status));
}

// ---- connection info and curve ------------------------------------------------------------------

SNSamplerConnectionInfo SNArbitrator::connectionInfoForConnectionWithSource(uint32_t source,
                                                                            uint32_t destination) const
{
    // The record works in both directions: the source and destination IDs go in to choose the
    // connection, and the same record comes back filled.
    SNSamplerConnectionInfo info;
    info.sourceID = source;
    info.destinationID = destination;
    uint32_t size = sizeof info;
    const SNStatus status =
        SoundNodeGetProperty(mSN, kSNSamplerProperty_ConnectionInfo, kSNSamplerScope_Global, 0, &info, &size);
    if (status != kSNNoErr) {
        UXLog("error getting connection info: %d", int(status));
        // The failed call may have written part of the record, so it is rebuilt from defaults with
        // just the two IDs; callers get a usable record rather than an error.
        info = SNSamplerConnectionInfo();
        info.sourceID = source;
        info.destinationID = destination;
    }
    return info;
}

bool SNArbitrator::getConnectionCurveForData(SNSamplerCurveBin* bins, uint32_t connectionID) const
{
    if (!bins)
        return false;
    // The caller's array must have room for 1024 bins, since this size tells the node how much it
    // may write. The connection ID travels as the element number.
    uint32_t size = 1024 * sizeof(SNSamplerCurveBin);
    return SoundNodeGetProperty(mSN, kSNSamplerProperty_ConnectionCurve, kSNSamplerScope_Cell, connectionID, bins,
                                &size) == kSNNoErr;
}

// ---- instrument loading -------------------------------------------------------------------------

void SNArbitrator::setSampleDLSBankURL(UXURL* url, uint32_t bankMSB, uint32_t bankLSB, uint32_t preset)
{
    SNSamplerInstrumentLoadRecord record;
    record.url = url;
    record.instrumentType = kSNSamplerInstrument_SoundBankPreset;
    // Only the low 8 bits of each number are kept: a bank MSB of 0x179 would be loaded as 0x79.
    record.bankMSB = uint8_t(bankMSB & 0xFF);
    record.bankLSB = uint8_t(bankLSB & 0xFF);
    record.presetID = uint8_t(preset & 0xFF);
    const SNStatus status = SoundNodeSetProperty(mSN, kSNSamplerProperty_LoadInstrument, kSNSamplerScope_Global, 0,
                                                 &record, sizeof record);
    if (status != kSNNoErr)
        UXLog("Setting sample bank instrument failed with error: %d", int(status));
}

// Unlike the bank preset loader, this hands the status back as well as logging it, so the caller
// can react to a failed load.
SNStatus SNArbitrator::setSampleKVBBankURL(UXURL* url)
{
    SNSamplerInstrumentLoadRecord record;
    record.url = url;
    record.instrumentType = kSNSamplerInstrument_KVB;
    const SNStatus status = SoundNodeSetProperty(mSN, kSNSamplerProperty_LoadInstrument, kSNSamplerScope_Global, 0,
                                                 &record, sizeof record);
    if (status != kSNNoErr)
        UXLog("Setting kvb instrument failed with error: %d", int(status));
    return status;
}

// ---- playing and monitoring ---------------------------------------------------------------------

void SNArbitrator::startNote(int64_t note, int64_t velocity)
{
    if (!isMIDIData(note) || !isMIDIData(velocity))
        return;
    if (SoundNodeMIDIEvent(mSN, kNoteOn, uint32_t(note), uint32_t(velocity), 0) != kSNNoErr)
        UXLog("Error starting note %d", int(note));
}

void SNArbitrator::endNote(int64_t note)
{
    if (!isMIDIData(note))
        return;
    // A note-off carries a fixed release velocity, because callers supply none.
    if (SoundNodeMIDIEvent(mSN, kNoteOff, uint32_t(note), kReleaseVelocity, 0) != kSNNoErr)
        UXLog("Error ending note %d", int(note));
}

// Fills and returns a buffer that this object owns: the next call overwrites it and cleanup frees
// it, so callers must copy what they want to keep. Null means there is no buffer, as after
// cleanup.
const uint32_t* SNArbitrator::activeVoices()
{
    if (!mVoices)
        return nullptr;
    uint32_t size = kVoiceEntries * sizeof(uint32_t);
    const SNStatus status = SoundNodeGetProperty(mSN, kSNSamplerProperty_NoteVoices, kSNSamplerScope_Global, 0,
                                                 mVoices.get(), &size);
    if (status != kSNNoErr) {
        UXLog("Error getting activeVoices property: %d", int(status));
        // Clears whatever an earlier or partial read left behind, so a failure shows no voices
        // instead of stale ones.
        std::memset(mVoices.get(), 0, kVoiceEntries * sizeof(uint32_t));
    }
    return mVoices.get();
}

void SNArbitrator::panic()
{
    uint32_t one = 1;
    SoundNodeSetProperty(mSN, kSNSamplerProperty_Panic, kSNSamplerScope_Global, 0, &one, sizeof one);
}

uint32_t SNArbitrator::numVoices() const
{
    return SNSynthUIUtilities::getIntegerPropertyForSN(mSN, kSNSamplerProperty_VoiceCount, kSNSamplerScope_Global, 0);
}

uint32_t SNArbitrator::maxVoiceCount() const
{
    return SNSynthUIUtilities::getIntegerPropertyForSN(mSN, kSNSamplerProperty_MaxVoices, kSNSamplerScope_Global, 0);
}

void SNArbitrator::setMaxVoiceCount(uint32_t count)
{
    SNSynthUIUtilities::setIntegerPropertyForSN(mSN, kSNSamplerProperty_MaxVoices, kSNSamplerScope_Global, 0, count);
}

int32_t SNArbitrator::transpose() const
{
    // Uses the signed helper so that a downward shift, such as -12, comes back negative and not as
    // a huge unsigned number.
    return SNSynthUIUtilities::getSignedIntegerPropertyForSN(mSN, kSNSamplerProperty_CoarseTune,
                                                             kSNSamplerScope_Global, 0);
}

void SNArbitrator::setTranspose(int32_t semitones)
{
    SNSynthUIUtilities::setSignedIntegerPropertyForSN(mSN, kSNSamplerProperty_CoarseTune, kSNSamplerScope_Global, 0,
                                                      semitones);
}

uint32_t SNArbitrator::numOutputChannels() const
{
    // Adds up the channels of all output buses: two stereo buses and a mono one give 5.
    uint32_t channels = 0;
    const uint32_t buses = SNSynthUIUtilities::outputElementCountForSN(mSN);
    for (uint32_t bus = 0; bus < buses; ++bus)
        channels += SNSynthUIUtilities::outputChannelCountForSN(mSN, bus);
    return channels;
}

float SNArbitrator::outputLevelForChannelIndex(uint32_t channel) const
{
    float level = 0;
    // Level parameters are numbered consecutively from the base ID, so channel 3 is read at
    // kSNSamplerParameter_OutputLevel + 3. A failed read is logged and gives 0.
    const SNStatus status =
        SoundNodeGetParameter(mSN, kSNSamplerParameter_OutputLevel + channel, kSNSamplerScope_Global, 0, &level);
    if (status != kSNNoErr) {
        UXLog("error retrieving output level for channel %d: %d", int(channel), int(status));
        return 0;
    }
    return level;
}
