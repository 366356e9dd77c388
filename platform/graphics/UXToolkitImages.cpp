/*
 * Serves a small set of images by name, painting each with vector paths the first time it is asked
 * for. UXImage::imageNamed forwards here, so both entry points share one cache. A miss runs draw
 * while the cache's lock is still held, so two threads cannot paint the same name twice. An
 * unknown name comes back as null and leaves nothing in the cache.
 */
#include "platform/graphics/UXToolkitImages.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"

#include <map>
#include <mutex>
#include <string>

UXImage* UXImage::imageNamed(std::string_view name) { return UXToolkitImages::imageNamed(name); }

UXImage* UXToolkitImages::imageNamed(std::string_view name)
{
    // Drawn on first use; kept for the life of the process.
    static std::mutex lock;
    // The transparent comparator lets find take the string_view without building a string first.
    static auto* images = new std::map<std::string, UXRef<UXImage>, std::less<>>;
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = images->find(name); it != images->end())
        return it->second.get();
    UXRef<UXImage> image = draw(name);
    if (!image)
        return nullptr;
    image->mName = name;
    return images->emplace(std::string(name), image).first->second.get();
}

UXRef<UXImage> UXToolkitImages::draw(std::string_view name)
{
    const bool status = name == kStatusAvailable;
    if (!status && name != kBullet)
        return {};
    const double side = status ? 12 : 10;
    UXRef<UXImage> image = UXImage::imageWithSize(UXMakeSize(side, side), 2);
    if (!image)
        return {};
    image->lockFocus();
    if (status) {
        // A green dot with a darker rim and a light highlight towards the top.
        UXRef<UXBezierPath> dot = UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(1.5, 1.5, 9, 9));
        UXColor::colorWithDeviceRed(0.20, 0.78, 0.25, 1)->setFill();
        dot->fill();
        // The 9-point oval spans 1.5 to 10.5 and the stroke adds half a point on either side, so
        // the rim runs from 1 to 11 and stays inside the 12-point image.
        dot->setLineWidth(1);
        UXColor::colorWithDeviceRed(0.10, 0.52, 0.14, 1)->setStroke();
        dot->stroke();
        UXColor::colorWithDeviceRed(0.62, 0.93, 0.64, 1)->setFill();
        UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(4, 6.5, 4, 2.5))->fill();
    } else {
        UXColor::colorWithDeviceWhite(0.15, 1)->setFill();
        UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(2, 2, 6, 6))->fill();
    }
    image->unlockFocus();
    return image;
}
