/*
 * Answers questions about paths, lists folders, makes folders, copies and compares regular files,
 * and looks up standard folders. The methods keep no state of their own: each works from the path
 * or URL it is given and reports failures through UXFileError. Both listing methods share
 * listFolder, which owns the directory stream and hands over one entry at a time. Copying and
 * comparing open their files first and check the kind on the open descriptor, so the file checked
 * is the file read. findFolder builds on fileExistsAtPath and createDirectoryAtPath.
 */
#include "platform/services/UXFileManager.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXError.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXPathUtilities.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "platform/services/UXFileDescriptor.h"
#include "platform/services/UXFileError.h"
#include "platform/services/UXTemporaryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// 65536 bytes. The copy and the comparison both take a read shorter than their buffer of this size
// as the end of the file.
constexpr size_t kCopyBlock = 64 * 1024;

UXFileEntryKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return UXFileEntryKind::RegularFile;
    if (S_ISDIR(mode))
        return UXFileEntryKind::Folder;
    if (S_ISLNK(mode))
        return UXFileEntryKind::SymbolicLink;
    // FIFOs, devices and sockets all end here. SymbolicLink above can come only from a mode taken
    // with lstat, since stat has already followed the link.
    return UXFileEntryKind::Other;
}

// Calls `entry` with each entry's name and whether it is itself a folder, in the order readdir
// gives them; false with *errorCode set when the folder cannot be read.
bool listFolder(std::string_view path, int* errorCode, const std::function<void(const char*, bool)>& entry)
{
    UXFileDescriptor folder = UXFileDescriptor::openFolder(path, errorCode);
    if (!folder.isValid())
        return false;
    // fdopendir takes the descriptor over only when it succeeds. Until then folder still owns it
    // and closes it on the failure path.
    DIR* stream = ::fdopendir(folder.get());
    if (!stream) {
        *errorCode = errno;
        return false;
    }
    const int fd = folder.release(); // the stream owns it now
    for (;;) {
        // readdir answers null both at the end and on an error, and only errno tells them apart.
        // It is cleared in each round because the fstatat below or the callback may have left a
        // value in it.
        errno = 0;
        const dirent* item = ::readdir(stream);
        if (!item)
            break;
        const char* name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        bool isFolder = item->d_type == DT_DIR;
        // Some file systems do not give the type in the entry, so it is asked for separately. The
        // link itself is examined, which matches DT_DIR: a link to a folder is not a folder here.
        // An entry that cannot be examined counts as no folder.
        if (item->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        entry(name, isFolder);
    }
    // Saved before closedir, which may change errno.
    const int readError = errno;
    ::closedir(stream);
    if (readError != 0) {
        *errorCode = readError;
        return false;
    }
    return true;
}

// Whether the bytes are UTF-8 as they are (UXString would replace what is not).
bool isUTF8Name(const char* name) { return UXStr(name)->UTF8String() == name; }

// One row of the table findFolder searches by domain and type. The path is raw: findFolder may put
// a root in front of it and standardizes it before use.
struct StandardFolder {
    int16_t domain;
    uint32_t type;
    const char* path;
};

constexpr StandardFolder kStandardFolders[] = {
    {kUXSystemDomain, kUXSoundBankFolderType, "/usr/share/sounds/sf2"},
    {kUXUserDomain, kUXSoundBankFolderType, "~/Library/Audio/Sounds/Banks"},
};

std::string fourCharacters(uint32_t code)
{
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Takes the bytes from the highest down and puts "?" for those outside printable ASCII:
        // 0x41420043 gives 'AB?C'. Bytes from 0x80 up fail one of the two tests whether char is
        // signed or not.
        const char c = static_cast<char>((code >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text + "'";
}

} // namespace

UXFileManager* UXFileManager::defaultManager()
{
    // The reference is given up, so no static destructor takes the manager away at exit while
    // other code may still call it.
    static UXFileManager* manager = UX::make<UXFileManager>().leak();
    return manager;
}

bool UXFileManager::fileExistsAtPath(std::string_view path, bool* isDirectory) const
{
    struct stat info {};
    // stat follows links, so a link whose target is gone answers false. So does a path that cannot
    // be examined, for example for want of search permission on a folder above it.
    const bool exists = !path.empty() && ::stat(std::string(path).c_str(), &info) == 0;
    if (isDirectory)
        *isDirectory = exists && S_ISDIR(info.st_mode);
    return exists;
}

UXFileEntryKind UXFileManager::entryKindAtPath(std::string_view path, bool traverseLink) const
{
    struct stat info {};
    const std::string full(path);
    // With traverseLink a link answers the kind of its target, or None when the target is missing.
    // Without it the link itself is examined and answers SymbolicLink either way.
    if (full.empty() || (traverseLink ? ::stat(full.c_str(), &info) : ::lstat(full.c_str(), &info)) != 0)
        return UXFileEntryKind::None;
    return kindOfMode(info.st_mode);
}

UXRef<UXArray> UXFileManager::contentsOfDirectoryAtPath(std::string_view path, UXRef<UXError>* error) const
{
    UXRef<UXMutableArray> names = UXMutableArray::array();
    int code = 0;
    // Names that are not UTF-8 are left out, since as a UXString they would no longer name the
    // entry. The rest keep the order of readdir, which is not sorted.
    if (!listFolder(path, &code, [&](const char* name, bool) {
            if (isUTF8Name(name))
                names->addObject(UXStr(name).get());
        })) {
        UXSetError(error, UXFileError::posix(code, "Could not list the folder " + UXFileError::quoted(path), path));
        return {};
    }
    return names;
}

UXRef<UXArray> UXFileManager::contentsOfDirectoryAtURL(const UXURL* url, UXRef<UXError>* error) const
{
    // A null URL is refused like one of another scheme, with "(null)" standing in for its text.
    if (!url || !url->isFileURL()) {
        const std::string text = url ? url->absoluteString() : std::string("(null)");
        UXSetError(error, UXFileError::posix(EINVAL, "Could not list the folder " + UXFileError::quoted(text) +
                                                         ", which is not a file URL", text));
        return {};
    }
    const std::string path = url->path();
    UXRef<UXMutableArray> entries = UXMutableArray::array();
    int code = 0;
    // isFolder comes from the listing, so the URL is told what the entry is. A link to a folder is
    // passed as not being one.
    if (!listFolder(path, &code, [&](const char* name, bool isFolder) {
            if (isUTF8Name(name))
                entries->addObject(
                    UXURL::fileURLWithPathIsDirectory(UXPathUtilities::appendingPathComponent(path, name), isFolder).get());
        })) {
        UXSetError(error, UXFileError::posix(code, "Could not list the folder " + UXFileError::quoted(path), path));
        return {};
    }
    return entries;
}

UXRef<UXString> UXFileManager::destinationOfSymbolicLinkAtPath(std::string_view path, UXRef<UXError>* error) const
{
    const std::string link(path);
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            UXSetError(error, UXFileError::posix(errno, "Could not read the symbolic link " + UXFileError::quoted(path), path));
            return {};
        }
        // readlink cuts a long target short without an error and adds no terminating zero. A
        // length equal to the buffer may thus be a cut one, and only a smaller length is taken as
        // whole. A target of 300 bytes fills the first 256, the buffer grows to 512, and the
        // second call answers 300.
        if (static_cast<size_t>(length) < buffer.size())
            return UXStr(std::string_view(buffer.data(), static_cast<size_t>(length)));
        buffer.resize(buffer.size() * 2);
    }
}

