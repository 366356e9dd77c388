/*
 * Tests for stored preferences: typed reads with registered fallbacks, and the JSON files behind
 * them, one per domain. A set goes to memory and on to disk at once, so the tests check values
 * through the getters and then read the file itself, or open a second instance on the same folder.
 * The rest concerns damage and failure: an unusable file is renamed aside rather than overwritten,
 * a failed write keeps the value for synchronize() to retry, and domain names that could leave the
 * folder are refused.
 */
#include "platform/runloop/UXUserDefaults.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXData.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"
#include "platform/runloop/UXPersistentDomainStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A missing or unreadable file gives an empty string, not an error, so a test that must tell the
// two apart checks existence or parses the result.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // rfind() with position 0 can match at the start of the name alone, which makes it a
        // prefix test.
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

mode_t permissions(const fs::path& path)
{
    struct stat info {};
    // On failure the test is marked failed and the zeroed info makes the result 0, which matches
    // none of the expected modes.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class UXUserDefaultsTest : public ::testing::Test {
protected:
    // The local store reference ends on return, so the defaults object must keep the store itself.
    // A new store for each call also means that a second instance on the same domain sees the
    // first one's values through the file.
    UXRef<UXUserDefaults> makeDefaults(const std::string& domain = "com.tessel.tests")
    {
        UXRef<UXPersistentDomainStore> store = UX::make<UXPersistentDomainStore>(folder.path());
        return UX::make<UXUserDefaults>(domain, store.get());
    }
    fs::path fileOf(const std::string& domain) { return folder.path() / (domain + ".json"); }

    LogCapture log;
    TemporaryFolder folder;
};

} // namespace

TEST_F(UXUserDefaultsTest, RegistrationDomainIsTheFallback)
{
    UXRef<UXUserDefaults> defaults = makeDefaults();
    ASSERT_TRUE(defaults);
    defaults->registerDefaults(UXDictionary::dictionaryWithEntries(
        {{UXStr("Volume"), UXNum(0.5)}, {UXStr("Name"), UXStr("default")}}));
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("Volume"), 0.5);

    EXPECT_TRUE(defaults->setDouble(0.75, "Volume"));
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("Volume"), 0.75);
    // Removing the set value uncovers the registered 0.5 instead of leaving the key without a
    // value.
    EXPECT_TRUE(defaults->removeObjectForKey("Volume"));
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("Volume"), 0.5);

    // A later registration replaces a registered value, never a set one.
    defaults->setObject(UXStr("mine"), "Name");
    defaults->registerDefaults(UXDictionary::dictionaryWithEntries({{UXStr("Name"), UXStr("newer")}}));
    EXPECT_EQ(defaults->stringForKey("Name")->UTF8String(), "mine");
    defaults->removeObjectForKey("Name");
    EXPECT_EQ(defaults->stringForKey("Name")->UTF8String(), "newer");

    // Registered values are not written to disk.
    UXRef<UXDictionary> onDisk = UXPropertyList::dictionaryWithJSONString(readFile(fileOf("com.tessel.tests")));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->count(), 0u);
    EXPECT_EQ(defaults->dictionaryRepresentation()->count(), 2u);
}

