#pragma once
// Registers the framework's classes with the class registry (creators, outlets, actions), so
// layout resources can make and connect them. Idempotent; call it before loading a layout.
// (Static registration objects would be dropped by the linker from the static library.)

void TesselRegisterFrameworkClasses();
