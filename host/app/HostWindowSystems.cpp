#include "host/app/HostWindowSystems.h"

#include "host/app/HostError.h"
#include "platform/x11/UXX11Display.h"

namespace {

class X11WindowSystem : public HostWindowSystem {
public:
    X11WindowSystem(UXRef<UXX11Display> display, UXWindow* window) : mDisplay(std::move(display)), mWindow(window) {}

    void present() override { mDisplay->update(); }
    bool isOpen() const override
    {
        UXRef<UXWindow> window = mWindow.lock();
        return window && !mDisplay->isWindowClosed(window.get());
    }

private:
    UXRef<UXX11Display> mDisplay;
    UXWeak<UXWindow> mWindow;
};

} // namespace

HostSession::WindowSystemMaker HostWindowSystems::maker()
{
    return [](UXWindow* window) -> std::unique_ptr<HostWindowSystem> {
        std::string reason;
        UXRef<UXX11Display> display = UXX11Display::open(nullptr, &reason);
        if (!display)
            throw HostError("--window needs an X display, and there is none: " + reason);
        auto system = std::make_unique<X11WindowSystem>(display, window);
        system->present();
        return system;
    };
}
