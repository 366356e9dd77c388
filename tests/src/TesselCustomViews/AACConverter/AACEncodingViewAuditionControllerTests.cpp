// The AAC converter's audition tab: the clip lamps and held readouts while the unit renders
// (stereo and mono), the dark red of peaks above 0 dB (pixels at scale 1 and 2), held values
// that only rise, the reset, the poll's reads, the monitor control and the disclosure.

#include "platform/graphics/UXColor.h"
#include "platform/ui/UXLevelIndicator.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/AACConverter/AACConverterStrings.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewAuditionController.h"
#include "tests/src/TesselCustomViews/AACConverter/AACEditorFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using Unit = SNAACConverterUnit;
using A = AACEncodingViewAuditionController;

// Renders while the clock runs, as a host does.
void renderFor(UITestDriver& driver, Unit* unit, double seconds)
{
    // The 1e-9 absorbs the rounding of the repeated additions: 0.3 s gives exactly 12 steps of
    // 0.025, where a sum ending just below 0.3 would otherwise add a thirteenth.
    for (double t = 0; t < seconds - 1e-9; t += 0.025) {
        unit->render(0.025);
        driver.advance(0.025);
    }
}

std::string text(const UXTextField* field) { return field->stringValue()->UTF8String(); }

// Exact comparison works here because the components asked for, 0, 0.5 and 1, have exact
// floating-point values. A field without a text colour matches nothing.
bool isColour(const UXTextField* field, double r, double g, double b)
{
    const UXColor* c = field->textColor();
    return c && c->redComponent() == r && c->greenComponent() == g && c->blueComponent() == b &&
           c->alphaComponent() == 1;
}
bool isDarkRed(const UXTextField* field) { return isColour(field, 0.5, 0, 0); }
bool isBlack(const UXTextField* field) { return isColour(field, 0, 0, 0); }

// Whether the field's text has a pixel of dark red ink (reddish, far from grey).
bool hasRedInk(UITestDriver& driver, UXWindow* window, const UXTextField* field)
{
    // The snapshot shows what was last drawn, so callers display the window first.
    UXRef<UXGraphicsContext> shot = driver.snapshot(window);
    const UXRect r = field->convertRectToView(field->bounds(), nullptr);
    // Half-point steps reach each pixel of the field at scale 2 as well as at scale 1. The red
    // limit of 0.3 lies below the text's 0.5, so strokes blended with the background can still
    // count, while grey and black fail because their channels are equal.
    for (double x = r.origin.x; x < r.origin.x + r.size.width; x += 0.5)
        for (double y = r.origin.y; y < r.origin.y + r.size.height; y += 0.5) {
            const UITestDriver::RGBA p = UITestDriver::pixel(shot, window, UXMakePoint(x, y));
            if (p.r > 0.3 && p.g < 0.2 && p.b < 0.2)
                return true;
        }
    return false;
}

// Opening is left to each test instead of SetUp, because the tests differ in unit and scale. The
// audition pointer is borrowed from the editor and is replaced at each open.
struct AuditionTest : ::testing::Test {
    UITestDriver driver;
    AACEditor opened;
    A* audition = nullptr;
    void open(const char* unit = Unit::kUnitName, double scale = 1)
    {
        opened = AACEditor::open(driver, unit, {}, scale);
        audition = opened.editor->auditionControllerObject();
        ASSERT_TRUE(audition);
        opened.unit->setRendering(true);
    }
    // The two-scale test has already closed its last editor when this runs, so closing has to bear
    // being called twice.
    void TearDown() override { opened.close(); }
    void level(float dB) { opened.unit->automateParameter(Unit::kTestSignalLevelParameter, kSNScope_Global, 0, dB); }
    const A::ReadoutState& readout(int r) const { return audition->readout(r); }
};

} // namespace

