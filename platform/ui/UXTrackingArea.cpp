/*
 * Stores what a tracking area watches and whom it tells, with the starting inside state taken from
 * the option bits.
 */
#include "platform/ui/UXTrackingArea.h"

#include "platform/base/UXMake.h"
#include "platform/ui/UXResponder.h"


UXTrackingArea::~UXTrackingArea() = default;

bool UXTrackingArea::init(UXRect rect, uint32_t options, UXResponder* owner, UXObject* userInfo)
{
    mRect = rect;
    mOptions = options;
    mOwner = owner;
    mUserInfo = userInfo;
    mInside = (options & UXTrackingAssumeInside) != 0;
    return true;
}

UXRef<UXTrackingArea> UXTrackingArea::trackingArea(UXRect rect, uint32_t options, UXResponder* owner,
                                                   UXObject* userInfo)
{
    return UX::make<UXTrackingArea>(rect, options, owner, userInfo);
}

// The owner is held weakly, so this is null once it has been destroyed.
UXResponder* UXTrackingArea::owner() const { return mOwner.lock().get(); }
