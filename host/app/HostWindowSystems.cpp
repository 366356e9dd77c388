/*
 * Shows an editor's window on an X display. maker() only returns a function; the display is opened
 * when that function runs, which also presents the window once before handing it over. After that
 * the session and the application's modal loops both draw through present().
 */
#include "host/app/HostWindowSystems.h"

#include "host/app/HostError.h"
#include "platform/ui/UXApplication.h"
#include "platform/x11/UXX11Display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class X11WindowSystem : public HostWindowSystem {
public:
    X11WindowSystem(UXRef<UXX11Display> display, UXWindow* window)
        : mDisplay(std::move(display)), mWindow(window), mReportUploads(reportsUploads())
    {
        // Modal loops (alerts, panels) draw their windows without the session: they show too.
        UXApplication::sharedApplication()->setWindowPresenter([this] { present(); });
    }
    // The presenter holds a plain pointer to this object, so it must be emptied before the object
    // goes away.
    ~X11WindowSystem() override { UXApplication::sharedApplication()->setWindowPresenter({}); }

    void present() override
    {
        mDisplay->update();
        const UXX11Display::Uploads& uploads = mDisplay->uploads();
        // The counts are running totals, so an unchanged frame count means that this update sent
        // nothing and no line is due.
        if (mReportUploads && uploads.frames != mReportedFrames) {
            mReportedFrames = uploads.frames;
            std::fprintf(stderr, "tessel-host: uploads: %llu frames, %llu areas, %llu pixels\n",
                         (unsigned long long)uploads.frames, (unsigned long long)uploads.areas,
                         (unsigned long long)uploads.pixels);
        }
    }
    bool isOpen() const override
    {
        // The window is not kept alive from here. Once it has been destroyed it counts as closed,
        // and the display is not asked about it.
        UXRef<UXWindow> window = mWindow.lock();
        return window && !mDisplay->isWindowClosed(window.get());
    }

private:
    // TESSEL_HOST_UPLOADS=1: a line on standard error with the totals whenever a frame went up.
    static bool reportsUploads()
    {
        const char* value = std::getenv("TESSEL_HOST_UPLOADS");
        // Unset, empty and "0" mean off; other text, even "no", turns the report on.
        return value && *value && std::strcmp(value, "0") != 0;
    }

    UXRef<UXX11Display> mDisplay;
    UXWeak<UXWindow> mWindow;
    bool mReportUploads;
    uint64_t mReportedFrames = 0;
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
