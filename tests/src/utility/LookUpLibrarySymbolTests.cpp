/*
 * Looks up C library functions by names with a leading underscore, through both lookup functions.
 * Found addresses are called to prove they are the right ones, and each failure must give null.
 */
#include "src/utility/LookUpLibrarySymbol.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LookUpLibrarySymbol, FindsACompiledNameWithoutItsUnderscore)
{
    // The first character is dropped, so this finds "cos". The cast must match the function's real
    // signature, because nothing checks it.
    auto cosine = reinterpret_cast<double (*)(double)>(lookUpLibrarySymbol("_cos", "libm", "libm.so.6"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);

    // The library name is descriptive only.
    auto length = reinterpret_cast<size_t (*)(const char*)>(lookUpLoadedLibrarySymbol("_strlen", "", "libc.so.6"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("tessel"), 6u);
}

TEST(LookUpLibrarySymbol, RefusesWhatItCannotFind)
{
    // Nothing is left of this name once its first character is dropped.
    EXPECT_EQ(lookUpLibrarySymbol("_", "libc", "libc.so.6"), nullptr);
    EXPECT_EQ(lookUpLibrarySymbol("", "libc", "libc.so.6"), nullptr);
    EXPECT_EQ(lookUpLibrarySymbol(nullptr, "libc", "libc.so.6"), nullptr);
    EXPECT_EQ(lookUpLoadedLibrarySymbol("_", "libc", "libc.so.6"), nullptr);
    EXPECT_EQ(lookUpLibrarySymbol("cos", "libm", "libm.so.6"), nullptr); // looks up "os"
    EXPECT_EQ(lookUpLibrarySymbol("_tessel_no_such_symbol", "libm", "libm.so.6"), nullptr);
    EXPECT_EQ(lookUpLibrarySymbol("_cos", "libm", "libtessel-no-such-library.so"), nullptr);
    EXPECT_EQ(lookUpLibrarySymbol("_cos", "libm", nullptr), nullptr);
    EXPECT_EQ(lookUpLoadedLibrarySymbol("_cos", "libm", "libtessel-no-such-library.so"), nullptr);
}

} // namespace
