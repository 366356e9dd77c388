// The view tree, geometry, autoresizing, conversion and hooks.

#include "platform/base/UXMake.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Gives a test its own reference to a plain UXView. The tests hold these references in locals, so
// the raw pointers they compare through get() stay valid even after a view has left its superview.
UXRef<UXView> makeView(double x, double y, double w, double h)
{
    return UX::makeWithFrame<UXView>(UXMakeRect(x, y, w, h));
}

// Records its hooks into a shared log as "<name>:<hook>".
class HookView : public UXView {
    UX_CLASS(HookView, UXView)
public:
    std::string name;
    // Null until a test sets it, so a view without a log runs its hooks silently. The vector has
    // to outlive the view; the hook test declares it before the views, so they are destroyed
    // first.
    std::vector<std::string>* log = nullptr;
    void note(const std::string& what)
    {
        if (log)
            log->push_back(name + ":" + what);
    }
    // The "will" hooks take the Nil suffix from their argument, the coming superview or window,
    // because the view's own links need not have changed yet.
    void viewWillMoveToSuperview(UXView* s) override { note(s ? "willSuper" : "willSuperNil"); }
    // The "did" hooks ask the view itself instead of an argument, so the log also proves that the
    // link was already changed when the hook ran.
    void viewDidMoveToSuperview() override { note(superview() ? "didSuper" : "didSuperNil"); }
    void viewWillMoveToWindow(UXWindow* w) override { note(w ? "willWindow" : "willWindowNil"); }
    void viewDidMoveToWindow() override { note(window() ? "didWindow" : "didWindowNil"); }
    // This hook and didAddSubview run on the parent, so they appear under the parent's name while
    // the four move hooks appear under the name of the view that moves.
    void willRemoveSubview(UXView* v) override { note("willRemove"); }
    void didAddSubview(UXView* v) override { note("didAdd"); }
};

// Counts the calls of the overridable frame setters.
class SizeCountingView : public UXView {
    UX_CLASS(SizeCountingView, UXView)
public:
    // These counters still stand at zero after makeWithFrame: the tests expect exactly 1 after a
    // single later setFrame, so creation must not pass through the overrides.
    int setFrameCalls = 0;
    int setFrameSizeCalls = 0;
    int trackingUpdates = 0;
    // Counts first, then forwards. The forwarding matters twice: the frame would not change
    // without it, and the base setFrame is what calls the virtual setFrameSize, which the second
    // counter relies on.
    void setFrame(UXRect frame) override
    {
        ++setFrameCalls;
        UXView::setFrame(frame);
    }
    void setFrameSize(UXSize size) override
    {
        ++setFrameSizeCalls;
        UXView::setFrameSize(size);
    }
    // Only counts and does not call the base, as the test needs to know that the request came and
    // not what it would install.
    void updateTrackingAreas() override { ++trackingUpdates; }
};

// Can become first responder, unlike a plain UXView, which makeFirstResponder refuses. The focus
// and key loop tests depend on that difference.
class Field : public UXView {
    UX_CLASS(Field, UXView)
public:
    bool acceptsFirstResponder() const override { return true; }
};

// Measures y downwards from its top edge, so conversions to and from an unflipped superview have
// to mirror y about the view's height.
class FlippedView : public UXView {
    UX_CLASS(FlippedView, UXView)
public:
    bool isFlipped() const override { return true; }
};

// Compares with a small tolerance because shared-out margins and scaled bounds come from
// floating-point division. A NaN in the actual rectangle fails as well, since no comparison with
// NaN holds. Failures are reported at these lines, so a caller in a loop needs a trace to tell its
// cases apart.
void expectRect(UXRect actual, double x, double y, double w, double h)
{
    EXPECT_NEAR(actual.origin.x, x, 1e-9);
    EXPECT_NEAR(actual.origin.y, y, 1e-9);
    EXPECT_NEAR(actual.size.width, w, 1e-9);
    EXPECT_NEAR(actual.size.height, h, 1e-9);
}

} // namespace

