/*
 * Puts a handle-based C-style interface over the audio-file readers. Opening checks the arguments,
 * builds a reader and gives it to the shared registry, which returns the handle; the other file
 * calls look the reader up again from that handle. Property calls take their sizes from one
 * helper, so the size query and the read agree, and object answers pass a new reference to the
 * caller. Results come back through out pointers, and the return value is a status.
 */
#include "platform/audiofile/UXAudioFile.h"

#include "platform/audiofile/UXAudioFileReader.h"
#include "platform/audiofile/UXAudioFileRegistry.h"
#include "platform/audiofile/UXAudioFileTypes.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXString.h"

#include <cstring>

namespace {

// The size of a property's answer, 0 for a property the files do not have.
uint32_t propertySize(uint32_t propertyID)
{
    // Both property calls use this table, and 0 is their sign for an unknown property. A new
    // property needs a case here and one in UXAudioFileGetProperty; with only this one, that call
    // would report success without filling the buffer.
    switch (propertyID) {
    case kUXAudioFilePropertyDataFormat: return sizeof(SoundNodeStreamFormat);
    case kUXAudioFilePropertyFormatList: return sizeof(UXAudioFormatListItem);
    case kUXAudioFilePropertyAudioDataPacketCount: return sizeof(int64_t);
    case kUXAudioFilePropertyInfoDictionary: return sizeof(UXDictionary*);
    default: return 0;
    }
}

// Hands a new reference to the caller through a pointer-sized buffer, as the type it reads.
template <class T>
void giveReference(UXRef<T> object, void* outData)
{
    // leak gives up the reference without releasing it, so the count now belongs to the caller.
    // The pointer is copied as bytes because outData is an untyped buffer that need not be aligned
    // for a pointer.
    T* raw = object.leak();
    std::memcpy(outData, &raw, sizeof raw);
}

} // namespace

UXAudioFileStatus UXAudioFileOpenURL(const UXURL* url, uint32_t permission, uint32_t typeHint, UXAudioFileID* outFile)
{
    if (!url || !outFile)
        return kUXAudioFileErr_InvalidArgument;
    // Known permissions that include writing (2 and 3) are refused as a permission error; other
    // values, such as 0 or 7, are invalid arguments.
    if (permission != kUXAudioFileReadPermission)
        return permission == kUXAudioFileWritePermission || permission == kUXAudioFileReadWritePermission
                   ? kUXAudioFileErr_Permission
                   : kUXAudioFileErr_InvalidArgument;
    // The hint is only checked here and is not passed to the reader.
    if (typeHint != 0 && !UXAudioFileTypes::isReadableTypeCode(typeHint))
        return kUXAudioFileErr_Unsupported;
    UXAudioFileStatus status = kUXAudioFileNoErr;
    std::unique_ptr<UXAudioFileReader> reader = UXAudioFileReader::open(url, &status);
    if (!reader)
        return status;
    *outFile = UXAudioFileRegistry::shared().add(std::move(reader));
    return kUXAudioFileNoErr;
}

UXAudioFileStatus UXAudioFileClose(UXAudioFileID file)
{
    // A call on another thread that already got the reader from find shares ownership of it, so it
    // can finish after the handle is gone.
    return UXAudioFileRegistry::shared().remove(file) ? kUXAudioFileNoErr : kUXAudioFileErr_BadHandle;
}

UXAudioFileStatus UXAudioFileGetPropertyInfo(UXAudioFileID file, uint32_t propertyID, uint32_t* outDataSize,
                                             bool* outWritable)
{
    // The handle is checked before the property, so a closed file answers BadHandle even for an
    // unknown property.
    if (!UXAudioFileRegistry::shared().find(file))
        return kUXAudioFileErr_BadHandle;
    uint32_t size = propertySize(propertyID);
    if (size == 0)
        return kUXAudioFileErr_UnknownProperty;
    if (outDataSize)
        *outDataSize = size;
    if (outWritable)
        *outWritable = false;
    return kUXAudioFileNoErr;
}

