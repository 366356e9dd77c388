#pragma once
// SNNetReceiveView: the network receive editor. One list of hosts: first the hosts the user
// saved (display name, address, password), then the send units found by service discovery
// (NetServiceDirectory). It connects the unit to the selected row's host (password 3512, then
// address 3511), shows the current host and the status (parameter 0), disconnects (3517) and
// adds, edits and removes saved hosts through the shared host sheet.
//
// Saved hosts live in the preferences domain kPreferencesDomain (KnownHostNames,
// KnownHostAddresses) and their passwords in the credential store (service: that domain,
// account: the display name), never in the preferences. The older KnownHostPasswords array is
// read once and moved into the store at that first read; the key goes once every password was
// stored. A password that cannot be stored or removed is reported in an alert sheet on the
// editor's window (and the host is saved without it), never dropped silently.
//
// Display names stay unique, since the store finds passwords by name: adding or editing a host
// to the name of another saved host replaces that host's address and password.

#include "platform/base/UXArray.h"
#include "platform/base/UXRef.h"
#include "platform/graphics/UXImage.h"
#include "platform/runloop/UXUserDefaults.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTableColumn.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewDataSource.h"
#include "platform/ui/UXTableViewDelegate.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"
#include "src/RemoteUI/NetServiceDirectory.h"

#include <cstdint>
#include <string>
#include <vector>

class SNUnit;
struct SoundNodeEvent;

class SNNetReceiveView : public UXView,
                         public UXTableViewDataSource,
                         public UXTableViewDelegate,
                         public NetServiceDirectoryClient {
    UX_CLASS(SNNetReceiveView, UXView)
public:
    static constexpr const char* kSourceFile = "RemoteUI/SNNetReceiveView";
    static constexpr const char* kPreferencesDomain = "org.tessel.SNRemote";
    static constexpr const char* kKnownHostNames = "KnownHostNames";
    static constexpr const char* kKnownHostAddresses = "KnownHostAddresses";
    static constexpr const char* kKnownHostPasswords = "KnownHostPasswords";
    static constexpr const char* kServiceType = "_orvane-snsend._tcp";
    static constexpr const char* kDefaultPortSuffix = ":52800";
    static constexpr const char* kDirEntryImage = "DirEntry";
    static constexpr int kSelectHostButtonTag = 106;
    static constexpr uint32_t kStatusParameter = 0;
    static constexpr uint32_t kAddressProperty = 3511;
    static constexpr uint32_t kPasswordProperty = 3512;
    static constexpr uint32_t kDisconnectProperty = 3517;
    static constexpr double kNotificationInterval = 0.1;

    ~SNNetReceiveView() override;

    // ---- Outlets
    UXTableView* hostList() const { return mHostList.get(); }
    void setHostList(UXTableView* table) { mHostList = table; }
    UXTextField* currentHostField() const { return mCurrentHostField.get(); }
    void setCurrentHostField(UXTextField* field) { mCurrentHostField = field; }
    UXTextField* statusField() const { return mStatusField.get(); }
    void setStatusField(UXTextField* field) { mStatusField = field; }
    UXButton* addHostButton() const { return mAddHostButton.get(); }
    void setAddHostButton(UXButton* button) { mAddHostButton = button; }
    UXButton* removeHostButton() const { return mRemoveHostButton.get(); }
    void setRemoveHostButton(UXButton* button) { mRemoveHostButton = button; }
    UXButton* disconnectButton() const { return mDisconnectButton.get(); }
    void setDisconnectButton(UXButton* button) { mDisconnectButton = button; }
    void setDirectoryItemIcon(UXTableColumn* column) { mDirectoryItemIcon = column; }
    void setDirectoryItemName(UXTableColumn* column) { mDirectoryItemName = column; }
    UXButton* selectHostButton() const { return mSelectHostButton.get(); }
    NetServiceDirectory* directory() const { return mNetServiceDirectory.get(); }

    // ---- Operations
    void awakeFromNib() override;
    void setSN(SNUnit* unit);
    void agreeWithAU();
    void setStatus(int code);
    void getHostPort();

    // ---- Actions
    void connect(UXObject* sender);
    void disconnect(UXObject* sender);
    void addHost(UXObject* sender);
    void editHost(UXObject* sender);
    void removeHost(UXObject* sender);
    void setHost(UXObject* sender) {}

    // ---- Saved hosts
    void readHosts();
    void writeHosts();
    int numKnownHosts();

    // ---- Rows (inside the list; another row is reported and answers none)
    UXRef<UXString> hostNameAtIndex(int row);
    UXRef<UXString> hostAddressAtIndex(int row);
    UXRef<UXString> passwordAtIndex(int row);
    UXImage* iconAtIndex(int row);

    // ---- Table
    int numberOfRowsInTableView(UXTableView* tableView) override;
    UXRef<UXObject> tableViewObjectValueForTableColumn(UXTableView* tableView, UXTableColumn* column, int row) override;
    bool tableViewShouldEditTableColumn(UXTableView* tableView, UXTableColumn* column, int row) override { return false; }
    void tableViewSetObjectValue(UXTableView* tableView, UXObject* value, UXTableColumn* column, int row) override {}
    void tableViewSelectionDidChange(UXNotification* notification) override;

    void enableRemoveButton(UXButton* button, bool flag);
    // The image of that name from the bundle of the view's class (its PNG).
    UXRef<UXImage> getImage(std::string_view name) const;

    void visibleServicesDidChange(NetServiceDirectory* directory) override;

    void keyDown(UXEvent* event) override;
    bool acceptsFirstResponder() const override { return true; }
    void viewWillMoveToSuperview(UXView* newSuperview) override;

    void sheetDidEnd(UXWindow* sheet, long returnCode, void* contextInfo);

    void _addListeners();
    void _removeListeners();
    bool hasListener() const { return mListener != nullptr; }
    int editRowIndex() const { return mEditRowIndex; }

private:
    struct Failure {
        std::string name;
        UXRef<UXString> reason;
    };
    static void eventListener(void* userData, UXObject* object, const SoundNodeEvent* event, uint64_t hostTime,
                              float value);
    UXUserDefaults* preferences();
    bool rowIsValid(int row, const char* method);
    void titleButton(bool disconnected);
    void beginHostSheet();
    void showFailure(const Failure& failure);
    void reloadHosts();

    UXRef<UXTableView> mHostList;
    UXRef<UXTextField> mCurrentHostField;
    UXRef<UXTextField> mStatusField;
    UXRef<UXButton> mAddHostButton;
    UXRef<UXButton> mRemoveHostButton;
    UXRef<UXButton> mDisconnectButton;
    UXRef<UXTableColumn> mDirectoryItemIcon;
    UXRef<UXTableColumn> mDirectoryItemName;
    UXRef<UXButton> mSelectHostButton;
    SNUnit* mAU = nullptr;
    SNEventListenerRef mListener = nullptr;
    UXRef<SNNetReceiveView> mSelfReference; // while the listener lives
    bool mHostsLoaded = false;
    std::vector<UXRef<UXString>> mKnownHostNames;
    std::vector<UXRef<UXString>> mKnownHostAddresses;
    std::vector<UXRef<UXString>> mKnownHostPasswords; // secret-marked
    UXRef<NetServiceDirectory> mNetServiceDirectory;
    UXRef<UXImage> mImage_ContactCardIcon;
    UXRef<UXImage> mImage_ZeroConfIcon;
    int mEditRowIndex = -1;
    UXRef<UXUserDefaults> mPreferences;
};
