// The sample-copy rule over a temporary home folder: files kept in place, copies into the sound
// folder named by the file's tags, numbered names, and the names from outside data that must not
// lead anywhere else. After each case a listing of the whole temporary tree shows that nothing was
// created outside the sound folder and no file that was there before changed.

#include "src/SNSynthUI/SNSynthZoneWrapper.h"

#include "platform/base/UXURL.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A short 16-bit mono file whose samples depend on `seed`, with the tags that are not null.
void writeSample(const fs::path& path, int seed, const char* artist = nullptr, const char* album = nullptr,
                 int format = SF_FORMAT_WAV)
{
    // Parent folders are made here, so a case can name a nested path without preparing it.
    fs::create_directories(path.parent_path());
    SF_INFO info{};
    info.format = format | SF_FORMAT_PCM_16;
    info.channels = 1;
    info.samplerate = 8000;
    SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
    // A fatal assertion leaves only this helper, which is why it returns void. The calling test
    // carries on.
    ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
    if (artist)
        sf_set_string(sound, SF_STR_ARTIST, artist);
    if (album)
        sf_set_string(sound, SF_STR_ALBUM, album);
    short frames[64];
    // Seed 1 gives the samples 100 to 163 and seed 2 gives 200 to 263, so files with different
    // seeds differ in content. The cases treat files written with equal seed, tags and format as
    // identical.
    for (int i = 0; i < 64; ++i)
        frames[i] = static_cast<short>(seed * 100 + i);
    sf_write_short(sound, frames, 64);
    sf_close(sound);
}

// Every entry of the tree (links not followed) with its kind and contents.
std::map<std::string, std::string> listing(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        const std::string key = fs::relative(p, root).string();
        // The link test comes first because is_directory and is_regular_file follow links. A link
        // to a folder would otherwise be recorded as a folder.
        if (fs::is_symlink(p))
            entries[key] = "link:" + fs::read_symlink(p).string();
        else if (fs::is_directory(p))
            entries[key] = "folder";
        else if (fs::is_regular_file(p))
            entries[key] = "file:" + readFileBytes(p);
        else
            entries[key] = "other"; // never opened: a FIFO would block
    }
    return entries;
}

// Gives each test a temporary root with the user's home inside it, and captures the log. Tests
// write their files under the root, then call run(), which applies the rule and compares the tree
// before and after.
class SampleCopyRuleTest : public ::testing::Test {
protected:
    fs::path home() const { return root.path() / "home"; }
    fs::path sounds() const { return home() / "Library/Audio/Sounds"; }
    fs::path outside() const { return root.path() / "elsewhere"; }

    // Runs the rule and checks the tree: entries that are new lie in the sound folder (or are the
    // folders on the way to it); entries that were there are unchanged.
    std::string run(const fs::path& chosen, bool isBank)
    {
        // The first listing is taken after the caller has written its files, so these count as old
        // entries that must keep their contents.
        const auto before = listing(root.path());
        UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(chosen.string(), false);
        UXRef<UXURL> answer = SNSynthZoneWrapper::checkAndCopyFileToStandardLocation(url.get(), isBank);
        const auto after = listing(root.path());
        const std::string soundPrefix = fs::relative(sounds(), root.path()).string();
        for (const auto& [name, contents] : after) {
            auto old = before.find(name);
            if (old != before.end()) {
                EXPECT_EQ(old->second, contents) << name << " changed";
                continue;
            }
            // The added slash matters: "home/Library/Audio/Sounds2/x" begins with the prefix but
            // lies outside the folder, and must not pass.
            const bool inSounds = name == soundPrefix || name.starts_with(soundPrefix + "/");
            // "home/Library" passes as a folder because the prefix begins with "home/Library/". A
            // regular file at the same path would not pass.
            const bool onTheWay = contents == "folder" && soundPrefix.starts_with(name + "/");
            EXPECT_TRUE(inSounds || onTheWay) << name << " created outside the sound folder";
        }
        // A null answer becomes a text that equals none of the full paths the tests expect, so it
        // fails as a plain mismatch.
        return answer ? answer->path() : std::string("(none)");
    }

    // Must stay declared before userHome, whose initializer calls home() and so reads root.
    // Members are destroyed in reverse order, so the environment goes back before the folder does.
    TemporaryFolder root;
    ScopedEnvironment userHome{"TESSEL_USER_HOME", home().c_str()};
    LogCapture log;
};

