#pragma once
// Registers the shared controls with the class registry, so layout resources and keyed archives
// can make them by name: KMSimpleKnobView, KMKnobView (archived through initWithCoder) and
// KMKnobTextField. Idempotent; call it before loading a layout that holds knobs.

void TesselRegisterControlClasses();
