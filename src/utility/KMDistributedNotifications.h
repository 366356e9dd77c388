#pragma once
// Notifications meant for every program of the user's session (or of all users): a name and a
// property-list user-info dictionary, no object. This implementation delivers them within the
// process: each post reaches the observers registered in this process at once, on the posting
// thread, whichever audience it names; there is no cross-process transport.

#include "platform/base/UXRef.h"

#include <functional>

class UXDictionary;
class UXObject;
class UXString;

enum class KMDistributedNotificationSuspension { Drop, Coalesce, Hold, DeliverImmediately };

class KMDistributedNotifications {
public:
    using Callback = std::function<void(UXString* name, UXDictionary* userInfo)>;

    // Answers false for a missing name. toAllUsers names the audience; delivery is immediate.
    static bool post(UXString* name, UXDictionary* userInfo, bool toAllUsers);
    // Posts the name, without user information, to all user logins.
    static bool post(UXString* name);
    // Registers the callback for the name (null: every name). The observer is held weakly and its
    // registrations lapse when it dies. The suspension behaviour is kept for the observer, but a
    // process that receives its own notifications is never suspended, so it changes nothing here.
    static bool addObserver(UXObject* observer, Callback callback, UXString* name,
                            KMDistributedNotificationSuspension suspension);
    // Removes the observer's registrations for the name (null: all of them).
    static void removeObserver(UXObject* observer, UXString* name);
};
