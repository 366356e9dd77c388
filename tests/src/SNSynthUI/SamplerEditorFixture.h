#pragma once
// The sampler editor as a host opens it: the reference sampler unit, the factory's top view in a
// window of the performance panel's size, and the panel's controller; for the panel's tests.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthFactory.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

// Puts the unit's editor (the factory's top view) into the window's content and finds the panel's
// controller; call through ASSERT_NO_FATAL_FAILURE.
inline void openSamplerEditor(SNSamplerUnit* unit, UXWindow* window, UXRef<SNSynthCustomView>& view,
                              KMSynthPerformanceViewController*& panel)
{
    UXRef<UXView> editor = UX::make<SNSynthFactory>()->uiViewForSoundNode(unit, UXMakeSize(0, 0));
    view = UXRef<SNSynthCustomView>(dynamic_cast<SNSynthCustomView*>(editor.get()));
    ASSERT_TRUE(view);
    panel = dynamic_cast<KMSynthPerformanceViewController*>(view->performanceController());
    ASSERT_NE(panel, nullptr);
    window->contentView()->addSubview(view.get());
}

struct SamplerEditorFixture {
    // Opens it and lets the first timers run; call through ASSERT_NO_FATAL_FAILURE.
    void open(UITestDriver& driver)
    {
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        ASSERT_TRUE(unit);
        window = driver.makeWindow(UXMakeRect(0, 0, 790, 273));
        ASSERT_NO_FATAL_FAILURE(openSamplerEditor(unit.get(), window.get(), view, panel));
        driver.advance(0.01);
    }
    // Takes the editor out of its window, as a host closes it.
    void close()
    {
        if (view)
            view->removeFromSuperview();
    }

    UXRef<SNSamplerUnit> unit;
    UXRef<UXWindow> window;
    UXRef<SNSynthCustomView> view;
    KMSynthPerformanceViewController* panel = nullptr;
};
