#pragma once
// SNGraphicEQUnit: the "graphiceq" graphic equalizer unit. Global parameters 0 to 30 are the band
// gains in dB (-20 to 20, default 0; band i is the i-th frequency of the 31-band table, the
// first ten also the bands of the 10-band set), and 10000 the number of bands (indexed: 0 for
// 10 bands, 1 for 31 bands; default 1). The gains of bands 10 to 30 are kept while ten bands
// are shown. It has no frequency response: its editor draws none.

#include "host/units/SNSimulatedUnit.h"

class SNGraphicEQUnit : public SNSimulatedUnit {
    UX_CLASS(SNGraphicEQUnit, SNSimulatedUnit)
public:
    static constexpr const char* kUnitName = "graphiceq";
    static constexpr uint32_t kBandCountParameter = 10000;
    static constexpr uint32_t kMaxBands = 31;

    bool init() override;

    // The number of bands the unit runs: 31 when parameter 10000 is exactly 1, else 10.
    uint32_t bandCount() const;
    // Sets every band gain to 0 dB as a host preset would (bands beyond the shown ones as well),
    // notifying the listeners of each band that changed.
    void flatten();

    // The nominal centre frequency of band i in the 31- or 10-band set; 0 outside the set.
    static double bandFrequency(uint32_t band, bool thirtyOneBands);
};
