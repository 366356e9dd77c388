/*
 * Checks how preference values are stored, cached, written to files and looked up. A value belongs
 * to a domain name plus a user and a host choice; setValue changes the domain in memory, and a
 * synchronisation carries it to the file. Reads answer from memory until the pair of user and host
 * is marked as changed, which makes the next copy read the file again. Two stores opened on the
 * same folders let the tests inspect or alter the files directly. The application readers search
 * the four user and host combinations and convert what they find.
 */
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXPersistentDomainStore.h"
#include "src/utility/KMPreferences.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// The user choice selects the folder, "user" or "all". The host choice selects the name inside it:
// the plain domain name for any host, or the name followed by "@" and the host name for the
// current one.
constexpr KMPreferenceUser kCurrentUser = KMPreferenceUser::Current;
constexpr KMPreferenceUser kAnyUser = KMPreferenceUser::Any;
constexpr KMPreferenceHost kCurrentHost = KMPreferenceHost::Current;
constexpr KMPreferenceHost kAnyHost = KMPreferenceHost::Any;

// Each test gets a new temporary folder, and SetUp points KMPreferences at it before anything is
// read, so values from one test do not reach the next even though the domain name is the same.
class KMPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KMPreferences::useFolders(userFolder(), anyUserFolder());
        userStore = UX::make<UXPersistentDomainStore>(userFolder());
        anyUserStore = UX::make<UXPersistentDomainStore>(anyUserFolder());
    }
    std::filesystem::path userFolder() const { return folder.path() / "user"; }
    std::filesystem::path anyUserFolder() const { return folder.path() / "all"; }

    // Writes a domain file behind the store's back, as another program would.
    void writeFile(UXPersistentDomainStore* store, const std::string& name, UXDictionary* values)
    {
        // Bypasses the copy that KMPreferences holds in memory, so a domain already read goes on
        // answering its old value after this.
        ASSERT_TRUE(store->writeDomain(name, values));
    }

    // Comes first among the members so that it is destroyed last, after the stores that work
    // inside it.
    TemporaryFolder folder;
    UXRef<UXString> app = UXStr("org.tessel.test.prefs");
    UXRef<UXPersistentDomainStore> userStore;
    UXRef<UXPersistentDomainStore> anyUserStore;
};