bool UXFileManager::createDirectoryAtPath(std::string_view path, bool withIntermediateDirectories,
                                          UXRef<UXError>* error) const
{
    const std::string what = "Could not create the folder " + UXFileError::quoted(path);
    if (path.empty()) {
        UXSetError(error, UXFileError::posix(ENOENT, what, path));
        return false;
    }
    const std::string full(path);
    if (!withIntermediateDirectories) {
        // An existing folder is a failure here (EEXIST), unlike in the branch with intermediate
        // folders. The process umask can take bits away from 0755.
        if (::mkdir(full.c_str(), 0755) != 0) {
            UXSetError(error, UXFileError::posix(errno, what, path));
            return false;
        }
        return true;
    }
    // Each prefix ending before a "/", then the whole path.
    for (size_t end = full.find('/', 1);; end = full.find('/', end + 1)) {
        // "/a/b/c" gives "/a", "/a/b" and "/a/b/c" in turn. The search starts at index 1, so a
        // leading "/" is never a prefix of its own with nothing in it.
        const std::string prefix = full.substr(0, end);
        const bool last = end == std::string::npos;
        // A prefix ending in "/" names a folder already dealt with, as with "a//b" or a trailing
        // slash, so mkdir is skipped for it. For "/" alone nothing is made and the call succeeds.
        if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), 0755) != 0) {
            // Copied at once, since later calls may change errno.
            const int code = errno;
            struct stat info {};
            if (code != EEXIST) {
                UXSetError(error, UXFileError::posix(code, what, prefix,
                                                     UXFileError::quoted(prefix) + " cannot be made: " + UXFileError::reasonOf(code)));
                return false;
            }
            // Something exists already, perhaps made by another process a moment ago. stat follows
            // links, so a link to a folder will do, while a file or a link without a target stops
            // the work. Folders made before a failure stay.
            if (::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
                UXSetError(error, UXFileError::posix(ENOTDIR, what, prefix,
                                                     UXFileError::quoted(prefix) + " is in the way and is not a folder"));
                return false;
            }
        }
        if (last)
            return true;
    }
}

