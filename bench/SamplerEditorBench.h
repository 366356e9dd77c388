#pragma once
// The sampler editor as a host opens it, for the benchmarks: the sampler unit, the factory's top
// view in a borderless window 790 points wide and `height` high, and the performance panel's
// controller. The editor leaves its window when this ends.

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthFactory.h"

struct SamplerEditorBench {
    explicit SamplerEditorBench(double height)
    {
        unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        window = UX::make<UXWindow>(UXMakeRect(0, 0, 790, height), UXWindowStyleMaskBorderless);
        UXRef<UXView> made = UX::make<SNSynthFactory>()->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
        view = UXRef<SNSynthCustomView>(dynamic_cast<SNSynthCustomView*>(made.get()));
        panel = dynamic_cast<KMSynthPerformanceViewController*>(view->performanceController());
        window->contentView()->addSubview(view.get());
    }
    ~SamplerEditorBench()
    {
        if (view)
            view->removeFromSuperview();
    }
    SamplerEditorBench(const SamplerEditorBench&) = delete;
    SamplerEditorBench& operator=(const SamplerEditorBench&) = delete;

    UXRef<SNSimulatedUnit> unit;
    UXRef<UXWindow> window;
    UXRef<SNSynthCustomView> view;
    KMSynthPerformanceViewController* panel = nullptr;
};
