// Sheets: attached to the top of their window and document-modal (the parent's views get no
// mouse or key events, the sheet is key, default-mode timers go on), one end-handler call per
// sheet with the code and context given, on screen until ordered out, a second sheet waiting
// for the first, and drawn in the parent's snapshots at scale 1 and 2.

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXTimer.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXPanel.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the mouse downs and keys it gets; accepts first responder, so keys reach it, and the
// first mouse, so a click into its window while another is key reaches it too.
class CountingView : public UXView {
    UX_CLASS(CountingView, UXView)
public:
    int downs = 0;
    int keys = 0;
    bool acceptsFirstResponder() const override { return true; }
    bool acceptsFirstMouse(UXEvent*) override { return true; }
    void mouseDown(UXEvent*) override { ++downs; }
    void keyDown(UXEvent*) override { ++keys; }
};

// The delegate of the selector form: records each end.
class SheetDelegate : public UXObject {
    UX_CLASS(SheetDelegate, UXObject)
public:
    struct End {
        UXWindow* sheet;
        long code;
        void* context;
    };
    std::vector<End> ends;
    void sheetDidEnd(UXWindow* sheet, long code, void* context) { ends.push_back({sheet, code, context}); }
};

UXRef<UXPanel> makeSheet(UXSize size)
{
    // Titled, as layouts make them: attached, the title bar goes.
    return UX::make<UXPanel>(UXMakeRect(0, 0, size.width, size.height), uint32_t(UXWindowStyleMaskTitled));
}

TEST(UXSheet, BlocksTheParentIsKeyKeepsTimersRunningAndEndsOnceWithItsCodeAndContext)
{
    UITestDriver driver;
    UXRef<UXWindow> parent = driver.makeWindow(UXMakeRect(100, 100, 400, 300));
    UXRef<CountingView> view = UX::makeWithFrame<CountingView>(UXMakeRect(0, 0, 400, 300));
    parent->contentView()->addSubview(view.get());
    parent->makeFirstResponder(view.get());

    int ticks = 0;
    UXRef<UXTimer> timer = UXTimer::scheduledTimer(0.1, true, nullptr, [&](UXTimer*) { ++ticks; });

    UXRef<UXPanel> sheet = makeSheet(UXMakeSize(200, 100));
    UXRef<UXButton> ok = UXButton::buttonWithTitle("OK");
    ok->setFrame(UXMakeRect(110, 10, 80, 24));
    ok->setAction([&](UXControl*) { UXApplication::sharedApplication()->endSheet(sheet.get(), 1); });
    sheet->contentView()->addSubview(ok.get());

    UXRef<SheetDelegate> delegate = UX::make<SheetDelegate>();
    int context = 0;
    UXApplication::sharedApplication()->beginSheet(sheet.get(), parent.get(), delegate.get(), &SheetDelegate::sheetDidEnd,
                                                   &context);
    driver.processEvents();

    // Attached: centred under the parent's title bar, without a title bar of its own, key.
    EXPECT_EQ(parent->attachedSheet(), sheet.get());
    EXPECT_EQ(sheet->sheetParent(), parent.get());
    const UXRect content = parent->contentRect();
    EXPECT_EQ(sheet->frame().size.height, 100);
    EXPECT_EQ(UXMaxY(sheet->frame()), UXMaxY(content));
    EXPECT_EQ(UXMidX(sheet->frame()), UXMidX(content));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->isKeyWindow());

    // The parent's views get no mouse or key events, beside the sheet or anywhere else.
    driver.click(parent.get(), UXMakePoint(20, 20));
    driver.click(parent.get(), UXMakePoint(200, 150));
    driver.pressKey(UXKeyCodeA);
    parent->makeKeyWindow(); // the key state passes on to the sheet
    driver.pressKey(UXKeyCodeA);
    EXPECT_EQ(view->downs, 0);
    EXPECT_EQ(view->keys, 0);
    EXPECT_TRUE(sheet->isKeyWindow());

    // The run loop goes on in the default mode.
    driver.advance(0.35);
    EXPECT_EQ(ticks, 3);

    // OK (in the sheet's own coordinates) ends it once, with the code and context; it stays.
    driver.click(sheet.get(), UXMakePoint(150, 22));
    ASSERT_EQ(delegate->ends.size(), 1u);
    EXPECT_EQ(delegate->ends[0].sheet, sheet.get());
    EXPECT_EQ(delegate->ends[0].code, 1);
    EXPECT_EQ(delegate->ends[0].context, &context);
    UXApplication::sharedApplication()->endSheet(sheet.get(), 0);
    driver.click(sheet.get(), UXMakePoint(150, 22));
    EXPECT_EQ(delegate->ends.size(), 1u);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(parent->attachedSheet(), sheet.get());

    // Ordered out, it leaves: the parent is key and takes clicks again; the sheet has its
    // title bar back.
    sheet->orderOut();
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    EXPECT_EQ(sheet->sheetParent(), nullptr);
    EXPECT_TRUE(parent->isKeyWindow());
    EXPECT_EQ(sheet->frame().size.height, 100 + UXWindowTitleBarHeight);
    driver.click(parent.get(), UXMakePoint(20, 20));
    EXPECT_EQ(view->downs, 1);
    timer->invalidate();
}

