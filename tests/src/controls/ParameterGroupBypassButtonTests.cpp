/*
 * Checks the bypass toggle when it is made in code, when it is decoded from two archive layouts,
 * and when it is drawn. The decoding tests build an archive in memory, run it through
 * UXKeyedUnarchiver and look at the resulting button and its cell; they register the parameter
 * group classes first. The archives differ in where the settings are stored: in a nested cell, or
 * directly in the button's dictionary. Both must lead to a KMSynthBypassButtonCell and the
 * "Bypass" tooltip, which a toggle made in code doesn't get. The drawing test reads single pixels
 * from a window.
 */
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/resources/UXKeyedArchiver.h"
#include "platform/resources/UXKeyedUnarchiver.h"
#include "src/controls/KMSynthBypassButton.h"
#include "src/controls/KMSynthBypassButtonCell.h"
#include "src/controls/TesselParameterGroupClasses.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Looks only at the first character, which is enough for the one-letter titles here. The result is
// null for a missing title and also when the attribute is absent or not a colour, so callers check
// it before reading a component.
UXColor* titleColour(UXAttributedString* title)
{
    return title ? dynamic_cast<UXColor*>(title->attributeAtIndex(UXForegroundColorAttributeName, 0)) : nullptr;
}

TEST(KMSynthBypassButton, MadeInCodeHasTheBypassCellAndNoTooltip)
{
    UXRef<KMSynthBypassButton> toggle = UX::makeWithFrame<KMSynthBypassButton>(UXMakeRect(0, 0, 14, 14));
    ASSERT_NE(toggle, nullptr);
    KMSynthBypassButtonCell* cell = toggle->bypassCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(toggle->toolTip(), nullptr);
    EXPECT_TRUE(cell->isTwoState());
    ASSERT_NE(cell->normalString(), nullptr);
    ASSERT_NE(cell->bypassedString(), nullptr);
    EXPECT_EQ(cell->normalString()->UTF8String(), "B");
    EXPECT_EQ(cell->bypassedString()->UTF8String(), "B");
    ASSERT_NE(titleColour(cell->normalString()), nullptr);
    ASSERT_NE(titleColour(cell->bypassedString()), nullptr);
    EXPECT_NEAR(titleColour(cell->normalString())->whiteComponent(), 0.5, 1e-6);
    EXPECT_NEAR(titleColour(cell->bypassedString())->whiteComponent(), 1.0 / 3.0, 1e-6);
    // A click turns it on, the next one off.
    toggle->performClick(nullptr);
    EXPECT_EQ(toggle->state(), UXOnState);
    toggle->performClick(nullptr);
    EXPECT_EQ(toggle->state(), UXOffState);
}

// A keyed archive of a plain button with a plain cell, stored under the toggle's class name, as
// a layout resource written with the toolkit's own button would hold it.
UXRef<UXDictionary> archivedPlainToggle(UXControlStateValue state, bool enabled)
{
    UXRef<UXButton> plain = UX::makeWithFrame<UXButton>(UXMakeRect(5, 6, 14, 14));
    plain->setButtonType(UXButtonTypePushOnPushOff);
    plain->setState(state);
    plain->setEnabled(enabled);
    // An arbitrary mark on the cell, not the button: finding it again after decoding shows that
    // the cell's own settings were carried over.
    plain->cell()->setTag(12);
    UXRef<UXKeyedArchiver> archiver = UX::make<UXKeyedArchiver>();
    // The renaming has to be in place before the root object is encoded. It covers the button
    // class only, so the cell inside keeps its own class name.
    archiver->setClassName(KMSynthBypassButton::staticClassName(), UXButton::staticClassName());
    return archiver->encodeRootObject(plain.get());
}

