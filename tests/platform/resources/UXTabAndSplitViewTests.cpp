// Tab views (with tabs and tabless) and split views: loaded from a layout, drawn at scale 1 and
// 2 (pixel probes), the delegates asked for the user's and code's selections and drags, and
// round-tripped through keyed archiving; a tabless view drawing only its selected page, and a
// split without dividers whose subclass drags its panes within the delegate's limits.

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXSplitView.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXToolkitClasses.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Loads a JSON layout into a window, drives it with clicks, drags and code, and checks frames,
// pixels and the delegate calls that result. PagesOwner stands as the layout's owner: loading
// fills its outlets, and as delegate of the tabbed view and the split it logs the tab questions
// and limits the divider. The tests reach their views through those outlets, so load() has to run
// first. Later tests build their views by hand instead, with a page that paints one square and a
// split that is its own delegate and handles its own drags.
class PagesOwner : public UXObject, public UXTabViewDelegate, public UXSplitViewDelegate {
    UX_CLASS(PagesOwner, UXObject)
public:
    // Logs the question before answering it, so a refused selection leaves a "should" entry with
    // no "will" or "did" after it.
    bool tabViewShouldSelectTabViewItem(UXTabView* tabView, UXTabViewItem* item) override
    {
        calls.push_back("should " + label(item));
        return !refuse;
    }
    void tabViewWillSelectTabViewItem(UXTabView*, UXTabViewItem* item) override { calls.push_back("will " + label(item)); }
    void tabViewDidSelectTabViewItem(UXTabView*, UXTabViewItem* item) override { calls.push_back("did " + label(item)); }
    float splitViewConstrainMinCoordinate(UXSplitView*, float proposed, int) override { return proposed + 50; }
    // Ignores the proposed value. 150.25 is exact in single precision, so the test can compare the
    // resulting width without a tolerance.
    float splitViewConstrainMaxCoordinate(UXSplitView*, float proposed, int) override { return 150.25f; }
    float splitViewConstrainSplitPosition(UXSplitView*, float proposed, int) override
    {
        // 133 / 10 = 13.3 rounds to 13 and gives 130. The limits have to be applied after this
        // step: snapping 150.25 would give 150, and the drag test expects 150.25.
        return float(std::round(proposed / 10) * 10); // snaps to tens
    }
    // A missing item or an item without a label reads as "?", so the log never dereferences null.
    // Static because the archiving test uses it on a decoded item, with no owner involved.
    static std::string label(UXTabViewItem* item) { return item && item->label() ? item->label()->UTF8String() : "?"; }

    UXRef<UXTabView> tabs;
    UXRef<UXTabView> tabless;
    UXRef<UXSplitView> split;
    UXRef<UXView> secondPage;
    std::vector<std::string> calls;
    // Answers tabViewShouldSelectTabViewItem for as long as it is set; the default lets every
    // selection through.
    bool refuse = false;
};

// Builds the setter that loading calls for one outlet, with the member pointer captured in the
// closure. The static_cast relies on the setter being registered for PagesOwner alone. A value of
// another class becomes null through the dynamic_cast, which the tests' ASSERT_TRUE on the outlet
// then reports.
template <class T>
UXClassDescription::OutletSetter setField(UXRef<T> PagesOwner::*member)
{
    return [member](UXObject* self, UXObject* value) { static_cast<PagesOwner*>(self)->*member = dynamic_cast<T*>(value); };
}

// Has to run before a layout is loaded, since the outlet names in the connections are matched to
// the setters given here.
void registerFixtures()
{
    // The initialiser of a local static runs once per process, so repeated loads, such as one per
    // scale, do not register the classes again.
    static bool done = [] {
        UXRegisterToolkitClasses();
        UXClassRegistry::shared().add(UXClassDescription::of<PagesOwner>()
                                          .withOutlet("tabs", setField(&PagesOwner::tabs))
                                          .withOutlet("tabless", setField(&PagesOwner::tabless))
                                          .withOutlet("split", setField(&PagesOwner::split))
                                          .withOutlet("secondPage", setField(&PagesOwner::secondPage)));
        return true;
    }();
    (void)done;
}

