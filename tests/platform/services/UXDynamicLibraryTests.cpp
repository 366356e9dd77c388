#include "platform/services/UXDynamicLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(UXDynamicLibrary, LooksUpSymbolsOfSystemLibraries)
{
    auto cosine = reinterpret_cast<double (*)(double)>(UXDynamicLibrary::lookUpSymbol("libm.so.6", "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("libm.so.6", "tessel_no_such_symbol"), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("libtessel-no-such-library.so", "cos"), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("libm.so.6", ""), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("", "cos"), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol(nullptr, "cos"), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("libm.so.6", nullptr), nullptr);
}

// zlib is on every Debian system and nothing this program links uses it.
TEST(UXDynamicLibrary, LoadedLookupNeverLoads)
{
    const char* path = "libz.so.1";
    ASSERT_FALSE(UXDynamicLibrary::isLibraryLoaded(path));
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbolInLoadedLibrary(path, "zlibVersion"), nullptr);
    EXPECT_FALSE(UXDynamicLibrary::isLibraryLoaded(path));

    auto version = reinterpret_cast<const char* (*)()>(UXDynamicLibrary::lookUpSymbol(path, "zlibVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version()[0], '1');
    EXPECT_TRUE(UXDynamicLibrary::isLibraryLoaded(path));
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbolInLoadedLibrary(path, "zlibVersion"), reinterpret_cast<void*>(version));
}

} // namespace
