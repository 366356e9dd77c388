// The edit field's colours while the user types into it, the checkbox's four looks, and the
// voice lamp's two colours and fixed circle; pixels at scale 1 and 2.

#include "platform/ui/UXFieldEditor.h"
#include "src/SNSynthUI/controls/KMSynthCheckbox.h"
#include "src/SNSynthUI/controls/KMSynthEditTextField.h"
#include "src/SNSynthUI/controls/KMSynthMIDIIndicator.h"
#include "src/SNSynthUI/controls/SNSynthControlClasses.h"
#include "tests/src/SNSynthUI/SynthTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A null colour gives false, so a missing colour fails the expectation instead of being
// dereferenced. Alpha is compared too, because the colour shown during an edit can differ from its
// source in alpha alone.
bool sameColor(const UXColor* color, double r, double g, double b, double a)
{
    return color && std::abs(color->redComponent() - r) < 1e-9 && std::abs(color->greenComponent() - g) < 1e-9 &&
           std::abs(color->blueComponent() - b) < 1e-9 && std::abs(color->alphaComponent() - a) < 1e-9;
}

} // namespace

TEST(KMSynthEditTextFieldTest, TypingShowsTheActiveColoursAndReturnGivesTheFieldsOwnBack)
{
    // The third row's own colour equals the default active text colour, opaque black, so starting
    // the edit has nothing to change. That is why its changesDuringEdit is false.
    const struct {
        const char* name;
        UXRef<UXColor> own;
        UXRef<UXColor> activeText;       // null: not set before the edit
        UXRef<UXColor> activeBackground; // null: not set before the edit
        bool changesDuringEdit;
    } cases[] = {
        {"green field, defaults", UXColor::colorWithDeviceRed(0.35, 0.81, 0.41, 1), nullptr, nullptr, true},
        {"green field, white on blue", UXColor::colorWithDeviceRed(0.35, 0.81, 0.41, 1), UXColor::whiteColor(),
         UXColor::colorWithDeviceRed(0, 0, 0.5, 1), true},
        {"field already in the active colour", UXColor::colorWithDeviceRed(0, 0, 0, 1), nullptr, nullptr, false},
    };
    for (double scale : {1.0, 2.0}) {
        // Each case gets a new driver, window and field, so an edit or a saved colour from one row
        // cannot reach the next.
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", scale " << scale);
            UITestDriver driver;
            SNSynthRegisterControlClasses();
            UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 140, 40));
            // With a black window and, below, no bezel and no cell background, the digits are the
            // one green thing in the field once the edit is over. The ink probe at the end relies
            // on this.
            window->setBackgroundColor(UXColor::blackColor());
            window->setBackingScaleFactor(scale);
            UXRef<KMSynthEditTextField> field = UX::makeWithFrame<KMSynthEditTextField>(UXMakeRect(10, 10, 100, 20));
            KMSynthEditTextFieldCell* cell = field->editCell();
            ASSERT_TRUE(cell);
            cell->setBezeled(false);
            cell->setDrawsBackground(false);
            cell->setTextColor(c.own);
            // Null is passed on for the rows that set no active colours. The getters are then
            // expected to answer with the defaults, black on light grey.
            cell->setActiveTextColor(c.activeText);
            cell->setActiveBackgroundColor(c.activeBackground);
            field->setStringValue(UXStr("7"));
            window->contentView()->addSubview(field);
            driver.advance(0);

            // The click lands at the centre of the field, well to the right of the single digit,
            // so typing goes on after it: "7" and then "42" give the "742" checked after Return.
            driver.click(window, UXMakePoint(60, 20));
            driver.typeText("42");
            driver.advance(0);
            UXFieldEditor* editor = field->currentEditor();
            ASSERT_TRUE(editor);
            // The expected pair for this row, with null replaced by the default. Both the cell's
            // getters and the live editor are held to it, so a colour that reaches the cell but
            // not the editor fails.
            const UXRef<UXColor> text = c.activeText ? c.activeText : UXRef<UXColor>(UXColor::blackColor());
            const UXRef<UXColor> background = c.activeBackground ? c.activeBackground : UXRef<UXColor>(UXColor::lightGrayColor());
            EXPECT_TRUE(cell->activeTextColor()->isEqual(text));
            EXPECT_TRUE(cell->activeBackgroundColor()->isEqual(background));
            EXPECT_TRUE(editor->textColor()->isEqual(text));
            EXPECT_TRUE(editor->backgroundColor()->isEqual(background));
            if (c.changesDuringEdit) {
                // While editing, the cell's own text colour takes the active colour's red, green
                // and blue with kEditingAlpha as its alpha. The colour it had before is kept in
                // originalTextColor, which is what Return must bring back.
                EXPECT_TRUE(sameColor(cell->textColor(), text->redComponent(), text->greenComponent(), text->blueComponent(),
                                      KMSynthEditTextFieldCell::kEditingAlpha));
                EXPECT_EQ(cell->backgroundStyle(), KMSynthEditTextFieldCell::BackgroundStyle::Light);
                EXPECT_TRUE(cell->originalTextColor()->isEqual(c.own));
            } else {
                // Alpha stays 1 here: the editing alpha is not applied when the colours already
                // match, and a null original means there is nothing to restore.
                EXPECT_TRUE(sameColor(cell->textColor(), 0, 0, 0, 1)) << "the field keeps its colour";
                EXPECT_EQ(cell->originalTextColor(), nullptr);
            }
            // The editor's background is painted over the field's text area during the edit.
            const UXRect area = editor->convertRectToView(editor->bounds(), nullptr);
            // The point is in window coordinates, 2 points in from the right edge at half height.
            // The three digits stand at the left, so no glyph covers it.
            const UITestDriver::RGBA under = driver.pixelAt(window, UXMakePoint(UXMaxX(area) - 2, UXMidY(area)));
            EXPECT_TRUE(UIColorNear(under, background->redComponent(), background->greenComponent(), background->blueComponent()))
                << under.r << " " << under.g << " " << under.b;

            // Return ends the edit: the editor goes away, the typed text becomes the field's value
            // and the saved colour is put back and cleared.
            driver.pressKey(UXKeyCodeReturn);
            driver.advance(0);
            EXPECT_EQ(field->currentEditor(), nullptr);
            EXPECT_EQ(field->stringValue()->UTF8String(), "742");
            EXPECT_TRUE(cell->textColor()->isEqual(c.own)) << "its own colour after Return";
            EXPECT_EQ(cell->originalTextColor(), nullptr);
            // The typed text is drawn in the field's own colour again.
            const InkProbe ink = greenestPixel(driver.snapshot(window), window, UXMakeRect(10, 10, 100, 20));
            // The black row is left out, since black digits on a black window leave no green to
            // find. The tolerance of 0.08 allows for glyph edges blended with the black behind
            // them.
            if (c.changesDuringEdit) {
                EXPECT_TRUE(UIColorNear(ink.color, 0.35, 0.81, 0.41, 1, 0.08)) << ink.color.r << " " << ink.color.g;
            }
            field->removeFromSuperview();
        }
    }
}