TEST_F(UXUserDefaultsTest, TypedGettersConvertOnlyPlainMeanings)
{
    UXRef<UXUserDefaults> defaults = makeDefaults();
    struct Case {
        const char* key;
        UXRef<UXObject> value;
        const char* string; // null: no string
        bool boolean;
        int64_t integer;
        double real;
    };
    // Numbers convert by value: -7.9 truncates toward zero to -7 and 1e300 clamps to INT64_MAX.
    // Text depends on the getter: "YES" is true but has no number, "2.5" reads as 2 or 2.5 but is
    // not true, and " 12 " tolerates the spaces around it. An array or data has no scalar reading
    // and gives no string, false and 0.
    const Case cases[] = {
        {"int", UXNum(42), "42", true, 42, 42},
        {"zero", UXNum(0), "0", false, 0, 0},
        {"double", UXNum(-7.9), "-7.9", true, -7, -7.9},
        {"huge", UXNum(1e300), "1e+300", true, INT64_MAX, 1e300},
        {"yes", UXNum(true), "true", true, 1, 1},
        {"textYES", UXStr("YES"), "YES", true, 0, 0},
        {"textTrue", UXStr("True"), "True", true, 0, 0},
        {"textNumber", UXStr(" 12 "), " 12 ", true, 12, 12},
        {"textReal", UXStr("2.5"), "2.5", false, 2, 2.5},
        {"textWords", UXStr("maybe"), "maybe", false, 0, 0},
        {"textComma", UXStr("2,5"), "2,5", false, 0, 0},
        {"array", UXArray::arrayWithObjects({UXNum(1)}), nullptr, false, 0, 0},
        {"data", UXData::dataWithString("ab"), nullptr, false, 0, 0},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(defaults->setObject(c.value.get(), c.key)) << c.key;
    for (const Case& c : cases) {
        UXRef<UXString> string = defaults->stringForKey(c.key);
        if (c.string) {
            ASSERT_TRUE(string) << c.key;
            EXPECT_EQ(string->UTF8String(), c.string) << c.key;
        } else {
            EXPECT_FALSE(string) << c.key;
        }
        EXPECT_EQ(defaults->boolForKey(c.key), c.boolean) << c.key;
        EXPECT_EQ(defaults->integerForKey(c.key), c.integer) << c.key;
        EXPECT_DOUBLE_EQ(defaults->doubleForKey(c.key), c.real) << c.key;
    }
    EXPECT_TRUE(defaults->arrayForKey("array"));
    EXPECT_FALSE(defaults->arrayForKey("data"));
    EXPECT_TRUE(defaults->dataForKey("data"));
    EXPECT_FALSE(defaults->dictionaryForKey("array"));
    EXPECT_FALSE(defaults->objectForKey("missing"));
    EXPECT_FALSE(defaults->boolForKey("missing"));
    EXPECT_EQ(defaults->integerForKey("missing"), 0);
}

TEST_F(UXUserDefaultsTest, ValuesRoundTripThroughTheFileWithTheirKinds)
{
    // The key 7 is a number, which JSON object keys cannot express directly, so the file format
    // has to preserve the kind of a key as well as of a value.
    UXRef<UXDictionary> nested = UXDictionary::dictionaryWithEntries(
        {{UXStr("band"), UXNum(3u)}, {UXNum(7), UXStr("number key")}});
    {
        // The writer ends with this block and the reader has its own store, so what the reader
        // returns came from the file.
        UXRef<UXUserDefaults> writer = makeDefaults();
        writer->setObject(UXStr("Grüße"), "text");
        writer->setBool(true, "flag");
        writer->setInteger(INT64_C(1) << 40, "big");
        writer->setFloat(0.1f, "float");
        writer->setDouble(0.1, "double");
        writer->setObject(UXArray::arrayWithObjects({UXNum(1), UXStr("two")}), "array");
        writer->setObject(nested, "dictionary");
        // The length is given because the first byte is NUL, which would end the string otherwise;
        // 0xff is not valid UTF-8, so the bytes cannot be stored as plain JSON text.
        writer->setObject(UXData::dataWithString(std::string("\0\xff", 2)), "data");
    }
    UXRef<UXUserDefaults> reader = makeDefaults();
    EXPECT_EQ(reader->stringForKey("text")->UTF8String(), "Grüße");
    UXRef<UXNumber> flag = ux_dynamic_cast<UXNumber>(reader->objectForKey("flag"));
    ASSERT_TRUE(flag);
    EXPECT_TRUE(flag->isBool());
    EXPECT_EQ(reader->integerForKey("big"), INT64_C(1) << 40);
    // Exact equality requires that the written text restores the same float; the kind check below
    // tells a float from a double.
    EXPECT_EQ(reader->floatForKey("float"), 0.1f);
    UXRef<UXNumber> floatNumber = ux_dynamic_cast<UXNumber>(reader->objectForKey("float"));
    EXPECT_EQ(floatNumber->kind(), UXNumber::Kind::Float);
    EXPECT_EQ(reader->doubleForKey("double"), 0.1);
    EXPECT_TRUE(reader->arrayForKey("array")->isEqual(UXArray::arrayWithObjects({UXNum(1), UXStr("two")})));
    EXPECT_TRUE(reader->dictionaryForKey("dictionary")->isEqual(nested));
    UXRef<UXData> data = reader->dataForKey("data");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->length(), 2u);
    EXPECT_EQ(data->bytes()[1], 0xff);
}

