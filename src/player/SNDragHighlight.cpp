/*
 * Draws the frame straight into the window after saving the pixels beneath it, so the clear call
 * can put them back without asking a view to redraw.
 */
#include "src/player/SNDragHighlight.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {

constexpr double kHighlightWidth = 3;

} // namespace

void drawDragHighlightOutside(UXView& view, bool outside)
{
    UXWindow* window = view.window();
    if (!window)
        return;
    UXView* target = &view;
    UXRect frame = view.bounds();
    if (outside) {
        target = view.superview();
        if (!target)
            return;
        // Negative insets grow the frame: (10, 10) sized 100 by 50 becomes (7, 7) sized 106 by 56.
        frame = UXInsetRect(view.frame(), -kHighlightWidth, -kHighlightWidth);
    }
    // Cached before drawing, or the restore would bring back the highlight itself.
    window->cacheImageInRect(target->convertRectToView(frame, nullptr));
    if (target->lockFocus()) {
        UXGraphicsContext* context = UXGraphicsContext::currentContext();
        context->saveGraphicsState();
        context->setCompositingOperation(UXCompositingOperationSourceOver);
        UXColor::selectedControlColor()->setFill();
        UXBezierPath::frameRectWithWidth(frame, kHighlightWidth);
        context->restoreGraphicsState();
        target->unlockFocus();
    }
    window->flushWindow();
}

void clearDragHighlightOutside(UXView& view)
{
    UXWindow* window = view.window();
    if (!window)
        return;
    window->restoreCachedImage();
    window->flushWindow();
}
