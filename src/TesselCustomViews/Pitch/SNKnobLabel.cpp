#include "src/TesselCustomViews/Pitch/SNKnobLabel.h"

#include "src/controls/KMKnobView.h"
#include "src/utility/KMUnitParameter.h"

void setKnobLabelFromParameterName(SNUnit* unit, uint32_t parameterID, KMKnobView* knob)
{
    if (!knob)
        return;
    // The descriptor is a value: it lets go of its strings however this scope is left.
    const KMUnitParameter parameter(unit, parameterID, kSNScope_Global, 0);
    if (parameter.name && !parameter.name->isEmpty())
        knob->setLabelString(parameter.name.get());
}
