/*
 * Owns one descriptor, known to be a regular file, and the size it had at opening. Both openings
 * close the previous file first and set the members only after every check, so a failure leaves
 * the object empty. A descriptor of -1 is the empty state that moves, close and releaseDescriptor
 * all return to.
 */
#include "platform/audiofile/UXRegularFile.h"

#include "platform/base/UXURL.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

UXRegularFile::~UXRegularFile() { close(); }

UXRegularFile::UXRegularFile(UXRegularFile&& other) noexcept
    : mDescriptor(std::exchange(other.mDescriptor, -1)), mSize(std::exchange(other.mSize, 0))
{
}

UXRegularFile& UXRegularFile::operator=(UXRegularFile&& other) noexcept
{
    if (this != &other) {
        close();
        mDescriptor = std::exchange(other.mDescriptor, -1);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

void UXRegularFile::close()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
    mSize = 0;
}

static UXAudioFileStatus statusForErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kUXAudioFileErr_NotFound;
    case EACCES:
    case EPERM:
        return kUXAudioFileErr_Permission;
    default:
        return kUXAudioFileErr_ReadFailed;
    }
}

UXAudioFileStatus UXRegularFile::open(const std::string& path)
{
    close();
    // A NUL inside the path would cut c_str() short and open a different file.
    if (path.empty() || path.find('\0') != std::string::npos)
        return kUXAudioFileErr_InvalidArgument;
    int descriptor;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which is only
    // turned away by the check below.
    do
        descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return statusForErrno(errno);
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds even if the path is
    // replaced meanwhile.
    if (::fstat(descriptor, &info) != 0) {
        // Saved first, because ::close may change errno.
        int error = errno;
        ::close(descriptor);
        return statusForErrno(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return kUXAudioFileErr_NotRegularFile;
    }
    mDescriptor = descriptor;
    mSize = static_cast<uint64_t>(info.st_size);
    return kUXAudioFileNoErr;
}

UXAudioFileStatus UXRegularFile::openURL(const UXURL* url)
{
    close();
    if (!url || !url->isFileURL())
        return kUXAudioFileErr_InvalidArgument;
    return open(url->path());
}

int UXRegularFile::releaseDescriptor()
{
    // Ownership passes to the caller, who must close the descriptor; the destructor then finds -1
    // and does nothing.
    mSize = 0;
    return std::exchange(mDescriptor, -1);
}

bool UXRegularFile::readAt(uint64_t offset, void* buffer, size_t size) const
{
    if (mDescriptor < 0)
        return false;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // pread leaves the descriptor's file position alone, so reads do not disturb one another.
        ssize_t got = ::pread(mDescriptor, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before size bytes were read; the buffer may be partly filled
        // by then.
        if (got <= 0)
            return false;
        bytes += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<size_t>(got);
    }
    return true;
}
