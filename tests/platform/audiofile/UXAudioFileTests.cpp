// The audio-file service over the fixtures of tests/data/audio/ (written by
// tests/tools/make_audio_fixtures.cpp): formats, lengths, tags and frames of each, the status of
// every kind of path it refuses, and its handles.
#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/tools/AudioFixtureRamp.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Without the environment variable the path starts at the working directory, so the tests must
// then run from the top of the source tree. An empty name gives the audio folder itself, which one
// test uses as a path that is no regular file.
fs::path fixturePath(const std::string& name)
{
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    return (root ? fs::path(root) : fs::current_path()) / "tests/data/audio" / name;
}

// Opens for reading with a type hint of 0. The URL is always marked as no directory, even when the
// path names one, so it is left to the service to find out what lies there.
UXAudioFileStatus openPath(const fs::path& path, UXAudioFileID* file)
{
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(path.string(), false);
    return UXAudioFileOpenURL(url, kUXAudioFileReadPermission, 0, file);
}

// A file opened for a test, closed at its end.
struct OpenedFile {
    // The member initialisers below run before this body, so file holds the empty handle if the
    // open fails and leaves it alone. The constructor checks nothing: each test asserts status
    // itself.
    explicit OpenedFile(const std::string& name) { status = openPath(fixturePath(name), &file); }
    ~OpenedFile()
    {
        // Closes only what status says is open. A test that closes the handle itself must
        // therefore set status to another value, or the destructor would close the same handle a
        // second time.
        if (status == kUXAudioFileNoErr)
            UXAudioFileClose(file);
    }
    UXAudioFileStatus status = kUXAudioFileNoErr;
    UXAudioFileID file = kUXAudioFileNone;
};

// Fetches the information dictionary and copies its texts into a std::map, so that a test can
// compare all tags with one EXPECT_EQ. A null dictionary gives an empty map.
std::map<std::string, std::string> infoOf(UXAudioFileID file)
{
    UXDictionary* raw = nullptr;
    // The size goes in as the room available, here one pointer, and comes back as the bytes
    // written.
    uint32_t size = sizeof raw;
    EXPECT_EQ(UXAudioFileGetProperty(file, kUXAudioFilePropertyInfoDictionary, &size, &raw), kUXAudioFileNoErr);
    EXPECT_EQ(size, sizeof raw);
    std::map<std::string, std::string> entries;
    if (!raw)
        return entries;
    // adopt takes over the reference the call handed out instead of adding one, which is why the
    // count must be exactly 1. The dictionary is released when info goes out of scope.
    UXRef<UXDictionary> info = UXRef<UXDictionary>::adopt(raw);
    EXPECT_EQ(info->retainCount(), 1u) << "the caller owns the only reference";
    for (const char* key : {"title", "artist", "album", "comment", "date", "genre", "copyright", "software",
                            "track number"})
        if (UXString* text = info->objectForKeyAs<UXString>(key))
            entries[key] = text->UTF8String();
    // The loop finds only the keys it asks for. A tenth, unlisted key would make count() larger
    // than the map and so show up here.
    EXPECT_EQ(entries.size(), info->count()) << "no keys but the documented ones";
    return entries;
}

// One row of expected answers for a fixture file. The first test compares every field with what
// the service reports.
struct FixtureCase {
    const char* name;
    double sampleRate;
    uint32_t formatID;
    uint32_t flags;
    // 0 for the FLAC row: its format record describes compressed data, which has no fixed sample
    // width.
    uint32_t bitsPerChannel;
    uint32_t channels;
    // For linear PCM this is channels times bytes per sample: 2 x 2 = 4 for 16-bit stereo, 1 x 3 =
    // 3 for 24-bit mono, 2 x 4 = 8 for float stereo. It is 0 for FLAC and is also the expected
    // bytes per packet.
    uint32_t bytesPerFrame;
    // Length in frames per channel, not in samples: 44100 stereo frames are 88200 floats when
    // read.
    int64_t frames;
    uint32_t layoutTag;
    // Expected tags by key. An empty map states that the file must report none, not that tags go
    // unchecked.
    std::map<std::string, std::string> info;
};

