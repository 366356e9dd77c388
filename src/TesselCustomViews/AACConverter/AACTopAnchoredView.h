#pragma once
// AACTopAnchoredView: a view whose subviews are laid out for its tallest height (its height in
// the layout) and that shows their top part when it is shorter: its bounds start that much
// higher, so subviews keep their places and those below the visible part lie outside it. The
// audition tab's content sits in one, so that hiding the details only shortens the editor.

#include "platform/ui/UXView.h"

class AACTopAnchoredView : public UXView {
    UX_CLASS(AACTopAnchoredView, UXView)
public:
    bool initWithFrame(UXRect frame) override;
    void setFrameSize(UXSize size) override;
    double designHeight() const { return mDesignHeight; }

private:
    double mDesignHeight = 0;
};
