#pragma once
// The layer and zone inspectors in the class registry: KMSynthZoneGroupBaseController with the
// shared outlets and actions, KMSynthGroupSubController and KMSynthZoneSubController with their
// own. Idempotent; registers the sampler's controls too. A layout holds each inspector as a
// top-level object whose editingView (retained) is a top-level view with the inspector's
// controls inside it (held weakly); the zone inspector retains customGroupController.

void KMSynthRegisterInspectorClasses();