const uint32_t kSignedPacked = kUXAudioFormatFlagIsSignedInteger | kUXAudioFormatFlagIsPacked;

// The rows vary container, sample width, byte order, channel count and length, so that a value
// fixed in the service by mistake fails on at least one of them. Only the FLAC row has tags, and
// its title holds a two-byte UTF-8 character.
const FixtureCase kFixtures[] = {
    {"ramp-16bit-stereo-44100.wav", 44100, kUXAudioFormatLinearPCM, kSignedPacked, 16, 2, 4, 44100,
     kUXChannelLayoutTag_Stereo, {}},
    {"ramp-24bit-mono-48000.aiff", 48000, kUXAudioFormatLinearPCM, kSignedPacked | kUXAudioFormatFlagIsBigEndian, 24,
     1, 3, 48000, kUXChannelLayoutTag_Mono, {}},
    {"ramp-float-stereo-44100.caf", 44100, kUXAudioFormatLinearPCM,
     kUXAudioFormatFlagIsFloat | kUXAudioFormatFlagIsPacked | kUXAudioFormatFlagIsBigEndian, 32, 2, 8, 22050,
     kUXChannelLayoutTag_Stereo, {}},
    {"ramp-16bit-stereo-44100-tagged.flac", 44100, SNFourCharCode("flac"), 0, 0, 2, 0, 44100,
     kUXChannelLayoutTag_Stereo,
     {{"title", "Ramp \xC3\x89tude"}, {"artist", "Tessel Fixtures"}, {"album", "Test Tones"}}},
};

// Reads count frames from start and compares each sample with the ramp.
void expectRampFrames(UXAudioFileID file, uint32_t channels, int64_t start, uint32_t count, uint32_t expected)
{
    // Filled with 99 and not with 0, so that samples the read never wrote cannot pass for silence.
    // The cast comes before the multiplication, which is then done in size_t.
    std::vector<float> frames(size_t(count) * channels, 99.0f);
    // Goes in as the number of frames wanted and comes back as the number delivered, which is
    // smaller when the read crosses the end of the file.
    uint32_t got = count;
    // An ASSERT in this helper leaves only the helper. The calling test is marked as failed but
    // goes on with its next line.
    ASSERT_EQ(UXAudioFileReadFrames(file, start, &got, frames.data()), kUXAudioFileNoErr);
    ASSERT_EQ(got, expected);
    // Samples are interleaved: in a stereo file, channel 1 of frame 2 is at index 2 x 2 + 1 = 5.
    // The ramp is asked for the absolute frame, start + frame, so a seek that lands one frame off
    // is noticed. The comparison is exact, without a tolerance.
    for (uint32_t frame = 0; frame < got; ++frame)
        for (uint32_t channel = 0; channel < channels; ++channel)
            ASSERT_EQ(frames[size_t(frame) * channels + channel],
                      AudioFixtureRamp::value(start + frame, int(channel)))
                << "frame " << start + frame << " channel " << channel;
}

} // namespace

