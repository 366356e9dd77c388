#include "platform/soundnode/SNUnit.h"

#include "platform/base/UXWeak.h"
#include "platform/soundnode/SNListener.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Live units by address. Left undestroyed at exit, so a unit released by a static destructor
// still finds it.
struct UnitRegistry {
    std::mutex mutex;
    std::unordered_map<const SNUnit*, UXWeak<SNUnit>> units;
};

UnitRegistry& registry()
{
    static UnitRegistry* shared = new UnitRegistry;
    return *shared;
}

} // namespace

SNUnit::SNUnit()
{
    UnitRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    r.units.insert_or_assign(this, UXWeak<SNUnit>(this));
}

SNUnit::~SNUnit()
{
    {
        UnitRegistry& r = registry();
        std::lock_guard lock(r.mutex);
        r.units.erase(this);
    }
    // Registrations and queued deliveries for this unit would match a later unit at this address.
    SNListener::unitDidDisappear(this);
}

UXRef<SNUnit> SNUnit::unitForHandle(const SNUnit* handle)
{
    if (!handle)
        return {};
    UnitRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.units.find(handle);
    if (found == r.units.end())
        return {};
    // Null while the unit is being destroyed: its count is 0 before its destructor runs.
    return found->second.lock();
}

SNStatus SNUnit::addPropertyListener(uint32_t propertyID, SoundNodePropertyListenerProc proc, void* userData)
{
    if (!proc)
        return kSNErr_InvalidArgument;
    std::lock_guard lock(mListenerMutex);
    for (const PropertyListener& l : mPropertyListeners)
        if (l.propertyID == propertyID && l.proc == proc && l.userData == userData)
            return kSNNoErr;
    mPropertyListeners.push_back({propertyID, proc, userData});
    return kSNNoErr;
}

SNStatus SNUnit::removePropertyListener(uint32_t propertyID, SoundNodePropertyListenerProc proc, void* userData)
{
    std::lock_guard lock(mListenerMutex);
    auto found = std::find_if(mPropertyListeners.begin(), mPropertyListeners.end(), [&](const PropertyListener& l) {
        return l.propertyID == propertyID && l.proc == proc && l.userData == userData;
    });
    if (found == mPropertyListeners.end())
        return kSNErr_InvalidArgument;
    mPropertyListeners.erase(found);
    return kSNNoErr;
}

void SNUnit::propertyChanged(uint32_t propertyID, uint32_t scope, uint32_t element)
{
    std::vector<PropertyListener> listeners;
    {
        std::lock_guard lock(mListenerMutex);
        for (const PropertyListener& l : mPropertyListeners)
            if (l.propertyID == propertyID)
                listeners.push_back(l);
    }
    // Called outside the lock: a listener may add or remove listeners.
    UXRef<SNUnit> keepAlive(this);
    for (const PropertyListener& l : listeners)
        l.proc(l.userData, this, propertyID, scope, element);
    SNListener::post(SNMakePropertyEvent(this, propertyID, scope, element), 0.0f, nullptr, nullptr);
}

void SNUnit::parameterChanged(uint32_t parameterID, uint32_t scope, uint32_t element, float value)
{
    SNListener::post(SNMakeParameterEvent(kSNEvent_ParameterValueChange, this, parameterID, scope, element), value,
                     nullptr, nullptr);
}
