/*
 * Puts the graphic EQ's graph, editor view and factory classes into the shared class registry,
 * then offers the factory to the bundle's registry under "graphiceq". The class descriptions carry
 * a parent class name, and for the editor view also the named outlets and actions that tie strings
 * to its setters and handlers. Registering the factory runs the class registration first, so one
 * call is enough.
 */
#include "src/TesselCustomViews/EQ/GraphicEQ/TesselGraphicEQEditor.h"

#include "platform/base/UXClassRegistry.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQCustomView.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQFactory.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQGraphView.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/framework/TesselFrameworkClasses.h"

#include <mutex>

void TesselRegisterGraphicEQEditor()
{
    // Runs on every call, outside the once guard, and before the descriptions below name their
    // parent classes.
    TesselRegisterFrameworkClasses();
    static std::once_flag once;
    // The block runs to completion once per process; a second thread arriving meanwhile waits here
    // until all three classes are in.
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<SNGraphicEQGraphView>("UXView").withFrameCreator<SNGraphicEQGraphView>());
        // "graphView" names the band graph here, which is no response graph of the base's kind.
        registry.add(UXClassDescription::of<SNGraphicEQCustomView>("OrvaneSNCustomViewBase")
                         .withFrameCreator<SNGraphicEQCustomView>()
                         .withOutlet("graphView", &SNGraphicEQCustomView::setBandGraph)
                         .withOutlet("flattenButton", &SNGraphicEQCustomView::setFlattenButton)
                         .withOutlet("numBandsPopup", &SNGraphicEQCustomView::setNumBandsPopup)
                         .withOutlet("statusTextLabel", &SNGraphicEQCustomView::setStatusTextLabel)
                         .withOutlet("statusTextValue", &SNGraphicEQCustomView::setStatusTextValue)
                         .withOutlet("statusTextUnits", &SNGraphicEQCustomView::setStatusTextUnits)
                         .withOutlet("statusString", &SNGraphicEQCustomView::setStatusString)
                         .withAction("flattenBands:", &SNGraphicEQCustomView::flattenBands)
                         .withAction("selectNumBands:", &SNGraphicEQCustomView::selectNumBands)
                         .withAction("setBandValue:", &SNGraphicEQCustomView::setBandValue));
        registry.add(UXClassDescription::of<SNGraphicEQFactory>("OrvaneSNCustomViewFactory"));
    });
}

void SNGraphicEQEditorRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterGraphicEQEditor();
    registry.registerFactory<SNGraphicEQFactory>("graphiceq");
}
