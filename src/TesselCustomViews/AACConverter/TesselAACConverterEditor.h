#pragma once
// The AAC converter editor: its classes in the class registry (the view, its tab, key and
// settings controllers with their outlets and actions, the top-anchored pane and the factory)
// and its factory in the bundle's registry, opening on the simulated "aacconverter" unit by
// default. Both are idempotent.

class SNTesselFactoryRegistry;

void TesselRegisterAACConverterEditor();
void SNAACConverterEditorRegisterFactories(SNTesselFactoryRegistry& registry);
