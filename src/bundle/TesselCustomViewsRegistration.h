#pragma once
// The one place that lists the bundle's editor families: each adds its factories to the registry
// with its own registration function (see SNTesselFactoryRegistry.h).

class SNTesselFactoryRegistry;

void TesselCustomViewsRegisterFactories(SNTesselFactoryRegistry& registry);
