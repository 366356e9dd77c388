#pragma once
// SNBackgroundView: the dark backdrop of the N-band EQ editor: a grey gradient across the bounds
// with a faint blue one over it, from bottom to top. Leaving the window tree sends cleanup.

#include "platform/base/UXRef.h"
#include "platform/graphics/UXGradient.h"
#include "platform/ui/UXView.h"

class SNBackgroundView : public UXView {
    UX_CLASS(SNBackgroundView, UXView)
public:
    bool initWithFrame(UXRect frame) override;
    void drawRect(UXRect dirtyRect) override;
    bool drawsBackground() const { return mDrawsBackground; }
    void setDrawsBackground(bool flag);
    void viewWillMoveToSuperview(UXView* newSuperview) override;
    // Sent when the view leaves its superview; nothing here.
    virtual void cleanup() {}

private:
    bool mDrawsBackground = true;
    UXRef<UXGradient> mBackgroundGradient;
    UXRef<UXGradient> mBlueGradient;
};
