/*
 * Stores each preference domain as one JSON file in a folder and reads, replaces or removes it by
 * name. Public calls check the name first and then hold mMutex for their file work; load, setAside
 * and ensureFolder do not lock and rely on that. A file that cannot be read as a dictionary is
 * renamed out of the way, not overwritten. Writing goes through a temporary file that is flushed
 * and renamed over the old one, so a reader finds either the old contents or the new.
 */
#include "platform/runloop/UXPersistentDomainStore.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXPropertyList.h"
#include "platform/base/UXString.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Larger files are not preferences; reading them is refused like any corrupt file.
constexpr off_t kMaximumFileSize = 64 * 1024 * 1024;

// The path is attached only when one is given; errors about an invalid domain name have none.
UXRef<UXError> defaultsError(int64_t code, const std::string& message, const fs::path& path = {})
{
    UXRef<UXMutableDictionary> info = UXMutableDictionary::dictionary();
    info->setObjectForKey(UXStr(message), UXLocalizedDescriptionKey);
    if (!path.empty())
        info->setObjectForKey(UXStr(path.string()), UXFilePathErrorKey);
    return UXError::errorWithDomain(UXUserDefaultsErrorDomain, code, info);
}

std::string errnoText(int number) { return std::strerror(number); }

std::string timestampForName()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    // The result is 8 digits, a hyphen and 6 digits: 15 characters and a terminator, well within
    // the 32 bytes.
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Creates each missing folder of the path owner-only.
bool makeFolders(const fs::path& folder, int* failure)
{
    // Grows one part at a time: for /a/b it tries /, /a and /a/b. Folders that exist answer EEXIST
    // and keep their mode.
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            *failure = errno;
            return false;
        }
    }
    // EEXIST is also the answer when a plain file has the name, so the end result is checked to be
    // a folder. stat follows links, so a link to a folder is accepted.
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        *failure = errno;
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *failure = ENOTDIR;
        return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    // write may take only part of the data: if it takes 4 of 10 bytes, data moves on by 4 and 6
    // are left for the next round.
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, since a write that makes no progress could otherwise loop
        // forever.
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool UXPersistentDomainStore::init()
{
    return init(defaultFolder());
}

bool UXPersistentDomainStore::init(const fs::path& folder)
{
    // An empty folder would turn the domain paths into names relative to the working directory.
    if (folder.empty())
        return false;
    mFolder = folder;
    return true;
}

fs::path UXPersistentDomainStore::defaultFolder()
{
    // The first usable source wins. This variable names the folder itself, while the later ones
    // name a parent to which subfolders are added.
    const char* home = std::getenv("TESSEL_HOME");
    if (home && *home)
        return fs::path(home);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') // relative values are to be ignored
        return fs::path(config) / "tessel";
    const char* userHome = std::getenv("HOME");
    // Without HOME the user database is asked; /tmp is the last resort when that has no entry or
    // no folder either.
    if (!userHome || !*userHome) {
        const passwd* entry = ::getpwuid(::getuid());
        userHome = entry ? entry->pw_dir : nullptr;
    }
    return fs::path(userHome && *userHome ? userHome : "/tmp") / ".config" / "tessel";
}