TEST(KMSynthCheckboxTest, OffOnMixedAndDisabledLooks)
{
    // One row for each look. Colours are given as they appear on the white window, so a
    // translucent colour is listed already blended.
    struct Look {
        const char* name;
        UXControlStateValue state;
        bool enabled;
        double edge[3];   // the outline, composited over white
        bool filled;
        double bottom[3]; // the fill just inside its lower edge
    };
    // The disabled rows are the enabled colours at half strength over white. The outline's green
    // 0.57 becomes (0.57 + 1) / 2 = 0.785, and the fill's red 0.35 becomes 0.675.
    const Look looks[] = {
        {"off", UXOffState, true, {0.0, 0.57, 0.27}, false, {1, 1, 1}},
        {"on", UXOnState, true, {0.0, 0.57, 0.27}, true, {0.35, 0.81, 0.41}},
        {"mixed as off", UXMixedState, true, {0.0, 0.57, 0.27}, false, {1, 1, 1}},
        {"off disabled", UXOffState, false, {0.5, 0.785, 0.635}, false, {1, 1, 1}},
        {"on disabled", UXOnState, false, {0.5, 0.785, 0.635}, true, {0.675, 0.905, 0.705}},
    };
    for (double scale : {1.0, 2.0}) {
        for (const Look& look : looks) {
            SCOPED_TRACE(testing::Message() << look.name << ", scale " << scale);
            UITestDriver driver;
            SNSynthRegisterControlClasses();
            UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 100, 40), UXWindowStyleMaskBorderless);
            window->setBackgroundColor(UXColor::whiteColor());
            window->setBackingScaleFactor(scale);
            // A wide box with a title: the title never shows.
            UXRef<KMSynthCheckbox> box = UX::makeWithFrame<KMSynthCheckbox>(UXMakeRect(10, 10, 60, 20));
            KMSynthCheckboxCell* cell = box->checkboxCell();
            ASSERT_TRUE(cell);
            cell->setButtonType(UXButtonTypeSwitch);
            // Mixed has to be allowed for the mixed row to test anything. Its expected look is
            // that of the off row: an outline without a fill.
            cell->setAllowsMixedState(true);
            cell->setTitle("Loop");
            cell->setState(look.state);
            box->setEnabled(look.enabled);
            window->contentView()->addSubview(box);
            driver.advance(0);
            // The colour for the disabled look is created on demand, so after the first drawing it
            // exists for the disabled rows and is still null for the enabled ones.
            EXPECT_EQ(cell->disabledColor() != nullptr, !look.enabled) << "made on the first disabled drawing";
            driver.writePNG(window, std::string("synth-checkbox-") + look.name + "-x" + std::to_string(int(scale)));
            // The reads through the helper below share this one picture. The unfilled rows alone
            // read 16 × 56 = 896 points.
            UXRef<UXGraphicsContext> shot = driver.snapshot(window);
            // Takes points relative to the box, whose lower-left corner is at (10, 10) in the
            // window.
            auto at = [&](double x, double y) { return UITestDriver::pixel(shot, window, UXMakePoint(10 + x, 10 + y)); };
            const auto edge = at(30, 0.5); // the outline's bottom line (inset 0.5)
            EXPECT_TRUE(UIColorNear(edge, look.edge[0], look.edge[1], look.edge[2], 1, 0.04))
                << edge.r << " " << edge.g << " " << edge.b;
            // The fill begins 3 points in, so 3.5 is the middle of its lowest row. For an unfilled
            // look the same point must be white.
            const auto bottom = at(30, 3.5);
            EXPECT_TRUE(UIColorNear(bottom, look.bottom[0], look.bottom[1], look.bottom[2], 1, 0.05))
                << bottom.r << " " << bottom.g << " " << bottom.b;
            // Between the outline and the fill (1…3 points in) nothing is drawn.
            EXPECT_TRUE(UIColorNear(at(30, 2), 1, 1, 1));
            // The top sample at 16.5 mirrors the bottom one at 3.5 in a box 20 high. Red is a good
            // channel to compare: as the fill fades over white it climbs from 0.35 towards 1.
            if (look.filled) {
                // 90°: the start colour at the bottom, fading towards the end colour at the top.
                const auto top = at(30, 16.5);
                EXPECT_GT(top.r, bottom.r) << "lighter over white at the top";
                EXPECT_TRUE(UIColorNear(at(2, 10), 1, 1, 1)) << "outside the fill's inset";
            } else {
                // (inside the outline and its rounded corners)
                for (double y = 2.5; y < 18; y += 1)
                    for (double x = 2.5; x < 58; x += 1)
                        ASSERT_TRUE(UIColorNear(at(x, y), 1, 1, 1))
                            << "only the outline: " << x << "," << y << " " << at(x, y).r << " " << at(x, y).g << " " << at(x, y).b;
            }
            box->removeFromSuperview();
        }
    }
}

