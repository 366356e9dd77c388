// The sampler's factory, top view and control binding, on the fixture layout "OrvaneSynth"
// (tests/data/bundles/SamplerSpine): a top view, a spinner and a test controller with two knobs
// on parameter 900, one on 903, and itself as responder of property 4106.

#include "host/units/SNBankSynthUnit.h"
#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXLocale.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/resources/UXLayoutLoader.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXTextField.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformancePanel.h"
#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/SNSynthUI/SNParamInfoWrapper.h"
#include "src/SNSynthUI/SNSynthCustomView.h"
#include "src/SNSynthUI/SNSynthEditorClasses.h"
#include "src/SNSynthUI/SNSynthFactory.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMSynthPropertyControlBase.h"
#include "src/controls/SNSynthLFOTypeSelector.h"
#include "src/utility/KMUnitParameter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Stands in for a real performance controller and is built by the layout loader from the fixture
// layout. It registers three keys with the arbitrator, maps the knobs and itself to them, and
// notes the calls it receives in `calls`, whose order and content the tests compare. The volume
// and pan knobs arrive through the outlet setters before registration uses them.
class SamplerSpineTestController : public KMSynthViewControllerBase,
                                   public KMSynthPerformancePanel,
                                   public KMSynthPropertyControlBase {
    UX_CLASS(SamplerSpineTestController, KMSynthViewControllerBase)
public:
    void registerParameters() override
    {
        calls.push_back("registerParameters");
        SNArbitrator* a = arbitrator();
        volumeKey = a->registerHandler(this, UX::make<SNEventWrapper>(900u).get());
        panKey = a->registerHandler(this, UX::make<SNEventWrapper>(903u).get());
        // The false at the end makes this a property event and not a parameter. Its key is the one
        // that comes back as "Prop 4106:0:0" when the property changes.
        mappingsKey = a->registerHandler(this, UX::make<SNEventWrapper>(4106u, 0u, 0u, false).get());
        // Both volume knobs share one key, so a value for parameter 900 moves the two together.
        // The controller maps itself as responder, which is how propertyChangedForKey gets called.
        mapControl(volumeA.get(), volumeKey.get());
        mapControl(volumeB.get(), volumeKey.get());
        mapControl(pan.get(), panKey.get());
        mapResponder(this, mappingsKey.get());
    }
    void unregisterParameters() override
    {
        // Without an arbitrator there is nothing to remove. Otherwise all three keys go, and the
        // removal test checks that the arbitrator then lists none.
        if (SNArbitrator* a = arbitrator())
            for (const UXRef<UXString>& key : {volumeKey, panKey, mappingsKey})
                a->removeHandler(this, key.get());
    }
    void synchronizeParameterInfo() override
    {
        calls.push_back("synchronizeParameterInfo");
        // Needs volumeKey, so registerParameters has to run first. The binding test checks that
        // order.
        volumeA->setControlValue(arbitrator()->parameterValueForKey(volumeKey.get()));
    }
    void propertyChangedForKey(UXString* key, float) override { calls.push_back("property " + key->UTF8String()); }
    void cleanup() override
    {
        // Notes whether the arbitrator still has its unit at this moment. That is how the removal
        // test can tell that the controller is cleaned up before the arbitrator.
        calls.push_back(arbitrator() && arbitrator()->sn() ? "cleanup (arbitrator bound)" : "cleanup");
        unregisterParameters();
    }
    UXRef<UXDictionary> customViewPersistentData() const override
    {
        auto data = UXMutableDictionary::dictionary();
        data->setObjectForKey(UXStr("kept"), "test");
        return data;
    }
    // Keeps the object it was given, so a test can check that the very same dictionary came
    // through the view.
    void setCustomViewPersistentData(UXDictionary* data) override { handed = data; }
    void expandToMinimumWidth() override { calls.push_back("expandToMinimumWidth"); }

    void setVolumeA(KMKnobView* k) { volumeA = k; }
    void setVolumeB(KMKnobView* k) { volumeB = k; }
    void setPan(KMKnobView* k) { pan = k; }

    std::vector<std::string> calls;
    UXRef<UXDictionary> handed;
    UXRef<KMKnobView> volumeA, volumeB, pan;
    UXRef<UXString> volumeKey, panKey, mappingsKey;
};

