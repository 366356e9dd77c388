/*
 * Runs the file manager against a real folder tree that is built anew for each fixture test, and
 * checks results on disk with the standard library and POSIX calls. Besides the return value, the
 * tests look at the error: its code, the path it names in quotes and the reason in its text.
 * Failing calls are also checked for side effects, such as a replaced file, a followed link or a
 * folder made unasked. The folder lookup takes its roots from two environment variables, which the
 * tests point into the temporary folder.
 */
#include "platform/services/UXFileManager.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXPathUtilities.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "platform/services/UXFileError.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

// A small tree of every kind of entry the services meet:
//   src/a.wav "alpha", src/b.wav "alpha", src/c.wav "alphb" (same size, other bytes),
//   src/short.wav "alp", src/big1 and src/big2 (200 KB differing in the last byte), src/big3 (=big1),
//   src/.hidden, src/folder/, src/link → a.wav, src/folder-link → folder, src/dangling → missing,
//   src/fifo, dst/existing.wav "old", dst/trap → dst/trap-target (dangling).
class UXFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The canonical form has no symbolic links in it, so the src and dst paths that the tests
        // expect in results and error texts are already resolved.
        src = fs::canonical(temp.path()) / "src";
        dst = fs::canonical(temp.path()) / "dst";
        fs::create_directories(src / "folder");
        fs::create_directories(dst);
        writeFileBytes(src / "a.wav", "alpha");
        writeFileBytes(src / "b.wav", "alpha");
        writeFileBytes(src / "c.wav", "alphb");
        writeFileBytes(src / "short.wav", "alp");
        // This makes 204800 bytes. As big2 differs from big1 in the last byte alone, a comparison
        // that stops early would call them equal.
        std::string big(200 * 1024, 'x');
        writeFileBytes(src / "big1", big);
        writeFileBytes(src / "big3", big);
        big.back() = 'y';
        writeFileBytes(src / "big2", big);
        writeFileBytes(src / ".hidden", "h");
        // The link texts are relative, so they are resolved from src, the folder that holds the
        // links. The test that reads links expects exactly these texts.
        fs::create_symlink("a.wav", src / "link");
        fs::create_symlink("folder", src / "folder-link");
        fs::create_symlink("missing", src / "dangling");
        ASSERT_EQ(::mkfifo((src / "fifo").c_str(), 0600), 0);
        writeFileBytes(dst / "existing.wav", "old");
        // The target does not exist. A copy that opened dst/trap for writing and followed the link
        // would create trap-target, which the copy test looks for.
        fs::create_symlink(dst / "trap-target", dst / "trap");
        ::chmod((src / "a.wav").c_str(), 0640);
    }

    UXFileManager* files = UXFileManager::defaultManager();
    TemporaryFolder temp;
    fs::path src, dst;
};

