#pragma once
// The sampler's connection curves (property 4308) and connection info (property 4113).
//
// Curves: u = f(x) by transform, 1 Linear x, 2 Concave x², 3 Convex 1 − (1 − x)², 4 Switch 1 for
// x ≥ 0.5 else 0; inverse makes u 1 − u; a bipolar source (LFOs, pitch bend) answers 2u − 1, any
// other u. x is clamped to 0..1 first.
//
// Connection info: limits and defaults by the destination parameter's range, its unit code and
// units text: 0x01, 0x16 decibels (no text); 0x0B, 0x15 cents; 0x0C milliseconds; 0x1F-0x23,
// 0x29, 0x2A octaves with "Time Octaves"; 0x0D, 0x3D-0x41 generic with "Factor"; 0x02, 0x24
// generic without text.

#include "platform/soundnode/SNSamplerRecords.h"

#include <cstdint>
#include <optional>

class SNSamplerCurves {
public:
    static float curveValue(uint32_t transform, bool inverse, bool bipolar, float x);
    // Fills the y of the bins up to the terminator (x = −1) or `count` bins.
    static void fillCurve(SNSamplerCurveBin* bins, uint32_t count, uint32_t transform, bool inverse, bool bipolar);

    struct DestinationInfo {
        float minimum, maximum;
        uint32_t unit;
        const char* unitsText; // null: none
    };
    // The table entry of a destination parameter number; nullopt for one no component offers.
    static std::optional<DestinationInfo> destinationInfo(uint32_t parameter);
};
