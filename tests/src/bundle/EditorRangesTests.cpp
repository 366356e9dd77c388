// Every editor of the bundle, opened on its default simulated unit: each range the editor lets
// the user travel (knobs, graph handles, band controls) lies inside the range the unit accepts,
// so the editor's whole travel reaches the unit instead of being clamped there.

#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXSlider.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewSettingsController.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/soundnode/SNGenericParameterRow.h"
#include "platform/soundnode/SNGenericSlider.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "src/TesselCustomViews/Delay/SNDelayParameterDataSource.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionParameterDataSource.h"
#include "src/TesselCustomViews/Dynamics/SNExpansionParameterDataSource.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQCustomView.h"
#include "src/TesselCustomViews/EQ/SNViewParameterDataSource.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/bundle/TesselCustomViewsRegistration.h"
#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/controls/KMKnobView.h"
#include "src/utility/KMUnitParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// One span an editor can travel, in the unit's own scale. The parameter is a global-scope id, and
// the control text serves only to name the culprit in a failure.
struct EditorRange {
    std::string control;
    uint32_t parameter;
    float minValue;
    float maxValue;
};

// Knobs that show a unit value multiplied by a factor (the limiter's seconds as milliseconds).
float knobScale(const std::string& factory, uint32_t parameter)
{
    // Only parameters 0 and 1 of the limiter are scaled: a knob end of 40 becomes 40 / 1000 = 0.04
    // for the comparison, while parameter 2 is divided by 1 and stays as it is.
    return factory == "SNPeakLimiterFactory" && parameter < 2 ? 1000.0f : 1.0f;
}

// Walks the tree depth first and appends to the caller's list. The view passed in is not examined
// itself, only what lies beneath it.
void collectKnobs(const std::string& factory, UXView* view, const KMSynthControllerBase* owner,
                  std::vector<EditorRange>& out)
{
    for (UXView* subview : view->subviews()) {
        auto* knob = dynamic_cast<KMKnobView*>(subview);
        // A tag holds the parameter id plus one, so tag 1 means parameter 0 and a knob with tag 0
        // names no parameter. Comparing the owner leaves out knobs that report to some other
        // controller inside the same tree.
        if (knob && knob->controlOwner() == owner && knob->controlTag() > 0) {
            const auto id = static_cast<uint32_t>(knob->controlTag() - 1);
            const float scale = knobScale(factory, id);
            // A knob may run backwards, with its minimum above its maximum. Ordering the ends
            // first turns 10 to -10 into -10 to 10, which the test can compare with the unit's
            // limits.
            out.push_back({"knob", id, std::min(knob->minValue(), knob->maxValue()) / scale,
                           std::max(knob->minValue(), knob->maxValue()) / scale});
        }
        collectKnobs(factory, subview, owner, out);
    }
}

std::vector<uint32_t> parameterList(SNUnit* unit)
{
    // The list is read in two steps: the first call tells its size in bytes, the second fills a
    // buffer of that size. With 4-byte ids, 12 bytes make room for 3. If either call fails the
    // result is empty, and loops over it add no ranges.
    uint32_t size = 0;
    if (SoundNodeGetPropertyInfo(unit, kSNProperty_ParameterList, kSNScope_Global, 0, &size, nullptr) != kSNNoErr)
        return {};
    std::vector<uint32_t> ids(size / sizeof(uint32_t));
    if (SoundNodeGetProperty(unit, kSNProperty_ParameterList, kSNScope_Global, 0, ids.data(), &size) != kSNNoErr)
        return {};
    return ids;
}

