#pragma once
// SNSendAddHostSheetController: the sheet in which a receive editor adds or edits a saved host
// (display name, address, password), from the layout "SNRecvAddHostSheet". One controller,
// made on first use, serves every receive editor and stays until the process ends. OK ends the
// sheet with code 1, Cancel with 0. The password field is a secure field: it holds a saved
// host's password while the host is edited, so OK keeps it, but never shows it.

#include "platform/resources/UXWindowController.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"

class SNSendAddHostSheetController : public UXWindowController {
    UX_CLASS(SNSendAddHostSheetController, UXWindowController)
public:
    static constexpr const char* kWindowNibName = "SNRecvAddHostSheet";

    static SNSendAddHostSheetController* shared();

    UXRef<UXString> windowNibName() const override { return UXStr(kWindowNibName); }

    UXTextField* displayNameBox() const { return mDisplayNameBox.get(); }
    void setDisplayNameBox(UXTextField* field) { mDisplayNameBox = field; }
    UXTextField* hostnameBox() const { return mHostnameBox.get(); }
    void setHostnameBox(UXTextField* field) { mHostnameBox = field; }
    UXTextField* passwordBox() const { return mPasswordBox.get(); }
    void setPasswordBox(UXTextField* field) { mPasswordBox = field; }
    UXButton* okButton() const { return mOkButton.get(); }
    void setOkButton(UXButton* button) { mOkButton = button; }
    UXButton* cancelButton() const { return mCancelButton.get(); }
    void setCancelButton(UXButton* button) { mCancelButton = button; }

    void addHostOK(UXObject* sender);
    void addHostCancel(UXObject* sender);

private:
    void end(long code);

    UXRef<UXTextField> mDisplayNameBox;
    UXRef<UXTextField> mHostnameBox;
    UXRef<UXTextField> mPasswordBox;
    UXRef<UXButton> mOkButton;
    UXRef<UXButton> mCancelButton;
};