TEST_F(UXFileManagerTest, TellsWhatIsAtAPath)
{
    using Kind = UXFileEntryKind;
    const struct {
        const char* name;
        UXFileEntryKind kind;
        // For an entry that is not a link this equals kind. For a dangling link it is None,
        // although the link itself is there.
        UXFileEntryKind followed; // what a link leads to
        bool exists;
        bool isDirectory;
    } cases[] = {
        {"a.wav", Kind::RegularFile, Kind::RegularFile, true, false},
        {"folder", Kind::Folder, Kind::Folder, true, true},
        {"link", Kind::SymbolicLink, Kind::RegularFile, true, false},
        {"folder-link", Kind::SymbolicLink, Kind::Folder, true, true},
        {"dangling", Kind::SymbolicLink, Kind::None, false, false},
        {"fifo", Kind::Other, Kind::Other, true, false},
        {"missing", Kind::None, Kind::None, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (src / c.name).string();
        EXPECT_EQ(files->entryKindAtPath(path), c.kind);
        EXPECT_EQ(files->entryKindAtPath(path, true), c.followed);
        // Starts as the opposite of the expected value, so a call that leaves the output untouched
        // fails. For "missing" it starts as true and has to come back false, which shows that the
        // flag is written even when nothing exists.
        bool isDirectory = !c.isDirectory;
        EXPECT_EQ(files->fileExistsAtPath(path, &isDirectory), c.exists);
        EXPECT_EQ(isDirectory, c.isDirectory);
    }
    EXPECT_FALSE(files->fileExistsAtPath(""));
    EXPECT_EQ(files->entryKindAtPath(""), UXFileEntryKind::None);
}

TEST_F(UXFileManagerTest, ListsAFoldersEntriesInTheFileSystemsOrder)
{
    // The order of the file system's own listing, hidden entries included, "." and ".." not.
    std::vector<std::string> expected;
    // The iterator leaves out "." and ".." itself. Nothing is sorted here, so the test relies on
    // an unchanged folder giving the same order when it is read twice.
    for (const fs::directory_entry& entry : fs::directory_iterator(src))
        expected.push_back(entry.path().filename().string());
    // Seven .wav and big files, .hidden, folder, three links and the FIFO make 13. An entry added
    // to SetUp has to be counted here too.
    ASSERT_EQ(expected.size(), 13u);

    UXRef<UXError> error;
    UXRef<UXArray> names = files->contentsOfDirectoryAtPath(src.string(), &error);
    ASSERT_TRUE(names) << errorDescription(error);
    std::vector<std::string> listed;
    for (size_t i = 0; i < names->count(); ++i)
        listed.push_back(names->objectAtIndexAs<UXString>(i)->UTF8String());
    EXPECT_EQ(listed, expected);

    // As URLs: absolute file URLs in the same order; only the folder itself ends in "/".
    UXRef<UXArray> urls = files->contentsOfDirectoryAtURL(UXURL::fileURLWithPath(src.string()), &error);
    ASSERT_TRUE(urls) << errorDescription(error);
    ASSERT_EQ(urls->count(), expected.size());
    for (size_t i = 0; i < urls->count(); ++i) {
        UXURL* url = urls->objectAtIndexAs<UXURL>(i);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->path(), (src / expected[i]).string());
        // folder-link also leads to a folder, yet its URL must not end in "/": the entry's own
        // kind decides, not the kind of its target.
        EXPECT_EQ(url->hasDirectoryPath(), expected[i] == "folder") << expected[i];
    }

    // Failures name the folder and the reason.
    for (const std::string& bad : {(src / "missing").string(), (src / "a.wav").string()}) {
        UXRef<UXError> failure;
        // One path does not exist and the other is a regular file. Both have to give no list at
        // all, as opposed to an empty one.
        EXPECT_FALSE(files->contentsOfDirectoryAtPath(bad, &failure));
        EXPECT_NE(errorDescription(failure).find(bad), std::string::npos) << errorDescription(failure);
    }
    UXRef<UXError> failure;
    // An http URL names no folder on this machine, so it must fail with an error and not have its
    // path part listed.
    EXPECT_FALSE(files->contentsOfDirectoryAtURL(UXURL::URLWithString("http://example.invalid/"), &failure));
    EXPECT_TRUE(failure);
}

TEST_F(UXFileManagerTest, ReadsTheTextALinkHolds)
{
    EXPECT_EQ(files->destinationOfSymbolicLinkAtPath((src / "link").string())->UTF8String(), "a.wav");
    EXPECT_EQ(files->destinationOfSymbolicLinkAtPath((src / "dangling").string())->UTF8String(), "missing");
    // The text is longer than the 255 bytes a single file name may have, but a link's text is not
    // resolved when the link is made. Reading it back whole shows that a long text is not cut off.
    const std::string longTarget(1000, 'n');
    fs::create_symlink(longTarget, src / "long-link");
    EXPECT_EQ(files->destinationOfSymbolicLinkAtPath((src / "long-link").string())->UTF8String(), longTarget);

    UXRef<UXError> error;
    EXPECT_FALSE(files->destinationOfSymbolicLinkAtPath((src / "a.wav").string(), &error));
    ASSERT_TRUE(error);
    // EINVAL is what readlink answers for something that is not a link, so the system's code is
    // expected to reach the caller unchanged.
    EXPECT_EQ(error->code(), EINVAL);
    EXPECT_NE(errorDescription(error).find((src / "a.wav").string()), std::string::npos);
}

