// Segmented controls, level indicators and progress indicators: loaded from a layout, drawn at
// scale 1 and 2 (pixel probes), driven by clicks through the application queue, timed on the
// manual clock, and round-tripped through keyed archiving.

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXLevelIndicator.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXToolkitClasses.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Plays the "File's Owner" of kLayout. The loader fills the five references through setField, and
// the segmented control's action arrives in monitorChanged, so a test can reach each control and
// count what the user's clicks sent.
class IndicatorOwner : public UXObject {
    UX_CLASS(IndicatorOwner, UXObject)
public:
    void monitorChanged(UXObject* sender)
    {
        ++actions;
        // Kept as a plain pointer because it serves to compare identity with the expected control;
        // it does not keep the sender alive.
        lastSender = sender;
    }
    // These references retain the controls, so they stay valid after load() has dropped the array
    // of top-level objects.
    UXRef<UXSegmentedControl> monitor;
    UXRef<UXLevelIndicator> lamp;
    UXRef<UXLevelIndicator> meter;
    UXRef<UXProgressIndicator> spinner;
    UXRef<UXProgressIndicator> bar;
    int actions = 0;
    UXObject* lastSender = nullptr;
};

// Builds an outlet setter from a pointer to member, so one template serves the three control
// types. The cast of self is unchecked, so the setter may be registered for IndicatorOwner alone;
// the cast of value is checked, and an object of another kind stores null.
template <class T>
UXClassDescription::OutletSetter setField(UXRef<T> IndicatorOwner::*member)
{
    return [member](UXObject* self, UXObject* value) {
        static_cast<IndicatorOwner*>(self)->*member = dynamic_cast<T*>(value);
    };
}

void registerFixtures()
{
    // The initialiser of a function-local static runs once per process, so the shared registry
    // gets these classes a single time although load() calls this for each window.
    static bool done = [] {
        UXRegisterToolkitClasses();
        UXClassRegistry::shared().add(UXClassDescription::of<IndicatorOwner>()
                                          .withOutlet("monitor", setField(&IndicatorOwner::monitor))
                                          .withOutlet("lamp", setField(&IndicatorOwner::lamp))
                                          .withOutlet("meter", setField(&IndicatorOwner::meter))
                                          .withOutlet("spinner", setField(&IndicatorOwner::spinner))
                                          .withOutlet("bar", setField(&IndicatorOwner::bar))
                                          .withAction("monitorChanged:", &IndicatorOwner::monitorChanged));
        return true;
    }();
    (void)done;
}

// The root view has its origin at 0, 0 and the size of the window that load() makes, so the frames
// below can be read as window points. The tests derive their click and probe positions from these
// numbers: move a frame and its points must move too.
const char* kLayout = R"({
  "objects": [
    {"$class": "UXView", "id": "root", "frame": "{{0, 0}, {300, 120}}", "subviews": [
      {"$class": "UXSegmentedControl", "id": "monitor", "frame": "{{10, 90}, {200, 22}}",
       "segments": [
         {"$class": "UXDictionary", "$entries": {"label": "Source", "tag": 4, "toolTip": "Hear the source"}},
         {"$class": "UXDictionary", "$entries": {"label": "Encoded", "width": 120, "tag": 5}},
         {"$class": "UXDictionary", "$entries": {"label": "Off", "enabled": false}}],
       "selectedSegment": 0},
      {"$class": "UXLevelIndicator", "id": "lamp", "frame": "{{220, 90}, {16, 16}}",
       "levelIndicatorStyle": 1, "minValue": 0, "maxValue": 2, "warningValue": 1, "criticalValue": 2, "value": 0},
      {"$class": "UXLevelIndicator", "id": "meter", "frame": "{{10, 60}, {200, 16}}",
       "levelIndicatorStyle": 2, "minValue": 0, "maxValue": 5, "warningValue": 3, "criticalValue": 4, "value": 2},
      {"$class": "UXProgressIndicator", "id": "spinner", "frame": "{{250, 10}, {32, 32}}", "style": 1,
       "displayedWhenStopped": false},
      {"$class": "UXProgressIndicator", "id": "bar", "frame": "{{10, 20}, {200, 20}}", "style": 0,
       "indeterminate": false, "minValue": 0, "maxValue": 10, "value": 5}
    ]}
  ],
  "connections": [
    {"outlet": "monitor", "source": "File's Owner", "destination": "monitor"},
    {"outlet": "lamp", "source": "File's Owner", "destination": "lamp"},
    {"outlet": "meter", "source": "File's Owner", "destination": "meter"},
    {"outlet": "spinner", "source": "File's Owner", "destination": "spinner"},
    {"outlet": "bar", "source": "File's Owner", "destination": "bar"},
    {"action": "monitorChanged:", "source": "monitor", "destination": "File's Owner"}
  ]
})";