TEST_F(AuditionTest, AboveFullScaleTheLampsLightAndTheHeldPeaksTurnDarkRedAtBothScales)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        open(Unit::kUnitName, scale);
        // The details must be open for the pixel checks below, since the readouts inside them are
        // not drawn while they are hidden.
        audition->expand(true);
        level(1);
        renderFor(driver, opened.unit, 0.3);
        // A lamp's value is 2 when lit and 0 when off.
        EXPECT_EQ(audition->sourceClipIndicatorView()->doubleValue(), 2);
        EXPECT_EQ(audition->encoderClipIndicatorView()->doubleValue(), 2);
        // The expected peaks follow from the 1 dB level by fixed offsets: sil reads 0.5 above ssl,
        // esl 0.3 above and eil 0.8 above, and each right readout is 1 below its left one. For eir
        // that makes 1 + 0.8 - 1 = 0.8, which is over.
        struct Case {
            int readout;
            const char* peak;
            bool over;
        };
        // The right channel is 1 dB lower: its sample peak sits at exactly 0.0.
        for (const Case& c : {Case{A::ssl, "1.0", true}, Case{A::sil, "1.5", true}, Case{A::ssr, "0.0", false},
                              Case{A::sir, "0.5", true}, Case{A::esl, "1.3", true}, Case{A::esr, "0.3", true},
                              Case{A::eil, "1.8", true}, Case{A::eir, "0.8", true}}) {
            SCOPED_TRACE(A::readoutName(c.readout));
            const A::ReadoutState& r = readout(c.readout);
            EXPECT_EQ(text(r.field), c.peak);
            EXPECT_EQ(r.indicator->doubleValue(), c.over ? 2 : 0);
            EXPECT_EQ(c.over ? isDarkRed(r.field) : isBlack(r.field), true);
        }
        // The number of clips depends on how much was rendered, so the text is compared with the
        // controller's own count and only required to be above zero.
        EXPECT_EQ(text(readout(A::ssl).countField), std::to_string(readout(A::ssl).countValue));
        EXPECT_GT(readout(A::ssl).countValue, 0);
        EXPECT_TRUE(isDarkRed(readout(A::ssl).countField));
        // A peak of exactly 0.0 is not over: it adds no clip, and both of its fields stay black.
        EXPECT_EQ(text(readout(A::ssr).countField), "0");
        EXPECT_TRUE(isBlack(readout(A::ssr).countField));
        opened.window->display();
        EXPECT_TRUE(hasRedInk(driver, opened.window, readout(A::ssl).field));
        EXPECT_FALSE(hasRedInk(driver, opened.window, readout(A::ssr).field));
        EXPECT_EQ(text(readout(A::ssm).field), "-60.0") << "the mono readouts stay";
        opened.close();
    }
}

TEST_F(AuditionTest, HeldValuesOnlyRiseAndTheResetClearsEveryReadout)
{
    open();
    level(1);
    renderFor(driver, opened.unit, 0.2);
    level(-20);
    // Lowering the level renders nothing by itself, so this is still the total of the loud part.
    // The quiet rendering that follows must leave it unchanged.
    const int64_t clips = opened.unit->stats()[0].clippedSamples;
    renderFor(driver, opened.unit, 0.2);
    EXPECT_EQ(text(readout(A::ssl).field), "1.0");
    EXPECT_EQ(readout(A::ssl).countValue, clips);

    opened.unit->clearCalls();
    audition->resetClip(nullptr);
    // The reset has to reach the unit as well as the fields; otherwise the next poll could bring
    // the old peaks back.
    EXPECT_EQ(opened.property(Unit::kResetStatsProperty), 1u);
    EXPECT_EQ(audition->sourceClipIndicatorView()->doubleValue(), 0);
    EXPECT_EQ(audition->encoderClipIndicatorView()->doubleValue(), 0);
    // The loop relies on the readouts from ssl to eir being consecutive values; the mono ones lie
    // outside that range.
    for (int r = A::ssl; r <= A::eir; ++r) {
        SCOPED_TRACE(A::readoutName(r));
        EXPECT_EQ(text(readout(r).field), "-60.0");
        EXPECT_EQ(text(readout(r).countField), "0");
        EXPECT_TRUE(isBlack(readout(r).field));
        EXPECT_TRUE(isBlack(readout(r).countField));
        EXPECT_EQ(readout(r).indicator->doubleValue(), 0);
    }
    // The level is still -20, so the readout climbs from -60.0 to -20.0. Seeing 1.0 here would
    // mean that the old peak had survived the reset somewhere.
    renderFor(driver, opened.unit, 0.2);
    EXPECT_EQ(text(readout(A::ssl).field), "-20.0");
    EXPECT_EQ(audition->sourceClipIndicatorView()->doubleValue(), 0);

    // At exactly 0 dB the left peak holds 0.0 but stays black, its lamp off.
    level(0);
    renderFor(driver, opened.unit, 0.2);
    EXPECT_EQ(text(readout(A::ssl).field), "0.0");
    EXPECT_TRUE(isBlack(readout(A::ssl).field));
    EXPECT_EQ(readout(A::ssl).indicator->doubleValue(), 0);
    // The inter-sample peak runs 0.5 above the sample peak, so at 0 dB it is over and lights its
    // own lamp although its neighbour stays off.
    EXPECT_EQ(readout(A::sil).indicator->doubleValue(), 2);
}

