#pragma once
// KMSplitDragButton: the footer handle from which KMSplitView's left pane is resized. It shows
// the left-right resize cursor over its bounds and passes presses, drags and the release to its
// superview, from where they reach the split view (the toolkit's button would keep the release,
// and the split view would never leave resize mode).

#include "src/SNSynthUI/controls/KMOutlineFooterButton.h"

class KMSplitDragButton : public KMOutlineFooterButton {
    UX_CLASS(KMSplitDragButton, KMOutlineFooterButton)
public:
    KMSplitDragButton() = default;

    void resetCursorRects() override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
};
