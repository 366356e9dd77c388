/*
 * Produces the receive editor: loading the layout with the factory as owner fills the factory's
 * outlet, and the view found there is bound to the unit before the caller gets it.
 */
#include "src/RemoteUI/SNNetReceiveViewFactory.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXLog.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/RemoteUI/SNRemoteStrings.h"
#include "src/RemoteUI/TesselRemoteEditors.h"

UXRef<UXString> SNNetReceiveViewFactory::description() const
{
    return SNRemoteStrings::remoteText(this, "Orvane's SNNetReceive View");
}

UXRef<UXView> SNNetReceiveViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize)
{
    TesselRegisterRemoteEditors();
    UXBundle* bundle = UXBundle::bundleForClass(className());
    UXRef<UXArray> topLevel = bundle ? UXLayoutLoader::loadLayoutNamed(kLayoutName, bundle, this) : nullptr;
    // Moving empties the outlet, so the factory keeps no hold on a view it hands out.
    UXRef<SNNetReceiveView> view = std::move(uiFreshlyLoadedView);
    if (!topLevel || !view) {
        UXLog("%s", SNRemoteStrings::kUnableToLoadNib);
        return nullptr;
    }
    view->setSN(unit);
    return view;
}
