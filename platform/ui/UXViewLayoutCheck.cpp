/*
 * Compares views' frames with their surroundings and hands what does not fit to UXLayoutCheck as
 * records. checkPlacement is a single test of one view, while a UXViewLayoutCheck object brackets
 * the drawing of a view with beginView and endView. Text fields that show no frame are left out of
 * both frame tests.
 */
#include "platform/ui/UXViewLayoutCheck.h"

#include "platform/graphics/UXLayoutCheck.h"
#include "platform/ui/UXClipView.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"

namespace {

bool reachesOutside(UXRect outer, UXRect inner)
{
    const double slack = UXLayoutCheck::kTolerance;
    return inner.origin.x < outer.origin.x - slack || inner.origin.y < outer.origin.y - slack ||
           UXMaxX(inner) > UXMaxX(outer) + slack || UXMaxY(inner) > UXMaxY(outer) + slack;
}

// A text field without bezel, border or background: its frame does not show, its text does
// (and is checked as text).
bool isFramelessText(const UXView* view)
{
    auto* field = dynamic_cast<const UXTextField*>(view);
    return field && !field->isBordered() && !field->isBezeled() && !field->drawsBackground();
}

std::string describe(const UXView* view)
{
    return std::string(view->className()) + " " + UXStringFromRect(view->frame())->UTF8String();
}

} // namespace

UXViewLayoutCheck::UXViewLayoutCheck(const UXView* view, UXRect visible)
{
    if (!UXLayoutCheck::isEnabled() || !view)
        return;
    mActive = true;
    UXLayoutCheck::beginView(view->className(), visible);
}

UXViewLayoutCheck::~UXViewLayoutCheck()
{
    // mActive, not isEnabled, decides here, so a beginView is matched by one endView even if the
    // check is switched while the view draws.
    if (mActive)
        UXLayoutCheck::endView();
}

void UXViewLayoutCheck::checkPlacement(const UXView* view)
{
    if (!UXLayoutCheck::isEnabled() || !view || !view->superview() || UXIsEmptyRect(view->frame()))
        return;
    const UXView* superview = view->superview();
    const std::string superClass = superview->className();
    // A clip view's document is as large as its content and shows through the clip view's
    // bounds: reaching past them is what scrolling is for.
    const bool scrolled = dynamic_cast<const UXClipView*>(superview) != nullptr;
    if (!scrolled && !isFramelessText(view) && reachesOutside(superview->bounds(), view->frame()))
        UXLayoutCheck::addRecord({UXLayoutRecord::Kind::ViewOutsideSuperview, view->className(),
                                  describe(view) + " in " + superClass + " " +
                                      UXStringFromRect(superview->bounds())->UTF8String(),
                                  view->frame()});
    if (!dynamic_cast<const UXControl*>(view) || isFramelessText(view))
        return;
    // Siblings are tried only up to the view itself, so a pair is reported by its later member
    // alone: for A, B, C, the call for B looks at A and the call for C at A and B.
    for (const UXRef<UXView>& sibling : superview->subviews()) {
        if (sibling.get() == view)
            break;
        if (sibling->isHidden() || !dynamic_cast<const UXControl*>(sibling.get()) || isFramelessText(sibling.get()))
            continue;
        const UXRect overlap = UXIntersectionRect(sibling->frame(), view->frame());
        // Both sides must exceed the tolerance, so controls that merely touch along an edge give
        // no record.
        if (overlap.size.width > UXLayoutCheck::kTolerance && overlap.size.height > UXLayoutCheck::kTolerance)
            UXLayoutCheck::addRecord({UXLayoutRecord::Kind::ControlsOverlap, superClass,
                                      describe(sibling.get()) + " and " + describe(view), overlap});
    }
}
