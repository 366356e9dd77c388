#pragma once
// UXNotification: what a notification centre delivers: a name, the object that posted it (may be
// null) and an optional user-info dictionary. All three are retained for the notification's life.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

class UXNotification : public UXObject {
    UX_CLASS(UXNotification, UXObject)
public:
    static UXRef<UXNotification> notificationWithName(UXString* name, UXObject* object,
                                                      UXDictionary* userInfo = nullptr);
    // A notification needs a name: a null one fails.
    bool init(UXString* name, UXObject* object, UXDictionary* userInfo);

    UXString* name() const { return mName.get(); }
    UXObject* object() const { return mObject.get(); }
    UXDictionary* userInfo() const { return mUserInfo.get(); }

    UXRef<UXString> description() const override;

private:
    UXRef<UXString> mName;
    UXRef<UXObject> mObject;
    UXRef<UXDictionary> mUserInfo;
};
