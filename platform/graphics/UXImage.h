#pragma once
// UXImage: a bitmap (a Cairo ARGB32 image surface) with a size in points. PNG files and PNG bytes
// load through Cairo after the header has been checked; a missing, unreadable, corrupt or
// oversized image loads as null (with the reason in *error when asked).
//
// Image coordinates are y-up points with the origin at the lower-left, as in an unflipped view;
// source rectangles are given in them (UXZeroRect means the whole image). Images always draw
// upright: in a flipped context, in an unflipped one and under rotation.
//   drawInRect(dst, src, op, fraction)   src scaled into dst, with source-over or copy and an
//                                        opacity 0…1.
//   drawAtPoint(p, src, op, fraction)    natural size, the image's lower-left corner at p
//                                        whatever the flipping of the context.
// Offscreen drawing: lockFocus() makes an unflipped context on the image current until
// unlockFocus(); imageWithSize(size, flipped, handler) draws through a handler.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/graphics/UXGraphicsContext.h"

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class UXColor;
class UXData;

class UXImage : public UXObject {
    UX_CLASS(UXImage, UXObject)
public:
    UXImage() = default;
    ~UXImage() override;

    // An image needs a size or pixels.
    bool init() override { return false; }
    // A transparent image of the size in points with `scale` pixels per point.
    bool init(UXSize size, double scale);
    // Shares the surface (it must be an image surface); the size in points is pixels / scale.
    bool init(cairo_surface_t* surface, double scale);

    static UXRef<UXImage> imageWithSize(UXSize size, double scale = 1);
    static UXRef<UXImage> imageWithSize(UXSize size, bool flipped, const std::function<bool(UXRect)>& drawingHandler);
    // A copy of the pixels of a surface (a snapshot that later drawing does not change).
    static UXRef<UXImage> imageWithSurfaceCopy(cairo_surface_t* surface, double scale);
    static UXRef<UXImage> imageWithContentsOfFile(const std::string& path, std::string* error = nullptr);
    static UXRef<UXImage> imageWithData(const void* bytes, size_t length, std::string* error = nullptr);
    static UXRef<UXImage> imageWithData(const UXData* data, std::string* error = nullptr);
    // The toolkit's named images (see UXToolkitImages), drawn once per process and shared; null
    // for any other name.
    static UXImage* imageNamed(std::string_view name);
    // The name the image was looked up by (empty for other images).
    const std::string& name() const { return mName; }

    UXSize size() const { return mSize; }
    // Changes the size in points the image draws at; the pixels stay.
    void setSize(UXSize size);
    int pixelsWide() const;
    int pixelsHigh() const;
    cairo_surface_t* cairoSurface() const { return mSurface; }

    void drawInRect(UXRect rect) const;
    void drawInRect(UXRect rect, UXRect fromRect, UXCompositingOperation operation, double fraction) const;
    void drawAtPoint(UXPoint point, UXRect fromRect, UXCompositingOperation operation, double fraction) const;

    void lockFocus();
    void lockFocusFlipped(bool flipped);
    void unlockFocus();

    bool writeToPNGFile(const std::string& path) const;
    // Unpremultiplied colour of a pixel, origin top-left; null outside the image.
    UXRef<UXColor> colorAtPixel(int x, int y) const;

private:
    cairo_surface_t* mSurface = nullptr;
    UXSize mSize{0, 0};
    UXRef<UXGraphicsContext> mFocusContext;
    std::string mName;
    friend class UXToolkitImages;
};
