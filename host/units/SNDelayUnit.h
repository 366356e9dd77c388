#pragma once
// SNDelayUnit: the "delay" unit the delay editor opens on. Global parameters:
//   0 "Dry/Wet Mix"     percent, 0 to 100, default 50
//   1 "Delay Time"      seconds, 0 to 2, default 1
//   2 "Feedback"        percent, -100 to 100, default 50
//   3 "Lowpass Cutoff"  Hz, 10 to half the sample rate (22050 at 44.1 kHz), default 15000
// The editor's graph shows parameters 1 and 2; the details area shows 0 and 3. Sets are clamped
// to the ranges by the table-driven base.

#include "host/units/SNSimulatedUnit.h"

class SNSimulatedUnitCatalog;

class SNDelayUnit : public SNSimulatedUnit {
    UX_CLASS(SNDelayUnit, SNSimulatedUnit)
public:
    static constexpr const char* kUnitName = "delay";
    static constexpr uint32_t kWetDryMixParameter = 0;
    static constexpr uint32_t kDelayTimeParameter = 1;
    static constexpr uint32_t kFeedbackParameter = 2;
    static constexpr uint32_t kLowpassCutoffParameter = 3;

    bool init() override;
    static std::vector<SNSimulatedParameter> parameterTable(double sampleRate);
};

// Adds "delay" to a catalog; idempotent.
void SNDelayUnitRegister(SNSimulatedUnitCatalog& catalog);