bool UXFileManager::copyItemAtPath(std::string_view source, std::string_view destination, UXRef<UXError>* error) const
{
    const std::string what = "Could not copy " + UXFileError::quoted(source) + " to " + UXFileError::quoted(destination);
    int code = 0;
    struct stat sourceInfo {};
    UXFileDescriptor input = UXFileDescriptor::openForReading(source, &sourceInfo, &code);
    if (!input.isValid()) {
        UXSetError(error, UXFileError::posix(code, what, source));
        return false;
    }
    // Opening succeeds for folders and FIFOs too, so the kind is checked on the open descriptor
    // before anything is made at the destination.
    if (!S_ISREG(sourceInfo.st_mode)) {
        UXSetError(error, UXFileError::error(UXFileErrorNotRegularFile, what,
                                             "the source is " + UXFileError::kindOfFile(sourceInfo.st_mode) +
                                                 ", not a regular file",
                                             source));
        return false;
    }
    std::string folderPath, name;
    UXFileDescriptor folder = UXFileDescriptor::openContainingFolder(destination, &folderPath, &name, &code);
    if (!folder.isValid()) {
        // EISDIR is what openContainingFolder answers for a path that names no entry, such as one
        // ending in "/"; other codes come from opening the folder.
        UXSetError(error, UXFileError::posix(code, what, folderPath,
                                             code == EISDIR ? "the destination names no file"
                                                            : "its folder " + UXFileError::quoted(folderPath) +
                                                                  " cannot be opened: " + UXFileError::reasonOf(code)));
        return false;
    }
    // Shared by the early check and the final move, so both report an occupied destination in the
    // same words.
    const auto exists = [&] {
        UXSetError(error, UXFileError::posix(EEXIST, what, destination,
                                             UXFileError::quoted(destination) + " already exists"));
        return false;
    };
    struct stat existing {};
    // Links are not followed, so even a link without a target counts as occupying the name. This
    // check only spares a useless copy; the move at the end decides. Failures other than success
    // here are left for the later steps to report.
    if (::fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return exists();

    UXTemporaryFile output(folder.get());
    // The copy is written in the destination's own folder, so the final step is a move within one
    // folder. Mode 0600 keeps a half-written copy to its owner until the source's permissions are
    // applied.
    if (const int failure = output.create(0600)) {
        UXSetError(error, UXFileError::posix(failure, what, folderPath,
                                             "no temporary file can be made in " + UXFileError::quoted(folderPath) +
                                                 ": " + UXFileError::reasonOf(failure)));
        return false;
    }
    const auto failed = [&](int failure, const char* step) {
        UXSetError(error, UXFileError::posix(failure, what, destination, UXFileError::reasonOf(failure) + " while " + step));
        return false;
    };
    std::vector<char> buffer(kCopyBlock);
    for (;;) {
        const long count = UXFileDescriptor::readFully(input.get(), buffer.data(), buffer.size());
        if (count < 0)
            return failed(errno, "reading the source");
        // The count is tested first because the last round may read nothing, as with an empty
        // source.
        if (count > 0 && !UXFileDescriptor::writeFully(output.fd(), buffer.data(), static_cast<size_t>(count)))
            return failed(errno, "writing the copy");
        // A source of 150000 bytes is read as 65536, 65536 and 18928, and the third count ends the
        // loop. One of exactly 65536 needs a second round that reads 0.
        if (static_cast<size_t>(count) < buffer.size())
            break;
    }
    // Only the read, write and execute bits are passed on; set-user-ID, set-group-ID and sticky
    // bits are masked off. A source of mode 04755 asks for 0755.
    if (const int failure = output.finish(sourceInfo.st_mode & 0777))
        return failed(failure, "finishing the copy");
    // Moved into place without replacing anything that appeared meanwhile.
    if (const int failure = output.moveWithoutReplacing(name))
        return failure == EEXIST ? exists() : failed(failure, "moving the copy into place");
    return true;
}

// False means either different or not comparable; only the error tells the two apart, and it is
// set just for failures.
bool UXFileManager::contentsEqualAtPath(std::string_view first, std::string_view second, UXRef<UXError>* error) const
{
    const std::string what = "Could not compare " + UXFileError::quoted(first) + " with " + UXFileError::quoted(second);
    UXFileDescriptor files[2];
    struct stat info[2] {};
    const std::string_view paths[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        int code = 0;
        files[i] = UXFileDescriptor::openForReading(paths[i], &info[i], &code);
        if (!files[i].isValid()) {
            UXSetError(error, UXFileError::posix(code, what, paths[i]));
            return false;
        }
        if (!S_ISREG(info[i].st_mode)) {
            UXSetError(error, UXFileError::error(UXFileErrorNotRegularFile, what,
                                                 UXFileError::quoted(paths[i]) + " is " +
                                                     UXFileError::kindOfFile(info[i].st_mode) + ", not a regular file",
                                                 paths[i]));
            return false;
        }
    }
    // The same device and inode mean one file reached by two paths, such as a hard link or a
    // followed symbolic link, so there is nothing to read.
    if (info[0].st_dev == info[1].st_dev && info[0].st_ino == info[1].st_ino)
        return true;
    // Different sizes settle it without reading. Equal sizes do not, and a size of 0 is still read
    // through, as some special file systems report 0 for files with content.
    if (info[0].st_size != info[1].st_size)
        return false;
    std::vector<char> a(kCopyBlock), b(kCopyBlock);
    for (;;) {
        const long countA = UXFileDescriptor::readFully(files[0].get(), a.data(), a.size());
        // The second file is not read when the first has failed, so errno still belongs to the
        // file named in the error.
        const long countB = countA < 0 ? -1 : UXFileDescriptor::readFully(files[1].get(), b.data(), b.size());
        if (countA < 0 || countB < 0) {
            UXSetError(error, UXFileError::posix(errno, what, countA < 0 ? first : second));
            return false;
        }
        // memcmp runs only when the counts are equal, so it stays within what was read into both
        // buffers.
        if (countA != countB || std::memcmp(a.data(), b.data(), static_cast<size_t>(countA)) != 0)
            return false;
        // The counts are equal at this point, so one short block means that both files have ended
        // together.
        if (static_cast<size_t>(countA) < a.size())
            return true;
    }
}

UXRef<UXURL> UXFileManager::URLByResolvingAliasFileAtURL(const UXURL* url) const
{
    return UXRef<UXURL>(const_cast<UXURL*>(url));
}

UXRef<UXString> UXFileManager::findFolder(int16_t domain, uint32_t folderType, bool createFolder,
                                          UXRef<UXError>* error) const
{
    const StandardFolder* known = nullptr;
    for (const StandardFolder& folder : kStandardFolders)
        if (folder.domain == domain && folder.type == folderType)
            known = &folder;
    // The message spells the type as characters and the domain as a number. No path is known yet,
    // so the error carries an empty one.
    if (!known) {
        const std::string name = fourCharacters(folderType) + " folder of the domain " + std::to_string(domain);
        UXSetError(error, UXFileError::error(UXFileErrorUnknownFolder, "Could not find the " + name,
                                             "there is no such standard folder", ""));
        return {};
    }
    std::string path = known->path;
    // Only system folders move with the root: with TESSEL_SYSTEM_ROOT set to "/tmp/r", the sound
    // bank folder becomes "/tmp/r/usr/share/sounds/sf2". Unset and empty both leave the path
    // alone. It has to happen before the path is standardized, so that root and path are treated
    // as one.
    if (domain == kUXSystemDomain) {
        if (const char* root = std::getenv("TESSEL_SYSTEM_ROOT"); root && *root)
            path = std::string(root) + path;
    }
    path = UXPathUtilities::standardized(path);
    bool isFolder = false;
    // A folder that exists is answered whatever createFolder says, and anything else at the path
    // is an error even when creating is allowed.
    if (fileExistsAtPath(path, &isFolder)) {
        if (isFolder)
            return UXStr(path);
        UXSetError(error, UXFileError::posix(ENOTDIR, "Could not use the folder " + UXFileError::quoted(path), path));
        return {};
    }
    if (!createFolder) {
        UXSetError(error, UXFileError::posix(ENOENT, "There is no folder " + UXFileError::quoted(path), path));
        return {};
    }
    // Missing parents are made too, and on failure createDirectoryAtPath has already filled in the
    // error.
    if (!createDirectoryAtPath(path, true, error))
        return {};
    return UXStr(path);
}
