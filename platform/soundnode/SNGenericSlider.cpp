/*
 * Calls onPress before the toolkit handles a press and onRelease after it handles the release, so
 * actions sent between fall inside the pair.
 */
#include "platform/soundnode/SNGenericSlider.h"

void SNGenericSlider::mouseDown(UXEvent* event)
{
    if (!isEnabled()) {
        UXSlider::mouseDown(event);
        return;
    }
    mPressed = true;
    if (onPress)
        onPress();
    UXSlider::mouseDown(event);
}

void SNGenericSlider::mouseUp(UXEvent* event)
{
    UXSlider::mouseUp(event);
    if (!mPressed)
        return;
    mPressed = false;
    if (onRelease)
        onRelease();
}