TEST_F(KMPreferencesTest, TypedCopiesAnswerOnlyValuesOfTheirType)
{
    // The four flags say which typed copy must answer the value; the others must answer null
    // instead of converting it.
    struct Case {
        const char* key;
        UXRef<UXObject> value;
        bool isString, isNumber, isArray, isDictionary;
    };
    // A boolean is stored as a number, so the "flag" row is answered by copyNumber.
    const Case cases[] = {
        {"text", UXStr("hello"), true, false, false, false},
        {"number", UXNum(4), false, true, false, false},
        {"flag", UXNum(true), false, true, false, false},
        {"list", UXArray::arrayWithObjects({UXNum(1)}), false, false, true, false},
        {"table", UXDictionary::dictionaryWithEntries({{UXStr("a"), UXNum(1)}}), false, false, false, true},
    };
    // The final false leaves the files alone, so the loop below reads these values from memory.
    for (const Case& c : cases)
        ASSERT_TRUE(KMPreferences::setValue(UXStr(c.key), c.value, app, kCurrentUser, kAnyHost, false)) << c.key;
    for (const Case& c : cases) {
        UXRef<UXString> key = UXStr(c.key);
        EXPECT_TRUE(KMPreferences::copyValue(key, app, kCurrentUser, kAnyHost)->isEqual(c.value)) << c.key;
        EXPECT_EQ(bool(KMPreferences::copyString(key, app, kCurrentUser, kAnyHost)), c.isString) << c.key;
        EXPECT_EQ(bool(KMPreferences::copyNumber(key, app, kCurrentUser, kAnyHost)), c.isNumber) << c.key;
        EXPECT_EQ(bool(KMPreferences::copyArray(key, app, kCurrentUser, kAnyHost)), c.isArray) << c.key;
        EXPECT_EQ(bool(KMPreferences::copyDictionary(key, app, kCurrentUser, kAnyHost)), c.isDictionary) << c.key;
        // The other (user, host) domains are separate.
        EXPECT_FALSE(KMPreferences::copyValue(key, app, kCurrentUser, kCurrentHost)) << c.key;
        EXPECT_FALSE(KMPreferences::copyValue(key, app, kAnyUser, kAnyHost)) << c.key;
    }
    EXPECT_FALSE(KMPreferences::copyValue(UXStr("absent"), app, kCurrentUser, kAnyHost));

    // The store keeps a copy: later edits of a mutable value do not change it.
    UXRef<UXMutableArray> editable = UXMutableArray::arrayWithObjects({UXNum(1)});
    ASSERT_TRUE(KMPreferences::setValue(UXStr("editable"), editable, app, kCurrentUser, kAnyHost, false));
    editable->addObject(UXNum(2));
    // The count is still 1 although the caller's array now holds 2, because the value was copied
    // when it was set.
    EXPECT_EQ(KMPreferences::copyArray(UXStr("editable"), app, kCurrentUser, kAnyHost)->count(), 1u);

    // Refused: no value, no key, no domain, a value no file can hold, a domain name that would
    // leave the folder.
    EXPECT_FALSE(KMPreferences::setValue(UXStr("k"), nullptr, app, kCurrentUser, kAnyHost, false));
    EXPECT_FALSE(KMPreferences::setValue(nullptr, UXNum(1), app, kCurrentUser, kAnyHost, false));
    EXPECT_FALSE(KMPreferences::setValue(UXStr("k"), UXNum(1), nullptr, kCurrentUser, kAnyHost, false));
    // A store object stands in for something that is neither text, number, array nor dictionary
    // and so cannot go into a preference file.
    EXPECT_FALSE(KMPreferences::setValue(UXStr("k"), UX::make<UXPersistentDomainStore>(), app, kCurrentUser,
                                         kAnyHost, false));
    // Synchronisation is requested here so that an accepted name would be written at once. From
    // the "user" folder, "../escape" would lead to escape.json one level up, which is the path
    // checked next.
    EXPECT_FALSE(KMPreferences::setValue(UXStr("k"), UXNum(1), UXStr("../escape"), kCurrentUser, kAnyHost, true));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "escape.json"));
}

TEST_F(KMPreferencesTest, ChangesReachTheFileOnlyWhenSynchronised)
{
    // Rebuilds the file name used for a host-specific domain: the domain name, "@" and the host
    // name.
    const std::string hostDomain = app->UTF8String() + "@" + KMPreferences::currentHostName();
    ASSERT_TRUE(KMPreferences::setValue(UXStr("gain"), UXNum(3), app, kCurrentUser, kCurrentHost, false));
    EXPECT_FALSE(userStore->readDomain(hostDomain)) << "not written before a synchronisation";
    // The new value can be read back before it is in the file, since copies are answered from
    // memory.
    EXPECT_EQ(KMPreferences::copyNumber(UXStr("gain"), app, kCurrentUser, kCurrentHost)->intValue(), 3);

    EXPECT_TRUE(KMPreferences::synchronize(app, kCurrentUser, kCurrentHost, true));
    UXRef<UXDictionary> written = userStore->readDomain(hostDomain);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->objectForKey("gain")->isEqual(UXNum(3)));

    // Asked to synchronise now: written at once, in that same domain only.
    ASSERT_TRUE(KMPreferences::setValue(UXStr("mode"), UXStr("wide"), app, kAnyUser, kAnyHost, true));
    // Any user means the "all" folder, and any host means the plain name. The "user" folder must
    // not gain a file of that name, which is checked two lines further on.
    ASSERT_TRUE(anyUserStore->readDomain(app->UTF8String()));
    EXPECT_TRUE(anyUserStore->readDomain(app->UTF8String())->objectForKey("mode")->isEqual(UXStr("wide")));
    EXPECT_FALSE(userStore->readDomain(app->UTF8String()));

    ASSERT_TRUE(KMPreferences::removeValue(UXStr("gain"), app, kCurrentUser, kCurrentHost, true));
    // The file has to remain readable after its single key is removed, because the result is
    // dereferenced here.
    EXPECT_FALSE(userStore->readDomain(hostDomain)->objectForKey("gain"));
    EXPECT_FALSE(KMPreferences::copyValue(UXStr("gain"), app, kCurrentUser, kCurrentHost));

    // A fresh start reads what was written.
    KMPreferences::useFolders(userFolder(), anyUserFolder());
    EXPECT_TRUE(KMPreferences::copyValue(UXStr("mode"), app, kAnyUser, kAnyHost)->isEqual(UXStr("wide")));
}

