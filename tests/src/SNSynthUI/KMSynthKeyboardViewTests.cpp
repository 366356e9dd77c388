// The keyboard in a window: notes played on the sampler unit through the application's queue,
// the picture's pixels at scale 1 and 2 (labels, the area past note 127, the inactive range,
// the held, marked and sounding keys) and what rebuilds the cached picture.

#include "host/units/SNSamplerUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXLayoutCheck.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/src/SNSynthUI/DrawingOperationCount.h"
#include "tests/support/SNCallRecorder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct KeyboardWindow {
    explicit KeyboardWindow(double width = 400, int64_t start = 60, double scale = 1)
    {
        SNSynthRegisterControlClasses();
        window = driver.makeWindow(UXMakeRect(0, 0, width, 100));
        window->setBackgroundColor(UXColor::whiteColor());
        window->setBackingScaleFactor(scale);
        keyboard = UX::makeWithFrame<KMSynthKeyboardView>(UXMakeRect(0, 0, width, 100));
        keyboard->setStartNote(start);
        window->contentView()->addSubview(keyboard);
        driver.advance(0);
    }
    UITestDriver::RGBA at(double x, double y)
    {
        driver.advance(0);
        return driver.pixelAt(window, keyboard->convertPointToView(UXMakePoint(x, y), nullptr));
    }

    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<KMSynthKeyboardView> keyboard;
};

using MIDI = std::tuple<uint32_t, uint32_t, uint32_t>;

std::vector<MIDI> midiSent(const SNCallRecorder& calls)
{
    std::vector<MIDI> sent;
    for (const SNCallRecord& r : calls.named("SoundNodeMIDIEvent"))
        sent.emplace_back(r.midiStatus, r.midiData1, r.midiData2);
    return sent;
}

struct SamplerUnit {
    SamplerUnit()
    {
        UXRef<SNSimulatedUnit> made = SNSimulatedUnitCatalog::shared().makeUnit("sampler");
        unit = UXRef<SNSamplerUnit>(dynamic_cast<SNSamplerUnit*>(made.get()));
        if (unit) {
            arbitrator = UX::make<SNArbitrator>(static_cast<SNUnit*>(unit.get()));
            arbitrator->setSN(unit.get());
        }
    }
    ~SamplerUnit()
    {
        if (arbitrator)
            arbitrator->cleanup();
    }
    UXRef<SNSamplerUnit> unit;
    UXRef<SNArbitrator> arbitrator;
};

// The lightest and darkest ink of an area (sampled at device pixel centres) as grey levels.
struct Ink {
    double darkest = 1;
    double left = 1e9, right = -1e9;
};
Ink inkIn(KeyboardWindow& w, UXRect area, double scale)
{
    Ink ink;
    UXRef<UXGraphicsContext> shot = w.driver.snapshot(w.window);
    const double step = 1 / scale;
    for (double y = area.origin.y + step / 2; y < UXMaxY(area); y += step)
        for (double x = area.origin.x + step / 2; x < UXMaxX(area); x += step) {
            const UITestDriver::RGBA c = UITestDriver::pixel(shot, w.window, UXMakePoint(x, y));
            const double grey = (c.r + c.g + c.b) / 3;
            if (grey < 0.9) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
            if (grey < ink.darkest) {
                ink.darkest = grey;
                EXPECT_LT(std::abs(c.r - c.b) + std::abs(c.g - c.b), 0.02) << "labels are grey";
            }
        }
    return ink;
}

constexpr double kShadedWhite = 0.65; // white under white 0.3 at alpha 0.5
constexpr double kShadedBlack = 0.15;

} // namespace