TEST(UXViewTree, SubviewOrderAddRemoveReplaceReorder)
{
    UXRef<UXView> parent = makeView(0, 0, 100, 100);
    UXRef<UXView> a = makeView(0, 0, 10, 10), b = makeView(0, 0, 10, 10), c = makeView(0, 0, 10, 10);
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(c);
    ASSERT_EQ(parent->subviews().size(), 3u);

    // Re-adding moves to the top without duplicating.
    parent->addSubview(a);
    // The order was a, b, c; taking a out and putting it on top gives b, c, a, still with three
    // entries.
    EXPECT_EQ(parent->subviews()[0], b);
    EXPECT_EQ(parent->subviews()[2], a);
    EXPECT_EQ(a->superview(), parent.get());

    // Positioned below a sibling.
    parent->addSubview(a, UXWindowOrderingMode::Below, c);
    // From b, c, a the move gives b, a, c: a is inserted directly under c and not at the bottom of
    // the list.
    EXPECT_EQ(parent->subviews()[1], a);
    EXPECT_EQ(parent->subviews()[2], c);

    // Replace keeps the place in the drawing order.
    UXRef<UXView> d = makeView(0, 0, 5, 5);
    parent->replaceSubview(a, d);
    ASSERT_EQ(parent->subviews().size(), 3u);
    // The order is now b, d, c. The replaced view loses its superview, and the new one joins the
    // responder chain through the parent.
    EXPECT_EQ(parent->subviews()[1], d);
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(d->nextResponder(), parent.get());
    // Replacing a view that is not a subview does nothing.
    parent->replaceSubview(a, makeView(0, 0, 1, 1));
    EXPECT_EQ(parent->subviews().size(), 3u);

    // Leaves d and c. Removal has to clear the responder link along with the superview, or events
    // from b would still travel to its old parent.
    b->removeFromSuperview();
    EXPECT_EQ(parent->subviews().size(), 2u);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(b->nextResponder(), nullptr);

    // A view cannot become its own ancestor.
    UXRef<UXView> child = makeView(0, 0, 1, 1);
    // Builds parent, d, child as a chain. Adding parent to child would close it into a ring and
    // make every walk up or down endless, so the call must leave the tree as it was.
    d->addSubview(child);
    child->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_TRUE(child->isDescendantOf(parent));
}

TEST(UXViewTree, ViewWithTagSearchesTheWholeTree)
{
    UXRef<UXView> root = makeView(0, 0, 100, 100);
    UXRef<UXView> group = makeView(0, 0, 50, 50);
    UXRef<UXView> deep = makeView(0, 0, 5, 5);
    UXRef<UXView> later = makeView(0, 0, 5, 5);
    root->addSubview(group);
    group->addSubview(deep);
    root->addSubview(later);
    // One tag on two views makes the search order visible: depth first meets deep inside group
    // before it reaches later, whereas a search level by level would find later first.
    deep->setTag(216);
    later->setTag(216);
    group->setTag(500);
    EXPECT_EQ(root->viewWithTag(216), deep.get()); // depth first, drawing order
    EXPECT_EQ(root->viewWithTag(500), group.get());
    EXPECT_EQ(root->viewWithTag(7), nullptr);
    // A view whose tag was not set answers -1, so a search for 0 or a positive tag does not match
    // it by accident.
    EXPECT_EQ(root->tag(), -1);
}

TEST(UXViewTree, HooksRunInOrderWhenMovingBetweenWindowAndNowhere)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 200, 200));
    std::vector<std::string> log;
    UXRef<HookView> parent = UX::makeWithFrame<HookView>(UXMakeRect(0, 0, 100, 100));
    UXRef<HookView> child = UX::makeWithFrame<HookView>(UXMakeRect(0, 0, 10, 10));
    parent->name = "parent";
    child->name = "child";
    // Both views write to one log, which is what makes the order between parent and child
    // testable.
    parent->log = child->log = &log;
    parent->addSubview(child);
    // No window hooks appear, because the parent is not in a window yet and the child's window
    // stays null.
    EXPECT_EQ(log, (std::vector<std::string>{"child:willSuper", "child:didSuper", "parent:didAdd"}));

    log.clear();
    window->contentView()->addSubview(parent);
    // The window hooks run through the whole subtree, parent before child. Both "will" passes
    // finish before the first "did" hook, so no view sees a half-moved tree. The content view
    // keeps no log, hence no didAdd entry.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:willSuper", "parent:willWindow", "child:willWindow",
                                             "parent:didSuper", "parent:didWindow", "child:didWindow"}));
    EXPECT_EQ(child->window(), window.get());

    log.clear();
    parent->removeFromSuperview();
    // Leaving runs the same sequence with null targets. The child keeps its superview, so it gets
    // window hooks only.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:willSuperNil", "parent:willWindowNil", "child:willWindowNil",
                                             "parent:didSuperNil", "parent:didWindowNil", "child:didWindowNil"}));
    EXPECT_EQ(child->window(), nullptr);

    log.clear();
    parent->removeFromSuperview(); // not in a superview: nothing happens
    child->removeFromSuperview();
    // The parent hears willRemove before the child hears anything, while the child is still its
    // subview. With no window involved, the window hooks stay out.
    EXPECT_EQ(log, (std::vector<std::string>{"parent:willRemove", "child:willSuperNil", "child:didSuperNil"}));
}

