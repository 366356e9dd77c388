#pragma once
// The bundle of the layout tests' resources, tests/data/bundles/LayoutFixture of the source tree
// ($TESSEL_SOURCE_DIR, else the current folder), under an identifier of the test's choosing.

#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"

#include <cstdlib>
#include <string>
#include <string_view>

inline UXRef<UXBundle> layoutFixtureBundle(std::string_view identifier)
{
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    const std::string root = source ? source : ".";
    return UX::make<UXBundle>(identifier, std::string_view(root + "/tests/data/bundles/LayoutFixture"));
}
