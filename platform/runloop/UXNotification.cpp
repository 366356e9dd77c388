/*
 * Builds a notification from its three parts and retains them, so observers can read them for as
 * long as they hold the notification.
 */
#include "platform/runloop/UXNotification.h"

#include "platform/base/UXMake.h"

UXRef<UXNotification> UXNotification::notificationWithName(UXString* name, UXObject* object,
                                                           UXDictionary* userInfo)
{
    return UX::make<UXNotification>(name, object, userInfo);
}

bool UXNotification::init(UXString* name, UXObject* object, UXDictionary* userInfo)
{
    // Failing here is what lets postNotificationName post nothing for a null name.
    if (!name)
        return false;
    mName = name;
    mObject = object;
    mUserInfo = userInfo;
    return true;
}

UXRef<UXString> UXNotification::description() const
{
    return UXString::stringWithFormat("<UXNotification: name = %@; object = %@; userInfo = %@>", mName.get(),
                                      mObject.get(), mUserInfo.get());
}
