// The network receive editor on the "netreceive" unit, with saved hosts in a temporary
// preferences folder, passwords in the memory credential store and discovered senders reported
// through the in-process directory's hooks: the rows, connecting, the host sheet (add, edit,
// merge, cancel), removing, the current host and status, keys, the older clear-text passwords
// and a store that fails.

#include "host/units/SNNetActivity.h"
#include "host/units/SNNetReceiveUnit.h"
#include "host/units/SNNetSendUnit.h"
#include "platform/soundnode/SoundNode.h"
#include "platform/base/UXAssertionHandler.h"
#include "platform/base/UXMake.h"
#include "platform/services/UXCredentialStore.h"
#include "platform/services/UXLocalNetServiceBackend.h"
#include "platform/services/UXMemoryCredentialBackend.h"
#include "platform/services/UXNetService.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "src/RemoteUI/SNNetReceiveView.h"
#include "src/RemoteUI/SNNetReceiveViewFactory.h"
#include "src/RemoteUI/SNSendAddHostSheetController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenedEditor.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Opened = OpenedEditor<SNNetReceiveViewFactory, SNNetReceiveUnit, SNNetReceiveView>;
// Injected services carry this type, and the editor lists them only if it is the type it browses
// for.
constexpr const char* kType = "_orvane-snsend._tcp";
// One name serves twice: as the preferences domain, and so the file's name, and as the service
// under which passwords are stored.
constexpr const char* kDomain = SNNetReceiveView::kPreferencesDomain;

// The memory store, failing every store and removal while `failing` is set.
class FailingStore : public UXMemoryCredentialBackend {
    UX_CLASS(FailingStore, UXMemoryCredentialBackend)
public:
    // Can be switched in the middle of a test. While it is false, calls pass straight through to
    // the memory store.
    bool failing = false;
    UXCredentialStatus setPassword(const UXCredentialKey& key, const UXString* password, UXRef<UXError>* error) override
    {
        if (!failing)
            return UXMemoryCredentialBackend::setPassword(key, password, error);
        // The caller may pass no error object; the status alone then reports the failure.
        if (error)
            *error = UXCredentialBackend::error(UXCredentialFailed, "the keyring refused it");
        return UXCredentialFailed;
    }
};

// Callers pass .get() of the returned temporary, which lives until the end of the full expression
// and so through the call.
UXRef<UXArray> texts(std::initializer_list<const char*> items)
{
    auto array = UX::make<UXMutableArray>();
    for (const char* item : items)
        array->addObject(UXStr(item).get());
    return array;
}