TEST(KMSynthKeyboardViewTest, PressesAndDragsPlayTheSamplerUnit)
{
    KeyboardWindow w(400, 60);
    SamplerUnit sampler;
    ASSERT_TRUE(sampler.arbitrator);
    w.keyboard->setArbitrator(sampler.arbitrator);
    ASSERT_EQ(w.keyboard->displayKeyEnd(), 91) << "G6 starts at 396, G#6 at 412";
    SNCallRecorder calls;

    // A press 10 points up C4 rounds (1 - 6/74) * 127 = 116.7; a drag to mid D4 truncates 63.5.
    w.driver.mouseDown(w.window, UXMakePoint(11, 10));
    EXPECT_EQ(midiSent(calls), (std::vector<MIDI>{{144, 60, 117}}));
    const uint32_t* voices = sampler.arbitrator->activeVoices();
    ASSERT_TRUE(voices);
    EXPECT_GT(voices[60], 0u);
    EXPECT_EQ(w.keyboard->noteDown(), 60);

    w.driver.dragTo(w.window, UXMakePoint(33, 41));
    w.driver.dragTo(w.window, UXMakePoint(35, 41)); // the same key again sends nothing
    EXPECT_EQ(midiSent(calls), (std::vector<MIDI>{{144, 60, 117}, {128, 60, 127}, {144, 62, 63}}));
    voices = sampler.arbitrator->activeVoices();
    EXPECT_EQ(voices[60], 0u);
    EXPECT_GT(voices[62], 0u);
    // The unit's table shows the sounding key on the keyboard.
    w.keyboard->setNotesDown(voices);
    EXPECT_TRUE(UIColorNear(w.at(40, 60), 0.5, 0.15, 0.65)) << "D4 held (red) and sounding (blue over it)";

    // Past the window's end only the held note ends; the release ends the note under the pointer.
    w.driver.dragTo(w.window, UXMakePoint(399, 5));
    w.driver.mouseUp(w.window, UXMakePoint(399, 5));
    EXPECT_EQ(midiSent(calls), (std::vector<MIDI>{{144, 60, 117}, {128, 60, 127}, {144, 62, 63}, {128, 62, 127}, {128, 91, 127}}));
    EXPECT_EQ(w.keyboard->noteDown(), -1);
    voices = sampler.arbitrator->activeVoices();
    for (int n = 0; n < 128; ++n)
        EXPECT_EQ(voices[n], 0u) << n;
}

TEST(KMSynthKeyboardViewTest, NotesOutsideTheMIDIRangeSendNothing)
{
    SamplerUnit sampler;
    ASSERT_TRUE(sampler.arbitrator);
    {
        // Off the left end: the held note ends, the release there (note -1) sends nothing.
        KeyboardWindow w(400, 0);
        w.keyboard->setArbitrator(sampler.arbitrator);
        SNCallRecorder calls;
        w.driver.mouseDown(w.window, UXMakePoint(5, 2));
        w.driver.dragTo(w.window, UXMakePoint(-30, 10));
        EXPECT_EQ(w.keyboard->noteDown(), -1);
        w.driver.mouseUp(w.window, UXMakePoint(-30, 10));
        EXPECT_EQ(midiSent(calls), (std::vector<MIDI>{{144, 0, 127}, {128, 0, 127}}));
    }
    {
        // The dark area past note 127 (G9 ends at 176) plays and highlights nothing.
        KeyboardWindow w(400, 115);
        w.keyboard->setArbitrator(sampler.arbitrator);
        SNCallRecorder calls;
        const UITestDriver::RGBA before = w.at(300, 10);
        w.driver.mouseDown(w.window, UXMakePoint(300, 10));
        EXPECT_GT(w.keyboard->noteDown(), 127);
        const UITestDriver::RGBA held = w.at(300, 10);
        EXPECT_TRUE(UIColorNear(held, before.r, before.g, before.b));
        w.driver.mouseUp(w.window, UXMakePoint(300, 10));
        EXPECT_TRUE(midiSent(calls).empty());
    }
    {
        // Without an arbitrator the keyboard highlights the held key and plays nothing.
        KeyboardWindow w(400, 60);
        SNCallRecorder calls;
        w.driver.mouseDown(w.window, UXMakePoint(11, 10));
        EXPECT_TRUE(UIColorNear(w.at(11, 10), 1, 0.3, 0.3));
        w.driver.mouseUp(w.window, UXMakePoint(11, 10));
        EXPECT_TRUE(UIColorNear(w.at(11, 10), 1, 1, 1));
        EXPECT_TRUE(midiSent(calls).empty());
    }
    {
        // A keyboard that outlives its arbitrator plays nothing and does not crash.
        KeyboardWindow w(400, 60);
        UXRef<SNArbitrator> gone = UX::make<SNArbitrator>(static_cast<SNUnit*>(sampler.unit.get()));
        w.keyboard->setArbitrator(gone);
        gone = nullptr;
        SNCallRecorder calls;
        w.driver.click(w.window, UXMakePoint(11, 10));
        EXPECT_TRUE(midiSent(calls).empty());
    }
}

