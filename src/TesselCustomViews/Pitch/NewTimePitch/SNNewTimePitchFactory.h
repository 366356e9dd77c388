#pragma once
// SNNewTimePitchFactory: builds the new time-pitch editor (SNNewTimePitchView) from the layout resource "OrvaneNewTimePitch".

#include "src/framework/OrvaneSNCustomViewFactory.h"

class SNNewTimePitchFactory : public OrvaneSNCustomViewFactory {
    UX_CLASS(SNNewTimePitchFactory, OrvaneSNCustomViewFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Orvane New Time Pitch Effect"); }
    // Registers the editors' classes first, so the layout can be made.
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;
    const char* layoutName() const override { return "OrvaneNewTimePitch"; }
};