UXRef<UXBundle> spineBundle()
{
    // Without the variable the path is relative to the working directory, so the tests must then
    // be started from the top of the source tree.
    const char* source = std::getenv("TESSEL_SOURCE_DIR");
    const std::string root = source ? source : ".";
    return UX::make<UXBundle>(std::string_view("org.tessel.test.samplerspine"),
                              std::string_view(root + "/tests/data/bundles/SamplerSpine"));
}

void registerTestClasses()
{
    SNSynthRegisterEditorClasses();
    // The registry is shared by the whole process while SetUp runs before each test, so the flag
    // keeps the test class from being added again.
    static std::once_flag once;
    std::call_once(once, [] {
        using C = SamplerSpineTestController;
        UXClassRegistry::shared().add(UXClassDescription::of<C>("KMSynthViewControllerBase")
                                          .withWeakOutlet("spinner", &C::setSpinner)
                                          .withWeakOutlet("progressTextField", &C::setProgressTextField)
                                          .withOutlet("volumeA", &C::setVolumeA)
                                          .withOutlet("volumeB", &C::setVolumeB)
                                          .withOutlet("pan", &C::setPan));
    });
}

// Fixture for the editor tests: a simulated sampler unit, a window, and the fixture bundle
// registered for the factory class. Most tests begin with open(), which builds the view through
// the factory and finds the controller the layout made.
class SamplerEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestClasses();
        bundle = spineBundle();
        // The factory finds its layout through the bundle registered for its class, so this has to
        // come before open(). The class must be known too, which is why registerTestClasses() runs
        // first.
        UXBundle::registerClass(SNSynthFactory::staticClassName(), bundle.get());
        unit = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        window = driver.makeWindow(UXMakeRect(0, 0, 800, 200));
    }
    void TearDown() override
    {
        // Taking the view out of the window runs the controller's and arbitrator's cleanup while
        // the unit and window still exist. A test that never opened the editor, or has let go of
        // its view, skips this.
        if (view)
            view->removeFromSuperview();
        // The registration outlives the test, so the usual bundle is put back. Otherwise later
        // code in the process would load the fixture layout.
        UXBundle::registerClass(SNSynthFactory::staticClassName(), UXBundle::editorsBundle());
    }
    // Opens the editor in the window.
    void open()
    {
        UXRef<UXView> made = UX::make<SNSynthFactory>()->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0));
        // The cast gives null both when the factory made no view and when it made one of another
        // class, so the assertion below covers the two.
        view = UXRef<SNSynthCustomView>(dynamic_cast<SNSynthCustomView*>(made.get()));
        ASSERT_TRUE(view);
        controller = dynamic_cast<SamplerSpineTestController*>(view->performanceController());
        ASSERT_NE(controller, nullptr);
        window->contentView()->addSubview(view.get());
    }
    UXPoint knobCentre(KMKnobView* knob) const
    {
        // The knob's drawn rectangle need not fill its view, so the centre is taken from the
        // rectangle. Passing null as the view converts to window coordinates, as the test driver
        // expects.
        const UXRect r = knob->knobRectangle();
        return knob->convertPointToView(UXMakePoint(UXMidX(r), UXMidY(r)), nullptr);
    }

    UITestDriver driver;
    UXRef<UXBundle> bundle;
    UXRef<SNSimulatedUnit> unit;
    UXRef<UXWindow> window;
    UXRef<SNSynthCustomView> view;
    // A plain pointer taken from the view's controller. Tests that use it after removal still hold
    // `view`.
    SamplerSpineTestController* controller = nullptr;
};

TEST_F(SamplerEditorTest, WithoutTheLayoutTheFactoryLogsAndMakesNoView)
{
    // An empty folder serves as the bundle, so there is no layout to find. It replaces the bundle
    // that SetUp registered, and TearDown puts the usual one back.
    TemporaryFolder empty;
    UXRef<UXBundle> none = UX::make<UXBundle>(std::string_view("org.tessel.test.empty"), empty.path().string());
    UXBundle::registerClass(SNSynthFactory::staticClassName(), none.get());
    LogCapture log;
    auto factory = UX::make<SNSynthFactory>();
    EXPECT_FALSE(factory->uiViewForSoundNode(unit.get(), UXMakeSize(0, 0)));
    EXPECT_TRUE(log.contains("Unable to load nib for view."));
    EXPECT_EQ(factory->interfaceVersion(), 0u);
    EXPECT_EQ(factory->description()->UTF8String(), "Orvane Sample Playback Synth");
}

