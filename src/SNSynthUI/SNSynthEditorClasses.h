#pragma once
// The sampler editor's classes in the class registry: the factory, the top view, the view
// controller base, the performance panel's controller, the editor area's container and the page
// base, with the outlets their layouts connect. Idempotent; registers the sampler's
// controls too.

void SNSynthRegisterEditorClasses();

class SNTesselFactoryRegistry;

// Adds the sampler editor's factory to a factory registry, opening on "sampler" by default.
void SNSynthEditorRegisterFactories(SNTesselFactoryRegistry& registry);
