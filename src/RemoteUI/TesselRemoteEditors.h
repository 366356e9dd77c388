#pragma once
// The network send and receive editors: their classes in the class registry (views, factories,
// the host sheet's controller) and their factories in the bundle's registry, opening on the
// simulated "netsend" and "netreceive" units by default. Both are idempotent.

class SNTesselFactoryRegistry;

void TesselRegisterRemoteEditors();
void SNRemoteEditorsRegisterFactories(SNTesselFactoryRegistry& registry);
