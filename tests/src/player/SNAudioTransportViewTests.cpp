// The transport strip over a one-second fixture file (44100 frames at 44100 Hz) in a 216-point
// strip, whose slider is 200 points wide from x = 8: a frame f lies at 8 + f / 44100 × 200.
// Pixel probes at scale 1 and 2 check where span, ticks and playhead are drawn and how; mouse
// gestures check the notices on the private centre, in order and with their objects.

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXURL.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXEvent.h"
#include "src/player/SNAudioTransportView.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kStripHeight = 30;

struct Notice {
    std::string name;
    UXObject* object;
    int64_t start = -1;    // region notices: the record's start frame at posting time
    int64_t frames = -1;   // ... and its frames to play
    double number = -1;    // playhead notices: the frame
};

struct StripFixture {
    explicit StripFixture(double scale = 1, bool key = true)
    {
        window = driver.makeWindow(UXMakeRect(0, 0, 240, 40),
                                   key ? UXWindowStyleMaskTitled : UXWindowStyleMaskBorderless);
        window->setBackgroundColor(UXColor::whiteColor());
        window->setBackingScaleFactor(scale);
        strip = UX::makeWithFrame<SNAudioTransportView>(UXMakeRect(0, 0, 216, kStripHeight));
        window->contentView()->addSubview(strip);
        center = UX::make<UXNotificationCenter>();
        strip->setNotificationCenter(center);
        recorder = UX::make<UXObject>();
        center->addObserver(recorder.get(), nullptr, nullptr, [this](UXNotification* note) {
            Notice notice{std::string(note->name()->view()), note->object()};
            if (auto* box = dynamic_cast<SNScheduledRegionBox*>(note->object())) {
                notice.start = box->region().mStartFrame;
                notice.frames = box->region().mFramesToPlay;
            }
            if (auto* number = dynamic_cast<UXNumber*>(note->object()))
                notice.number = number->doubleValue();
            notices.push_back(notice);
        });

        const char* root = std::getenv("TESSEL_SOURCE_DIR");
        std::filesystem::path path = std::filesystem::path(root ? root : ".") / "tests/data/audio/ramp-16bit-stereo-44100.wav";
        UXRef<UXURL> url = UXURL::fileURLWithPath(path.string());
        EXPECT_EQ(UXAudioFileOpenURL(url.get(), kUXAudioFileReadPermission, 0, &file), kUXAudioFileNoErr);
        box = UX::make<SNScheduledRegionBox>();
        box->region().mAudioFile = file;
        box->region().mStartFrame = 11025; // x 58
        box->region().mFramesToPlay = 22050; // 100 points wide, to x 158
        strip->setRegion(box.get());
        window->displayIfNeeded();
    }
    ~StripFixture()
    {
        strip->removeFromSuperview();
        if (file)
            UXAudioFileClose(file);
    }

    // Window coordinates of a point given in the strip's flipped coordinates.
    static UXPoint at(double x, double y) { return UXMakePoint(x, kStripHeight - y); }
    UITestDriver::RGBA probe(double x, double y) { return driver.pixelAt(window, at(x, y)); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& n : notices)
            out.push_back(n.name);
        return out;
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<SNAudioTransportView> strip;
    UXRef<UXNotificationCenter> center;
    UXRef<UXObject> recorder;
    UXRef<SNScheduledRegionBox> box;
    UXAudioFileID file = kUXAudioFileNone;
    std::vector<Notice> notices;
};

const char* const kPlayheadMoved = "SNFPVIEW_NOTIFICATION_PLAYHEADLOCATIONCHANGED";

class StripAtScale : public testing::TestWithParam<double> {};