TEST(UXAudioFile, FixturesAnswerTheirFormatLengthTagsAndFrames)
{
    for (const FixtureCase& c : kFixtures) {
        // Adds the fixture's name to each failure message of this round, also to those raised
        // inside the helpers.
        SCOPED_TRACE(c.name);
        OpenedFile opened(c.name);
        ASSERT_EQ(opened.status, kUXAudioFileNoErr);

        uint32_t size = 0;
        // Starts as true so that the false checked below must have been written by the call.
        bool writable = true;
        ASSERT_EQ(UXAudioFileGetPropertyInfo(opened.file, kUXAudioFilePropertyDataFormat, &size, &writable),
                  kUXAudioFileNoErr);
        // The size of the whole format record. The same variable is then passed on as the buffer
        // size for the property itself.
        EXPECT_EQ(size, 40u);
        EXPECT_FALSE(writable);
        SoundNodeStreamFormat format;
        ASSERT_EQ(UXAudioFileGetProperty(opened.file, kUXAudioFilePropertyDataFormat, &size, &format),
                  kUXAudioFileNoErr);
        EXPECT_EQ(format.mSampleRate, c.sampleRate);
        EXPECT_EQ(format.mFormatID, c.formatID);
        EXPECT_EQ(format.mFormatFlags, c.flags);
        // One frame per packet is expected for FLAC as well, so the packet count below is a frame
        // count for every fixture.
        EXPECT_EQ(format.mFramesPerPacket, 1u);
        EXPECT_EQ(format.mChannelsPerFrame, c.channels);
        EXPECT_EQ(format.mBitsPerChannel, c.bitsPerChannel);
        EXPECT_EQ(format.mBytesPerFrame, c.bytesPerFrame);
        EXPECT_EQ(format.mBytesPerPacket, c.bytesPerFrame);

        // The format list: a size query, then one 48-byte entry holding the same record.
        ASSERT_EQ(UXAudioFileGetPropertyInfo(opened.file, kUXAudioFilePropertyFormatList, &size, nullptr),
                  kUXAudioFileNoErr);
        // 48 is the 40-byte format record, a 4-byte layout tag and 4 bytes of padding.
        ASSERT_EQ(size, 48u);
        UXAudioFormatListItem item;
        ASSERT_EQ(UXAudioFileGetProperty(opened.file, kUXAudioFilePropertyFormatList, &size, &item),
                  kUXAudioFileNoErr);
        // Compares all bytes of the two records, so fields that the checks above do not name must
        // agree too.
        EXPECT_EQ(std::memcmp(&item.mFormat, &format, sizeof format), 0);
        EXPECT_EQ(item.mChannelLayoutTag, c.layoutTag);
        EXPECT_EQ(item.mPadding, 0u);

        // Starts at -1, which no file can answer, so a call that succeeds without writing is
        // noticed.
        int64_t packets = -1;
        size = sizeof packets;
        ASSERT_EQ(UXAudioFileGetProperty(opened.file, kUXAudioFilePropertyAudioDataPacketCount, &size, &packets),
                  kUXAudioFileNoErr);
        EXPECT_EQ(packets * format.mFramesPerPacket, c.frames);

        EXPECT_EQ(infoOf(opened.file), c.info);

        // The first frames, a stretch further in (a seek) and a read across the end.
        expectRampFrames(opened.file, c.channels, 0, 64, 64);
        // Frame 10007 lies inside even the shortest fixture, which has 22050 frames, so the full
        // 300 must arrive.
        expectRampFrames(opened.file, c.channels, 10007, 300, 300);
        // With 44100 frames this starts at 44090 and asks for 100: only the last 10 exist, and a
        // short read is a success.
        expectRampFrames(opened.file, c.channels, c.frames - 10, 100, 10);
        // Starting exactly at the end is no error either: the call succeeds and sets the count
        // from 5 to 0. The buffer still has room for the 5 frames asked for, at most 10 floats.
        uint32_t none = 5;
        float unused[16];
        EXPECT_EQ(UXAudioFileReadFrames(opened.file, c.frames, &none, unused), kUXAudioFileNoErr);
        EXPECT_EQ(none, 0u);
    }
}

