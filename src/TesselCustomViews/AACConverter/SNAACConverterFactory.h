#pragma once
// SNAACConverterFactory: builds the AAC round-trip converter's editor from the layout resource
// "OrvaneAACConverter" (with the factory as its owner, whose outlet uiFreshlyLoadedView the
// layout connects to the editor view) and binds it to the unit. Logs "Unable to load nib for
// view." and answers null when the layout cannot be loaded or holds no editor view.

#include "platform/base/UXObject.h"
#include "src/framework/SNTesselUIBase.h"

class SNAACConverterCustomView;

class SNAACConverterFactory : public UXObject, public SNTesselUIBase {
    UX_CLASS(SNAACConverterFactory, UXObject)
public:
    static constexpr const char* kLayoutName = "OrvaneAACConverter";

    uint32_t interfaceVersion() const override { return 0; }
    UXRef<UXString> description() const override { return UXStr("Orvane AAC Round Trip Converter"); }
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize size) override;

    void setUiFreshlyLoadedView(SNAACConverterCustomView* view);

private:
    UXRef<SNAACConverterCustomView> uiFreshlyLoadedView;
};