TEST(KMSynthKeyboardViewTest, DraggingOffTheWindowClearsTheHeldHighlight)
{
    KeyboardWindow w(400, 60);
    w.driver.mouseDown(w.window, UXMakePoint(11, 10));
    EXPECT_TRUE(UIColorNear(w.at(11, 10), 1, 0.3, 0.3));
    w.driver.dragTo(w.window, UXMakePoint(399, 5));
    EXPECT_TRUE(UIColorNear(w.at(11, 10), 1, 1, 1)) << "C4 no longer sounds";
    w.driver.mouseUp(w.window, UXMakePoint(399, 5));
}

TEST(KMSynthKeyboardViewTest, LabelsAndTheAreaPastTheLastNote)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        KeyboardWindow w(400, 48, scale);
        // "C3" and "C4" on the C keys, grey, nothing on the other keys.
        const Ink c3 = inkIn(w, UXMakeRect(1, 2, 20, 12), scale);
        const Ink c4 = inkIn(w, UXMakeRect(155, 2, 20, 12), scale);
        const Ink d3 = inkIn(w, UXMakeRect(23, 2, 20, 12), scale);
        EXPECT_LT(c3.darkest, 0.7);
        EXPECT_GT(c3.darkest, 0.2) << "grey, not black";
        EXPECT_LT(c4.darkest, 0.7);
        EXPECT_GT(d3.darkest, 0.97);
        // Centred in the key.
        EXPECT_NEAR((c3.left + c3.right) / 2, 11, 1.5);
        EXPECT_NEAR((c4.left + c4.right) / 2, 165, 1.5);

        // Labels off: the next rebuild draws none.
        w.keyboard->setShowNoteLabels(false);
        w.keyboard->setActiveRange(UXMakeRange(0, 127));
        EXPECT_GT(inkIn(w, UXMakeRect(1, 2, 20, 12), scale).darkest, 0.97);

        // From G8 the keys end with G9 at 176; dark grey fills the rest, full height.
        KeyboardWindow end(400, 115, scale);
        EXPECT_TRUE(UIColorNear(end.at(170, 10), 1, 1, 1));
        for (UXPoint p : {UXMakePoint(177, 50), UXMakePoint(300, 2), UXMakePoint(398, 97)})
            EXPECT_TRUE(UIColorNear(end.at(p.x, p.y), 1.0 / 3, 1.0 / 3, 1.0 / 3)) << p.x << "," << p.y;
    }
    // Small labels are smaller.
    KeyboardWindow normal(400, 48, 2);
    KeyboardWindow small(400, 48, 2);
    small.keyboard->setSmallSize(true);
    // Below the small black keys, which hang down to y 13.
    const Ink big = inkIn(normal, UXMakeRect(1, 2, 20, 10.5), 2);
    const Ink little = inkIn(small, UXMakeRect(1, 2, 15, 10.5), 2);
    EXPECT_LT(little.right - little.left, big.right - big.left);
    EXPECT_NEAR((little.left + little.right) / 2, 8.5, 1.5);
}

TEST(KMSynthKeyboardViewTest, ACKeyCutByTheRightEdgeHasNoLabel)
{
    // From C3 the C4 key starts at 154: a view 164 wide shows only its first 10 points, and one
    // 176 wide all of it.
    UXLayoutCheck::setEnabled(true);
    UXLayoutCheck::takeRecords();
    KeyboardWindow cut(164, 48, 1);
    EXPECT_GT(inkIn(cut, UXMakeRect(155, 2, 8, 12), 1).darkest, 0.97);
    KeyboardWindow whole(176, 48, 1);
    EXPECT_LT(inkIn(whole, UXMakeRect(155, 2, 20, 12), 1).darkest, 0.7);
    for (const UXLayoutRecord& record : UXLayoutCheck::takeRecords())
        ADD_FAILURE() << record.description();
    UXLayoutCheck::setEnabled(false);
}

