#include "src/utility/KMDistributedNotifications.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXNotification.h"
#include "platform/runloop/UXNotificationCenter.h"

namespace {

// The process's centre for these notifications, apart from the default centre so that names
// cannot meet the toolkit's own notifications.
UXNotificationCenter* distributedCenter()
{
    static UXNotificationCenter* center = UX::make<UXNotificationCenter>().leak();
    return center;
}

} // namespace

bool KMDistributedNotifications::post(UXString* name, UXDictionary* userInfo, bool toAllUsers)
{
    (void)toAllUsers; // every observer is in this process, whoever the audience is
    if (!name)
        return false;
    distributedCenter()->postNotificationName(name, nullptr, userInfo);
    return true;
}

bool KMDistributedNotifications::post(UXString* name)
{
    return post(name, nullptr, true);
}

bool KMDistributedNotifications::addObserver(UXObject* observer, Callback callback, UXString* name,
                                             KMDistributedNotificationSuspension suspension)
{
    (void)suspension;
    if (!observer || !callback)
        return false;
    return distributedCenter()->addObserver(observer, name, nullptr, [callback](UXNotification* notification) {
        callback(notification->name(), notification->userInfo());
    });
}

void KMDistributedNotifications::removeObserver(UXObject* observer, UXString* name)
{
    if (observer)
        distributedCenter()->removeObserver(observer, name, nullptr);
}
