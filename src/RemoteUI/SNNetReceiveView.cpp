/*
 * Shows a receive unit's connection and lets the user choose which sender it listens to. The table
 * joins two sources in one row order, saved hosts first and discovered senders after them, and the
 * row accessors split the index at numKnownHosts(). Names and addresses live in the preferences
 * and passwords in the credential store; in memory they are three parallel vectors that must
 * change together. setSN binds the unit, starts listening and reads its state, and later changes
 * arrive through eventListener. While it listens the view holds a reference to itself, released
 * when the listener is removed.
 */
#include "src/RemoteUI/SNNetReceiveView.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXError.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/services/UXCredentialStore.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/RemoteUI/SNRemoteStrings.h"
#include "src/RemoteUI/SNSendAddHostSheetController.h"

#include <algorithm>
#include <cmath>

namespace {

// Positions handed to the assertion handler together with kSourceFile. They are constants, so
// editing this code does not move them.
constexpr int kLineListenerCreate = 342;
constexpr int kLineAddParameter = 362;
constexpr int kLineListenerDispose = 370;
constexpr int kLineRowQuery = 455;

// Gives an empty string for a null array, an index past the end or an entry that is no string, so
// stored arrays of unequal length can be read by one index.
UXRef<UXString> textAt(UXArray* array, size_t index)
{
    auto* text = array && index < array->count() ? array->objectAtIndexAs<UXString>(index) : nullptr;
    return text ? UXRef<UXString>(text) : UXString::string();
}

UXRef<UXArray> arrayOf(const std::vector<UXRef<UXString>>& texts)
{
    auto array = UX::make<UXMutableArray>();
    for (const UXRef<UXString>& text : texts)
        array->addObject(UXString::stringWithUTF8String(text->view()).get()); // plain copies
    return array;
}

// Never null, so sheetDidEnd can copy or view the result without checking for a missing field or
// value.
UXRef<UXString> fieldText(UXTextField* field)
{
    UXRef<UXString> text = field ? field->stringValue() : nullptr;
    return text ? text : UXString::string();
}

} // namespace

// No listener is left to dispose of here: while one exists, mSelfReference keeps the view from
// being freed.
SNNetReceiveView::~SNNetReceiveView() = default;

void SNNetReceiveView::awakeFromNib()
{
    UXView::awakeFromNib();
    mSelectHostButton = UXRef<UXButton>(dynamic_cast<UXButton*>(viewWithTag(kSelectHostButtonTag)));
    // The directory starts searching at once and holds the view only weakly, so it does not keep
    // the view alive.
    mNetServiceDirectory = UX::make<NetServiceDirectory>(static_cast<UXObject*>(this), std::string_view(kServiceType),
                                                         std::string_view(""));
    mImage_ContactCardIcon = getImage(kDirEntryImage);
    mImage_ZeroConfIcon = UXRef<UXImage>(UXImage::imageNamed("UXStatusAvailable"));
    if (mHostList) {
        // Columns the layout did not connect are found by their identifiers.
        if (!mDirectoryItemIcon)
            mDirectoryItemIcon = UXRef<UXTableColumn>(mHostList->tableColumnWithIdentifier("icon"));
        if (!mDirectoryItemName)
            mDirectoryItemName = UXRef<UXTableColumn>(mHostList->tableColumnWithIdentifier("name"));
        // A strong reference in the closure would keep the view alive for as long as the table
        // keeps its action.
        UXWeak<SNNetReceiveView> weak(this);
        mHostList->setDoubleAction([weak](UXControl* sender) {
            if (UXRef<SNNetReceiveView> self = weak.lock())
                self->editHost(sender);
        });
        reloadHosts(); // the select button follows the rows from the start
    }
}

// Looks for a tiff in the bundle of the view's class; a missing bundle or file gives null, and the
// rows then simply have no icon.
UXRef<UXImage> SNNetReceiveView::getImage(std::string_view name) const
{
    UXBundle* bundle = UXBundle::bundleForClass(className());
    UXRef<UXString> path = bundle ? bundle->pathForResource(name, "tiff") : nullptr;
    return path ? UXImage::imageWithContentsOfFile(path->UTF8String()) : nullptr;
}