TEST_F(KMPreferencesTest, AChangedMarkMakesTheNextCopyReadTheFileAgain)
{
    const std::string name = app->UTF8String();
    writeFile(userStore, name, UXDictionary::dictionaryWithEntries({{UXStr("level"), UXStr("note")}}));
    // This first copy loads the domain into memory; without it there would be no old value for the
    // following steps to find.
    EXPECT_TRUE(KMPreferences::copyValue(UXStr("level"), app, kCurrentUser, kAnyHost)->isEqual(UXStr("note")));

    // Another program changes the file: the cached domain still answers the old value…
    writeFile(userStore, name, UXDictionary::dictionaryWithEntries({{UXStr("level"), UXStr("spew")}}));
    EXPECT_TRUE(KMPreferences::copyValue(UXStr("level"), app, kCurrentUser, kAnyHost)->isEqual(UXStr("note")));
    // …an unforced synchronisation of an unmarked domain does nothing…
    EXPECT_FALSE(KMPreferences::synchronize(app, kCurrentUser, kAnyHost, false));
    EXPECT_TRUE(KMPreferences::copyValue(UXStr("level"), app, kCurrentUser, kAnyHost)->isEqual(UXStr("note")));

    // …and once marked, the copy synchronises first and clears the mark.
    KMPreferences::markChanged(kCurrentUser, kAnyHost);
    EXPECT_TRUE(KMPreferences::isMarkedChanged(kCurrentUser, kAnyHost));
    EXPECT_FALSE(KMPreferences::isMarkedChanged(kCurrentUser, kCurrentHost));
    EXPECT_FALSE(KMPreferences::isMarkedChanged(kAnyUser, kAnyHost));
    EXPECT_TRUE(KMPreferences::copyValue(UXStr("level"), app, kCurrentUser, kAnyHost)->isEqual(UXStr("spew")));
    EXPECT_FALSE(KMPreferences::isMarkedChanged(kCurrentUser, kAnyHost));

    // A mark can be taken back without reading anything.
    KMPreferences::markChanged(kAnyUser, kCurrentHost);
    KMPreferences::clearChanged(kAnyUser, kCurrentHost);
    EXPECT_FALSE(KMPreferences::isMarkedChanged(kAnyUser, kCurrentHost));
    KMPreferences::markChanged(kAnyUser, kCurrentHost);
    // Unforced, this answers true only because of the mark set just before; the earlier call on an
    // unmarked pair answered false. Synchronising also clears the mark.
    EXPECT_TRUE(KMPreferences::synchronize(app, kAnyUser, kCurrentHost, false));
    EXPECT_FALSE(KMPreferences::isMarkedChanged(kAnyUser, kCurrentHost));
}

// Values are added from the least to the most specific domain while the earlier ones stay, so each
// lookup has to prefer the newest. The resulting order is current user on this host, current user
// on any host, any user on this host, any user on any host.
TEST_F(KMPreferencesTest, ApplicationLookupPrefersTheMostSpecificDomain)
{
    UXRef<UXString> key = UXStr("where");
    ASSERT_TRUE(KMPreferences::setValue(key, UXStr("any-any"), app, kAnyUser, kAnyHost, false));
    EXPECT_TRUE(KMPreferences::copyAppValue(key, app)->isEqual(UXStr("any-any")));
    ASSERT_TRUE(KMPreferences::setValue(key, UXStr("any-host"), app, kAnyUser, kCurrentHost, false));
    EXPECT_TRUE(KMPreferences::copyAppValue(key, app)->isEqual(UXStr("any-host")));
    ASSERT_TRUE(KMPreferences::setValue(key, UXStr("user"), app, kCurrentUser, kAnyHost, false));
    EXPECT_TRUE(KMPreferences::copyAppValue(key, app)->isEqual(UXStr("user")));
    ASSERT_TRUE(KMPreferences::setValue(key, UXStr("user-host"), app, kCurrentUser, kCurrentHost, false));
    EXPECT_TRUE(KMPreferences::copyAppValue(key, app)->isEqual(UXStr("user-host")));
    // A different domain name finds nothing, so values do not leak between applications.
    EXPECT_FALSE(KMPreferences::copyAppValue(key, UXStr("org.tessel.test.other")));
}