TEST(UXViewTree, RemovingTheFirstResponderHandsTheRoleToTheWindow)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 200, 200));
    UXRef<UXView> group = makeView(0, 0, 100, 100);
    UXRef<Field> field = UX::makeWithFrame<Field>(UXMakeRect(0, 0, 50, 20));
    group->addSubview(field);
    window->contentView()->addSubview(group);
    ASSERT_TRUE(window->makeFirstResponder(field));
    EXPECT_EQ(window->firstResponder(), field.get());
    // The removed view is the ancestor and not the field itself, so the window has to notice that
    // its first responder sits somewhere below the view that goes.
    group->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), window.get());
    // A responder that does not accept is refused; the window itself always is accepted.
    UXRef<UXView> plain = makeView(0, 0, 1, 1);
    window->contentView()->addSubview(plain);
    EXPECT_FALSE(window->makeFirstResponder(plain));
    // Null is a valid request: it gives up the current responder, and the role falls to the
    // window.
    EXPECT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_EQ(window->firstResponder(), window.get());
}

TEST(UXViewGeometry, SetFrameReachesTheVirtualSettersForEveryResize)
{
    UXRef<SizeCountingView> view = UX::makeWithFrame<SizeCountingView>(UXMakeRect(0, 0, 10, 10));
    // One setFrame counts once in each counter, because the base implementation passes the size on
    // through the virtual setFrameSize.
    view->setFrame(UXMakeRect(5, 5, 20, 20));
    EXPECT_EQ(view->setFrameCalls, 1);
    EXPECT_EQ(view->setFrameSizeCalls, 1);
    // The same size still reaches the override.
    view->setFrameSize(UXSize{20, 20});
    EXPECT_EQ(view->setFrameSizeCalls, 2);
    // Handing the view its own frame changes nothing, yet the size setter runs again. Subclasses
    // that lay out in setFrameSize can rely on being called without a change in size.
    view->setFrame(view->frame());
    EXPECT_EQ(view->setFrameSizeCalls, 3);

    // Autoresizing goes through setFrame, also when nothing in the mask is flexible.
    UXRef<UXView> parent = makeView(0, 0, 100, 100);
    UXRef<SizeCountingView> pinned = UX::makeWithFrame<SizeCountingView>(UXMakeRect(10, 10, 20, 20));
    parent->addSubview(pinned);
    // Read after addSubview, so that updates caused by joining the parent do not count as updates
    // caused by the resize below.
    int trackingBefore = pinned->trackingUpdates;
    parent->setFrameSize(UXSize{150, 120});
    // The parent grew by 50 × 20, and the pinned view went through both setters once although its
    // frame came out the same.
    EXPECT_EQ(pinned->setFrameCalls, 1);
    EXPECT_EQ(pinned->setFrameSizeCalls, 1);
    expectRect(pinned->frame(), 10, 10, 20, 20);
    pinned->setAutoresizingMask(UXViewWidthSizable);
    // Ten more points of parent width all go to the flexible width. The check below asks only for
    // more tracking updates than before and leaves their number open.
    parent->setFrameSize(UXSize{160, 120});
    EXPECT_GT(pinned->trackingUpdates, trackingBefore); // geometry changes ask for tracking areas
}

