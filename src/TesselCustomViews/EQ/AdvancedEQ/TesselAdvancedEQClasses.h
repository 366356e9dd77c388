#pragma once
// Registers the zoomable EQ graph and the graph preferences panel with the class registry, with
// their layout outlets and actions. Idempotent; call it before loading a layout that uses them.

void TesselRegisterAdvancedEQClasses();