// The ranges an editor offers, through whichever of the editors' interfaces it answers.
// The sampler's knobs name their parameter by their event key instead of a tag.
void collectKeyedKnobs(UXView* view, std::vector<EditorRange>& out)
{
    for (UXView* subview : view->subviews()) {
        // The event stays null for a view that is no knob and for a knob without a key, so the
        // test below must check it before reading its fields.
        auto* knob = dynamic_cast<KMKnobView*>(subview);
        UXRef<SNEventWrapper> event =
            knob && knob->controlKey() ? SNEventWrapper::SNEventWrapperWithKeyString(knob->controlKey()) : nullptr;
        // Events that are not parameters have no range to compare, and other scopes are left out
        // because the test looks parameters up in the global scope only.
        if (event && event->isParameter() && event->scope() == kSNScope_Global)
            out.push_back({"keyed knob", event->eventID(), std::min(knob->minValue(), knob->maxValue()),
                           std::max(knob->minValue(), knob->maxValue())});
        collectKeyedKnobs(subview, out);
    }
}

// The checks are independent, not a chain: an editor that answers several interfaces adds ranges
// from each of them. The same parameter may therefore appear more than once, and each entry is
// checked by itself.
std::vector<EditorRange> editorRanges(const std::string& factory, UXView* view, SNUnit* unit)
{
    std::vector<EditorRange> out;
    if (dynamic_cast<SNSynthCustomView*>(view))
        collectKeyedKnobs(view, out);
    if (auto* source = dynamic_cast<SNViewParameterDataSource*>(view)) {
        for (uint32_t id : parameterList(unit)) {
            // The source is asked about each id the unit lists, so the ids come from the unit and
            // the limits from the editor. Equal ends leave nothing to travel and add no entry.
            const float lo = source->parameterMinValue(id), hi = source->parameterMaxValue(id);
            if (lo != hi)
                out.push_back({"band control", id, lo, hi});
        }
    }
    // Here the editor names the parameter as well as its limits, so no id is fixed in the test and
    // one branch serves whichever unit the editor was opened on.
    if (auto* source = dynamic_cast<SNCompressionParameterDataSource*>(view)) {
        out.push_back({"compression threshold", source->compressionThresholdParam(),
                       source->minCompressionThreshold(), source->maxCompressionThreshold()});
        out.push_back({"compression headroom", source->compressionHeadroomParam(), source->minCompressionHeadRoom(),
                       source->maxCompressionHeadRoom()});
    }
    if (auto* source = dynamic_cast<SNExpansionParameterDataSource*>(view)) {
        out.push_back({"expansion threshold", source->expansionThresholdParam(), source->minExpansionThreshold(),
                       source->maxExpansionThreshold()});
        out.push_back({"expansion ratio", source->expansionRatioParam(), source->minExpansionRatio(),
                       source->maxExpansionRatio()});
    }
    if (auto* source = dynamic_cast<SNDelayParameterDataSource*>(view)) {
        out.push_back({"delay time", source->delayTimeParam(), source->minDelayTime(), source->maxDelayTime()});
        out.push_back({"feedback", source->feedbackParam(), source->minFeedback(), source->maxFeedback()});
    }
    if (auto* editor = dynamic_cast<SNGraphicEQCustomView*>(view); editor && editor->bandGraph()) {
        // All bands share the graph's vertical axis, so ids 0 to 30 get the same range. Ids from
        // 31 up are not placed on that axis and are skipped.
        AxisSettings* y = editor->bandGraph()->yAxisSettings();
        for (uint32_t id : parameterList(unit)) {
            if (id < 31)
                out.push_back({"band knob", id, y->minAllowedValue(), y->maxAllowedValue()});
        }
    }
    // The AAC converter's custom-settings sheet: the quality slider and the bit-rate indexes
    // both travel parameter 2.
    if (auto* editor = dynamic_cast<SNAACConverterCustomView*>(view); editor && editor->settingsControllerObject()) {
        AACEncodingViewSettingsController* settings = editor->settingsControllerObject();
        if (UXSlider* slider = settings->qualitySliderControl())
            out.push_back({"quality slider", 2, float(slider->minValue()), float(slider->maxValue())});
        // A pop-up travels by item index, counted from zero: 5 items give the range 0 to 4.
        if (UXPopUpButton* rates = settings->bitratePopupButton())
            out.push_back({"bit-rate pop-up", 2, 0, float(rates->numberOfItems()) - 1});
        if (UXPopUpButton* types = settings->typePopupButton())
            out.push_back({"type pop-up", 0, 0, float(types->numberOfItems()) - 1});
    }
    if (auto* owner = dynamic_cast<KMSynthControllerBase*>(view))
        collectKnobs(factory, view, owner, out);
    // Editors that show the generic view among their own subviews (the sound-bank editor).
    for (UXView* subview : view->subviews()) {
        // Only direct subviews are looked at here, unlike the knob searches, which descend the
        // whole tree.
        auto* generic = dynamic_cast<SNGenericView*>(subview);
        if (!generic)
            continue;
        // A row may have no slider, and such a row offers no range.
        for (const UXRef<SNGenericParameterRow>& row : generic->rows())
            if (SNGenericSlider* slider = row->slider())
                out.push_back({"generic slider", row->parameter().id, float(slider->minValue()),
                               float(slider->maxValue())});
    }
    return out;
}

} // namespace

