#pragma once
// Statuses of the audio-file service and the sound-bank reader: 0 for success, a distinct code
// for each kind of failure, so a caller (and a log) can tell them apart. docs/audiofile.md lists
// them with the calls that answer each.

#include <cstdint>

using UXAudioFileStatus = int32_t;

constexpr UXAudioFileStatus kUXAudioFileNoErr = 0;
// No file system object at the path (or a folder on the way is missing).
constexpr UXAudioFileStatus kUXAudioFileErr_NotFound = -20100;
// The path names a folder, FIFO, device or socket: only regular files are opened.
constexpr UXAudioFileStatus kUXAudioFileErr_NotRegularFile = -20101;
// The file's contents are of no readable format, or damaged so that they cannot be read.
constexpr UXAudioFileStatus kUXAudioFileErr_Unsupported = -20102;
// The handle was never given out, or its file has been closed.
constexpr UXAudioFileStatus kUXAudioFileErr_BadHandle = -20103;
// The file may not be read, or a permission other than reading was asked for.
constexpr UXAudioFileStatus kUXAudioFileErr_Permission = -54;
// The caller's buffer does not fit the property or information asked for.
constexpr UXAudioFileStatus kUXAudioFileErr_WrongSize = -20104;
// The file or the service has no property or information of that ID.
constexpr UXAudioFileStatus kUXAudioFileErr_UnknownProperty = -20105;
// A required pointer is null, the URL is not a file URL, or a value is out of its domain.
constexpr UXAudioFileStatus kUXAudioFileErr_InvalidArgument = -20106;
// Reading the file failed part way (an input error of the file system or the decoder).
constexpr UXAudioFileStatus kUXAudioFileErr_ReadFailed = -20107;

// Sound banks (UXSoundBank.h), beside the file statuses above.
// The bank has no name: its information list holds no "INAM" text.
constexpr UXAudioFileStatus kUXSoundBankErr_NoName = -20200;
// Not a RIFF file of the form "sfbk" or "DLS ".
constexpr UXAudioFileStatus kUXSoundBankErr_NotABank = -20201;
// A chunk runs past its parent chunk or past the end of the file (a truncated file, too).
constexpr UXAudioFileStatus kUXSoundBankErr_ChunkOutOfBounds = -20202;
// A chunk of odd size leaves no room in its parent for the pad byte that follows it.
constexpr UXAudioFileStatus kUXSoundBankErr_MissingPadByte = -20203;
// Lists nested deeper than the reader's limit (8).
constexpr UXAudioFileStatus kUXSoundBankErr_TooDeep = -20204;
// More chunks than the reader's limit (100,000).
constexpr UXAudioFileStatus kUXSoundBankErr_TooManyChunks = -20205;
// More instruments than the reader's limit (65,536).
constexpr UXAudioFileStatus kUXSoundBankErr_TooManyInstruments = -20206;
// A record chunk of the wrong size ("phdr" not a multiple of 38 bytes, "insh" under 12).
constexpr UXAudioFileStatus kUXSoundBankErr_BadRecordSize = -20207;
// A chunk the form requires is missing (the preset headers, the instrument list, an
// instrument's header or its name).
constexpr UXAudioFileStatus kUXSoundBankErr_MissingChunk = -20208;

// The status's name and what it means, for logs ("kUXAudioFileErr_NotFound: no file at the
// path"); "unknown status" for any other value.
const char* UXAudioFileStatusText(UXAudioFileStatus status);