TEST(KMSynthMIDIIndicatorTest, RedWhenOnDarkWhenOffAndTheCircleKeepsItsCreationSize)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UITestDriver driver;
        UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 80, 60), UXWindowStyleMaskBorderless);
        window->setBackgroundColor(UXColor::whiteColor());
        window->setBackingScaleFactor(scale);
        // The frame is wider than it is high, so the circle's diameter comes from the smaller
        // side, 16, and 4 points at the right stay empty.
        UXRef<KMSynthMIDIIndicator> lamp = UX::makeWithFrame<KMSynthMIDIIndicator>(UXMakeRect(10, 10, 20, 16));
        window->contentView()->addSubview(lamp);
        driver.advance(0);
        EXPECT_EQ(lamp->state(), 0u);
        auto at = [&](double x, double y) { return driver.pixelAt(window, UXMakePoint(10 + x, 10 + y)); };
        // d = 16: the circle (0, 0, 16, 16); its centre, and the frame's corner outside it.
        EXPECT_TRUE(UIColorNear(at(8, 8), 0.15, 0.15, 0.15));
        // x 18 is past the circle's right edge at 16 but still inside the 20-point frame. The next
        // point, (1, 15), is about 9.9 from the centre (8, 8), outside the radius of 8.
        EXPECT_TRUE(UIColorNear(at(18, 8), 1, 1, 1));
        EXPECT_TRUE(UIColorNear(at(1, 15), 1, 1, 1));

        // Recording starts after the first drawing, so the counts below come from the state
        // changes alone.
        driver.startRecordingInvalidations();
        lamp->setState(1);
        driver.advance(0);
        EXPECT_TRUE(UIColorNear(at(8, 8), 1, 0, 0));
        EXPECT_EQ(driver.invalidationsOf(lamp).size(), 1u);
        lamp->setState(1);
        EXPECT_EQ(driver.invalidationsOf(lamp).size(), 1u) << "no redraw without a change";
        // Going from 1 to 2 is a real change, yet 2 is drawn dark: the lamp compares with 1 and
        // does not treat any non-zero state as on.
        lamp->setState(2);
        driver.advance(0);
        EXPECT_TRUE(UIColorNear(at(8, 8), 0.15, 0.15, 0.15)) << "only 1 is on";
        // Lit again before the resize, so that red marks where the circle is.
        lamp->setState(1);

        // Resized, the circle stays 16 across at the lower-left corner.
        lamp->setFrameSize(UXMakeSize(40, 40));
        driver.advance(0);
        EXPECT_TRUE(UIColorNear(at(8, 8), 1, 0, 0));
        // A circle grown to the new 40-point frame would have its centre at (20, 20) and a radius
        // of 20, and would cover both of these points. White at both shows that the diameter was
        // fixed at creation.
        EXPECT_TRUE(UIColorNear(at(8, 17), 1, 1, 1));
        EXPECT_TRUE(UIColorNear(at(20, 20), 1, 1, 1));
        lamp->removeFromSuperview();
    }
}