// What load() hands back. The owner is set in every case, while the window stays null if the
// layout did not load.
struct Loaded {
    UXRef<IndicatorOwner> owner;
    UXRef<UXWindow> window;
};

// Loads kLayout for a new owner and puts its root view into a borderless window of the same size.
// The array of loaded objects is local, so after the return the window's view tree and the owner's
// outlets are what hold the controls.
Loaded load(UITestDriver& driver, double scale)
{
    registerFixtures();
    Loaded loaded;
    loaded.owner = UX::make<IndicatorOwner>();
    UXRef<UXArray> objects = UXLayoutLoader::loadLayoutFromJSON(kLayout, loaded.owner, "Indicators");
    auto* root = objects ? objects->objectAtIndexAs<UXView>(0) : nullptr;
    if (!root) {
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns Loaded; the failure is recorded here and the function returns by itself.
        ADD_FAILURE() << "the layout did not load";
        return loaded;
    }
    loaded.window = driver.makeWindow(UXMakeRect(0, 0, 300, 120), UXWindowStyleMaskBorderless);
    // The scale changes the pixels behind a point, not the points: the tests use the same
    // coordinates at 1 and at 2.
    loaded.window->setBackingScaleFactor(scale);
    loaded.window->contentView()->addSubview(root);
    // Advancing by zero adds no time to the manual clock, so a test that counts animation steps
    // starts from an unmoved clock.
    driver.advance(0);
    return loaded;
}

// The thresholds leave room for shading yet keep the four colours apart: (1, 0.8, 0) is yellow and
// not red, since red needs green below 0.3 and yellow needs it above 0.7. Alpha is not looked at.
bool isRed(const UITestDriver::RGBA& c) { return c.r > 0.8 && c.g < 0.3 && c.b < 0.3; }
bool isYellow(const UITestDriver::RGBA& c) { return c.r > 0.8 && c.g > 0.7 && c.b < 0.3; }
bool isGreen(const UITestDriver::RGBA& c) { return c.g > 0.6 && c.r < 0.4 && c.b < 0.4; }
// Green is left free, so lighter blues count as well. A grey can never pass, because equal
// channels cannot be above 0.8 and below 0.3 at once; the graphite check relies on this.
bool isBlue(const UITestDriver::RGBA& c) { return c.b > 0.8 && c.r < 0.3; }

} // namespace

