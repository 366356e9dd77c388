/*
 * A borderless balloon window that shows parameter rows beside an anchor point and reports the
 * user's edits as notifications. The rows live in one CustomToolTipView. The window passes row
 * calls on to it and derives its own size and position from that view's frame, so a change of view
 * size, anchor point or side leads back to updateWindowPosition. In the other direction, a text
 * field or popup acts on this window, which packs the parameter ID and value into a dictionary and
 * posts it with itself as sender. initWithWindow has to succeed first, since it creates the view
 * and registers the observers.
 */
#include "src/framework/OrvaneSN_ToolTipWindow.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXFieldEditor.h"
#include "platform/ui/UXPopUpButton.h"
#include "src/framework/ToolTipNotifications.h"

// Ends the registrations made in initWithWindow, so no notification is delivered to a destroyed
// window.
OrvaneSN_ToolTipWindow::~OrvaneSN_ToolTipWindow()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool OrvaneSN_ToolTipWindow::initWithWindow(UXWindow* window, UXPoint anchorPoint)
{
    mItsWindow = window;
    mAnchorPoint = anchorPoint;
    const UXRect initialRect = UXMakeRect(0, 0, 50, 20);
    if (!UXWindow::init(initialRect, UXWindowStyleMaskBorderless))
        return false;
    // Clear and non-opaque, so that only what the content view draws is visible.
    setBackgroundColor(UXColor::clearColor());
    setAlphaValue(1.0);
    setOpaque(false);
    setHasShadow(true);

    mToolTipView = UX::makeWithFrame<CustomToolTipView>(initialRect);
    if (!mToolTipView)
        return false;
    contentView()->addSubview(mToolTipView);

    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->addObserver(this, &OrvaneSN_ToolTipWindow::toolTipViewSizeChanged, UXViewFrameDidChangeNotification(),
                        mToolTipView.get());
    center->addObserver(this, &OrvaneSN_ToolTipWindow::tooltipTextBeganEditing,
                        EQV_TooltipTextBeganEditingNotification(), nullptr);

    setInitialFirstResponder(mToolTipView);
    // Comes after the view exists, because placing the window needs the view's size.
    setAnchorSide(1);
    return true;
}

// --- placement -----------------------------------------------------------------------------------

void OrvaneSN_ToolTipWindow::setAnchorSide(int side)
{
    if (side == mAnchorSide)
        return;
    mAnchorSide = side;
    updateWindowPosition();
    if (mToolTipView) {
        mToolTipView->repositionStrips();
        mToolTipView->redrawBackground();
    }
}

void OrvaneSN_ToolTipWindow::setAnchorPoint(UXPoint point)
{
    mAnchorPoint = point;
    updateWindowPosition();
}

// Turns the anchor into the window's top-left corner, with y growing upwards. For a 50 × 20
// balloon at (100, 100), sides 0 and 4 give (75, 100), centred below the point; side 1 gives (100,
// 110), to its right; side 2 gives (50, 110), to its left; side 3 gives (75, 120), above it. Any
// other side puts the corner on the point itself.
UXPoint OrvaneSN_ToolTipWindow::topLeftForAnchor(UXPoint point, int side, UXSize size)
{
    const double w = size.width;
    const double h = size.height;
    switch (side) {
    case 0:
    case 4: return UXMakePoint(point.x - w / 2, point.y);
    case 1: return UXMakePoint(point.x, point.y + h / 2);
    case 2: return UXMakePoint(point.x - w, point.y + h / 2);
    case 3: return UXMakePoint(point.x - w / 2, point.y + h);
    default: return point;
    }
}

void OrvaneSN_ToolTipWindow::updateWindowPosition()
{
    if (!mToolTipView)
        return;
    setFrameTopLeftPoint(topLeftForAnchor(mAnchorPoint, mAnchorSide, mToolTipView->frame().size));
}

// --- rows ----------------------------------------------------------------------------------------

void OrvaneSN_ToolTipWindow::bindParameter(uint32_t parameter, UXString* label, float minValue, float maxValue,
                                           UXString* unitLabel, bool editable)
{
    if (!mToolTipView)
        return;
    mToolTipView->addToolTipStripForParameter(parameter, label, minValue, maxValue, unitLabel, editable);
    updateWindowPosition();
}