// Items and subviews pair up by position: the second item, "mono", owns page1. The pages start at
// 10 by 10 so that a test can tell they were resized to the content area. The split is 306 wide to
// hold panes of 100 and 200 with a 6-point divider. "tabless" has no delegate connection, so
// selecting in it adds nothing to the owner's log.
const char* kLayout = R"({
  "objects": [
    {"$class": "UXView", "id": "root", "frame": "{{0, 0}, {400, 300}}", "subviews": [
      {"$class": "UXTabView", "id": "tabs", "frame": "{{10, 150}, {200, 140}}", "selectedIndex": 1,
       "items": [{"$class": "UXTabViewItem", "identifier": "stereo", "label": "Stereo"},
                 {"$class": "UXTabViewItem", "identifier": "mono", "label": "Mono"}],
       "subviews": [{"$class": "UXView", "id": "page0", "frame": "{{0, 0}, {10, 10}}"},
                    {"$class": "UXView", "id": "page1", "frame": "{{0, 0}, {10, 10}}"}]},
      {"$class": "UXTabView", "id": "tabless", "frame": "{{220, 150}, {170, 140}}", "tabViewType": 6,
       "items": [{"$class": "UXTabViewItem", "identifier": "rate", "label": "Rate"},
                 {"$class": "UXTabViewItem", "identifier": "quality", "label": "Quality"}],
       "subviews": [{"$class": "UXView", "frame": "{{0, 0}, {10, 10}}"},
                    {"$class": "UXView", "frame": "{{0, 0}, {10, 10}}"}]},
      {"$class": "UXSplitView", "id": "split", "frame": "{{10, 10}, {306, 120}}", "vertical": true,
       "subviews": [{"$class": "UXView", "frame": "{{0, 0}, {100, 120}}"},
                    {"$class": "UXView", "frame": "{{0, 0}, {200, 120}}"}]}
    ]}
  ],
  "connections": [
    {"outlet": "tabs", "source": "File's Owner", "destination": "tabs"},
    {"outlet": "tabless", "source": "File's Owner", "destination": "tabless"},
    {"outlet": "split", "source": "File's Owner", "destination": "split"},
    {"outlet": "secondPage", "source": "File's Owner", "destination": "page1"},
    {"outlet": "delegate", "source": "tabs", "destination": "File's Owner"},
    {"outlet": "delegate", "source": "split", "destination": "File's Owner"}
  ]
})";

// Keeps the owner and the window together for the length of a test. The window stays null when the
// layout fails to load.
struct Loaded {
    UXRef<PagesOwner> owner;
    UXRef<UXWindow> window;
};

// Registers the classes, loads the layout with a new owner, then puts the root view in a window of
// the given scale. Each call starts with an empty call log and its own views.
Loaded load(UITestDriver& driver, double scale)
{
    registerFixtures();
    Loaded loaded;
    loaded.owner = UX::make<PagesOwner>();
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(kLayout, loaded.owner, "Pages");
    auto* root = objects ? objects->objectAtIndexAs<UXView>(0) : nullptr;
    if (!root) {
        // ADD_FAILURE records the failure and carries on; the ASSERT macros return without a value
        // and would not compile in a function that returns Loaded.
        ADD_FAILURE() << "the layout did not load";
        return loaded;
    }
    // The same size as the layout's root view at the same origin, so the layout's coordinates
    // serve as window coordinates.
    loaded.window = driver.makeWindow(UXMakeRect(0, 0, 400, 300), UXWindowStyleMaskBorderless);
    loaded.window->setBackingScaleFactor(scale);
    loaded.window->contentView()->addSubview(root);
    driver.advance(0);
    return loaded;
}

// The limit on red is what rejects white and light greys, whose blue is just as high.
bool isBlue(const UITestDriver::RGBA& c) { return c.b > 0.8 && c.r < 0.3; }

} // namespace

