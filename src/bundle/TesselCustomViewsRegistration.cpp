/*
 * Fills one registry by handing it to the registration function of one editor family after
 * another. The function keeps no state and looks at no result: what a call adds is decided by the
 * family, and all of them write into the registry the caller passed in. Including a family's
 * header adds nothing by itself; the family's factories get in here only through its call in the
 * function body.
 */
#include "src/bundle/TesselCustomViewsRegistration.h"

#include "src/DLSTesselUI/TesselDLSEditor.h"
#include "src/RemoteUI/TesselRemoteEditors.h"
#include "src/SNSynthUI/SNSynthEditorClasses.h"
#include "src/TesselCustomViews/AACConverter/TesselAACConverterEditor.h"
#include "src/TesselCustomViews/Delay/TesselDelayEditor.h"
#include "src/TesselCustomViews/Distortion/TesselDistortionEditor.h"
#include "src/TesselCustomViews/Dynamics/TesselDynamicsProcessorEditor.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/TesselGraphicEQEditor.h"
#include "src/TesselCustomViews/EQ/NBandEQ/TesselNBandEQEditor.h"
#include "src/TesselCustomViews/EQ/TesselFilterEditors.h"
#include "src/TesselCustomViews/EQ/TesselMultibandEQEditors.h"
#include "src/TesselCustomViews/Limiter/TesselLimiterEditors.h"
#include "src/TesselCustomViews/Multiband/TesselMultibandEditor.h"
#include "src/TesselCustomViews/Pitch/TesselPitchEditors.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/player/TesselPlayerEditor.h"

// Add one line per editor family, with its header above:
//   SNFilterEditorsRegisterFactories(registry);
void TesselCustomViewsRegisterFactories(SNTesselFactoryRegistry& registry)
{
    // The calls run in the order written, so a family further down meets a registry that already
    // holds whatever the families above it added.
    SNFilterEditorsRegisterFactories(registry);
    SNGraphicEQEditorRegisterFactories(registry);
    SNDelayEditorRegisterFactories(registry);
    SNMultibandEQEditorsRegisterFactories(registry);
    SNNBandEQEditorRegisterFactories(registry);
    SNLimiterEditorsRegisterFactories(registry);
    SNPitchEditorsRegisterFactories(registry);
    SNDynamicsProcessorEditorRegisterFactories(registry);
    SNDistortionEditorRegisterFactories(registry);
    SNMultibandEditorRegisterFactories(registry);
    SNDLSEditorRegisterFactories(registry);
    SNPlayerEditorRegisterFactories(registry);
    SNRemoteEditorsRegisterFactories(registry);
    SNAACConverterEditorRegisterFactories(registry);
    SNSynthEditorRegisterFactories(registry);
}
