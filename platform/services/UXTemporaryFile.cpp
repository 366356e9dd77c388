/*
 * Takes a new file from a hidden temporary name to its real one, all relative to one folder
 * descriptor. Calls go in the order create, writing through fd(), finish, then replace or
 * moveWithoutReplacing. A non-empty mName tells the destructor that a temporary name is still
 * there to remove, so both moves clear it.
 */
#include "platform/services/UXTemporaryFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>

UXTemporaryFile::~UXTemporaryFile()
{
    mFile.close();
    if (!mName.empty())
        ::unlinkat(mFolder, mName.c_str(), 0);
}

int UXTemporaryFile::create(mode_t mode)
{
    static std::mutex mutex;
    static std::mt19937_64 generator {std::random_device {}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long suffix;
        {
            std::lock_guard<std::mutex> lock(mutex);
            suffix = generator();
        }
        char candidate[40];
        // The mask leaves 48 bits, which is 12 hex digits: 0xAB gives ".tessel-0000000000ab.tmp".
        std::snprintf(candidate, sizeof candidate, ".tessel-%012llx.tmp", suffix & 0xFFFFFFFFFFFFull);
        const int fd = ::openat(mFolder, candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            mFile = UXFileDescriptor(fd);
            mName = candidate;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int UXTemporaryFile::finish(std::optional<mode_t> permissions)
{
    if (permissions && ::fchmod(mFile.get(), *permissions) != 0)
        return errno;
    // The data must be on disk before the rename, or a crash could leave the real name on a
    // partial file.
    if (::fsync(mFile.get()) != 0)
        return errno;
    return mFile.close();
}

int UXTemporaryFile::replace(const std::string& name)
{
    if (::renameat(mFolder, mName.c_str(), mFolder, name.c_str()) != 0)
        return errno;
    mName.clear();
    ::fsync(mFolder);
    return 0;
}

int UXTemporaryFile::moveWithoutReplacing(const std::string& name)
{
    if (::renameat2(mFolder, mName.c_str(), mFolder, name.c_str(), RENAME_NOREPLACE) != 0) {
        // EEXIST is not among the three errors below, so a taken name is answered without trying
        // the link.
        const int error = errno;
        if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
            return error;
        // The file system cannot rename without replacing; a hard link never replaces either.
        if (::linkat(mFolder, mName.c_str(), mFolder, name.c_str(), 0) != 0)
            return errno;
        ::unlinkat(mFolder, mName.c_str(), 0);
    }
    mName.clear();
    ::fsync(mFolder);
    return 0;
}
