/*
 * Checks symbol lookup in shared libraries, both the call that may load a library and the calls
 * that only look at what the process already holds. The second test picks a library that is not
 * loaded, brings it in through the loading lookup and then expects the loaded-only calls to find
 * it. What it can do depends on the loader state of the whole process, so it skips when no
 * candidate fits.
 */
#include "platform/services/UXDynamicLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(UXDynamicLibrary, LooksUpSymbolsOfSystemLibraries)
{
    // The cast has to match the C signature of cos, as the address carries no type to check it
    // against.
    auto cosine = reinterpret_cast<double (*)(double)>(UXDynamicLibrary::lookUpSymbol("libm.so.6", "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    // Each failing call changes one argument of the working pair above and has to answer null.
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("libm.so.6", "tessel_no_such_symbol"), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("libtessel-no-such-library.so", "cos"), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("libm.so.6", ""), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("", "cos"), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol(nullptr, "cos"), nullptr);
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbol("libm.so.6", nullptr), nullptr);
}

// A library of the system that this program has not loaded, with a function answering a text.
struct UnloadedLibrary {
    const char* path;
    const char* versionFunction;
};

const UnloadedLibrary* findUnloadedLibrary()
{
    static const UnloadedLibrary candidates[] = {
        {"libsndfile.so.1", "sf_version_string"}, {"libbz2.so.1.0", "BZ2_bzlibVersion"},
        {"liblzma.so.5", "lzma_version_string"},  {"libzstd.so.1", "ZSTD_versionString"},
        {"libexpat.so.1", "XML_ExpatVersion"},    {"libz.so.1", "zlibVersion"},
    };
    for (const UnloadedLibrary& candidate : candidates) {
        // For a library that is not loaded, this condition also runs the loaded-only lookup, which
        // is the call under test: the caller checks afterwards that the library is still absent.
        if (!UXDynamicLibrary::isLibraryLoaded(candidate.path) &&
            UXDynamicLibrary::lookUpSymbolInLoadedLibrary(candidate.path, candidate.versionFunction) == nullptr)
            return &candidate;
    }
    return nullptr;
}

TEST(UXDynamicLibrary, LoadedLookupNeverLoads)
{
    const UnloadedLibrary* library = findUnloadedLibrary();
    if (!library)
        GTEST_SKIP() << "every candidate library is already loaded";
    // The loaded-only lookup above did not load it.
    EXPECT_FALSE(UXDynamicLibrary::isLibraryLoaded(library->path));

    auto version =
        reinterpret_cast<const char* (*)()>(UXDynamicLibrary::lookUpSymbol(library->path, library->versionFunction));
    if (!version)
        GTEST_SKIP() << library->path << " is not installed";
    EXPECT_NE(version(), nullptr);
    EXPECT_TRUE(UXDynamicLibrary::isLibraryLoaded(library->path));
    // Both lookups have to give the same address, so the loaded-only one found the copy loaded
    // above.
    EXPECT_EQ(UXDynamicLibrary::lookUpSymbolInLoadedLibrary(library->path, library->versionFunction),
              reinterpret_cast<void*>(version));
}

} // namespace
