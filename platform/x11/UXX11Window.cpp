#include "platform/x11/UXX11Window.h"

#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXScreen.h"

#include <X11/Xlib.h>

#include <X11/Xutil.h>
#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>

namespace {

double screenHeight()
{
    UXScreen* screen = UXScreen::mainScreen();
    return screen ? UXMaxY(screen->frame()) : 900;
}

} // namespace

UXX11Window::~UXX11Window()
{
    // The surface goes before the window it draws on.
    if (mSurface)
        cairo_surface_destroy(mSurface);
    if (mDisplay && mGC)
        XFreeGC(mDisplay, mGC);
    if (mDisplay && mXid)
        XDestroyWindow(mDisplay, mXid);
}

bool UXX11Window::init(_XDisplay* display, UXWindow* window, bool managed, unsigned long deleteWindow)
{
    if (!display || !window)
        return false;
    mDisplay = display;
    mWindow = window;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = managed ? False : True;
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | StructureNotifyMask | EnterWindowMask | LeaveWindowMask;
    mXid = XCreateWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    if (!mXid)
        return false;
    if (managed) {
        Atom protocol = deleteWindow;
        XSetWMProtocols(display, mXid, &protocol, 1);
        UXString* title = window->title();
        XStoreName(display, mXid, title ? title->UTF8String().c_str() : "Tessel");
    }
    sync();
    return true;
}

UXPoint UXX11Window::basePoint(int x, int y) const
{
    UXRef<UXWindow> window = mWindow.lock();
    const double scale = window ? window->backingScaleFactor() : 1;
    return UXMakePoint(double(x) / scale, double(int(mHeight) - y) / scale);
}

void UXX11Window::sync()
{
    UXRef<UXWindow> window = mWindow.lock();
    // A sheet shows in its parent's X window (a window shown before may become one).
    if (!window || !window->isVisible() || window->isSheet()) {
        unmap();
        return;
    }
    const double scale = window->backingScaleFactor();
    const UXRect frame = window->frame();
    const int x = int(std::lround(frame.origin.x * scale));
    const int y = int(std::lround((screenHeight() - UXMaxY(frame)) * scale));
    const unsigned width = unsigned(std::max(1L, std::lround(frame.size.width * scale)));
    const unsigned height = unsigned(std::max(1L, std::lround(frame.size.height * scale)));
    if (x != mX || y != mY || width != mWidth || height != mHeight) {
        XMoveResizeWindow(mDisplay, mXid, x, y, width, height);
        // Tell the window manager where the window belongs, not only where it starts.
        XSizeHints hints{};
        hints.flags = PPosition | PSize | USPosition;
        hints.x = x;
        hints.y = y;
        hints.width = int(width);
        hints.height = int(height);
        XSetWMNormalHints(mDisplay, mXid, &hints);
        if (width != mWidth || height != mHeight)
            mNeedsFullPaint = true;
        mX = x;
        mY = y;
        mWidth = width;
        mHeight = height;
    }
    if (!mMapped) {
        XMapRaised(mDisplay, mXid);
        mMapped = true;
        mNeedsFullPaint = true;
    }
}

void UXX11Window::unmap()
{
    if (mMapped && mDisplay && mXid)
        XUnmapWindow(mDisplay, mXid);
    mMapped = false;
}