TEST_F(SamplerEditorTest, BindingCreatesTheArbitratorAndMakesTheControllerReady)
{
    open();
    SNArbitrator* arbitrator = view->arbitrator();
    ASSERT_NE(arbitrator, nullptr);
    EXPECT_EQ(arbitrator->sn(), unit.get());
    EXPECT_EQ(controller->arbitrator(), arbitrator);
    EXPECT_TRUE(controller->viewReady());
    // The whole list is compared, so this also shows that each call came once: first the
    // registration, then the synchronisation that uses its keys.
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"registerParameters", "synchronizeParameterInfo"}));
    ASSERT_NE(controller->spinner(), nullptr);
    EXPECT_TRUE(controller->spinner()->isHidden());
    EXPECT_FALSE(controller->spinner()->isAnimating());
    EXPECT_TRUE(controller->progressTextField()->isHidden());
    EXPECT_FALSE(view->mouseDownCanMoveWindow());

    // A second unit is bound to the view that is already open. The arbitrator must stay the same
    // object, since the controller already points to it.
    UXRef<SNSimulatedUnit> second = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
    view->setSN(second.get());
    EXPECT_EQ(view->arbitrator(), arbitrator) << "the same arbitrator takes the new unit";
    EXPECT_EQ(arbitrator->sn(), second.get());
}