bool UXPersistentDomainStore::isValidDomainName(std::string_view name)
{
    // The name becomes a file name, so its length in bytes matters. 200 bytes and ".json" make
    // 205; the longest set-aside suffix adds 9 + 15 + 4, giving 233, and a temporary suffix adds
    // 11, giving 216. Both stay under the 255 bytes common on Linux file systems.
    if (name.empty() || name.size() > 200 || name.front() == '.')
        return false;
    if (name.find("..") != std::string_view::npos)
        return false;
    // Read as unsigned, so the bytes of non-ASCII UTF-8 letters (0x80 and up) pass; as signed
    // values they would be negative and fail the control character test.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

fs::path UXPersistentDomainStore::pathForDomain(std::string_view name) const
{
    return mFolder / (std::string(name) + ".json");
}

UXPersistentDomainStore::Load UXPersistentDomainStore::load(const fs::path& path, UXRef<UXDictionary>* domain,
                                                            std::string* problem) const
{
    // O_NOFOLLOW refuses a symbolic link in the last part of the path, which then counts as
    // corrupt below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // Only a file that does not exist is Missing. Other failures to open are Corrupt, so that
        // callers do not take an unreadable file for an absent one.
        if (errno == ENOENT)
            return Load::Missing;
        *problem = errnoText(errno);
        return Load::Corrupt;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer is about the very file that is
    // read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaximumFileSize) {
        *problem = !S_ISREG(info.st_mode) ? "not a regular file" : "too large";
        ::close(fd);
        return Load::Corrupt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *problem = errnoText(errno);
            ::close(fd);
            return Load::Corrupt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
        // The file can grow after fstat, so the limit is enforced on the bytes actually read as
        // well.
        if (bytes.size() > static_cast<size_t>(kMaximumFileSize)) {
            *problem = "too large";
            ::close(fd);
            return Load::Corrupt;
        }
    }
    ::close(fd);

    UXRef<UXError> error;
    UXRef<UXObject> value = UXPropertyList::propertyListWithJSONString(bytes, &error);
    UXRef<UXDictionary> dictionary = ux_dynamic_cast<UXDictionary>(value);
    // Two cases end here: JSON that parsed to something else, such as an array, and text that did
    // not parse, where the parser's own message is used if there is one.
    if (!dictionary) {
        *problem = value ? std::string("the top level is not a dictionary")
                         : (error ? error->localizedDescription()->UTF8String() : std::string("malformed"));
        return Load::Corrupt;
    }
    *domain = dictionary;
    return Load::Loaded;
}

bool UXPersistentDomainStore::setAside(const fs::path& path, const std::string& problem) const
{
    const std::string base = path.string() + ".corrupt-" + timestampForName();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The first try has the bare timestamp and later ones add -1 to -999, so several copies
        // set aside in the same second get different names.
        std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // Never replace an earlier set-aside copy.
        int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without RENAME_NOREPLACE: a hard link fails on an existing name too.
            result = ::link(path.c_str(), target.c_str());
            // After the link the file has both names; removing the old one completes the move.
            if (result == 0)
                ::unlink(path.c_str());
        }
        if (result == 0) {
            UXLog("UXUserDefaults: the preferences file %s could not be read (%s); it was set aside as %s "
                  "and the domain starts empty",
                  path.c_str(), problem.c_str(), target.c_str());
            return true;
        }
        // Only a name already taken is worth another try; a different error would come back for
        // every name.
        if (errno != EEXIST)
            break;
    }
    UXLog("UXUserDefaults: the preferences file %s could not be read (%s) nor set aside (%s); it is left "
          "untouched and will not be overwritten",
          path.c_str(), problem.c_str(), errnoText(errno).c_str());
    return false;
}

UXRef<UXDictionary> UXPersistentDomainStore::readDomain(std::string_view name, UXRef<UXError>* error)
{
    // Null with an error means a bad name, null without one means there is no file, and an empty
    // dictionary means the file was corrupt.
    if (!isValidDomainName(name)) {
        UXSetError(error, defaultsError(UXUserDefaultsInvalidDomainNameError,
                                        "\"" + std::string(name) + "\" is not a valid preference domain name"));
        return {};
    }
    std::lock_guard<std::mutex> lock(mMutex);
    fs::path path = pathForDomain(name);
    UXRef<UXDictionary> domain;
    std::string problem;
    switch (load(path, &domain, &problem)) {
    case Load::Loaded:
        return domain;
    case Load::Corrupt:
        // The result is not needed here: if the file could not be moved it stays in place, and
        // writeDomain tries again before it writes.
        setAside(path, problem);
        return UXDictionary::dictionary();
    case Load::Missing:
        break;
    }
    return {};
}

