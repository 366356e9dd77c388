/*
 * Loads a window from its layout on the first request and then shows or closes it. A request runs
 * windowWillLoad, loadWindow and, if a window came of it, windowDidLoad; mLoadAttempted lets this
 * happen only once. During the load the owner's outlet may hand the window to setWindow, otherwise
 * loadWindow picks one from the top-level objects.
 */
#include "platform/resources/UXWindowController.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/ui/UXWindow.h"

#include <mutex>

UXWindowController::~UXWindowController() = default;

bool UXWindowController::init(UXString* windowNibName, UXObject* owner)
{
    mWindowNibName = windowNibName;
    // Naming the controller as its own owner leaves mOwner empty, and owner() then answers the
    // controller anyway.
    if (owner != this)
        mOwner = owner;
    return true;
}

bool UXWindowController::initWithWindow(UXWindow* window)
{
    mWindow = window;
    // Counts as a finished load, so window() does not go to the loader even after the window is
    // set to null.
    mLoadAttempted = true;
    return true;
}

UXObject* UXWindowController::owner() const
{
    UXObject* owner = mOwner.lock().get();
    return owner ? owner : const_cast<UXWindowController*>(this);
}

void UXWindowController::setBundle(UXBundle* bundle) { mBundle = bundle; }

UXWindow* UXWindowController::window()
{
    if (!mWindow && !mLoadAttempted) {
        UXRef<UXWindowController> keep(this);
        // Set before the calls below, so a window() call made from inside them returns what is
        // there instead of starting a second load.
        mLoadAttempted = true;
        windowWillLoad();
        loadWindow();
        if (mWindow)
            windowDidLoad();
    }
    return mWindow.get();
}

void UXWindowController::setWindow(UXWindow* window) { mWindow = window; }

void UXWindowController::loadWindow()
{
    UXRef<UXString> name = windowNibName();
    if (!name || name->isEmpty())
        return;
    UXRef<UXObject> owner(this->owner());
    UXRef<UXBundle> bundle = mBundle.lock();
    if (!bundle)
        bundle = UXBundle::bundleForClass(owner->className());
    mTopLevelObjects = UXLayoutLoader::loadLayoutNamed(name->view(), bundle.get(), owner.get());
    // The outlet may already have set mWindow through setWindow, and the search below must not
    // replace it.
    if (mWindow || !mTopLevelObjects)
        return;
    for (size_t i = 0; i < mTopLevelObjects->count(); ++i)
        if (auto* window = dynamic_cast<UXWindow*>(mTopLevelObjects->objectAtIndex(i))) {
            mWindow = window;
            return;
        }
}

void UXWindowController::showWindow(UXObject*)
{
    UXRef<UXWindow> shown(window());
    if (!shown)
        return;
    if (shown->canBecomeKeyWindow())
        shown->makeKeyAndOrderFront();
    else
        shown->orderFront();
}

void UXWindowController::close()
{
    // Reads mWindow rather than window(), so closing does not load a layout; the extra reference
    // holds the window while it closes.
    if (mWindow)
        UXRef<UXWindow>(mWindow)->close();
}

void UXRegisterWindowControllerClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        UXClassRegistry::shared().add(UXClassDescription::of<UXWindowController>("UXResponder")
                                          .withOutlet("window", &UXWindowController::setWindow)
                                          .withAction("showWindow:", &UXWindowController::showWindow)
                                          .withAction("close:", [](UXObject* self, UXObject*) {
                                              if (auto* controller = dynamic_cast<UXWindowController*>(self))
                                                  controller->close();
                                          }));
    });
}
