#pragma once
// SNGenericSlider: the slider of a generic-view row. It is a toolkit slider that also tells its
// row when the user presses and releases it, so the row can frame the drag with gestures.

#include "platform/ui/UXSlider.h"

#include <functional>

class SNGenericSlider : public UXSlider {
    UX_CLASS(SNGenericSlider, UXSlider)
public:
    std::function<void()> onPress;
    std::function<void()> onRelease;

    // Between the user's press and release.
    bool isPressed() const { return mPressed; }

    void mouseDown(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

private:
    bool mPressed = false;
};