TEST(UXSheet, ASecondSheetWaitsUntilTheFirstHasLeftAndADelegateGoneGetsNoCall)
{
    UITestDriver driver;
    UXRef<UXWindow> parent = driver.makeWindow(UXMakeRect(100, 100, 400, 300));
    UXRef<UXPanel> first = makeSheet(UXMakeSize(200, 100));
    UXRef<UXPanel> second = makeSheet(UXMakeSize(300, 80));
    std::vector<std::string> ended;
    parent->beginSheet(first.get(), [&](long code) { ended.push_back("first " + std::to_string(code)); });
    UXRef<SheetDelegate> delegate = UX::make<SheetDelegate>();
    UXApplication::sharedApplication()->beginSheet(second.get(), parent.get(), delegate.get(),
                                                   &SheetDelegate::sheetDidEnd, nullptr);
    EXPECT_EQ(parent->attachedSheet(), first.get());
    EXPECT_EQ(parent->pendingSheetCount(), 1u);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->sheetParent(), parent.get());

    // Ended, the first is still on screen: the second waits on.
    parent->endSheet(first.get(), 7);
    EXPECT_EQ(ended, std::vector<std::string>{"first 7"});
    EXPECT_EQ(parent->attachedSheet(), first.get());
    EXPECT_FALSE(second->isVisible());

    first->orderOut();
    EXPECT_EQ(parent->attachedSheet(), second.get());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_EQ(UXMaxY(second->frame()), UXMaxY(parent->contentRect()));

    // Its delegate is gone by the time it ends: nothing is called, nothing breaks.
    delegate = nullptr;
    UXApplication::sharedApplication()->endSheet(second.get(), 1);
    second->close();
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    EXPECT_TRUE(parent->isKeyWindow());
}

TEST(UXSheet, ClosingTheParentDropsTheWaitingSheetsAndDetachesTheAttachedOne)
{
    UITestDriver driver;
    UXRef<UXWindow> parent = driver.makeWindow(UXMakeRect(100, 100, 400, 300));
    UXRef<UXPanel> first = makeSheet(UXMakeSize(200, 100));
    UXRef<UXPanel> second = makeSheet(UXMakeSize(200, 100));
    int calls = 0;
    parent->beginSheet(first.get(), [&](long) { ++calls; });
    parent->beginSheet(second.get(), [&](long) { ++calls; });
    parent->close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->sheetParent(), nullptr);
    EXPECT_EQ(second->sheetParent(), nullptr);
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    EXPECT_EQ(calls, 0);
    // Both can be sheets again, elsewhere.
    UXRef<UXWindow> other = driver.makeWindow(UXMakeRect(100, 100, 400, 300));
    other->beginSheet(second.get(), {});
    EXPECT_EQ(other->attachedSheet(), second.get());
}

class SheetSnapshot : public testing::TestWithParam<double> {};

TEST_P(SheetSnapshot, TheParentsSnapshotShowsTheAttachedSheetBelowItsTitleBar)
{
    const double scale = GetParam();
    UITestDriver driver;
    UXRef<UXWindow> parent = driver.makeWindow(UXMakeRect(100, 100, 400, 300));
    parent->setBackingScaleFactor(scale);
    parent->setBackgroundColor(UXColor::colorWithDeviceRed(1, 0, 0, 1));
    UXRef<UXPanel> sheet = makeSheet(UXMakeSize(200, 100));
    sheet->setBackgroundColor(UXColor::colorWithDeviceRed(0, 0, 1, 1));
    UXRef<UXButton> button = UXButton::buttonWithTitle("Done");
    button->setFrame(UXMakeRect(110, 10, 80, 24));
    sheet->contentView()->addSubview(button.get());
    parent->beginSheet(sheet.get(), {});
    driver.processEvents();
    driver.writePNG(parent.get(), "sheet-attached-" + std::to_string(int(scale)));
    EXPECT_EQ(sheet->backingScaleFactor(), scale) << "drawn at its parent's scale";

    UXRef<UXGraphicsContext> image = driver.snapshot(parent.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelsWide(), int(400 * scale));
    const double top = 300; // the content's top edge, under the title bar (base coordinates)
    // The sheet's first row of points is blue right under the title bar; beside it, red.
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(image, parent.get(), UXMakePoint(200, top - 1)), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(image, parent.get(), UXMakePoint(102, top - 1)), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(image, parent.get(), UXMakePoint(200, top - 99)), 0, 0, 1));
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(image, parent.get(), UXMakePoint(60, top - 50)), 1, 0, 0));
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(image, parent.get(), UXMakePoint(200, top - 140)), 1, 0, 0));
    // No title bar of its own: the parent's title bar is the parent's grey.
    const UITestDriver::RGBA bar = UITestDriver::pixel(image, parent.get(), UXMakePoint(200, top + 11));
    EXPECT_NEAR(bar.r, bar.b, 0.05);
    EXPECT_GT(bar.r, 0.6);

    // Ordered out, the snapshot is the parent's alone.
    sheet->orderOut();
    image = driver.snapshot(parent.get());
    EXPECT_TRUE(UIColorNear(UITestDriver::pixel(image, parent.get(), UXMakePoint(200, top - 1)), 1, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Scales, SheetSnapshot, testing::Values(1.0, 2.0));

} // namespace
