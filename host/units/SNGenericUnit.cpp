/*
 * Builds a parameter table with one entry per unit type plus three special ones, a meter, a
 * parameter with its own text conversion and an expert switch, and hands it to the base class at
 * init. The meter and the conversions are functions stored in the entries, and they capture
 * nothing from the unit.
 */
#include "host/units/SNGenericUnit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A row's position in the table is its unit type, so rows may not be reordered.
struct Range {
    const char* name;
    float minValue, maxValue, defaultValue;
};

// Name and range of the parameter of each unit type, indexed by the type.
const Range kRanges[27] = {
    {"Amount", 0, 1, 0.5f},         {"Mode", 0, 2, 0},             {"Bypass", 0, 1, 0},
    {"Mix", 0, 100, 50},            {"Delay Time", 0, 2, 0.25f},   {"Offset", 0, 4096, 256},
    {"Phase", 0, 360, 90},          {"Speed", 0.25f, 4, 1},        {"Frequency", 20, 20000, 1000},
    {"Detune", -1200, 1200, 0},     {"Transpose", -24, 24, 0},     {"Root Key", 0, 127, 60},
    {"Controller", 0, 127, 64},     {"Gain", -96, 24, 0},          {"Level", 0, 2, 1},
    {"Angle", -180, 180, 0},        {"Crossfade", 0, 100, 50},     {"Fader", 0, 1, 0.75f},
    {"Pan", -1, 1, 0},              {"Distance", 0, 100, 10},      {"Pitch", 0, 12000, 6000},
    {"Width", 0.05f, 5, 1},         {"Tempo", 40, 240, 120},       {"Beat Length", 0.25f, 16, 1},
    {"Attack", 1, 1000, 10},        {"Ratio", 1, 20, 2},           {"Drive", 0, 10, 1},
};

} // namespace

std::vector<SNSimulatedParameter> SNGenericUnit::defaultParameters()
{
    // Shared by the writable parameters; the meter builds its own set without the writable flag.
    const uint32_t base = kSNParameterFlag_IsReadable | kSNParameterFlag_IsWritable | kSNParameterFlag_HasName |
                          kSNParameterFlag_CallerOwnsStrings | kSNParameterFlag_HasClump;
    std::vector<SNSimulatedParameter> table;
    // The bound is inclusive and indexes kRanges, so kSNParameterUnit_CustomUnit must not exceed
    // 26, the last of its 27 rows.
    for (uint32_t type = 0; type <= kSNParameterUnit_CustomUnit; ++type) {
        SNSimulatedParameter p;
        p.id = type;
        p.name = kRanges[type].name;
        p.unit = type;
        p.minValue = kRanges[type].minValue;
        p.maxValue = kRanges[type].maxValue;
        p.defaultValue = kRanges[type].defaultValue;
        p.flags = base;
        // Types 0 to 13 go to the main clump, 14 and up to the level clump.
        p.clumpID = type < 14 ? kMainClump : kLevelClump;
        // One name for each of the whole values 0, 1 and 2.
        if (type == kSNParameterUnit_Indexed)
            p.valueNames = {"Low", "Mid", "High"};
        if (type == kSNParameterUnit_CustomUnit)
            p.unitName = "Grit";
        table.push_back(std::move(p));
    }

    // With the sine below, the meter reads -20 at 0 s, -10 at 0.5 s and -30 at 1.5 s, well inside
    // its range.
    SNSimulatedParameter meter;
    meter.id = kMeterParameter;
    meter.name = "Output Level";
    meter.unit = kSNParameterUnit_Decibels;
    meter.minValue = -120;
    meter.maxValue = 0;
    meter.defaultValue = -120;
    meter.flags = kSNParameterFlag_IsReadable | kSNParameterFlag_MeterReadOnly | kSNParameterFlag_HasName |
                  kSNParameterFlag_CallerOwnsStrings | kSNParameterFlag_HasClump;
    meter.clumpID = kLevelClump;
    // A level that swings between -30 and -10 dB every two seconds of rendered audio.
    meter.meter = [](double seconds) { return float(-20.0 + 10.0 * std::sin(seconds * M_PI)); };
    table.push_back(std::move(meter));

    SNSimulatedParameter text;
    text.id = kTextParameter;
    text.name = "Character";
    text.unit = kSNParameterUnit_Generic;
    text.minValue = 0;
    text.maxValue = 10;
    text.defaultValue = 5;
    text.flags = base | kSNParameterFlag_ValuesHaveStrings;
    text.clumpID = kMainClump;
    // A value of 5 becomes "grade 5.0"; only one decimal is kept, so 3.14 comes back as 3.1.
    text.textForValue = [](float value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "grade %.1f", double(value));
        return std::string(buffer);
    };
    text.valueForText = [](std::string_view t) -> std::optional<float> {
        const std::string_view prefix = "grade ";
        if (t.substr(0, prefix.size()) != prefix)
            return std::nullopt;
        // strtof needs a terminated string, which a string_view does not promise, hence the copy.
        std::string number(t.substr(prefix.size()));
        char* end = nullptr;
        const float value = std::strtof(number.c_str(), &end);
        // The whole rest must be a number: "grade 7.5" gives 7.5, while "grade " and "grade 7x"
        // give nothing. The parameter's range is not checked here.
        if (number.empty() || end != number.c_str() + number.size())
            return std::nullopt;
        return value;
    };
    table.push_back(std::move(text));

    // Range and default are left as SNSimulatedParameter sets them.
    SNSimulatedParameter expert;
    expert.id = kExpertParameter;
    expert.name = "Oversampling";
    expert.unit = kSNParameterUnit_Boolean;
    expert.flags = base | kSNParameterFlag_Expert;
    expert.clumpID = kMainClump;
    table.push_back(std::move(expert));
    return table;
}

bool SNGenericUnit::init()
{
    if (!SNSimulatedUnit::init("generic", defaultParameters()))
        return false;
    defineProperty(kSNProperty_RenderQuality, kSNScope_Global, 0, uint32_t(64), true);
    return true;
}