TEST_P(StripAtScale, DrawsSpanTicksAndPlayheadWhereTheFormulasPlaceThem)
{
    StripFixture s(GetParam());
    EXPECT_EQ(s.strip->frameCount(), 44100u);
    EXPECT_EQ(s.strip->sliderRect().origin.x, 8);
    EXPECT_EQ(s.strip->sliderRect().size.width, 200);
    EXPECT_EQ(s.strip->selectionRect().origin.x, 58);
    EXPECT_EQ(s.strip->selectionRect().size.width, 100);
    EXPECT_EQ(s.strip->startTickRect().origin.x, 52);  // span x - tick width + 1
    EXPECT_EQ(s.strip->stopTickRect().origin.x, 158);  // span x + span width

    // Fill inside the span, bare groove outside it, the ticks' stems below the groove.
    EXPECT_TRUE(UIColorNear(s.probe(100, 9), 0.45, 0.65, 1.0, 1, 0.03));
    EXPECT_TRUE(UIColorNear(s.probe(30, 9), 0.55, 0.55, 0.57, 1, 0.03));
    EXPECT_TRUE(UIColorNear(s.probe(170, 9), 0.55, 0.55, 0.57, 1, 0.03));
    EXPECT_TRUE(UIColorNear(s.probe(55.5, 16), 0.08, 0.08, 0.10, 1, 0.03));
    EXPECT_TRUE(UIColorNear(s.probe(161.5, 16), 0.08, 0.08, 0.10, 1, 0.03));
    EXPECT_TRUE(UIColorNear(s.probe(45, 16), 1, 1, 1));
    EXPECT_TRUE(UIColorNear(s.probe(140, 16), 1, 1, 1));

    // Hidden playhead: nothing above the groove.
    EXPECT_TRUE(UIColorNear(s.probe(108, 2), 1, 1, 1));
    s.strip->setPosition(22050); // x 100 from the slider, 108 in the strip
    s.window->displayIfNeeded();
    EXPECT_TRUE(UIColorNear(s.probe(108, 2), 0.15, 0.35, 0.85, 1, 0.03)); // the blue playhead
    EXPECT_TRUE(UIColorNear(s.probe(108.5, 17), 0, 0, 0, 1, 0.05));       // its black line
    EXPECT_TRUE(UIColorNear(s.probe(120, 2), 1, 1, 1));
    s.driver.writePNG(s.window, "transport-strip-scale-" + std::to_string(int(GetParam())));
}

TEST_P(StripAtScale, NonKeyWindowShowsHalfOpacityTicksAndAGrayPlayhead)
{
    StripFixture s(GetParam(), /*key*/ false);
    s.strip->setPosition(22050);
    s.window->displayIfNeeded();
    ASSERT_FALSE(s.window->isKeyWindow());
    EXPECT_TRUE(UIColorNear(s.probe(55.5, 16), 0.54, 0.54, 0.55, 1, 0.03));
    EXPECT_TRUE(UIColorNear(s.probe(161.5, 16), 0.54, 0.54, 0.55, 1, 0.03));
    EXPECT_TRUE(UIColorNear(s.probe(108, 2), 0.86, 0.86, 0.86, 1, 0.03));
    EXPECT_TRUE(UIColorNear(s.probe(108.5, 17), 0.5, 0.5, 0.5, 1, 0.06));
}

TEST_P(StripAtScale, FollowsTheGraphiteTint)
{
    StripFixture s(GetParam());
    s.strip->setPosition(22050);
    UXSetCurrentControlTint(UXGraphiteControlTint);
    EXPECT_EQ(s.strip->playheadType(), 1);
    s.window->displayIfNeeded();
    EXPECT_TRUE(UIColorNear(s.probe(108, 2), 0.42, 0.46, 0.52, 1, 0.03));
    UXSetCurrentControlTint(UXBlueControlTint);
    EXPECT_EQ(s.strip->playheadType(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, StripAtScale, testing::Values(1.0, 2.0));

TEST(SNAudioTransportView, ShiftDragRightToLeftAddsARegionStartingAtTheRelease)
{
    StripFixture s;
    s.driver.drag(s.window, StripFixture::at(150, 9), StripFixture::at(80, 9), 4, UXEventModifierFlagShift);
    ASSERT_EQ(s.names(), std::vector<std::string>{"SNFPVIEW_NOTIFICATION_ADDREGIONVIANOTIFICATION"});
    EXPECT_NE(s.notices[0].object, s.box.get()); // the strip's own copy
    EXPECT_EQ(s.notices[0].start, 15876);        // 72 / 200 of the file
    EXPECT_EQ(s.notices[0].frames, 31311 - 15876);
    EXPECT_EQ(s.box->region().mStartFrame, 11025); // the selected region is untouched
    EXPECT_EQ(s.box->region().mFramesToPlay, 22050u);

    s.notices.clear();
    s.driver.click(s.window, StripFixture::at(150, 9), UXEventModifierFlagShift);
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].start, 31311);
    EXPECT_EQ(s.notices[0].frames, 0);
}

