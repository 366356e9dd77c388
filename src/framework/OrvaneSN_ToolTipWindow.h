#pragma once
// OrvaneSN_ToolTipWindow: the value balloon a graph shows beside a dragged handle. A borderless,
// transparent window with a shadow whose content is a CustomToolTipView; its owner (the graph or
// control that made it) adds it to its own window as a child window, binds one row per
// parameter, feeds the values and removes it when done. The balloon never talks to the unit: it
// reports what the user does on the default notification centre (ToolTipNotifications.h):
// - a typed value that the row's formatter accepts, when editing ends by Return, Tab or leaving
//   the field: "EQV_TooltipTextValueChangedNotification" with "Parameter" and "Value", once;
// - a click on the balloon outside its fields: the same notification without user info (after
//   the value notification of an edit that the click ended);
// - a pop-up choice: "EQV_TooltipPopupValueChangedNotification" with "Parameter" and "Value"
//   (the item's tag);
// - a click into any ToolTipEditTextField (of any balloon): every open balloon posts
//   UXControlTextDidBeginEditingNotification with itself as object and no user info.
//
// Placement: the arrow on `anchorSide` (0 top, 1 left, 2 right, 3 bottom, 4 as 0) points at
// `anchorPoint` (screen coordinates); the window's top-left corner goes to the anchor point plus
// (−w/2, 0), (0, h/2), (−w, h/2), (−w/2, h) for sides 0 to 3, (0, 0) for other sides.
//
//   UXRef<OrvaneSN_ToolTipWindow> balloon = UX::make<OrvaneSN_ToolTipWindow>(editorWindow, screenPoint);
//   balloon->setAnchorSide(3);
//   balloon->bindParameter(kFrequency, UXStr("Freq"), 20, 20000, UXStr("Hz"));
//   editorWindow->addChildWindow(balloon, UXWindowOrderingMode::Above);
//   center->addObserver(this, &Graph::tooltipValueChanged, EQV_TooltipTextValueChangedNotification(), balloon);
//   balloon->updateParameter(kFrequency, 440);
//   …
//   center->removeObserver(this, nullptr, balloon);
//   balloon->close();   // leaves the editor's window and the screen
//   balloon = nullptr;
// Removing the balloon with removeChildWindow alone leaves it on screen (as any window that was
// ordered front); close() does both.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXWindow.h"
#include "src/framework/CustomToolTipView.h"

#include <cstdint>

class UXArray;
class UXControl;
class UXNotification;

class OrvaneSN_ToolTipWindow : public UXWindow {
    UX_CLASS(OrvaneSN_ToolTipWindow, UXWindow)
public:
    OrvaneSN_ToolTipWindow() = default;
    ~OrvaneSN_ToolTipWindow() override;

    using UXWindow::init;
    // For UX::make<OrvaneSN_ToolTipWindow>(window, point): the same as initWithWindow.
    bool init(UXWindow* window, UXPoint anchorPoint) { return initWithWindow(window, anchorPoint); }
    // `window` is the editor's window (not retained), `anchorPoint` a screen point. The balloon
    // does not show itself.
    virtual bool initWithWindow(UXWindow* window, UXPoint anchorPoint);

    CustomToolTipView* toolTipView() const { return mToolTipView.get(); }
    UXWindow* itsWindow() const { return mItsWindow.lock().get(); }

    // --- placement ------------------------------------------------------------------------------
    int anchorSide() const { return mAnchorSide; }
    // A new side moves the window and restacks the rows and the outline for it.
    void setAnchorSide(int side);
    UXPoint anchorPoint() const { return mAnchorPoint; }
    // Owners call it while the handle moves.
    void setAnchorPoint(UXPoint point);
    void updateWindowPosition();
    // The window's top-left corner for a balloon of `size` anchored at `point` on `side`.
    static UXPoint topLeftForAnchor(UXPoint point, int side, UXSize size);

    // --- rows -----------------------------------------------------------------------------------
    void bindParameter(uint32_t parameter, UXString* label, float minValue, float maxValue, UXString* unitLabel,
                       bool editable = true);
    // A row with a pop-up of `stringValues` for the whole numbers min…max; no row when there are
    // fewer names than values. Answers whether the row was made.
    bool bindIndexedParameter(uint32_t parameter, UXString* label, float minValue, float maxValue,
                              UXArray* stringValues);
    void setLabelForParameter(UXString* text, uint32_t parameter);
    void updateParameter(uint32_t parameter, float value);

    // --- reporting ------------------------------------------------------------------------------
    void tooltipTextBeganEditing(UXNotification* notification);
    // Posts the value notification: with the field's tag and value, or without user info for null.
    void tooltipTextEndedEditing(UXControl* field);
    void toolTipViewSizeChanged(UXNotification* notification);
    // Action of the editable value fields: editing ends (the editor's window becomes this
    // window's first responder), then the value is reported.
    void parameterTextFieldValueChanged(UXObject* sender);
    // Action of the pop-up rows: posts the pop-up notification with the chosen item's tag.
    void parameterPopupMenuValueChanged(UXObject* sender);

    // --- window ---------------------------------------------------------------------------------
    bool canBecomeMainWindow() const override { return false; }
    bool canBecomeKeyWindow() const override { return true; }
    bool isExcludedFromWindowsMenu() const { return true; }
    // A click on the balloon outside its fields ends any editing and reports it.
    void mouseDown(UXEvent* event) override;

private:
    UXRef<CustomToolTipView> mToolTipView;
    UXWeak<UXWindow> mItsWindow;
    UXPoint mAnchorPoint;
    int mAnchorSide = 0;
};