TEST(UXViewGeometry, AutoresizingWithEveryMaskBit)
{
    // Superview 100 × 100 grows to 160 × 130; the subview starts at (10, 20, 30, 40): margins are
    // left 10, right 60, bottom 20, top 40.
    struct Case {
        // An OR of the flexible parts. The test checks the two axes independently: the horizontal
        // bits share the extra 60 points, the vertical bits the extra 30.
        uint32_t mask;
        UXRect expected;
    } cases[] = {
        {UXViewNotSizable, UXMakeRect(10, 20, 30, 40)},
        {UXViewMinXMargin, UXMakeRect(70, 20, 30, 40)},
        {UXViewWidthSizable, UXMakeRect(10, 20, 90, 40)},
        {UXViewMaxXMargin, UXMakeRect(10, 20, 30, 40)},
        {UXViewMinYMargin, UXMakeRect(10, 50, 30, 40)}, // keeps its distance from the top
        {UXViewHeightSizable, UXMakeRect(10, 20, 30, 70)},
        {UXViewMaxYMargin, UXMakeRect(10, 20, 30, 40)},
        // Shared in proportion: left 10 and width 30 share 60 as 15 and 45.
        {UXViewMinXMargin | UXViewWidthSizable, UXMakeRect(25, 20, 75, 40)},
        // Width 30 and right 60 share 60 as 20 and 40.
        {UXViewWidthSizable | UXViewMaxXMargin, UXMakeRect(10, 20, 50, 40)},
        // All three: 10, 30, 60 share 60 as 6, 18, 36.
        {UXViewMinXMargin | UXViewWidthSizable | UXViewMaxXMargin, UXMakeRect(16, 20, 48, 40)},
        // Bottom 20 and height 40 share 30 as 10 and 20.
        {UXViewMinYMargin | UXViewHeightSizable, UXMakeRect(10, 30, 30, 60)},
        // Bottom 20 and top 40 share 30 as 10 and 20: the view moves up by 10.
        {UXViewMinYMargin | UXViewMaxYMargin, UXMakeRect(10, 30, 30, 40)},
        {UXViewWidthSizable | UXViewHeightSizable, UXMakeRect(10, 20, 90, 70)},
    };
    for (const Case& c : cases) {
        // Names the mask in any failure, since the comparisons are made inside expectRect and
        // would otherwise all point to the same lines.
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        // A fresh pair for each mask: proportions are taken from the current sizes, so a child
        // resized by one case would give the next one other numbers.
        UXRef<UXView> parent = makeView(0, 0, 100, 100);
        UXRef<UXView> child = makeView(10, 20, 30, 40);
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // Each flexible part grows by extra × part / sum of the flexible parts. With left margin
        // and width flexible that is 60 × 10 / 40 = 15 for the margin and 45 for the width.
        parent->setFrameSize(UXSize{160, 130});
        expectRect(child->frame(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }

    // Turning autoresizing off leaves the subviews alone; flexible parts of zero size share
    // equally.
    UXRef<UXView> parent = makeView(0, 0, 100, 100);
    UXRef<UXView> child = makeView(0, 0, 0, 100);
    child->setAutoresizingMask(UXViewMinXMargin | UXViewWidthSizable);
    parent->addSubview(child);
    parent->setFrameSize(UXSize{140, 100});
    // Left margin and width are both 0, so a proportional share would divide by zero. The 40 extra
    // points are split in halves instead: x becomes 20 and the width 20.
    expectRect(child->frame(), 20, 0, 20, 100);
    // The switch belongs to the superview. The child's mask is still flexible, but the 60 points
    // added next do not reach it.
    parent->setAutoresizesSubviews(false);
    parent->setFrameSize(UXSize{200, 100});
    expectRect(child->frame(), 20, 0, 20, 100);
}

TEST(UXViewGeometry, FrameChangedNotificationOnlyOnRealChangesAndWhenAsked)
{
    UXRef<UXView> view = makeView(0, 0, 10, 10);
    UXRef<UXView> observer = makeView(0, 0, 0, 0);
    int count = 0;
    // Registered for this view as the sender, so frame changes of other views would not be
    // counted. The block captures locals by reference and therefore must not stay registered
    // beyond the test.
    UXNotificationCenter::defaultCenter()->addObserver(observer, UXViewFrameDidChangeNotification(), view,
                                                        [&](UXNotification* note) {
                                                            EXPECT_EQ(note->object(), view.get());
                                                            ++count;
                                                        });
    // A real change of the origin, made while posting is still off, so that the zero below shows
    // the effect of the switch alone.
    view->setFrame(UXMakeRect(1, 1, 10, 10));
    EXPECT_EQ(count, 0); // not switched on
    view->setPostsFrameChangedNotifications(true);
    view->setFrameSize(UXSize{10, 10});
    view->setFrame(UXMakeRect(1, 1, 10, 10));
    EXPECT_EQ(count, 0); // no change
    view->setFrameSize(UXSize{20, 10});
    EXPECT_EQ(count, 1);
    // Moving without resizing is a frame change too and posts once.
    view->setFrameOrigin(UXPoint{3, 3});
    EXPECT_EQ(count, 2);
    // The centre is shared by the whole process; an observer left behind would keep a block that
    // refers to count and view after both are gone.
    UXNotificationCenter::defaultCenter()->removeObserver(observer);
}

TEST(UXViewGeometry, ScaledBoundsFollowTheFrameAndConvertPoints)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 400, 300), UXWindowStyleMaskBorderless);
    UXRef<UXView> outer = makeView(50, 40, 200, 100);
    window->contentView()->addSubview(outer);
    // 200 × 100 frame showing a 400 × 50 bounds area starting at (-100, 10).
    outer->setBounds(UXMakeRect(-100, 10, 400, 50));
    // A null target stands for the window's coordinates. The bounds' origin (-100, 10) maps to the
    // lower-left corner of the frame, (50, 40).
    UXPoint p = outer->convertPointToView(UXPoint{-100, 10}, nullptr);
    EXPECT_DOUBLE_EQ(p.x, 50);
    EXPECT_DOUBLE_EQ(p.y, 40);
    // The scale is 200 / 400 = 0.5 across and 100 / 50 = 2 up. So x is (300 + 100) × 0.5 + 50 =
    // 250 and y is (60 - 10) × 2 + 40 = 140.
    p = outer->convertPointToView(UXPoint{300, 60}, nullptr);
    EXPECT_DOUBLE_EQ(p.x, 250);
    EXPECT_DOUBLE_EQ(p.y, 140);
    UXPoint back = outer->convertPointFromView(UXPoint{250, 140}, nullptr);
    EXPECT_DOUBLE_EQ(back.x, 300);
    EXPECT_DOUBLE_EQ(back.y, 60);
    // A frame change keeps the bounds' scale.
    outer->setFrameSize(UXSize{100, 100});
    // The scales 0.5 and 2 stay, so the bounds follow the frame: 100 / 0.5 = 200 wide and 100 / 2
    // = 50 high, with the origin untouched.
    expectRect(outer->bounds(), -100, 10, 200, 50);
    // Window and screen: the window's origin is added.
    UXPoint screen = window->convertPointToScreen(outer->convertPointToView(UXPoint{-100, 10}, nullptr));
    // The window sits at (100, 100), which takes the window point (50, 40) to (150, 140). The
    // conversion below subtracts the same origin again.
    EXPECT_DOUBLE_EQ(screen.x, 150);
    EXPECT_DOUBLE_EQ(screen.y, 140);
    UXRect r = window->convertRectFromScreen(UXMakeRect(150, 140, 10, 10));
    expectRect(r, 50, 40, 10, 10);
}

