#pragma once
// UXTrackingArea: a rectangle of a view in which the mouse is watched. Entered and exited events
// (and moved, cursor-update events when asked for) go to the owner, naming the area and carrying
// its user info. Which areas are active depends on the option bits below.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"

#include <cstdint>

class UXResponder;
class UXView;

// Option bits with the platform's values.
enum UXTrackingAreaOptions : uint32_t {
    UXTrackingMouseEnteredAndExited = 0x01,
    UXTrackingMouseMoved = 0x02,
    UXTrackingCursorUpdate = 0x04,
    UXTrackingActiveWhenFirstResponder = 0x10,
    UXTrackingActiveInKeyWindow = 0x20,
    UXTrackingActiveInActiveApp = 0x40,
    UXTrackingActiveAlways = 0x80,
    UXTrackingAssumeInside = 0x100,
    UXTrackingInVisibleRect = 0x200,
    UXTrackingEnabledDuringMouseDrag = 0x400,
};

class UXTrackingArea : public UXObject {
    UX_CLASS(UXTrackingArea, UXObject)
public:
    UXTrackingArea() = default;
    ~UXTrackingArea() override;

    // The rectangle is in the coordinates of the view the area is added to. The owner is not
    // retained; userInfo is.
    bool init(UXRect rect, uint32_t options, UXResponder* owner, UXObject* userInfo);
    static UXRef<UXTrackingArea> trackingArea(UXRect rect, uint32_t options, UXResponder* owner,
                                              UXObject* userInfo);

    UXRect rect() const { return mRect; }
    uint32_t options() const { return mOptions; }
    UXResponder* owner() const;
    UXObject* userInfo() const { return mUserInfo.get(); }
    // The view the area was added to (null while not added).
    UXView* view() const { return mView; }

    // Whether the application currently considers the mouse inside (starts as the
    // assume-inside option says).
    bool isMouseInside() const { return mInside; }

private:
    friend class UXView;
    friend class UXWindow;
    UXRect mRect;
    uint32_t mOptions = 0;
    UXWeak<UXResponder> mOwner;
    UXRef<UXObject> mUserInfo;
    UXView* mView = nullptr; // the view holds the area and clears this when removing it
    bool mInside = false;
};
