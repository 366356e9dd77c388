#pragma once
// The artwork of the sampler's controls, read from the bundle of the asking class by name and
// type ("tif" requests find the PNG of that name). A missing or unreadable image is logged and
// answers null; the controls then draw without it.

#include "platform/base/UXRef.h"
#include "platform/graphics/UXImage.h"

#include <string_view>

UXRef<UXImage> KMSynthBundleImage(std::string_view className, std::string_view name, std::string_view type);
