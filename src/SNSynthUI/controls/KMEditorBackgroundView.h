#pragma once
// KMEditorBackgroundView: the black background of the layers-and-zones page.

#include "platform/ui/UXView.h"

class KMEditorBackgroundView : public UXView {
    UX_CLASS(KMEditorBackgroundView, UXView)
public:
    KMEditorBackgroundView() = default;

    // Fills the rectangle to draw with black, then the toolkit draws.
    void drawRect(UXRect dirtyRect) override;
};
