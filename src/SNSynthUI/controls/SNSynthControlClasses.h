#pragma once
// Registers the sampler's styled controls and chrome views, and their cells, with the class
// registry, so layout resources and keyed archives make them by name (with the toolkit's classes
// they derive from). Idempotent; call it before loading a layout that holds them.

void SNSynthRegisterControlClasses();