// A test saves its hosts first and then opens the editor, which reads them from the temporary
// home; senders are injected afterwards. SetUp installs process-wide hooks that point into the
// fixture, so TearDown has to take them out again.
class SNNetReceiveViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture keeps a reference as well, so that tests can switch failing on while the
        // store is in use.
        mStore = UX::make<FailingStore>();
        UXCredentialStore::setBackendObject(mStore.get());
        UXModalAnswerSource::setTraceHook([this](const std::string& line) { traced.push_back(line); });
    }
    void TearDown() override
    {
        // The order matters. Leaving the superview ends the listener, then a sheet still up is
        // closed and the window released, and advance(0) runs what is left in the queue while the
        // store and the hook still exist. Only then are the globals cleared, as the hook captures
        // this. A test may already have dropped the editor, hence the null checks.
        if (opened.editor)
            opened.editor->removeFromSuperview();
        if (opened.window && opened.window->attachedSheet())
            opened.window->attachedSheet()->orderOut();
        opened = {};
        driver.advance(0);
        UXModalAnswerSource::setTraceHook({});
        UXCredentialStore::setBackendObject(nullptr);
    }
    UXUserDefaults* defaults()
    {
        // Made on first use, when mHomeVariable already leads the preferences into the temporary
        // folder.
        if (!mDefaults)
            mDefaults = UX::make<UXUserDefaults>(std::string_view(kDomain));
        return mDefaults.get();
    }
    void saveHosts(UXArray* names, UXArray* addresses, UXArray* passwords = nullptr)
    {
        // The arrays are parallel: entry i of each belongs to the same host. Without passwords
        // their key is not written at all, which is how preferences look when no older clear-text
        // passwords exist.
        defaults()->setObject(names, SNNetReceiveView::kKnownHostNames);
        defaults()->setObject(addresses, SNNetReceiveView::kKnownHostAddresses);
        if (passwords)
            defaults()->setObject(passwords, SNNetReceiveView::kKnownHostPasswords);
    }
    void open()
    {
        opened = openEditorOnUnit<SNNetReceiveViewFactory, SNNetReceiveUnit, SNNetReceiveView>(driver, {});
        ASSERT_TRUE(opened.editor);
        // Delivers what opening has queued, without moving time on.
        driver.advance(0);
    }
    void discover(const char* name, const char* domain = "local")
    {
        // The report reaches the editor through the run loop, so the rows are current only after
        // advance(0).
        UXLocalNetServiceBackend::shared()->injectFound(name, kType, domain);
        driver.advance(0);
    }
    void vanish(const char* name, const char* domain = "local")
    {
        // Withdraws one report of the sender; a sender found twice needs two of these before its
        // row goes.
        UXLocalNetServiceBackend::shared()->injectRemoved(name, kType, domain);
        driver.advance(0);
    }
    SNNetReceiveView* view() const { return opened.editor.get(); }
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        UXTableView* table = view()->hostList();
        for (int r = 0; r < table->numberOfRows(); ++r)
            out.push_back(view()->hostNameAtIndex(r)->UTF8String());
        return out;
    }
    void select(int row)
    {
        // The false replaces the selection instead of extending it. Turning the loop lets the
        // buttons follow the new row before a test looks at them.
        view()->hostList()->selectRowIndexes(UXIndexSet{row}, false);
        driver.advance(0);
    }
    // The sheet's fields filled and OK (1) or Cancel (0) pressed.
    void answerSheet(const char* name, const char* address, const char* password, bool ok = true)
    {
        SNSendAddHostSheetController* sheet = SNSendAddHostSheetController::shared();
        // The sheet controller is shared, so its window must be the one attached to this editor
        // before its fields are filled.
        ASSERT_EQ(opened.window->attachedSheet(), sheet->window());
        sheet->displayNameBox()->setStringValue(name);
        sheet->hostnameBox()->setStringValue(address);
        sheet->passwordBox()->setStringValue(password);
        if (ok)
            sheet->addHostOK(sheet->okButton());
        else
            sheet->addHostCancel(sheet->cancelButton());
        driver.advance(0);
    }
    std::string storedPassword(const char* account)
    {
        UXRef<UXString> password;
        // A missing item and a failed read both give "(none)", which stays distinct from a stored
        // empty password, given as "".
        if (UXCredentialStore::passwordForAccount(kDomain, account, &password) != UXCredentialSuccess || !password)
            return "(none)";
        return password->UTF8String();
    }
    std::string preferencesFile()
    {
        // Read from the disk, not through defaults(), to see what was really written. A file that
        // cannot be opened gives empty text.
        std::ifstream in(mHome.path() / (std::string(kDomain) + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The unit's sets of 3512 and 3511, in order, the address's text.
    std::vector<std::string> connects()
    {
        std::vector<std::string> out;
        // Any successful set is listed, whatever its property, so a test calls clearCalls() before
        // the action it checks. Refused sets are left out.
        for (const SNSimulatedCallRecord& call : opened.unit->calls())
            if (call.call == SNSimulatedCall::SetProperty && call.status == kSNNoErr)
                out.push_back(std::to_string(call.id));
        return out;
    }
    std::string unitAddress()
    {
        auto* text = dynamic_cast<UXString*>(opened.unit->propertyObject(SNNetReceiveUnit::kAddressProperty, 0, 0).get());
        return text ? text->UTF8String() : "(none)";
    }

    // mHome stands before mHomeVariable, whose initializer reads its path. In destruction opened
    // goes before the driver, and the environment is restored before the folder goes.
    TemporaryFolder mHome;
    ScopedEnvironment mHomeVariable{"TESSEL_HOME", mHome.path().c_str()};
    UITestDriver driver;
    UXRef<FailingStore> mStore;
    UXRef<UXUserDefaults> mDefaults;
    Opened opened;
    std::vector<std::string> traced;
};

TEST_F(SNNetReceiveViewTest, SavedHostsComeFirstThenDiscoveredSendersWithTheirIcons)
{
    saveHosts(texts({"Office", "Lab"}).get(), texts({"office.example", "10.0.0.2:4000"}).get());
    open();
    discover("Studio");
    discover("Booth");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Office", "Lab", "Studio", "Booth"}));
    EXPECT_NE(view()->iconAtIndex(0), nullptr);
    // Saved hosts share one icon; a discovered sender has the availability image instead.
    EXPECT_EQ(view()->iconAtIndex(0), view()->iconAtIndex(1));
    EXPECT_EQ(view()->iconAtIndex(2), UXImage::imageNamed("UXStatusAvailable"));
    EXPECT_EQ(view()->hostAddressAtIndex(0)->UTF8String(), "office.example:52800");
    EXPECT_EQ(view()->hostAddressAtIndex(1)->UTF8String(), "10.0.0.2:4000");
    EXPECT_EQ(view()->hostAddressAtIndex(2)->UTF8String(), "\tStudio\tlocal");
    EXPECT_TRUE(view()->selectHostButton()->isEnabled());

    // Outside the list: reported in the platform's words, answering none.
    UXScopedAssertionHandler failures;
    // With four rows, 4 is the first index past the end and -1 lies before the start. Each call
    // reports one failure and still returns null, which makes the two counted below.
    EXPECT_EQ(view()->hostNameAtIndex(4), nullptr);
    EXPECT_EQ(view()->iconAtIndex(-1), nullptr);
    ASSERT_EQ(UXAssertionHandler::currentHandler()->failureCount(), 2u);
    EXPECT_EQ(UXAssertionHandler::currentHandler()->failures()[0].description,
              "Invalid parameter not satisfying: row >= 0 && row < rows");
    EXPECT_EQ(UXAssertionHandler::currentHandler()->failures()[0].file, "RemoteUI/SNNetReceiveView");
}

TEST_F(SNNetReceiveViewTest, TheDirectoryCountsReportsOfOneSender)
{
    open();
    EXPECT_FALSE(view()->selectHostButton()->isEnabled()); // no rows at all
    discover("Studio");
    // The count for "Studio" is now 2 with one row shown. The first removal brings it to 1 and the
    // row stays; the second brings it to 0 and the row goes.
    discover("Studio"); // a second interface
    EXPECT_EQ(rows(), (std::vector<std::string>{"Studio"}));
    EXPECT_TRUE(view()->selectHostButton()->isEnabled());
    // Removing a sender that was never found must not disturb the counts of the others.
    vanish("Nobody");
    vanish("Studio");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Studio"}));
    vanish("Studio");
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(view()->selectHostButton()->isEnabled());
}

// The directory on its own, told of services as a browser tells it: entries by name and domain,
// the client told of new and gone entries only.
class DirectoryClient : public UXObject, public NetServiceDirectoryClient {
    UX_CLASS(DirectoryClient, UXObject)
public:
    int changes = 0;
    void visibleServicesDidChange(NetServiceDirectory*) override { ++changes; }
};

TEST(NetServiceDirectory, EntriesByNameAndDomainInOrderOfFirstDiscovery)
{
    auto client = UX::make<DirectoryClient>();
    auto directory = UX::make<NetServiceDirectory>(static_cast<UXObject*>(client.get()), std::string_view(kType),
                                                   std::string_view(""));
    auto service = [](const char* name, const char* domain) { return UX::make<UXNetService>(domain, kType, name); };
    // "Studio" in "local." is found twice, so the client hears of it once and the first removal
    // changes nothing; the second drops the entry (changes 4, count 2), and a third is ignored.
    // The same name in "example.org." is an entry of its own and survives all of this.
    struct Step {
        bool found;
        const char* name;
        const char* domain;
        int changes;
        size_t count;
    } steps[] = {
        {true, "Studio", "local.", 1, 1},  {true, "Booth", "local.", 2, 2},  {true, "Studio", "local.", 2, 2},
        {true, "Studio", "example.org.", 3, 3}, {false, "Nobody", "local.", 3, 3}, {false, "Studio", "local.", 3, 3},
        {false, "Studio", "local.", 4, 2}, {false, "Studio", "local.", 4, 2},
    };
    for (const Step& step : steps) {
        UXRef<UXNetService> s = service(step.name, step.domain);
        if (step.found)
            directory->netServiceBrowserDidFindService(nullptr, s.get(), true);
        else
            directory->netServiceBrowserDidRemoveService(nullptr, s.get(), false);
        EXPECT_EQ(client->changes, step.changes) << step.name << " " << step.domain;
        EXPECT_EQ(directory->serviceCount(), step.count) << step.name << " " << step.domain;
    }
    // The first entry has gone, so the later ones move down: Booth from 1 to 0 and the other
    // Studio from 2 to 1.
    EXPECT_EQ(directory->serviceAtIndex(0)->name()->UTF8String(), "Booth");
    EXPECT_EQ(directory->serviceAtIndex(1)->codedName()->UTF8String(), "\tStudio\texample.org.");
    // The lookup needs both name and domain to match: "Studio" is still present, but not in
    // "local.".
    EXPECT_EQ(directory->indexOfService(UXStr("\tStudio\texample.org.").get()), 1);
    EXPECT_EQ(directory->indexOfService(UXStr("\tStudio\tlocal.").get()), NetServiceDirectory::kNotFound);
    // One past the end answers null, so callers may probe without checking the count first.
    EXPECT_EQ(directory->serviceAtIndex(2), nullptr);
}

TEST_F(SNNetReceiveViewTest, ConnectingWritesThePasswordThenTheAddressAndShowsTheHost)
{
    saveHosts(texts({"Office"}).get(), texts({"127.0.0.1"}).get());
    // Stored under the host's display name, which is the account the editor looks up.
    UXCredentialStore::setPassword(kDomain, "Office", UXString::secretStringWithUTF8String("office pw").get());
    open();
    discover("Studio");
    // Opening may set properties too; clearing leaves only the sets made by connect().
    opened.unit->clearCalls();
    view()->connect(nullptr); // nothing selected: nothing happens
    EXPECT_TRUE(connects().empty());

    select(0);
    view()->connect(nullptr);
    // The password (3512) goes first because writing the address (3511) starts the attempt, which
    // would otherwise use the password of the host before.
    EXPECT_EQ(connects(), (std::vector<std::string>{"3512", "3511"}));
    EXPECT_EQ(unitAddress(), "127.0.0.1:52800");
    EXPECT_EQ(view()->currentHostField()->stringValue()->UTF8String(), "Office");
    EXPECT_EQ(view()->passwordAtIndex(0)->UTF8String(), "office pw");

    // A discovered sender through a double click: the empty password and the coded name.
    select(1);
    EXPECT_FALSE(view()->removeHostButton()->isEnabled());
    opened.unit->clearCalls();
    // On a discovered row editHost() connects, as there is nothing saved to edit; on a saved row
    // the same call opens the sheet.
    view()->editHost(view()->hostList());
    // The password is written even though it is empty, so the one for "Office" does not stay in
    // the unit for the next sender.
    EXPECT_EQ(connects(), (std::vector<std::string>{"3512", "3511"}));
    EXPECT_EQ(unitAddress(), "\tStudio\tlocal");
    EXPECT_EQ(view()->passwordAtIndex(1)->UTF8String(), "");
    EXPECT_EQ(view()->currentHostField()->stringValue()->UTF8String(), "Studio");

    // Return and keypad Enter connect; other keys are swallowed.
    opened.unit->clearCalls();
    // Keys go to the first responder, so the view takes that place before any is pressed.
    opened.window->makeFirstResponder(view());
    driver.pressKey(UXKeyCodeA);
    EXPECT_TRUE(connects().empty());
    driver.pressKey(UXKeyCodeReturn);
    EXPECT_EQ(connects().size(), 2u);
}

TEST_F(SNNetReceiveViewTest, StatusCodesAndTheCurrentHostFollowTheUnit)
{
    saveHosts(texts({"Office"}).get(), texts({"office.example:7000"}).get());
    open();
    EXPECT_EQ(view()->statusField()->stringValue()->UTF8String(), "Not Connected");
    EXPECT_EQ(view()->disconnectButton()->title()->UTF8String(), "Connect");
    // The unit reports its state as a parameter value, and 4 is shown as "Connecting". The text
    // changes once the loop has delivered the event.
    opened.unit->automateParameter(0, 0, 0, 4);
    driver.advance(0.2);
    EXPECT_EQ(view()->statusField()->stringValue()->UTF8String(), "Connecting");
    // Code 5 leaves the text but still looks up the current host.
    UXRef<UXString> address = UXStr("office.example:7000");
    UXString* data = address.get();
    // Set on the unit directly, as another client would, so the editor must find the host's name
    // by looking up the address.
    opened.unit->setProperty(SNNetReceiveUnit::kAddressProperty, 0, 0, &data, sizeof data); // fails to connect
    driver.advance(0.2);
    // The text is remembered, not spelled out, because the check is only that code 5 leaves it as
    // it was.
    const std::string before = view()->statusField()->stringValue()->UTF8String();
    // Emptied by hand, so that "Office" can come back only if code 5 makes the editor look the
    // host up again.
    view()->currentHostField()->setStringValue("");
    opened.unit->automateParameter(0, 0, 0, 5);
    driver.advance(0.2);
    EXPECT_EQ(view()->statusField()->stringValue()->UTF8String(), before);
    EXPECT_EQ(view()->currentHostField()->stringValue()->UTF8String(), "Office");
}

TEST_F(SNNetReceiveViewTest, TheSheetAddsEditsMergesAndCancels)
{
    saveHosts(texts({"Office"}).get(), texts({"office.example"}).get());
    open();
    view()->addHost(nullptr);
    answerSheet("Booth direct", "127.0.0.1:52822", "booth pw");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Office", "Booth direct"}));
    EXPECT_EQ(storedPassword("Booth direct"), "booth pw");
    const std::string file = preferencesFile();
    // The name and address go to the preferences file, the password to the credential store alone.
    EXPECT_NE(file.find("Booth direct"), std::string::npos);
    EXPECT_NE(file.find("127.0.0.1:52822"), std::string::npos);
    EXPECT_EQ(file.find("booth pw"), std::string::npos);
    EXPECT_EQ(opened.window->attachedSheet(), nullptr);
    // The controller outlives the sheet, so its password field is emptied for the next use.
    EXPECT_EQ(SNSendAddHostSheetController::shared()->passwordBox()->stringValue()->UTF8String(), "");

    // The same name again replaces that host's address and password.
    view()->addHost(nullptr);
    answerSheet("Office", "office2.example:9000", "new office pw");
    // The host keeps its row: a name already saved updates that entry and adds none.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Office", "Booth direct"}));
    EXPECT_EQ(view()->hostAddressAtIndex(0)->UTF8String(), "office2.example:9000");
    EXPECT_EQ(storedPassword("Office"), "new office pw");

    // Editing fills the sheet (the password held, not shown) and renames in place.
    select(1);
    view()->editHost(view()->hostList());
    SNSendAddHostSheetController* sheet = SNSendAddHostSheetController::shared();
    // The view remembers the row being edited, so OK changes that host instead of adding another.
    EXPECT_EQ(view()->editRowIndex(), 1);
    EXPECT_EQ(sheet->displayNameBox()->stringValue()->UTF8String(), "Booth direct");
    EXPECT_EQ(sheet->passwordBox()->stringValue()->description()->UTF8String(), "(secret)");
    // The held text is passed back unchanged, as OK without retyping would do. The field's
    // description hides it as "(secret)", but UTF8String() gives the real text.
    answerSheet("Booth", "127.0.0.1:52822", sheet->passwordBox()->stringValue()->UTF8String().c_str());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Office", "Booth"}));
    // Passwords are stored by display name, so a rename has to store the password under the new
    // name and remove the old item.
    EXPECT_EQ(storedPassword("Booth"), "booth pw");
    EXPECT_EQ(storedPassword("Booth direct"), "(none)"); // the old name's item went

    // Editing to another saved host's name merges into that host.
    select(1);
    view()->editHost(view()->hostList());
    answerSheet("Office", "booth.example", "merged pw");
    // Row 1 disappears into row 0, which takes over the typed address, completed with the default
    // port, and the typed password. The item stored for "Booth" must go too.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Office"}));
    EXPECT_EQ(view()->hostAddressAtIndex(0)->UTF8String(), "booth.example:52800");
    EXPECT_EQ(storedPassword("Office"), "merged pw");
    EXPECT_EQ(storedPassword("Booth"), "(none)");

    // Cancel saves nothing.
    view()->addHost(nullptr);
    answerSheet("Nobody", "nowhere:1", "x", false);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Office"}));
    EXPECT_EQ(storedPassword("Nobody"), "(none)");
}

TEST_F(SNNetReceiveViewTest, RemovingTakesOnlySavedHosts)
{
    saveHosts(texts({"Office", "Lab"}).get(), texts({"a:1", "b:2"}).get());
    UXCredentialStore::setPassword(kDomain, "Office", UXString::secretStringWithUTF8String("pw").get());
    open();
    discover("Studio");
    select(2);
    EXPECT_FALSE(view()->removeHostButton()->isEnabled());
    // The disabled button is not the only guard: called directly on a discovered row, removeHost()
    // still does nothing.
    view()->removeHost(nullptr);
    EXPECT_EQ(rows().size(), 3u);
    select(0);
    EXPECT_TRUE(view()->removeHostButton()->isEnabled());
    view()->removeHost(nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Lab", "Studio"}));
    // The stored password goes with the host, so a later host of that name does not inherit it.
    EXPECT_EQ(storedPassword("Office"), "(none)");
    // Row 0 is now another saved host; after a removal at the last saved row the discovered one.
    view()->removeHost(nullptr);
    // The selection stays at index 0 throughout: first Office, then Lab, and now the discovered
    // Studio, which cannot be removed.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Studio"}));
    EXPECT_FALSE(view()->removeHostButton()->isEnabled());
}

TEST_F(SNNetReceiveViewTest, OlderClearTextPasswordsMoveIntoTheStoreAtTheFirstRead)
{
    saveHosts(texts({"Office", "Lab"}).get(), texts({"a:1", "b:2"}).get(), texts({"office pw"}).get());
    open();
    EXPECT_EQ(view()->numKnownHosts(), 2);
    // The value survives the move and stays readable through the view; the checks below show that
    // it now lies in the store.
    EXPECT_EQ(view()->passwordAtIndex(0)->UTF8String(), "office pw");
    EXPECT_EQ(view()->passwordAtIndex(1)->UTF8String(), ""); // a shorter array: the empty password
    EXPECT_EQ(storedPassword("Office"), "office pw");
    // The whole key is removed, not just emptied, so no clear-text list is left to be read next
    // time.
    EXPECT_EQ(preferencesFile().find(SNNetReceiveView::kKnownHostPasswords), std::string::npos);
    EXPECT_EQ(preferencesFile().find("office pw"), std::string::npos);
}

TEST_F(SNNetReceiveViewTest, AnOlderClearTextPasswordAuthenticatesAgainstARealSender)
{
    UXRef<SNSimulatedUnit> sender = SNSimulatedUnitCatalog::shared().makeUnit(SNNetSendUnit::kUnitName);
    UXRef<UXString> password = UXStr("office pw");
    UXString* passwordData = password.get();
    uint32_t on = 0;
    SoundNodeSetProperty(sender, SNNetSendUnit::kPasswordProperty, 0, 0, &passwordData, sizeof passwordData);
    uint32_t port = 0;
    // The ports are real ones and may be taken, so each is set and the sender brought up until it
    // reports that it is listening. The break leaves the working number in port for the address
    // below.
    for (port = 52931; port < 52999; ++port) { // a free one
        SoundNodeSetProperty(sender, SNNetSendUnit::kPortProperty, 0, 0, &port, sizeof port);
        SoundNodeSetProperty(sender, SNNetSendUnit::kDisconnectProperty, 0, 0, &on, sizeof on);
        if (dynamic_cast<SNNetSendUnit*>(sender.get())->isListening())
            break;
    }
    const std::string address = "127.0.0.1:" + std::to_string(port);
    saveHosts(texts({"Office"}).get(), texts({address.c_str()}).get(), texts({"office pw"}).get());
    open();
    select(0);
    view()->connect(nullptr);
    // The exchange runs over real sockets, so it is waited for first; advance(0.2) then lets the
    // editor hear of the new status. The unit is checked before the view, which shows at which of
    // the two a failure lies.
    SNNetActivity::shared().wait(8);
    driver.advance(0.2);
    EXPECT_EQ(opened.unit->status(), SNNetReceiveUnit::Connected);
    EXPECT_EQ(view()->statusField()->stringValue()->UTF8String(), "Connected");
    EXPECT_EQ(view()->currentHostField()->stringValue()->UTF8String(), "Office");
    // The property means disconnect, so 1 takes the sender off the port.
    uint32_t off = 1;
    SoundNodeSetProperty(sender, SNNetSendUnit::kDisconnectProperty, 0, 0, &off, sizeof off);
}

TEST_F(SNNetReceiveViewTest, AStoreThatFailsKeepsTheOlderPasswordsAndSaysSo)
{
    saveHosts(texts({"Office"}).get(), texts({"a:1"}).get(), texts({"office pw"}).get());
    // Set before opening, because the move into the store is tried when the editor first reads the
    // hosts.
    mStore->failing = true;
    LogCapture log;
    open();
    EXPECT_EQ(view()->numKnownHosts(), 1);
    EXPECT_EQ(view()->passwordAtIndex(0)->UTF8String(), "office pw"); // still usable
    // The older list is dropped only after a successful move; removing it here would lose the only
    // copy of the password.
    EXPECT_NE(preferencesFile().find(SNNetReceiveView::kKnownHostPasswords), std::string::npos);
    EXPECT_TRUE(log.contains("could not be moved"));

    // A change saved while the store fails: the host without its password, the key kept, an alert.
    view()->addHost(nullptr);
    // A failing store does not hold up the rest: Lab's name and address reach the file, but its
    // password does not.
    answerSheet("Lab", "b:2", "lab pw");
    EXPECT_NE(preferencesFile().find("Lab"), std::string::npos);
    EXPECT_NE(preferencesFile().find(SNNetReceiveView::kKnownHostPasswords), std::string::npos);
    UXWindow* alertSheet = opened.window->attachedSheet();
    ASSERT_NE(alertSheet, nullptr);
    // The alert's trace line is written when it ends: its button closes it.
    for (const UXRef<UXView>& subview : alertSheet->contentView()->subviews())
        if (auto* button = dynamic_cast<UXButton*>(subview.get())) {
            // Closing the alert may change the views being walked, so the loop stops after the
            // first button.
            button->performClick(button);
            break;
        }
    driver.advance(0);
    EXPECT_EQ(opened.window->attachedSheet(), nullptr);
    // The alert names Office although Lab was added: a save tries the passwords of the hosts
    // already listed as well, and this one is still held from the older list.
    bool alerted = false;
    for (const std::string& line : traced)
        alerted = alerted || line.find("The password for \u201cOffice\u201d could not be saved: ") != std::string::npos;
    EXPECT_TRUE(alerted);
    // The typed password must not turn up in any log line, even when storing it fails.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("lab pw"), std::string::npos);
}

TEST_F(SNNetReceiveViewTest, StoredListsThatDoNotMatchAreReadSafely)
{
    auto mixed = UX::make<UXMutableArray>();
    mixed->addObject(UXStr("Office").get());
    mixed->addObject(UXNumber::numberWithInt(7).get());
    mixed->addObject(UXStr("Spare").get());
    saveHosts(mixed.get(), texts({"a:1", "b:2"}).get());
    open();
    // Three names and two addresses make two hosts, as only complete pairs count. The number in
    // the second place is no text, so that name reads as empty, and the row stays to keep later
    // pairs aligned.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Office", ""}));
    view()->removeHost(nullptr); // nothing selected
    // Not arrays at all: no saved hosts, overwritten by the next write.
    opened.editor->removeFromSuperview();
    // The first view is let go before the preferences change, so the next one starts by reading
    // them afresh.
    opened = {};
    // The addresses are still a valid array of two, but without a list of names there are no pairs
    // and so no hosts.
    defaults()->setObject(UXStr("junk").get(), SNNetReceiveView::kKnownHostNames);
    open();
    EXPECT_EQ(view()->numKnownHosts(), 0);
}

TEST_F(SNNetReceiveViewTest, LeavingTheSuperviewEndsTheListener)
{
    open();
    // The weak reference shows whether the view is really destroyed once both strong ones, held
    // and opened.editor, are gone.
    UXWeak<SNNetReceiveView> weak(view());
    UXRef<SNNetReceiveView> held = opened.editor;
    held->removeFromSuperview();
    EXPECT_FALSE(held->hasListener());
    // A second removal, with no superview and no listener left, must do nothing.
    held->removeFromSuperview();
    opened.editor = nullptr;
    held = nullptr;
    // Nothing else, such as the ended listener, may still hold the view.
    EXPECT_FALSE(weak.lock());
}

} // namespace