TEST(UXSegmentedControlTest, LoadsItsSegmentsAndTheUserPicksOneWhileCodeSelectsSilently)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // Driver and layout are made anew for each scale, so the second pass starts from the
        // layout's selection and an action count of zero.
        UITestDriver driver;
        Loaded loaded = load(driver, scale);
        UXSegmentedControl* monitor = loaded.owner->monitor;
        ASSERT_TRUE(monitor);
        // An assertion, not an expectation, because the lines below index segments up to 2.
        ASSERT_EQ(monitor->segmentCount(), 3);
        EXPECT_EQ(monitor->labelForSegment(1)->UTF8String(), "Encoded");
        EXPECT_DOUBLE_EQ(monitor->widthForSegment(1), 120);
        EXPECT_EQ(monitor->toolTipForSegment(0)->UTF8String(), "Hear the source");
        EXPECT_FALSE(monitor->isEnabledForSegment(2));
        EXPECT_EQ(monitor->selectedSegment(), 0);
        // Segments 0 and 2 share what the fixed 120 points leave: 40 each.
        EXPECT_EQ(monitor->segmentedCell()->rectForSegment(2, monitor->bounds()), UXMakeRect(160, 0, 40, 22));
        // The control starts at x = 10, so in window points segment 0 spans 10 to 50, segment 1
        // spans 50 to 170 and segment 2 spans 170 to 210. The height 101 is the middle of 90 to
        // 112.
        EXPECT_TRUE(isBlue(driver.pixelAt(loaded.window, UXMakePoint(14, 101)))) << "the selection shows";

        // The user's pick sends the action once; code selects without one.
        driver.click(loaded.window, UXMakePoint(110, 101));
        // The click at 110 hit the centre of segment 1.
        EXPECT_EQ(monitor->selectedSegment(), 1);
        EXPECT_EQ(loaded.owner->actions, 1);
        EXPECT_EQ(loaded.owner->lastSender, monitor);
        EXPECT_TRUE(isBlue(driver.pixelAt(loaded.window, UXMakePoint(110, 101))));
        EXPECT_FALSE(isBlue(driver.pixelAt(loaded.window, UXMakePoint(14, 101))));
        monitor->setSelectedSegment(0);
        EXPECT_EQ(loaded.owner->actions, 1);
        // Tag 5 belongs to segment 1 in the layout; selecting by tag reports whether a segment was
        // found.
        EXPECT_TRUE(monitor->selectSegmentWithTag(5));
        EXPECT_EQ(monitor->selectedSegment(), 1);

        // A disabled segment, and a press that leaves its segment, change nothing.
        driver.click(loaded.window, UXMakePoint(190, 101));
        // The press starts in segment 0 and is released over segment 1, which is already selected.
        // An unchanged selection shows that segment 0 was not picked, and the unchanged count
        // shows that the release sent nothing either.
        driver.drag(loaded.window, UXMakePoint(20, 101), UXMakePoint(110, 101));
        EXPECT_EQ(monitor->selectedSegment(), 1);
        EXPECT_EQ(loaded.owner->actions, 1);
        // An index past the last segment clears the selection to -1; it is not clamped to segment
        // 2.
        monitor->setSelectedSegment(7);
        EXPECT_EQ(monitor->selectedSegment(), -1);
    }
}

TEST(UXLevelIndicatorTest, FillsGreenThenYellowFromTheWarningAndRedFromTheCriticalValue)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        Loaded loaded = load(driver, scale);
        UXLevelIndicator* lamp = loaded.owner->lamp;
        UXLevelIndicator* meter = loaded.owner->meter;
        ASSERT_TRUE(lamp && meter);
        // The middle of the lamp's frame: 220 + 8 and 90 + 8.
        const UXPoint lampCentre = UXMakePoint(228, 98);
        const UITestDriver::RGBA off = driver.pixelAt(loaded.window, lampCentre);
        EXPECT_FALSE(isRed(off) || isYellow(off) || isGreen(off)) << "a lamp at 0 is off";
        // 2 is both the maximum and the critical value, so red must start at the critical value
        // itself and not just above it.
        lamp->setDoubleValue(2);
        driver.advance(0);
        EXPECT_TRUE(isRed(driver.pixelAt(loaded.window, lampCentre))) << "lit";
        lamp->setDoubleValue(std::nan(""));
        EXPECT_DOUBLE_EQ(lamp->doubleValue(), 0) << "not a number: the minimum";
        // The range in the layout is 0 to 2.
        lamp->setDoubleValue(9);
        EXPECT_DOUBLE_EQ(lamp->doubleValue(), 2) << "clamped to the range";

        // Five discrete segments of 40 points: at 2 the first two are lit (green), at 3.5 the
        // third is yellow, at 5 the last is red.
        auto segmentAt = [&](int i) { return driver.pixelAt(loaded.window, UXMakePoint(10 + 40 * i + 20, 68)); };
        // segmentAt reads the window at the moment it is called. Index 1 gives x = 10 + 40 + 20 =
        // 70, the centre of the second segment, and y = 68 is the middle of the meter's height.
        EXPECT_TRUE(isGreen(segmentAt(1)));
        EXPECT_FALSE(isGreen(segmentAt(2)) || isYellow(segmentAt(2)));
        // 3.5 lies between the warning value 3 and the critical value 4, so the fill is yellow.
        meter->setDoubleValue(3.5);
        driver.advance(0);
        EXPECT_TRUE(isYellow(segmentAt(0))) << "the whole fill takes the colour of the value";
        EXPECT_TRUE(isYellow(segmentAt(2)));
        // The fourth segment stands for 3 to 4. At 3.5 its centre is still unlit, so the value is
        // not rounded up to the next whole segment.
        EXPECT_FALSE(isYellow(segmentAt(3)));
        meter->setDoubleValue(5);
        driver.advance(0);
        EXPECT_TRUE(isRed(segmentAt(4)));
        // The scale is part of the name, so the picture of the second pass does not replace that
        // of the first.
        driver.writePNG(loaded.window, "indicators-scale" + std::to_string(int(scale)));
    }
}