TEST_F(SamplerEditorTest, TheSpinnerTurnsFromTheLayoutUntilReadyAndGraphiteWhenNotReady)
{
    open();
    // open() left the controller ready, with the spinner hidden and still. Going back to not ready
    // must show and start it again, along with the progress text.
    controller->makeReady(false);
    UXProgressIndicator* spinner = controller->spinner();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_TRUE(spinner->usesThreadedAnimation());
    EXPECT_EQ(spinner->controlTint(), UXGraphiteControlTint);
    EXPECT_FALSE(controller->progressTextField()->isHidden());
    EXPECT_FALSE(controller->viewReady());

    // Straight from the layout (before binding) the controller woke and started the spinner.
    UXRef<UXArray> objects =
        UXLayoutLoader::loadLayoutNamed(SNSynthFactory::kLayoutName, bundle.get(), UX::make<SNSynthFactory>().get());
    ASSERT_TRUE(objects);
    // Index 1 is the controller's place among the layout's top objects. If the fixture layout's
    // order changes, the cast gives null and the assertion below stops the test.
    auto* loaded = dynamic_cast<SamplerSpineTestController*>(objects->objectAtIndex(1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->spinner()->isAnimating());
    EXPECT_FALSE(loaded->spinner()->isHidden());
}

TEST_F(SamplerEditorTest, MappingRules)
{
    open();
    auto* c = controller;
    UXString* volume = c->volumeKey.get();
    auto objects = [&](UXString* key) { return c->objectsForKey(key); };
    // Mapped twice: listed once.
    c->mapControl(c->volumeA.get(), volume);
    // The list keeps the order of mapping, A before B, and mapping A again neither repeats it nor
    // moves it.
    EXPECT_EQ(objects(volume), (std::vector<UXObject*>{c->volumeA.get(), c->volumeB.get()}));
    EXPECT_EQ(c->keyForControl(c->volumeB.get()), volume);
    EXPECT_EQ(c->volumeB->controlOwner(), static_cast<KMSynthControllerBase*>(c));

    // A responder joins a key that lists controls; leaving a key of two leaves the other.
    c->mapResponder(c, c->panKey.get());
    EXPECT_EQ(objects(c->panKey.get()), (std::vector<UXObject*>{c->pan.get(), c}));
    c->unmapResponder(c, c->panKey.get());
    EXPECT_EQ(objects(c->panKey.get()), (std::vector<UXObject*>{c->pan.get()}));
    // From a key of one, the list goes whoever is named.
    c->unmapResponder(c, c->panKey.get());
    EXPECT_TRUE(objects(c->panKey.get()).empty());

    // Unmapping one control of two drops the key's whole list.
    c->unmapControl(c->volumeA.get());
    EXPECT_TRUE(objects(volume).empty());
    EXPECT_EQ(c->keyForControl(c->volumeA.get()), nullptr);
    EXPECT_EQ(c->volumeA->controlKey(), nullptr);
    EXPECT_EQ(c->volumeA->controlOwner(), nullptr);
    // The two lookups differ: objectsForKey reads the key's list, which is now gone, while
    // keyForControl still finds the key for B. setControlValue goes by the list, so B no longer
    // gets values.
    EXPECT_EQ(c->keyForControl(c->volumeB.get()), volume) << "the other control keeps its own key";
    const float before = c->volumeB->controlValue();
    c->setControlValue(0.3f, volume);
    EXPECT_EQ(c->volumeB->controlValue(), before) << "but follows the key no more";

    auto stranger = UX::makeWithFrame<KMKnobView>(UXMakeRect(0, 0, 50, 50));
    EXPECT_EQ(c->keyForControl(stranger.get()), nullptr);
}

TEST_F(SamplerEditorTest, AKnobDragSetsTheParameterFramedByGesturesAsTheArbitrator)
{
    open();
    // Lets the work that opening left pending run before the recorder exists, so that only the
    // drag's calls are counted.
    driver.advance(0.1);
    SNCallRecorder calls;
    KMKnobView* knob = controller->volumeA.get();
    const UXPoint centre = knobCentre(knob);
    // The press is 15 points off the knob's centre and the drag goes 10 points sideways. The
    // release is given at the place where the drag ended.
    driver.mouseDown(window.get(), UXMakePoint(centre.x, centre.y + 15));
    driver.dragBy(window.get(), 10, 0);
    driver.mouseUp(window.get(), UXMakePoint(centre.x + 10, centre.y + 15));
    driver.advance(0.1);

    auto edits = calls.edits();
    // One drag makes exactly three edits: event type 1 begins the gesture, the parameter is set
    // once, and event type 2 ends the gesture. Each carries parameter 900 and the arbitrator's
    // name as sender.
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_STREQ(edits[0].call, "SNEventListenerNotify");
    EXPECT_EQ(edits[0].eventType, 1u);
    EXPECT_STREQ(edits[1].call, "SNParameterSet");
    EXPECT_STREQ(edits[2].call, "SNEventListenerNotify");
    EXPECT_EQ(edits[2].eventType, 2u);
    UXRef<SNParamInfoWrapper> info = view->arbitrator()->paramInfoForKey(controller->volumeKey.get());
    for (const SNCallRecord& r : edits) {
        EXPECT_EQ(r.id, 900u);
        EXPECT_EQ(r.sender, "SNArbitrator");
    }
    EXPECT_GE(edits[1].value, info->minValue());
    EXPECT_LE(edits[1].value, info->maxValue());
    EXPECT_NE(edits[1].value, 0.0f) << "the drag moved the value";
}

TEST_F(SamplerEditorTest, HostAutomationMovesBothKnobsOfTheKeyAndPropertyEventsReachTheResponder)
{
    open();
    driver.advance(0.1);
    // The change starts in the unit, not in a knob. It arrives only as the driver's time moves on,
    // so the knobs are read after the advance. Pan has its own key, for 903, and must not take the
    // value.
    unit->automateParameter(900, 0, 0, 0.625f);
    driver.advance(0.1);
    EXPECT_FLOAT_EQ(controller->volumeA->controlValue(), 0.625f);
    EXPECT_FLOAT_EQ(controller->volumeB->controlValue(), 0.625f);
    EXPECT_NE(controller->pan->controlValue(), 0.625f);

    controller->calls.clear();
    uint32_t remove = 1001;
    // The test sets 4108, yet the responder hears of 4106: the unit reports the second property as
    // changed in answer to the first. The earlier calls were cleared, so this one must stand
    // alone.
    ASSERT_EQ(SoundNodeSetProperty(unit.get(), 4108, 0, 0, &remove, sizeof remove), kSNNoErr);
    driver.advance(0.1);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"property Prop 4106:0:0"}));
}

TEST_F(SamplerEditorTest, NarrowerThanTheMinimumWidthQueuesTheWideningForALaterTurn)
{
    open();
    controller->calls.clear();
    // 790 is the narrowest width that queues nothing, and 789 is the first that does. advance(0)
    // runs the queued turn without moving time on, so the call must be missing before it and
    // present after it.
    view->setFrameSize(UXMakeSize(790, 200));
    driver.advance(0);
    EXPECT_TRUE(controller->calls.empty());
    view->setFrameSize(UXMakeSize(789, 200));
    EXPECT_TRUE(controller->calls.empty()) << "not inside the resize";
    // The frame keeps the narrow width, because the test controller only notes the request and
    // doesn't widen anything.
    EXPECT_EQ(view->frame().size.width, 789);
    driver.advance(0);
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"expandToMinimumWidth"}));
}

