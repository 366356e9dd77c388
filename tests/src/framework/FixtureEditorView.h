#pragma once
// A small editor on the view base for the tests: it records every hook the base calls, registers
// the parameters it is told to, and comes with a factory and a layout resource
// (tests/data/bundles/FrameworkFixture/layouts/FixtureEditor.json).

#include "platform/soundnode/SNEventListener.h"
#include "src/framework/OrvaneSNCustomViewBase.h"
#include "src/framework/OrvaneSNCustomViewFactory.h"
#include "src/framework/OrvaneSNGraphView.h"

#include <cstdint>
#include <string>
#include <vector>

class FixtureGraphView : public OrvaneSNGraphView {
    UX_CLASS(FixtureGraphView, OrvaneSNGraphView)
public:
    void cleanup() override { ++cleanups; }
    int cleanups = 0;
};

class FixtureEditorView : public OrvaneSNCustomViewBase {
    UX_CLASS(FixtureEditorView, OrvaneSNCustomViewBase)
public:
    void prepareData() override;
    void registerParameters() override;
    void synchronizeUIWithParameterValues() override { calls.push_back("synchronize"); }
    void initializeView() override { calls.push_back("initializeView"); }
    void handleParameterListChanged() override;
    void handleBeginGesture(uint32_t id) override { calls.push_back("begin " + std::to_string(id)); }
    void handleEndGesture(uint32_t id) override { calls.push_back("end " + std::to_string(id)); }
    void doRealtimeDrawing() override { ++realtimeDrawings; }
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;
    void toggleDetails(UXObject* sender) override;
    UXRef<UXArray> excludedParams() const override { return excluded; }
    UXRef<UXArray> includedParams() const override { return included; }
    bool showExpertParams() const override { return expert; }
    UXRef<SNGenericView> makeGenericView(UXSize size, UXDictionary* displayData) override
    {
        return genericViewFails ? UXRef<SNGenericView>() : OrvaneSNCustomViewBase::makeGenericView(size, displayData);
    }

    // What the editor registers, and what it saw.
    std::vector<uint32_t> parameters{0, 1};
    bool registerStreamFormat = false;
    UXRef<UXArray> excluded;
    UXRef<UXArray> included;
    bool expert = false;
    bool genericViewFails = false;
    std::vector<std::string> calls;
    int realtimeDrawings = 0;
    int toggles = 0;
    // At prepareData: the listener then held and whether the previous one was still alive.
    SNEventListenerRef listenerAtPrepare = nullptr;
    bool previousListenerAliveAtPrepare = false;
    SNEventListenerRef previousListener = nullptr;
};

class FixtureEditorViewFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(FixtureEditorViewFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Fixture Editor"); }
    const char* layoutName() const override { return layout.c_str(); }
    std::string layout = "FixtureEditor";
};

// Registers the framework's classes and the fixture's, and the fixture bundle for the factory.
void RegisterFixtureEditorClasses();