TEST(UXProgressIndicatorTest, AnimatesOnATimerOnlyWhileAnimatingAndVisible)
{
    UITestDriver driver;
    Loaded loaded = load(driver, 1);
    UXProgressIndicator* spinner = loaded.owner->spinner;
    UXProgressIndicator* bar = loaded.owner->bar;
    ASSERT_TRUE(spinner && bar);
    EXPECT_EQ(spinner->style(), UXProgressIndicatorSpinningStyle);
    EXPECT_FALSE(spinner->hasAnimationTimer());
    const UXPoint spoke = UXMakePoint(266, 26 + 11); // on the top spoke
    // This point lies right of the spinner, which ends at x = 282, and outside the other controls,
    // so it gives the bare window colour to compare with.
    const UITestDriver::RGBA background = driver.pixelAt(loaded.window, UXMakePoint(292, 5));
    auto isBackground = [&](const UITestDriver::RGBA& c) {
        // Adds up the differences of the three channels; the small tolerance absorbs rounding in
        // the drawing.
        return std::fabs(c.r - background.r) + std::fabs(c.g - background.g) + std::fabs(c.b - background.b) < 0.02;
    };
    EXPECT_TRUE(isBackground(driver.pixelAt(loaded.window, spoke))) << "stopped and not displayed when stopped";

    spinner->startAnimation(nullptr);
    EXPECT_TRUE(spinner->hasAnimationTimer());
    // The phase is read, not assumed to be zero, so the check below holds wherever the animation
    // starts.
    const int phase = spinner->animationPhase();
    // Three intervals and a little more: the extra 0.001 keeps rounding in the product from
    // leaving the third tick just out of reach.
    driver.advance(UXProgressIndicator::kAnimationInterval * 3 + 0.001);
    // The phase counts round the spokes, hence the remainder.
    EXPECT_EQ(spinner->animationPhase(), (phase + 3) % UXProgressIndicator::kSpokes);
    EXPECT_FALSE(isBackground(driver.pixelAt(loaded.window, spoke)));

    // Hidden (itself or by an ancestor) or out of the window: no timer, no frames.
    spinner->superview()->setHidden(true);
    EXPECT_FALSE(spinner->hasAnimationTimer());
    const int hiddenPhase = spinner->animationPhase();
    // Time passes while the view is hidden, so a timer still running would show up as a changed
    // phase.
    driver.advance(1);
    EXPECT_EQ(spinner->animationPhase(), hiddenPhase);
    // Showing the view brings the timer back without a second startAnimation, so hiding must
    // suspend the animation and not end it.
    spinner->superview()->setHidden(false);
    EXPECT_TRUE(spinner->hasAnimationTimer());
    UXRef<UXView> keep(spinner);
    // The parent has to be fetched before the removal, since the detached spinner no longer leads
    // to it.
    UXView* parent = spinner->superview();
    spinner->removeFromSuperview();
    EXPECT_FALSE(spinner->hasAnimationTimer());
    parent->addSubview(spinner);
    EXPECT_TRUE(spinner->hasAnimationTimer());
    spinner->stopAnimation(nullptr);
    EXPECT_FALSE(spinner->hasAnimationTimer());

    // A determinate bar at 5 of 10 fills its left half in the tint; a determinate bar never animates.
    EXPECT_TRUE(isBlue(driver.pixelAt(loaded.window, UXMakePoint(60, 30))));
    // The bar spans x = 10 to 210, so 5 of 10 fills it up to 110. The probes at 60 and 160 are the
    // middles of the filled and the empty half.
    EXPECT_FALSE(isBlue(driver.pixelAt(loaded.window, UXMakePoint(160, 30))));
    bar->startAnimation(nullptr);
    EXPECT_FALSE(bar->hasAnimationTimer());
    bar->stopAnimation(nullptr);

    // The graphite tint turns the fill grey, and its change is announced once.
    int notices = 0;
    // The observer is a bare object that serves as the handle for removal. The block registered
    // with it refers to the local counter, so it must be taken out of the shared centre before
    // this function returns; for that reason no ASSERT, which could return early, stands between
    // here and the removal.
    UXRef<UXObject> observer = UX::make<UXObject>();
    UXNotificationCenter::defaultCenter()->addObserver(observer, UXControlTintDidChangeNotification(), nullptr,
                                                       [&](UXNotification*) { ++notices; });
    UXSetCurrentControlTint(UXGraphiteControlTint);
    // Setting the tint that is already current must not post a second notice.
    UXSetCurrentControlTint(UXGraphiteControlTint);
    bar->setNeedsDisplay(true);
    driver.advance(0);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(isBlue(driver.pixelAt(loaded.window, UXMakePoint(60, 30))));
    // The tint is shared by the whole process, and other tests probe for blue, so it is put back.
    // This is a change as well, which is why the count was checked earlier.
    UXSetCurrentControlTint(UXBlueControlTint);
    UXNotificationCenter::defaultCenter()->removeObserver(observer);
}