// Writes a small WAV with libsndfile, setting every tag the service has a key for, and reads them
// back through the service.
TEST(UXAudioFile, EveryTagReachesItsKeyAndEightBitTagsAreReadAsLatin1)
{
    TemporaryFolder folder;
    fs::path path = folder.path() / "tagged.wav";
    SF_INFO info{};
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    info.channels = 1;
    info.samplerate = 8000;
    SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sound, nullptr);
    // The byte E9 followed by a space is not valid UTF-8, so the title must be taken as Latin-1
    // and come back as C3 A9. The artist is valid UTF-8 already and must come back unchanged, not
    // converted a second time.
    const std::pair<int, const char*> tags[] = {
        {SF_STR_TITLE, "Caf\xE9 Title"}, // Latin-1, not UTF-8
        {SF_STR_ARTIST, "\xC3\x89mile"}, // UTF-8
        {SF_STR_ALBUM, "Album"},          {SF_STR_COMMENT, "Comment"},
        {SF_STR_DATE, "2026-12-28"},      {SF_STR_GENRE, "Genre"},
        {SF_STR_COPYRIGHT, "Copyright"},  {SF_STR_SOFTWARE, "Software"},
        {SF_STR_TRACKNUMBER, "7"},
    };
    for (const auto& [type, text] : tags)
        ASSERT_EQ(sf_set_string(sound, type, text), 0);
    short samples[16] = {};
    sf_writef_short(sound, samples, 16);
    // Closing completes the file on disk, so it has to happen before the service opens the path.
    sf_close(sound);

    UXAudioFileID file = kUXAudioFileNone;
    ASSERT_EQ(openPath(path, &file), kUXAudioFileNoErr);
    // Holds eight of the nine tags. The software text is checked on its own because its ending is
    // not fixed.
    const std::map<std::string, std::string> expected = {
        {"title", "Caf\xC3\xA9 Title"}, {"artist", "\xC3\x89mile"}, {"album", "Album"},
        {"comment", "Comment"},         {"date", "2026-12-28"},     {"genre", "Genre"},
        {"copyright", "Copyright"},     {"track number", "7"},
    };
    std::map<std::string, std::string> read = infoOf(file);
    // libsndfile names itself after the software that wrote the file.
    EXPECT_EQ(read["software"].rfind("Software", 0), 0u) << read["software"];
    // Removed so that the two maps can be compared as a whole.
    read.erase("software");
    EXPECT_EQ(read, expected);
    EXPECT_EQ(UXAudioFileClose(file), kUXAudioFileNoErr);
}

TEST(UXAudioFile, AWavCutInsideItsDataOpensWithTheFramesItHolds)
{
    // The header announces 44100 frames; the file holds 1000 and half of the next.
    OpenedFile opened("truncated-data.wav");
    ASSERT_EQ(opened.status, kUXAudioFileNoErr);
    int64_t packets = -1;
    uint32_t size = sizeof packets;
    ASSERT_EQ(UXAudioFileGetProperty(opened.file, kUXAudioFilePropertyAudioDataPacketCount, &size, &packets),
              kUXAudioFileNoErr);
    // The count must come from the data present, not from the header, and the half frame at the
    // end does not count.
    EXPECT_EQ(packets, 1000);
    // Asks for frames 900 to 1099 and gets the 100 up to frame 999.
    expectRampFrames(opened.file, 2, 900, 200, 100);
}

