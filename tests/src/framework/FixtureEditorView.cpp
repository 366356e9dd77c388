/*
 * Records the hooks the view base calls as text in one list, so a test can compare their order and
 * arguments, and forwards those whose base behaviour is also needed. Each binding runs prepareData
 * and then registerParameters, and the listener handle saved at the end of the second is examined
 * by the first at the next binding. The registration function makes the classes and the bundle
 * known, and must run before a layout is loaded.
 */
#include "tests/src/framework/FixtureEditorView.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/resources/UXBundle.h"
#include "platform/soundnode/SNListener.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

void FixtureEditorView::prepareData()
{
    calls.push_back("prepareData");
    listenerAtPrepare = mSNEventListener;
    // False on the first binding, when no handle is saved yet.
    previousListenerAliveAtPrepare = previousListener && SNListener::listenerForHandle(previousListener);
}

void FixtureEditorView::registerParameters()
{
    calls.push_back("registerParameters");
    for (uint32_t id : parameters)
        priv_addListenerForParameter(id, kSNScope_Global, 0);
    // An empty parameter list leaves a first binding without a listener, and the stream format is
    // then not registered either.
    if (registerStreamFormat && mSNEventListener) {
        SoundNodeEvent event = SNMakePropertyEvent(mSN, kSNProperty_StreamFormat, kSNScope_Output, 0);
        SNEventListenerAddEventType(mSNEventListener, this, &event);
    }
    previousListener = mSNEventListener;
}

void FixtureEditorView::handleParameterListChanged()
{
    calls.push_back("parameterListChanged");
    OrvaneSNCustomViewBase::handleParameterListChanged();
}

void FixtureEditorView::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    // Value changes stop here as text such as "value 0 = 4.5"; gestures, property changes and a
    // null event go on to the base.
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        char text[64];
        std::snprintf(text, sizeof text, "value %u = %g", event->mArgument.mParameter.mParameterID, value);
        calls.push_back(text);
        return;
    }
    OrvaneSNCustomViewBase::priv_eventListener(object, event, value);
}

void FixtureEditorView::toggleDetails(UXObject* sender)
{
    ++toggles;
    OrvaneSNCustomViewBase::toggleDetails(sender);
}

void RegisterFixtureEditorClasses()
{
    TesselRegisterFrameworkClasses();
    static std::once_flag once;
    // Every test's SetUp gets here, but the fixture's classes and bundle are added once per
    // process.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<FixtureGraphView>("OrvaneSNGraphView").withFrameCreator<FixtureGraphView>());
        registry.add(UXClassDescription::of<FixtureEditorView>("OrvaneSNCustomViewBase")
                         .withFrameCreator<FixtureEditorView>());
        registry.add(UXClassDescription::of<FixtureEditorViewFactory>("OrvaneSNCustomViewFactory"));
        const char* source = std::getenv("TESSEL_SOURCE_DIR");
        std::string root = source ? source : ".";
        UXRef<UXBundle> bundle = UX::make<UXBundle>(std::string_view("org.tessel.test.framework"),
                                                    std::string_view(root + "/tests/data/bundles/FrameworkFixture"));
        UXBundle::registerBundle(bundle);
        UXBundle::registerClass(FixtureEditorViewFactory::staticClassName(), bundle);
    });
}
