#pragma once
// The sampler editor's classes in the class registry: the factory, the top view and the view
// controller base and the performance panel's controller, with the outlets their layouts connect. Idempotent; registers the sampler's
// controls too.

void SNSynthRegisterEditorClasses();

class SNTesselFactoryRegistry;

// Adds the sampler editor's factory to a factory registry, opening on "sampler" by default.
void SNSynthEditorRegisterFactories(SNTesselFactoryRegistry& registry);