TEST(UXViewGeometry, FlippedViewsConvertWithYDownAndRectsStayUpright)
{
    UXRef<UXView> root = makeView(0, 0, 200, 200);
    // Covers x 20 to 120 and y 30 to 110 in the root, so a flipped y maps to 110 - y.
    UXRef<FlippedView> flipped = UX::makeWithFrame<FlippedView>(UXMakeRect(20, 30, 100, 80));
    root->addSubview(flipped);
    // The flipped view's origin is its top-left corner.
    UXPoint topLeft = flipped->convertPointToView(UXPoint{0, 0}, root);
    EXPECT_DOUBLE_EQ(topLeft.x, 20);
    EXPECT_DOUBLE_EQ(topLeft.y, 110);
    // The rectangle spans flipped y 10 to 40, which is root y 70 to 100. Converting the origin
    // alone would give 100, the upper edge; the result has to take the lower of the two edges to
    // keep a positive height.
    UXRect r = flipped->convertRectToView(UXMakeRect(10, 10, 20, 30), root);
    expectRect(r, 30, 70, 20, 30);
    expectRect(root->convertRectToView(r, flipped), 10, 10, 20, 30);
    // An unflipped view inside the flipped one is y-up again.
    UXRef<UXView> inner = makeView(0, 0, 10, 10);
    flipped->addSubview(inner);
    // The inner view takes the top ten points of the flipped one. Its own origin is its bottom
    // edge, flipped y 10, hence root y 110 - 10 = 100.
    UXPoint innerOrigin = inner->convertPointToView(UXPoint{0, 0}, root);
    EXPECT_DOUBLE_EQ(innerOrigin.x, 20);
    EXPECT_DOUBLE_EQ(innerOrigin.y, 100); // its bottom edge is 10 below the flipped view's top
    // Hit testing goes through the same mapping: the flipped view's top strip.
    EXPECT_EQ(root->hitTest(UXPoint{25, 105}), inner.get());
    // Root y 35 is flipped y 75, well below the inner view's strip of 0 to 10, so the flipped view
    // itself is hit.
    EXPECT_EQ(root->hitTest(UXPoint{25, 35}), flipped.get());
}

