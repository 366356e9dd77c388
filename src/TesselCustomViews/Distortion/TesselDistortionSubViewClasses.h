#pragma once
// Registers the distortion editor's picture classes with the class registry, so layout
// resources can make them. Idempotent; call it before loading a layout. (Static registration
// objects would be dropped by the linker from the static library.)

void TesselRegisterDistortionSubViewClasses();
