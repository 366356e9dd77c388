/*
 * Checks what the credential backends answer when passwords are set, read, listed and removed, and
 * how they report failure. One parameterised suite sends the same calls through UXCredentialStore
 * to the memory backend and to the keyring, with a new profile folder for each test to keep their
 * items apart. Two tests of single backends and one with a locked collection then provoke failures
 * on backend objects made for the purpose. The last test goes back to the shared store and checks
 * that the automatic choice falls back to memory.
 */
#include "platform/base/UXMake.h"
#include "platform/services/UXCredentialStore.h"
#include "platform/services/UXMemoryCredentialBackend.h"
#include "platform/services/UXSecretServiceCredentialBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// The contract of the credential store, run against each backend. The keyring's runs need the
// private session bus and keyring of scripts/with-keyring (which sets TESSEL_KEYRING_TEST), so
// that no test ever meets the user's own keyring; elsewhere they skip.

namespace {

constexpr const char* kService = "org.tessel.NetReceive";

bool underWithKeyring() { return std::getenv("TESSEL_KEYRING_TEST") != nullptr; }

std::vector<std::string> names(UXArray* array)
{
    // A null array gives an empty list, so a caller may pass on an out parameter that was never
    // filled.
    std::vector<std::string> out;
    for (size_t i = 0; array && i < array->count(); ++i)
        out.push_back(array->objectAtIndexAs<UXString>(i)->UTF8String());
    return out;
}

class CredentialStoreContract : public ::testing::TestWithParam<UXCredentialStore::Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == UXCredentialStore::Backend::keyring) {
            if (!underWithKeyring())
                GTEST_SKIP() << "the keyring's contract runs under scripts/with-keyring (scripts/test does that)";
            UXRef<UXError> error;
            ASSERT_TRUE(UXCredentialStore::keyringAnswers(&error))
                << "scripts/with-keyring started no keyring that answers: "
                << (error ? error->localizedDescription()->UTF8String() : "");
        }
        UXCredentialStore::setBackend(GetParam());
        // The shared memory backend outlives a test, so it is emptied here whichever backend is
        // under test. Nothing empties the keyring; there the new profile folder keeps older items
        // out of sight.
        UXMemoryCredentialBackend::shared()->removeAll();
    }
    // The chosen backend is state of the whole process. Putting it back to memory keeps later
    // tests off the keyring, and this also runs after a skip.
    void TearDown() override { UXCredentialStore::setBackend(UXCredentialStore::Backend::memory); }

    // Gives the password on success and nullopt otherwise, leaving the error's text in lastError.
    // A stored empty password comes back as an empty string, not as nullopt, so the two can be
    // told apart. The checks are EXPECTs because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::optional<std::string> read(const char* account, UXCredentialStatus expected = UXCredentialSuccess)
    {
        UXRef<UXString> password;
        UXRef<UXError> error;
        UXCredentialStatus status = UXCredentialStore::passwordForAccount(kService, account, &password, &error);
        EXPECT_EQ(status, expected) << account;
        if (status != UXCredentialSuccess) {
            EXPECT_TRUE(error) << account;
            lastError = error ? error->localizedDescription()->UTF8String() : "";
            return std::nullopt;
        }
        EXPECT_TRUE(password && password->isSecret()) << "a password read back is a secret";
        return password ? std::optional(password->UTF8String()) : std::nullopt;
    }
    void store(const char* account, const std::string& password)
    {
        UXRef<UXError> error;
        // A failed ASSERT leaves this helper, not the test that called it, which goes on with its
        // next line.
        ASSERT_EQ(UXCredentialStore::setPassword(kService, account, UXString::secretStringWithUTF8String(password).get(),
                                                 &error),
                  UXCredentialSuccess)
            << (error ? error->localizedDescription()->UTF8String() : "");
    }
    std::vector<std::string> accounts(const char* service = kService)
    {
        UXRef<UXArray> list;
        EXPECT_EQ(UXCredentialStore::accountsForService(service, &list), UXCredentialSuccess);
        return names(list.get());
    }

    TemporaryFolder home;
    // Must be declared after home, whose path it reads while being built. Members are destroyed in
    // reverse order, so the variable is dealt with before the folder goes.
    ScopedEnvironment profile{"TESSEL_HOME", home.path().c_str()};
    std::string lastError;
};

