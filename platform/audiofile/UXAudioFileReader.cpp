/*
 * Opens a sound file through libsndfile, records its format, length and tags once, and then serves
 * frame reads from any position. Opening goes in a fixed order: the file, the list check,
 * libsndfile, the length, the format and the tags, and a failure on the way returns null with a
 * status. The recorded values do not change afterwards; what reads share is libsndfile's read
 * position, which a mutex guards.
 */
#include "platform/audiofile/UXAudioFileReader.h"

#include "platform/audiofile/UXAudioFile.h"
#include "platform/audiofile/UXAudioFileTypes.h"
#include "platform/audiofile/UXLatin1Text.h"
#include "platform/audiofile/UXWaveListCheck.h"

#include <algorithm>
#include <bit>
#include <sndfile.h>

// mSound is still null when opening stopped before libsndfile accepted the file. The body runs
// before the members are destroyed, which gives the order needed here.
UXAudioFileReader::~UXAudioFileReader()
{
    // libsndfile was told not to close the descriptor: mFile closes it after this.
    if (mSound)
        sf_close(mSound);
}

std::unique_ptr<UXAudioFileReader> UXAudioFileReader::open(const UXURL* url, UXAudioFileStatus* outStatus)
{
    // The reader owns the file and the libsndfile handle from the start, so each early return
    // below cleans up through the destructor.
    std::unique_ptr<UXAudioFileReader> reader(new UXAudioFileReader());
    UXAudioFileStatus status = reader->mFile.openURL(url);
    if (status != kUXAudioFileNoErr) {
        *outStatus = status;
        return nullptr;
    }
    // libsndfile can loop for ever on a list whose sub-chunks overrun it.
    if (!UXWaveListCheck::listsAreSound(reader->mFile)) {
        *outStatus = kUXAudioFileErr_Unsupported;
        return nullptr;
    }
    // libsndfile requires the format field to be 0 when a file is opened for reading, unless it is
    // raw.
    SF_INFO info{};
    reader->mSound = sf_open_fd(reader->mFile.descriptor(), SFM_READ, &info, SF_FALSE);
    // A regular file that opened but that libsndfile cannot parse is of no format it reads.
    if (!reader->mSound || info.channels <= 0 || info.samplerate <= 0) {
        *outStatus = kUXAudioFileErr_Unsupported;
        return nullptr;
    }
    // Must be set before takeFormat, which compares it with FLAC.
    reader->mMajorFormat = info.format & SF_FORMAT_TYPEMASK;
    reader->mFrames = std::max<sf_count_t>(info.frames, 0);
    // A file whose header leaves its length open (a FLAC stream without a total, a damaged Ogg
    // file): its frames are counted by decoding it once.
    if (info.frames == SF_COUNT_MAX)
        reader->mFrames = reader->countFrames(info.channels);
    reader->takeFormat(info.format, info.channels, info.samplerate);
    reader->takeTags();
    *outStatus = kUXAudioFileNoErr;
    return reader;
}

void UXAudioFileReader::takeFormat(int format, int channels, int sampleRate)
{
    SoundNodeStreamFormat& record = mFormat;
    record = SoundNodeStreamFormat{};
    record.mSampleRate = sampleRate;
    // One frame a packet holds for compressed files too, which lets the frame count serve as the
    // packet count.
    record.mFramesPerPacket = 1;
    record.mChannelsPerFrame = static_cast<uint32_t>(channels);

    // Staying at 0 after the switch marks an encoding that is not plain samples.
    uint32_t bits = 0;
    uint32_t flags = kUXAudioFormatFlagIsPacked;
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8: bits = 8, flags |= kUXAudioFormatFlagIsSignedInteger; break;
    // Unsigned 8-bit samples are told apart from signed ones by the missing signed flag.
    case SF_FORMAT_PCM_U8: bits = 8; break;
    case SF_FORMAT_PCM_16: bits = 16, flags |= kUXAudioFormatFlagIsSignedInteger; break;
    case SF_FORMAT_PCM_24: bits = 24, flags |= kUXAudioFormatFlagIsSignedInteger; break;
    case SF_FORMAT_PCM_32: bits = 32, flags |= kUXAudioFormatFlagIsSignedInteger; break;
    case SF_FORMAT_FLOAT: bits = 32, flags |= kUXAudioFormatFlagIsFloat; break;
    case SF_FORMAT_DOUBLE: bits = 64, flags |= kUXAudioFormatFlagIsFloat; break;
    default: break;
    }
    // FLAC files carry their samples in FLAC whatever the subtype says.
    if (bits != 0 && mMajorFormat != SF_FORMAT_FLAC) {
        // The samples' byte order in the file: swapped against this machine's order or not.
        bool swapped = sf_command(mSound, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
        // On a little-endian machine a file that needs swapping is big-endian (true == true); on a
        // big-endian machine one that needs swapping is little-endian (true == false).
        bool bigEndian = swapped == (std::endian::native == std::endian::little);
        // Single-byte samples have no byte order, so they do not get the flag.
        if (bigEndian && bits > 8)
            flags |= kUXAudioFormatFlagIsBigEndian;
        record.mFormatID = kUXAudioFormatLinearPCM;
        record.mFormatFlags = flags;
        record.mBitsPerChannel = bits;
        // For example, 24-bit stereo takes 24 / 8 * 2 = 6 bytes a frame.
        record.mBytesPerFrame = bits / 8 * record.mChannelsPerFrame;
        record.mBytesPerPacket = record.mBytesPerFrame;
        return;
    }
    // A compressed encoding: the codec's code and no sample size.
    record.mFormatID = UXAudioFileTypes::codecCodeForFormat(format);
}

