/*
 * Runs a pane resize on one flag: the press decides whether it is set, drags act on it and the
 * release clears it. While it is set, drags move the panes here; otherwise they go to the toolkit.
 * The limits are asked of the delegate, which is this view itself once awakeFromNib has run.
 */
#include "src/SNSynthUI/controls/KMSplitView.h"

#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXEvent.h"

#include <algorithm>
#include <cstring>

void KMSplitView::awakeFromNib()
{
    UXSplitView::awakeFromNib();
    setDelegate(this);
}

float KMSplitView::splitViewConstrainMinCoordinate(UXSplitView*, float, int) { return kMinimumCoordinate; }
float KMSplitView::splitViewConstrainMaxCoordinate(UXSplitView*, float, int) { return kMaximumCoordinate; }

void KMSplitView::mouseDown(UXEvent* event)
{
    UXView* hit = event ? hitTest(event->locationInWindow()) : nullptr;
    // Compares the exact class name, so a subclass of the drag button would not start a resize.
    if (hit && std::strcmp(hit->className(), KMSplitDragButton::staticClassName()) == 0) {
        mInResizeMode = true;
        return;
    }
    mInResizeMode = false;
    UXSplitView::mouseDown(event);
}

void KMSplitView::mouseDragged(UXEvent* event)
{
    if (!mInResizeMode || !event) {
        UXSplitView::mouseDragged(event);
        return;
    }
    // Observers of the notifications run inside this method and could drop the last reference to
    // the view.
    UXRef<KMSplitView> keep(this);
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    center->postNotificationName(UXSplitViewWillResizeSubviewsNotification(), this);
    double w = event->locationInWindow().x + kDragOffset;
    if (auto* answers = dynamic_cast<UXSplitViewDelegate*>(delegate())) {
        w = static_cast<float>(answers->splitViewConstrainSplitPosition(this, static_cast<float>(w), 0));
        // The maximum is applied last and wins over the minimum. If the delegate leaves the
        // position unchanged, x 50 gives 60 and is raised to 120, x 150 gives 160, and x 350 gives
        // 360 and is cut to 300.
        w = std::max(w, static_cast<double>(static_cast<float>(answers->splitViewConstrainMinCoordinate(this, 0, 0))));
        w = std::min(static_cast<double>(static_cast<float>(answers->splitViewConstrainMaxCoordinate(this, 0, 0))), w);
    }
    UXRef<KMSplitDragButton> handle = mSplitDragButton.lock();
    if (UXView* pane = handle ? handle->superview() : nullptr) {
        UXRect frame = pane->frame();
        pane->setFrameSize(UXMakeSize(w, frame.size.height));
        // The panes after it take what is left, so laying out keeps the new width.
        const std::vector<UXRef<UXView>> panes = subviews();
        // Only done for exactly two panes with the handle's pane first: in 800 points a width of
        // 300 leaves 500 for the second, and never less than 0.
        if (panes.size() == 2 && panes[0].get() == pane) {
            UXRect rest = panes[1]->frame();
            panes[1]->setFrame(UXMakeRect(w, rest.origin.y, std::max(0.0, bounds().size.width - w), rest.size.height));
        }
    }
    adjustSubviews();
    // Posted even if no handle was found, so each will-resize notification gets its counterpart.
    center->postNotificationName(UXSplitViewDidResizeSubviewsNotification(), this);
}

void KMSplitView::mouseUp(UXEvent* event)
{
    (void)event;
    mInResizeMode = false;
}
