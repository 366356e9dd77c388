#pragma once
// The host's fixture unit, named "fixture": a stored property of every declared kind and factory
// presets, for scripts and tests of what the host does with unit properties (setting them, the
// trace's decoded values, presets, the saved state). Parameters: 0 "Gain" (dB), 1 "Mix" (%).
//
//   64000 port        unsigned 32-bit number, saved       64001 service name  string, saved
//   64002 source file URL, saved                          64003 file list     array, saved
//   64004 file names  dictionary, saved                   64005 cue           record, saved
//   64006 password    string, secret (never saved)
// The cue record (16 bytes): signed 32-bit "mode", 32-bit float "gain", 64-bit float "position".
// Factory presets: 0 "Default" (0 dB, 50 %), 1 "Bright" (6 dB, 80 %), 2 "Dark" (-6 dB, 20 %).

#include "host/units/SNSimulatedUnit.h"

class SNSimulatedUnitCatalog;

class SNFixtureUnit : public SNSimulatedUnit {
    UX_CLASS(SNFixtureUnit, SNSimulatedUnit)
public:
    static constexpr uint32_t kPortProperty = 64000;
    static constexpr uint32_t kServiceNameProperty = 64001;
    static constexpr uint32_t kSourceFileProperty = 64002;
    static constexpr uint32_t kFileListProperty = 64003;
    static constexpr uint32_t kFileNamesProperty = 64004;
    static constexpr uint32_t kCueProperty = 64005;
    static constexpr uint32_t kPasswordProperty = 64006;

    struct Cue {
        int32_t mode = 0;
        float gain = 0;
        double position = 0;
    };

    bool init() override;
};

void SNFixtureUnitRegister(SNSimulatedUnitCatalog& catalog);
