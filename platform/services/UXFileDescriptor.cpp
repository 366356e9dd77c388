/*
 * Owns a file descriptor and supplies the open, read and write steps that the file services build
 * on. Ownership leaves an object through release(), which leaves -1 behind, so a second close does
 * nothing. Failed opens put the reason in *errorCode, while readFully and writeFully leave it in
 * errno.
 */
#include "platform/services/UXFileDescriptor.h"

#include "platform/base/UXPathUtilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

UXFileDescriptor::~UXFileDescriptor() { close(); }

UXFileDescriptor& UXFileDescriptor::operator=(UXFileDescriptor&& other) noexcept
{
    if (this != &other) {
        close();
        mFD = other.release();
    }
    return *this;
}

int UXFileDescriptor::release()
{
    const int fd = mFD;
    mFD = -1;
    return fd;
}

int UXFileDescriptor::close()
{
    if (mFD < 0)
        return 0;
    // release() clears mFD before the system call, so the destructor cannot close the same number
    // again after another open has reused it.
    const int status = ::close(release());
    return status == 0 || errno == EINTR ? 0 : errno;
}

UXFileDescriptor UXFileDescriptor::openForReading(std::string_view path, struct stat* info, int* errorCode)
{
    UXFileDescriptor file(::open(std::string(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // errno is saved before file goes out of scope, because closing it there could change the
    // value.
    if (!file.isValid() || ::fstat(file.get(), info) != 0) {
        *errorCode = errno;
        return {};
    }
    return file;
}

UXFileDescriptor UXFileDescriptor::openFolder(std::string_view path, int* errorCode)
{
    UXFileDescriptor folder(::open(std::string(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid())
        *errorCode = errno;
    return folder;
}

UXFileDescriptor UXFileDescriptor::openContainingFolder(std::string_view path, std::string* folder, std::string* name,
                                                        int* errorCode)
{
    *name = UXPathUtilities::lastPathComponent(path);
    *folder = UXPathUtilities::deletingLastPathComponent(path);
    if (folder->empty())
        *folder = ".";
    // *folder and *name are already filled here, so a caller can still name them in its error.
    if (path.empty() || path.back() == '/' || *name == "." || *name == "..") {
        *errorCode = EISDIR;
        return {};
    }
    return openFolder(*folder, errorCode);
}

long UXFileDescriptor::readFully(int fd, char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        // For size 10, reads of 4 and 6 bytes answer 10; 4 and then end of file answer 4. A count
        // below size therefore means the end was reached.
        const ssize_t count = ::read(fd, buffer + done, size - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (count == 0)
            break;
        done += static_cast<size_t>(count);
    }
    return static_cast<long>(done);
}

bool UXFileDescriptor::writeFully(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t count = ::write(fd, data, size);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += count;
        size -= static_cast<size_t>(count);
    }
    return true;
}
