#pragma once
// UXScrollView: a clip view showing part of a replaceable document view, with vertical and
// horizontal scrollers (shown only when the document does not fit, with autohidesScrollers) and
// an optional header view (a table's column headers) above the clip view that scrolls sideways
// with it but stays put while rows scroll. The scroll wheel scrolls it.
//
// In a layout resource the scroll view's first subview becomes its document view.

#include "platform/base/UXCoder.h"
#include "platform/ui/UXBox.h" // UXBorderType
#include "platform/ui/UXClipView.h"
#include "platform/ui/UXScroller.h"
#include "platform/ui/UXView.h"

class UXScrollView : public UXView, public UXCoding {
    UX_CLASS(UXScrollView, UXView)
public:
    UXScrollView() = default;
    ~UXScrollView() override;
    bool initWithFrame(UXRect frame) override;
    // Keys: the view keys, "hasVerticalScroller", "hasHorizontalScroller", "autohidesScrollers"
    // (default true), "borderType", "drawsBackground" (default true), "backgroundColor",
    // "lineScroll" (default 10 points), "documentView" (an archived view).
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    UXClipView* contentView() const { return mClipView.get(); }
    UXView* documentView() const { return mClipView ? mClipView->documentView() : nullptr; }
    void setDocumentView(UXView* view);
    UXRect documentVisibleRect() const { return mClipView ? mClipView->documentVisibleRect() : UXZeroRect; }
    // The size of the clip view's area.
    UXSize contentSize() const;

    bool hasVerticalScroller() const { return mHasVerticalScroller; }
    void setHasVerticalScroller(bool value);
    bool hasHorizontalScroller() const { return mHasHorizontalScroller; }
    void setHasHorizontalScroller(bool value);
    bool autohidesScrollers() const { return mAutohidesScrollers; }
    void setAutohidesScrollers(bool value);
    UXScroller* verticalScroller() const { return mVerticalScroller.get(); }
    UXScroller* horizontalScroller() const { return mHorizontalScroller.get(); }
    UXBorderType borderType() const { return mBorderType; }
    void setBorderType(UXBorderType type);
    bool drawsBackground() const;
    void setDrawsBackground(bool value);
    UXColor* backgroundColor() const;
    void setBackgroundColor(UXColor* color);
    double lineScroll() const { return mLineScroll; }
    void setLineScroll(double value) { mLineScroll = value; }

    // The view above the clip view (the document's column headers); null removes it.
    UXView* headerView() const { return mHeaderView.get(); }
    void setHeaderView(UXView* view);

    // Lays out the clip view, the header and the scrollers, showing the scrollers that are needed.
    virtual void tile();
    // Brings the scrollers (and the header) in step with the clip view's position.
    virtual void reflectScrolledClipView(UXClipView* clipView);
    // Scrolls by the scroller's new value (0…1 along the document).
    void scrollerDidMove(UXScroller* scroller, double value);

    void addSubview(UXView* view, UXWindowOrderingMode place, UXView* relativeTo) override;
    using UXView::addSubview;
    void setFrameSize(UXSize size) override;
    void drawRect(UXRect dirtyRect) override;
    void scrollWheel(UXEvent* event) override;
    bool isOpaque() const override;

private:
    double borderWidth() const { return mBorderType == UXNoBorder ? 0 : 1; }
    void addOwnSubview(UXView* view);

    UXRef<UXClipView> mClipView;
    UXRef<UXScroller> mVerticalScroller;
    UXRef<UXScroller> mHorizontalScroller;
    UXRef<UXView> mHeaderView;
    bool mHasVerticalScroller = false;
    bool mHasHorizontalScroller = false;
    bool mAutohidesScrollers = true;
    UXBorderType mBorderType = UXNoBorder;
    double mLineScroll = 10;
    bool mAddingOwnSubview = false;
    bool mTiling = false;
};