TEST(KMSynthKeyboardViewTest, KeysOutsideTheActiveRangeAreShaded)
{
    struct Probe {
        double x, y;
        double grey;
    };
    for (double scale : {1.0, 2.0})
        for (int64_t start : {24, 25}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", start " << start);
            KeyboardWindow w(800, start, scale);
            KMSynthKeyboardView* k = w.keyboard;
            const double lower = 20, upper = 70; // the lower probes above the labels
            // {36, 24}: C2 (white below it is B) shades all of the keys left of it; C4 has C#4
            // above it, so the lower band is shaded right of C4 and the upper from C#4's left.
            w.keyboard->setActiveRange(UXMakeRange(36, 24));
            const Probe first[] = {
                {k->leftEdgeOfNote(36) - 5, lower, kShadedWhite}, {k->leftEdgeOfNote(36) - 3, upper, kShadedWhite},
                {k->leftEdgeOfNote(36) + 5, lower, 1},            {k->rightEdgeOfNote(60) - 3, lower, 1},
                {k->rightEdgeOfNote(60) + 3, lower, kShadedWhite}, {k->leftEdgeOfNote(61) - 3, upper, 1},
                {k->leftEdgeOfNote(61) + 3, upper, kShadedBlack}, {k->rightEdgeOfNote(61) + 8, upper, kShadedWhite},
            };
            for (const Probe& p : first) {
                const UITestDriver::RGBA c = w.at(p.x, p.y);
                EXPECT_TRUE(UIColorNear(c, p.grey, p.grey, p.grey)) << "{36, 24} at " << p.x << "," << p.y << ": " << c.r;
            }
            // {37, 22}: C#2 black: the lower band to C2's right edge, the upper to C#2's left;
            // B3 (white above it is C4) shades everything right of it.
            w.keyboard->setActiveRange(UXMakeRange(37, 22));
            w.driver.writePNG(w.window, "keyboard_range_start" + std::to_string(start) + (scale == 1 ? "" : "@2x"));
            const Probe second[] = {
                {k->rightEdgeOfNote(36) - 3, lower, kShadedWhite}, {k->rightEdgeOfNote(36) + 3, lower, 1},
                {k->leftEdgeOfNote(37) - 3, upper, kShadedWhite},  {k->leftEdgeOfNote(37) + 3, upper, 0},
                {k->rightEdgeOfNote(59) - 3, 40, 1},               {k->rightEdgeOfNote(59) + 3, 40, kShadedWhite},
                {k->rightEdgeOfNote(59) + 3, 90, kShadedWhite},
            };
            for (const Probe& p : second) {
                const UITestDriver::RGBA c = w.at(p.x, p.y);
                EXPECT_TRUE(UIColorNear(c, p.grey, p.grey, p.grey)) << "{37, 22} at " << p.x << "," << p.y << ": " << c.r;
            }
            // {0, 127} shades nothing.
            w.keyboard->setActiveRange(UXMakeRange(0, 127));
            EXPECT_TRUE(UIColorNear(w.at(k->leftEdgeOfNote(36) - 5, lower), 1, 1, 1));
            EXPECT_TRUE(UIColorNear(w.at(k->rightEdgeOfNote(60) + 3, lower), 1, 1, 1));
        }
}

TEST(KMSynthKeyboardViewTest, HeldMarkedAndSoundingKeysArePaintedOverThePicture)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        KeyboardWindow w(400, 62, scale);
        // D4 is the start; C#4 hangs in at -7..6.
        EXPECT_TRUE(UIColorNear(w.at(2, 70), 0, 0, 0));
        w.keyboard->setMarkedKey(64);
        EXPECT_TRUE(UIColorNear(w.at(w.keyboard->leftEdgeOfNote(64) + 11, 10), 1, 1, 0.71));
        std::array<uint32_t, 128> notes{};
        notes[61] = 1; // below the start: drawn nowhere
        notes[63] = 2;
        notes[67] = 1;
        w.keyboard->setNotesDown(notes.data());
        EXPECT_TRUE(UIColorNear(w.at(2, 70), 0, 0, 0)) << "a sounding key below the start draws nothing";
        EXPECT_TRUE(UIColorNear(w.at(w.keyboard->leftEdgeOfNote(63) + 6, 70), 0, 0, 0.5)) << "black key, blue over black";
        EXPECT_TRUE(UIColorNear(w.at(w.keyboard->leftEdgeOfNote(67) + 11, 10), 0.5, 0.5, 1)) << "white key, blue";
        // The outline filled for a white key is inset by a point: the key's frame stays black.
        EXPECT_TRUE(UIColorNear(w.at(w.keyboard->leftEdgeOfNote(67) + 0.5, 15), 0, 0, 0));
        EXPECT_TRUE(UIColorNear(w.at(w.keyboard->leftEdgeOfNote(67) + 1.5, 15), 0.5, 0.5, 1));
        // The held key: red at 0.7 over the key, then the mark and the sounding notes.
        w.driver.mouseDown(w.window, UXMakePoint(w.keyboard->leftEdgeOfNote(69) + 11, 10));
        EXPECT_TRUE(UIColorNear(w.at(w.keyboard->leftEdgeOfNote(69) + 11, 10), 1, 0.3, 0.3));
        w.driver.writePNG(w.window, scale == 1 ? "keyboard_played" : "keyboard_played@2x");
        w.driver.mouseUp(w.window, UXMakePoint(w.keyboard->leftEdgeOfNote(69) + 11, 10));
        // Clearing.
        w.keyboard->setMarkedKey(-1);
        w.keyboard->setNotesDown(std::array<uint32_t, 128>{}.data());
        EXPECT_TRUE(UIColorNear(w.at(w.keyboard->leftEdgeOfNote(64) + 11, 10), 1, 1, 1));
        EXPECT_TRUE(UIColorNear(w.at(w.keyboard->leftEdgeOfNote(63) + 6, 70), 0, 0, 0));
        EXPECT_TRUE(UIColorNear(w.at(w.keyboard->leftEdgeOfNote(69) + 11, 10), 1, 1, 1));
    }
}