TEST(UXAudioFile, AFlacStreamThatLeavesItsLengthOpenIsCounted)
{
    // The FLAC fixture with the total-samples field of its stream information (36 bits from
    // the low half of byte 21 of the file on) set to 0, as streaming encoders leave it.
    std::ifstream in(fixturePath("ramp-16bit-stereo-44100-tagged.flac"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the file starts with the stream marker, since the fixed offsets below count
    // from it.
    ASSERT_EQ(bytes.substr(0, 4), "fLaC");
    // Only the low 4 bits belong to the length. The high 4 are part of the field before it and are
    // kept. With the four whole bytes cleared next, that makes 4 + 32 = 36 bits.
    bytes[21] = char(bytes[21] & 0xF0);
    for (int at = 22; at < 26; ++at)
        bytes[at] = 0;
    TemporaryFolder folder;
    fs::path path = folder.path() / "open-length.flac";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before it is opened below.
    std::ofstream(path, std::ios::binary) << bytes;

    UXAudioFileID file = kUXAudioFileNone;
    ASSERT_EQ(openPath(path, &file), kUXAudioFileNoErr);
    int64_t packets = -1;
    uint32_t size = sizeof packets;
    EXPECT_EQ(UXAudioFileGetProperty(file, kUXAudioFilePropertyAudioDataPacketCount, &size, &packets),
              kUXAudioFileNoErr);
    EXPECT_EQ(packets, 44100);
    // Reads across the end first and then from the start, so the decoder must also find its way
    // back in a stream whose header gives no length. Of the 200 frames from 44000 on, 100 exist.
    expectRampFrames(file, 2, 44000, 200, 100);
    expectRampFrames(file, 2, 0, 16, 16);
    EXPECT_EQ(UXAudioFileClose(file), kUXAudioFileNoErr);
}

// Sorts failures into three kinds: something is there but is no regular file, a regular file
// cannot be decoded, or nothing is there. A path that goes on below a regular file counts as
// nothing there.
TEST(UXAudioFile, PathsThatAreNoReadableAudioFileAnswerTheirStatus)
{
    TemporaryFolder folder;
    fs::path fifo = folder.path() / "pipe.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Refused before anything waits for a writer: the test would hang here otherwise.
    const std::pair<fs::path, UXAudioFileStatus> cases[] = {
        {fixturePath(""), kUXAudioFileErr_NotRegularFile},
        {fifo, kUXAudioFileErr_NotRegularFile},
        {"/dev/null", kUXAudioFileErr_NotRegularFile},
        {fixturePath("text-named.wav"), kUXAudioFileErr_Unsupported},
        {fixturePath("truncated-header.wav"), kUXAudioFileErr_Unsupported},
        // A list whose sub-chunk's size runs past it, on which the decoder loops without end.
        {fixturePath("list-overrun.wav"), kUXAudioFileErr_Unsupported},
        {folder.path() / "missing.wav", kUXAudioFileErr_NotFound},
        {fixturePath("ramp-16bit-stereo-44100.wav/inside"), kUXAudioFileErr_NotFound},
    };
    for (const auto& [path, expected] : cases) {
        // An arbitrary value, not the empty handle, so the test can tell an output left untouched
        // from one that was reset.
        UXAudioFileID file = 77;
        EXPECT_EQ(openPath(path, &file), expected) << path << ": " << UXAudioFileStatusText(expected);
        EXPECT_EQ(file, 77u) << path << ": no handle given on failure";
    }
}

// Takes one of two ways, because mode 0 stops an ordinary user but not the superuser. As the
// superuser, the test makes the attempt in a child process and gets the result from its exit code.
TEST(UXAudioFile, AFileThatMayNotBeReadAnswersThePermissionStatus)
{
    TemporaryFolder folder;
    fs::path locked = folder.path() / "locked.wav";
    fs::copy_file(fixturePath("ramp-16bit-stereo-44100.wav"), locked);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    if (geteuid() != 0) {
        UXAudioFileID file = kUXAudioFileNone;
        EXPECT_EQ(openPath(locked, &file), kUXAudioFileErr_Permission);
        return;
    }
    // The superuser reads everything: a child process that has become an ordinary user tries.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user ID has been given up, the process no longer has the
        // right to change its group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        UXAudioFileID file = kUXAudioFileNone;
        // A failed EXPECT in the child would not reach the parent's test run, so the result
        // travels as the exit code. _exit also skips destructors and exit handlers, which leaves
        // the temporary folder for the parent to remove.
        _exit(openPath(locked, &file) == kUXAudioFileErr_Permission ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another status; 2: the child could not drop its rights";
}

// Goes through the arguments of open first and then, on one open file, those of the property and
// read calls. Each has one thing wrong, and the status must name that thing.
TEST(UXAudioFile, ArgumentsOutsideTheServiceAreRefused)
{
    UXRef<UXURL> url = UXURL::fileURLWithPath(fixturePath("ramp-16bit-stereo-44100.wav").string());
    UXRef<UXURL> web = UXURL::URLWithString("http://example.org/a.wav");
    UXAudioFileID file = kUXAudioFileNone;
    EXPECT_EQ(UXAudioFileOpenURL(nullptr, kUXAudioFileReadPermission, 0, &file), kUXAudioFileErr_InvalidArgument);
    EXPECT_EQ(UXAudioFileOpenURL(url, kUXAudioFileReadPermission, 0, nullptr), kUXAudioFileErr_InvalidArgument);
    EXPECT_EQ(UXAudioFileOpenURL(web, kUXAudioFileReadPermission, 0, &file), kUXAudioFileErr_InvalidArgument);
    // Asking to write is a known request that is refused, hence the permission status. A
    // permission of 0 asks for nothing and is an invalid argument.
    EXPECT_EQ(UXAudioFileOpenURL(url, kUXAudioFileWritePermission, 0, &file), kUXAudioFileErr_Permission);
    EXPECT_EQ(UXAudioFileOpenURL(url, kUXAudioFileReadWritePermission, 0, &file), kUXAudioFileErr_Permission);
    EXPECT_EQ(UXAudioFileOpenURL(url, 0, 0, &file), kUXAudioFileErr_InvalidArgument);
    // An unknown type hint is refused although the file itself is readable.
    EXPECT_EQ(UXAudioFileOpenURL(url, kUXAudioFileReadPermission, SNFourCharCode("zzzz"), &file),
              kUXAudioFileErr_Unsupported);

    // A hint of a readable type is only a hint: the contents decide.
    ASSERT_EQ(UXAudioFileOpenURL(url, kUXAudioFileReadPermission, SNFourCharCode("aiff"), &file), kUXAudioFileNoErr);
    SoundNodeStreamFormat format;
    // One byte short: the call must refuse and not write part of the record.
    uint32_t size = sizeof format - 1;
    EXPECT_EQ(UXAudioFileGetProperty(file, kUXAudioFilePropertyDataFormat, &size, &format), kUXAudioFileErr_WrongSize);
    UXAudioFormatListItem item;
    // 40 bytes would do for the plain format record but are 8 too few for a list entry.
    size = sizeof format;
    EXPECT_EQ(UXAudioFileGetProperty(file, kUXAudioFilePropertyFormatList, &size, &item), kUXAudioFileErr_WrongSize);
    EXPECT_EQ(UXAudioFileGetProperty(file, SNFourCharCode("zzzz"), &size, &item), kUXAudioFileErr_UnknownProperty);
    EXPECT_EQ(UXAudioFileGetPropertyInfo(file, SNFourCharCode("zzzz"), &size, nullptr),
              kUXAudioFileErr_UnknownProperty);
    EXPECT_EQ(UXAudioFileGetProperty(file, kUXAudioFilePropertyDataFormat, nullptr, &format),
              kUXAudioFileErr_InvalidArgument);
    // A larger buffer takes the record and says how much was written.
    unsigned char large[64];
    // The size goes in as 64 and must come back as 40.
    size = sizeof large;
    EXPECT_EQ(UXAudioFileGetProperty(file, kUXAudioFilePropertyDataFormat, &size, large), kUXAudioFileNoErr);
    EXPECT_EQ(size, 40u);
    uint32_t frames = 4;
    float samples[8];
    EXPECT_EQ(UXAudioFileReadFrames(file, -1, &frames, samples), kUXAudioFileErr_InvalidArgument);
    EXPECT_EQ(UXAudioFileReadFrames(file, 0, &frames, nullptr), kUXAudioFileErr_InvalidArgument);
    EXPECT_EQ(UXAudioFileClose(file), kUXAudioFileNoErr);
}

// Opens the same file five times, closing it each time, so a service that gave freed numbers out
// again would be caught. The last handle, closed by then, is then tried on every call.
TEST(UXAudioFile, HandlesAreNeverReusedAndAClosedOneIsBad)
{
    std::set<UXAudioFileID> seen;
    UXAudioFileID last = kUXAudioFileNone;
    for (int round = 0; round < 5; ++round) {
        OpenedFile opened("ramp-16bit-stereo-44100.wav");
        ASSERT_EQ(opened.status, kUXAudioFileNoErr);
        EXPECT_NE(opened.file, kUXAudioFileNone);
        // insert reports false in second when the handle is in the set already.
        EXPECT_TRUE(seen.insert(opened.file).second) << "handle " << opened.file << " given twice";
        // Kept beyond the round. The destructor of opened closes this handle at the end of the
        // body, so it is a closed one by the time the next loop uses it.
        last = opened.file;
    }
    // Every call on a closed, a made-up or the empty handle answers the bad-handle status.
    for (UXAudioFileID bad : {last, UXAudioFileID(1), UXAudioFileID(12345), kUXAudioFileNone}) {
        SoundNodeStreamFormat format;
        uint32_t size = sizeof format;
        uint32_t frames = 1;
        float samples[2];
        EXPECT_EQ(UXAudioFileGetPropertyInfo(bad, kUXAudioFilePropertyDataFormat, &size, nullptr),
                  kUXAudioFileErr_BadHandle);
        EXPECT_EQ(UXAudioFileGetProperty(bad, kUXAudioFilePropertyDataFormat, &size, &format),
                  kUXAudioFileErr_BadHandle);
        EXPECT_EQ(UXAudioFileReadFrames(bad, 0, &frames, samples), kUXAudioFileErr_BadHandle);
        EXPECT_EQ(UXAudioFileClose(bad), kUXAudioFileErr_BadHandle);
    }
}

// Two files of different formats are open at once. Closing the first must not disturb the handle
// or the decoder of the second.
TEST(UXAudioFile, ClosingOneFileLeavesTheOthersOpen)
{
    OpenedFile first("ramp-16bit-stereo-44100.wav");
    OpenedFile second("ramp-24bit-mono-48000.aiff");
    ASSERT_EQ(first.status, kUXAudioFileNoErr);
    ASSERT_EQ(second.status, kUXAudioFileNoErr);
    ASSERT_EQ(UXAudioFileClose(first.file), kUXAudioFileNoErr);
    first.status = kUXAudioFileErr_BadHandle; // already closed
    expectRampFrames(second.file, 1, 0, 16, 16);
}

// One thread reads in a loop while the other closes the handle. Each read must either deliver
// complete, correct frames or answer the bad-handle status, and nothing in between.
TEST(UXAudioFile, AFileClosedWhileAnotherThreadReadsEndsItsReadsCleanly)
{
    OpenedFile opened("ramp-16bit-stereo-44100.wav");
    ASSERT_EQ(opened.status, kUXAudioFileNoErr);
    std::atomic<int> goodReads{0};
    std::atomic<bool> wrongFrames{false};
    // Needs no atomic: only the reader writes it while it runs, and this thread looks at it after
    // join.
    UXAudioFileStatus last = kUXAudioFileNoErr;
    std::thread reader([&] {
        std::vector<float> frames(512 * 2);
        // The starts run 0, 4099, 8198 up to 36891 and then wrap to 990, so the reads keep
        // seeking. A start is at most 39999, and 39999 + 512 stays below 44100, so every good read
        // is a full one.
        for (int64_t start = 0;; start = (start + 4099) % 40000) {
            uint32_t count = 512;
            last = UXAudioFileReadFrames(opened.file, start, &count, frames.data());
            // The only way out of the loop: the reader goes on until a read fails, which the close
            // below brings about.
            if (last != kUXAudioFileNoErr)
                return;
            // Checks just the last sample, index 1023, which is channel 1 of frame 511.
            if (count != 512 || frames[2 * 511 + 1] != AudioFixtureRamp::value(start + 511, 1))
                wrongFrames = true;
            ++goodReads;
        }
    });
    // Lets 20 reads succeed first, so the close meets a reader that is really at work.
    while (goodReads < 20)
        std::this_thread::yield();
    // EXPECT and not ASSERT: returning here would destroy a thread that has not been joined, which
    // ends the whole program.
    EXPECT_EQ(UXAudioFileClose(opened.file), kUXAudioFileNoErr);
    opened.status = kUXAudioFileErr_BadHandle; // closed here
    reader.join();
    EXPECT_EQ(last, kUXAudioFileErr_BadHandle);
    EXPECT_FALSE(wrongFrames);
}

TEST(UXAudioFile, GlobalInformationListsTheReadableTypesAndExtensions)
{
    uint32_t size = 0;
    ASSERT_EQ(UXAudioFileGetGlobalInfoSize(kUXAudioFileGlobalInfo_ReadableTypes, &size), kUXAudioFileNoErr);
    ASSERT_GT(size, 0u);
    // The list is an array of 4-byte codes, so its size must be a multiple of 4.
    ASSERT_EQ(size % 4, 0u);
    std::vector<uint32_t> codes(size / 4);
    // Room for one code too few: the list must be refused, not cut short.
    uint32_t small = size - 4;
    EXPECT_EQ(UXAudioFileGetGlobalInfo(kUXAudioFileGlobalInfo_ReadableTypes, &small, codes.data()),
              kUXAudioFileErr_WrongSize);
    ASSERT_EQ(UXAudioFileGetGlobalInfo(kUXAudioFileGlobalInfo_ReadableTypes, &size, codes.data()), kUXAudioFileNoErr);
    std::set<uint32_t> unique(codes.begin(), codes.end());
    EXPECT_EQ(unique.size(), codes.size()) << "each type once";
    for (const char* code : {"wav ", "aiff", "caf ", "flac", "au  ", "w64 ", "ogg "}) {
        // Puts the first character in the highest byte: "wav " becomes 0x77617620. The casts to
        // uint8_t keep a negative char from filling the upper bits.
        uint32_t value = (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
        EXPECT_TRUE(unique.count(value)) << "'" << code << "'";
    }
    EXPECT_FALSE(unique.count(0)) << "raw files have no type code";

    ASSERT_EQ(UXAudioFileGetGlobalInfoSize(kUXAudioFileGlobalInfo_ReadableExtensions, &size), kUXAudioFileNoErr);
    // Here the value is one pointer to an array, whatever the number of extensions.
    ASSERT_EQ(size, sizeof(UXArray*));
    UXArray* raw = nullptr;
    ASSERT_EQ(UXAudioFileGetGlobalInfo(kUXAudioFileGlobalInfo_ReadableExtensions, &size, &raw), kUXAudioFileNoErr);
    ASSERT_NE(raw, nullptr);
    // As with the information dictionary, the caller owns the reference it is given, and adopt
    // sees to its release.
    UXRef<UXArray> array = UXRef<UXArray>::adopt(raw);
    std::vector<std::string> extensions;
    for (size_t i = 0; i < array->count(); ++i)
        extensions.push_back(array->objectAtIndexAs<UXString>(i)->UTF8String());
    std::set<std::string> distinct(extensions.begin(), extensions.end());
    EXPECT_EQ(distinct.size(), extensions.size()) << "each extension once";
    for (const char* extension : {"wav", "aiff", "aif", "aifc", "caf", "flac", "au"})
        EXPECT_TRUE(distinct.count(extension)) << extension;
    EXPECT_FALSE(distinct.count("raw"));
    // Looks at the list in its original order, since the set has sorted its own copy.
    EXPECT_EQ(extensions.back(), "aifc") << "the three extra extensions come last";

    EXPECT_EQ(UXAudioFileGetGlobalInfoSize(SNFourCharCode("zzzz"), &size), kUXAudioFileErr_UnknownProperty);
}

// Covers the codes of the audio-file service and of the sound banks together, because one function
// gives the texts for both. A new status has to be added to this list by hand to be checked.
TEST(UXAudioFile, EveryStatusHasItsOwnText)
{
    const UXAudioFileStatus statuses[] = {
        kUXAudioFileNoErr, kUXAudioFileErr_NotFound, kUXAudioFileErr_NotRegularFile, kUXAudioFileErr_Unsupported,
        kUXAudioFileErr_BadHandle, kUXAudioFileErr_Permission, kUXAudioFileErr_WrongSize,
        kUXAudioFileErr_UnknownProperty, kUXAudioFileErr_InvalidArgument, kUXAudioFileErr_ReadFailed,
        kUXSoundBankErr_NoName, kUXSoundBankErr_NotABank, kUXSoundBankErr_ChunkOutOfBounds,
        kUXSoundBankErr_MissingPadByte, kUXSoundBankErr_TooDeep, kUXSoundBankErr_TooManyChunks,
        kUXSoundBankErr_TooManyInstruments, kUXSoundBankErr_BadRecordSize, kUXSoundBankErr_MissingChunk,
    };
    // A set drops duplicates, so two names with the same code would make it smaller than the
    // array. The texts are compared in the same way below.
    std::set<UXAudioFileStatus> codes(std::begin(statuses), std::end(statuses));
    EXPECT_EQ(codes.size(), std::size(statuses)) << "the codes are distinct";
    std::set<std::string> texts;
    for (UXAudioFileStatus status : statuses)
        texts.insert(UXAudioFileStatusText(status));
    EXPECT_EQ(texts.size(), std::size(statuses));
    // Shows that none of the listed codes falls through to the text for unknown values, which the
    // code 1 below must get.
    EXPECT_FALSE(texts.count("unknown status"));
    EXPECT_STREQ(UXAudioFileStatusText(1), "unknown status");
    // Pins the number itself, so that renumbering the statuses cannot change it unnoticed.
    EXPECT_EQ(kUXAudioFileErr_Permission, -54);
}