TEST(UXViewGeometry, HitTestingSkipsHiddenViewsAndUsesHalfOpenEdges)
{
    UXRef<UXView> root = makeView(0, 0, 100, 100);
    UXRef<UXView> a = makeView(10, 10, 20, 20);
    UXRef<UXView> b = makeView(20, 20, 20, 20); // above a where they overlap
    root->addSubview(a);
    root->addSubview(b);
    // Both views contain the point; the later sibling is drawn on top and so is asked first.
    EXPECT_EQ(root->hitTest(UXPoint{25, 25}), b.get());
    EXPECT_EQ(root->hitTest(UXPoint{10, 10}), a.get());   // lower-left edge inside
    // View a covers x from 10 up to but not including 30, and b begins only at y 20, so the root
    // is left. Half-open edges let views that touch share no point.
    EXPECT_EQ(root->hitTest(UXPoint{30, 15}), root.get()); // right edge outside
    b->setHidden(true);
    EXPECT_EQ(root->hitTest(UXPoint{25, 25}), a.get());
    // Hidden hides the subtree.
    UXRef<UXView> inside = makeView(0, 0, 5, 5);
    // Lands at 20 to 25 in the root, under the point tested next, although the view is not hidden
    // itself: its hidden parent alone takes it out of the search.
    b->addSubview(inside);
    EXPECT_EQ(root->hitTest(UXPoint{21, 21}), a.get());
    EXPECT_TRUE(inside->isHiddenOrHasHiddenAncestor());
    // Subviews outside their superview's bounds cannot be hit through it.
    UXRef<UXView> outside = makeView(50, 50, 10, 10);
    a->addSubview(outside);
    // The view lies at 60 to 70 in the root and contains the point, but a ends at 30, so the
    // search does not descend into a.
    EXPECT_EQ(root->hitTest(UXPoint{65, 65}), root.get());
    EXPECT_EQ(root->hitTest(UXPoint{150, 150}), nullptr);
}

