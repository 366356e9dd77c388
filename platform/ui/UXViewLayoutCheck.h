#pragma once
// UXViewLayoutCheck: the toolkit's side of UXLayoutCheck. The window's display pass checks each
// view's placement (checkPlacement: a view reaching outside its superview's bounds, a control
// overlapping an earlier visible sibling control; text fields that draw no frame or background are left to the text checks) and,
// while a view draws, keeps a scope that
// tells the check which view draws and where it may draw, so its texts are checked against it.
// Both do nothing while the check is off.

#include "platform/base/UXGeometry.h"

class UXView;

class UXViewLayoutCheck {
public:
    // `visible` is the part of the view's bounds its ancestors let it draw in (its coordinates);
    // the current context must be set up for the view's coordinates.
    UXViewLayoutCheck(const UXView* view, UXRect visible);
    ~UXViewLayoutCheck();
    UXViewLayoutCheck(const UXViewLayoutCheck&) = delete;
    UXViewLayoutCheck& operator=(const UXViewLayoutCheck&) = delete;

    static void checkPlacement(const UXView* view);

private:
    bool mActive = false;
};
