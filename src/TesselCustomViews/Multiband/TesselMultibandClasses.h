#pragma once
// Registers the multiband editor's view classes with the class registry, so layout resources can
// make them. Idempotent; call it before loading a layout.

void TesselRegisterMultibandClasses();