TEST_F(UXUserDefaultsTest, StoredValuesAreCopiesAndNonPropertyListsAreRefused)
{
    UXRef<UXUserDefaults> defaults = makeDefaults();
    UXRef<UXMutableArray> list = UXMutableArray::array();
    list->addObject(UXNum(1));
    defaults->setObject(list, "list");
    // Changing the list after the set must not reach the store: the stored copy keeps one element,
    // and the getter hands back an immutable array.
    list->addObject(UXNum(2));
    EXPECT_EQ(defaults->arrayForKey("list")->count(), 1u);
    EXPECT_FALSE(dynamic_cast<UXMutableArray*>(defaults->arrayForKey("list").get()));

    UXRef<UXObject> notAValue = UX::make<UXObject>();
    EXPECT_FALSE(defaults->setObject(notAValue, "odd"));
    EXPECT_FALSE(defaults->objectForKey("odd"));
    EXPECT_TRUE(log.contains("not a property list"));
    // Setting null removes.
    EXPECT_TRUE(defaults->setObject(nullptr, "list"));
    EXPECT_FALSE(defaults->objectForKey("list"));
}

TEST_F(UXUserDefaultsTest, WritesAreAtomicAndOwnerOnly)
{
    // Neither level exists yet, so the first set has to create the folders before it writes.
    fs::path nestedFolder = folder.path() / "config" / "tessel";
    UXRef<UXPersistentDomainStore> store = UX::make<UXPersistentDomainStore>(nestedFolder);
    UXRef<UXUserDefaults> defaults = UX::make<UXUserDefaults>("app", store.get());
    ASSERT_TRUE(defaults->setInteger(5, "count"));
    EXPECT_EQ(permissions(nestedFolder), 0700u);
    EXPECT_EQ(permissions(nestedFolder / "app.json"), 0600u);
    ASSERT_TRUE(defaults->setInteger(6, "count"));
    EXPECT_EQ(permissions(nestedFolder / "app.json"), 0600u);
    // Only the domain file remains: no temporary files left behind.
    EXPECT_EQ(filesStartingWith(nestedFolder, "").size(), 1u);
    UXRef<UXDictionary> onDisk = UXPropertyList::dictionaryWithJSONString(readFile(nestedFolder / "app.json"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->objectForKeyAs<UXNumber>("count")->intValue(), 6);

    // A folder that was opened up is made owner-only again.
    ::chmod(nestedFolder.c_str(), 0755);
    ASSERT_TRUE(defaults->setInteger(7, "count"));
    EXPECT_EQ(permissions(nestedFolder), 0700u);
}

TEST_F(UXUserDefaultsTest, CorruptFileIsReportedSetAsideAndPreserved)
{
    const std::string garbage = "{\"count\": 5,, oops";
    writeFile(fileOf("app"), garbage);
    UXRef<UXUserDefaults> defaults = makeDefaults("app");
    ASSERT_TRUE(defaults);
    // "count": 5 stands before the syntax error, yet nothing is salvaged from a file that fails to
    // parse.
    EXPECT_FALSE(defaults->objectForKey("count"));
    EXPECT_TRUE(log.contains("set aside"));
    EXPECT_TRUE(log.contains("app.json"));

    std::vector<fs::path> asideFiles = filesStartingWith(folder.path(), "app.json.corrupt-");
    ASSERT_EQ(asideFiles.size(), 1u);
    EXPECT_EQ(readFile(asideFiles[0]), garbage);

    // The next write makes a fresh file and leaves the set-aside copy alone.
    ASSERT_TRUE(defaults->setInteger(1, "count"));
    EXPECT_EQ(readFile(asideFiles[0]), garbage);
    EXPECT_TRUE(UXPropertyList::dictionaryWithJSONString(readFile(fileOf("app"))));

    // A second corrupt file in the same second gets its own name; the first copy survives.
    writeFile(fileOf("app"), "second garbage");
    makeDefaults("app");
    asideFiles = filesStartingWith(folder.path(), "app.json.corrupt-");
    ASSERT_EQ(asideFiles.size(), 2u);
    // Joining the files in sorted order also expects the later copy's name to sort after the
    // first.
    EXPECT_EQ(readFile(asideFiles[0]) + readFile(asideFiles[1]), garbage + "second garbage");
}

TEST_F(UXUserDefaultsTest, KindsOfCorruption)
{
    struct Case { const char* name; std::string bytes; };
    // The array, the null value and the "$data" entry are well-formed JSON that still cannot serve
    // as a domain, so a check of the syntax alone would let them through.
    const Case cases[] = {
        {"array-top", "[1, 2]"},
        {"not-utf8", "{\"a\": \"\xff\xfe\"}"},
        {"empty", ""},
        {"null-value", "{\"a\": null}"},
        {"bad-tag", "{\"a\": {\"$data\": \"!!\"}}"},
    };
    for (const Case& c : cases) {
        writeFile(fileOf(c.name), c.bytes);
        UXRef<UXUserDefaults> defaults = makeDefaults(c.name);
        ASSERT_TRUE(defaults) << c.name;
        EXPECT_EQ(defaults->dictionaryRepresentation()->count(), 0u) << c.name;
        EXPECT_EQ(filesStartingWith(folder.path(), std::string(c.name) + ".json.corrupt-").size(), 1u) << c.name;
        EXPECT_FALSE(fs::exists(fileOf(c.name))) << c.name;
    }
    // A folder where the file should be.
    fs::create_directory(fileOf("folder"));
    writeFile(fileOf("folder") / "inside", "kept");
    UXRef<UXUserDefaults> defaults = makeDefaults("folder");
    ASSERT_TRUE(defaults);
    ASSERT_EQ(filesStartingWith(folder.path(), "folder.json.corrupt-").size(), 1u);
    // The folder is moved whole with its content, which frees the name for the setBool() below.
    EXPECT_EQ(readFile(filesStartingWith(folder.path(), "folder.json.corrupt-")[0] / "inside"), "kept");
    EXPECT_TRUE(defaults->setBool(true, "ok"));

    // A symbolic link is never followed: the file it points to stays as it was.
    TemporaryFolder elsewhere;
    writeFile(elsewhere.path() / "target.json", "{\"secret\": 1}");
    // Reading through the link would show the key "secret", and writing through it would change a
    // file outside the folder; instead the write leaves a file of its own in the link's place.
    fs::create_symlink(elsewhere.path() / "target.json", fileOf("linked"));
    UXRef<UXUserDefaults> linked = makeDefaults("linked");
    EXPECT_FALSE(linked->objectForKey("secret"));
    ASSERT_TRUE(linked->setBool(true, "mine"));
    EXPECT_EQ(readFile(elsewhere.path() / "target.json"), "{\"secret\": 1}");
    EXPECT_FALSE(fs::is_symlink(fileOf("linked")));
}

TEST_F(UXUserDefaultsTest, FileCorruptedAfterReadingIsNotOverwritten)
{
    UXRef<UXUserDefaults> defaults = makeDefaults("app");
    ASSERT_TRUE(defaults->setInteger(1, "a"));
    writeFile(fileOf("app"), "edited by hand, badly");
    // The store has to look at the file again before it writes: its earlier access found no
    // damage, and overwriting blindly would lose the hand edit.
    ASSERT_TRUE(defaults->setInteger(2, "a"));
    std::vector<fs::path> asideFiles = filesStartingWith(folder.path(), "app.json.corrupt-");
    ASSERT_EQ(asideFiles.size(), 1u);
    EXPECT_EQ(readFile(asideFiles[0]), "edited by hand, badly");
}

TEST_F(UXUserDefaultsTest, CorruptFileThatCannotBeSetAsideIsNeverOverwritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    // The defaults are made before the garbage is planted, so the setPersistentDomain() call is
    // the one that meets it.
    UXRef<UXUserDefaults> defaults = makeDefaults("app");
    writeFile(fileOf("app"), "garbage");
    ::chmod(folder.path().c_str(), 0500);
    UXRef<UXError> error;
    // Mode 0500 forbids creating, renaming or removing entries, so the file can be read but not
    // set aside, and the write has to give up.
    bool written = defaults->setPersistentDomain(UXDictionary::dictionary(), "app", &error);
    ::chmod(folder.path().c_str(), 0700);
    // The permissions are restored before the checks, because an ASSERT that returns early would
    // otherwise leave a folder that cannot be emptied.
    EXPECT_FALSE(written);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), UXUserDefaultsCorruptFileInTheWayError);
    EXPECT_EQ(readFile(fileOf("app")), "garbage");
}

