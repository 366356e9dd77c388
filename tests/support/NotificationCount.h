#pragma once
// Counts the posts of a notification (from one object, or from any when it is null) while it lives.

#include "platform/base/UXMake.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/runloop/UXNotificationCenter.h"

struct NotificationCount {
    NotificationCount(UXString* name, UXObject* object) : observer(UX::make<UXObject>())
    {
        UXNotificationCenter::defaultCenter()->addObserver(observer.get(), name, object,
                                                           [this](UXNotification*) { ++count; });
    }
    ~NotificationCount() { UXNotificationCenter::defaultCenter()->removeObserver(observer.get()); }
    NotificationCount(const NotificationCount&) = delete;
    NotificationCount& operator=(const NotificationCount&) = delete;

    UXRef<UXObject> observer;
    int count = 0;
};
