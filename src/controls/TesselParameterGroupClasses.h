#pragma once
// Registers the parameter group, the LFO type selector and the bypass toggle with its cell with
// the class registry, so layout resources and keyed archives can make them by name and the
// toggle's action "setBypassed:" reaches its group. Registers the toolkit's classes too.
// Idempotent.

void TesselRegisterParameterGroupClasses();
