#pragma once
// The graphic EQ editor: its graph, view and factory classes in the class registry, and its
// factory in the bundle's registry with the simulated unit it opens on by default ("graphiceq").
// Both are idempotent.

class SNTesselFactoryRegistry;

void TesselRegisterGraphicEQEditor();
void SNGraphicEQEditorRegisterFactories(SNTesselFactoryRegistry& registry);