TEST_F(AuditionTest, AMonoUnitFeedsOnlyTheMonoReadoutsAndAFailedReadShowsNothingNew)
{
    open(Unit::kMonoUnitName);
    // Item 1 of the inner tab view holds the mono readouts; the editor picks it from the unit.
    EXPECT_EQ(audition->monoStereoTabViewObject()->indexOfSelectedTabViewItem(), 1);
    level(2);
    renderFor(driver, opened.unit, 0.2);
    // The offsets are those of the stereo unit's left channel, here added to 2 dB: 2.0, 2.5, 2.3
    // and 2.8.
    EXPECT_EQ(text(readout(A::ssm).field), "2.0");
    EXPECT_EQ(text(readout(A::sim).field), "2.5");
    EXPECT_EQ(text(readout(A::esm).field), "2.3");
    EXPECT_EQ(text(readout(A::eim).field), "2.8");
    for (int r = A::ssl; r <= A::eir; ++r)
        EXPECT_EQ(text(readout(r).field), "-60.0") << A::readoutName(r);
    EXPECT_EQ(audition->sourceClipIndicatorView()->doubleValue(), 2);

    LogCapture log;
    SNSimulatedFailure failure;
    failure.status = kSNErr_InvalidProperty;
    // A failed read must leave the structure at its floor, peaks of -60 and no clips, instead of
    // unset memory. Such values cannot raise a held readout, so a failure shows nothing new.
    opened.unit->injectFailure(SNSimulatedCall::GetProperty, Unit::kPeakStatsProperty, failure);
    SNAACPeakStats stats;
    opened.editor->getPeakStats(&stats);
    EXPECT_EQ(stats.encodedRight.samplePeak, -60.0f);
    EXPECT_EQ(stats.sourceLeft.interSampleClips, 0);
    EXPECT_TRUE(log.contains("error getting peak stats: -10902") || log.contains("error getting peak stats:"));
    renderFor(driver, opened.unit, 0.2);
    EXPECT_EQ(text(readout(A::ssm).field), "2.0");
    audition->resetClip(nullptr);
    EXPECT_EQ(text(readout(A::ssm).field), "-60.0");
}

TEST_F(AuditionTest, ThePollReadsTheStatisticsTwiceATickOnlyWhileTheTabIsShown)
{
    open();
    opened.unit->clearCalls();
    // Four periods of 0.075 s with two reads each make the 8 expected below. The extra millisecond
    // keeps rounding from leaving the fourth tick just out of reach.
    driver.advance(0.075 * 4 + 0.001);
    EXPECT_EQ(opened.propertyReads(Unit::kPeakStatsProperty), 8u);
    opened.editor->tabViewObject()->selectTabViewItemAtIndex(1);
    opened.unit->clearCalls();
    // A full second would hold 13 ticks if the poll went on behind the other tab.
    driver.advance(1);
    EXPECT_EQ(opened.propertyReads(Unit::kPeakStatsProperty), 0u);
    opened.editor->tabViewObject()->selectTabViewItemAtIndex(0);
    // Slightly more than one period, so the restarted poll has had time for one tick, which is two
    // reads.
    driver.advance(0.08);
    EXPECT_EQ(opened.propertyReads(Unit::kPeakStatsProperty), 2u);
}