TEST_F(UXFileManagerTest, CreatesFoldersWithTheirIntermediateFolders)
{
    const fs::path deep = temp.path() / "made" / "a" / "b" / "c";
    UXRef<UXError> error;
    ASSERT_TRUE(files->createDirectoryAtPath(deep.string(), true, &error)) << errorDescription(error);
    // Walks up from c through b and a to made, so the folders created on the way are checked as
    // well as the last one.
    for (fs::path p = deep; p != temp.path(); p = p.parent_path()) {
        struct stat info {};
        ASSERT_EQ(::stat(p.c_str(), &info), 0) << p;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask can be read only by setting a new one, so it is set to 0 for a moment and put
        // back at once. Files created in between would get the wrong mode.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a mask of 022 the expected mode is 0755; with 077 it is 0700.
        EXPECT_EQ(info.st_mode & 0777, 0755 & ~mask) << p;
    }
    // An existing folder is success with intermediates, and a trailing "/" changes nothing.
    EXPECT_TRUE(files->createDirectoryAtPath(deep.string() + "/", true, &error)) << errorDescription(error);

    // Without intermediates, an existing folder is an error (EEXIST) and so is a missing parent
    // (ENOENT). With them, a file in the middle of the path gives ENOTDIR, and the text names that
    // file, src/a.wav, and not the whole path asked for.
    const struct {
        std::string path;
        bool intermediates;
        int code;
        std::string named; // the path the description names
    } failures[] = {
        {deep.string(), false, EEXIST, deep.string()},
        {(temp.path() / "none" / "x").string(), false, ENOENT, (temp.path() / "none" / "x").string()},
        {(src / "a.wav" / "sub" / "deeper").string(), true, ENOTDIR, (src / "a.wav").string()},
        {"", true, ENOENT, ""},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.path);
        UXRef<UXError> failure;
        EXPECT_FALSE(files->createDirectoryAtPath(f.path, f.intermediates, &failure));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code(), f.code);
        // The quotes are part of the search. For the empty path it looks for two quotes in a row,
        // while a bare empty string would be found in every text.
        EXPECT_NE(errorDescription(failure).find("\"" + f.named + "\""), std::string::npos) << errorDescription(failure);
    }
    EXPECT_EQ(readFileBytes(src / "a.wav"), "alpha");
}