TEST_P(CredentialStoreContract, StoreReadReplaceRemove)
{
    read("Studio", UXCredentialItemNotFound);
    EXPECT_EQ(lastError, "the item is missing from the credential store");

    store("Studio", "first pässword");
    EXPECT_EQ(read("Studio"), "first pässword");
    store("Studio", "second");
    EXPECT_EQ(read("Studio"), "second");
    EXPECT_EQ(accounts(), std::vector<std::string>{"Studio"}) << "replaced, not added";
    store("Empty", "");
    EXPECT_EQ(read("Empty"), "");

    UXRef<UXError> error;
    EXPECT_EQ(UXCredentialStore::removePassword(kService, "Studio", &error), UXCredentialSuccess);
    read("Studio", UXCredentialItemNotFound);
    // Removing an item that is already gone is an error with its own status, not a silent success.
    EXPECT_EQ(UXCredentialStore::removePassword(kService, "Studio", &error), UXCredentialItemNotFound);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain()->UTF8String(), UXCredentialStoreErrorDomain);
    EXPECT_EQ(error->code(), UXCredentialItemNotFound);
    EXPECT_EQ(read("Empty"), "") << "the other item stays";
}

TEST_P(CredentialStoreContract, AccountsOfAServiceSorted)
{
    // Stored in the order Stage, Booth and expected as Booth, Stage, so a list in order of
    // insertion would fail.
    store("Stage", "1");
    store("Booth", "2");
    UXCredentialStore::setPassword("org.tessel.Other", "Elsewhere", UXStr("3").get());
    EXPECT_EQ(accounts(), (std::vector<std::string>{"Booth", "Stage"}));
    EXPECT_EQ(accounts("org.tessel.Other"), std::vector<std::string>{"Elsewhere"});
    // A service without items is no failure: the helper also expects the success status here,
    // together with an empty list.
    EXPECT_TRUE(accounts("org.tessel.Nothing").empty());
    UXCredentialStore::removePassword(kService, "Stage");
    EXPECT_EQ(accounts(), std::vector<std::string>{"Booth"});
}

TEST_P(CredentialStoreContract, ProfilesAreKeptApart)
{
    store("Studio", "mine");
    {
        TemporaryFolder other;
        // The backend stays the same while TESSEL_HOME changes, so the profile has to be looked up
        // at the time of the call and not remembered from the first one.
        ScopedEnvironment otherProfile("TESSEL_HOME", other.path().c_str());
        read("Studio", UXCredentialItemNotFound);
        EXPECT_TRUE(accounts().empty());
        EXPECT_EQ(UXCredentialStore::removePassword(kService, "Studio"), UXCredentialItemNotFound);
        store("Studio", "theirs");
        EXPECT_EQ(read("Studio"), "theirs");
    }
    // Service and account were the same in both profiles, so "theirs" would show up here if the
    // profile were not part of what identifies an item.
    EXPECT_EQ(read("Studio"), "mine");
}

INSTANTIATE_TEST_SUITE_P(Backends, CredentialStoreContract,
                         ::testing::Values(UXCredentialStore::Backend::memory, UXCredentialStore::Backend::keyring),
                         [](const auto& info) {
                             // The returned text ends the test's name, as in
                             // Backends/CredentialStoreContract.StoreReadReplaceRemove/Memory.
                             // gtest needs these names to be unique and made of letters and
                             // digits.
                             return info.param == UXCredentialStore::Backend::memory ? "Memory" : "SecretService";
                         });

TEST(UXMemoryCredentialBackend, TheNextCallFailsWithTheChosenError)
{
    // An instance of its own, so a failure set up here cannot reach the shared backend that other
    // tests use.
    UXRef<UXMemoryCredentialBackend> memory = UX::make<UXMemoryCredentialBackend>();
    UXCredentialKey key{kService, "Studio", "/profile"};
    ASSERT_EQ(memory->setPassword(key, UXStr("pw-3391").get(), nullptr), UXCredentialSuccess);
    const std::pair<UXCredentialStatus, const char*> cases[] = {
        {UXCredentialLocked, "the keyring is locked"},
        {UXCredentialNoKeyring, "no keyring answers"},
        {UXCredentialFailed, "the credential store failed"},
    };
    for (const auto& [status, message] : cases) {
        memory->failNextCall(status);
        UXRef<UXString> password;
        UXRef<UXError> error;
        EXPECT_EQ(memory->passwordForAccount(key, &password, &error), status);
        EXPECT_FALSE(password);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedDescription()->UTF8String(), message);
        // The same call again succeeds and gives the stored password, which shows that the chosen
        // failure is used up by one call and leaves the item untouched.
        EXPECT_EQ(memory->passwordForAccount(key, &password, &error), UXCredentialSuccess) << "only the next call";
        EXPECT_EQ(password->UTF8String(), "pw-3391");
    }
}

