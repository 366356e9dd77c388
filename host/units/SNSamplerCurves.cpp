/*
 * Evaluates connection curves and looks up the limits and unit of a destination parameter. Both
 * are pure functions without shared state: fillCurve runs curveValue over a caller's bins, and
 * destinationInfo answers from a fixed table.
 */
#include "host/units/SNSamplerCurves.h"

#include <algorithm>
#include <cmath>

float SNSamplerCurves::curveValue(uint32_t transform, bool inverse, bool bipolar, float x)
{
    // std::clamp passes NaN through, so NaN becomes 0 first.
    x = std::clamp(std::isnan(x) ? 0.0f : x, 0.0f, 1.0f);
    float u = x;
    switch (transform) {
    case kSNSamplerTransform_Concave: u = x * x; break;
    case kSNSamplerTransform_Convex: u = 1 - (1 - x) * (1 - x); break;
    case kSNSamplerTransform_Switch: u = x >= 0.5f ? 1.0f : 0.0f; break;
    // An unknown transform code stays linear.
    default: break;
    }
    if (inverse)
        u = 1 - u;
    // Scaling comes after inversion: linear x = 0.25, inverse and bipolar, goes to 0.75 and then
    // 0.5.
    return bipolar ? 2 * u - 1 : u;
}

void SNSamplerCurves::fillCurve(SNSamplerCurveBin* bins, uint32_t count, uint32_t transform, bool inverse,
                                bool bipolar)
{
    // Stops at the first x of exactly −1, leaving that bin's y untouched.
    for (uint32_t i = 0; i < count && bins[i].x != -1.0f; ++i)
        bins[i].y = curveValue(transform, inverse, bipolar, bins[i].x);
}

// Covers each parameter that SNSamplerModel::offersParameter accepts; one added there needs an
// entry here too.
std::optional<SNSamplerCurves::DestinationInfo> SNSamplerCurves::destinationInfo(uint32_t p)
{
    constexpr const char* kTimeOctaves = "Time Octaves";
    constexpr const char* kFactor = "Factor";
    switch (p) {
    case 0x01: return DestinationInfo{-96, 96, kSNParameterUnit_Decibels, nullptr};
    case 0x02: return DestinationInfo{-0.5f, 0.5f, kSNParameterUnit_Generic, nullptr};
    case 0x0B: return DestinationInfo{-12800, 12800, kSNParameterUnit_Cents, nullptr};
    case 0x0C: return DestinationInfo{-1000, 1000, kSNParameterUnit_Milliseconds, nullptr};
    case 0x0D: return DestinationInfo{0, 1, kSNParameterUnit_Generic, kFactor};
    case 0x15: return DestinationInfo{-12800, 12800, kSNParameterUnit_Cents, nullptr};
    case 0x16: return DestinationInfo{-40, 40, kSNParameterUnit_Decibels, nullptr};
    case 0x24: return DestinationInfo{0, 1, kSNParameterUnit_Generic, nullptr};
    case 0x29: return DestinationInfo{-10, 10, kSNParameterUnit_Octaves, kTimeOctaves};
    case 0x2A: return DestinationInfo{-7, 7, kSNParameterUnit_Octaves, kTimeOctaves};
    default:
        if (p >= 0x1F && p <= 0x23)
            return DestinationInfo{-10, 10, kSNParameterUnit_Octaves, kTimeOctaves};
        if (p >= 0x3D && p <= 0x41)
            return DestinationInfo{0, 10, kSNParameterUnit_Generic, kFactor};
        return std::nullopt;
    }
}