TEST_F(UXFileManagerTest, CopiesRegularFilesToNewPathsOnly)
{
    // The last columns go together: a refused copy has to give its reason in the text, and a
    // successful one leaves the reason empty. "trap" counts as taken even though its target is
    // missing, and a destination ending in "/" is refused because it gives no file name.
    const struct {
        const char* source;      // in src/
        std::string destination; // relative to dst/
        bool copied;
        const char* reason;      // a part of the error's description
    } cases[] = {
        {"a.wav", "new.wav", true, ""},
        {"link", "through-link.wav", true, ""},
        {"big2", "big2", true, ""},
        {"fifo", "from-fifo", false, "a FIFO, not a regular file"},
        {"folder", "from-folder", false, "a folder, not a regular file"},
        {"a.wav", "existing.wav", false, "already exists"},
        {"a.wav", "trap", false, "already exists"},
        {"missing", "from-missing", false, "no such file or directory"},
        {"a.wav", "no-folder/x.wav", false, "no such file or directory"},
        {"a.wav", "new-folder/", false, "names no file"},
    };
    for (const auto& c : cases) {
        const fs::path from = src / c.source;
        const std::string to = (dst / c.destination).string();
        SCOPED_TRACE(from.string() + " → " + to);
        UXRef<UXError> error;
        EXPECT_EQ(files->copyItemAtPath(from.string(), to, &error), c.copied) << errorDescription(error);
        if (c.copied) {
            // Reading through src/link gives the bytes of a.wav, so through-link.wav has to hold
            // "alpha".
            EXPECT_EQ(readFileBytes(to), readFileBytes(from));
            struct stat made {}, original {};
            ::stat(to.c_str(), &made);
            ::stat(from.c_str(), &original);
            // stat follows links, so the copy made through src/link is compared with the mode of
            // a.wav. SetUp gives that file 0640, which a copy created with the common default of
            // 0644 would not match.
            EXPECT_EQ(made.st_mode & 0777, original.st_mode & 0777);
            // Asked without following links, so copying a link has to make a real file and not
            // another link.
            EXPECT_EQ(files->entryKindAtPath(to), UXFileEntryKind::RegularFile);
            continue;
        }
        ASSERT_TRUE(error);
        // The description names both paths and the reason.
        const std::string text = errorDescription(error);
        EXPECT_NE(text.find("\"" + from.string() + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"" + to + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    // Nothing was replaced or written through, and no temporary file is left behind.
    EXPECT_EQ(readFileBytes(dst / "existing.wav"), "old");
    EXPECT_FALSE(fs::exists(dst / "trap-target"));
    EXPECT_EQ(entryNames(dst), (std::set<std::string>{"existing.wav", "trap", "new.wav", "through-link.wav", "big2"}));
}

TEST_F(UXFileManagerTest, ComparesContentsInPieces)
{
    // The pairs cover equal bytes, the same size with other bytes, a shorter file that is a prefix
    // of the other, a difference in the last of 204800 bytes, a file compared with itself, and a
    // link compared with its target.
    const struct {
        const char* first;
        const char* second;
        bool equal;
    } cases[] = {
        {"a.wav", "b.wav", true}, {"a.wav", "c.wav", false}, {"a.wav", "short.wav", false},
        {"big1", "big3", true},   {"big1", "big2", false},   {"a.wav", "a.wav", true},
        {"link", "a.wav", true},
    };
    for (const auto& c : cases) {
        UXRef<UXError> error;
        EXPECT_EQ(files->contentsEqualAtPath((src / c.first).string(), (src / c.second).string(), &error), c.equal)
            << c.first << " / " << c.second;
        // Different contents are a normal answer: false with no error set. A caller can tell them
        // from a failed comparison only by the error.
        EXPECT_FALSE(error) << errorDescription(error);
    }
    for (const char* other : {"fifo", "folder", "missing"}) {
        UXRef<UXError> error;
        // Here false comes with an error that names the entry which could not be compared, not
        // a.wav.
        EXPECT_FALSE(files->contentsEqualAtPath((src / "a.wav").string(), (src / other).string(), &error)) << other;
        EXPECT_NE(errorDescription(error).find((src / other).string()), std::string::npos) << errorDescription(error);
    }
}

TEST_F(UXFileManagerTest, KnowsNoAliasFiles)
{
    UXRef<UXURL> url = UXURL::fileURLWithPath((src / "link").string());
    EXPECT_FALSE(files->isAliasFileAtPath((src / "link").string()));
    // Compares the pointers: the very same URL object has to come back, and the symbolic link in
    // it is left unresolved.
    EXPECT_EQ(files->URLByResolvingAliasFileAtURL(url.get()).get(), url.get());
}

TEST_F(UXFileManagerTest, FindsTheSoundBankFoldersOfBothDomains)
{
    // Neither folder is created here, so the first lookups meet missing paths from the root down.
    const fs::path root = temp.path() / "system";
    const fs::path home = temp.path() / "home";
    ScopedEnvironment systemRoot("TESSEL_SYSTEM_ROOT", root.c_str());
    ScopedEnvironment userHome("TESSEL_USER_HOME", home.c_str());
    const std::string systemBanks = (root / "usr/share/sounds/sf2").string();
    const std::string userBanks = (home / "Library/Audio/Sounds/Banks").string();

    // Missing: none without the create flag.
    for (int16_t domain : {kUXSystemDomain, kUXUserDomain}) {
        UXRef<UXError> error;
        EXPECT_FALSE(files->findFolder(domain, kUXSoundBankFolderType, false, &error)) << domain;
        EXPECT_TRUE(error);
    }
    // A lookup without the create flag must leave no trace, not even the home folder above the one
    // it looked for.
    EXPECT_FALSE(fs::exists(home));

    // The system's folder as its packages make it; the user's made on request ("~" is the home
    // folder of TESSEL_USER_HOME).
    fs::create_directories(systemBanks);
    UXRef<UXError> error;
    UXRef<UXString> system = files->findFolder(kUXSystemDomain, kUXSoundBankFolderType, false, &error);
    ASSERT_TRUE(system) << errorDescription(error);
    EXPECT_EQ(system->UTF8String(), systemBanks);
    // Not even the home folder exists yet, so this call has to make the whole chain down to Banks.
    UXRef<UXString> user = files->findFolder(kUXUserDomain, kUXSoundBankFolderType, true, &error);
    ASSERT_TRUE(user) << errorDescription(error);
    EXPECT_EQ(user->UTF8String(), userBanks);
    EXPECT_TRUE(fs::is_directory(userBanks));
    // Now that the folder exists, it is found without the create flag. The error argument may be
    // left out.
    EXPECT_EQ(files->findFolder(kUXUserDomain, kUXSoundBankFolderType, false)->UTF8String(), userBanks);

    // A file where the folder should be, and folders the lookup does not know, answer errors.
    fs::remove_all(root);
    fs::create_directories(root / "usr/share/sounds");
    writeFileBytes(systemBanks, "not a folder");
    // The create flag is set, but a file in the folder's place must lead to an error that names
    // the path.
    EXPECT_FALSE(files->findFolder(kUXSystemDomain, kUXSoundBankFolderType, true, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(errorDescription(error).find(systemBanks), std::string::npos);
    // The error still holds the failure from the call before, so the code and the text below, more
    // than the check for null, show that this call set its own. The unknown type is to be printed
    // as its four characters.
    EXPECT_FALSE(files->findFolder(kUXUserDomain, 0x64657363 /* 'desc' */, true, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), UXFileErrorUnknownFolder);
    EXPECT_NE(errorDescription(error).find("'desc'"), std::string::npos) << errorDescription(error);
    // A domain the lookup does not know gives the same code as an unknown folder type.
    EXPECT_FALSE(files->findFolder(-32000, kUXSoundBankFolderType, true, &error));
    EXPECT_EQ(error->code(), UXFileErrorUnknownFolder);
}

TEST(UXFileManager, TheSystemFolderWithoutARootIsTheSystemsOwn)
{
    ScopedEnvironment systemRoot("TESSEL_SYSTEM_ROOT", nullptr);
    UXRef<UXError> error;
    UXRef<UXString> found = UXFileManager::defaultManager()->findFolder(kUXSystemDomain, kUXSoundBankFolderType, false, &error);
    // Whether this folder exists depends on the machine that runs the test, so both outcomes are
    // accepted: the path itself, or an error that names it in quotes.
    if (fs::is_directory("/usr/share/sounds/sf2"))
        EXPECT_EQ(found->UTF8String(), "/usr/share/sounds/sf2");
    else
        EXPECT_NE(errorDescription(error).find("\"/usr/share/sounds/sf2\""), std::string::npos) << errorDescription(error);
}

} // namespace
