/*
 * Connects one response graph to the fifteen parameters of a five-section filter unit. Setup fixes
 * the axes, registration adds the band controls and a listener per parameter, and synchronizing
 * reads the unit's values into the graph. From then on a value event goes to the graph first and
 * refreshes the curve second. The data source half answers questions about names, units, ranges
 * and values, mostly by testing the parameter ID against bit masks.
 */
#include "src/TesselCustomViews/EQ/Filter/SNFilterCustomView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/soundnode/SoundNode.h"
#include "src/utility/KMUnitParameter.h"

#include <string>

namespace {

constexpr const char* kFileName = "SNFilterCustomView";

// The classes of parameter IDs, as bit sets over the ID.
constexpr uint32_t kFrequencyMask = 0x224A; // 1, 3, 6, 9, 13
constexpr uint32_t kGainMask = 0x4494;      // 2, 4, 7, 10, 14
constexpr uint32_t kBandwidthMask = 0x920;  // 5, 8, 11

bool inMask(uint32_t parameter, uint32_t mask)
{
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. ID 6
    // against the frequency mask: 0x224A >> 6 is 0x89, whose lowest bit is 1, so 6 is a frequency.
    return parameter < 32 && (mask >> parameter & 1u) != 0;
}

// The minima of IDs 1 to 14.
constexpr float kMinima[14] = {10, -18, 10, -18, 0.05f, 10, -18, 0.05f, 10, -18, 0.05f, 0, 10, -18};

// Each control's parameters, in the order they are read and reported: x, y, third.
constexpr uint32_t kControls[5][3] = {{1, 2, 0}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {13, 14, 12}};

// The section (1 to 3) of a peaking parameter.
int sectionOf(uint32_t parameter)
{
    // Integer division groups the IDs by three: 7 gives (7 - 3) / 3 + 1 = 2. An ID below 3 would
    // wrap around, as the subtraction is unsigned.
    return int((parameter - 3) / 3 + 1);
}

// The localized format with its first "%d" replaced by n. The format comes from a string table
// and is never handed to printf.
UXRef<UXString> withNumber(UXString* format, int n)
{
    std::string text = format ? format->UTF8String() : std::string();
    const size_t at = text.find("%d");
    // A format without the placeholder comes back unchanged, and a null format gives an empty
    // string.
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(n));
    return UXStr(text);
}

} // namespace

void SNFilterCustomView::prepareData()
{
    OrvaneEQGraphView* graph = eqGraph();
    if (graph) {
        AxisSettings* y = graph->yAxisSettings();
        y->setMinValue(-20);
        y->setMaxValue(20);
        y->setMinAllowedValue(-20);
        y->setMaxAllowedValue(20);
        y->setLogBase(0);
        y->setGridLineCount(3);
        y->setUnitsLabelString(localized("dB"));
        y->setCenterLineColor(nullptr);
        AxisSettings* x = graph->xAxisSettings();
        // The axis shows 6 Hz upwards while allowed values start at 10, the minimum kMinima gives
        // the frequencies, so the lowest frequency lies inside the graph's left edge.
        x->setMinValue(6);
        x->setMaxValue(24576);
        x->setMinAllowedValue(10);
        x->setMaxAllowedValue(24576);
        x->setLogBase(2);
        x->setGridLineCount(11);
        x->setUnitsLabelString(localized("Hz"));
        x->setAbbreviateValues(true);
        x->setClipDisplayToMaxAllowed(true);
        graph->setDrawActivePointOnly(true);
    }
    setHasDetails(false);
    computeMaxGraphSettings();
}

float SNFilterCustomView::getMaxXAxisValue()
{
    const KMUnitParameter frequency(mSN, 13, kSNScope_Global, 0);
    return frequency.info.mMaxValue;
}

void SNFilterCustomView::registerParameters()
{
    OrvaneEQViewBase::registerParameters();
    if (OrvaneEQGraphView* graph = eqGraph()) {
        // The arguments are x, y and third parameter, the same triples in the same order as
        // kControls; the two lists must stay in step.
        graph->addInitialBandControlForX(1, 2, 0);
        graph->addRegionControlForX(3, 4, 5);
        graph->addRegionControlForX(6, 7, 8);
        graph->addRegionControlForX(9, 10, 11);
        graph->addFinalBandControlForX(13, 14, 12);
    }
    for (uint32_t id : {1u, 2u, 0u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 13u, 14u, 12u})
        priv_addListenerForParameter(id, kSNScope_Global, 0);
}

void SNFilterCustomView::synchronizeUIWithParameterValues()
{
    OrvaneEQViewBase::synchronizeUIWithParameterValues();
    for (const auto& control : kControls) {
        // Stopping at the first failure leaves the remaining controls where they were.
        if (!readParametersIntoGraph({control[0], control[1], control[2]}, kFileName,
                                     "[SNFilterCustomView synchronizeUIWithParameterValues] (x.1)"))
            return;
    }
}

