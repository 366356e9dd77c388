/*
 * Loads the editor view from its layout and hands it the unit to edit.
 */
#include "src/DLSTesselUI/DLSMusicDeviceViewFactory.h"

#include "platform/base/UXArray.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/DLSTesselUI/DLSView.h"
#include "src/DLSTesselUI/TesselDLSEditor.h"

UXRef<UXString> DLSMusicDeviceViewFactory::description() const
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    // Without a bundle the untranslated text serves as the description.
    return bundle ? bundle->localizedString("Orvane's DLS Music Device View") : UXStr("Orvane's DLS Music Device View");
}

UXRef<UXView> DLSMusicDeviceViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize)
{
    TesselRegisterDLSEditor();
    UXBundle* bundle = UXBundle::bundleForClass(className());
    if (!bundle)
        return nullptr;
    UXRef<UXArray> topLevel = UXLayoutLoader::loadLayoutNamed(kLayoutName, bundle, this);
    if (!topLevel || topLevel->count() == 0)
        return nullptr;
    UXRef<DLSView> view(dynamic_cast<DLSView*>(topLevel->objectAtIndex(0)));
    if (!view)
        return nullptr;
    // Comes after loading because setSN fills the pop-up and replaces the generic view's
    // placeholder, and it skips either one that is not yet connected.
    view->setSN(unit);
    return view;
}
