/*
 * Checks a temporary file that is made in an open folder, filled, finished, and then moved to a
 * name, put over one or dropped. The fixture's helper runs create, write and finish in that order,
 * and the tests then look at the folder by its path. Each temporary file lives in an inner block,
 * so its destructor has run before the folder is listed.
 */
#include "platform/services/UXTemporaryFile.h"

#include "platform/services/UXFileDescriptor.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class UXTemporaryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int code = 0;
        folder = UXFileDescriptor::openFolder(temp.path().string(), &code);
        ASSERT_TRUE(folder.isValid()) << code;
    }

    // A finished temporary file holding the bytes.
    void write(UXTemporaryFile& file, const std::string& bytes)
    {
        // An ASSERT returns from this helper only, so the test still goes on to its move after a
        // failure here.
        ASSERT_EQ(file.create(0600), 0);
        ASSERT_TRUE(UXFileDescriptor::writeFully(file.fd(), bytes.data(), bytes.size()));
        ASSERT_EQ(file.finish(0644), 0);
    }

    // Declared before the descriptor, so it is destroyed after it.
    TemporaryFolder temp;
    UXFileDescriptor folder;
};

// What appears at the destination between the check and the move (a file, a link to a file
// elsewhere, a dangling link) is never replaced or written through.
TEST_F(UXTemporaryFileTest, AMoveWithoutReplacingLeavesWhatAppearedMeanwhile)
{
    const fs::path destination = temp.path() / "destination.txt";
    const fs::path elsewhere = temp.path() / "elsewhere.txt";
    const struct {
        const char* what;
        bool link;          // a link appears (else a file)
        bool linkLeadsSomewhere;
    } cases[] = {{"a file", false, false}, {"a link to a file", true, true}, {"a dangling link", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share both names. fs::remove takes away a link itself, not its target, and a
        // missing name is no error.
        fs::remove(destination);
        fs::remove(elsewhere);
        {
            UXTemporaryFile file(folder.get());
            write(file, "ours");
            if (!c.link)
                writeFileBytes(destination, "theirs");
            if (c.linkLeadsSomewhere)
                writeFileBytes(elsewhere, "theirs");
            if (c.link)
                fs::create_symlink(elsewhere, destination);
            EXPECT_EQ(file.moveWithoutReplacing("destination.txt"), EEXIST);
        }
        // What appeared is as it was, and the temporary file is gone.
        EXPECT_EQ(fs::is_symlink(destination), c.link);
        // For the dangling link nothing lies at elsewhere, and the helper is expected to read that
        // as no bytes; the next check shows that no file was made through the link.
        EXPECT_EQ(readFileBytes(c.link ? elsewhere : destination), c.link && !c.linkLeadsSomewhere ? "" : "theirs");
        EXPECT_EQ(fs::exists(elsewhere), c.linkLeadsSomewhere);
        for (const std::string& name : entryNames(temp.path()))
            EXPECT_EQ(name.find(".tessel-"), std::string::npos) << name;
    }
}

TEST_F(UXTemporaryFileTest, MovesAndReplacesAsAsked)
{
    {
        UXTemporaryFile file(folder.get());
        write(file, "new");
        ASSERT_EQ(file.moveWithoutReplacing("made.txt"), 0);
    }
    EXPECT_EQ(readFileBytes(temp.path() / "made.txt"), "new");
    struct stat info {};
    ::stat((temp.path() / "made.txt").c_str(), &info);
    // The mode is the one given to finish, not the 0600 of create; the mask drops the file type
    // bits.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    {
        UXTemporaryFile file(folder.get());
        write(file, "newer");
        ASSERT_EQ(file.replace("made.txt"), 0);
    }
    EXPECT_EQ(readFileBytes(temp.path() / "made.txt"), "newer");
    EXPECT_EQ(entryNames(temp.path()), std::set<std::string>{"made.txt"});
    // Dropped unmoved, it leaves nothing.
    {
        UXTemporaryFile file(folder.get());
        write(file, "dropped");
    }
    EXPECT_EQ(entryNames(temp.path()), std::set<std::string>{"made.txt"});
}

} // namespace
