/*
 * Checks the text an error reports, the isolation of its user info, its equality and the helper
 * that fills an error slot. A given description is reported word for word; without one, the text
 * is built from domain and code. Errors with the same domain and description but different codes
 * are unequal.
 */
#include "platform/base/UXError.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"

#include <gtest/gtest.h>

namespace {

TEST(UXErrorTests, DescriptionComesFromUserInfoOrDomainAndCode)
{
    UXRef<UXError> described = UXError::errorWithDescription("Test", 3, "it broke at $.a");
    EXPECT_EQ(described->localizedDescription()->view(), "it broke at $.a");
    EXPECT_EQ(described->description()->view(), "Error Domain=Test Code=3 \"it broke at $.a\"");

    UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionaryWithEntries({{UXStr(UXFilePathErrorKey), UXStr("/x")}});
    UXRef<UXError> bare = UXError::errorWithDomain(UXPOSIXErrorDomain, 2, info);
    info->setObjectForKey(UXStr("changed later"), UXLocalizedDescriptionKey); // the error keeps a copy
    EXPECT_EQ(bare->localizedDescription()->view(), "The operation could not be completed (UXPOSIXErrorDomain error 2).");
    EXPECT_EQ(bare->userInfo()->objectForKeyAs<UXString>(UXFilePathErrorKey)->view(), "/x");
    // With no user info given, the accessor still answers an empty dictionary, so it can be used
    // without a null check.
    EXPECT_EQ(UXError::errorWithDomain("D", 1)->userInfo()->count(), 0u);

    EXPECT_TRUE(described->isEqual(UXError::errorWithDescription("Test", 3, "it broke at $.a")));
    EXPECT_FALSE(described->isEqual(UXError::errorWithDescription("Test", 4, "it broke at $.a")));
    EXPECT_FALSE(UX::make<UXError>()); // an error needs a domain
    UXRef<UXError> slot;
    UXSetError(&slot, described);
    // A null slot is accepted and ignored, which serves callers that do not want the error.
    UXSetError(nullptr, described);
    EXPECT_EQ(slot.get(), described.get());
}

} // namespace