TEST(SNAudioTransportView, StartTickDraggedPastTheEndSwapsRoles)
{
    StripFixture s;
    s.driver.drag(s.window, StripFixture::at(55, 16), StripFixture::at(188, 16));
    ASSERT_EQ(s.names(), std::vector<std::string>{"SNFPVIEW_NOTIFICATION_REGIONUPDATED"});
    EXPECT_EQ(s.notices[0].object, s.box.get());
    EXPECT_EQ(s.box->region().mStartFrame, 33075); // the old end
    EXPECT_EQ(s.box->region().mFramesToPlay, 39690u - 33075u);

    // Dragging beyond the slider holds at its end.
    s.window->displayIfNeeded();
    s.notices.clear();
    double stopX = s.strip->stopTickRect().origin.x + 3;
    s.driver.drag(s.window, StripFixture::at(stopX, 16), StripFixture::at(235, 16));
    EXPECT_EQ(s.box->region().mStartFrame, 33075);
    EXPECT_EQ(s.box->region().mFramesToPlay, 44100u - 33075u);
}

TEST(SNAudioTransportView, WhileDisabledThePlayheadStopsAndRestartsPlaybackAndTicksStayPut)
{
    StripFixture s;
    s.strip->setEnabled(false);
    s.strip->setPosition(22050);
    s.window->displayIfNeeded();

    s.driver.drag(s.window, StripFixture::at(55, 16), StripFixture::at(120, 16)); // the start tick
    EXPECT_TRUE(s.notices.empty());
    EXPECT_EQ(s.box->region().mStartFrame, 11025);

    s.driver.mouseDown(s.window, StripFixture::at(108, 5));
    ASSERT_EQ(s.names(), std::vector<std::string>{"SNFPVIEW_NOTIFICATION_STOPPLAYBACK"});
    EXPECT_NE(s.notices[0].object, nullptr);
    s.driver.dragTo(s.window, StripFixture::at(130, 5));
    s.driver.mouseUp(s.window, StripFixture::at(130, 5));
    ASSERT_EQ(s.names(), (std::vector<std::string>{"SNFPVIEW_NOTIFICATION_STOPPLAYBACK", kPlayheadMoved,
                                                    "SNFPVIEW_NOTIFICATION_STARTPLAYBACK"}));
    EXPECT_EQ(s.notices[1].number, 26901); // 122 / 200 of the file
    EXPECT_EQ(s.notices[2].object, nullptr);
}

TEST(SNAudioTransportView, PressOnTheSpanJumpsThePlayheadAndHoldsItInside)
{
    StripFixture s;
    s.driver.mouseDown(s.window, StripFixture::at(70, 9));
    EXPECT_EQ(s.strip->positionPixel(), 62);
    s.driver.dragTo(s.window, StripFixture::at(230, 9));
    EXPECT_EQ(s.strip->positionPixel(), 149); // span x + width - 1 - slider x
    s.driver.mouseUp(s.window, StripFixture::at(230, 9));
    ASSERT_EQ(s.names(), std::vector<std::string>{kPlayheadMoved});
    EXPECT_EQ(s.notices[0].number, 32854);
}