TEST(UXTabViewTest, ShowsOnlyTheSelectedPageAndAsksTheDelegateForEverySelection)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        Loaded loaded = load(driver, scale);
        UXTabView* tabs = loaded.owner->tabs;
        // Stops the test here if the outlet was not filled, before the pointer is used.
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->numberOfTabViewItems(), 2);
        EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 1);
        EXPECT_EQ(tabs->tabViewItemAtIndex(1)->view(), loaded.owner->secondPage.get()) << "the layout's pages";
        ASSERT_EQ(tabs->subviews().size(), 1u) << "only the selected page is in the tree";
        EXPECT_EQ(tabs->subviews()[0].get(), loaded.owner->secondPage.get());
        // The layout gave this page a 10 by 10 frame, so equality shows the tab view resized it.
        EXPECT_EQ(loaded.owner->secondPage->frame(), tabs->contentRect());
        EXPECT_TRUE(loaded.owner->calls.empty()) << "the archived selection asks nobody";

        // The selected tab's label sits on the tint; a click on the other tab selects it.
        const UXRect monoTab = tabs->rectForTabAtIndex(1);
        // A point near the tab's left edge, converted to window coordinates because the driver
        // takes those. It is kept and probed again after the click, to show that the tint has left
        // this tab.
        const UXPoint inMono = tabs->convertPointToView(UXMakePoint(UXMinX(monoTab) + 4, UXMidY(monoTab)), nullptr);
        EXPECT_TRUE(isBlue(driver.pixelAt(loaded.window, inMono)));
        const UXRect stereoTab = tabs->rectForTabAtIndex(0);
        driver.click(loaded.window, tabs->convertPointToView(UXMakePoint(UXMidX(stereoTab), UXMidY(stereoTab)), nullptr));
        EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 0);
        EXPECT_EQ(loaded.owner->calls, (std::vector<std::string>{"should Stereo", "will Stereo", "did Stereo"}));
        EXPECT_FALSE(isBlue(driver.pixelAt(loaded.window, inMono)));
        // A deselected page is taken out of the tree, not just hidden; the owner's reference still
        // reaches it.
        EXPECT_EQ(loaded.owner->secondPage->superview(), nullptr);

        // Code is asked the same; a refusal keeps the page; reselecting does nothing.
        loaded.owner->calls.clear();
        loaded.owner->refuse = true;
        EXPECT_FALSE(tabs->selectTabViewItemWithIdentifier(UXStr("mono")));
        EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 0);
        loaded.owner->refuse = false;
        EXPECT_TRUE(tabs->selectTabViewItemWithIdentifier(UXStr("mono")));
        // Selecting the current item returns true and logs nothing. The result therefore says that
        // the item is selected, not that the selection changed.
        EXPECT_TRUE(tabs->selectTabViewItemAtIndex(1));
        // The first "should Mono" comes from the refused attempt, the other three entries from the
        // accepted one.
        EXPECT_EQ(loaded.owner->calls,
                  (std::vector<std::string>{"should Mono", "should Mono", "will Mono", "did Mono"}));
        // An index past the two items and an unknown identifier are answered with false, not
        // treated as errors.
        EXPECT_FALSE(tabs->selectTabViewItemAtIndex(5));
        EXPECT_FALSE(tabs->selectTabViewItemWithIdentifier(UXStr("surround")));

        // The tabless style: no tabs, no border, the page fills the view.
        UXTabView* tabless = loaded.owner->tabless;
        ASSERT_TRUE(tabless);
        EXPECT_EQ(tabless->contentRect(), tabless->bounds());
        EXPECT_EQ(tabless->rectForTabAtIndex(0), UXZeroRect);
        // The layout names no selectedIndex for this view, so its first item is selected.
        EXPECT_EQ(tabless->indexOfSelectedTabViewItem(), 0);
        EXPECT_TRUE(tabless->selectTabViewItemWithIdentifier(UXStr("quality")));
        EXPECT_EQ(tabless->subviews()[0]->frame(), tabless->bounds());
    }
}

