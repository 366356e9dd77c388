#pragma once
// Registers the level meter (SNOutputLevelMeter) and the channel-aware editor base
// (SNChannelSpecificView) with the class registry, after the framework's classes, so layouts
// can name them. Idempotent.

void TesselRegisterChannelSpecificClasses();
