// The layout check: what it records while views draw (text cut or wrapped past its box, text
// outside its view, texts colliding, views outside their superview, overlapping controls), what
// it leaves alone (truncation asked for, text that fits), and that it records nothing while off.

#include "platform/base/UXMake.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXLayoutCheck.h"
#include "platform/graphics/UXMutableParagraphStyle.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Lets each test supply its drawing as a closure. The closure runs inside drawRect, so the text it
// draws is recorded against this view, which is why the tests expect "DrawingView" as the class.
// An unset closure draws nothing, as in the tests that only add subviews.
class DrawingView : public UXView {
    UX_CLASS(DrawingView, UXView)
public:
    std::function<void()> draw;
    void drawRect(UXRect) override
    {
        if (draw)
            draw();
    }
};

// Makes a 12 point text. The default clipping mode neither wraps nor asks for truncation, so a box
// that is too small counts as a fault; callers pass another mode to test wrapping or truncation
// that was asked for.
UXRef<UXAttributedString> text(const char* string, UXLineBreakMode mode = UXLineBreakByClipping)
{
    UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
    style->setLineBreakMode(mode);
    return UXAttributedString::attributedStringWithString(
        UXStr(string), UXAttributedString::attributesWithFont(UXFont::systemFontOfSize(12), nullptr, style));
}

// One window with one DrawingView, and the layout check switched on or off for its lifetime. The
// switch and the records are static, shared by all tests, so both are reset at either end. The
// driver is declared first and is therefore destroyed after the window and the view.
struct Checked {
    UITestDriver driver;
    UXRef<UXWindow> window;
    UXRef<DrawingView> view;

    explicit Checked(bool on)
    {
        UXLayoutCheck::setEnabled(on);
        // Drops whatever an earlier test left behind, so that drawn() returns only what this
        // window records.
        UXLayoutCheck::takeRecords();
        window = driver.makeWindow(UXMakeRect(50, 50, 300, 200), UXWindowStyleMaskBorderless);
        // The frame gives the view a space of 200 by 100 points. The cases rely on these limits: a
        // text at y 95 sticks out at the top, one at x -8 on the left.
        view = UX::makeWithFrame<DrawingView>(UXMakeRect(10, 10, 200, 100));
        window->contentView()->addSubview(view.get());
    }
    ~Checked()
    {
        // Runs before the members are destroyed, so the window is torn down with the check off and
        // no record reaches the next test.
        UXLayoutCheck::setEnabled(false);
        UXLayoutCheck::takeRecords();
    }
    // Draws the window once and hands over the records of that pass. Taking them empties the
    // store, so a second call reports only what was drawn since.
    std::vector<UXLayoutRecord> drawn()
    {
        window->display();
        return UXLayoutCheck::takeRecords();
    }
};

// Lists the records as kind and text for the failure messages, since a bare count would not tell
// which one was unexpected.
std::string kinds(const std::vector<UXLayoutRecord>& records)
{
    std::string out;
    for (const UXLayoutRecord& r : records)
        out += (out.empty() ? "" : ", ") + std::string(UXLayoutRecord::kindName(r.kind)) + " \"" + r.text + "\"";
    return out;
}

} // namespace

TEST(UXLayoutCheck, RecordsTextThatDoesNotReadAndLeavesTheRestAlone)
{
    using Kind = UXLayoutRecord::Kind;
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::vector<Kind> expected;
    };
    // Neighbouring rows differ in one respect, to pin down what makes the fault. "Cutoff
    // Frequency" with word wrapping is recorded in a box of 50 by 16, too low for its lines, but
    // not in one of 70 by 60. "20kHz" has no space to break at, so at a width of 20 the word
    // itself is split, which counts although 60 points of height leave room.
    const Case cases[] = {
        {"fits its box", [] { text("Gain")->drawInRect(UXMakeRect(10, 10, 80, 20)); }, {}},
        {"cut by a narrow box", [] { text("Cutoff Frequency")->drawInRect(UXMakeRect(10, 10, 40, 20)); },
         {Kind::TextCut}},
        {"cut by a low box", [] { text("Gain")->drawInRect(UXMakeRect(10, 10, 80, 6)); }, {Kind::TextCut}},
        {"wrapped past the box",
         [] { text("Cutoff Frequency", UXLineBreakByWordWrapping)->drawInRect(UXMakeRect(10, 10, 50, 16)); },
         {Kind::TextWrapped}},
        {"a word broken across lines",
         [] { text("20kHz", UXLineBreakByWordWrapping)->drawInRect(UXMakeRect(10, 10, 20, 60)); },
         {Kind::TextWrapped}},
        {"wrapped and fitting",
         [] { text("Cutoff Frequency", UXLineBreakByWordWrapping)->drawInRect(UXMakeRect(10, 10, 70, 60)); }, {}},
        {"truncated at the tail as asked",
         [] { text("Cutoff Frequency", UXLineBreakByTruncatingTail)->drawInRect(UXMakeRect(10, 10, 40, 20)); }, {}},
        {"truncated in the middle as asked",
         [] { text("Cutoff Frequency", UXLineBreakByTruncatingMiddle)->drawInRect(UXMakeRect(10, 10, 40, 20)); }, {}},
        {"last line truncated as asked",
         [] {
             // The same text, mode and box as in "wrapped past the box"; only the option to
             // truncate the last visible line turns the fault into something asked for.
             text("Cutoff Frequency", UXLineBreakByWordWrapping)
                 ->drawWithRect(UXMakeRect(10, 10, 50, 16), UXStringDrawingUsesLineFragmentOrigin |
                                                                 UXStringDrawingTruncatesLastVisibleLine);
         },
         {}},
        {"above the view", [] { text("20 dB")->drawAtPoint(UXMakePoint(10, 95)); }, {Kind::TextOutsideView}},
        {"left of the view", [] { text("-120")->drawAtPoint(UXMakePoint(-8, 40)); }, {Kind::TextOutsideView}},
        {"two labels running together",
         [] {
             // The labels start 20 points apart, less than the width of "-120", so they run into
             // each other. The pair gives one record, not one for each label. With 50 points
             // between them, in the next case, there is none.
             text("-120")->drawAtPoint(UXMakePoint(10, 40));
             text("-100")->drawAtPoint(UXMakePoint(30, 40));
         },
         {Kind::TextsCollide}},
        {"two labels apart",
         [] {
             text("-120")->drawAtPoint(UXMakePoint(10, 40));
             text("-100")->drawAtPoint(UXMakePoint(60, 40));
         },
         {}},
        {"the same label drawn twice", [] {
             // Equal text at the same place covers itself exactly and stays readable, so it is no
             // collision.
             text("0 dB")->drawAtPoint(UXMakePoint(10, 40));
             text("0 dB")->drawAtPoint(UXMakePoint(10, 40));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Checked checked(true);
        checked.view->draw = c.draw;
        const std::vector<UXLayoutRecord> records = checked.drawn();
        // Stops here on a wrong count, because the loop below indexes the expected kinds by
        // record.
        ASSERT_EQ(records.size(), c.expected.size()) << kinds(records);
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].kind, c.expected[i]) << kinds(records);
            EXPECT_EQ(records[i].viewClass, "DrawingView");
        }
    }
}

