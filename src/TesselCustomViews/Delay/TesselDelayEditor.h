#pragma once
// The delay editor: its graph, view and factory classes in the class registry, and its factory in
// the bundle's registry with the simulated unit "delay" it opens on by default. Both idempotent.

class SNTesselFactoryRegistry;

// Registers SNDelayGraphView, SNDelayCustomView (outlets and actions) and SNDelayFactory with the
// class registry, after the framework's classes.
void TesselRegisterDelayEditor();

// Adds the delay factory to a factory registry (and registers the classes).
void SNDelayEditorRegisterFactories(SNTesselFactoryRegistry& registry);
