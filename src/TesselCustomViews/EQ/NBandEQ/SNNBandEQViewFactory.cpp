/*
 * Each request loads its own editor, handed from the layout load to the caller through a member
 * that is emptied on every call.
 */
#include "src/TesselCustomViews/EQ/NBandEQ/SNNBandEQViewFactory.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXLog.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/TesselCustomViews/EQ/NBandEQ/TesselNBandEQEditor.h"
#include "src/framework/OrvaneSNCustomViewFactory.h"

// The outlet is cleared before the check, so a failed load cannot return an earlier call's editor.
// The size is ignored.
UXRef<UXView> SNNBandEQViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize)
{
    TesselRegisterNBandEQEditor();
    UXBundle* bundle = UXBundle::bundleForClass(className());
    UXRef<UXArray> topLevel = bundle ? UXLayoutLoader::loadLayoutNamed(kLayoutName, bundle, this) : nullptr;
    UXRef<SNNBandEQView> view = uiFreshlyLoadedView;
    uiFreshlyLoadedView = nullptr;
    if (!topLevel || !view) {
        UXLog("%s", kUnableToLoadNibMessage);
        return nullptr;
    }
    // Only reached with a non-null view.
    view->setSN(unit);
    return view;
}
