/*
 * Checks that outlets and actions registered under a class name are found and called through that
 * name, including for subclasses. An outlet is a named setter taking an object, an action a named
 * method taking the sender. Registration fills a registry shared by the whole process, so it must
 * come before the lookups in each test.
 */
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"

#include <gtest/gtest.h>

namespace {

// The partner is held by reference, but the last sender is a bare pointer, valid only while the
// test keeps the sender alive.
class RegistryBase : public UXObject {
    UX_CLASS(RegistryBase, UXObject)
public:
    void setPartner(UXObject* partner) { mPartner = partner; }
    void act(UXObject* sender) { mLastSender = sender; ++mActions; }
    UXRef<UXObject> mPartner;
    UXObject* mLastSender = nullptr;
    int mActions = 0;
};

class RegistryDerived : public RegistryBase {
    UX_CLASS(RegistryDerived, RegistryBase)
public:
    void setOther(RegistryBase* other) { mOther = other; }
    UXRef<RegistryBase> mOther;
};

// The parent is given by name for the derived class. Lookups climb along that link, so the name
// must match the registered one.
struct Registered {
    Registered()
    {
        auto& registry = UXClassRegistry::shared();
        registry.add(UXClassDescription::of<RegistryBase>()
                         .withOutlet("partner", &RegistryBase::setPartner)
                         .withAction("act:", &RegistryBase::act));
        registry.add(UXClassDescription::of<RegistryDerived>("RegistryBase")
                         .withOutlet("other", &RegistryDerived::setOther));
    }
};

} // namespace

TEST(UXClassRegistry, SubclassesInheritOutletsAndActions)
{
    // Each test has its own static, so either can run alone. When both run in one process, the
    // classes are added a second time and lookups must still work.
    static Registered once;
    auto& registry = UXClassRegistry::shared();
    UXRef<RegistryDerived> derived = UX::make<RegistryDerived>();
    UXRef<RegistryBase> base = UX::make<RegistryBase>();

    // The outlet is declared on the base class only, so finding it here proves the climb to the
    // parent.
    const auto* partner = registry.findOutlet("RegistryDerived", "partner");
    ASSERT_NE(partner, nullptr);
    (*partner)(derived, base);
    EXPECT_EQ(derived->mPartner.get(), base.get());

    EXPECT_NE(registry.findOutlet("RegistryDerived", "other"), nullptr);
    // Inheritance runs one way: the base doesn't see the outlets of its subclass.
    EXPECT_EQ(registry.findOutlet("RegistryBase", "other"), nullptr);
    EXPECT_EQ(registry.findOutlet("NoSuchClass", "partner"), nullptr);

    EXPECT_TRUE(registry.sendAction(derived, "act:", base));
    EXPECT_EQ(derived->mActions, 1);
    EXPECT_EQ(derived->mLastSender, base.get());
    // An unknown action or a null target answers false and calls nothing.
    EXPECT_FALSE(registry.sendAction(derived, "missing:", base));
    EXPECT_FALSE(registry.sendAction(nullptr, "act:", base));
    EXPECT_TRUE(registry.isSubclass("RegistryDerived", "UXObject"));
    EXPECT_TRUE(registry.isSubclass("RegistryDerived", "RegistryBase"));
    EXPECT_FALSE(registry.isSubclass("RegistryBase", "RegistryDerived"));
}

TEST(UXClassRegistry, ATypedOutletIgnoresAValueOfTheWrongClass)
{
    static Registered once;
    UXRef<RegistryDerived> derived = UX::make<RegistryDerived>();
    // The setter takes a RegistryBase, but the outlet is called with any object. The class has to
    // be checked at the call, as an unchecked cast would store an object of the wrong type.
    const auto* other = UXClassRegistry::shared().findOutlet("RegistryDerived", "other");
    ASSERT_NE(other, nullptr);
    (*other)(derived, UX::make<UXObject>());
    EXPECT_FALSE(derived->mOther);
    UXRef<RegistryBase> base = UX::make<RegistryBase>();
    (*other)(derived, base);
    EXPECT_EQ(derived->mOther.get(), base.get());
}
