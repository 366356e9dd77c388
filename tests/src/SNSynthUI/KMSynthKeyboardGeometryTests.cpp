// The MIDI note functions and the keyboard's geometry: key rectangles in both sizes and for white
// and black start notes, the hit test over every start note, and the velocity of a press.

#include "platform/base/UXMake.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

UXRef<KMSynthKeyboardView> keyboard(double width, int64_t start, bool small = false)
{
    UXRef<KMSynthKeyboardView> view = UX::makeWithFrame<KMSynthKeyboardView>(UXMakeRect(0, 0, width, 100));
    if (view) {
        view->setSmallSize(small);
        view->setStartNote(start);
    }
    return view;
}

std::string text(UXRect r)
{
    return UXStringFromRect(r)->UTF8String();
}

} // namespace

TEST(MIDINoteFunctionsTest, NamesAndNumbersOfNotes)
{
    const struct {
        int64_t note;
        const char* name;
    } names[] = {{0, "C-1"}, {1, "C#-1"}, {11, "B-1"}, {12, "C0"}, {48, "C3"}, {60, "C4"}, {61, "C#4"}, {70, "A#4"}, {127, "G9"}};
    for (const auto& n : names) {
        EXPECT_EQ(noteNameForNote(n.note)->UTF8String(), n.name);
        EXPECT_EQ(noteNumberFromName(UXStr(n.name).get()), n.note) << n.name << " reads back";
    }

    const struct {
        const char* text;
        int64_t note;
    } parsed[] = {
        {"60", 60},       {"  7", 7},       {"-3", -3},   {"C3", 48},  {"c3", 48},     {"C#3", 49},   {"Db3", 49},
        {"db3", 49},      {"C4", 60},       {"C-1", 0},   {"G9", 127}, {"B2", 47},     {"H2", -1},    {"CC3", 47},
        {"C##3", 47},     {"#3", 0},        {" C3", 48},  {"", 0},     {"x", -1},      {"Ç3", -1},    {"C", 12},
        // Octaves past the 32-bit range saturate and the sum is made in 64 bits.
        {"C99999999999", 12 * int64_t(INT32_MAX) + 12}, {"C-99999999999", 12 * int64_t(INT32_MIN) + 12},
        {"99999999999", INT32_MAX},
    };
    for (const auto& p : parsed)
        EXPECT_EQ(noteNumberFromName(std::string_view(p.text)), p.note) << '"' << p.text << '"';
    EXPECT_EQ(noteNumberFromName(static_cast<const UXString*>(nullptr)), -1);
}