TEST_F(UXUserDefaultsTest, FailedWriteKeepsTheValueAndSynchronizeRetries)
{
    fs::path blocked = folder.path() / "blocked";
    writeFile(blocked, "a file where the folder should be");
    // A regular file sits at the folder's path, so the folder cannot be created and the write
    // fails whatever the user's permissions.
    UXRef<UXPersistentDomainStore> store = UX::make<UXPersistentDomainStore>(blocked);
    UXRef<UXUserDefaults> defaults = UX::make<UXUserDefaults>("app", store.get());
    EXPECT_FALSE(defaults->setInteger(3, "x"));
    // false reports the failed save; the new value stays in memory as unsaved and is what
    // synchronize() tries to write again.
    EXPECT_EQ(defaults->integerForKey("x"), 3);
    EXPECT_TRUE(log.contains("could not be saved"));
    UXRef<UXError> error;
    EXPECT_FALSE(defaults->synchronize(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), UXUserDefaultsWriteError);

    fs::remove(blocked);
    // Nothing was set again, so the 3 in the file is the one kept from the failed write.
    EXPECT_TRUE(defaults->synchronize());
    UXRef<UXDictionary> onDisk = UXPropertyList::dictionaryWithJSONString(readFile(blocked / "app.json"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->objectForKeyAs<UXNumber>("x")->intValue(), 3);
}

TEST_F(UXUserDefaultsTest, BadDomainNamesAreRejected)
{
    UXRef<UXUserDefaults> defaults = makeDefaults();
    // The explicit length keeps the NUL inside the name instead of ending it there. 201 characters
    // are one too many, as the good list passes with 200.
    const std::string bad[] = {"", ".", "..", "../escape", "a/b", "/etc/passwd", ".hidden", "a..b",
                               "back\\slash", "new\nline", std::string("nul\0x", 5), std::string(201, 'a')};
    for (const std::string& name : bad) {
        UXRef<UXError> error;
        EXPECT_FALSE(defaults->persistentDomainForName(name, &error)) << name;
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->code(), UXUserDefaultsInvalidDomainNameError) << name;
        // Cleared between calls, or an error left by the previous one would satisfy the next
        // check.
        error = nullptr;
        EXPECT_FALSE(defaults->setPersistentDomain(UXDictionary::dictionary(), name, &error)) << name;
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->code(), UXUserDefaultsInvalidDomainNameError);
        error = nullptr;
        EXPECT_FALSE(defaults->removePersistentDomainForName(name, &error)) << name;
        ASSERT_TRUE(error) << name;
        // A bad name makes construction itself yield null, so no object exists for an unusable
        // domain.
        EXPECT_FALSE(UX::make<UXUserDefaults>(name, defaults->store())) << name;
    }
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "escape.json"));
    EXPECT_EQ(filesStartingWith(folder.path(), "").size(), 0u);

    const std::string good[] = {"com.example.app", "tessel-host", "Pref Domain_1", "app.anyUser.currentHost",
                                std::string(200, 'b')};
    for (const std::string& name : good)
        EXPECT_TRUE(defaults->setPersistentDomain(UXDictionary::dictionary(), name)) << name;
    EXPECT_EQ(filesStartingWith(folder.path(), "").size(), std::size(good));
}