// Created on first use and kept, so reading and writing the hosts go through the same defaults
// object.
UXUserDefaults* SNNetReceiveView::preferences()
{
    if (!mPreferences)
        mPreferences = UX::make<UXUserDefaults>(std::string_view(kPreferencesDomain));
    return mPreferences.get();
}

// ---- Binding and listening

void SNNetReceiveView::setSN(SNUnit* unit)
{
    // The old listener goes while mAU still names the old unit. The new one is registered from
    // mAU, so the assignment has to come between the two calls. agreeWithAU then fetches the
    // present state, because the listener tells only of later changes.
    if (mAU)
        _removeListeners();
    mAU = unit;
    _addListeners();
    agreeWithAU();
}

void SNNetReceiveView::_addListeners()
{
    // The callback is tied to the run loop of the calling thread, so bind the unit on the thread
    // that runs the interface.
    SNEventListenerRef listener = nullptr;
    if (SNEventListenerCreate(&SNNetReceiveView::eventListener, this, UXRunLoop::currentRunLoop(),
                              UXRunLoopCommonModes(), kNotificationInterval, 0, &listener) != kSNNoErr || !listener) {
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "_addListeners", this, kSourceFile, kLineListenerCreate, "[SNNetReceiveView _addListeners] SNListenerCreate()");
        return;
    }
    mListener = listener;
    // The listener knows the view only by a raw pointer. This reference keeps that pointer valid
    // until _removeListeners, so it is taken only once the listener exists; a failed creation
    // returns above without it.
    mSelfReference = UXRef<SNNetReceiveView>(this);
    // Two things are watched: the disconnect property, which leads to a full agreeWithAU, and the
    // status parameter, whose new value comes with the event.
    SoundNodeEvent flag = SNMakePropertyEvent(mAU, kDisconnectProperty, kSNScope_Global, 0);
    SNEventListenerAddEventType(mListener, this, &flag);
    SoundNodeParameter status{mAU, kStatusParameter, kSNScope_Global, 0};
    if (SNListenerAddParameter(mListener, nullptr, &status) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "_addListeners", this, kSourceFile, kLineAddParameter, "[SNNetReceiveView _addListeners] SNListenerAddParameter()");
}

