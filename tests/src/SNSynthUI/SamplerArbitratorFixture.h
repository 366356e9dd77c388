#pragma once
// The fixture of the arbitrator's tests: a sampler unit through the unit interface, the main run
// loop on a manual clock, the unit-side calls and the log captured.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClockTest.h"
#include "tests/support/SNCallRecorder.h"

#include <gtest/gtest.h>

// An injected failure answering `status` to every matching call.
inline SNSimulatedFailure failingWith(SNStatus status)
{
    SNSimulatedFailure failure;
    failure.status = status;
    return failure;
}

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
    LogCapture log;
};
