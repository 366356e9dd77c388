#pragma once
// The distortion editor: its classes in the class registry and its factory in the bundle's
// registry, opening on the simulated "distortion" unit by default. Both are idempotent.

class SNTesselFactoryRegistry;

// Registers the pictures, the editor view (with its outlets) and the factory, after the
// framework's and the controls' classes.
void TesselRegisterDistortionEditor();

// Adds the factory to a factory registry (and registers the classes).
void SNDistortionEditorRegisterFactories(SNTesselFactoryRegistry& registry);
