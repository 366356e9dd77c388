#pragma once
// The sound-bank editor: its classes in the class registry (the hierarchical pop-up and its cell,
// which the sampler's views use too, the editor view and the factory) and its factory in the
// bundle's registry, opening on the simulated "banksynth" unit by default. Both are idempotent.

class SNTesselFactoryRegistry;

// Registers the hierarchical pop-up and its cell, after the toolkit's classes.
void TesselRegisterHierarchicalPopupClasses();

// Registers the pop-up's classes, the editor view (with its outlets and action) and the factory.
void TesselRegisterDLSEditor();

// Adds the factory to a factory registry (and registers the classes).
void SNDLSEditorRegisterFactories(SNTesselFactoryRegistry& registry);
