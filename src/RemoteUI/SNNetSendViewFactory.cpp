/*
 * Puts the network send layout on screen for one unit: loading the layout fills the outlet through
 * its setter, and the view found there is bound to the unit and returned.
 */
#include "src/RemoteUI/SNNetSendViewFactory.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXLog.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/RemoteUI/SNNetSendView.h"
#include "src/RemoteUI/SNRemoteStrings.h"
#include "src/RemoteUI/TesselRemoteEditors.h"

UXRef<UXString> SNNetSendViewFactory::description() const
{
    return SNRemoteStrings::remoteText(this, "Orvane's SNNetSend View");
}

void SNNetSendViewFactory::setUiFreshlyLoadedView(SNNetSendView* view) { uiFreshlyLoadedView = view; }

UXRef<UXView> SNNetSendViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize)
{
    // The layout names its classes, outlets and actions as text, so they have to be registered
    // before it loads.
    TesselRegisterRemoteEditors();
    UXBundle* bundle = UXBundle::bundleForClass(className());
    UXRef<UXArray> topLevel = bundle ? UXLayoutLoader::loadLayoutNamed(kLayoutName, bundle, this) : nullptr;
    // Moved out, so the factory does not keep the view it hands over.
    UXRef<SNNetSendView> view = std::move(uiFreshlyLoadedView);
    if (!topLevel || !view) {
        UXLog("%s", SNRemoteStrings::kUnableToLoadNib);
        return nullptr;
    }
    view->setSN(unit);
    return view;
}