TEST(UXIndicatorsArchivingTest, EverySettingSurvivesKeyedArchiving)
{
    UITestDriver driver;
    Loaded loaded = load(driver, 1);
    // Archives an object to a dictionary and builds a new one from it. When there is no archive
    // the decoder is not run, so the error stays null and the message falls back to fixed text.
    // The result may be null, so callers assert on it after the cast.
    auto roundTrip = [](UXObject* object) {
        UXRef<UXDictionary> archive = UXKeyedArchiver::archivedDictionaryWithRootObject(object);
        UXRef<UXError> error;
        UXRef<UXObject> copy = archive ? UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive, &error) : nullptr;
        EXPECT_TRUE(copy) << (error ? error->description()->UTF8String() : std::string("no archive"));
        return copy;
    };
    UXSegmentedControl* monitor = loaded.owner->monitor;
    // The layout selects segment 0; picking another one first shows that the archive carries the
    // current state and not the loaded one.
    monitor->setSelectedSegment(1);
    auto segments = ux_dynamic_cast<UXSegmentedControl>(roundTrip(monitor));
    ASSERT_TRUE(segments);
    ASSERT_EQ(segments->segmentCount(), 3);
    EXPECT_EQ(segments->selectedSegment(), 1);
    EXPECT_EQ(segments->labelForSegment(0)->UTF8String(), "Source");
    EXPECT_DOUBLE_EQ(segments->widthForSegment(1), 120);
    EXPECT_FALSE(segments->isEnabledForSegment(2));
    EXPECT_EQ(segments->segmentedCell()->tagForSegment(1), 5);
    EXPECT_EQ(segments->toolTipForSegment(0)->UTF8String(), "Hear the source");

    // Maximum, warning, critical and current value are 5, 3, 4 and 2, all different, so two
    // settings swapped in the archive would be noticed.
    auto meter = ux_dynamic_cast<UXLevelIndicator>(roundTrip(loaded.owner->meter));
    ASSERT_TRUE(meter);
    EXPECT_EQ(meter->levelIndicatorStyle(), UXDiscreteCapacityLevelIndicatorStyle);
    EXPECT_DOUBLE_EQ(meter->maxValue(), 5);
    EXPECT_DOUBLE_EQ(meter->warningValue(), 3);
    EXPECT_DOUBLE_EQ(meter->criticalValue(), 4);
    EXPECT_DOUBLE_EQ(meter->doubleValue(), 2);

    // Value 5 and maximum 10 differ too, for the same reason.
    auto bar = ux_dynamic_cast<UXProgressIndicator>(roundTrip(loaded.owner->bar));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isIndeterminate());
    EXPECT_DOUBLE_EQ(bar->maxValue(), 10);
    EXPECT_DOUBLE_EQ(bar->doubleValue(), 5);
    auto spinner = ux_dynamic_cast<UXProgressIndicator>(roundTrip(loaded.owner->spinner));
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->style(), UXProgressIndicatorSpinningStyle);
    EXPECT_FALSE(spinner->isDisplayedWhenStopped());
}
