/*
 * Converts a parameter value to its 0 to 1 position on a scaled range and back. Both directions
 * turn away unusable ranges first, then clamp and bend the normalised number by the scale's curve.
 * The two switches mirror each other case by case, so a curve changed in one needs its inverse in
 * the other, or a round trip no longer returns the value.
 */
#include "platform/soundnode/SoundNodeRecords.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A logarithmic scale needs a range above 0; any other range is travelled linearly.
bool logarithmicRange(double minValue, double maxValue)
{
    return minValue > 0 && maxValue > minValue;
}

} // namespace

double SNParameterPositionOnScale(double value, double minValue, double maxValue, uint32_t scale)
{
    const double span = maxValue - minValue;
    // The negated test also catches a NaN bound, for which a plain span <= 0 would be false.
    if (!(span > 0) || !std::isfinite(span) || std::isnan(value))
        return 0;
    const double n = std::clamp((value - minValue) / span, 0.0, 1.0);
    switch (scale & kSNParameterFlag_ScaleMask) {
    case kSNParameterScale_SquareRoot:
        return std::sqrt(n);
    case kSNParameterScale_Squared:
        return n * n;
    case kSNParameterScale_CubeRoot:
        return std::cbrt(n);
    case kSNParameterScale_Cubed:
        return n * n * n;
    case kSNParameterScale_Logarithmic:
        if (!logarithmicRange(minValue, maxValue))
            return n;
        // On 20 to 20000 the value 200 gives ln 10 / ln 1000, a position of 1/3. Raising the value
        // to the minimum first keeps the logarithm's argument at 1 or more.
        return std::clamp(std::log(std::max(value, minValue) / minValue) / std::log(maxValue / minValue), 0.0, 1.0);
    case kSNParameterScale_Exponential:
        return std::expm1(n) / (std::numbers::e - 1);
    default:
        return n;
    }
}

double SNParameterValueOnScale(double position, double minValue, double maxValue, uint32_t scale)
{
    const double span = maxValue - minValue;
    if (!(span > 0) || !std::isfinite(span) || std::isnan(position))
        return minValue;
    const double p = std::clamp(position, 0.0, 1.0);
    double n = p;
    switch (scale & kSNParameterFlag_ScaleMask) {
    case kSNParameterScale_SquareRoot:
        n = p * p;
        break;
    case kSNParameterScale_Squared:
        n = std::sqrt(p);
        break;
    case kSNParameterScale_CubeRoot:
        n = p * p * p;
        break;
    case kSNParameterScale_Cubed:
        n = std::cbrt(p);
        break;
    case kSNParameterScale_Logarithmic:
        if (logarithmicRange(minValue, maxValue))
            return std::clamp(minValue * std::pow(maxValue / minValue, p), minValue, maxValue);
        break;
    case kSNParameterScale_Exponential:
        n = std::log1p(p * (std::numbers::e - 1));
        break;
    default:
        break;
    }
    // Clamping again stops rounding in n * span from stepping past a bound.
    return std::clamp(minValue + n * span, minValue, maxValue);
}
