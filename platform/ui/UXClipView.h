#pragma once
// UXClipView: the view of a scroll view that shows part of its document view. Scrolling moves
// its bounds origin over the document; the pixels that stay visible are copied in the window's
// backing and only the strip a step exposes is marked for display. Its coordinates are the
// document's (it is flipped when the document view is), so its bounds are the visible part of the
// document. When it is resized the document's top stays where it was.

#include "platform/graphics/UXColor.h"
#include "platform/ui/UXView.h"

class UXClipView : public UXView {
    UX_CLASS(UXClipView, UXView)
public:
    UXClipView() = default;
    ~UXClipView() override;
    bool initWithFrame(UXRect frame) override;

    UXView* documentView() const { return mDocumentView.get(); }
    // Replaces the document view (null removes it) and shows its top.
    void setDocumentView(UXView* view);
    // The document's frame in this view's coordinates, and the part of it this view shows.
    UXRect documentRect() const;
    UXRect documentVisibleRect() const;

    // Moves the visible origin to `point` (this view's coordinates), held inside the document.
    virtual void scrollToPoint(UXPoint point);
    // The nearest origin that keeps the visible rectangle inside the document.
    virtual UXPoint constrainScrollPoint(UXPoint point) const;

    bool drawsBackground() const { return mDrawsBackground; }
    void setDrawsBackground(bool value);
    UXColor* backgroundColor() const { return mBackgroundColor.get(); }
    void setBackgroundColor(UXColor* color);

    bool isFlipped() const override;
    bool isOpaque() const override { return mDrawsBackground; }
    void drawRect(UXRect dirtyRect) override;
    void setFrameSize(UXSize size) override;

    // Called when the document view's frame changed: the visible part keeps its distance from
    // the document's top (held inside the document) and the scroll view's scrollers follow.
    void documentFrameDidChange();

private:
    void copyVisiblePixels(UXRect oldBounds, UXRect newBounds);

    UXRef<UXView> mDocumentView;
    UXRect mDocumentFrame; // as last seen, so a resize can keep the visible top
    bool mDrawsBackground = true;
    UXRef<UXColor> mBackgroundColor;
};