bool UXX11Window::putAreas(cairo_surface_t* source, const std::vector<UXRect>& boxes)
{
    const int screen = DefaultScreen(mDisplay);
    Visual* visual = DefaultVisual(mDisplay, screen);
    const int depth = DefaultDepth(mDisplay, screen);
    if (!visual || visual->c_class != TrueColor || (depth != 24 && depth != 32) || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff ||
        cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(source) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_flush(source);
    // The backing's pixels as they lie in memory: 32-bit words in the machine's byte order.
    XImage image{};
    image.width = cairo_image_surface_get_width(source);
    image.height = cairo_image_surface_get_height(source);
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(cairo_image_surface_get_data(source));
    image.byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = cairo_image_surface_get_stride(source);
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (!image.data || !XInitImage(&image))
        return false;
    if (!mGC)
        mGC = XCreateGC(mDisplay, mXid, 0, nullptr);
    if (!mGC)
        return false;
    for (const UXRect& box : boxes) {
        const int x = int(box.origin.x), y = int(box.origin.y);
        const int w = std::min(int(box.size.width), image.width - x), h = std::min(int(box.size.height), image.height - y);
        if (w > 0 && h > 0)
            XPutImage(mDisplay, mXid, mGC, &image, x, y, x, y, unsigned(w), unsigned(h));
    }
    return true;
}

void UXX11Window::expose(int x, int y, int width, int height)
{
    mExposed.push_back(UXMakeRect(x, y, width, height));
}

UXX11Window::Upload UXX11Window::paint()
{
    UXRef<UXWindow> window = mWindow.lock();
    if (!window || !mMapped)
        return {};
    window->displayIfNeeded();
    std::vector<UXRect> areas = window->takeBackingDamage();
    UXGraphicsContext* backing = window->backingContext();
    if (!backing || !backing->surface())
        return {};
    const UXRect bounds = UXMakeRect(0, 0, std::min<double>(mWidth, backing->pixelsWide()),
                                     std::min<double>(mHeight, backing->pixelsHigh()));
    // An attached sheet is part of this window's picture: any change of it, or its coming or
    // going, repaints the whole.
    UXRef<UXWindow> sheet = window->attachedSheet();
    bool sheetChanged = sheet.get() != mShownSheet.lock().get();
    if (sheet) {
        sheet->displayIfNeeded();
        sheetChanged = !sheet->takeBackingDamage().empty() || sheetChanged;
    }
    mShownSheet = sheet.get();
    if (mNeedsFullPaint || sheetChanged)
        areas.assign(1, bounds);
    mNeedsFullPaint = false;
    areas.insert(areas.end(), mExposed.begin(), mExposed.end());
    mExposed.clear();
    // Nothing changed: nothing is sent.
    const bool changed = std::any_of(areas.begin(), areas.end(), [&](const UXRect& area) {
        return !UXIsEmptyRect(UXIntersectionRect(area, bounds));
    });
    if (!changed)
        return {};
    UXRef<UXGraphicsContext> composite = sheet ? window->snapshotContext() : UXRef<UXGraphicsContext>();
    cairo_surface_t* source = composite ? composite->surface() : backing->surface();
    // The changed areas in whole pixels inside the window; many small ones go as their bounds.
    std::vector<UXRect> boxes;
    for (const UXRect& area : areas) {
        const UXRect inside = UXIntersectionRect(area, bounds);
        if (UXIsEmptyRect(inside))
            continue;
        const double x0 = std::floor(inside.origin.x), y0 = std::floor(inside.origin.y);
        boxes.push_back(UXMakeRect(x0, y0, std::ceil(UXMaxX(inside)) - x0, std::ceil(UXMaxY(inside)) - y0));
    }
    if (boxes.size() > 16) {
        UXRect all = boxes.front();
        for (const UXRect& box : boxes)
            all = UXUnionRect(all, box);
        boxes.assign(1, all);
    }
    if (putAreas(source, boxes)) {
        Upload upload;
        upload.areas = boxes.size();
        for (const UXRect& box : boxes)
            upload.pixels += uint64_t(box.size.width * box.size.height);
        return upload;
    }
    Upload upload;
    upload.areas = 1;
    upload.pixels = uint64_t(bounds.size.width * bounds.size.height);
    if (!mSurface || mSurfaceWidth != mWidth || mSurfaceHeight != mHeight) {
        if (mSurface)
            cairo_surface_destroy(mSurface);
        const int screen = DefaultScreen(mDisplay);
        mSurface = cairo_xlib_surface_create(mDisplay, mXid, DefaultVisual(mDisplay, screen), int(mWidth), int(mHeight));
        mSurfaceWidth = mWidth;
        mSurfaceHeight = mHeight;
    }
    // The whole window in one plain paint once anything changed: the system's cairo-xlib leaks a
    // little on every copy of part of an image (through a clip or a filled box), seen with
    // LeakSanitizer; an unchanged window still costs no copy at all.
    cairo_t* cr = cairo_create(mSurface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mSurface);
    // Not kept between copies: a cairo-xlib surface kept alive leaks what it cached of the
    // backing once that goes (seen with the system's cairo), so each copy makes its own.
    cairo_surface_destroy(mSurface);
    mSurface = nullptr;
    return upload;
}