TEST(UXSplitViewTest, ADividerDragIsConstrainedByThePanesAndTheDelegateAndFramedByNotices)
{
    UITestDriver driver;
    Loaded loaded = load(driver, 1);
    UXSplitView* split = loaded.owner->split;
    ASSERT_TRUE(split);
    ASSERT_EQ(split->subviews().size(), 2u);
    // 306 points less a 6-point divider, shared 1:2 as the panes were.
    EXPECT_EQ(split->subviews()[0]->frame(), UXMakeRect(0, 0, 100, 120));
    // The right pane starts after the left one and the divider: 100 + 6 = 106.
    EXPECT_EQ(split->subviews()[1]->frame(), UXMakeRect(106, 0, 200, 120));

    std::vector<std::string> notices;
    // A bare object serves as the key of both registrations, so one removeObserver call ends them
    // together.
    UXRef<UXObject> observer = UX::make<UXObject>();
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    // Passing the split as the object leaves out notices from other splits. The closure holds a
    // reference to the local vector, so the observer must be removed before the test returns; the
    // default centre outlives it.
    center->addObserver(observer, UXSplitViewWillResizeSubviewsNotification(), split,
                        [&](UXNotification*) { notices.push_back("will"); });
    center->addObserver(observer, UXSplitViewDidResizeSubviewsNotification(), split,
                        [&](UXNotification*) { notices.push_back("did"); });

    // Proposed 133 → snapped to 130 by the delegate; the delegate's maximum 150.25 wins over 300.
    const UXPoint grab = split->convertPointToView(UXMakePoint(103, 60), nullptr);
    driver.drag(loaded.window, grab, UXMakePoint(grab.x + 30, grab.y), 1);
    EXPECT_DOUBLE_EQ(split->subviews()[0]->frame().size.width, 130);
    // The divider keeps its 6 points, so the right pane begins at 130 + 6 and gives up what the
    // left one gained.
    EXPECT_DOUBLE_EQ(split->subviews()[1]->frame().origin.x, 136);
    EXPECT_DOUBLE_EQ(UXMaxX(split->subviews()[1]->frame()), 306);
    EXPECT_EQ(notices, (std::vector<std::string>{"will", "did"}));
    // The divider now spans 130 to 136, so the grab point moves to 133. Each later drag likewise
    // starts from where the previous one left the divider.
    driver.drag(loaded.window, split->convertPointToView(UXMakePoint(133, 60), nullptr),
                split->convertPointToView(UXMakePoint(290, 60), nullptr), 1);
    EXPECT_DOUBLE_EQ(split->subviews()[0]->frame().size.width, 150.25) << "the delegate's maximum, in single precision";
    // With the left pane at 150.25 the divider ends at 156.25, so 153 still hits it.
    driver.drag(loaded.window, split->convertPointToView(UXMakePoint(153, 60), nullptr),
                split->convertPointToView(UXMakePoint(2, 60), nullptr), 1);
    EXPECT_DOUBLE_EQ(split->subviews()[0]->frame().size.width, 50) << "the delegate's minimum: 50 past the edge";

    // Resizing the split keeps the shares; adjustSubviews is framed by the notices too.
    notices.clear();
    // Of the 600 points left after the divider, the left pane's share is 50 / 300, which makes
    // 100. The tolerance of one point below leaves room for rounding, while the right pane's far
    // edge must meet 606 exactly.
    split->setFrameSize(UXMakeSize(606, 120));
    EXPECT_EQ(notices, (std::vector<std::string>{"will", "did"}));
    EXPECT_NEAR(split->subviews()[0]->frame().size.width, 50.0 * 600 / 300, 1.0);
    EXPECT_DOUBLE_EQ(UXMaxX(split->subviews()[1]->frame()), 606);
    center->removeObserver(observer);
}

TEST(UXTabAndSplitArchivingTest, SettingsAndItemsSurviveKeyedArchiving)
{
    UITestDriver driver;
    Loaded loaded = load(driver, 1);
    UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(loaded.owner->tabless);
    UXRef<UXError> error;
    // The cast gives null both for a failed decode and for an object of another class, so the one
    // assertion below covers both.
    auto copy = ux_dynamic_cast<UXTabView>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error));
    ASSERT_TRUE(copy);
    // The layout wrote this type as the number 6; the named constant has to come back from the
    // archive.
    EXPECT_EQ(copy->tabViewType(), UXNoTabsNoBorder);
    ASSERT_EQ(copy->numberOfTabViewItems(), 2);
    EXPECT_EQ(PagesOwner::label(copy->tabViewItemAtIndex(1)), "Quality");
    EXPECT_TRUE(copy->tabViewItemAtIndex(1)->identifier()->isEqual(UXStr("quality")));

    archive = UXKeyedArchiver::archivedDictionaryWithRootObject(loaded.owner->split);
    auto split = ux_dynamic_cast<UXSplitView>(UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error));
    ASSERT_TRUE(split);
    EXPECT_TRUE(split->isVertical());
}