bool OrvaneSN_ToolTipWindow::bindIndexedParameter(uint32_t parameter, UXString* label, float minValue, float maxValue,
                                                  UXArray* stringValues)
{
    if (!mToolTipView)
        return false;
    // The result is kept until after the repositioning, which runs whether or not a row was added.
    bool added = mToolTipView->addToolTipPopupStripForParameter(parameter, label, minValue, maxValue, stringValues);
    updateWindowPosition();
    return added;
}

void OrvaneSN_ToolTipWindow::setLabelForParameter(UXString* text, uint32_t parameter)
{
    if (!mToolTipView)
        return;
    mToolTipView->setLabel(text, parameter);
    updateWindowPosition();
}

void OrvaneSN_ToolTipWindow::updateParameter(uint32_t parameter, float value)
{
    if (mToolTipView)
        mToolTipView->updateParameter(parameter, value);
}

// --- reporting -----------------------------------------------------------------------------------

void OrvaneSN_ToolTipWindow::tooltipTextBeganEditing(UXNotification*)
{
    UXNotificationCenter::defaultCenter()->postNotificationName(UXControlTextDidBeginEditingNotification(), this);
}

// A null field still posts the notification, but without a dictionary, so observers must accept
// one that carries no parameter or value.
void OrvaneSN_ToolTipWindow::tooltipTextEndedEditing(UXControl* field)
{
    UXRef<UXDictionary> info;
    if (field) {
        // The tag holds the parameter ID; read it back as the unsigned ID it was made from.
        uint32_t parameter = static_cast<uint32_t>(field->tag());
        info = UXDictionary::dictionaryWithEntries({
            {UXStr(kTooltipParameterKey), UXNumber::numberWithUnsignedInt(parameter)},
            {UXStr(kTooltipValueKey), UXNumber::numberWithFloat(field->floatValue())},
        });
    }
    UXNotificationCenter::defaultCenter()->postNotificationName(EQV_TooltipTextValueChangedNotification(), this,
                                                                info.get());
}

void OrvaneSN_ToolTipWindow::toolTipViewSizeChanged(UXNotification*)
{
    if (!mToolTipView)
        return;
    // Resizing alone would lose the anchor: on side 1, growing from 20 to 40 high moves the
    // required top edge from 10 to 20 above the point.
    setContentSize(mToolTipView->frame().size);
    updateWindowPosition();
}

void OrvaneSN_ToolTipWindow::parameterTextFieldValueChanged(UXObject* sender)
{
    // Ending the edit or posting may run code that releases this window; the extra reference keeps
    // it alive until the method returns.
    UXRef<OrvaneSN_ToolTipWindow> keep(this);
    // The editor's window as first responder: whatever this window edited stops editing. Without
    // it (gone already) the balloon itself takes the role, to the same effect.
    UXRef<UXWindow> editorWindow = mItsWindow.lock();
    makeFirstResponder(editorWindow.get());
    // Runs after the edit has ended, as it reads the field's value. A sender that is not a control
    // becomes null and is reported without a value.
    tooltipTextEndedEditing(dynamic_cast<UXControl*>(sender));
}

void OrvaneSN_ToolTipWindow::parameterPopupMenuValueChanged(UXObject* sender)
{
    auto* popup = dynamic_cast<UXPopUpButton*>(sender);
    if (!popup)
        return;
    UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries({
        {UXStr(kTooltipParameterKey), UXNumber::numberWithUnsignedInt(static_cast<uint32_t>(popup->tag()))},
        {UXStr(kTooltipValueKey), UXNumber::numberWithFloat(static_cast<float>(popup->selectedTag()))},
    });
    UXNotificationCenter::defaultCenter()->postNotificationName(EQV_TooltipPopupValueChangedNotification(), this,
                                                                info.get());
}

// A click on the balloon itself ends any edit and reports it with no field, hence no value.
void OrvaneSN_ToolTipWindow::mouseDown(UXEvent*)
{
    UXRef<OrvaneSN_ToolTipWindow> keep(this);
    UXRef<UXWindow> editorWindow = mItsWindow.lock();
    makeFirstResponder(editorWindow.get());
    tooltipTextEndedEditing(nullptr);
}
