/*
 * Checks that a password stays hidden on its way through the host, and that the command line
 * accepts or refuses the service and credential options. The first test types a password into a
 * secure field, stores it and reads it back while a trace is open, then logs it and dumps the
 * view. The trace file is read after the trace is finished, and both texts are searched for the
 * password. The second test calls the parser alone.
 */
#include "host/app/HostCommandLine.h"
#include "host/app/HostError.h"
#include "host/app/HostTrace.h"
#include "host/app/HostViewDump.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/services/UXCredentialStore.h"
#include "platform/services/UXMemoryCredentialBackend.h"
#include "platform/ui/UXSecureTextField.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A password typed into a secure field, stored in the credential store and read back never
// shows in a log line, a trace line or a view dump: everywhere it reads "(secret)".
TEST(HostSecrets, ATypedPasswordAppearsInNoLogTraceOrDump)
{
    constexpr const char* kPassword = "Zq7-hunter-42";
    TemporaryFolder folder;
    const std::string tracePath = (folder.path() / "trace.jsonl").string();
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(0, 0, 300, 100));
    UXRef<UXSecureTextField> field = UX::makeWithFrame<UXSecureTextField>(UXMakeRect(20, 40, 200, 22));
    window->contentView()->addSubview(field);
    // Chosen before the first store call, so that the password goes to the memory backend on which
    // failNextCall and removeAll act below.
    UXCredentialStore::setBackend(UXCredentialStore::Backend::memory);

    std::string dump;
    {
        // The trace has to be open while UXLog is called, since the log lines are looked for in
        // its file. The clock is fixed at 0.
        HostTrace trace(tracePath, false, [] { return 0.0; });
        window->makeFirstResponder(field);
        driver.typeText(kPassword);
        // Moves the focus off the field before its value is read.
        window->makeFirstResponder(window);
        UXRef<UXString> typed = field->stringValue();
        // Shows that the field really holds the plain text. Without this the searches for a leak
        // could succeed on an empty field.
        ASSERT_EQ(typed->UTF8String(), kPassword);

        ASSERT_EQ(UXCredentialStore::setPassword("org.tessel.NetReceive", "Studio", typed.get()), UXCredentialSuccess);
        UXRef<UXString> readBack;
        ASSERT_EQ(UXCredentialStore::passwordForAccount("org.tessel.NetReceive", "Studio", &readBack),
                  UXCredentialSuccess);
        EXPECT_EQ(readBack->UTF8String(), kPassword);
        UXLog("saved host Studio with password %@ (typed %@) in %@", readBack.get(), typed.get(), field.get());
        // Makes the next store call fail, so that the text of an error about this password is
        // logged and searched too.
        UXMemoryCredentialBackend::shared()->failNextCall(UXCredentialLocked);
        UXRef<UXError> error;
        UXCredentialStore::setPassword("org.tessel.NetReceive", "Studio", readBack.get(), &error);
        UXLog("store failed: %@", error.get());
        // Taken while the field still holds the password, so "(secret)" in the dump stands for a
        // real value.
        dump = HostViewDump::viewTree(window->contentView()).dump();
        trace.finish();
    }
    std::ifstream file(tracePath);
    std::stringstream text;
    text << file.rdbuf();
    const std::string traced = text.str();
    // The log lines must be found first: a missing password proves nothing if the lines never
    // reached the trace.
    EXPECT_NE(traced.find("saved host Studio with password (secret) (typed (secret))"), std::string::npos) << traced;
    EXPECT_NE(traced.find("store failed: Error Domain=UXCredentialStoreErrorDomain"), std::string::npos) << traced;
    EXPECT_EQ(traced.find(kPassword), std::string::npos) << traced;
    EXPECT_NE(dump.find("(secret)"), std::string::npos);
    EXPECT_EQ(dump.find(kPassword), std::string::npos) << dump;
    UXMemoryCredentialBackend::shared()->removeAll();
}

// The options are taken before or after the command. Without them services is "local" and
// credentials is empty; an unknown value, or an option with no value after it, throws HostError.
TEST(HostSecrets, ServiceAndCredentialOptions)
{
    EXPECT_EQ(HostCommandLine::parse({"list"}).services, "local");
    EXPECT_EQ(HostCommandLine::parse({"list"}).credentials, "");
    EXPECT_EQ(HostCommandLine::parse({"--services", "avahi", "list"}).services, "avahi");
    EXPECT_EQ(HostCommandLine::parse({"list", "--credentials", "memory"}).credentials, "memory");
    EXPECT_EQ(HostCommandLine::parse({"list", "--credentials", "keyring"}).credentials, "keyring");
    EXPECT_THROW(HostCommandLine::parse({"--services", "mdns", "list"}), HostError);
    EXPECT_THROW(HostCommandLine::parse({"--credentials", "file", "list"}), HostError);
    EXPECT_THROW(HostCommandLine::parse({"list", "--services"}), HostError);
}

} // namespace
