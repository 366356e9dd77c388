/*
 * Draws two icons stacked in one view, tracks a press on either and turns a completed click into a
 * notification. The image sizes fix the view's own size at initialisation, and the same sizes give
 * the rectangles used for hit testing. mouseDown records which icon was pressed; mouseUp clears
 * that flag and posts only when the release lies in the same icon. Drawing reads the show and
 * pressed flags through one opacity rule, so a change to either asks for a redraw.
 */
#include "src/SNSynthUI/controls/SNSynthAddRemoveParameterGroupView.h"

#include "platform/graphics/UXGraphicsContext.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"
#include "src/SNSynthUI/controls/KMSynthBundleImages.h"
#include "src/controls/KMParameterGroupView.h"

UXString* SNSynthAddParameterGroupViewNotification()
{
    // Made on the first call and leaked, so the name stays valid until the program ends and every
    // caller gets the same string object.
    static UXString* name = UXStr("SNSynthAddParameterGroupViewNotification").leak();
    return name;
}

UXString* SNSynthRemoveParameterGroupViewNotification()
{
    static UXString* name = UXStr("SNSynthRemoveParameterGroupViewNotification").leak();
    return name;
}

namespace {

// A missing image counts as 0 by 0: with neither image found the view becomes 0 wide and 10 high,
// and no icon can be hit.
UXSize imageSize(const UXImage* image) { return image ? image->size() : UXSize{0, 0}; }

} // namespace

bool SNSynthAddRemoveParameterGroupView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mAddButtonImage = KMSynthBundleImage(className(), "AddComponentIcon", "tif");
    mRemoveButtonImage = KMSynthBundleImage(className(), "RemoveComponentIcon", "tif");
    const UXSize add = imageSize(mAddButtonImage.get());
    const UXSize remove = imageSize(mRemoveButtonImage.get());
    setFrameSize({add.width, add.height + remove.height + kIconGap});
    return true;
}

void SNSynthAddRemoveParameterGroupView::setShowAddButton(bool value)
{
    mShowAddButton = value;
    setNeedsDisplay(true);
}

void SNSynthAddRemoveParameterGroupView::setShowRemoveButton(bool value)
{
    mShowRemoveButton = value;
    setNeedsDisplay(true);
}

KMParameterGroupView* SNSynthAddRemoveParameterGroupView::groupView() const { return mGroupView.lock().get(); }

void SNSynthAddRemoveParameterGroupView::setGroupView(KMParameterGroupView* group) { mGroupView = group; }

UXRect SNSynthAddRemoveParameterGroupView::addButtonRect() const
{
    if (!mShowAddButton)
        return UXZeroRect;
    const UXSize size = imageSize(mAddButtonImage.get());
    return UXMakeRect(0, 0, size.width, size.height);
}

UXRect SNSynthAddRemoveParameterGroupView::removeButtonRect() const
{
    if (!mShowRemoveButton)
        return UXZeroRect;
    const UXSize size = imageSize(mRemoveButtonImage.get());
    // y grows upwards here: with two icons 16 high the view is 42 high, and this rectangle runs
    // from 26 to the top edge.
    return UXMakeRect(0, bounds().size.height - size.height, size.width, size.height);
}

namespace {

double opacityFor(bool on, bool pressed)
{
    if (!on)
        return SNSynthAddRemoveParameterGroupView::kOffOpacity;
    return pressed ? SNSynthAddRemoveParameterGroupView::kPressedOpacity : SNSynthAddRemoveParameterGroupView::kOnOpacity;
}

} // namespace

double SNSynthAddRemoveParameterGroupView::addButtonOpacity() const { return opacityFor(mShowAddButton, mMouseDownInAdd); }

double SNSynthAddRemoveParameterGroupView::removeButtonOpacity() const
{
    return opacityFor(mShowRemoveButton, mMouseDownInRemove);
}

void SNSynthAddRemoveParameterGroupView::drawRect(UXRect)
{
    // The position is worked out from the bounds, not taken from removeButtonRect, because that
    // rectangle is empty while the icon is off and the icon is still drawn then, only fainter.
    if (mRemoveButtonImage) {
        const double y = bounds().size.height - mRemoveButtonImage->size().height;
        mRemoveButtonImage->drawAtPoint({0, y}, UXZeroRect, UXCompositingOperationSourceOver, removeButtonOpacity());
    }
    if (mAddButtonImage)
        mAddButtonImage->drawAtPoint({0, 0}, UXZeroRect, UXCompositingOperationSourceOver, addButtonOpacity());
}

void SNSynthAddRemoveParameterGroupView::mouseDown(UXEvent* event)
{
    const UXPoint p = convertPointFromView(event->locationInWindow(), nullptr);
    // An icon that is off has an empty rectangle, which no point is in.
    if (UXPointInRect(p, removeButtonRect()))
        mMouseDownInRemove = true;
    else if (UXPointInRect(p, addButtonRect()))
        mMouseDownInAdd = true;
    setNeedsDisplay(true);
}

void SNSynthAddRemoveParameterGroupView::mouseUp(UXEvent* event)
{
    const UXPoint p = convertPointFromView(event->locationInWindow(), nullptr);
    UXString* name = nullptr;
    // The flag is cleared whether or not the pointer is still over the icon, so dragging off
    // before the release cancels the click.
    if (mMouseDownInRemove) {
        mMouseDownInRemove = false;
        if (UXPointInRect(p, removeButtonRect()))
            name = SNSynthRemoveParameterGroupViewNotification();
    } else if (mMouseDownInAdd) {
        mMouseDownInAdd = false;
        if (UXPointInRect(p, addButtonRect()))
            name = SNSynthAddParameterGroupViewNotification();
    }
    setNeedsDisplay(true);
    // Posted last: the panel's handler may remove this overlay's group, or the overlay itself.
    if (name) {
        // Holds a reference across the post, so the overlay lives until the call returns even if a
        // handler drops it.
        UXRef<SNSynthAddRemoveParameterGroupView> keep(this);
        UXNotificationCenter::defaultCenter()->postNotificationName(name, this);
    }
}
