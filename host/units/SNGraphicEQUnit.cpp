/*
 * Builds the equalizer's parameter table once, in init, and answers later questions from the
 * stored parameter values. Gain parameter IDs double as indices into the frequency table, so init
 * and flatten address a gain by its band number alone. The band count is itself a parameter:
 * changing it alters what bandCount returns and leaves the rows as they are.
 */
#include "host/units/SNGraphicEQUnit.h"

#include <cstdio>
#include <string>

namespace {

constexpr double kThirdOctaveBands[SNGraphicEQUnit::kMaxBands] = {
    20,   25,   31.5, 40,   50,   63,   80,   100,  125,  160,  200,   250,   315,   400,   500,  630,
    800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
constexpr uint32_t kOctaveBandCount = 10;


std::string bandName(double frequency)
{
    // %g drops trailing zeros: 31.5 gives "31.5Hz", 1250 gives "1.25kHz".
    char text[32];
    if (frequency >= 1000)
        std::snprintf(text, sizeof text, "%gkHz", frequency / 1000);
    else
        std::snprintf(text, sizeof text, "%gHz", frequency);
    return text;
}

} // namespace

double SNGraphicEQUnit::bandFrequency(uint32_t band, bool thirtyOneBands)
{
    if (thirtyOneBands)
        return band < kMaxBands ? kThirdOctaveBands[band] : 0;
    // Doubles from 32: band 5 is 1024 and band 9 is 16384. The range test also keeps the shift
    // within the type's width.
    return band < kOctaveBandCount ? 32.0 * double(1u << band) : 0;
}

bool SNGraphicEQUnit::init()
{
    std::vector<SNSimulatedParameter> table;
    for (uint32_t band = 0; band < kMaxBands; ++band)
        table.push_back(
            SNNamedParameter(band, bandName(kThirdOctaveBands[band]), kSNParameterUnit_Decibels, -20, 20, 0));
    SNSimulatedParameter count =
        SNNamedParameter(kBandCountParameter, "Number Of Bands", kSNParameterUnit_Indexed, 0, 1, 1);
    count.valueNames = {"10 Bands", "31 Bands"};
    table.push_back(count);
    return SNSimulatedUnit::init(kUnitName, std::move(table));
}

uint32_t SNGraphicEQUnit::bandCount() const
{
    return parameterValue(kBandCountParameter).value_or(0) == 1.0f ? kMaxBands : kOctaveBandCount;
}

void SNGraphicEQUnit::flatten()
{
    for (uint32_t band = 0; band < kMaxBands; ++band)
        if (parameterValue(band).value_or(0) != 0)
            automateParameter(band, kSNScope_Global, 0, 0);
}
