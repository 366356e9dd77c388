/*
 * Reads a whole file into a string under a byte limit and reports failures as a HostError with the
 * path and the reason. The open file is held by FileDescriptor, which closes it on return and on a
 * throw alike. Folders and oversized regular files are refused from the fstat data, and the read
 * loop enforces the limit again on the bytes that arrive.
 */
#include "host/app/HostInputFile.h"

#include "host/app/HostError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr uint64_t kMegabyte = 1024 * 1024;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : mFd(fd) {}
    ~FileDescriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

} // namespace

std::string HostInputFile::sizeText(uint64_t bytes)
{
    // 4194304 gives "4 MB"; 1536 and 0 are given in bytes.
    if (bytes >= kMegabyte && bytes % kMegabyte == 0)
        return std::to_string(bytes / kMegabyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::string HostInputFile::read(const std::string& path, const char* what, uint64_t maxBytes)
{
    const std::string prefix = std::string("cannot read the ") + what + " " + path + ": ";
    auto tooLarge = [&](const std::string& size) {
        return HostError(prefix + "it is larger than the " + sizeText(maxBytes) + " limit" + size);
    };
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throw HostError(prefix + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        throw HostError(prefix + std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        throw HostError(prefix + "it is a folder");
    // Other kinds of file, such as pipes, report no useful size here and are left to the loop.
    if (S_ISREG(info.st_mode) && uint64_t(info.st_size) > maxBytes)
        throw tooLarge(" (" + std::to_string(uint64_t(info.st_size)) + " bytes)");

    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the call before it read anything, so it is tried again.
            if (errno == EINTR)
                continue;
            throw HostError(prefix + std::strerror(errno));
        }
        if (got == 0)
            break;
        // Tested before appending, so the text stays within maxBytes; a file of exactly that size
        // is accepted.
        if (text.size() + uint64_t(got) > maxBytes)
            throw tooLarge("");
        text.append(buffer, size_t(got));
    }
    return text;
}