namespace {

// A page that fills a square in its lower-left corner with its colour and nothing else.
class SquarePage : public UXView {
    UX_CLASS(SquarePage, UXView)
public:
    // Must be set before the page is first drawn, since drawRect uses it without a null test.
    UXRef<UXColor> color;
    // Ignores the dirty rectangle and leaves the rest of the page unpainted, so whatever the
    // parent view draws around the square stays visible to the pixel probes.
    void drawRect(UXRect) override
    {
        color->setFill();
        UXBezierPath::fillRect(UXMakeRect(0, 0, 20, 20));
    }
};

// A split without dividers that takes its drags from a handle in the left pane, as editors with
// their own drag handles do: the handle's drags set the left pane's width, bounded by what the
// delegate (the split itself) answers for the minimum and maximum, and the right pane takes the
// rest; other presses fall back to the toolkit's handling.
class HandleSplitView : public UXSplitView, public UXSplitViewDelegate {
    UX_CLASS(HandleSplitView, UXSplitView)
public:
    // Not owned: the left pane holds the handle as its subview. Must be set before the first
    // press, because mouseDown compares the hit view with it.
    UXView* handle = nullptr;
    // True from a press on the handle until the release; it decides whether a drag is handled here
    // or by the base class.
    bool resizing = false;
    std::vector<std::string> notices;
    // With no thickness the panes share the full width, 200 each of 400, and no point counts as a
    // divider.
    double dividerThickness() const override { return 0; }
    float splitViewConstrainMinCoordinate(UXSplitView*, float, int) override { return 120; }
    // Deliberately not a whole number of points, so a drag to the limit also shows the rounding in
    // adjustSubviews: 300.3 ends as 300.
    float splitViewConstrainMaxCoordinate(UXSplitView*, float, int) override { return 300.3f; }
    void mouseDown(UXEvent* event) override
    {
        // The hit test starts at the window's content view and returns the deepest view under the
        // pointer, so a press counts only when nothing covers the handle. The handle is a plain
        // view, and its events reach the split by passing up through its parents.
        resizing = window()->contentView()->hitTest(event->locationInWindow()) == handle;
        if (!resizing)
            UXSplitView::mouseDown(event);
    }
    void mouseDragged(UXEvent* event) override
    {
        if (!resizing) {
            UXSplitView::mouseDragged(event);
            return;
        }
        // The left pane starts at x 0 of the split, so the pointer's x is the wanted width itself.
        // The offset at which the handle was grabbed is not kept.
        double w = convertPointFromView(event->locationInWindow(), nullptr).x;
        // The limits come back as float, and std::max needs both arguments of one type, hence the
        // conversion. The maximum is applied last and would win if the two ever crossed. A pointer
        // at x 30 gives 120, one at 399 gives about 300.3.
        w = std::max(w, double(splitViewConstrainMinCoordinate(this, 0, 0)));
        w = std::min(w, double(splitViewConstrainMaxCoordinate(this, 0, 0)));
        UXView* left = subviews()[0];
        UXView* right = subviews()[1];
        // Sets sizes only. The right pane still has its old origin until adjustSubviews lays the
        // panes side by side.
        left->setFrameSize(UXMakeSize(w, left->frame().size.height));
        right->setFrameSize(UXMakeSize(bounds().size.width - w, right->frame().size.height));
        // Moves the right pane up against the left one, brings the widths to whole points and
        // posts the will and did notices.
        adjustSubviews();
    }
    void mouseUp(UXEvent* event) override
    {
        // The base class gets the release in either case, so a drag it began itself is ended as
        // well.
        resizing = false;
        UXSplitView::mouseUp(event);
    }
};

} // namespace

