#pragma once
// UXNotificationCenter: delivers notifications to the observers registered for them.
//
// defaultCenter() is the process's centre; UX::make<UXNotificationCenter>() makes a private one.
// An observer registers a callback for a name (null: any name) and an object (null: any object);
// names match by text. Observers are held weakly: a registration whose observer has died is
// skipped and dropped. The object filter is held weakly too: once that object has died the
// registration matches nothing (a new object at the same address is not mistaken for it).
// Registering the same observer, name and object twice delivers twice.
//
// Posting is synchronous, in registration order, on the posting thread. Observers may be added
// and removed during a post: a registration removed during the post is not called afterwards in
// it, one added is first called by the next post. The observer is kept alive while its callback
// runs. The centre is thread-safe; callbacks run without its lock held.
//
//   center->addObserver(this, &MyView::knobChanged, kKnobValueChanged, nullptr);
//   center->addObserver(this, name, knob, [this](UXNotification* note) { … });  // capture raw this
//   center->postNotificationName(name, knob, userInfo);
//   center->removeObserver(this);   // in the observer's destructor, or let it lapse

#include "platform/base/UXWeak.h"
#include "platform/runloop/UXNotification.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class UXNotificationCenter : public UXObject {
    UX_CLASS(UXNotificationCenter, UXObject)
public:
    using Callback = std::function<void(UXNotification*)>;

    static UXNotificationCenter* defaultCenter();

    // Answers false (registering nothing) for a null observer or callback.
    bool addObserver(UXObject* observer, const UXString* name, const UXObject* object, Callback callback);
    template <class T>
    bool addObserver(T* observer, void (T::*method)(UXNotification*), const UXString* name, const UXObject* object)
    {
        if (!observer || !method)
            return false;
        return addHandler(observer, name, object, [method](UXObject* target, UXNotification* notification) {
            (static_cast<T*>(target)->*method)(notification);
        });
    }
    template <class T>
    bool addObserver(const UXRef<T>& observer, void (T::*method)(UXNotification*), const UXString* name,
                     const UXObject* object)
    {
        return addObserver(observer.get(), method, name, object);
    }

    // Removes every registration of the observer.
    void removeObserver(const UXObject* observer);
    // Removes the observer's registrations for that name (null: any name) and that object (null:
    // any object). A registration made for any name is removed only when name is null; likewise
    // for the object.
    void removeObserver(const UXObject* observer, const UXString* name, const UXObject* object);

    void postNotification(UXNotification* notification);
    // Posts a notification made of the three; a null name posts nothing.
    void postNotificationName(UXString* name, UXObject* object, UXDictionary* userInfo = nullptr);

    // Registrations whose observer is still alive.
    size_t observationCount() const;

private:
    using Handler = std::function<void(UXObject* observer, UXNotification* notification)>;

    struct Registration {
        UXWeak<UXObject> observer;
        const UXObject* observerAddress = nullptr;
        std::optional<std::string> name;
        UXWeak<UXObject> object;
        const UXObject* objectAddress = nullptr;
        Handler handler;
        std::atomic<bool> removed{false};
    };

    bool addHandler(UXObject* observer, const UXString* name, const UXObject* object, Handler handler);
    void dropRemoved();

    mutable std::mutex mMutex;
    std::vector<std::shared_ptr<Registration>> mRegistrations;
};
