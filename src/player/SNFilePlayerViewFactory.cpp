/*
 * Builds the file player's editor on request: it registers the editor classes, refuses a unit that
 * already has a view, then loads the layout and binds the first SNFPView found in it.
 */
#include "src/player/SNFilePlayerViewFactory.h"

#include "platform/base/UXArray.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/player/SNFPView.h"
#include "src/player/TesselPlayerEditor.h"

UXRef<UXString> SNFilePlayerViewFactory::description() const
{
    // The English text is both the lookup key and the fallback used without a bundle.
    UXBundle* bundle = UXBundle::bundleForClass(className());
    return bundle ? bundle->localizedString("Orvane's SNFilePlayer View") : UXStr("Orvane's SNFilePlayer View");
}

UXRef<UXView> SNFilePlayerViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize)
{
    // Comes before the layout load so that the editor's classes are already registered when the
    // layout's objects are made.
    TesselRegisterPlayerEditor();
    if (SNFPView::viewExistsForSN(unit))
        return nullptr;
    UXBundle* bundle = UXBundle::bundleForClass(className());
    if (!bundle)
        return nullptr;
    UXRef<UXArray> topLevel = UXLayoutLoader::loadLayoutNamed(kLayoutName, bundle, this);
    for (size_t i = 0; topLevel && i < topLevel->count(); ++i)
        if (UXRef<SNFPView> view{dynamic_cast<SNFPView*>(topLevel->objectAtIndex(i))}) {
            // The view is bound only once the whole layout has loaded; its own reference keeps it
            // alive after topLevel goes.
            view->setSN(unit);
            return view;
        }
    return nullptr;
}