TEST_F(UXUserDefaultsTest, PersistentDomainsByName)
{
    UXRef<UXUserDefaults> defaults = makeDefaults("app");
    EXPECT_FALSE(defaults->persistentDomainForName("other"));

    UXRef<UXMutableDictionary> domain = UXMutableDictionary::dictionary();
    domain->setObjectForKey(UXNum(1.5), "gain");
    ASSERT_TRUE(defaults->setPersistentDomain(domain, "other"));
    domain->setObjectForKey(UXNum(9), "gain"); // the stored copy must not follow
    UXRef<UXDictionary> copy = defaults->persistentDomainForName("other");
    ASSERT_TRUE(copy);
    EXPECT_DOUBLE_EQ(copy->objectForKeyAs<UXNumber>("gain")->doubleValue(), 1.5);
    EXPECT_FALSE(defaults->objectForKey("gain")); // another domain is not searched
    EXPECT_EQ(permissions(fileOf("other")), 0600u);

    // The application domain through the same calls.
    ASSERT_TRUE(defaults->setPersistentDomain(UXDictionary::dictionaryWithEntries({{UXStr("k"), UXStr("v")}}), "app"));
    // The application domain is also what the getters search, so replacing it by name must show at
    // once in stringForKey().
    EXPECT_EQ(defaults->stringForKey("k")->UTF8String(), "v");
    EXPECT_TRUE(defaults->persistentDomainForName("app")->isEqual(
        UXDictionary::dictionaryWithEntries({{UXStr("k"), UXStr("v")}})));

    EXPECT_TRUE(defaults->removePersistentDomainForName("other"));
    EXPECT_FALSE(defaults->persistentDomainForName("other"));
    EXPECT_TRUE(defaults->removePersistentDomainForName("other")); // already gone: fine
    EXPECT_TRUE(defaults->removePersistentDomainForName("app"));
    EXPECT_FALSE(defaults->objectForKey("k"));
    EXPECT_FALSE(fs::exists(fileOf("app")));
}