int64_t UXAudioFileReader::countFrames(int channels)
{
    constexpr sf_count_t kBlock = 4096;
    std::vector<float> scratch(size_t(kBlock) * size_t(channels));
    int64_t frames = 0;
    // Ends at the first read that gives nothing: blocks of 4096, 4096 and 100 frames count as
    // 8292. A decoding error stops it too, so the length covers what could be decoded.
    for (sf_count_t got; (got = sf_readf_float(mSound, scratch.data(), kBlock)) > 0;)
        frames += got;
    return frames;
}

uint32_t UXAudioFileReader::channelLayoutTag() const
{
    switch (mFormat.mChannelsPerFrame) {
    case 1: return kUXChannelLayoutTag_Mono;
    case 2: return kUXChannelLayoutTag_Stereo;
    // Six channels give 0xFF0006. The mask keeps the count from spilling into the kind in the
    // upper bits.
    default: return kUXChannelLayoutTag_DiscreteBase | (mFormat.mChannelsPerFrame & 0xFFFF);
    }
}

void UXAudioFileReader::takeTags()
{
    static constexpr std::pair<const char*, int> kKeys[] = {
        {kUXAudioFileInfo_Title, SF_STR_TITLE},       {kUXAudioFileInfo_Artist, SF_STR_ARTIST},
        {kUXAudioFileInfo_Album, SF_STR_ALBUM},       {kUXAudioFileInfo_Comment, SF_STR_COMMENT},
        {kUXAudioFileInfo_Date, SF_STR_DATE},         {kUXAudioFileInfo_Genre, SF_STR_GENRE},
        {kUXAudioFileInfo_Copyright, SF_STR_COPYRIGHT}, {kUXAudioFileInfo_Software, SF_STR_SOFTWARE},
        {kUXAudioFileInfo_TrackNumber, SF_STR_TRACKNUMBER},
    };
    // Missing and empty tags are both skipped, so an entry in mTags stands for a tag that had
    // text.
    for (const auto& [key, type] : kKeys)
        if (const char* text = sf_get_string(mSound, type); text && *text)
            mTags.emplace_back(key, UXLatin1Text::utf8FromTag(text));
}

UXAudioFileStatus UXAudioFileReader::readFrames(int64_t startFrame, uint32_t* ioFrameCount, float* outFrames)
{
    if (startFrame < 0)
        return kUXAudioFileErr_InvalidArgument;
    // The count is cleared right after it is saved, so the returns before the read report 0
    // frames. The negative-start error above leaves it untouched.
    uint32_t asked = *ioFrameCount;
    *ioFrameCount = 0;
    if (startFrame >= mFrames || asked == 0)
        return kUXAudioFileNoErr;
    // The subtraction is done in 64 bits and cannot be negative here. With 1000 frames in the
    // file, asking for 64 from 990 gives 10, which still counts as success.
    sf_count_t wanted = std::min<sf_count_t>(asked, mFrames - startFrame);
    // Seek and read stay under one lock; otherwise another thread could move the shared position
    // between them.
    std::lock_guard<std::mutex> lock(mReadMutex);
    if (sf_seek(mSound, startFrame, SEEK_SET) != startFrame)
        return kUXAudioFileErr_ReadFailed;
    sf_count_t got = sf_readf_float(mSound, outFrames, wanted);
    *ioFrameCount = static_cast<uint32_t>(std::max<sf_count_t>(got, 0));
    // A short read is an error because wanted was already cut to the file's length, but the frames
    // that did arrive are still reported.
    return got == wanted ? kUXAudioFileNoErr : kUXAudioFileErr_ReadFailed;
}