TEST_F(KMPreferencesTest, ApplicationReadersConvertWhatTheyCanAndSayWhetherTheyFoundIt)
{
    // An empty optional means the reader must report "not found" and answer 0 or false.
    struct Case {
        const char* name;
        UXRef<UXObject> value; // null: no value at all
        std::optional<double> asDouble;
        std::optional<int32_t> asInteger;
        std::optional<bool> asBoolean;
        std::optional<uint32_t> asCode;
    };
    // Numbers and texts differ when they are too large: the number 1 << 40 is limited to
    // INT32_MAX, while the text "99999999999" is refused as an integer yet still read as a double.
    // Fractions are cut, so 2.75 gives 2 and the text "3.25" gives 3. Codes come from texts of
    // exactly four bytes: "True" is both a boolean and the code 0x54727565, while "YES", with
    // three, is only a boolean.
    const Case cases[] = {
        {"absent", nullptr, {}, {}, {}, {}},
        {"true", UXNum(true), 1.0, 1, true, {}},
        {"false", UXNum(false), 0.0, 0, false, {}},
        {"number", UXNum(2.75), 2.75, 2, true, {}},
        {"zero", UXNum(0), 0.0, 0, false, {}},
        {"big", UXNum(int64_t(1) << 40), 1099511627776.0, INT32_MAX, true, {}},
        {"decimal text", UXStr("3.25"), 3.25, 3, true, 0x332E3235u}, // any four bytes are a code
        {"integer text", UXStr(" -12"), -12.0, -12, true, 0x202D3132u},
        {"YES", UXStr("YES"), {}, {}, true, {}},
        {"True", UXStr("True"), {}, {}, true, 0x54727565u},
        {"no", UXStr("no"), {}, {}, false, {}},
        {"FALSE", UXStr("FALSE"), {}, {}, false, {}},
        {"0", UXStr("0"), 0.0, 0, false, {}},
        {"code", UXStr("lrst"), {}, {}, {}, 0x6C727374u},
        {"short code", UXStr("lrs"), {}, {}, {}, {}},
        {"maybe", UXStr("maybe"), {}, {}, {}, {}},
        {"overflow", UXStr("99999999999"), 99999999999.0, {}, {}, {}},
        {"list", UXArray::arrayWithObjects({UXNum(1)}), {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // setValue refuses null, so the "absent" row is left unset and tests a missing key.
        if (c.value) {
            ASSERT_TRUE(KMPreferences::setValue(UXStr(c.name), c.value, app, kCurrentUser, kAnyHost, false));
        }
    }
    for (const Case& c : cases) {
        UXRef<UXString> key = UXStr(c.name);
        bool found = false;
        double d = KMPreferences::appDouble(key, app, &found);
        EXPECT_EQ(found, c.asDouble.has_value()) << c.name;
        EXPECT_DOUBLE_EQ(d, c.asDouble.value_or(0.0)) << c.name;

        // Reset before each reader so that a true left by the previous one cannot count for the
        // next.
        found = false;
        int32_t i = KMPreferences::appInteger(key, app, &found);
        EXPECT_EQ(found, c.asInteger.has_value()) << c.name;
        EXPECT_EQ(i, c.asInteger.value_or(0)) << c.name;

        found = false;
        bool b = KMPreferences::appBoolean(key, app, &found);
        EXPECT_EQ(found, c.asBoolean.has_value()) << c.name;
        EXPECT_EQ(b, c.asBoolean.value_or(false)) << c.name;

        found = false;
        uint32_t code = KMPreferences::appFourCharCode(key, app, &found);
        EXPECT_EQ(found, c.asCode.has_value()) << c.name;
        EXPECT_EQ(code, c.asCode.value_or(0u)) << c.name;
    }
    // Without a found flag the readers still answer.
    EXPECT_EQ(KMPreferences::appInteger(UXStr("integer text"), app), -12);
}

} // namespace