bool UXPersistentDomainStore::ensureFolder(UXRef<UXError>* error) const
{
    int failure = 0;
    if (!makeFolders(mFolder, &failure)) {
        UXSetError(error, defaultsError(UXUserDefaultsWriteError,
                                        "cannot create the folder " + mFolder.string() + ": " + errnoText(failure),
                                        mFolder));
        return false;
    }
    struct stat info {};
    // 077 covers the group and other bits. A folder with mode 0755 gives 055, which is not zero,
    // so it is set to 0700; one with 0700 is left alone.
    if (::stat(mFolder.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
        ::chmod(mFolder.c_str(), 0700); // our own folder: keep it owner-only
    return true;
}

bool UXPersistentDomainStore::writeDomain(std::string_view name, const UXDictionary* domain, UXRef<UXError>* error)
{
    if (!isValidDomainName(name)) {
        UXSetError(error, defaultsError(UXUserDefaultsInvalidDomainNameError,
                                        "\"" + std::string(name) + "\" is not a valid preference domain name"));
        return false;
    }
    // Stands in for a null domain, which is therefore written as an empty dictionary; removeDomain
    // is the call that deletes the file.
    UXRef<UXDictionary> empty = UXDictionary::dictionary();
    UXRef<UXError> encodeError;
    // Encoded before the lock is taken or the disk touched, so a value that cannot be stored
    // leaves the existing file as it was.
    std::optional<std::string> encoded =
        UXPropertyList::JSONStringWithPropertyList(domain ? domain : empty.get(), UXPropertyList::Format::Pretty,
                                                   &encodeError);
    if (!encoded) {
        UXSetError(error, defaultsError(UXUserDefaultsInvalidValueError,
                                        "the domain \"" + std::string(name) + "\" holds a value a property list cannot store: "
                                            + (encodeError ? encodeError->localizedDescription()->UTF8String() : "")));
        return false;
    }

    std::lock_guard<std::mutex> lock(mMutex);
    if (!ensureFolder(error))
        return false;
    fs::path path = pathForDomain(name);
    {
        UXRef<UXDictionary> existing;
        std::string problem;
        // The old file is loaded only to learn whether it is corrupt. The rename below would
        // destroy its contents, so the write is refused if it cannot be moved away.
        if (load(path, &existing, &problem) == Load::Corrupt && !setAside(path, problem)) {
            UXSetError(error, defaultsError(UXUserDefaultsCorruptFileInTheWayError,
                                            "the corrupt file " + path.string() + " cannot be set aside", path));
            return false;
        }
    }

    // Made in the same folder as the target, because rename replaces a file atomically only within
    // one file system. mkostemp writes the unique name over the X characters in place.
    std::string temporary = path.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // created 0600
    if (fd < 0) {
        UXSetError(error, defaultsError(UXUserDefaultsWriteError,
                                        "cannot create a file in " + mFolder.string() + ": " + errnoText(errno), path));
        return false;
    }
    // The chain stops at the first failing step. The fsync must come before the rename, or a crash
    // could leave the final name on a file whose data never reached the disk.
    bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, *encoded + "\n") && ::fsync(fd) == 0;
    // Saved at once, because the close below can change errno. A close error counts only if all
    // went well before it, so the first cause is the one reported.
    int failure = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    // An incomplete file is never renamed, as the first test ends the condition. On either failure
    // the temporary file is deleted and the previous domain file stays.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (written)
            failure = errno;
        ::unlink(temporary.c_str());
        UXSetError(error, defaultsError(UXUserDefaultsWriteError,
                                        "cannot write " + path.string() + ": " + errnoText(failure), path));
        return false;
    }
    // Make the rename itself durable.
    int folderFd = ::open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or flush the folder is not reported: by now the new file is in place under
    // its final name.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool UXPersistentDomainStore::removeDomain(std::string_view name, UXRef<UXError>* error)
{
    if (!isValidDomainName(name)) {
        UXSetError(error, defaultsError(UXUserDefaultsInvalidDomainNameError,
                                        "\"" + std::string(name) + "\" is not a valid preference domain name"));
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    fs::path path = pathForDomain(name);
    // A file that is already gone counts as success, so removing a domain twice is fine.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        UXSetError(error, defaultsError(UXUserDefaultsWriteError,
                                        "cannot remove " + path.string() + ": " + errnoText(errno), path));
        return false;
    }
    return true;
}
