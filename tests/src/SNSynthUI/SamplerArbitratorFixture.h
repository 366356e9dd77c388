#pragma once
// The fixture of the arbitrator's tests: a sampler unit through the unit interface, the main run
// loop on a manual clock, the unit-side calls and the log captured.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/controls/KMSynthControllerBase.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClockTest.h"
#include "tests/support/SNCallRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// An injected failure answering `status` to every matching call.
inline SNSimulatedFailure failingWith(SNStatus status)
{
    SNSimulatedFailure failure;
    failure.status = status;
    return failure;
}

// The bytes of every property set, copied while the call is reported (the record's data is valid
// only then); the calls still reach the observer installed before.
class PropertySetBytes {
public:
    struct Set {
        uint32_t id, scope, element;
        std::vector<uint8_t> bytes;
        SNStatus status;
    };
    PropertySetBytes()
    {
        mPrevious = SNSetCallObserver([this](const SNCallRecord& r) {
            if (std::string_view(r.call) == "SoundNodeSetProperty") {
                const auto* data = static_cast<const uint8_t*>(r.data);
                sets.push_back({r.id, r.scope, r.element,
                                data ? std::vector<uint8_t>(data, data + r.dataSize) : std::vector<uint8_t>(),
                                r.status});
            }
            if (mPrevious)
                mPrevious(r);
        });
    }
    ~PropertySetBytes() { SNSetCallObserver(mPrevious); }
    PropertySetBytes(const PropertySetBytes&) = delete;
    PropertySetBytes& operator=(const PropertySetBytes&) = delete;

    // The last set of the property, or null.
    const Set* last(uint32_t id) const
    {
        for (auto it = sets.rbegin(); it != sets.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }
    template <class T>
    T lastValue(uint32_t id) const
    {
        T value{};
        const Set* set = last(id);
        EXPECT_TRUE(set && set->bytes.size() == sizeof(T)) << "no " << sizeof(T) << "-byte set of " << id;
        if (set && set->bytes.size() == sizeof(T))
            std::memcpy(&value, set->bytes.data(), sizeof(T));
        return value;
    }

    std::vector<Set> sets;

private:
    SNCallObserver mPrevious;
};

class SamplerArbitratorTest : public ManualClockTest {
protected:
    void SetUp() override
    {
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        ASSERT_TRUE(unit);
        arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
        arbitrator->setSN(unit.get());
    }
    void TearDown() override
    {
        if (arbitrator)
            arbitrator->cleanup();
    }

    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
    SNCallRecorder calls;
    PropertySetBytes written;
    LogCapture log;
};

// A handler that records what the arbitrator sends it, as text lines.
class RecordingHandler : public UXObject, public KMSynthControllerBase {
    UX_CLASS(RecordingHandler, UXObject)
public:
    bool init() override { return true; }
    void valueChanged(KMSynthParameterControlBase*) override {}
    void setControlValue(float value, UXString* key) override
    {
        heard.push_back("value " + key->UTF8String() + " " + std::to_string(value));
        if (onValue)
            onValue();
    }
    void gestureBeganForKey(UXString* key) override { heard.push_back("begin " + key->UTF8String()); }
    void gestureEndedForKey(UXString* key) override { heard.push_back("end " + key->UTF8String()); }
    void propertyChangedForKey(UXString* key, float value) override
    {
        heard.push_back("property " + key->UTF8String() + " " + std::to_string(value));
    }
    void postBeginGestureForControl(KMSynthParameterControlBase*) override {}
    void postEndGestureForControl(KMSynthParameterControlBase*) override {}

    std::vector<std::string> heard;
    std::function<void()> onValue;
};