TEST(KMSynthBypassButton, DecodedToggleGetsABypassCellWithTheArchivedSettingsAndTheTooltip)
{
    TesselRegisterParameterGroupClasses();
    // Running both states rules out that the result is merely a default of the new cell.
    for (UXControlStateValue state : {UXOffState, UXOnState}) {
        SCOPED_TRACE(state);
        UXRef<UXDictionary> archive = archivedPlainToggle(state, false);
        ASSERT_NE(archive, nullptr);
        auto* archivedCell = dynamic_cast<UXDictionary*>(archive->objectForKey("cell"));
        ASSERT_NE(archivedCell, nullptr);
        auto* cellClass = dynamic_cast<UXString*>(archivedCell->objectForKey(UXKeyedArchiver::kClassKey));
        ASSERT_NE(cellClass, nullptr);
        EXPECT_EQ(cellClass->UTF8String(), "UXButtonCell"); // the decoder meets a plain cell

        UXRef<UXError> error;
        UXRef<UXObject> decoded = UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive.get(), &error);
        // This pointer is borrowed; the decoded reference keeps the toggle alive to the end of the
        // pass.
        auto* toggle = dynamic_cast<KMSynthBypassButton*>(decoded.get());
        ASSERT_NE(toggle, nullptr) << (error ? error->description()->UTF8String() : "");
        KMSynthBypassButtonCell* cell = toggle->bypassCell();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->state(), state);
        EXPECT_FALSE(cell->isEnabled());
        EXPECT_EQ(cell->tag(), 12);
        EXPECT_EQ(cell->buttonType(), UXButtonTypePushOnPushOff);
        // The replacement cell must point back to the decoded toggle and not to nothing or to
        // another control.
        EXPECT_EQ(cell->controlView(), toggle);
        ASSERT_NE(cell->normalString(), nullptr);
        EXPECT_EQ(cell->normalString()->UTF8String(), "B");
        ASSERT_NE(toggle->toolTip(), nullptr);
        EXPECT_EQ(toggle->toolTip()->UTF8String(), "Bypass");
        EXPECT_TRUE(UXEqualRects(toggle->frame(), UXMakeRect(5, 6, 14, 14)));
    }
}

// This layout has no "cell" entry, so there is no archived cell to take settings from. State and
// button type stand beside the frame in the button's dictionary, and the toggle still has to end
// up with a bypass cell that is on.
TEST(KMSynthBypassButton, DecodedFromTheFlatLayoutFormItGetsItsCellFromTheCellClass)
{
    TesselRegisterParameterGroupClasses();
    auto archive = UXMutableDictionary::dictionary();
    archive->setObjectForKey(UXStr("KMSynthBypassButton"), UXKeyedArchiver::kClassKey);
    archive->setObjectForKey(UXStr("{{0, 0}, {14, 14}}"), "frame");
    archive->setObjectForKey(UXNumber::numberWithInt(1), "state");
    archive->setObjectForKey(UXNumber::numberWithInt(UXButtonTypePushOnPushOff), "buttonType");
    UXRef<UXObject> decoded = UXKeyedUnarchiver::unarchiveObjectWithDictionary(archive.get());
    auto* toggle = dynamic_cast<KMSynthBypassButton*>(decoded.get());
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(toggle->bypassCell(), nullptr);
    EXPECT_EQ(toggle->state(), UXOnState);
    ASSERT_NE(toggle->toolTip(), nullptr);
    EXPECT_EQ(toggle->toolTip()->UTF8String(), "Bypass");
}

TEST(KMSynthBypassButton, DrawsAFramedGreyFaceOffAndAnAmberFaceOn)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 60, 40));
    UXRef<KMSynthBypassButton> toggle = UX::makeWithFrame<KMSynthBypassButton>(UXMakeRect(20, 10, 14, 14));
    window->contentView()->addSubview(toggle.get());
    // Takes points in the button's own coordinates and converts them to the window's, so x = 0.5
    // is read at 20.5. The row y = 7 is the middle of the 14-point height and stays the same if
    // the y axis is flipped.
    auto at = [&](double x, double y) { return driver.pixelAt(window.get(), toggle->convertPointToView({x, y}, nullptr)); };

    // The samples step inwards through the border one point at a time: the frame at 0.5, the gap
    // at 1.5 and the face from 2.5.
    const auto frame = at(0.5, 7);
    EXPECT_TRUE(UIColorNear(frame, 0.2, 0.2, 0.2, 1, 0.03)) << frame.r;
    const auto faceOff = at(2.5, 2.5);
    EXPECT_TRUE(UIColorNear(faceOff, 0.37, 0.37, 0.37, 1, 0.03)) << faceOff.r;
    // Between frame and face, one point of the window shows through.
    const auto gap = at(1.5, 7);
    // Only a difference from the face colour is required, so the test doesn't depend on the
    // window's background.
    EXPECT_FALSE(UIColorNear(gap, 0.37, 0.37, 0.37, 1, 0.03));

    toggle->setState(UXOnState);
    // The test calls no display() itself, so the state change has to bring up the new face by way
    // of the driver.
    driver.advance(0);
    const auto faceOn = at(2.5, 2.5);
    EXPECT_TRUE(UIColorNear(faceOn, 0.9, 0.72, 0.5, 1, 0.03)) << faceOn.r << " " << faceOn.g << " " << faceOn.b;
    // The frame keeps its dark grey in both states; only the face changes.
    EXPECT_TRUE(UIColorNear(at(0.5, 7), 0.2, 0.2, 0.2, 1, 0.03));
    driver.writePNG(window.get(), "bypass_toggle_on");
}

} // namespace
