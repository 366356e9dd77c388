#pragma once
// Registers the N-band EQ editor's classes with the class registry (idempotent) and its factory,
// on by default for the "nbandeq" unit.

class SNTesselFactoryRegistry;

void TesselRegisterNBandEQEditor();
void SNNBandEQEditorRegisterFactories(SNTesselFactoryRegistry& registry);