void SNNetReceiveView::_removeListeners()
{
    if (!mListener)
        return;
    // The member is cleared before disposal, so a second call stops at the check above instead of
    // disposing of the same listener twice.
    SNEventListenerRef listener = mListener;
    mListener = nullptr;
    if (SNListenerDispose(listener) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod(
            "_removeListeners", this, kSourceFile, kLineListenerDispose,
            "[SNNetReceiveView _removeListeners] SNListenerDispose()");
    UXRef<SNNetReceiveView> self = std::move(mSelfReference); // last: the view may go with it
}

void SNNetReceiveView::eventListener(void* userData, UXObject*, const SoundNodeEvent* event, uint64_t, float value)
{
    auto* view = static_cast<SNNetReceiveView*>(userData);
    // Held for the whole call, as something done below might otherwise release the last reference
    // to the view.
    UXRef<SNNetReceiveView> keep(view);
    // The status value is checked to be finite because converting NaN or infinity to int is
    // undefined. The fraction is dropped: 2.7 becomes status 2.
    if (event->mEventType == kSNEvent_PropertyChange)
        view->agreeWithAU();
    else if (event->mEventType == kSNEvent_ParameterValueChange && event->mArgument.mParameter.mParameterID == kStatusParameter &&
             std::isfinite(value))
        view->setStatus(static_cast<int>(value));
}

void SNNetReceiveView::viewWillMoveToSuperview(UXView* newSuperview)
{
    // Leaving the view tree is what breaks the self-reference. Without this step a bound view
    // would never be freed, since its own reference outlives that of its superview.
    UXView::viewWillMoveToSuperview(newSuperview);
    if (!newSuperview)
        _removeListeners();
}

// ---- Agreeing with the unit

void SNNetReceiveView::agreeWithAU()
{
    // Reads the unit's state into the display. Each of the two reads stands alone, so if one
    // fails, its part of the display stays as it was and the other is still updated.
    if (!mAU)
        return;
    uint32_t flag = 0;
    uint32_t size = sizeof flag;
    if (SoundNodeGetProperty(mAU, kDisconnectProperty, kSNScope_Global, 0, &flag, &size) == kSNNoErr)
        titleButton(flag != 0);
    float status = 0;
    if (SoundNodeGetParameter(mAU, kStatusParameter, kSNScope_Global, 0, &status) == kSNNoErr && std::isfinite(status))
        setStatus(static_cast<int>(status));
}

void SNNetReceiveView::titleButton(bool disconnected)
{
    // The button names what a click would do, not the present state: a disconnected unit gets the
    // Connect title.
    if (mDisconnectButton)
        mDisconnectButton->setTitle(
            SNRemoteStrings::remoteText(this, disconnected ? SNRemoteStrings::kConnect : SNRemoteStrings::kDisconnect).get());
}

void SNNetReceiveView::setStatus(int code)
{
    // A code without a text leaves the status field unchanged, but the host name below is
    // refreshed in either case.
    if (const char* key = SNRemoteStrings::statusKey(code, 4); key && mStatusField)
        mStatusField->setStringValue(SNRemoteStrings::remoteText(this, key).get());
    getHostPort();
}

// Finds a display name for the address the unit reports. It tries the saved addresses, then the
// saved names, then the coded names of the discovered senders, and the first match wins. With no
// match the field keeps its present text.
void SNNetReceiveView::getHostPort()
{
    UXString* address = nullptr;
    uint32_t size = sizeof address;
    if (!mAU || SoundNodeGetProperty(mAU, kAddressProperty, kSNScope_Global, 0, &address, &size) != kSNNoErr || !address)
        return;
    UXRef<UXString> owned = UXRef<UXString>::adopt(address); // the reader owns it
    readHosts();
    UXRef<UXString> shown;
    for (size_t i = 0; i < mKnownHostAddresses.size() && !shown; ++i)
        if (mKnownHostAddresses[i]->isEqualToString(owned.get()))
            shown = mKnownHostNames[i];
    // The loop condition tests shown as well, so this pass does nothing once an address has
    // matched.
    for (size_t i = 0; i < mKnownHostNames.size() && !shown; ++i)
        if (mKnownHostNames[i]->isEqualToString(owned.get()))
            shown = mKnownHostNames[i];
    if (!shown && mNetServiceDirectory) {
        const long index = mNetServiceDirectory->indexOfService(owned.get());
        if (index != NetServiceDirectory::kNotFound)
            shown = mNetServiceDirectory->serviceAtIndex(static_cast<size_t>(index))->name();
    }
    if (shown && mCurrentHostField)
        mCurrentHostField->setStringValue(shown.get());
}

// ---- Saved hosts

void SNNetReceiveView::readHosts()
{
    // Loads the saved hosts once. The flag is set before anything can fail, so after that the
    // vectors are the working copy and later calls never read over unsaved changes.
    if (mHostsLoaded)
        return;
    mHostsLoaded = true;
    UXUserDefaults* defaults = preferences();
    UXRef<UXArray> names = defaults ? defaults->arrayForKey(kKnownHostNames) : nullptr;
    UXRef<UXArray> addresses = defaults ? defaults->arrayForKey(kKnownHostAddresses) : nullptr;
    if (!names || !addresses)
        return; // anything else is no saved hosts; the next write replaces it
    UXRef<UXArray> legacy = defaults->arrayForKey(kKnownHostPasswords);
    // Arrays of different lengths: the hosts both name.
    const size_t count = std::min(names->count(), addresses->count());
    bool migrated = true;
    for (size_t i = 0; i < count; ++i) {
        mKnownHostNames.push_back(textAt(names.get(), i));
        mKnownHostAddresses.push_back(textAt(addresses.get(), i));
        UXRef<UXString> password;
        // If the old password array exists, it supplies every password and the store is only
        // written to. An entry it lacks becomes an empty password through textAt.
        if (legacy) {
            password = UXString::secretStringWithUTF8String(textAt(legacy.get(), i)->view());
            // Moved into the store now, so the passwords stay in the clear no longer than this.
            UXRef<UXError> error;
            if (UXCredentialStore::setPassword(kPreferencesDomain, mKnownHostNames[i]->view(), password.get(), &error) !=
                UXCredentialSuccess) {
                // One failure is enough to keep the whole old array, so the move is tried again
                // the next time the hosts are loaded.
                migrated = false;
                UXLog("The password for \u201c%s\u201d could not be moved to the credential store: %@",
                      mKnownHostNames[i]->UTF8String().c_str(), error ? error->localizedDescription().get() : nullptr);
            }
        } else if (UXCredentialStore::passwordForAccount(kPreferencesDomain, mKnownHostNames[i]->view(), &password) !=
                       UXCredentialSuccess || !password) {
            // An empty password stands in for one that cannot be read, so the third vector stays
            // as long as the other two.
            password = UXString::secretStringWithUTF8String("");
        }
        mKnownHostPasswords.push_back(password);
    }
    if (legacy && migrated) {
        defaults->removeObjectForKey(kKnownHostPasswords);
        defaults->synchronize();
    }
}

// Saves all hosts, not just the changed one: names and addresses to the preferences, passwords to
// the store under the host's name. It expects the three vectors to be of equal length.
void SNNetReceiveView::writeHosts()
{
    UXUserDefaults* defaults = preferences();
    if (!defaults)
        return;
    defaults->setObject(arrayOf(mKnownHostNames).get(), kKnownHostNames);
    defaults->setObject(arrayOf(mKnownHostAddresses).get(), kKnownHostAddresses);
    // Failures are collected instead of ending the loop, so one refused password does not stop the
    // others from being saved.
    std::vector<Failure> failures;
    for (size_t i = 0; i < mKnownHostNames.size(); ++i) {
        UXRef<UXError> error;
        if (UXCredentialStore::setPassword(kPreferencesDomain, mKnownHostNames[i]->view(), mKnownHostPasswords[i].get(),
                                           &error) != UXCredentialSuccess)
            failures.push_back({mKnownHostNames[i]->UTF8String(), error ? error->localizedDescription() : UXStr("")});
    }
    UXRef<UXArray> accounts;
    // Passwords are keyed by host name, so a renamed or removed host leaves its old account
    // behind. If "Studio" became "Booth", the loop above stored "Booth" and this one removes
    // "Studio", which no saved host carries now.
    if (UXCredentialStore::accountsForService(kPreferencesDomain, &accounts) == UXCredentialSuccess && accounts)
        for (size_t i = 0; i < accounts->count(); ++i) {
            UXRef<UXString> account = textAt(accounts.get(), i);
            const bool saved = std::any_of(mKnownHostNames.begin(), mKnownHostNames.end(),
                                           [&](const UXRef<UXString>& name) { return name->isEqualToString(account.get()); });
            UXRef<UXError> error;
            if (!saved) {
                const UXCredentialStatus status = UXCredentialStore::removePassword(kPreferencesDomain, account->view(), &error);
                // An account that is already gone is the wanted result, so it does not count as a
                // failure.
                if (status != UXCredentialSuccess && status != UXCredentialItemNotFound)
                    failures.push_back({account->UTF8String(), error ? error->localizedDescription() : UXStr("")});
            }
        }
    // The older clear-text passwords go only once every one of them is safely in the store.
    if (failures.empty() && defaults->objectForKey(kKnownHostPasswords))
        defaults->removeObjectForKey(kKnownHostPasswords);
    defaults->synchronize();
    for (const Failure& failure : failures)
        UXLog("The password for \u201c%s\u201d could not be saved: %@", failure.name.c_str(), failure.reason.get());
    // Every failure is logged, but only the first is shown, so the user gets one alert sheet
    // however many passwords failed.
    if (!failures.empty())
        showFailure(failures.front());
}

void SNNetReceiveView::showFailure(const Failure& failure)
{
    // The localized text serves as the format and must take two objects, the host name and then
    // the reason.
    UXRef<UXString> format = SNRemoteStrings::remoteText(this, SNRemoteStrings::kPasswordNotSaved);
    UXRef<UXString> name = UXStr(failure.name);
    UXRef<UXString> message = UXString::stringWithFormat(format->UTF8String().c_str(), name.get(), failure.reason.get());
    UXBeginAlertSheet(message.get(), SNRemoteStrings::remoteText(this, "OK").get(), nullptr, nullptr, window(), this, nullptr, nullptr, nullptr);
}

int SNNetReceiveView::numKnownHosts()
{
    // Loading here means that code asking for the number of saved hosts first, as the row checks
    // do, finds the vectors filled.
    readHosts();
    return static_cast<int>(mKnownHostNames.size());
}

// ---- Rows

bool SNNetReceiveView::rowIsValid(int row, const char* method)
{
    // With 2 saved hosts and 3 discovered senders the valid rows are 0 to 4. Row 3 is then sender
    // 3 - 2 = 1, the second one discovered. A row outside the range is reported, and the accessors
    // answer null.
    const int rows = numKnownHosts() + static_cast<int>(mNetServiceDirectory ? mNetServiceDirectory->serviceCount() : 0);
    if (row >= 0 && row < rows)
        return true;
    UXAssertionHandler::currentHandler()->handleFailureInMethod(method, this, kSourceFile, kLineRowQuery,
                                                                "Invalid parameter not satisfying: %@",
                                                                UXStr("row >= 0 && row < rows").get());
    return false;
}

UXRef<UXString> SNNetReceiveView::hostNameAtIndex(int row)
{
    if (!rowIsValid(row, "hostNameAtIndex:"))
        return nullptr;
    const int saved = numKnownHosts();
    if (row < saved)
        return mKnownHostNames[static_cast<size_t>(row)];
    // The row check has already counted the directory's entries, so a row past the saved hosts
    // implies that the directory exists and has this index.
    return UXRef<UXString>(mNetServiceDirectory->serviceAtIndex(static_cast<size_t>(row - saved))->name());
}

UXRef<UXString> SNNetReceiveView::hostAddressAtIndex(int row)
{
    if (!rowIsValid(row, "hostAddressAtIndex:"))
        return nullptr;
    const int saved = numKnownHosts();
    // A discovered sender is addressed by its coded name, which the unit also reports back and
    // getHostPort looks up; it gets no port suffix.
    if (row >= saved)
        return mNetServiceDirectory->serviceAtIndex(static_cast<size_t>(row - saved))->codedName();
    UXString* address = mKnownHostAddresses[static_cast<size_t>(row)].get();
    // An address with a colon is taken as it is, so "studio:9000" stays unchanged, while "studio"
    // gets kDefaultPortSuffix. The saved entry itself is not altered.
    return address->containsString(":") ? UXRef<UXString>(address) : address->stringByAppendingString(kDefaultPortSuffix);
}

UXRef<UXString> SNNetReceiveView::passwordAtIndex(int row)
{
    if (!rowIsValid(row, "passwordAtIndex:"))
        return nullptr;
    // Discovery names no secret: a discovered sender gets the empty password.
    return row < numKnownHosts() ? mKnownHostPasswords[static_cast<size_t>(row)] : UXString::secretStringWithUTF8String("");
}

UXImage* SNNetReceiveView::iconAtIndex(int row)
{
    if (!rowIsValid(row, "iconAtIndex:"))
        return nullptr;
    return row < numKnownHosts() ? mImage_ContactCardIcon.get() : mImage_ZeroConfIcon.get();
}

// ---- Table

int SNNetReceiveView::numberOfRowsInTableView(UXTableView*)
{
    // Counting rows also sets the select button, so each time the table asks for its rows the
    // button is enabled for one row or more and disabled for none.
    const int rows = numKnownHosts() + static_cast<int>(mNetServiceDirectory ? mNetServiceDirectory->serviceCount() : 0);
    if (mSelectHostButton)
        mSelectHostButton->setEnabled(rows >= 1);
    return rows;
}

UXRef<UXObject> SNNetReceiveView::tableViewObjectValueForTableColumn(UXTableView*, UXTableColumn* column, int row)
{
    // Columns are told apart by pointer, which is why awakeFromNib fills in those the layout left
    // unconnected. Any other column gets null.
    if (column && column == mDirectoryItemIcon.get())
        return UXRef<UXObject>(iconAtIndex(row));
    if (column && column == mDirectoryItemName.get())
        return hostNameAtIndex(row);
    return nullptr;
}

void SNNetReceiveView::tableViewSelectionDidChange(UXNotification*)
{
    const int row = mHostList ? mHostList->selectedRow() : -1;
    // Only saved hosts can be removed. With no selection, or with a discovered sender selected,
    // the button is disabled.
    enableRemoveButton(mRemoveHostButton.get(), row >= 0 && row < numKnownHosts());
}

void SNNetReceiveView::enableRemoveButton(UXButton* button, bool flag)
{
    if (button)
        button->setEnabled(flag);
}

void SNNetReceiveView::visibleServicesDidChange(NetServiceDirectory*)
{
    // A new sender may be the one the unit already uses, so its name is looked up again after the
    // rows are reloaded.
    reloadHosts();
    getHostPort();
}

void SNNetReceiveView::reloadHosts()
{
    if (!mHostList)
        return;
    mHostList->reloadData();
    // The selected row may now be another host (rows moved under it): the remove button follows.
    tableViewSelectionDidChange(nullptr);
}

// ---- Actions

void SNNetReceiveView::connect(UXObject*)
{
    // Sends the selected row's password and address to the unit. Without a selection or a unit
    // nothing is sent.
    const int row = mHostList ? mHostList->selectedRow() : -1;
    if (row < 0 || !mAU)
        return;
    UXRef<UXString> name = hostNameAtIndex(row);
    UXRef<UXString> address = hostAddressAtIndex(row);
    UXRef<UXString> password = passwordAtIndex(row);
    if (!name || !address || !password)
        return;
    // The property value is the string pointer itself, hence the address of a pointer and its
    // size. The references above keep both strings alive during the calls.
    UXString* passwordData = password.get();
    UXString* addressData = address.get();
    // The password goes first, so the unit already has it when the new address arrives.
    SoundNodeSetProperty(mAU, kPasswordProperty, kSNScope_Global, 0, &passwordData, sizeof passwordData);
    SoundNodeSetProperty(mAU, kAddressProperty, kSNScope_Global, 0, &addressData, sizeof addressData);
    if (mCurrentHostField)
        mCurrentHostField->setStringValue(name.get());
}

void SNNetReceiveView::disconnect(UXObject*)
{
    uint32_t flag = 0;
    uint32_t size = sizeof flag;
    if (!mAU || SoundNodeGetProperty(mAU, kDisconnectProperty, kSNScope_Global, 0, &flag, &size) != kSNNoErr)
        return;
    // The title shows the state about to be written. With flag 0 the unit is connected: the button
    // changes to Connect and 1 is written; with flag 1 it changes to Disconnect and 0 is written.
    titleButton(flag == 0);
    uint32_t toggled = flag != 0 ? 0 : 1;
    SoundNodeSetProperty(mAU, kDisconnectProperty, kSNScope_Global, 0, &toggled, sizeof toggled);
}

void SNNetReceiveView::beginHostSheet()
{
    // The controller and its sheet are shared, so callers must fill the fields and set
    // mEditRowIndex before coming here. The sheet needs a parent window; without one nothing opens
    // and sheetDidEnd is not called.
    SNSendAddHostSheetController* controller = SNSendAddHostSheetController::shared();
    UXWindow* sheet = controller->window();
    if (!sheet || !window())
        return;
    UXApplication::sharedApplication()->beginSheet(sheet, window(), this, &SNNetReceiveView::sheetDidEnd, nullptr);
}

void SNNetReceiveView::addHost(UXObject*)
{
    SNSendAddHostSheetController* controller = SNSendAddHostSheetController::shared();
    if (!controller->window())
        return;
    // An index of -1 tells sheetDidEnd to add a host rather than change one.
    mEditRowIndex = -1;
    // The shared fields may still hold the text of an earlier use, so they are emptied first.
    for (UXTextField* field : {controller->displayNameBox(), controller->hostnameBox(), controller->passwordBox()})
        if (field)
            field->setStringValue("");
    beginHostSheet();
}

void SNNetReceiveView::editHost(UXObject* sender)
{
    const int row = mHostList ? mHostList->selectedRow() : -1;
    if (row < 0)
        return;
    // A discovered sender has no saved entry to edit, so a double click on it connects instead.
    if (row >= numKnownHosts()) {
        connect(sender);
        return;
    }
    SNSendAddHostSheetController* controller = SNSendAddHostSheetController::shared();
    if (!controller->window())
        return;
    mEditRowIndex = row;
    const size_t i = static_cast<size_t>(row);
    if (controller->displayNameBox())
        controller->displayNameBox()->setStringValue(mKnownHostNames[i].get());
    if (controller->hostnameBox())
        controller->hostnameBox()->setStringValue(mKnownHostAddresses[i].get());
    if (controller->passwordBox())
        controller->passwordBox()->setStringValue(mKnownHostPasswords[i].get());
    beginHostSheet();
}

void SNNetReceiveView::sheetDidEnd(UXWindow* sheet, long returnCode, void*)
{
    // Takes over what the sheet holds. Everything is copied out of the fields before the password
    // box is emptied, and that happens for a cancelled sheet too. Only return code 1 changes the
    // hosts.
    SNSendAddHostSheetController* controller = SNSendAddHostSheetController::shared();
    UXRef<UXString> name = fieldText(controller->displayNameBox())->copy();
    UXRef<UXString> address = fieldText(controller->hostnameBox())->copy();
    UXRef<UXString> password = UXString::secretStringWithUTF8String(fieldText(controller->passwordBox())->view());
    // The sheet keeps no password once it has ended.
    if (controller->passwordBox())
        controller->passwordBox()->setStringValue("");
    if (returnCode == 1) {
        readHosts();
        // Finds another saved host of this name, passing over the index given. An edited host
        // passes its own row, so keeping its name is no clash; a new host passes the list's size,
        // which no index reaches.
        auto sameName = [&](size_t except) -> long {
            for (size_t j = 0; j < mKnownHostNames.size(); ++j)
                if (j != except && mKnownHostNames[j]->isEqualToString(name.get()))
                    return static_cast<long>(j);
            return -1;
        };
        const bool editing = mEditRowIndex >= 0 && static_cast<size_t>(mEditRowIndex) < mKnownHostNames.size();
        const long other = sameName(editing ? static_cast<size_t>(mEditRowIndex) : mKnownHostNames.size());
        if (other >= 0) {
            // The name of another saved host: that host takes the address and password, and the
            // edited entry goes, so one name never stands for two addresses.
            mKnownHostAddresses[static_cast<size_t>(other)] = address;
            mKnownHostPasswords[static_cast<size_t>(other)] = password;
            // The erase comes after the two assignments because it shifts the rows. If row 0 is
            // renamed to the name of row 1, other is 1; after the erase that host is at row 0, and
            // index 1 would miss it.
            if (editing) {
                const auto at = static_cast<std::ptrdiff_t>(mEditRowIndex);
                mKnownHostNames.erase(mKnownHostNames.begin() + at);
                mKnownHostAddresses.erase(mKnownHostAddresses.begin() + at);
                mKnownHostPasswords.erase(mKnownHostPasswords.begin() + at);
            }
        } else if (editing) {
            const auto i = static_cast<size_t>(mEditRowIndex);
            mKnownHostNames[i] = name;
            mKnownHostAddresses[i] = address;
            mKnownHostPasswords[i] = password;
        } else {
            mKnownHostNames.push_back(name);
            mKnownHostAddresses.push_back(address);
            mKnownHostPasswords.push_back(password);
        }
        // Saved before the reload, and connect comes last: it takes whatever row the table has
        // selected by then and does nothing if there is none.
        writeHosts();
        reloadHosts();
        connect(nullptr);
    }
    // Reset on cancel as well, so a later sheet cannot take over the row of this one.
    mEditRowIndex = -1;
    if (sheet)
        sheet->orderOut();
}

void SNNetReceiveView::removeHost(UXObject*)
{
    readHosts();
    // The row is checked against the saved hosts again, because the action could arrive while a
    // discovered sender or nothing is selected.
    const int row = mHostList ? mHostList->selectedRow() : -1;
    if (row < 0 || row >= numKnownHosts())
        return;
    const auto at = static_cast<std::ptrdiff_t>(row);
    // All three vectors lose the same position, which keeps them parallel. writeHosts then finds
    // the name gone and removes its password from the store.
    mKnownHostNames.erase(mKnownHostNames.begin() + at);
    mKnownHostAddresses.erase(mKnownHostAddresses.begin() + at);
    mKnownHostPasswords.erase(mKnownHostPasswords.begin() + at);
    writeHosts();
    reloadHosts();
}

void SNNetReceiveView::keyDown(UXEvent* event)
{
    UXString* characters = event ? event->characters() : nullptr;
    // Only the first character counts. An event without characters gives 0, which matches neither
    // code below.
    const char first = characters && !characters->view().empty() ? characters->view().front() : 0;
    if (first == 13 || first == 3)
        connect(this);
    // Every other key is swallowed.
}
