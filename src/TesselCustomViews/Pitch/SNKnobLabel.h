#pragma once
// setKnobLabelFromParameterName: captions a knob with the name of a unit parameter (global scope,
// element 0), read through a unit-parameter descriptor. A parameter whose name cannot be read
// leaves the caption as it is.

#include <cstdint>

class KMKnobView;
class SNUnit;

void setKnobLabelFromParameterName(SNUnit* unit, uint32_t parameterID, KMKnobView* knob);