TEST_F(SamplerEditorTest, RemovalCleansUpTheControllerThenTheArbitrator)
{
    open();
    // Taken before the removal. The test still holds the view afterwards, so the arbitrator and
    // the controller can be inspected in their cleaned-up state.
    SNArbitrator* arbitrator = view->arbitrator();
    controller->calls.clear();
    view->removeFromSuperview();
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"cleanup (arbitrator bound)"}));
    EXPECT_EQ(arbitrator->sn(), nullptr);
    EXPECT_TRUE(arbitrator->registeredKeys().empty());
    EXPECT_EQ(arbitrator->activeVoices(), nullptr);
    const float before = controller->volumeA->controlValue();
    // The unit still lives and changes its value, but no listener is left to pass it on. The knob
    // must stay where it was, even after time has moved on.
    unit->automateParameter(900, 0, 0, 0.9f);
    driver.advance(0.2);
    EXPECT_EQ(controller->volumeA->controlValue(), before);
    // Letting go of the view here means TearDown finds none and doesn't remove it a second time.
    view = nullptr;
}

TEST_F(SamplerEditorTest, PersistentDataPassesThroughTheController)
{
    open();
    UXRef<UXDictionary> data = view->customViewPersistentData();
    ASSERT_TRUE(data);
    // The one entry is "kept", which the test controller puts in. The view passes the dictionary
    // on without adding anything of its own.
    EXPECT_EQ(data->count(), 1u);
    auto given = UXMutableDictionary::dictionary();
    view->setCustomViewPersistentData(given.get());
    EXPECT_EQ(controller->handed.get(), given.get());
}

TEST_F(SamplerEditorTest, TheBackgroundIsAThreeColourGradientFromLeftToRight)
{
    open();
    // The same points are read at both scales, since positions are in points and not pixels. At
    // scale 2 a gradient measured in pixels would miss these colours.
    for (double scale : {1.0, 2.0}) {
        window->setBackingScaleFactor(scale);
        UXRef<UXGraphicsContext> shot = driver.snapshot(window.get());
        auto at = [&](double x) { return UITestDriver::pixel(shot.get(), window.get(), UXMakePoint(x, 190)); };
        // The window is 800 points wide, so 0.5 and 799.5 lie just inside its two edges and 400 is
        // the middle stop.
        const auto left = at(0.5), middle = at(400), right = at(799.5);
        EXPECT_NEAR(left.r, 0.27, 0.02) << scale;
        EXPECT_NEAR(middle.r, 0.0, 0.02) << scale;
        EXPECT_NEAR(right.r, 0.22, 0.02) << scale;
        EXPECT_NEAR(right.b, 0.23, 0.02) << scale;
        // Red falls from 0.27 at the left edge to 0 at 400, so at 200 it should be half of 0.27,
        // which is 0.135.
        EXPECT_NEAR(at(200).r, 0.135, 0.02) << "halfway between the first two stops, at scale " << scale;
    }
}

} // namespace