// One row of the table below. Rows are filled by position, so a change in the order of the fields
// has to be made in every row too.
struct CopyCase {
    const char* title;
    std::function<void(const fs::path& root)> setUp; // writes the files, given the temporary root
    const char* chosen;   // relative to the temporary root
    bool isBank;
    const char* answered; // relative to the temporary root
    const char* logged;   // a log line's beginning, or "" for none
};

// Kept relative on purpose: joining an absolute path with / drops the left side, and the files
// would then land outside the temporary root.
const fs::path kSounds = "home/Library/Audio/Sounds";

// Tables' setUp lambdas write files relative to the temporary root.
void sample(const fs::path& root, const fs::path& at, int seed, const char* artist = nullptr,
            const char* album = nullptr)
{
    writeSample(root / at, seed, artist, album);
}

TEST_F(SampleCopyRuleTest, DecidesWhereEachSampleIsLoadedFrom)
{
    const CopyCase cases[] = {
        {"kept in the sound folder itself", [](auto& r) { sample(r, kSounds / "kept.wav", 1, "A", "B"); },
         "home/Library/Audio/Sounds/kept.wav", false, "home/Library/Audio/Sounds/kept.wav", ""},
        {"kept under any /Sounds/ folder", [](auto& r) { sample(r, "media/Sounds/x.wav", 1); },
         "media/Sounds/x.wav", false, "media/Sounds/x.wav", ""},
        {"kept under /Sampler Files/", [](auto& r) { sample(r, "media/Sampler Files/x.wav", 1); },
         "media/Sampler Files/x.wav", false, "media/Sampler Files/x.wav", ""},
        {"the test is case-sensitive", [](auto& r) { sample(r, "media/sounds/x.wav", 1); },
         "media/sounds/x.wav", false, "home/Library/Audio/Sounds/x.wav", ""},
        {"artist and album name the sub-folders", [](auto& r) { sample(r, "in/s.wav", 1, "A", "B"); },
         "in/s.wav", false, "home/Library/Audio/Sounds/A/B/s.wav", ""},
        {"a bank without tags goes to Banks/", [](auto& r) { sample(r, "in/bank.wav", 1); },
         "in/bank.wav", true, "home/Library/Audio/Sounds/Banks/bank.wav", ""},
        {"numbered past two different files",
         [](auto& r) {
             // The chosen file has seed 1. The plain name holds seed 2 and number 1 holds seed 3,
             // so neither is the same file and the copy takes 00002. Numbers have five digits and
             // start at 1.
             sample(r, "in/n.wav", 1);
             sample(r, kSounds / "n.wav", 2);
             sample(r, kSounds / "n00001.wav", 3);
         },
         "in/n.wav", false, "home/Library/Audio/Sounds/n00002.wav", ""},
        {"an identical numbered file is answered",
         [](auto& r) {
             // The plain name differs, but number 1 holds the same bytes as the chosen file. The
             // search ends there and answers that file, with no further copy.
             sample(r, "in/n.wav", 1);
             sample(r, kSounds / "n.wav", 2);
             sample(r, kSounds / "n00001.wav", 1);
         },
         "in/n.wav", false, "home/Library/Audio/Sounds/n00001.wav", ""},
        {"an identical file under the plain name is answered",
         [](auto& r) {
             sample(r, "in/n.wav", 1);
             sample(r, kSounds / "n.wav", 1);
         },
         "in/n.wav", false, "home/Library/Audio/Sounds/n.wav", ""},
        {"no extension ends in a point",
         [](auto& r) {
             // The numbered name is stem, number, point and extension. With an empty extension the
             // point remains, so "name" becomes "name00001.".
             sample(r, "in/name", 1);
             sample(r, kSounds / "name", 2);
         },
         "in/name", false, "home/Library/Audio/Sounds/name00001.", ""},
        {"an escape in the name is decoded", [](auto& r) { sample(r, "in/a%20b.wav", 1); }, "in/a%20b.wav", false,
         "home/Library/Audio/Sounds/a b.wav", ""},
        {"an uncreatable folder answers the source",
         [](auto& r) {
             // The artist tag asks for a folder "A", but a regular file already has that name. The
             // folder can't be made, so the rule logs the error and answers the chosen file's own
             // path.
             sample(r, "in/s.wav", 1, "A");
             fs::create_directories(r / kSounds);
             writeFileBytes(r / kSounds / "A", "a file where the folder goes");
         },
         "in/s.wav", false, "in/s.wav", "Error copying sample file "},
        {"a failing copy answers the source",
         [](auto& r) {
             // Here the folder can be made but the copy itself fails, since a FIFO is not a
             // regular file. This gives a different log line from the folder error above.
             fs::create_directories(r / "in");
             ASSERT_EQ(mkfifo((r / "in/pipe.wav").c_str(), 0600), 0);
         },
         "in/pipe.wav", false, "in/pipe.wav", "could not move sample file to "},
        {"the chosen path's links are resolved",
         [](auto& r) {
             // The link lies in "in/", which would call for a copy. Its target lies under
             // /Sounds/, so once the link is resolved the target is kept in place and answered.
             sample(r, "media/Sounds/real.wav", 1);
             fs::create_directories(r / "in");
             fs::create_symlink(r / "media/Sounds/real.wav", r / "in/link.wav");
         },
         "in/link.wav", false, "media/Sounds/real.wav", ""},

        // Names from outside data stay one path component each.
        {"an artist climbing out", [](auto& r) { sample(r, "in/s.wav", 1, "../../x", "B"); }, "in/s.wav", false,
         "home/Library/Audio/Sounds/.._.._x/B/s.wav", ""},
        {"an album holding a slash", [](auto& r) { sample(r, "in/s.wav", 1, "A", "a/b"); }, "in/s.wav", false,
         "home/Library/Audio/Sounds/A/a_b/s.wav", ""},
        {"tags that are '..', blank or padded",
         [](auto& r) { sample(r, "in/s.wav", 1, "..", "  "); }, "in/s.wav", false,
         "home/Library/Audio/Sounds/s.wav", ""},
        {"padded tags are trimmed", [](auto& r) { sample(r, "in/s.wav", 1, "  A ", "\tB"); }, "in/s.wav", false,
         "home/Library/Audio/Sounds/A/_B/s.wav", ""},
        {"an escaped climb is not decoded", [](auto& r) { sample(r, "in/..%2F..%2Fevil.wav", 1); },
         "in/..%2F..%2Fevil.wav", false, "home/Library/Audio/Sounds/..%2F..%2Fevil.wav", ""},
        {"escaped dots are not decoded", [](auto& r) { sample(r, "in/%2E%2E%2Fx.wav", 1); }, "in/%2E%2E%2Fx.wav",
         false, "home/Library/Audio/Sounds/%2E%2E%2Fx.wav", ""},
        {"an escaped NUL is not decoded", [](auto& r) { sample(r, "in/x%00.wav", 1); }, "in/x%00.wav", false,
         "home/Library/Audio/Sounds/x%00.wav", ""},
        {"a malformed escape stays", [](auto& r) { sample(r, "in/100%.wav", 1); }, "in/100%.wav", false,
         "home/Library/Audio/Sounds/100%.wav", ""},
        {"an undecodable numbered stem stays",
         [](auto& r) {
             // Decoding the stem "..%2Fx" would give "../x", a path that climbs, so it stays as
             // written. The plain name is taken by a different file, and the number goes after the
             // raw stem.
             sample(r, "in/..%2Fx.wav", 1);
             sample(r, kSounds / "..%2Fx.wav", 2);
         },
         "in/..%2Fx.wav", false, "home/Library/Audio/Sounds/..%2Fx00001.wav", ""},
        {"a sound folder linked elsewhere is refused",
         [](auto& r) {
             // The link leads to a real folder, so making the sound folder would seem to succeed
             // and the copy would land in "elsewhere". The rule answers the source and logs
             // instead.
             sample(r, "in/s.wav", 1);
             fs::create_directories(r / "elsewhere");
             fs::create_directories(r / "home/Library/Audio");
             fs::create_symlink(r / "elsewhere", r / kSounds);
         },
         "in/s.wav", false, "in/s.wav", "Error copying sample file "},
        {"a linked sub-folder is refused",
         [](auto& r) {
             // The same refusal one level down: the sound folder is real, but the sub-folder that
             // the artist tag selects is a link.
             sample(r, "in/s.wav", 1, "A");
             fs::create_directories(r / "elsewhere");
             fs::create_directories(r / kSounds);
             fs::create_symlink(r / "elsewhere", r / kSounds / "A");
         },
         "in/s.wav", false, "in/s.wav", "Error copying sample file "},
        {"a link planted at the candidate is passed over",
         [](auto& r) {
             // Writing to "s.wav" would go through the link into the victim file. The name counts
             // as taken, and the copy gets number 1.
             sample(r, "in/s.wav", 1);
             sample(r, "elsewhere/victim.wav", 2);
             fs::create_directories(r / kSounds);
             fs::create_symlink(r / "elsewhere/victim.wav", r / kSounds / "s.wav");
         },
         "in/s.wav", false, "home/Library/Audio/Sounds/s00001.wav", ""},
        {"a dangling link at the candidate is passed over",
         [](auto& r) {
             // An existence test that follows links reports a dangling link as missing, which
             // would make the name look free. It has to count as taken all the same.
             sample(r, "in/s.wav", 1);
             fs::create_directories(r / kSounds);
             fs::create_symlink(r / "elsewhere/new.wav", r / kSounds / "s.wav");
         },
         "in/s.wav", false, "home/Library/Audio/Sounds/s00001.wav", ""},
        {"a link to an identical file is not answered",
         [](auto& r) {
             // Compare the case of an identical file under the plain name, which is answered. Here
             // the same bytes are reached only through a link, so the rule makes its own copy
             // under the next number.
             sample(r, "in/s.wav", 1);
             sample(r, "elsewhere/same.wav", 1);
             fs::create_directories(r / kSounds);
             fs::create_symlink(r / "elsewhere/same.wav", r / kSounds / "s.wav");
         },
         "in/s.wav", false, "home/Library/Audio/Sounds/s00001.wav", ""},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.title);
        // All cases share one fixture, so each starts from an empty tree and log. A leftover
        // "s.wav" with other bytes, for example, would push the next case's copy to "s00001.wav".
        fs::remove_all(home());
        fs::remove_all(root.path() / "in");
        fs::remove_all(root.path() / "media");
        fs::remove_all(outside());
        log.clear();
        c.setUp(root.path());
        const fs::path chosen = root.path() / c.chosen;
        // Read before the rule runs, so the later comparison uses the original bytes. The FIFO
        // case gets an empty string, because opening the pipe to read it would block.
        const std::string source = fs::is_regular_file(chosen) ? readFileBytes(chosen) : std::string();
        EXPECT_EQ(run(chosen, c.isBank), (root.path() / c.answered).string());
        const fs::path answered = root.path() / c.answered;
        if (fs::is_regular_file(answered) && fs::is_regular_file(chosen)) {
            EXPECT_EQ(readFileBytes(answered), source) << "the answered file holds the chosen file's bytes";
        }
        const auto messages = log.messages();
        // The size assertion guards messages[0]. When it fails it ends the whole test, so the
        // cases that follow don't run.
        if (*c.logged) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].starts_with(c.logged)) << messages[0];
        } else {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(messages.empty()) << messages.front();
        }
    }
}

