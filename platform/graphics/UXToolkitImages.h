#pragma once
// UXToolkitImages: the images the toolkit names itself, drawn from code rather than read from
// files: "UXStatusAvailable" (a small green status dot, 12 by 12 points) and "Bullet" (a dark
// bullet, 10 by 10 points). Each is drawn once, at two pixels per point so that it is sharp at
// backing scale 1 and 2, and shared by the whole process (UXImage::imageNamed answers them).

#include "platform/graphics/UXImage.h"

#include <string_view>
#include <vector>

class UXToolkitImages {
public:
    static constexpr std::string_view kStatusAvailable = "UXStatusAvailable";
    static constexpr std::string_view kBullet = "Bullet";

    // The shared image of that name, or null.
    static UXImage* imageNamed(std::string_view name);
    static std::vector<std::string_view> names() { return {kStatusAvailable, kBullet}; }

private:
    static UXRef<UXImage> draw(std::string_view name);
};
