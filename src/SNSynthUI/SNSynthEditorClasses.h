#pragma once
// The sampler editor's classes in the class registry: the factory, the top view and the view
// controller base, with the outlets their layouts connect. Idempotent; registers the sampler's
// controls too.

void SNSynthRegisterEditorClasses();