TEST(UXViewGeometry, NonFiniteFramesAreNeutralisedAndDoNotBreakLaterWork)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 100), UXWindowStyleMaskBorderless);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each component is treated on its own: the NaN and both infinities become 0 while the valid y
    // of 10 is kept.
    UXRef<UXView> view = makeView(nan, 10, inf, -inf);
    expectRect(view->frame(), 0, 10, 0, 0);
    window->contentView()->addSubview(view);
    view->setFrame(UXMakeRect(5, nan, 50, nan));
    expectRect(view->frame(), 5, 0, 50, 0);
    view->setBounds(UXMakeRect(nan, nan, nan, nan));
    // A NaN in the dirty area must not spoil the record of what needs drawing; the first snapshot
    // below relies on it.
    view->setNeedsDisplayInRect(UXMakeRect(nan, 0, 10, 10));
    UXRef<UXView> child = makeView(0, 0, 10, 10);
    view->addSubview(child);
    // A NaN point lies in no rectangle, so not even the content view is hit.
    EXPECT_EQ(window->contentView()->hitTest(UXPoint{nan, nan}), nullptr);
    UXPoint p = child->convertPointToView(UXPoint{1, 1}, nullptr);
    // The conversion passes through the view whose bounds were set to NaN, so finite results show
    // that neither its origin nor its scale kept one.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    window->setFrame(UXMakeRect(nan, 0, 100, 100));
    expectRect(window->frame(), 0, 0, 100, 100);
    // Drawing still works afterwards.
    EXPECT_NE(driver.snapshot(window), nullptr);
    // A window far too big for an image draws nothing and snapshots as null, without crashing.
    window->setFrame(UXMakeRect(0, 0, 1e300, 1e9));
    window->displayIfNeeded();
    EXPECT_EQ(driver.snapshot(window), nullptr);
    // Going back to a usable size shows that the refused image left no lasting state behind in the
    // window.
    window->setFrame(UXMakeRect(0, 0, 100, 100));
    EXPECT_NE(driver.snapshot(window), nullptr);
}

namespace {

class LiveResizeView : public UXView {
    UX_CLASS(LiveResizeView, UXView)
public:
    std::vector<std::string> calls;
    // Stores what inLiveResize() answers inside the hook, which pins down when the state flips in
    // relation to the call.
    void viewWillStartLiveResize() override { calls.push_back(inLiveResize() ? "start(in)" : "start"); }
    void viewDidEndLiveResize() override { calls.push_back(inLiveResize() ? "end(in)" : "end"); }
};

} // namespace

TEST(UXViewTree, LiveResizeReachesEveryViewAndTheQueryFollowsIt)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 100));
    UXRef<LiveResizeView> outer = UX::makeWithFrame<LiveResizeView>(UXMakeRect(0, 0, 50, 50));
    UXRef<LiveResizeView> inner = UX::makeWithFrame<LiveResizeView>(UXMakeRect(0, 0, 10, 10));
    outer->addSubview(inner);
    window->contentView()->addSubview(outer);
    EXPECT_FALSE(inner->inLiveResize());
    window->beginLiveResize();
    EXPECT_TRUE(inner->inLiveResize());
    // A frame change in the middle of the resize must add no further start or end entries.
    window->setFrame(UXMakeRect(0, 0, 150, 150));
    window->endLiveResize();
    EXPECT_FALSE(inner->inLiveResize());
    // The state is already on when the start hook runs and already off when the end hook runs, so
    // a view can redraw at full quality from the end hook.
    EXPECT_EQ(outer->calls, (std::vector<std::string>{"start(in)", "end"}));
    EXPECT_EQ(inner->calls, (std::vector<std::string>{"start(in)", "end"}));
    // A view outside a window is never in a live resize.
    EXPECT_FALSE(makeView(0, 0, 1, 1)->inLiveResize());
}

TEST(UXViewTree, VisibleRectIsClippedByTheAncestorsAndTooltipsAreKept)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 100), UXWindowStyleMaskBorderless);
    UXRef<UXView> clip = makeView(10, 10, 50, 50);
    // Reaches past the clip on three sides: in the clip's coordinates it spans x -20 to 180 and y
    // 30 to 70, while the clip shows only 0 to 50.
    UXRef<UXView> wide = makeView(-20, 30, 200, 40);
    clip->addSubview(wide);
    expectRect(wide->visibleRect(), 0, 0, 0, 0); // not in a window yet
    window->contentView()->addSubview(clip);
    // What remains is x 0 to 50 and y 30 to 50 in the clip. Subtracting the view's origin (-20,
    // 30) gives (20, 0, 50, 20) in its own coordinates.
    expectRect(wide->visibleRect(), 20, 0, 50, 20);
    clip->setHidden(true);
    // The view is not hidden itself; a hidden ancestor is enough to make the visible part empty.
    expectRect(wide->visibleRect(), 0, 0, 0, 0);
    wide->setToolTip(UXStr("Bypass"));
    EXPECT_EQ(wide->toolTip()->UTF8String(), "Bypass");
}

