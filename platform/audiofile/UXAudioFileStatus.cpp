/*
 * Turns a status into a fixed string for logs, which the caller must not free.
 */
#include "platform/audiofile/UXAudioFileStatus.h"

// The status is a plain integer, not an enum, so the compiler cannot point out a constant without
// a case here: a new one reads as "unknown status" until its line is added. Every known text
// starts with the constant's own name, so a log line can be searched for in the sources.
const char* UXAudioFileStatusText(UXAudioFileStatus status)
{
    switch (status) {
    case kUXAudioFileNoErr: return "kUXAudioFileNoErr: success";
    case kUXAudioFileErr_NotFound: return "kUXAudioFileErr_NotFound: no file at the path";
    case kUXAudioFileErr_NotRegularFile:
        return "kUXAudioFileErr_NotRegularFile: the path names a folder, FIFO, device or socket, not a regular file";
    case kUXAudioFileErr_Unsupported:
        return "kUXAudioFileErr_Unsupported: the file is of no readable format or is damaged";
    case kUXAudioFileErr_BadHandle: return "kUXAudioFileErr_BadHandle: no open file has that handle";
    // UXAudioFileWriteFloatWAV answers this status too, when its file cannot be created or written
    // in full.
    case kUXAudioFileErr_Permission:
        return "kUXAudioFileErr_Permission: the file may not be read, or more than reading was asked";
    case kUXAudioFileErr_WrongSize: return "kUXAudioFileErr_WrongSize: the buffer does not fit the property";
    case kUXAudioFileErr_UnknownProperty: return "kUXAudioFileErr_UnknownProperty: no property of that ID";
    case kUXAudioFileErr_InvalidArgument:
        return "kUXAudioFileErr_InvalidArgument: a null pointer, a URL that is not a file URL, or a value out of range";
    case kUXAudioFileErr_ReadFailed: return "kUXAudioFileErr_ReadFailed: reading the file failed";
    case kUXSoundBankErr_NoName: return "kUXSoundBankErr_NoName: the bank holds no name";
    case kUXSoundBankErr_NotABank:
        return "kUXSoundBankErr_NotABank: not a RIFF file of the SoundFont 2 or DLS form";
    case kUXSoundBankErr_ChunkOutOfBounds:
        return "kUXSoundBankErr_ChunkOutOfBounds: a chunk runs past its parent or the end of the file";
    case kUXSoundBankErr_MissingPadByte:
        return "kUXSoundBankErr_MissingPadByte: a chunk of odd size has no room for its pad byte";
    // The limits in this text and the next are written out by hand; they must follow kMaxDepth and
    // kMaxChunks of UXRIFFReader when those change.
    case kUXSoundBankErr_TooDeep: return "kUXSoundBankErr_TooDeep: lists nested deeper than 8";
    case kUXSoundBankErr_TooManyChunks: return "kUXSoundBankErr_TooManyChunks: more than 100,000 chunks";
    case kUXSoundBankErr_TooManyInstruments:
        return "kUXSoundBankErr_TooManyInstruments: more than 65,536 instruments";
    case kUXSoundBankErr_BadRecordSize: return "kUXSoundBankErr_BadRecordSize: a record chunk has the wrong size";
    case kUXSoundBankErr_MissingChunk: return "kUXSoundBankErr_MissingChunk: a chunk the bank needs is missing";
    default: return "unknown status";
    }
}
