#pragma once
// UXSplitView: its subviews are panes, side by side (vertical dividers) or stacked from the top
// (horizontal dividers), with a divider between each two that the user drags. The view is
// flipped, so coordinates along a stacked split run downwards from the top.
//
// A drag proposes a divider position; it is kept between the panes' outer edges, then the
// delegate may raise the minimum, lower the maximum and move the position (each answer taken in
// single precision). adjustSubviews lays the panes out to fill the view, keeping their shares.
// Every resize of the panes is framed by UXSplitViewWillResizeSubviewsNotification and
// UXSplitViewDidResizeSubviewsNotification (object the split view).
//
// Keys: the view keys and "vertical". The panes are the layout's subviews.

#include "platform/base/UXCoder.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXSplitViewDelegate.h"
#include "platform/ui/UXView.h"

UXString* UXSplitViewWillResizeSubviewsNotification();
UXString* UXSplitViewDidResizeSubviewsNotification();

class UXSplitView : public UXView, public UXCoding {
    UX_CLASS(UXSplitView, UXView)
public:
    UXSplitView() = default;

    bool initWithFrame(UXRect frame) override;
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    bool isFlipped() const override { return true; }
    bool isVertical() const { return mVertical; }
    void setVertical(bool value);
    UXObject* delegate() const { return mDelegate.lock().get(); }
    void setDelegate(UXObject* delegate) { mDelegate = delegate; }

    // Subclasses may answer another thickness (0 hides the dividers and their dragging).
    virtual double dividerThickness() const { return 6; }
    // Where the divider after pane `index` lies, in bounds coordinates.
    UXRect rectOfDividerAtIndex(int index) const;
    // The divider under a point, or -1.
    int dividerIndexAtPoint(UXPoint point) const;
    // Moves a divider to a position (the coordinate of its leading edge along the split), kept
    // within its panes' outer edges; posts the resize notifications.
    void setPosition(double position, int dividerIndex);

    // Lays the panes out along the split, keeping their shares of the length.
    void adjustSubviews();
    void resizeSubviewsWithOldSize(UXSize oldSize) override;
    // A loaded split lays its panes out (code that adds panes calls adjustSubviews).
    void awakeFromNib() override;

    void drawRect(UXRect dirtyRect) override;
    // The toolkit's divider dragging; subclasses may override and call these to fall back.
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

    // The divider being dragged, or -1.
    int draggedDivider() const { return mDragged; }

private:
    double along(UXPoint point) const { return mVertical ? point.x : point.y; }
    double lengthOf(const UXView* pane) const;
    void layOut(const std::vector<double>& lengths);
    void postResize(bool did);

    bool mVertical = true;
    UXWeak<UXObject> mDelegate;
    int mDragged = -1;
    double mGrabOffset = 0;
};
