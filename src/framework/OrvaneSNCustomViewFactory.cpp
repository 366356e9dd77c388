/*
 * Loads an editor's layout, picks the editor view out of it and hands that view back already bound
 * to the unit.
 */
#include "src/framework/OrvaneSNCustomViewFactory.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXLog.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"

UXRef<UXView> OrvaneSNCustomViewFactory::uiViewForSoundNode(SNUnit* unit, UXSize)
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    UXRef<UXArray> topLevel = bundle ? UXLayoutLoader::loadLayoutNamed(layoutName(), bundle, this) : nullptr;
    if (!topLevel) {
        UXLog("%s", kUnableToLoadNibMessage);
        return nullptr;
    }
    UXRef<OrvaneSNCustomViewBase> view = uiFreshlyLoadedView;
    for (size_t i = 0; !view && i < topLevel->count(); ++i)
        view = dynamic_cast<OrvaneSNCustomViewBase*>(topLevel->objectAtIndex(i));
    // The local reference holds the view by now; clearing the outlet keeps the factory from owning
    // the editor or picking it again at the next load.
    uiFreshlyLoadedView = nullptr;
    if (!view) {
        UXLog("%s", kUnableToLoadNibMessage);
        return nullptr;
    }
    view->setSN(unit);
    return view;
}
