/*
 * Opens, moves, closes and times out value balloons through the static functions of
 * SNValueBalloon, using a view that writes each callback into a list of strings. The fixture puts
 * this view into a window at a known position, so expected screen points follow by addition. Tests
 * post notifications in a balloon's name or advance the driver's clock, then compare the list with
 * what should have arrived. The view holds the balloon and timer references, and SNValueBalloon
 * empties them on closing or stopping. The last test needs no window and feeds hand-built
 * notifications to typedValue.
 */
#include "src/framework/SNValueBalloon.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotification.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXView.h"
#include "src/framework/ToolTipNotifications.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A view that keeps its balloons and its expiry as the graphs do and records what reaches it.
class BalloonView : public UXView {
    UX_CLASS(BalloonView, UXView)
public:
    // The timer and both balloons call back into this view, so they are given up before its
    // members go. The references may be empty here: the expiry test opens no balloon, and the
    // balloon test starts no timer.
    ~BalloonView() override
    {
        SNValueBalloon::stopExpiry(timer);
        SNValueBalloon::close(this, first);
        SNValueBalloon::close(this, second);
    }
    UXRef<OrvaneSN_ToolTipWindow> open(UXPoint anchor, int side)
    {
        return SNValueBalloon::open(this, anchor, side, &BalloonView::valueTyped, &BalloonView::typingBegan);
    }
    void valueTyped(UXNotification* note) { heard.push_back("value " + nameOf(note)); }
    void typingBegan(UXNotification* note) { heard.push_back("typing " + nameOf(note)); }
    void tooltipExpired(UXTimer*) { heard.push_back("expired"); }

    // A closed balloon would come out as "other", because closing empties the reference it is
    // compared with.
    std::string nameOf(UXNotification* note) const
    {
        if (note->object() == first.get())
            return "first";
        return note->object() == second.get() ? "second" : "other";
    }

    UXRef<OrvaneSN_ToolTipWindow> first;
    UXRef<OrvaneSN_ToolTipWindow> second;
    UXRef<UXTimer> timer;
    std::vector<std::string> heard;
};

using Strings = std::vector<std::string>;

class ValueBalloonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Borderless, so the content view starts at the window's own origin and no title bar
        // enters the expected points.
        window = driver.makeWindow(UXMakeRect(200, 300, 120, 80), UXWindowStyleMaskBorderless);
        view = UX::makeWithFrame<BalloonView>(UXMakeRect(10, 20, 100, 50));
        window->contentView()->addSubview(view);
    }
    void post(UXString* name, UXObject* balloon)
    {
        UXNotificationCenter::defaultCenter()->postNotificationName(name, balloon);
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<BalloonView> view;
};

TEST_F(ValueBalloonTest, ABalloonIsAChildWindowAtItsAnchorAndClosingOneStopsOnlyItsNotifications)
{
    view->first = view->open(UXMakePoint(5, 6), 3);
    view->second = view->open(UXMakePoint(50, 6), 1);
    ASSERT_TRUE(view->first && view->second);
    EXPECT_EQ(window->childWindows().size(), 2u);
    EXPECT_EQ(view->first->anchorSide(), 3);
    // Window origin, view origin and point add up: 200 + 10 + 5 = 215 and 300 + 20 + 6 = 326.
    EXPECT_EQ(view->first->anchorPoint(), UXMakePoint(215, 326)) << "view point in screen coordinates";
    SNValueBalloon::moveTo(view->second, view.get(), UXMakePoint(60, 10));
    EXPECT_EQ(view->second->anchorPoint(), UXMakePoint(270, 330));

    // Closing empties view->first, so a second reference keeps the balloon for the posts below.
    UXRef<OrvaneSN_ToolTipWindow> closed = view->first;
    SNValueBalloon::close(view.get(), view->first);
    EXPECT_FALSE(view->first);
    EXPECT_EQ(window->childWindows().size(), 1u);
    post(EQV_TooltipTextValueChangedNotification(), closed);
    post(UXControlTextDidBeginEditingNotification(), closed);
    post(EQV_TooltipTextValueChangedNotification(), view->second);
    post(UXControlTextDidBeginEditingNotification(), view->second);
    EXPECT_EQ(view->heard, (Strings{"value second", "typing second"}));

    // Without a window there is no balloon and nothing is observed.
    view->removeFromSuperview();
    EXPECT_FALSE(view->open(UXMakePoint(5, 6), 3));
    SNValueBalloon::moveTo(nullptr, view.get(), UXMakePoint(1, 1)); // nothing to move
    // Without a window the view's own origin still counts: 10 + 5 and 20 + 6.
    EXPECT_EQ(SNValueBalloon::screenPoint(view.get(), UXMakePoint(5, 6)), UXMakePoint(15, 26));
}