UXAudioFileStatus UXAudioFileGetProperty(UXAudioFileID file, uint32_t propertyID, uint32_t* ioDataSize, void* outData)
{
    // Holding the shared pointer to the end of the call keeps the reader alive if the file is
    // closed meanwhile.
    std::shared_ptr<UXAudioFileReader> reader = UXAudioFileRegistry::shared().find(file);
    if (!reader)
        return kUXAudioFileErr_BadHandle;
    uint32_t size = propertySize(propertyID);
    if (size == 0)
        return kUXAudioFileErr_UnknownProperty;
    if (!ioDataSize || !outData)
        return kUXAudioFileErr_InvalidArgument;
    // A larger buffer is accepted: 64 bytes offered for the format list come back as 48. On this
    // or an earlier error *ioDataSize keeps the caller's value.
    if (*ioDataSize < size)
        return kUXAudioFileErr_WrongSize;
    switch (propertyID) {
    case kUXAudioFilePropertyDataFormat:
        std::memcpy(outData, &reader->dataFormat(), size);
        break;
    case kUXAudioFilePropertyFormatList: {
        UXAudioFormatListItem item;
        item.mFormat = reader->dataFormat();
        item.mChannelLayoutTag = reader->channelLayoutTag();
        std::memcpy(outData, &item, size);
        break;
    }
    case kUXAudioFilePropertyAudioDataPacketCount: {
        // One frame a packet.
        int64_t packets = reader->frameCount();
        std::memcpy(outData, &packets, size);
        break;
    }
    case kUXAudioFilePropertyInfoDictionary: {
        // A file without tags gives an empty dictionary, not null. Each query builds a new one, so
        // the caller has a reference to release for every successful call.
        UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
        for (const auto& [key, text] : reader->tags())
            info->setObjectForKey(UXStr(text), key);
        giveReference(UXDictionary::dictionaryWithDictionary(info), outData);
        break;
    }
    }
    *ioDataSize = size;
    return kUXAudioFileNoErr;
}

UXAudioFileStatus UXAudioFileReadFrames(UXAudioFileID file, int64_t startFrame, uint32_t* ioFrameCount,
                                        float* outFrames)
{
    std::shared_ptr<UXAudioFileReader> reader = UXAudioFileRegistry::shared().find(file);
    if (!reader)
        return kUXAudioFileErr_BadHandle;
    // A null buffer is accepted when no frames are asked for.
    if (!ioFrameCount || (!outFrames && *ioFrameCount > 0))
        return kUXAudioFileErr_InvalidArgument;
    return reader->readFrames(startFrame, ioFrameCount, outFrames);
}

UXAudioFileStatus UXAudioFileGetGlobalInfoSize(uint32_t propertyID, uint32_t* outDataSize)
{
    if (!outDataSize)
        return kUXAudioFileErr_InvalidArgument;
    // The type list's size is its code count times 4, so 10 codes need 40 bytes; the extensions
    // are one array pointer however many there are.
    switch (propertyID) {
    case kUXAudioFileGlobalInfo_ReadableTypes:
        *outDataSize = static_cast<uint32_t>(UXAudioFileTypes::readableTypeCodes().size() * sizeof(uint32_t));
        return kUXAudioFileNoErr;
    case kUXAudioFileGlobalInfo_ReadableExtensions:
        *outDataSize = sizeof(UXArray*);
        return kUXAudioFileNoErr;
    default:
        return kUXAudioFileErr_UnknownProperty;
    }
}

UXAudioFileStatus UXAudioFileGetGlobalInfo(uint32_t propertyID, uint32_t* ioDataSize, void* outData)
{
    uint32_t size = 0;
    // This also rejects unknown properties, so the else branch below can only mean the extensions.
    // A third property would need its own branch there.
    if (UXAudioFileStatus status = UXAudioFileGetGlobalInfoSize(propertyID, &size); status != kUXAudioFileNoErr)
        return status;
    if (!ioDataSize || (!outData && size > 0))
        return kUXAudioFileErr_InvalidArgument;
    if (*ioDataSize < size)
        return kUXAudioFileErr_WrongSize;
    if (propertyID == kUXAudioFileGlobalInfo_ReadableTypes) {
        const std::vector<uint32_t>& codes = UXAudioFileTypes::readableTypeCodes();
        // memcpy needs valid pointers even for zero bytes, and outData may be null when the list
        // is empty.
        if (size > 0)
            std::memcpy(outData, codes.data(), size);
    } else {
        UXRef<UXMutableArray> extensions = UXMutableArray::array();
        for (const std::string& extension : UXAudioFileTypes::readableExtensions())
            extensions->addObject(UXStr(extension));
        giveReference(UXArray::arrayWithArray(extensions), outData);
    }
    *ioDataSize = size;
    return kUXAudioFileNoErr;
}