TEST(UXViewTree, ScreenSettingsAreCheckedAndWindowsFollowTheScreenScale)
{
    UITestDriver driver;
    UXScreen* screen = UXScreen::mainScreen();
    UXRect before = screen->frame();
    // Non-finite and empty sizes are turned down as a whole: the setter returns false and the old
    // frame stays.
    EXPECT_FALSE(screen->setFrame(UXMakeRect(0, 0, std::numeric_limits<double>::infinity(), 10)));
    EXPECT_FALSE(screen->setFrame(UXMakeRect(0, 0, 0, 10)));
    EXPECT_EQ(screen->frame(), before);
    EXPECT_FALSE(screen->setBackingScaleFactor(1.5));
    EXPECT_EQ(screen->backingScaleFactor(), 1);
    // With y pointing up, the menu bar takes its height from the top of the usable area.
    EXPECT_DOUBLE_EQ(UXMaxY(screen->visibleFrame()), UXMaxY(before) - UXScreen::menuBarHeight);

    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 10, 10), UXWindowStyleMaskBorderless);
    EXPECT_EQ(window->backingScaleFactor(), 1);
    ASSERT_TRUE(screen->setBackingScaleFactor(2));
    // The window was made before the change and has no scale of its own yet, so it follows the
    // screen at once. Its 10 points then give a snapshot 20 pixels wide.
    EXPECT_EQ(window->backingScaleFactor(), 2);
    EXPECT_EQ(driver.snapshot(window)->pixelsWide(), 20);
    window->setBackingScaleFactor(1); // the window's own choice wins
    EXPECT_EQ(window->backingScaleFactor(), 1);
    window->setBackingScaleFactor(3); // refused
    EXPECT_EQ(window->backingScaleFactor(), 1);
}

TEST(UXViewTree, KeyViewLoopSkipsViewsThatCannotTakeTheKeyboard)
{
    UITestDriver driver;
    // Created directly, so that the key loop and the initial first responder are in place before
    // the window is first shown.
    UXRef<UXWindow> window = UX::make<UXWindow>(UXMakeRect(0, 0, 200, 100), UXWindowStyleMaskTitled);
    UXRef<Field> a = UX::makeWithFrame<Field>(UXMakeRect(0, 0, 50, 20));
    UXRef<Field> b = UX::makeWithFrame<Field>(UXMakeRect(60, 0, 50, 20));
    UXRef<Field> c = UX::makeWithFrame<Field>(UXMakeRect(120, 0, 50, 20));
    UXRef<UXView> plain = makeView(0, 50, 10, 10);
    // The casts give all four pointers one type; a braced list cannot be deduced from a mix of
    // Field and UXView pointers.
    for (UXView* v : {static_cast<UXView*>(a.get()), static_cast<UXView*>(b.get()), static_cast<UXView*>(c.get()), plain.get()})
        window->contentView()->addSubview(v);
    // The loop runs a, plain, b, c and back to a, with the view that refuses the keyboard between
    // two that accept it.
    a->setNextKeyView(plain);
    plain->setNextKeyView(b);
    b->setNextKeyView(c);
    c->setNextKeyView(a);
    // Setting a next view also records the way back, which selectPreviousKeyView needs.
    EXPECT_EQ(b->previousKeyView(), plain.get());
    window->setInitialFirstResponder(b);
    window->makeKeyAndOrderFront();
    EXPECT_EQ(window->firstResponder(), b.get()); // made first responder when first shown

    window->selectNextKeyView();
    EXPECT_EQ(window->firstResponder(), c.get());
    window->selectNextKeyView();
    EXPECT_EQ(window->firstResponder(), a.get());
    window->selectNextKeyView(); // the plain view cannot take the keyboard
    EXPECT_EQ(window->firstResponder(), b.get());
    b->setHidden(true);
    EXPECT_EQ(window->firstResponder(), window.get()); // hiding gave the role back to the window
    // From the window, the search starts at the (now hidden) initial first responder.
    window->selectPreviousKeyView();
    // Going back from the hidden b, the search passes over plain and arrives at a.
    EXPECT_EQ(window->firstResponder(), a.get());
    // A loop of views none of which can take the keyboard ends without a choice.
    a->setHidden(true);
    c->setHidden(true);
    // Every view in the ring now refuses, so the search has to stop after one full turn instead of
    // circling for ever.
    EXPECT_EQ(plain->nextValidKeyView(), nullptr);
}
