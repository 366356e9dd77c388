#pragma once
// The audio-file service: audio files of the common formats opened for reading through
// libsndfile, their format, length and tags read as properties, and their sample frames read as
// interleaved 32-bit floats. docs/audiofile.md describes the records and the type codes.
//
// Only regular files are opened (UXRegularFile): a folder, FIFO or device is refused at once and
// nothing blocks. A file is known by an opaque 64-bit handle from a registry, never a pointer and
// never given out twice within a process, so a closed or made-up handle answers
// kUXAudioFileErr_BadHandle. The calls are safe from any thread; reads of one file are serialised.

#include "platform/audiofile/UXAudioFileStatus.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/soundnode/SoundNodeTypes.h"

#include <cstddef>
#include <cstdint>

class UXURL;

// An open file's handle; 0 is no file. It fits a pointer-sized handle field of a record.
using UXAudioFileID = uint64_t;
constexpr UXAudioFileID kUXAudioFileNone = 0;
static_assert(sizeof(UXAudioFileID) <= sizeof(void*), "a handle fits a pointer-sized field");

// Permissions of UXAudioFileOpenURL: only reading is granted.
enum : uint32_t {
    kUXAudioFileReadPermission = 1,
    kUXAudioFileWritePermission = 2,
    kUXAudioFileReadWritePermission = 3,
};

// File properties, none of them writable.
// SoundNodeStreamFormat (40 bytes): the file's data format.
constexpr uint32_t kUXAudioFilePropertyDataFormat = SNFourCharCode("dfmt");
// UXAudioFormatListItem[] (48 bytes each; one entry): size query first.
constexpr uint32_t kUXAudioFilePropertyFormatList = SNFourCharCode("flst");
// int64_t: the number of packets; frames per packet × packets = the file's frames.
constexpr uint32_t kUXAudioFilePropertyAudioDataPacketCount = SNFourCharCode("pcnt");
// UXDictionary* (pointer-sized): the file's tags, a new reference the caller releases.
constexpr uint32_t kUXAudioFilePropertyInfoDictionary = SNFourCharCode("info");

// Keys of the information dictionary; an entry is there only when the file holds that tag.
inline constexpr const char* kUXAudioFileInfo_Title = "title";
inline constexpr const char* kUXAudioFileInfo_Artist = "artist";
inline constexpr const char* kUXAudioFileInfo_Album = "album";
inline constexpr const char* kUXAudioFileInfo_Comment = "comment";
inline constexpr const char* kUXAudioFileInfo_Date = "date";
inline constexpr const char* kUXAudioFileInfo_Genre = "genre";
inline constexpr const char* kUXAudioFileInfo_Copyright = "copyright";
inline constexpr const char* kUXAudioFileInfo_Software = "software";
inline constexpr const char* kUXAudioFileInfo_TrackNumber = "track number";

// Global information of the service.
// uint32_t[]: the type code of every readable file type (docs/audiofile.md), raw files left out.
constexpr uint32_t kUXAudioFileGlobalInfo_ReadableTypes = SNFourCharCode("rtyp");
// UXArray* of UXString* (pointer-sized): every readable file-name extension, without the dot, a
// new reference the caller releases.
constexpr uint32_t kUXAudioFileGlobalInfo_ReadableExtensions = SNFourCharCode("rext");

// Format codes of the stream-format record, first character in the most significant byte.
constexpr uint32_t kUXAudioFormatLinearPCM = SNFourCharCode("lpcm");
// Sample flags of linear PCM.
constexpr uint32_t kUXAudioFormatFlagIsFloat = 1u << 0;
constexpr uint32_t kUXAudioFormatFlagIsBigEndian = 1u << 1;
constexpr uint32_t kUXAudioFormatFlagIsSignedInteger = 1u << 2;
constexpr uint32_t kUXAudioFormatFlagIsPacked = 1u << 3;

// Channel-layout tags of the format list: the kind in the upper 16 bits, the channel count in
// the lower 16. A file of more than two channels has discrete channels in file order.
constexpr uint32_t kUXChannelLayoutTag_Mono = (1u << 16) | 1;
constexpr uint32_t kUXChannelLayoutTag_Stereo = (2u << 16) | 2;
constexpr uint32_t kUXChannelLayoutTag_DiscreteBase = 0xFF0000u; // | channel count

// One entry of the format list.
struct UXAudioFormatListItem {
    SoundNodeStreamFormat mFormat;
    uint32_t mChannelLayoutTag = 0;
    uint32_t mPadding = 0;
};
static_assert(sizeof(UXAudioFormatListItem) == 48);
static_assert(offsetof(UXAudioFormatListItem, mChannelLayoutTag) == 40);

// Opens the regular file of a file URL for reading. typeHint is 0 or a readable type code (the
// contents decide the format either way). *outFile is set only on success.
UXAudioFileStatus UXAudioFileOpenURL(const UXURL* url, uint32_t permission, uint32_t typeHint,
                                     UXAudioFileID* outFile);
UXAudioFileStatus UXAudioFileClose(UXAudioFileID file);
// The property's data size and whether it can be written (never); either out pointer may be null.
UXAudioFileStatus UXAudioFileGetPropertyInfo(UXAudioFileID file, uint32_t propertyID, uint32_t* outDataSize,
                                             bool* outWritable);
// Fills the buffer; *ioDataSize gives its size (at least the property's, else
// kUXAudioFileErr_WrongSize) and comes back as the size written.
UXAudioFileStatus UXAudioFileGetProperty(UXAudioFileID file, uint32_t propertyID, uint32_t* ioDataSize,
                                         void* outData);
// Reads up to *ioFrameCount frames from startFrame as interleaved floats (the buffer holds
// *ioFrameCount × channels); *ioFrameCount comes back as the frames read, fewer at the end of the
// file and 0 from it on. A file that ends before its announced length answers
// kUXAudioFileErr_ReadFailed with the frames it gave.
UXAudioFileStatus UXAudioFileReadFrames(UXAudioFileID file, int64_t startFrame, uint32_t* ioFrameCount,
                                        float* outFrames);
// The size of a global information, then the information itself (as UXAudioFileGetProperty).
UXAudioFileStatus UXAudioFileGetGlobalInfoSize(uint32_t propertyID, uint32_t* outDataSize);
UXAudioFileStatus UXAudioFileGetGlobalInfo(uint32_t propertyID, uint32_t* ioDataSize, void* outData);
