/*
 * Checks how editor factories are registered under a class name, listed and made. The first test
 * uses a registry of its own; the second goes through the bundle's entry points, which answer from
 * one shared registry, so it works relative to the count it finds there. Two small factories and
 * an empty view are the material for both.
 */
#include "host/units/SNGenericUnit.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/ui/UXView.h"
#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/bundle/TesselCustomViewsEntryPoints.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PlainView : public UXView {
    UX_CLASS(PlainView, UXView)
};

// Has two bases because the registry hands out a UXObject reference, and callers reach the factory
// interface from it by dynamic_cast.
class FirstFactory : public UXObject, public SNTesselUIBase {
    UX_CLASS(FirstFactory, UXObject)
public:
    UXRef<UXString> description() const override { return UXStr("First"); }
    UXRef<UXView> uiViewForSoundNode(SNUnit* unit, UXSize) override
    {
        // Without a unit there is no view, and the caller gets an empty reference.
        if (!unit)
            return {};
        return UX::makeWithFrame<PlainView>(UXMakeRect(0, 0, 50, 40));
    }
};

class SecondFactory : public FirstFactory {
    UX_CLASS(SecondFactory, FirstFactory)
public:
    UXRef<UXString> description() const override { return UXStr("Second"); }
};

TEST(SNTesselFactoryRegistry, RegistersEachClassOnceInOrder)
{
    SNTesselFactoryRegistry registry;
    // The derived class goes in first, so the expected list below can only come from registration
    // order, not from sorting by name.
    EXPECT_TRUE(registry.registerFactory<SecondFactory>("generic"));
    EXPECT_TRUE(registry.registerFactory<FirstFactory>("other"));
    // The refused call must also leave the first entry alone: the default unit is still "other"
    // further down, not "generic".
    EXPECT_FALSE(registry.registerFactory<FirstFactory>("generic")) << "a class registers once";
    // An empty name and a null maker are both refused, and neither leaves an entry in the list of
    // names.
    EXPECT_FALSE(registry.registerFactory("", "generic", [] { return UXRef<UXObject>(UX::make<FirstFactory>()); }));
    EXPECT_FALSE(registry.registerFactory("NoMaker", "generic", nullptr));
    EXPECT_EQ(registry.classNames(), (std::vector<std::string>{"SecondFactory", "FirstFactory"}));
    EXPECT_EQ(registry.defaultUnit("FirstFactory"), "other");
    EXPECT_EQ(registry.defaultUnit("Missing"), "");

    UXRef<UXObject> made = registry.makeFactory("SecondFactory");
    auto* factory = dynamic_cast<SNTesselUIBase*>(made.get());
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->description()->UTF8String(), "Second");
    EXPECT_EQ(factory->interfaceVersion(), 0u);
    EXPECT_FALSE(registry.makeFactory("Missing"));

    // A maker whose object is no factory yields nothing rather than a wrong type.
    EXPECT_TRUE(registry.registerFactory("NotAFactory", "generic", [] { return UX::make<UXObject>(); }));
    EXPECT_FALSE(registry.makeFactory("NotAFactory"));
}

TEST(TesselCustomViewsEntryPoints, AnswerFromTheBundlesRegistry)
{
    EXPECT_EQ(TesselCustomViewsEntryPointsVersion(), kTesselCustomViewsEntryPointsVersion);
    // Indexes start at zero, so the old count is the index of the class added next: with 3 before,
    // the new name is at 3 and index 4 gives null.
    const size_t before = TesselCustomViewsFactoryCount();
    ASSERT_TRUE(TesselCustomViewsRegistry().registerFactory<FirstFactory>("generic"));
    ASSERT_EQ(TesselCustomViewsFactoryCount(), before + 1);

    const char* name = TesselCustomViewsFactoryClassName(before);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "FirstFactory");
    // Compares the pointers, not the text, so a fresh copy on each call would fail.
    EXPECT_EQ(TesselCustomViewsFactoryClassName(before), name) << "names stay valid and the same";
    EXPECT_EQ(TesselCustomViewsFactoryClassName(before + 1), nullptr);
    EXPECT_STREQ(TesselCustomViewsFactoryDefaultUnit("FirstFactory"), "generic");
    EXPECT_EQ(TesselCustomViewsFactoryDefaultUnit("Missing"), nullptr);
    EXPECT_EQ(TesselCustomViewsFactoryDefaultUnit(nullptr), nullptr);
    EXPECT_EQ(TesselCustomViewsCreateFactory("Missing"), nullptr);
    EXPECT_EQ(TesselCustomViewsCreateFactory(nullptr), nullptr);

    // The caller owns the factory it gets, and the factory makes views for units.
    UXRef<UXObject> factory = UXRef<UXObject>::adopt(TesselCustomViewsCreateFactory("FirstFactory"));
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->retainCount(), 1u);
    UXRef<SNGenericUnit> unit = UX::make<SNGenericUnit>();
    UXRef<UXView> view = dynamic_cast<SNTesselUIBase*>(factory.get())->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
    ASSERT_TRUE(view);
    EXPECT_STREQ(view->className(), "PlainView");
}

} // namespace
