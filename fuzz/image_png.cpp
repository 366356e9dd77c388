// Image loading from bytes: any input either loads as an image whose pixels can be read and
// drawn, or is refused; it never crashes or allocates without bound.
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    UXRef<UXImage> image = UXImage::imageWithData(data, size, &error);
    if (!image)
        return 0;
    // Exercise the decoded pixels: read a corner and draw the image scaled into a small context.
    (void)image->colorAtPixel(image->pixelsWide() - 1, image->pixelsHigh() - 1);
    UXRef<UXGraphicsContext> context = UXGraphicsContext::contextWithSize(UXMakeSize(8, 8));
    UXGraphicsContext::Scope scope(context);
    image->drawInRect(UXMakeRect(0, 0, 8, 8));
    return 0;
}
