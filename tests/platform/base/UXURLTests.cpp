/*
 * Builds URLs from file paths and from strings, then checks their text, decoded parts, equality
 * and derived URLs against literal expectations. A plain path is percent-encoded in the absolute
 * string and decoded again by `path()`, so the first test also parses each expected string back
 * and asks for an equal URL. Malformed strings are expected to give null, not a repaired URL. The
 * tests share no state.
 */
#include "platform/base/UXURL.h"

#include "platform/base/UXString.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(UXURLTests, FileURLsFromPaths)
{
    // A trailing slash marks a directory even when `isDirectory` is false, as the third row shows.
    // `decodedPath` loses that slash except for the root, and `extension` stays empty for both
    // ".hidden" and "dot.".
    struct Case {
        const char* path;
        bool isDirectory;
        const char* absolute;
        const char* decodedPath;
        const char* last;
        const char* extension;
    } cases[] = {
        {"/tmp/Presets/Warm Room.json", false, "file:///tmp/Presets/Warm%20Room.json", "/tmp/Presets/Warm Room.json",
         "Warm Room.json", "json"},
        {"/tmp/Presets", true, "file:///tmp/Presets/", "/tmp/Presets", "Presets", ""},
        {"/tmp/Presets/", false, "file:///tmp/Presets/", "/tmp/Presets", "Presets", ""},
        {"/", true, "file:///", "/", "/", ""},
        {"//a/./b//c.tar.gz", false, "file:///a/b/c.tar.gz", "/a/b/c.tar.gz", "c.tar.gz", "gz"},
        {"/a/.hidden", false, "file:///a/.hidden", "/a/.hidden", ".hidden", ""},
        {"/a/dot.", false, "file:///a/dot.", "/a/dot.", "dot.", ""},
        {"/x/100%#?\xC3\xA9", false, "file:///x/100%25%23%3F%C3%A9", "/x/100%#?\xC3\xA9", "100%#?\xC3\xA9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(c.path, c.isDirectory);
        ASSERT_TRUE(url);
        EXPECT_TRUE(url->isFileURL());
        EXPECT_EQ(url->absoluteString(), c.absolute);
        EXPECT_EQ(url->path(), c.decodedPath);
        EXPECT_EQ(url->lastPathComponent(), c.last);
        EXPECT_EQ(url->pathExtension(), c.extension);
        // The text has to carry the whole identity: parsing it gives an equal URL, and equal
        // objects need equal hashes to work as keys.
        UXRef<UXURL> parsed = UXURL::URLWithString(c.absolute);
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(parsed->isEqual(url));
        EXPECT_EQ(parsed->hash(), url->hash());
    }
    EXPECT_FALSE(UXURL::fileURLWithPath(""));
}

TEST(UXURLTests, DirectoryFromTheFileSystemAndRelativePaths)
{
    std::string folder = std::filesystem::temp_directory_path().string();
    UXRef<UXURL> directory = UXURL::fileURLWithPath(folder);
    ASSERT_TRUE(directory);
    // No directory flag was passed, so the answer has to come from the disk: the temporary folder
    // exists, while the missing file below counts as no directory.
    EXPECT_TRUE(directory->hasDirectoryPath());
    EXPECT_EQ(directory->absoluteString().back(), '/');
    EXPECT_FALSE(UXURL::fileURLWithPath(folder + "/no-such-file.txt")->hasDirectoryPath());
    UXRef<UXURL> relative = UXURL::fileURLWithPathIsDirectory("sub/file.txt", false);
    EXPECT_EQ(relative->path(), std::filesystem::current_path().string() + "/sub/file.txt");
}

TEST(UXURLTests, PercentEncodingBothWaysReportsFailure)
{
    // A path keeps its slashes, but a component has to encode them, or "a/b" would turn into two
    // components.
    EXPECT_EQ(UXURL::percentEncodedPath("a b/c%d\xC3\xA9"), "a%20b/c%25d%C3%A9");
    EXPECT_EQ(UXURL::percentEncodedComponent("a/b"), "a%2Fb");
    EXPECT_EQ(UXURL::stringByRemovingPercentEncoding("a%20b%2fc%C3%A9")->view(), "a b/c\xC3\xA9");
    // Cut-short escapes, digits that are not hex, and bytes that do not decode to UTF-8: `%C3` is
    // a lead byte alone and `%C0%AF` an overlong slash.
    for (const char* bad : {"%", "%2", "%G0", "a%2x", "%C3", "%FF", "%C0%AF"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(UXURL::stringByRemovingPercentEncoding(bad));
    }
    for (const char* bad : {"file:///a%2", "file:///a b", "file:///%FF", "file://server/a", "file:relative", "no scheme",
                            ":x", "1http://a", "file:///\xC3\xA9"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(UXURL::URLWithString(bad));
    }
    // The scheme is matched without regard to case, and the host `localhost` means this machine,
    // so both vanish into the normal form.
    UXRef<UXURL> local = UXURL::URLWithString("FILE://localhost/a/b");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->absoluteString(), "file:///a/b");
    UXRef<UXURL> web = UXURL::URLWithString("https://example.org/help/page%201.html?x=1#top");
    ASSERT_TRUE(web);
    EXPECT_FALSE(web->isFileURL());
    EXPECT_EQ(web->host(), "example.org");
    EXPECT_EQ(web->path(), "/help/page 1.html");
    EXPECT_EQ(web->absoluteString(), "https://example.org/help/page%201.html?x=1#top");
}

TEST(UXURLTests, DerivedURLs)
{
    UXRef<UXURL> folder = UXURL::fileURLWithPathIsDirectory("/tmp/Presets", true);
    UXRef<UXURL> file = folder->URLByAppendingPathComponent("Warm Room")->URLByAppendingPathExtension("json");
    EXPECT_EQ(file->absoluteString(), "file:///tmp/Presets/Warm%20Room.json");
    EXPECT_EQ(file->URLByDeletingPathExtension()->absoluteString(), "file:///tmp/Presets/Warm%20Room");
    // The parent has to come back as a directory, since equality includes the trailing slash; the
    // check against the non-directory "/tmp/Presets" below relies on the same rule.
    EXPECT_TRUE(file->URLByDeletingLastPathComponent()->isEqual(folder));
    EXPECT_EQ(folder->URLByAppendingPathComponent("Sub", true)->absoluteString(), "file:///tmp/Presets/Sub/");
    EXPECT_EQ(UXURL::fileURLWithPathIsDirectory("/a", false)->URLByDeletingLastPathComponent()->absoluteString(), "file:///");
    // The root is its own parent, so walking upwards ends there instead of giving null.
    EXPECT_EQ(UXURL::fileURLWithPathIsDirectory("/", true)->URLByDeletingLastPathComponent()->absoluteString(), "file:///");
    EXPECT_FALSE(folder->isEqual(UXURL::fileURLWithPathIsDirectory("/tmp/Presets", false)));
    EXPECT_EQ(folder->description()->view(), "file:///tmp/Presets/");
}

} // namespace