TEST(UXSecretServiceCredentialBackend, NoKeyringIsReportedAndNoBusStarted)
{
    if (underWithKeyring())
        GTEST_SKIP() << "this process has its keyring's connection already";
    UXRef<UXSecretServiceCredentialBackend> keyring = UX::make<UXSecretServiceCredentialBackend>();
    UXCredentialKey key{kService, "Studio", "/profile"};
    struct Case {
        const char* address;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "no keyring answers (DBUS_SESSION_BUS_ADDRESS is not set)"},
        {"", "no keyring answers (DBUS_SESSION_BUS_ADDRESS is not set)"},
        {"unix:path=/nonexistent/tessel-bus", "no keyring answers ("},
    };
    // One backend object goes through all three addresses. The expected text differs between them,
    // so the address must be read at the time of the call. The last case fixes the message only up
    // to the bracket and leaves the detail after it open.
    for (const Case& c : cases) {
        ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", c.address);
        UXRef<UXError> error;
        EXPECT_FALSE(keyring->answers(&error));
        UXRef<UXString> password;
        EXPECT_EQ(keyring->passwordForAccount(key, &password, &error), UXCredentialNoKeyring);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedDescription()->UTF8String().rfind(c.expected, 0), 0u)
            << error->localizedDescription()->UTF8String();
        EXPECT_EQ(keyring->setPassword(key, UXStr("pw-5512").get(), &error), UXCredentialNoKeyring);
        // The text of an error may end up in a log or on screen, so it must not carry the password
        // that could not be stored.
        EXPECT_EQ(error->localizedDescription()->UTF8String().find("pw-5512"), std::string::npos);
        EXPECT_EQ(keyring->removePassword(key, &error), UXCredentialNoKeyring);
        UXRef<UXArray> accounts;
        EXPECT_EQ(keyring->accountsForService(key, &accounts, &error), UXCredentialNoKeyring);
    }
}

// Run by scripts/test in a keyring of its own, since a locked keyring cannot be unlocked
// without a prompt.
TEST(SecretServiceLocked, LockedCollectionIsReportedNeverPrompted)
{
    if (!underWithKeyring())
        GTEST_SKIP() << "runs under scripts/with-keyring (scripts/test does that)";
    TemporaryFolder home;
    ScopedEnvironment profile("TESSEL_HOME", home.path().c_str());
    UXRef<UXSecretServiceCredentialBackend> keyring = UX::make<UXSecretServiceCredentialBackend>();
    UXCredentialKey key{kService, "Studio", UXCredentialStore::profile()};
    // Stored while the collection is still open, so that the item exists and the later status has
    // to come from the lock, not from a missing item.
    ASSERT_EQ(keyring->setPassword(key, UXStr("pw-8820").get(), nullptr), UXCredentialSuccess);

    GError* gerror = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &gerror);
    ASSERT_TRUE(service) << (gerror ? gerror->message : "");
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &gerror);
    ASSERT_TRUE(collection) << (gerror ? gerror->message : "");
    GList* objects = g_list_append(nullptr, collection);
    // The call returns how many objects it locked, so at least 1 means that the default collection
    // is now closed.
    ASSERT_GE(secret_service_lock_sync(service, objects, nullptr, nullptr, &gerror), 1) << (gerror ? gerror->message : "");
    // g_list_free releases the list's cells but not what they point to, so the collection needs
    // its own unref.
    g_list_free(objects);
    g_object_unref(collection);
    g_object_unref(service);

    UXRef<UXError> error;
    UXRef<UXString> password;
    EXPECT_EQ(keyring->passwordForAccount(key, &password, &error), UXCredentialLocked);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription()->UTF8String(), "the keyring is locked");
    EXPECT_FALSE(password);
    EXPECT_EQ(keyring->setPassword(key, UXStr("pw-8821").get(), &error), UXCredentialLocked);
    EXPECT_EQ(keyring->removePassword(key, &error), UXCredentialLocked);
    UXRef<UXArray> accounts;
    EXPECT_EQ(keyring->accountsForService(key, &accounts, &error), UXCredentialLocked);
}

} // namespace

namespace {

TEST(UXCredentialStore, AutomaticFallsBackToMemoryWithOneNotice)
{
    if (underWithKeyring())
        GTEST_SKIP() << "a keyring answers here";
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // Capturing starts before the backend is chosen, so the notice is caught whether it is written
    // by setBackend or by the first use.
    LogCapture log;
    UXCredentialStore::setAutomaticNotice("no keyring answers: test notice");
    UXCredentialStore::setBackend(UXCredentialStore::Backend::automatic);
    EXPECT_EQ(UXCredentialStore::backend(), UXMemoryCredentialBackend::shared());
    // Reports the backend that was settled on, not the automatic setting that led to it.
    EXPECT_EQ(UXCredentialStore::backendKind(), UXCredentialStore::Backend::memory);
    // A further call for the sake of the log: the list below must still hold exactly one message.
    UXCredentialStore::backend();
    EXPECT_EQ(log.messages(), std::vector<std::string>{"no keyring answers: test notice"});
    UXCredentialStore::setAutomaticNotice("");
}

} // namespace
