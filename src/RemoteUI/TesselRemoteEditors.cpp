#include "src/RemoteUI/TesselRemoteEditors.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/ui/UXToolkitClasses.h"
#include "src/RemoteUI/SNNetSendView.h"
#include "src/RemoteUI/SNNetSendViewFactory.h"
#include "src/bundle/SNTesselFactoryRegistry.h"

#include <mutex>

void TesselRegisterRemoteEditors()
{
    UXRegisterToolkitClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        using S = SNNetSendView;
        registry.add(UXClassDescription::of<S>("UXView")
                         .withFrameCreator<S>()
                         .withOutlet("statusField", &S::setStatusField)
                         .withOutlet("formatMenu", &S::setFormatMenu)
                         .withOutlet("portTextBox", &S::setPortTextBox)
                         .withOutlet("serviceNameField", &S::setServiceNameField)
                         .withOutlet("passwordBox", &S::setPasswordBox)
                         .withOutlet("disconnectButton", &S::setDisconnectButton)
                         .withAction("setPort:", &S::setPort)
                         .withAction("setFormat:", &S::setFormat)
                         .withAction("setServiceName:", &S::setServiceName)
                         .withAction("setPassword:", &S::setPassword)
                         .withAction("disconnect:", &S::disconnect));
        registry.add(UXClassDescription::of<SNNetSendViewFactory>("UXObject")
                         .withOutlet("uiFreshlyLoadedView", &SNNetSendViewFactory::setUiFreshlyLoadedView));
    });
}

void SNRemoteEditorsRegisterFactories(SNTesselFactoryRegistry& registry)
{
    TesselRegisterRemoteEditors();
    registry.registerFactory<SNNetSendViewFactory>("netsend");
}