TEST(KMSynthKeyboardViewTest, SoundingBlackKeysAreOneFill)
{
    UXRef<KMSynthKeyboardView> k = UX::makeWithFrame<KMSynthKeyboardView>(UXMakeRect(0, 0, 400, 100));
    std::array<uint32_t, 128> notes{};
    for (int n : {61, 63, 66, 68, 70, 73})
        notes[n] = 1;
    k->setStartNote(60);
    k->setNotesDown(notes.data());
    // The copied picture is a paint, the six black keys one fill.
    EXPECT_EQ(countFills(k->bounds().size, [&] { k->drawRect(k->bounds()); }), 1u);
    notes[64] = notes[67] = 1;
    k->setNotesDown(notes.data());
    EXPECT_EQ(countFills(k->bounds().size, [&] { k->drawRect(k->bounds()); }), 3u) << "and one outline per white key";
}

TEST(KMSynthKeyboardViewTest, OnlyGeometryStartAndRangeRebuildThePicture)
{
    KeyboardWindow w(400, 60, 2);
    KMSynthKeyboardView* k = w.keyboard;
    ASSERT_TRUE(k->imageCache());
    EXPECT_EQ(k->imageCache()->pixelsWide(), 800) << "the picture is at the window's scale";
    std::array<uint32_t, 128> notes{};
    notes[60] = 1;
    const struct {
        const char* name;
        std::function<void()> change;
        uint64_t rebuilds;
    } cases[] = {
        {"notes down", [&] { k->setNotesDown(notes.data()); }, 0},
        {"marked key", [&] { k->setMarkedKey(62); }, 0},
        {"a press and release", [&] { w.driver.click(w.window, UXMakePoint(11, 10)); }, 0},
        {"the same start note", [&] { k->setStartNote(60); }, 0},
        {"an ignored start note", [&] { k->setStartNote(200); }, 0},
        {"a move", [&] { k->setFrame(UXMakeRect(0, 0, 400, 100)); }, 0},
        {"labels off (used at the next rebuild)", [&] { k->setShowNoteLabels(false); }, 0},
        {"a new start note", [&] { k->setStartNote(48); }, 1},
        {"an active range", [&] { k->setActiveRange(UXMakeRange(36, 24)); }, 1},
        {"small size", [&] { k->setSmallSize(true); }, 1},
        {"a fractional size", [&] { k->setFrameSize(UXMakeSize(300.3, 100)); }, 1},
        {"marked key at a fractional size", [&] { k->setMarkedKey(64); }, 0},
        {"a new size", [&] { k->setFrameSize(UXMakeSize(300, 100)); }, 1},
        {"another backing scale", [&] { w.window->setBackingScaleFactor(1); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.driver.advance(0);
        const uint64_t before = k->backgroundRebuildCount();
        c.change();
        w.driver.advance(0);
        EXPECT_EQ(k->backgroundRebuildCount() - before, c.rebuilds);
    }
    EXPECT_EQ(k->imageCache()->pixelsWide(), 300);
    EXPECT_EQ(k->imageCache()->size().width, 300);
}

TEST(KMSynthKeyboardViewTest, BothViewsAreMadeByNameAsLayoutsMakeThem)
{
    SNSynthRegisterControlClasses();
    for (const char* name : {"KMSynthKeyboardView", "KMOutputMeterView"}) {
        SCOPED_TRACE(name);
        const UXClassDescription* description = UXClassRegistry::shared().find(name);
        ASSERT_TRUE(description);
        ASSERT_TRUE(description->frameCreator);
        EXPECT_TRUE(UXClassRegistry::shared().isSubclass(name, "UXView"));
        UXRef<UXObject> made = description->frameCreator(UXMakeRect(0, 0, 300, 90));
        ASSERT_TRUE(made);
        EXPECT_STREQ(made->className(), name);
    }
}
