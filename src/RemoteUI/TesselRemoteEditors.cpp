/*
 * Describes the classes of the network send and receive editors to the class registry, so that
 * layouts can make them by name and connect their outlets and actions. The descriptions are added
 * once per process; the toolkit and window controller classes they build on are registered ahead
 * of them on every call. Registering the bundle's factories runs the class registration first, and
 * the send view's factory runs it again before it loads its layout, so either way in finds the
 * classes known.
 */
#include "src/RemoteUI/TesselRemoteEditors.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/resources/UXWindowController.h"
#include "platform/ui/UXToolkitClasses.h"
#include "src/RemoteUI/MingleService.h"
#include "src/RemoteUI/NetServiceDirectory.h"
#include "src/RemoteUI/SNNetReceiveView.h"
#include "src/RemoteUI/SNNetReceiveViewFactory.h"
#include "src/RemoteUI/SNNetSendView.h"
#include "src/RemoteUI/SNNetSendViewFactory.h"
#include "src/RemoteUI/SNSendAddHostSheetController.h"
#include "src/bundle/SNTesselFactoryRegistry.h"

#include <mutex>

// May be called any number of times and from several threads: the once flag lets one caller add
// the descriptions while the others wait for it to finish.
void TesselRegisterRemoteEditors()
{
    // These come first because the descriptions below name "UXView", "UXObject" and
    // "UXWindowController" as their base classes.
    UXRegisterToolkitClasses();
    UXRegisterWindowControllerClass();
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry& registry = UXClassRegistry::shared();
        using S = SNNetSendView;
        // The texts are what a layout refers to, so a renamed setter or action may change on the
        // right but not on the left. An action's text ends in a colon because it takes the sender.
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
        // The factory owns the layout it loads, so its one outlet is how the loaded view gets back
        // to it.
        registry.add(UXClassDescription::of<SNNetSendViewFactory>("UXObject")
                         .withOutlet("uiFreshlyLoadedView", &SNNetSendViewFactory::setUiFreshlyLoadedView));
        using R = SNNetReceiveView;
        registry.add(UXClassDescription::of<R>("UXView")
                         .withFrameCreator<R>()
                         .withOutlet("hostList", &R::setHostList)
                         .withOutlet("currentHostField", &R::setCurrentHostField)
                         .withOutlet("statusField", &R::setStatusField)
                         .withOutlet("addHostButton", &R::setAddHostButton)
                         .withOutlet("removeHostButton", &R::setRemoveHostButton)
                         .withOutlet("disconnectButton", &R::setDisconnectButton)
                         .withAction("connect:", &R::connect)
                         .withAction("disconnect:", &R::disconnect)
                         .withAction("addHost:", &R::addHost)
                         .withAction("editHost:", &R::editHost)
                         .withAction("removeHost:", &R::removeHost)
                         .withAction("setHost:", &R::setHost));
        registry.add(UXClassDescription::of<SNNetReceiveViewFactory>("UXObject")
                         .withOutlet("uiFreshlyLoadedView", &SNNetReceiveViewFactory::setUiFreshlyLoadedView));
        using C = SNSendAddHostSheetController;
        // The base named here is the window controller class, which is why that class is
        // registered separately above.
        registry.add(UXClassDescription::of<C>("UXWindowController")
                         .withOutlet("displayNameBox", &C::setDisplayNameBox)
                         .withOutlet("hostnameBox", &C::setHostnameBox)
                         .withOutlet("passwordBox", &C::setPasswordBox)
                         .withOutlet("okButton", &C::setOkButton)
                         .withOutlet("cancelButton", &C::setCancelButton)
                         .withAction("addHostOK:", &C::addHostOK)
                         .withAction("addHostCancel:", &C::addHostCancel));
        // These two have no outlets or actions to connect; they are registered by class alone.
        registry.add(UXClassDescription::of<MingleService>("UXObject"));
        registry.add(UXClassDescription::of<NetServiceDirectory>("UXObject"));
    });
}

void SNRemoteEditorsRegisterFactories(SNTesselFactoryRegistry& registry)
{
    // Done before the factories are added, so a factory taken from the registry finds its view's
    // class known.
    TesselRegisterRemoteEditors();
    registry.registerFactory<SNNetSendViewFactory>("netsend");
    registry.registerFactory<SNNetReceiveViewFactory>("netreceive");
}
