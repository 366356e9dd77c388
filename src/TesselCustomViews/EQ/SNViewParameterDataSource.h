#pragma once
// SNViewParameterDataSource: what the band controls of an EQ response graph ask about their
// parameters. The editor that is the graph's superview answers it; the graph itself never talks
// to the unit. Every question names a parameter ID, and may name kSNNoParameter (a slot without
// a parameter, e.g. the width type of a control without width): the answer is then neutral (an
// empty string or array, 0), never a failure.

#include "platform/base/UXArray.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <cstdint>

// The parameter ID of an unused parameter slot.
inline constexpr uint32_t kSNNoParameter = 0xFFFFFFFF;

// How a width parameter maps to pixels.
enum SNParameterWidthType : int32_t {
    kSNWidthTypeNone = 0,
    kSNWidthTypeCents = 1,
    kSNWidthTypeOctaves = 2,
    kSNWidthTypeQ = 3,
};

class SNViewParameterDataSource {
public:
    virtual ~SNViewParameterDataSource() = default;

    // Long name; the graph and its controls never ask it.
    virtual UXRef<UXString> parameterName(uint32_t parameter) = 0;
    // Short caption of the parameter's row in a band control's balloon.
    virtual UXRef<UXString> parameterLabel(uint32_t parameter) = 0;
    // Unit text after the value in the balloon row.
    virtual UXRef<UXString> parameterUnitLabel(uint32_t parameter) = 0;
    virtual float parameterValue(uint32_t parameter) = 0;
    // Drags clamp to the limits; a reported value outside them does not move a control.
    virtual float parameterMinValue(uint32_t parameter) = 0;
    virtual float parameterMaxValue(uint32_t parameter) = 0;
    // One of SNParameterWidthType.
    virtual int32_t parameterWidthType(uint32_t parameter) = 0;
    // Names of the integer values of a filter-type parameter (strings), or null.
    virtual UXRef<UXArray> parameterStringValues(uint32_t parameter) = 0;
};
