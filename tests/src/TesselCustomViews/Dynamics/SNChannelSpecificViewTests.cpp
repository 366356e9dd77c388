/*
 * Checks how a view bound to a unit keeps its channel count current. Binding runs the view's hooks
 * first and reads the count afterwards; later changes arrive through the listener that parameter
 * registration brings about. The probe view records the count seen inside a hook and can skip
 * registration, which lets the tests show both the order and the dependence.
 */
#include "src/TesselCustomViews/Dynamics/SNChannelSpecificView.h"

#include "host/units/SNPeakLimiterUnit.h"
#include "platform/base/UXMake.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the count the binding hooks see; listens to parameter 0 unless told not to.
class ProbeChannelView : public SNChannelSpecificView {
    UX_CLASS(ProbeChannelView, SNChannelSpecificView)
public:
    void prepareData() override { seenInHooks.push_back(numChannels()); }
    void registerParameters() override
    {
        if (listens)
            priv_addListenerForParameter(0, kSNScope_Global, 0);
    }
    bool listens = true;
    std::vector<uint32_t> seenInHooks;
};

UXRef<ProbeChannelView> makeView(bool listens = true)
{
    UXRef<ProbeChannelView> view = UX::makeWithFrame<ProbeChannelView>(UXMakeRect(0, 0, 100, 100));
    // The flag has to be set before setSN, because binding is when registerParameters runs and
    // reads it.
    view->listens = listens;
    return view;
}

} // namespace

TEST(ChannelSpecificView, TheCountIsReadAfterTheHooksAndFollowsTheOutputFormat)
{
    UITestDriver driver;
    UXRef<SNPeakLimiterUnit> first = UX::make<SNPeakLimiterUnit>();
    UXRef<SNPeakLimiterUnit> second = UX::make<SNPeakLimiterUnit>();
    // Five differs from the counts the first unit shows before the rebind (2 and 6), so a leftover
    // count cannot pass for the new one.
    ASSERT_TRUE(second->setChannelCount(5));
    UXRef<ProbeChannelView> view = makeView();

    view->setSN(first);
    EXPECT_EQ(view->numChannels(), 2u);
    first->setChannelCount(6);
    // The advance gives the format change time to be delivered before the count is read.
    driver.advance(0.1);
    EXPECT_EQ(view->numChannels(), 6u);

    // Rebinding: the hooks still see the old count; the old unit is no longer followed.
    view->setSN(second);
    // There is one entry per binding: 0 before any count was read, then the first unit's 6. The
    // format change in between added none.
    EXPECT_EQ(view->seenInHooks, (std::vector<uint32_t>{0, 6}));
    EXPECT_EQ(view->numChannels(), 5u);
    first->setChannelCount(3);
    driver.advance(0.1);
    EXPECT_EQ(view->numChannels(), 5u);
    second->setChannelCount(1);
    driver.advance(0.1);
    EXPECT_EQ(view->numChannels(), 1u);
}

TEST(ChannelSpecificView, AnUnreadableFormatGivesZeroChannels)
{
    UITestDriver driver;
    UXRef<SNPeakLimiterUnit> unit = UX::make<SNPeakLimiterUnit>();
    SNSimulatedFailure failure;
    failure.status = kSNErr_InvalidProperty;
    // The unit would otherwise report 2 channels, so the 0 below comes from the failed read.
    unit->injectFailure(SNSimulatedCall::GetProperty, kSNProperty_StreamFormat, failure);
    UXRef<ProbeChannelView> view = makeView();
    view->setSN(unit);
    EXPECT_EQ(view->numChannels(), 0u);

    UXRef<ProbeChannelView> unbound = makeView();
    unbound->setSN(nullptr);
    EXPECT_EQ(unbound->numChannels(), 0u);
}

TEST(ChannelSpecificView, WithoutARegisteredParameterFormatChangesAreNotFollowed)
{
    UITestDriver driver;
    UXRef<SNPeakLimiterUnit> unit = UX::make<SNPeakLimiterUnit>();
    UXRef<ProbeChannelView> view = makeView(false);
    view->setSN(unit);
    EXPECT_EQ(view->numChannels(), 2u);
    // With no listener, the change to 4 has no way to reach the view, and the count read at
    // binding stays.
    EXPECT_EQ(view->eventListener(), nullptr);
    unit->setChannelCount(4);
    driver.advance(0.1);
    EXPECT_EQ(view->numChannels(), 2u);
}
