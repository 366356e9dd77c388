/*
 * Checks that the catalog makes units through factories registered by name. The shared catalog
 * already knows "generic"; refusals and failures are tried on a separate catalog, which leaves the
 * shared one unchanged.
 */
#include "host/units/SNGenericUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXMake.h"

#include <gtest/gtest.h>

TEST(SimulatedUnitCatalog, MakesUnitsByNameAndRefusesUnknownOrTakenNames)
{
    SNSimulatedUnitCatalog& catalog = SNSimulatedUnitCatalog::shared();
    UXRef<SNSimulatedUnit> generic = catalog.makeUnit("generic");
    ASSERT_TRUE(generic);
    EXPECT_STREQ(generic->className(), "SNGenericUnit");
    EXPECT_EQ(generic->name(), "generic");
    EXPECT_NE(catalog.makeUnit("generic"), generic) << "each call makes a new unit";
    EXPECT_FALSE(catalog.makeUnit("no such unit"));

    SNSimulatedUnitCatalog own;
    EXPECT_FALSE(own.registerUnit("", [] { return UX::make<SNSimulatedUnit>(); }));
    EXPECT_FALSE(own.registerUnit("empty", {}));
    EXPECT_TRUE(own.registerUnit("plain", [] { return UX::make<SNSimulatedUnit>(); }));
    EXPECT_FALSE(own.registerUnit("plain", [] { return UX::make<SNSimulatedUnit>(); }));
    // A unit whose init fails comes back null, not half-made.
    EXPECT_TRUE(own.registerUnit("broken", [] {
        SNSimulatedParameter p;
        // Two parameters at one address make init fail. Registration still succeeds; the failure
        // only shows in makeUnit.
        return UX::make<SNSimulatedUnit>("broken", std::vector{p, p});
    }));
    EXPECT_FALSE(own.makeUnit("broken"));
    // The list is in alphabetical order, not the order of registration, and refused names are
    // absent.
    EXPECT_EQ(own.names(), (std::vector<std::string>{"broken", "plain"}));
    EXPECT_TRUE(own.contains("plain"));
}
