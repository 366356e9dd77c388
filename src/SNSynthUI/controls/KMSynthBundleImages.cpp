/*
 * Resolves an image in two steps, name to path and path to image, and logs each failure in its own
 * words, so the log tells a missing file from an unreadable one.
 */
#include "src/SNSynthUI/controls/KMSynthBundleImages.h"

#include "platform/base/UXLog.h"
#include "platform/resources/UXBundle.h"

#include <string>

UXRef<UXImage> KMSynthBundleImage(std::string_view className, std::string_view name, std::string_view type)
{
    UXBundle* bundle = UXBundle::bundleForClass(className);
    UXRef<UXString> path = bundle ? bundle->pathForResource(name, type) : nullptr;
    if (!path) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        UXLog("%.*s: image \"%.*s\" not found", int(className.size()), className.data(), int(name.size()), name.data());
        return {};
    }
    std::string error;
    UXRef<UXImage> image = UXImage::imageWithContentsOfFile(path->UTF8String(), &error);
    if (!image)
        UXLog("%.*s: image \"%.*s\" could not be loaded: %s", int(className.size()), className.data(), int(name.size()),
              name.data(), error.c_str());
    return image;
}
