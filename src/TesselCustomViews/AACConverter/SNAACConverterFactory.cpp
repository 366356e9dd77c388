/*
 * Loads the converter's layout with the factory as owner, takes the view that loading connects to
 * the factory's outlet, and binds it to the unit before handing it over.
 */
#include "src/TesselCustomViews/AACConverter/SNAACConverterFactory.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXLog.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"
#include "src/TesselCustomViews/AACConverter/TesselAACConverterEditor.h"

void SNAACConverterFactory::setUiFreshlyLoadedView(SNAACConverterCustomView* view) { uiFreshlyLoadedView = view; }

UXRef<UXView> SNAACConverterFactory::uiViewForSoundNode(SNUnit* unit, UXSize)
{
    TesselRegisterAACConverterEditor();
    UXBundle* bundle = UXBundle::bundleForClass(className());
    UXRef<UXArray> topLevel = bundle ? UXLayoutLoader::loadLayoutNamed(kLayoutName, bundle, this) : nullptr;
    // Taking the view and emptying the outlet keeps a later load that connects nothing from
    // returning this one again.
    UXRef<SNAACConverterCustomView> view = uiFreshlyLoadedView;
    uiFreshlyLoadedView = nullptr;
    if (!topLevel || !view) {
        UXLog("Unable to load nib for view.");
        return nullptr;
    }
    view->setSN(unit);
    return view;
}
