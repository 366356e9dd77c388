/*
 * Each operation holds one mutex only for its map access, and find hands out a shared pointer, so
 * decoding with a found reader never blocks the map.
 */
#include "platform/audiofile/UXAudioFileRegistry.h"

#include "platform/audiofile/UXAudioFileReader.h"

namespace {
constexpr UXAudioFileID kHandleTag = UXAudioFileID(0x4146) << 48;
}

UXAudioFileRegistry& UXAudioFileRegistry::shared()
{
    // Never destroyed: files still open at exit must not be closed behind a late caller.
    static auto* registry = new UXAudioFileRegistry();
    return *registry;
}

UXAudioFileID UXAudioFileRegistry::add(std::unique_ptr<UXAudioFileReader> reader)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The serial goes below the tag, so the first handle is 0x4146000000000001.
    UXAudioFileID file = kHandleTag | mNextSerial++;
    mFiles.emplace(file, std::shared_ptr<UXAudioFileReader>(std::move(reader)));
    return file;
}

std::shared_ptr<UXAudioFileReader> UXAudioFileRegistry::find(UXAudioFileID file) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mFiles.find(file);
    return found == mFiles.end() ? nullptr : found->second;
}

bool UXAudioFileRegistry::remove(UXAudioFileID file)
{
    // Declared before the lock so that it is destroyed after it: when this is the last reference,
    // the reader's destructor runs with the mutex already released.
    std::shared_ptr<UXAudioFileReader> closing;
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mFiles.find(file);
    if (found == mFiles.end())
        return false;
    closing = std::move(found->second);
    mFiles.erase(found);
    return true;
}

size_t UXAudioFileRegistry::openCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mFiles.size();
}