TEST_F(SampleCopyRuleTest, TheFailureLinesNameTheFileAndTheFolder)
{
    writeSample(root.path() / "in/s.wav", 1, "A");
    fs::create_directories(sounds());
    writeFileBytes(sounds() / "A", "blocks the folder");
    run(root.path() / "in/s.wav", false);
    // The logged paths have their links resolved, so the expected text starts from the canonical
    // root. The folder is logged with a slash at its end. The whole list is compared, so a second
    // line would fail too.
    const std::string source = (fs::canonical(root.path()) / "in/s.wav").string();
    const std::string folder = (fs::canonical(root.path()) / kSounds / "A").string() + "/";
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Error copying sample file " + source + " to " + folder});
}

TEST_F(SampleCopyRuleTest, TheTagsOfEachFileKindChooseTheFolder)
{
    // AIFF keeps no album through the audio-file service's library, so its file goes under the
    // artist alone.
    const struct {
        const char* name;
        int format;
        const char* folder;
    } kinds[] = {
        {"s.wav", SF_FORMAT_WAV, "Artist/Album"},
        {"s.aiff", SF_FORMAT_AIFF, "Artist"},
        {"s.caf", SF_FORMAT_CAF, "Artist/Album"},
    };
    // The tree is not emptied between the kinds. The three names differ by extension, so no copy
    // meets an earlier one and none is numbered.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        writeSample(root.path() / "in" / kind.name, 1, "Artist", "Album", kind.format);
        EXPECT_EQ(run(root.path() / "in" / kind.name, false), (sounds() / kind.folder / kind.name).string());
    }
}

TEST_F(SampleCopyRuleTest, ASecondChoiceOfTheOriginalAnswersTheCopy)
{
    writeSample(root.path() / "in/s.wav", 1, "A");
    const std::string first = run(root.path() / "in/s.wav", false);
    EXPECT_EQ(first, (sounds() / "A/s.wav").string());
    // Taken after the first copy. The second choice of the original must find that copy by its
    // bytes, and choosing the copy itself must keep it in place, so the tree ends exactly as it is
    // here.
    const auto tree = listing(root.path());
    EXPECT_EQ(run(root.path() / "in/s.wav", false), first);
    EXPECT_EQ(run(fs::path(first), false), first);
    EXPECT_EQ(listing(root.path()), tree);
}

} // namespace