TEST(UXLayoutCheck, ARecordNamesTheViewTheTextAndTheBoxInTheViewsCoordinates)
{
    // The box must come out in the view's points whatever the backing scale: at 2.0 it is still
    // {10, 20}, not {20, 40}.
    for (double scale : {1.0, 2.0}) {
        Checked checked(true);
        checked.window->setBackingScaleFactor(scale);
        checked.view->draw = [] { text("Cutoff Frequency")->drawInRect(UXMakeRect(10, 20, 40, 20)); };
        const std::vector<UXLayoutRecord> records = checked.drawn();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, "Cutoff Frequency");
        EXPECT_NEAR(records[0].box.origin.x, 10, 1e-6);
        EXPECT_NEAR(records[0].box.origin.y, 20, 1e-6);
        EXPECT_NEAR(records[0].box.size.width, 40, 1e-6);
        EXPECT_NEAR(records[0].box.size.height, 20, 1e-6);
        EXPECT_EQ(records[0].description(),
                  "DrawingView: text cut by its box: \"Cutoff Frequency\" in {{10, 20}, {40, 20}}");
        // Every pass draws the fault again; it is kept once until taken.
        checked.window->display();
        checked.window->display();
        // drawn() already took the record of the first pass, so this one comes from the two later
        // passes: taking a record lets the same fault be recorded anew.
        EXPECT_EQ(UXLayoutCheck::takeRecords().size(), 1u);
    }
}

TEST(UXLayoutCheck, RecordsViewsOutsideTheirSuperviewAndOverlappingControls)
{
    Checked checked(true);
    UXRef<UXView> inner = UX::makeWithFrame<UXView>(UXMakeRect(150, 20, 80, 30)); // reaches past 200
    checked.view->addSubview(inner.get());
    UXRef<UXButton> first = UXButton::buttonWithTitle("Pre", UXButtonTypePushOnPushOff);
    first->setFrame(UXMakeRect(10, 60, 50, 22));
    UXRef<UXButton> second = UXButton::buttonWithTitle("Post", UXButtonTypePushOnPushOff);
    // The first button spans x 10 to 60 and this one starts at 50, at the same height. The third
    // starts at 110, clear of this one's end at 100, and must add no record.
    second->setFrame(UXMakeRect(50, 60, 50, 22)); // 10 points over the first
    UXRef<UXButton> apart = UXButton::buttonWithTitle("Flat", UXButtonTypeMomentaryLight);
    apart->setFrame(UXMakeRect(110, 60, 40, 22));
    for (UXButton* b : {first.get(), second.get(), apart.get()})
        checked.view->addSubview(b);
    const std::vector<UXLayoutRecord> records = checked.drawn();
    ASSERT_EQ(records.size(), 2u) << kinds(records);
    EXPECT_EQ(records[0].kind, UXLayoutRecord::Kind::ViewOutsideSuperview);
    EXPECT_EQ(records[0].viewClass, "UXView");
    EXPECT_EQ(records[1].kind, UXLayoutRecord::Kind::ControlsOverlap);
    // The box of an overlap is the shared area, here 60 - 50 = 10 points wide, not the frame of
    // either button.
    EXPECT_NEAR(records[1].box.size.width, 10, 1e-6);
}

TEST(UXLayoutCheck, RecordsNothingWhileOff)
{
    // Repeats three faults that the tests above see recorded with the check on: a cut text, a text
    // above the view and a subview reaching past its superview.
    Checked checked(false);
    checked.view->draw = [] {
        text("Cutoff Frequency")->drawInRect(UXMakeRect(10, 10, 40, 20));
        text("20 dB")->drawAtPoint(UXMakePoint(10, 95));
    };
    UXRef<UXView> inner = UX::makeWithFrame<UXView>(UXMakeRect(150, 20, 80, 30));
    checked.view->addSubview(inner.get());
    EXPECT_TRUE(checked.drawn().empty());
}
