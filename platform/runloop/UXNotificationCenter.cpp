/*
 * Keeps a list of registrations and calls the matching ones when a notification is posted. A post
 * copies the matches under the lock and calls them after releasing it, so callbacks may add,
 * remove or post themselves. The removed flag, shared through the registration pointers, tells a
 * running post that an entry in its copy has since been taken out. Dead entries are swept when a
 * handler is added or after a post that met one.
 */
#include "platform/runloop/UXNotificationCenter.h"

#include <algorithm>

UXNotificationCenter* UXNotificationCenter::defaultCenter()
{
    // Lives as long as the process, so observers may unregister from any destructor.
    static UXNotificationCenter* const center = UXRef<UXNotificationCenter>::adopt(new UXNotificationCenter()).leak();
    return center;
}

bool UXNotificationCenter::addObserver(UXObject* observer, const UXString* name, const UXObject* object,
                                       Callback callback)
{
    if (!observer || !callback)
        return false;
    // Wraps the plain callback in the common handler form; it has no use for the observer
    // argument, which the method-pointer overload needs as its call target.
    return addHandler(observer, name, object,
                      [callback = std::move(callback)](UXObject*, UXNotification* notification) {
                          callback(notification);
                      });
}

bool UXNotificationCenter::addHandler(UXObject* observer, const UXString* name, const UXObject* object,
                                      Handler handler)
{
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    // The address is kept beside the weak reference so that removeObserver can compare pointers
    // without locking or dereferencing the observer, which may be in its destructor by then.
    registration->observerAddress = observer;
    // A null name leaves the optional empty, which means any name. An empty string would be a real
    // filter that matches only an empty name.
    if (name)
        registration->name = name->UTF8String();
    registration->object = object;
    registration->objectAddress = object;
    registration->handler = std::move(handler);
    // Registrations of observers that died since are dropped here rather than piling up; their
    // callbacks are destroyed after the lock is released, as their captures may call back in.
    std::vector<std::shared_ptr<Registration>> dropped;
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto it = mRegistrations.begin(); it != mRegistrations.end();) {
        if ((*it)->removed.load() || (*it)->observer.expired()) {
            dropped.push_back(std::move(*it));
            it = mRegistrations.erase(it);
        } else {
            ++it;
        }
    }
    mRegistrations.push_back(std::move(registration));
    return true;
}

void UXNotificationCenter::removeObserver(const UXObject* observer)
{
    removeObserver(observer, nullptr, nullptr);
}

void UXNotificationCenter::removeObserver(const UXObject* observer, const UXString* name, const UXObject* object)
{
    if (!observer)
        return;
    std::vector<std::shared_ptr<Registration>> removed;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (auto it = mRegistrations.begin(); it != mRegistrations.end();) {
            Registration& r = **it;
            // A null argument matches everything, a given one must be equal. With registrations
            // for "A" and for any name, removing "A" takes the first and leaves the second, whose
            // r.name is empty.
            bool matches = r.observerAddress == observer && (!name || (r.name && *r.name == name->UTF8String()))
                && (!object || r.objectAddress == object);
            if (matches) {
                // Set as well as erasing, because a post in progress may still hold this
                // registration in its own copy.
                r.removed.store(true);
                removed.push_back(std::move(*it));
                it = mRegistrations.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The callbacks (and what they captured) go here, outside the lock.
}

void UXNotificationCenter::postNotification(UXNotification* notification)
{
    if (!notification)
        return;
    // A callback may release the caller's last reference, and the name, the object and the
    // remaining handlers still need the notification.
    UXRef<UXNotification> keepAlive(notification);
    const std::string& name = notification->name()->UTF8String();
    const UXObject* object = notification->object();

    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const std::shared_ptr<Registration>& r : mRegistrations) {
            if (r->removed.load())
                continue;
            if (r->name && *r->name != name)
                continue;
            if (r->objectAddress && r->objectAddress != object)
                continue;
            // Copying the shared pointer keeps the handler alive even if its registration is
            // erased from the list during the post.
            matching.push_back(r);
        }
    }

    bool sawDead = false;
    for (const std::shared_ptr<Registration>& r : matching) {
        // Checked again just before each call, since an earlier callback in this loop may have
        // removed the registration.
        if (r->removed.load())
            continue;
        // The strong reference lasts until the end of this pass, so the observer outlives its own
        // callback.
        UXRef<UXObject> observer = r->observer.lock();
        if (!observer) {
            r->removed.store(true);
            sawDead = true;
            continue;
        }
        // The address matched and the notification retains its object, so an expired filter here
        // means a new object now has the old one's address.
        if (r->objectAddress && !r->object.lock()) {
            // The filter object died: this registration can never match again.
            r->removed.store(true);
            sawDead = true;
            continue;
        }
        r->handler(observer.get(), notification);
    }
    // The sweep waits until the loop is done and takes the lock once, however many dead entries
    // were met.
    if (sawDead)
        dropRemoved();
}

void UXNotificationCenter::postNotificationName(UXString* name, UXObject* object, UXDictionary* userInfo)
{
    if (UXRef<UXNotification> notification = UXNotification::notificationWithName(name, object, userInfo))
        postNotification(notification);
}

void UXNotificationCenter::dropRemoved()
{
    // Declared before the lock and so destroyed after it is released; captured objects may call
    // the centre from their destructors.
    std::vector<std::shared_ptr<Registration>> dropped;
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto it = mRegistrations.begin(); it != mRegistrations.end();) {
        if ((*it)->removed.load()) {
            dropped.push_back(std::move(*it));
            it = mRegistrations.erase(it);
        } else {
            ++it;
        }
    }
}

size_t UXNotificationCenter::observationCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(std::count_if(mRegistrations.begin(), mRegistrations.end(),
                                             [](const std::shared_ptr<Registration>& r) {
                                                 // Dead observers are left out even while their
                                                 // entries still wait in the list to be swept.
                                                 return !r->removed.load() && !r->observer.expired();
                                             }));
}