TEST_F(ValueBalloonTest, TheExpiryFiresOnceAfterTheLastRestartAndNeverKeepsOrCallsAViewThatIsGone)
{
    SNValueBalloon::restartExpiry(view->timer, view.get());
    driver.advance(2);
    SNValueBalloon::restartExpiry(view->timer, view.get());
    // This is 4.9 after the first start but 2.9 after the second. The next step reaches 3.1 and
    // brings the one call, so the delay lies between 2.9 and 3.1.
    driver.advance(2.9);
    EXPECT_TRUE(view->heard.empty()) << "the first timer was replaced";
    driver.advance(0.2);
    EXPECT_EQ(view->heard, (Strings{"expired"}));
    driver.advance(5);
    EXPECT_EQ(view->heard.size(), 1u);

    SNValueBalloon::restartExpiry(view->timer, view.get());
    SNValueBalloon::stopExpiry(view->timer);
    EXPECT_FALSE(view->timer);
    driver.advance(5);
    EXPECT_EQ(view->heard.size(), 1u) << "a stopped expiry never fires";

    // A pending timer that the view does not stop holds it weakly.
    UXRef<UXTimer> pending;
    // The timer sits in a local reference, so the view's destructor, which stops its own timer
    // member, leaves this one running.
    SNValueBalloon::restartExpiry(pending, view.get());
    UXWeak<BalloonView> weak(view.get());
    view->removeFromSuperview();
    view = nullptr;
    EXPECT_FALSE(weak.lock()) << "the timer kept the view alive";
    driver.advance(5); // would reach the freed view
    SNValueBalloon::stopExpiry(pending);
}

TEST(ValueBalloonTypedValue, OnlyAParameterWithAFiniteNumberIsATypedValue)
{
    UXRef<UXString> name = EQV_TooltipTextValueChangedNotification();
    // A null argument leaves its key out of the dictionary, which differs from a key with an
    // unsuitable value.
    auto note = [&](UXObject* id, UXObject* value) {
        UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
        if (id)
            info->setObjectForKey(id, kTooltipParameterKey);
        if (value)
            info->setObjectForKey(value, kTooltipValueKey);
        return UXNotification::notificationWithName(name, nullptr, info);
    };
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        UXRef<UXNotification> notification;
        bool typed;
    } cases[] = {
        {"no notification", nullptr, false},
        {"a click: no user info", UXNotification::notificationWithName(name, nullptr, nullptr), false},
        {"no parameter", note(nullptr, UXNumber::numberWithFloat(3)), false},
        {"no value", note(UXNumber::numberWithUnsignedInt(2), nullptr), false},
        {"a value that is not a number", note(UXNumber::numberWithUnsignedInt(2), UXNumber::numberWithFloat(NAN)),
         false},
        {"an infinite value", note(UXNumber::numberWithUnsignedInt(2), UXNumber::numberWithFloat(-inf)), false},
        {"a value of another kind", note(UXNumber::numberWithUnsignedInt(2), UXStr("3")), false},
        {"a typed value", note(UXNumber::numberWithUnsignedInt(7), UXNumber::numberWithFloat(-2.5f)), true},
    };
    for (const Case& c : cases) {
        // 99 occurs in no case, so it shows that a refused notification leaves both outputs
        // untouched.
        uint32_t parameter = 99;
        float value = 99;
        EXPECT_EQ(SNValueBalloon::typedValue(c.notification, &parameter, &value), c.typed) << c.what;
        EXPECT_EQ(parameter, c.typed ? 7u : 99u) << c.what;
        EXPECT_EQ(value, c.typed ? -2.5f : 99.0f) << c.what;
    }
}

} // namespace