TEST(UXTabViewTest, ATablessViewDrawsNothingButTheSelectedItemsView)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 200, 120), UXWindowStyleMaskBorderless);
        // The probes read unpainted areas as white, so the background must be a known colour.
        window->setBackgroundColor(UXColor::whiteColor());
        window->setBackingScaleFactor(scale);
        // Covers x 10 to 190 and y 10 to 110 of the window; the edge probes below lie half a point
        // inside these bounds.
        UXRef<UXTabView> tabless = UX::makeWithFrame<UXTabView>(UXMakeRect(10, 10, 180, 100));
        tabless->setTabViewType(UXNoTabsNoBorder);
        const struct {
            const char* identifier;
            UXRef<UXColor> color;
        } pages[] = {{"rate", UXColor::redColor()}, {"quality", UXColor::blueColor()}};
        for (const auto& page : pages) {
            UXRef<UXTabViewItem> item = UX::make<UXTabViewItem>(UXStr(page.identifier));
            item->setLabel(UXStr(page.identifier));
            UXRef<SquarePage> view = UX::makeWithFrame<SquarePage>(UXMakeRect(0, 0, 10, 10));
            view->color = page.color;
            item->setView(view);
            tabless->addTabViewItem(item);
        }
        window->contentView()->addSubview(tabless);
        driver.advance(0);
        for (int selected : {0, 1}) {
            SCOPED_TRACE(selected);
            ASSERT_TRUE(tabless->selectTabViewItemAtIndex(selected));
            driver.advance(0);
            // One snapshot serves all the probes, so they judge the same drawing. The square
            // covers x 10 to 30, which puts the probe at (35, 15) just beyond its right edge,
            // where a larger fill would show.
            UXRef<UXGraphicsContext> shot = driver.snapshot(window);
            // The page fills the view: its square sits at the view's corner.
            const UITestDriver::RGBA square = UITestDriver::pixel(shot, window, UXMakePoint(15, 15));
            EXPECT_TRUE(selected == 0 ? UIColorNear(square, 1, 0, 0) : UIColorNear(square, 0, 0, 1));
            // Everywhere else, edges included, the window's white: no tabs, border or other page.
            for (UXPoint p : {UXMakePoint(10.5, 60), UXMakePoint(189.5, 60), UXMakePoint(100, 109.5),
                              UXMakePoint(100, 10.5), UXMakePoint(100, 60), UXMakePoint(35, 15)})
                EXPECT_TRUE(UIColorNear(UITestDriver::pixel(shot, window, p), 1, 1, 1)) << p.x << "," << p.y;
        }
    }
}