namespace {

// What the sampler relies on from the shared controls and the parameter descriptor.
TEST_F(SamplerEditorTest, AKnobTakesTheMouseOnlyWithAKeyAndEnabledAndReportsOnlyTheUsersEdits)
{
    open();
    driver.advance(0.1);
    KMKnobView* knob = controller->volumeA.get();
    const UXPoint centre = knobCentre(knob);
    // The same gesture as in the drag test, repeated under different states of the knob. The
    // advance at the end lets its effects arrive before the calls are counted.
    auto dragOnce = [&] {
        driver.mouseDown(window.get(), UXMakePoint(centre.x, centre.y + 15));
        driver.dragBy(window.get(), 10, 0);
        driver.mouseUp(window.get(), UXMakePoint(centre.x + 10, centre.y + 15));
        driver.advance(0.1);
    };
    SNCallRecorder calls;
    controller->setControlValue(0.4f, controller->volumeKey.get());
    EXPECT_FLOAT_EQ(knob->controlValue(), 0.4f);
    EXPECT_TRUE(calls.edits().empty()) << "a value from the unit is not reported back";

    // A refused press sets nothing and begins no gesture (the knob's release still reports an
    // end, which the shared knob does for every release).
    auto setsAndBegins = [&] {
        // Adds the parameter sets and the gesture begins, each begin counting as 1. End events are
        // left out, so a refused press gives 0 even though its release is reported.
        size_t n = calls.named("SNParameterSet").size();
        for (auto [type, id] : calls.gestures())
            n += type == kSNEvent_BeginParameterChangeGesture;
        return n;
    };
    knob->setEnabled(false);
    dragOnce();
    EXPECT_EQ(setsAndBegins(), 0u) << "disabled";
    knob->setEnabled(true);
    // Unmapping takes away the knob's key, and with it the whole list for volume. Mapping the knob
    // again further down restores its key, and the full set of three edits comes back: begin, set
    // and end.
    controller->unmapControl(knob);
    calls.clear();
    dragOnce();
    EXPECT_TRUE(calls.edits().empty()) << "no key: not even the end reaches the unit";
    controller->mapControl(knob, controller->volumeKey.get());
    dragOnce();
    EXPECT_EQ(calls.edits().size(), 3u);
}

TEST_F(SamplerEditorTest, LFOWaveformCodesTravelAsTheUnsignedProperty)
{
    open();
    // The selector is made in code, as the fixture layout has none. It gets its key from the
    // arbitrator directly and is then mapped like a knob.
    auto selector = UX::makeWithFrame<SNSynthLFOTypeSelector>(UXMakeRect(0, 0, 120, 80));
    constexpr uint32_t kLFO = 0x10000000;
    UXRef<UXString> key =
        view->arbitrator()->registerHandler(controller, UX::make<SNEventWrapper>(4180u, 7u, kLFO, false).get());
    controller->mapControl(selector.get(), key.get());
    for (int64_t code : {25, 26, 27, 28, 29, 75, 76}) {
        selector->setControlValue(float(code));
        // Reports the selector's new value as a control's own edit would. The code travels as a
        // float and is stored as a 32-bit integer, and whole numbers this small pass through a
        // float exactly.
        controller->valueChanged(selector.get());
        uint32_t stored = 0;
        uint32_t size = sizeof stored;
        // Read straight from the unit, with the same 7 and kLFO as in the registration, so the
        // check doesn't depend on the arbitrator. The arbitrator's own reading is compared after
        // it.
        ASSERT_EQ(SoundNodeGetProperty(unit.get(), 4180, 7, kLFO, &stored, &size), kSNNoErr);
        EXPECT_EQ(stored, uint32_t(code));
        EXPECT_EQ(view->arbitrator()->parameterValueForKey(key.get()), float(code));
    }
    // The selector belongs to this test while the controller lives on until TearDown, so the
    // mapping is undone here.
    controller->unmapControl(selector.get());
}

TEST_F(SamplerEditorTest, ParameterTextsComeFromTheUnitWithFlagBit21ElseFromTheLocaleNumber)
{
    const KMUnitParameter plain(unit.get(), 900);
    const float value = 0.123f;
    // Sets a comma as decimal sign and a point between groups of three digits. A comma in the text
    // therefore shows that the number came from the locale.
    UXScopedLocale comma(UXLocale(",", ".", {3}));
    const std::string number = plain.stringFromValue(&value)->UTF8String();
    EXPECT_NE(number.find(','), std::string::npos) << number << ": the locale's number";
    std::string error;
    ASSERT_TRUE(unit->runHook("parameterTexts", nlohmann::json{{"parameter", 900}}, &error)) << error;
    // A new descriptor is made after the hook has switched the unit's texts on, as `plain` was
    // made before it. The expected "0.12" has a point although the comma locale still applies, so
    // the text can't be the locale's number.
    const KMUnitParameter texted(unit.get(), 900);
    EXPECT_EQ(texted.stringFromValue(&value)->UTF8String(), "0.12") << "the unit's own text";

    // Value names come first: a unit with named values answers the name, whatever the flags.
    UXRef<SNSimulatedUnit> bank = SNSimulatedUnitCatalog::shared().makeUnit(SNBankSynthUnit::kUnitName);
    // The value 1 answers the name "Medium", where a plain number would have been formatted by the
    // locale.
    const KMUnitParameter named(bank.get(), SNBankSynthUnit::kVoiceQualityParameter);
    const float medium = 1;
    EXPECT_EQ(named.stringFromValue(&medium)->UTF8String(), "Medium");
}

} // namespace
