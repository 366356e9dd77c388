/*
 * Loads the editor layout with the factory as owner and returns the top view bound to the unit,
 * keeping no reference, so each call yields its own view.
 */
#include "src/SNSynthUI/SNSynthFactory.h"

#include "platform/base/UXLog.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "src/SNSynthUI/SNSynthEditorClasses.h"
#include "src/controls/SNSynthLocalizable.h"
#include "src/framework/OrvaneSNCustomViewFactory.h"

UXRef<UXString> SNSynthFactory::description() const
{
    return SNSynthLocalizedString(className(), "Orvane Sample Playback Synth");
}

UXRef<UXView> SNSynthFactory::uiViewForSoundNode(SNUnit* unit, UXSize)
{
    SNSynthRegisterEditorClasses();
    UXBundle* bundle = UXBundle::bundleForClass(className());
    UXRef<UXArray> objects = bundle ? UXLayoutLoader::loadLayoutNamed(kLayoutName, bundle, this) : nullptr;
    if (!objects || !uiFreshlyLoadedView) {
        // A failed load may still have connected the outlet; clearing it keeps that view out of
        // the next call.
        uiFreshlyLoadedView = nullptr;
        UXLog("%s", kUnableToLoadNibMessage);
        return nullptr;
    }
    UXRef<SNSynthCustomView> view = std::move(uiFreshlyLoadedView);
    uiFreshlyLoadedView = nullptr;
    view->setSN(unit);
    return view;
}