TEST(SNAudioTransportView, ConstrainPostsOnlyWhenItMovedThePlayhead)
{
    StripFixture s;
    s.strip->setPosition(2205); // x 10: before the span
    s.window->displayIfNeeded();
    s.strip->constrainPlayheadInCurrentRegion();
    ASSERT_EQ(s.names(), std::vector<std::string>{kPlayheadMoved});
    EXPECT_EQ(s.notices[0].number, 11025);
    EXPECT_EQ(s.strip->positionPixel(), 50);
    s.strip->constrainPlayheadInCurrentRegion();
    EXPECT_EQ(s.notices.size(), 1u);
}

TEST(SNAudioTransportView, ARecordDestroyedDuringATickDragIsTouchedByNothingAfterwards)
{
    StripFixture s;
    s.driver.mouseDown(s.window, StripFixture::at(161, 16)); // the end tick
    s.driver.dragTo(s.window, StripFixture::at(180, 16));
    EXPECT_EQ(s.box->region().mFramesToPlay, 37926u - 11025u); // 172 / 200 of the file
    s.box = nullptr; // the region list destroys the record mid-drag
    s.driver.dragTo(s.window, StripFixture::at(190, 16));
    s.driver.mouseUp(s.window, StripFixture::at(190, 16));
    s.window->displayIfNeeded();
    EXPECT_TRUE(s.notices.empty());
    EXPECT_EQ(s.strip->region(), nullptr);
    EXPECT_EQ(s.strip->frameCount(), 0u);
    // With no region the whole slider is bare groove and a press does nothing.
    EXPECT_TRUE(UIColorNear(s.probe(100, 9), 0.55, 0.55, 0.57, 1, 0.03));
    s.driver.click(s.window, StripFixture::at(100, 9));
    EXPECT_TRUE(s.notices.empty());
}

TEST(SNAudioTransportView, APlayheadMoveRedrawsOnlyAroundThePlayhead)
{
    StripFixture s;
    s.strip->setPosition(22050);
    s.window->displayIfNeeded();
    s.driver.startRecordingInvalidations();
    s.strip->setPosition(22100); // the same whole pixel: nothing
    EXPECT_TRUE(s.driver.invalidationsOf(s.strip.get()).empty());
    s.strip->setPosition(24255); // x 110
    auto rects = s.driver.invalidationsOf(s.strip.get());
    ASSERT_FALSE(rects.empty());
    for (const auto& r : rects) {
        EXPECT_GE(r.origin.x, 100);
        EXPECT_LE(r.origin.x + r.size.width, 126);
    }
}

} // namespace

namespace {

TEST(SNAudioTransportView, RedrawsOnItsRegionsUpdateAndEndsAShiftDragOnceWhenLeavingTheWindow)
{
    StripFixture s;
    // Another view changed the selected region and says so: the strip shows the new span.
    s.box->region().mStartFrame = 0;
    s.center->postNotificationName(SNFPViewRegionUpdatedNotification(), s.box.get());
    s.window->displayIfNeeded();
    EXPECT_TRUE(UIColorNear(s.probe(20, 9), 0.45, 0.65, 1.0, 1, 0.03));
    EXPECT_EQ(s.strip->selectionRect().origin.x, 8);

    // A shift-drag under way when the strip leaves its window: the window ends the gesture with a
    // release at the last point (one add notice), and a stray release afterwards adds nothing.
    s.driver.mouseDown(s.window, StripFixture::at(150, 9), UXEventModifierFlagShift);
    s.driver.dragTo(s.window, StripFixture::at(90, 9), UXEventModifierFlagShift);
    s.notices.clear();
    s.strip->removeFromSuperview();
    ASSERT_EQ(s.names(), std::vector<std::string>{"SNFPVIEW_NOTIFICATION_ADDREGIONVIANOTIFICATION"});
    EXPECT_EQ(s.notices[0].start, 18081); // 82 / 200 of the file
    EXPECT_EQ(s.notices[0].frames, 31311 - 18081);
    s.strip->mouseUp(UXEvent::mouseEvent(UXEventTypeLeftMouseUp, StripFixture::at(90, 9), 0, 0, nullptr).get());
    EXPECT_EQ(s.notices.size(), 1u);
}

} // namespace