TEST(EditorRanges, EveryEditorsTravelLiesInsideItsUnitsRange)
{
    // A registry local to the test, filled by the bundle's own registration function, so an editor
    // registered there is covered without being listed here.
    SNTesselFactoryRegistry registry;
    TesselCustomViewsRegisterFactories(registry);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& name : registry.classNames())
        pairs.push_back({name, registry.defaultUnit(name)});
    pairs.push_back({"SNPitchFactory", "pitch"}); // the pitch editor's other mode
    // Keeps the loop from passing with nothing to check. The extra pitch pair counts too, so at
    // least 13 classes must be registered.
    ASSERT_GE(pairs.size(), 14u);

    for (const auto& [factoryName, unitName] : pairs) {
        SCOPED_TRACE(factoryName + " on " + unitName);
        UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(unitName);
        ASSERT_TRUE(unit);
        UXRef<UXObject> made = registry.makeFactory(factoryName);
        // The cast pointer owns nothing; the reference in made keeps the factory alive while it is
        // used.
        auto* factory = dynamic_cast<SNTesselUIBase*>(made.get());
        ASSERT_NE(factory, nullptr);
        UXRef<UXView> view = factory->uiViewForSoundNode(unit, UXMakeSize(0, 0));
        ASSERT_TRUE(view);
        // As a host holds an editor: in a view it leaves at the end, when the editors that keep
        // themselves while they listen let go.
        UXRef<UXView> holder = UX::makeWithFrame<UXView>(view->frame());
        holder->addSubview(view);
        const std::vector<EditorRange> ranges = editorRanges(factoryName, view, unit);
        // A unit without parameters (the file player) gives its editor none to travel; the network
        // editors set ports, names and addresses, no parameter.
        const bool travelsNothing = unit->parameters().empty() || factoryName == "SNNetSendViewFactory" ||
                                    factoryName == "SNNetReceiveViewFactory";
        // Works both ways: an editor whose controls are not found fails, and so does one expected
        // to offer nothing that does offer a range. Without it, an empty list would skip the loop
        // below and pass.
        EXPECT_EQ(ranges.empty(), travelsNothing) << "the editor offers no range this test can see";
        for (const EditorRange& range : ranges) {
            SCOPED_TRACE(range.control + " of parameter " + std::to_string(range.parameter));
            KMUnitParameter parameter(unit, range.parameter, kSNScope_Global, 0);
            // Stops the test here, since the limits compared next mean nothing for a parameter the
            // unit does not describe as readable.
            ASSERT_TRUE(parameter.info.mFlags & kSNParameterFlag_IsReadable) << "no such parameter";
            // Equal ends pass. With a unit range of -40 to 20, an editor running from -20 to 20
            // passes, while one starting at -60 fails because -40 is above it.
            EXPECT_LE(parameter.info.mMinValue, range.minValue) << "the unit stops short of the editor's minimum";
            EXPECT_GE(parameter.info.mMaxValue, range.maxValue) << "the unit stops short of the editor's maximum";
        }
        view->removeFromSuperview();
    }
}