TEST(MIDINoteFunctionsTest, WhiteAndBlackKeysAndTheWhiteKeysBetweenNotes)
{
    const bool white[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
    for (int64_t note : {-24, -1, 0, 60, 127, 131}) {
        for (int64_t pc = 0; pc < 12; ++pc) {
            const int64_t n = note - pitchClassOfNote(note) + pc;
            EXPECT_EQ(pitchClassOfNote(n), pc) << n;
            EXPECT_EQ(isWhiteKey(n), white[pc]) << n;
            EXPECT_EQ(isBlackKey(n), !white[pc]) << n;
        }
    }
    const struct {
        int64_t from, to, count;
    } counts[] = {
        {60, 60, 0}, {61, 61, 0},  {60, 61, 0},  {60, 62, 0},  {60, 64, 1}, {60, 72, 6},  {61, 72, 6},
        {60, 84, 13}, {59, 60, 0}, {0, 127, 73}, {66, 69, 1},  {65, 72, 3},
        // Downwards: -1 from a white note and 0 from a black one, whatever the distance.
        {62, 61, -1}, {62, 20, -1}, {61, 60, 0}, {61, 0, 0},
    };
    for (const auto& c : counts)
        EXPECT_EQ(whiteKeyCountBetweenNotes(c.from, c.to), c.count) << c.from << " to " << c.to;
}

TEST(KMSynthKeyboardViewTest, KeyRectanglesForWhiteAndBlackStartsInBothSizes)
{
    const struct {
        const char* name;
        int64_t start;
        bool small;
        std::vector<std::pair<int64_t, UXRect>> keys;
    } cases[] = {
        {"start C4",
         60,
         false,
         {{60, UXMakeRect(0, 0, 22, 82)},
          {61, UXMakeRect(15, 30, 13, 52)},
          {62, UXMakeRect(22, 0, 22, 82)},
          {63, UXMakeRect(41, 30, 13, 52)},
          {64, UXMakeRect(44, 0, 22, 82)},
          {65, UXMakeRect(66, 0, 22, 82)},
          {66, UXMakeRect(78, 30, 13, 52)},
          {67, UXMakeRect(88, 0, 22, 82)},
          {68, UXMakeRect(104, 30, 13, 52)},
          {69, UXMakeRect(110, 0, 22, 82)},
          {70, UXMakeRect(130, 30, 13, 52)},
          {71, UXMakeRect(132, 0, 22, 82)},
          {72, UXMakeRect(154, 0, 22, 82)}}},
        {"start D4", 62, false, {{61, UXMakeRect(-7, 30, 13, 52)}, {62, UXMakeRect(0, 0, 22, 82)}, {63, UXMakeRect(19, 30, 13, 52)}, {64, UXMakeRect(22, 0, 22, 82)}}},
        {"start F#4", 66, false, {{66, UXMakeRect(0, 30, 13, 52)}, {67, UXMakeRect(10, 0, 22, 82)}, {68, UXMakeRect(26, 30, 13, 52)}, {69, UXMakeRect(32, 0, 22, 82)}}},
        {"start C4, small: white keys a point wider and a point left",
         60,
         true,
         {{60, UXMakeRect(0, 0, 17, 33)},
          {61, UXMakeRect(10, 13, 10, 20)},
          {62, UXMakeRect(16, 0, 18, 33)},
          {63, UXMakeRect(30, 13, 10, 20)},
          {64, UXMakeRect(33, 0, 18, 33)},
          {65, UXMakeRect(50, 0, 18, 33)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UXRef<KMSynthKeyboardView> view = keyboard(400, c.start, c.small);
        ASSERT_TRUE(view);
        for (const auto& [note, rect] : c.keys) {
            const UXRect r = view->noteRectForNote(note, view->bounds());
            EXPECT_TRUE(UXEqualRects(r, rect)) << noteNameForNoteUTF8(note) << ": " << text(r);
            EXPECT_EQ(view->leftEdgeOfNote(note), rect.origin.x);
            EXPECT_EQ(view->rightEdgeOfNote(note), UXMaxX(rect));
        }
    }
    // Keys stand on the bottom of the bounds, wherever the bounds lie.
    UXRef<KMSynthKeyboardView> view = keyboard(400, 60);
    EXPECT_TRUE(UXEqualRects(view->noteRectForNote(61, UXMakeRect(5, 7, 400, 100)), UXMakeRect(20, 37, 13, 52)));
}

TEST(KMSynthKeyboardViewTest, EveryStartNoteHitsTheKeyDrawnUnderThePoint)
{
    for (bool small : {false, true}) {
        for (int64_t start = 0; start <= 127; ++start) {
            SCOPED_TRACE(testing::Message() << "start " << start << (small ? " small" : " normal"));
            UXRef<KMSynthKeyboardView> view = keyboard(600, start, small);
            ASSERT_TRUE(view);
            ASSERT_EQ(view->startNote(), start);
            const double blackBottom = view->whiteKeyHeight() - view->blackKeyHeight();
            for (int64_t n = start; n <= view->displayKeyEnd(); ++n) {
                const UXRect r = view->noteRectForNote(n, view->bounds());
                if (UXMaxX(r) > 600)
                    break;
                if (isWhiteKey(n)) {
                    // The lower part of a white key, across its own slot.
                    for (double x : {r.origin.x + 1.5, UXMidX(r), UXMaxX(r) - 1.5})
                        ASSERT_EQ(view->noteAtPoint(UXMakePoint(x, blackBottom / 2)), n) << "x " << x;
                    // The black band beside the black keys answers the white key too.
                    const int64_t pc = pitchClassOfNote(n);
                    if (pc == 0 || pc == 5) {
                        ASSERT_EQ(view->noteAtPoint(UXMakePoint(r.origin.x + 2, blackBottom + 5)), n);
                    }
                    if (pc == 4 || pc == 11) {
                        ASSERT_EQ(view->noteAtPoint(UXMakePoint(UXMaxX(r) - 2, blackBottom + 5)), n);
                    }
                } else {
                    for (double x : {r.origin.x + 0.5, UXMidX(r), UXMaxX(r) - 0.5})
                        ASSERT_EQ(view->noteAtPoint(UXMakePoint(x, UXMaxY(r) - 3)), n) << "x " << x;
                }
            }
        }
    }
    // With the start on F, the fourth white key to the right is the C.
    UXRef<KMSynthKeyboardView> view = keyboard(600, 65);
    EXPECT_EQ(view->noteAtPoint(UXMakePoint(4 * 22 + 11, 10)), 72);
    // Left of the window the notes go on down, below 0 too: there is no clamp.
    UXRef<KMSynthKeyboardView> low = keyboard(600, 0);
    EXPECT_EQ(low->noteAtPoint(UXMakePoint(-30, 10)), -1);
    EXPECT_GT(low->noteAtPoint(UXMakePoint(5000, 10)), 127);
}

TEST(KMSynthKeyboardViewTest, WindowEndAndLastVisibleNote)
{
    const struct {
        double width;
        int64_t start;
        int64_t end, lastVisible;
    } cases[] = {
        // C4 at 0: C6 (84) starts at 308 and C#6 at 323, beyond the right edge.
        {320, 60, 84, 84},
        // At 330 D6 starts on the edge (not beyond it); the top right corner (above the keys in
        // a 100-point view) lies in the slot of C6.
        {330, 60, 86, 84},
        // From G8 on the window reaches note 127 and the dark area starts past it.
        {400, 115, 127, 127},
    };
    for (const auto& c : cases) {
        UXRef<KMSynthKeyboardView> view = keyboard(c.width, c.start);
        EXPECT_EQ(view->displayKeyEnd(), c.end) << c.start;
        EXPECT_EQ(view->lastVisibleNote(), c.lastVisible) << c.start;
    }
}

TEST(KMSynthKeyboardViewTest, VelocityFromTheHeightOfThePress)
{
    const struct {
        const char* name;
        bool small;
        int64_t note;
        double y;
        int64_t pressed, dragged;
    } cases[] = {
        {"2 above the bottom of a white key", false, 60, 2, 127, 127},
        {"at the lower margin", false, 60, 4, 127, 127},
        {"mid key: a press rounds, a drag truncates", false, 60, 41, 64, 63},
        {"in the band the formula maps to 0", false, 60, 78, 1, 1},
        {"just below that band", false, 60, 77.8, 1, 1},
        {"in the top 4 points", false, 60, 79, 1, 1},
        {"black key, mid", false, 61, 30 + 26, 64, 63},
        {"black key, top", false, 61, 81.5, 1, 1},
        {"small, mid", true, 60, 16.5, 64, 63},
        {"small, top 2 points", true, 60, 31.5, 1, 1},
        {"small, bottom", true, 60, 2, 127, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UXRef<KMSynthKeyboardView> view = keyboard(400, 60, c.small);
        const UXPoint p = UXMakePoint(view->leftEdgeOfNote(c.note) + 5, c.y);
        EXPECT_EQ(view->velocityForPoint(p, c.note, true), c.pressed);
        EXPECT_EQ(view->velocityForPoint(p, c.note, false), c.dragged);
    }
}

TEST(KMSynthKeyboardViewTest, OutOfRangeSettingsAreIgnored)
{
    UXRef<KMSynthKeyboardView> view = keyboard(400, 60);
    for (int64_t start : {-1, 128, 1000})
        view->setStartNote(start);
    EXPECT_EQ(view->startNote(), 60);
    view->setMarkedKey(64);
    view->setMarkedKey(128);
    EXPECT_EQ(view->markedKey(), 64);
    view->setMarkedKey(-1);
    EXPECT_EQ(view->markedKey(), -1);
    EXPECT_EQ(view->bezierPathForNote(128), nullptr);
    EXPECT_EQ(view->bezierPathForNote(-1), nullptr);
    // Notes far out of range still give places (off the view) without overflowing.
    EXPECT_LT(view->leftEdgeOfNote(INT64_MIN), -1e9);
    EXPECT_GT(view->rightEdgeOfNote(INT64_MAX), 1e9);
    EXPECT_EQ(whiteKeyCountBetweenNotes(INT64_MIN, INT64_MAX) > 0, true);
}