void SNFilterCustomView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        const uint32_t id = event->mArgument.mParameter.mParameterID;
        if (id < kParameterCount) {
            // The event carries the new value, so the unit is not read again for the control. The
            // return below keeps the base class from handling the same event as well.
            if (OrvaneEQGraphView* graph = eqGraph())
                graph->parameterValueChanged(this, id, value);
            updateCurve();
            return;
        }
    }
    OrvaneEQViewBase::priv_eventListener(object, event, value);
}

// --- data source --------------------------------------------------------------------------------

UXRef<UXString> SNFilterCustomView::parameterName(uint32_t parameter)
{
    // The end bands have names of their own and are answered first. Of the IDs in the masks, only
    // 3 to 11 are then left, which is the range sectionOf needs.
    switch (parameter) {
    case 0: return localized("Low Filter Type");
    case 1: return localized("Low Frequency");
    case 2: return localized("Low Gain");
    case 12: return localized("High Filter Type");
    case 13: return localized("High Frequency");
    case 14: return localized("High Gain");
    default: break;
    }
    if (inMask(parameter, kFrequencyMask))
        return withNumber(localized("Center Frequency %d"), sectionOf(parameter));
    if (inMask(parameter, kGainMask))
        return withNumber(localized("Center Gain %d"), sectionOf(parameter));
    if (inMask(parameter, kBandwidthMask))
        return withNumber(localized("Bandwidth %d"), sectionOf(parameter));
    return UXStr("");
}

UXRef<UXString> SNFilterCustomView::parameterLabel(uint32_t parameter)
{
    if (parameter == 0 || parameter == 12)
        return localized("Type");
    if (inMask(parameter, kFrequencyMask))
        return localized("Freq");
    if (inMask(parameter, kGainMask))
        return localized("Gain");
    if (inMask(parameter, kBandwidthMask))
        return localized("Width");
    return UXStr("");
}

UXRef<UXString> SNFilterCustomView::parameterUnitLabel(uint32_t parameter)
{
    if (inMask(parameter, kFrequencyMask))
        return localized("Hz");
    if (inMask(parameter, kGainMask))
        return localized("dB");
    if (inMask(parameter, kBandwidthMask))
        return localized("8ve");
    return UXStr("");
}

float SNFilterCustomView::parameterValue(uint32_t parameter)
{
    // A control's unused slot names no parameter: nothing to read.
    if (parameter == kSNNoParameter)
        return 0;
    float value = 0;
    const SNStatus status = SoundNodeGetParameter(mSN, parameter, kSNScope_Global, 0, &value);
    if (status != kSNNoErr) {
        // After the report the answer is 0, not whatever the failed call left in value.
        UXAssertionHandler::currentHandler()->handleFailureInMethod("parameterValue:", this, kFileName, __LINE__, "%s",
                                                                    "[SNFilterCustomView parameterValue] (x.1)");
        return 0;
    }
    return value;
}

float SNFilterCustomView::parameterMinValue(uint32_t parameter)
{
    // The table starts at ID 1, hence the minus one: ID 5 reads kMinima[4], 0.05 octaves. ID 0, a
    // filter type, takes the fallback 0.
    return parameter >= 1 && parameter <= 14 ? kMinima[parameter - 1] : 0.0f;
}

float SNFilterCustomView::parameterMaxValue(uint32_t parameter)
{
    if (inMask(parameter, kFrequencyMask)) {
        OrvaneSNGraphView* graph = graphView.get();
        // Frequencies are limited by the axis, not by a constant, so the limit follows the maximum
        // the axis holds at the moment. Without a graph it is 0.
        return graph ? graph->xAxisSettings()->maxAllowedValue() : 0.0f;
    }
    if (inMask(parameter, kGainMask))
        return 18;
    if (inMask(parameter, kBandwidthMask))
        return 3;
    // The filter types end up here: their values are 0 and 1, indices into the two names of
    // parameterStringValues.
    return 1;
}

int32_t SNFilterCustomView::parameterWidthType(uint32_t parameter)
{
    // FilterControl asks this for its third parameter: the peaking sections answer octaves, while
    // the end bands, whose third parameter is a filter type, have no width.
    return inMask(parameter, kBandwidthMask) ? kSNWidthTypeOctaves : kSNWidthTypeNone;
}

UXRef<UXArray> SNFilterCustomView::parameterStringValues(uint32_t parameter)
{
    // An unused slot has no value names.
    if (parameter == kSNNoParameter)
        return nullptr;
    if (parameter == 0)
        return UXArray::arrayWithObjects({localized("Low Shelf"), localized("High Pass")});
    return UXArray::arrayWithObjects({localized("High Shelf"), localized("Low Pass")});
}
