/*
 * Checks path handling mostly through tables of cases: splitting and joining paths, standardizing
 * them by their text alone, finding the home folder and following symbolic links on disk.
 * Environment variables and the current folder belong to the whole process, so the tests set them
 * through scoped objects or put them back by hand. File URLs are run through some of the same
 * paths and must give the same answers. Only the link test creates files, inside a temporary
 * folder.
 */
#include "platform/base/UXPathUtilities.h"

#include "platform/base/UXURL.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// One path with the answers expected for it. For a/archive.tar.gz the last component is
// archive.tar.gz, the extension is gz, the path without extension is a/archive.tar and the path
// without its last component is a.
struct ComponentCase {
    const char* path;
    const char* last;
    const char* extension;
    const char* withoutExtension;
    const char* withoutLast;
};

TEST(UXPathUtilities, TakesPathsApart)
{
    // The rows fix the edge rules. Trailing slashes are ignored when splitting, a leading dot
    // starts a name and not an extension, a final dot gives no extension and stays in the name,
    // and a dot in a folder's name has no effect. The root is both its own last component and its
    // own parent.
    const ComponentCase cases[] = {
        {"/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp/scratch", "/tmp"},
        {"/tmp/scratch", "scratch", "", "/tmp/scratch", "/tmp"},
        {"/tmp/", "tmp", "", "/tmp", "/"},
        {"/tmp//lock//", "lock", "", "/tmp//lock", "/tmp"},
        {"/", "/", "", "/", "/"},
        {"", "", "", "", ""},
        {"scratch.tiff", "scratch.tiff", "tiff", "scratch", ""},
        {"a/archive.tar.gz", "archive.tar.gz", "gz", "a/archive.tar", "a"},
        {"/home/.profile", ".profile", "", "/home/.profile", "/home"},
        {"/home/name.", "name.", "", "/home/name.", "/home"},
        {"/x.d/name", "name", "", "/x.d/name", "/x.d"},
        {"/Sounds/Piano.SF2", "Piano.SF2", "SF2", "/Sounds/Piano", "/Sounds"},
    };
    for (const ComponentCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(UXPathUtilities::lastPathComponent(c.path), c.last);
        EXPECT_EQ(UXPathUtilities::pathExtension(c.path), c.extension);
        EXPECT_EQ(UXPathUtilities::deletingPathExtension(c.path), c.withoutExtension);
        EXPECT_EQ(UXPathUtilities::deletingLastPathComponent(c.path), c.withoutLast);
    }
    // File URLs answer their paths' components by the same rules.
    EXPECT_EQ(UXURL::fileURLWithPathIsDirectory("/tmp/archive.tar.gz", false)->pathExtension(), "gz");
    EXPECT_EQ(UXURL::fileURLWithPathIsDirectory("/home/.profile", false)->pathExtension(), "");
    EXPECT_EQ(UXURL::fileURLWithPathIsDirectory("/tmp/lock", true)->lastPathComponent(), "lock");
}

