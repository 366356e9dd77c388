#pragma once
// SNNetSendView: the network send editor. A plain view with its own unit handle and event
// listener: it shows the unit's status (parameter 0) and edits its format (3515), port (3513),
// service name (3516) and password (3518, written only), and connects or disconnects it (3517).
//
// The port, service-name and password fields send their actions at the end of editing (the
// layout sets it), the password field only after the user typed into it, so untouched text is
// never written. A port or name that is not written, or that the unit refuses, is replaced by
// the unit's value read back, so the field never shows a port the unit does not use.
//
// The listener lives from setSN until the view leaves its superview; while it lives the view
// keeps one reference to itself.

#include "platform/base/UXRef.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"

#include <cstdint>
#include <optional>
#include <string_view>

class SNUnit;
class UXNotification;
struct SoundNodeEvent;
struct SoundNodeParameter;

class SNNetSendView : public UXView {
    UX_CLASS(SNNetSendView, UXView)
public:
    static constexpr const char* kSourceFile = "RemoteUI/SNNetSendView";
    static constexpr uint32_t kStatusParameter = 0;
    static constexpr uint32_t kPortProperty = 3513;
    static constexpr uint32_t kFormatProperty = 3515;
    static constexpr uint32_t kServiceNameProperty = 3516;
    static constexpr uint32_t kDisconnectProperty = 3517;
    static constexpr uint32_t kPasswordProperty = 3518;
    static constexpr double kNotificationInterval = 0.2;

    ~SNNetSendView() override;

    // ---- Outlets
    UXTextField* statusField() const { return mStatusField.get(); }
    void setStatusField(UXTextField* field) { mStatusField = field; }
    UXPopUpButton* formatMenu() const { return mFormatMenu.get(); }
    void setFormatMenu(UXPopUpButton* menu) { mFormatMenu = menu; }
    UXTextField* portTextBox() const { return mPortTextBox.get(); }
    void setPortTextBox(UXTextField* field) { mPortTextBox = field; }
    UXTextField* serviceNameField() const { return mServiceNameField.get(); }
    void setServiceNameField(UXTextField* field) { mServiceNameField = field; }
    UXTextField* passwordBox() const { return mPasswordBox.get(); }
    void setPasswordBox(UXTextField* field);
    UXButton* disconnectButton() const { return mDisconnectButton.get(); }
    void setDisconnectButton(UXButton* button) { mDisconnectButton = button; }

    // ---- Operations
    void setSN(SNUnit* unit);
    SNUnit* unit() const { return mAU; }
    void agreeWithAU();
    void connectButtonAgreeWithAU();
    void setStatus(int code);

    // ---- Actions
    void setPort(UXObject* sender);
    void setFormat(UXObject* sender);
    void setServiceName(UXObject* sender);
    void setPassword(UXObject* sender);
    void disconnect(UXObject* sender);

    void _addListeners();
    void _removeListeners();
    void _parameterListener(UXObject* object, const SoundNodeParameter* parameter, float value);
    bool hasListener() const { return mListener != nullptr; }

    bool acceptsFirstResponder() const override { return false; }
    void mouseDown(UXEvent* event) override;
    void viewWillMoveToSuperview(UXView* newSuperview) override;

    // The port in a field's text: white space skipped, digits taken, "." and "," skipped, any
    // other character ends it; nothing without a digit, or once the number passes 65535 (a
    // wider accumulator would wrap and turn 4294968320 into 1024).
    static std::optional<uint32_t> parsePort(std::string_view text);
    // The menu's title format of a tag and the numbers it is filled with; null for tag 5 (the
    // layout's title stays) and tags outside 0..17.
    struct FormatTitle {
        const char* format;
        int first, second;
    };
    static std::optional<FormatTitle> formatTitle(int tag);

private:
    static void eventListener(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t hostTime,
                              float value);
    void passwordEdited(UXNotification* note);
    void retitleFormats();
    // Writes the port field's number, or shows the unit's port again when none is written.
    void applyPort();
    void showUnitPort();
    void showUnitServiceName();
    void titleButton(bool disconnected);

    UXRef<UXTextField> mStatusField;
    UXRef<UXPopUpButton> mFormatMenu;
    UXRef<UXTextField> mPortTextBox;
    UXRef<UXTextField> mServiceNameField;
    UXRef<UXTextField> mPasswordBox;
    UXRef<UXButton> mDisconnectButton;
    SNUnit* mAU = nullptr;
    SNEventListenerRef mListener = nullptr;
    UXRef<SNNetSendView> mSelfReference; // while the listener lives
    bool mPasswordEdited = false;
};