TEST_F(UXUserDefaultsTest, SynchronizeReadsWhatAnotherInstanceWrote)
{
    UXRef<UXUserDefaults> first = makeDefaults("app");
    UXRef<UXUserDefaults> second = makeDefaults("app");
    second->setObject(UXStr("from second"), "note");
    // first read its file before second wrote and does not look again until synchronize() is
    // called.
    EXPECT_FALSE(first->objectForKey("note"));
    EXPECT_TRUE(first->synchronize());
    EXPECT_EQ(first->stringForKey("note")->UTF8String(), "from second");
}

TEST_F(UXUserDefaultsTest, FolderComesFromTheEnvironment)
{
    {
        // TESSEL_HOME wins over XDG_CONFIG_HOME and is taken as it is, with no subfolder added.
        ScopedEnvironment home("TESSEL_HOME", "/somewhere/prefs");
        ScopedEnvironment xdg("XDG_CONFIG_HOME", "/xdg");
        EXPECT_EQ(UXPersistentDomainStore::defaultFolder(), fs::path("/somewhere/prefs"));
    }
    {
        ScopedEnvironment home("TESSEL_HOME", nullptr);
        ScopedEnvironment xdg("XDG_CONFIG_HOME", "/xdg");
        EXPECT_EQ(UXPersistentDomainStore::defaultFolder(), fs::path("/xdg/tessel"));
    }
    {
        ScopedEnvironment home("TESSEL_HOME", "");
        // A relative XDG path is ignored, so the folder falls back to .config under HOME.
        ScopedEnvironment xdg("XDG_CONFIG_HOME", "relative/ignored");
        ScopedEnvironment user("HOME", "/home/someone");
        EXPECT_EQ(UXPersistentDomainStore::defaultFolder(), fs::path("/home/someone/.config/tessel"));
    }
    {
        ScopedEnvironment home("TESSEL_HOME", folder.path().c_str());
        // The standard instance is shared and keeps the store it was created with, so it is reset
        // before use to pick up the new folder.
        UXUserDefaults::resetStandardUserDefaults();
        UXUserDefaults* standard = UXUserDefaults::standardUserDefaults();
        ASSERT_TRUE(standard);
        EXPECT_EQ(standard, UXUserDefaults::standardUserDefaults());
        EXPECT_EQ(standard->store()->folder(), folder.path());
        ASSERT_TRUE(standard->setBool(true, "seen"));
        EXPECT_TRUE(fs::exists(folder.path() / (standard->applicationDomain() + ".json")));
        // Reset again, or later users would get an instance tied to a temporary folder that is
        // about to disappear.
        UXUserDefaults::resetStandardUserDefaults();
    }
}
