// Cells work in any view, not only in their own controls: a flipped view (as a table's rows
// will be) draws a button cell and a text cell in rectangles of its own and edits the text cell
// with the window's field editor, being the editor's delegate itself.

#include "platform/base/UXMake.h"
#include "platform/ui/UXButtonCell.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXTextFieldCell.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RowsView : public UXView, public UXTextDelegate {
    UX_CLASS(RowsView, UXView)
public:
    bool initWithFrame(UXRect frame) override
    {
        if (!UXView::initWithFrame(frame))
            return false;
        disclosure = UX::make<UXButtonCell>(UXStr("").get());
        disclosure->setButtonType(UXButtonTypeOnOff);
        disclosure->setBezelStyle(UXBezelStyleDisclosure);
        text = UX::make<UXTextFieldCell>(UXStr("row one").get());
        return true;
    }
    bool isFlipped() const override { return true; }
    // Row 0 along the top: the triangle at the left, the text to its right.
    UXRect disclosureRect() const { return UXMakeRect(0, 0, 40, 40); }
    UXRect textRect() const { return UXMakeRect(50, 9, 150, 22); }
    void drawRect(UXRect) override
    {
        disclosure->drawWithFrame(disclosureRect(), this);
        text->drawWithFrame(textRect(), this);
    }
    void edit()
    {
        editor = UXFieldEditor::fieldEditorForWindow(window());
        text->selectWithFrame(textRect(), this, editor, this, 0, text->stringValue()->length());
    }
    void textDidEndEditing(UXFieldEditor* e, UXTextMovement movement) override
    {
        movements.push_back(movement);
        text->setStringValue(e->string());
        text->endEditing(e);
    }

    UXRef<UXButtonCell> disclosure;
    UXRef<UXTextFieldCell> text;
    UXFieldEditor* editor = nullptr;
    std::vector<int> movements;
};

} // namespace

TEST(UXCellHostingTest, CellsDrawAndEditInAFlippedViewOfAnotherKind)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 240, 60));
    UXRef<RowsView> rows = UX::makeWithFrame<RowsView>(UXMakeRect(0, 0, 240, 60));
    window->setContentView(rows);

    // The triangle keeps its orientation on the screen in a flipped view: its box spans base
    // x 15…24 and y 36…45 (the view's top row of 40 points in a 60-point window).
    auto dark = [&](double x, double y) { return driver.pixelAt(window, UXMakePoint(x, y)).r < 0.5; };
    EXPECT_TRUE(dark(16.5, 37.5));  // lower left of the box: inside a right-pointing triangle
    EXPECT_FALSE(dark(22.5, 43.5)); // upper right: outside it
    rows->disclosure->setNextState();
    rows->setNeedsDisplay(true);
    EXPECT_EQ(rows->disclosure->state(), UXOnState);
    EXPECT_TRUE(dark(22.5, 43.5)); // pointing down: the upper edge is the wide one
    EXPECT_FALSE(dark(16.5, 37.5));

    // Editing: the editor sits over the text area of the row and reports to the view.
    rows->edit();
    ASSERT_NE(rows->editor, nullptr);
    EXPECT_EQ(rows->editor->superview(), rows.get());
    EXPECT_EQ(rows->text->currentEditor(), rows->editor);
    EXPECT_EQ(rows->editor->selectedRange(), UXMakeRange(0, 7));
    rows->editor->insertText("renamed");
    rows->editor->keyDown(UXEvent::keyEvent(UXEventTypeKeyDown, UXZeroPoint, 0, 0, window, UXStr("\r"), UXStr("\r"),
                                            false, UXKeyCodeReturn));
    EXPECT_EQ(rows->movements, (std::vector<int>{UXTextMovementReturn}));
    EXPECT_EQ(rows->text->stringValue()->UTF8String(), "renamed");
    EXPECT_EQ(rows->editor->superview(), nullptr);
    EXPECT_EQ(rows->text->currentEditor(), nullptr);
}