TEST(UXSplitViewTest, WithoutDividersASubclasssDragIsClampedToItsDelegatesLimits)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 420, 120), UXWindowStyleMaskBorderless);
    window->setBackgroundColor(UXColor::whiteColor());
    UXRef<HandleSplitView> split = UX::makeWithFrame<HandleSplitView>(UXMakeRect(10, 10, 400, 100));
    // The split answers for its own limits, so the toolkit's handling and mouseDragged work with
    // the same two methods.
    split->setDelegate(split);
    const UXRef<UXColor> colors[] = {UXColor::redColor(), UXColor::blueColor()};
    for (const UXRef<UXColor>& color : colors) {
        UXRef<SquarePage> pane = UX::makeWithFrame<SquarePage>(UXMakeRect(0, 0, 200, 100));
        pane->color = color;
        split->addSubview(pane);
    }
    // Both panes were created at x 0; this call moves the second to 200.
    split->adjustSubviews();
    UXRef<UXView> handle = UX::makeWithFrame<UXView>(UXMakeRect(180, 0, 20, 20));
    split->subviews()[0]->addSubview(handle);
    // The left margin is the flexible one, so the handle stays at the pane's right edge: with the
    // pane at 120 wide it spans 100 to 120. Without this it would stay at 180, outside the
    // narrowed pane, and the next drag would miss it.
    handle->setAutoresizingMask(UXViewMinXMargin);
    split->handle = handle;
    window->contentView()->addSubview(split);
    driver.advance(0);
    ASSERT_EQ(split->subviews()[1]->frame(), UXMakeRect(200, 0, 200, 100)) << "no room for a divider";
    // x 200 is the seam between the panes, where a divider would be if there were one.
    EXPECT_EQ(split->dividerIndexAtPoint(UXMakePoint(200, 50)), -1);

    std::vector<std::string> notices;
    UXRef<UXObject> observer = UX::make<UXObject>();
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(observer, UXSplitViewWillResizeSubviewsNotification(), split,
                        [&](UXNotification*) { notices.push_back("will"); });
    center->addObserver(observer, UXSplitViewDidResizeSubviewsNotification(), split,
                        [&](UXNotification*) { notices.push_back("did"); });

    // The handle's drag, to proposed widths below, inside and above the limits (window x = split
    // x + 10); adjustSubviews keeps the panes on whole points.
    const struct {
        double toX;   // the drag's end, split coordinates
        double width; // the left pane's width after it
    } drags[] = {{30, 120}, {250, 250}, {399, 300}, {200.5, 200}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.toX);
        // Read again for each drag, because the previous one moved the handle with the pane's
        // edge.
        const UXRect h = handle->convertRectToView(handle->bounds(), nullptr);
        // The end's y differs from the start's, which is harmless: mouseDragged reads x alone.
        driver.drag(window, UXMakePoint(UXMidX(h), UXMidY(h)), UXMakePoint(d.toX + 10, 60), 3);
        EXPECT_DOUBLE_EQ(split->subviews()[0]->frame().size.width, d.width);
        EXPECT_DOUBLE_EQ(split->subviews()[1]->frame().origin.x, d.width) << "the right pane follows with no gap";
        EXPECT_DOUBLE_EQ(UXMaxX(split->subviews()[1]->frame()), 400);
        EXPECT_FALSE(split->resizing);
    }
    EXPECT_FALSE(notices.empty());
    // Only the parity is checked, since one drag may resize the panes several times; an odd count
    // would mean a "will" without its "did".
    EXPECT_EQ(notices.size() % 2, 0u);
    // Nothing is drawn between the panes: the left pane's square, the right one's, no divider.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(15, 15)), 1, 0, 0));
    // The last drag left the left pane 200 wide, so the right one starts at window x 210. The two
    // probes after this lie half a point on either side of that seam.
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(10 + 200 + 5, 15)), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(10 + 200 - 0.5, 50)), 1, 1, 1));
    EXPECT_TRUE(UIColorNear(driver.pixelAt(window, UXMakePoint(10 + 200 + 0.5, 50)), 1, 1, 1));

    // A press elsewhere falls back to the toolkit, which finds no divider to drag.
    notices.clear();
    // This press is on the seam but above the 20-point-high handle, so resizing stays false and
    // the base class gets the events.
    driver.drag(window, UXMakePoint(10 + 200, 60), UXMakePoint(10 + 300, 60), 3);
    EXPECT_DOUBLE_EQ(split->subviews()[0]->frame().size.width, 200);
    EXPECT_TRUE(notices.empty());
    center->removeObserver(observer);
}

TEST(UXSplitViewTest, PanesThatAlreadyFillTheViewOnWholePointsKeepTheirLengths)
{
    // Scaling a share back (171 / 300 × 300) used to round some whole lengths down a point.
    for (double width : {300.0, 307.0, 1000.0}) {
        // Each length is tried at each total width, in a new split, so no case inherits the shares
        // of another.
        for (double left : {123.0, 158.0, 171.0, 194.0, 207.0}) {
            SCOPED_TRACE(testing::Message() << width << " " << left);
            UXRef<UXSplitView> split = UX::makeWithFrame<UXSplitView>(UXMakeRect(0, 0, width, 50));
            split->setVertical(true);
            // The second length is whatever the first and the divider leave, so the panes fill the
            // view exactly before adjustSubviews runs. With a 6-point divider, 300 and 171 leave
            // 123.
            for (double length : {left, width - left - split->dividerThickness()})
                split->addSubview(UX::makeWithFrame<UXView>(UXMakeRect(0, 0, length, 50)));
            split->adjustSubviews();
            // No one-point tolerance here, unlike the resize test: the view's size has not
            // changed, so a pane that loses even a point is a failure.
            EXPECT_DOUBLE_EQ(split->subviews()[0]->frame().size.width, left);
            EXPECT_DOUBLE_EQ(UXMaxX(split->subviews()[1]->frame()), width);
        }
    }
}
