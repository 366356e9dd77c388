#pragma once
// KMSplitView: the split between the outline and the editor area's content, without dividers:
// the left pane is resized from the footer's KMSplitDragButton. A press whose window location
// hits the drag button (hit-tested with that point unconverted: the editor puts the split at the
// window's left edge) starts resize mode; each drag then sets the drag button's pane to the
// window x + 10, held to 120…300 through this view's own delegate answers, and lays the panes
// out, framed by the split view's will- and did-resize notifications. Mouse-up ends resize mode.
// Presses elsewhere are the toolkit's.

#include "platform/base/UXWeak.h"
#include "platform/ui/UXSplitView.h"
#include "src/SNSynthUI/controls/KMSplitDragButton.h"

class KMSplitView : public UXSplitView, public UXSplitViewDelegate {
    UX_CLASS(KMSplitView, UXSplitView)
public:
    static constexpr float kMinimumCoordinate = 120;
    static constexpr float kMaximumCoordinate = 300;
    static constexpr double kDragOffset = 10;

    KMSplitView() = default;

    KMSplitDragButton* splitDragButton() const { return mSplitDragButton.lock().get(); }
    void setSplitDragButton(KMSplitDragButton* button) { mSplitDragButton = button; }
    bool inResizeMode() const { return mInResizeMode; }

    // Makes the view its own delegate.
    void awakeFromNib() override;
    double dividerThickness() const override { return 0; }
    float splitViewConstrainMinCoordinate(UXSplitView*, float proposedMinimum, int dividerIndex) override;
    float splitViewConstrainMaxCoordinate(UXSplitView*, float proposedMaximum, int dividerIndex) override;

    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

private:
    UXWeak<KMSplitDragButton> mSplitDragButton; // a descendant: the view tree holds it
    bool mInResizeMode = false;
};