TEST(UXPathUtilities, PutsPathsTogether)
{
    // The join leaves one slash between the parts, so /tmp/ and /scratch give /tmp/scratch. An
    // empty side adds no slash, a trailing slash of the component is dropped, and a tilde stays as
    // text.
    const struct {
        const char* path;
        const char* component;
        const char* joined;
    } cases[] = {
        {"/tmp", "scratch", "/tmp/scratch"},  {"/tmp/", "/scratch", "/tmp/scratch"}, {"/", "tmp", "/tmp"},
        {"", "a", "a"},                       {"a", "", "a"},                        {"/tmp", "b/c/", "/tmp/b/c"},
        {"~/Library", "Sounds", "~/Library/Sounds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UXPathUtilities::appendingPathComponent(c.path, c.component), c.joined) << c.path << " + " << c.component;
}

TEST(UXPathUtilities, StandardizesWithoutAskingTheFileSystem)
{
    // A leading tilde is expanded through this variable, so fixing it keeps the expected text
    // independent of the machine.
    ScopedEnvironment user("TESSEL_USER_HOME", "/home/tester");
    // A double dot removes the name before it. At the root it has no effect, while a relative path
    // keeps what is left over: in a/../../b the first one uses up a and the second remains, giving
    // ../b. A relative path reduced to nothing becomes a dot, but an empty path stays empty.
    const struct {
        const char* path;
        const char* standardized;
    } cases[] = {
        {"/a//b/./c/", "/a/b/c"}, {"/a/b/../c", "/a/c"},   {"/../a", "/a"},       {"/a/..", "/"},
        {"a/../../b", "../b"},   {"./a/./", "a"},         {"a/..", "."},         {"", ""},
        {"~", "/home/tester"},   {"~/x/../y", "/home/tester/y"}, {"/a~/b", "/a~/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UXPathUtilities::standardized(c.path), c.standardized) << c.path;
}

TEST(UXPathUtilities, TheHomeFolderComesFromTheFirstVariableSet)
{
    // The last fallback is the user database, so the expected folder is looked up at run time. It
    // is copied into a string at once, because getpwuid returns static storage that a later lookup
    // may overwrite.
    const std::string fromDatabase = [] {
        const passwd* entry = ::getpwuid(::getuid());
        return std::string(entry && entry->pw_dir && *entry->pw_dir ? entry->pw_dir : "/");
    }();
    const struct {
        const char* userHome;
        const char* tesselHome;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/u", "/t", "/h", "/u"},
        {nullptr, "/t", "/h", "/t"},
        {"", "/t", "/h", "/t"}, // empty counts as unset
        {nullptr, nullptr, "/h", "/h"},
        {nullptr, nullptr, nullptr, fromDatabase},
    };
    for (const auto& c : cases) {
        // All three variables are set in every round, so no row depends on the environment the
        // tests were started in or on the row before.
        ScopedEnvironment userHome("TESSEL_USER_HOME", c.userHome);
        ScopedEnvironment tesselHome("TESSEL_HOME", c.tesselHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(UXPathUtilities::homeDirectory(), c.expected);
        EXPECT_EQ(UXPathUtilities::expandingTilde("~/Library/Audio"), c.expected + "/Library/Audio");
    }
    // Only a leading tilde is expanded; a user's name is looked up, an unknown one left alone.
    ScopedEnvironment userHome("TESSEL_USER_HOME", "/u");
    EXPECT_EQ(UXPathUtilities::expandingTilde("/a/~/b"), "/a/~/b");
    EXPECT_EQ(UXPathUtilities::expandingTilde("~tessel-no-such-user/x"), "~tessel-no-such-user/x");
    // The home folder of root differs between systems, so the expected text comes from the
    // database too, and the check is skipped where there is no such entry.
    if (const passwd* root = ::getpwnam("root"); root && root->pw_dir) {
        EXPECT_EQ(UXPathUtilities::expandingTilde("~root/x"), std::string(root->pw_dir) + "/x");
    }
}

TEST(UXPathUtilities, ResolvesTheLinksOfTheExistingPart)
{
    TemporaryFolder temp;
    // The temporary folder may itself lie behind a symbolic link. Without the canonical form the
    // expected paths would still contain that link and the comparisons would fail.
    const fs::path base = fs::canonical(temp.path());
    fs::create_directories(base / "real" / "inner");
    fs::create_symlink(base / "real", base / "absolute-link");
    // A relative target counts from the folder that holds the link, here base, and not from the
    // current folder.
    fs::create_symlink("real/inner", base / "relative-link");
    // The two links point at each other, so following them would never end. The first one dangles
    // until the second exists, which create_symlink allows.
    fs::create_symlink("loop-b", base / "loop-a");
    fs::create_symlink("loop-a", base / "loop-b");
    std::ofstream(base / "real" / "file.wav") << "x";

    // Links are followed as far as the path exists and the remaining names are appended unchanged:
    // absolute-link/missing/deeper.wav becomes real/missing/deeper.wav. Doubled slashes and single
    // dots disappear on the way.
    const struct {
        std::string path;
        std::string resolved;
    } cases[] = {
        {base / "absolute-link/file.wav", base / "real/file.wav"},
        {base / "relative-link", base / "real/inner"},
        {base / "absolute-link/missing/deeper.wav", base / "real/missing/deeper.wav"},
        {(base / "absolute-link").string() + "//inner/./", base / "real/inner"},
        {base / "loop-a/x", base / "loop-a/x"}, // a loop resolves nothing
        {base / "real", base / "real"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UXPathUtilities::resolvingSymlinks(c.path), c.resolved) << c.path;

    // File URLs resolve the same way and stay directory URLs.
    EXPECT_EQ(UXURL::fileURLWithPath((base / "absolute-link/file.wav").string())->URLByResolvingSymlinksInPath()->path(),
              (base / "real/file.wav").string());
    EXPECT_TRUE(UXURL::fileURLWithPath((base / "relative-link").string())->URLByResolvingSymlinksInPath()->hasDirectoryPath());
    // An http URL names no file on disk, so there is nothing to resolve and the result is null.
    EXPECT_FALSE(UXURL::URLWithString("http://example.invalid/a")->URLByResolvingSymlinksInPath());

    // A relative path is taken from the current folder.
    const fs::path current = fs::current_path();
    // This changes the folder of the whole process. It is set back at the end, so that later tests
    // start where they expect to.
    fs::current_path(base);
    EXPECT_EQ(UXPathUtilities::resolvingSymlinks("absolute-link/file.wav"), (base / "real/file.wav").string());
    fs::current_path(current);
}

} // namespace