TEST_F(AuditionTest, TheMonitorControlAndTheUnitsSourceFollowEachOther)
{
    open();
    UXSegmentedControl* monitor = audition->monitorControlView();
    // The segments and the property count in opposite ways: segment 1 is the encoder, for which
    // the property holds 0, and segment 0 is the source, for which it holds 1.
    EXPECT_EQ(monitor->selectedSegment(), 1);
    EXPECT_EQ(monitor->toolTip()->UTF8String(), "Hot Key: 1, 2");
    monitor->setSelectedSegment(0);
    audition->monitorChanged(monitor);
    EXPECT_EQ(opened.property(Unit::kMonitorSourceProperty), 1u);
    EXPECT_FALSE(opened.editor->isMonitoringEncoder());
    // A change made outside the editor shows on the tab.
    opened.unit->changeProperty(Unit::kMonitorSourceProperty, kSNScope_Global, 0, {0, 0, 0, 0});
    driver.advance(0.1);
    EXPECT_EQ(monitor->selectedSegment(), 1);
    // A running test hides the control.
    opened.unit->changeProperty(Unit::kListeningTestProperty, kSNScope_Global, 0, {1, 0, 0, 0});
    driver.advance(0.1);
    EXPECT_TRUE(monitor->isHidden());
    opened.unit->changeProperty(Unit::kListeningTestProperty, kSNScope_Global, 0, {0, 0, 0, 0});
    driver.advance(0.1);
    EXPECT_FALSE(monitor->isHidden());

    LogCapture log;
    SNSimulatedFailure failure;
    failure.status = kSNErr_NotWritable;
    // The unit refuses the write, so the editor must go on reporting the encoder, which is what
    // the unit still plays. Updating the cache before checking the status would break this.
    opened.unit->injectFailure(SNSimulatedCall::SetProperty, Unit::kMonitorSourceProperty, failure);
    opened.editor->monitorEncoder(false);
    EXPECT_TRUE(log.contains("There was an error changing the source to monitor:"));
    EXPECT_TRUE(opened.editor->isMonitoringEncoder()) << "the cache stays";
}

TEST_F(AuditionTest, TheDisclosureSetsTheHeightAndKeepsTheHelpButtonAtTheVisibleBottom)
{
    open();
    UXButton* disclosure = audition->showDetailsButtonView();
    UXButton* help = audition->helpButtonView();
    UXTabView* details = audition->monoStereoTabViewObject();
    EXPECT_EQ(opened.editor->frame().size.height, 195);
    EXPECT_EQ(help->frame().origin.y, 181);
    EXPECT_TRUE(details->isHidden());
    // The position in the window is what the user sees. Opening the details adds 369 - 195 = 174
    // to the editor's height and takes 181 - 7 = 174 from the button's own y, so on screen it must
    // not move.
    const double helpInWindow = help->convertRectToView(help->bounds(), nullptr).origin.y;

    disclosure->performClick(nullptr);
    EXPECT_EQ(opened.editor->frame().size.height, 369);
    EXPECT_EQ(help->frame().origin.y, 7);
    EXPECT_FALSE(details->isHidden());
    EXPECT_EQ(help->convertRectToView(help->bounds(), nullptr).origin.y, helpInWindow);

    // Leaving the tab gives the test tab its height; coming back restores the details.
    opened.editor->tabViewObject()->selectTabViewItemAtIndex(1);
    // The height belongs to the selected tab, while the open or closed state of the details is
    // kept apart from it. That is why 369 returns without another click on the disclosure.
    EXPECT_EQ(opened.editor->frame().size.height, 255);
    opened.editor->tabViewObject()->selectTabViewItemAtIndex(0);
    EXPECT_EQ(opened.editor->frame().size.height, 369);

    disclosure->performClick(nullptr);
    EXPECT_EQ(opened.editor->frame().size.height, 195);
    EXPECT_EQ(help->frame().origin.y, 181);
    EXPECT_TRUE(details->isHidden());
}
