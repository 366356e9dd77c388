/*
 * Reads and writes whole text files, with UXTextEncoding doing the conversion and UXFileError
 * wording the failures. Reading opens the file, checks its kind and size, collects the bytes and
 * decodes them last. Writing runs the other way: it encodes first, then opens the containing
 * folder, fills a UXTemporaryFile there and renames it over the target. Each early return leaves
 * closing and removal to the destructors of the local objects.
 */
#include "platform/services/UXTextFile.h"

#include "platform/base/UXError.h"
#include "platform/base/UXString.h"
#include "platform/services/UXFileDescriptor.h"
#include "platform/services/UXFileError.h"
#include "platform/services/UXTemporaryFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

UXRef<UXString> UXTextFile::stringWithContentsOfFile(std::string_view path, UXStringEncoding encoding,
                                                     UXRef<UXError>* error)
{
    const std::string what = "Could not read " + UXFileError::quoted(path) + " as " + UXTextEncoding::name(encoding) + " text";
    if (!UXTextEncoding::isSupported(encoding)) {
        UXSetError(error, UXFileError::error(UXFileErrorUnsupportedEncoding, what, "the encoding is not supported", path));
        return {};
    }
    int code = 0;
    struct stat info {};
    UXFileDescriptor file = UXFileDescriptor::openForReading(path, &info, &code);
    if (!file.isValid()) {
        UXSetError(error, UXFileError::posix(code, what, path));
        return {};
    }
    // The check uses the info filled in when the file was opened, so the path is not looked up a
    // second time.
    if (!S_ISREG(info.st_mode)) {
        UXSetError(error, UXFileError::error(UXFileErrorNotRegularFile, what,
                                             "it is " + UXFileError::kindOfFile(info.st_mode) + ", not a regular file", path));
        return {};
    }
    const auto tooLarge = [&] {
        UXSetError(error, UXFileError::error(UXFileErrorFileTooLarge, what,
                                             "it is larger than " + std::to_string(kMaxBytes) + " bytes", path));
        return UXRef<UXString>();
    };
    // An oversized file is refused here, before a buffer of its size is allocated.
    if (static_cast<unsigned long long>(info.st_size) > kMaxBytes)
        return tooLarge();
    // Read to the end rather than trusting the size: the file may grow meanwhile. One byte more
    // than the limit tells a file that grew past it.
    std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t used = 0;
    // A pass that leaves room in the buffer has met the end of the file. With a size of 100 the
    // buffer holds 101 bytes, so 100 bytes end the loop at once. If the file has grown to 250, the
    // passes fill 101 and then 202 bytes, and the third stops at 250 of 404.
    for (;;) {
        const long count = UXFileDescriptor::readFully(file.get(), bytes.data() + used, bytes.size() - used);
        if (count < 0) {
            UXSetError(error, UXFileError::posix(errno, what, path));
            return {};
        }
        used += static_cast<size_t>(count);
        if (used < bytes.size())
            break;
        if (used > kMaxBytes)
            return tooLarge();
        // The cap is one byte past the limit, so a file of exactly kMaxBytes still leaves a byte
        // free and is accepted, while a full buffer of that size means the file is too large. The
        // buffer starts with at least one byte, so doubling makes it grow even for a reported size
        // of 0.
        bytes.resize(std::min(bytes.size() * 2, kMaxBytes + 1));
    }
    bytes.resize(used);
    std::string reason;
    UXRef<UXString> text = UXTextEncoding::decode(bytes, encoding, &reason);
    if (!text)
        UXSetError(error, UXFileError::error(UXFileErrorInvalidText, what, reason, path));
    return text;
}

bool UXTextFile::writeToFile(const UXString* text, std::string_view path, UXStringEncoding encoding, UXRef<UXError>* error)
{
    const std::string what = "Could not write " + UXFileError::quoted(path) + " as " + UXTextEncoding::name(encoding) + " text";
    if (!UXTextEncoding::isSupported(encoding)) {
        UXSetError(error, UXFileError::error(UXFileErrorUnsupportedEncoding, what, "the encoding is not supported", path));
        return false;
    }
    std::string reason;
    // Null text counts as empty text.
    const std::optional<std::string> bytes = UXTextEncoding::encode(text ? text->view() : std::string_view(), encoding, &reason);
    if (!bytes) {
        UXSetError(error, UXFileError::error(UXFileErrorUnencodableText, what, reason, path));
        return false;
    }
    int code = 0;
    std::string folderPath, name;
    UXFileDescriptor folder = UXFileDescriptor::openContainingFolder(path, &folderPath, &name, &code);
    if (!folder.isValid()) {
        UXSetError(error, UXFileError::posix(code, what, path,
                                             code == EISDIR ? "the path names no file"
                                                            : "its folder " + UXFileError::quoted(folderPath) +
                                                                  " cannot be opened: " + UXFileError::reasonOf(code)));
        return false;
    }
    // An existing target keeps its permission bits; a folder there is refused before writing.
    struct stat existing {};
    // A link at the name is examined itself, not followed, because the rename replaces the link
    // and not the file it points to.
    const bool exists = ::fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        UXSetError(error, UXFileError::posix(EISDIR, what, path, "it is a folder"));
        return false;
    }
    // Declared after folder and so destroyed before it: the destructor's unlinkat still needs the
    // open folder descriptor.
    UXTemporaryFile output(folder.get());
    if (const int failure = output.create(0666)) {
        UXSetError(error, UXFileError::posix(failure, what, path,
                                             "no temporary file can be made in " + UXFileError::quoted(folderPath) +
                                                 ": " + UXFileError::reasonOf(failure)));
        return false;
    }
    // The error number is passed by value, so errno is captured before the calls that build the
    // message can change it.
    const auto failed = [&](int failure, const char* step) {
        UXSetError(error, UXFileError::posix(failure, what, path, UXFileError::reasonOf(failure) + " while " + step));
        return false;
    };
    if (!UXFileDescriptor::writeFully(output.fd(), bytes->data(), bytes->size()))
        return failed(errno, "writing");
    // The mask drops the file type and keeps the permission bits: 0100640 becomes 0640. Without a
    // regular file to copy from, the mode given to create stays, so 0666 under umask 022 gives
    // 0644.
    const bool keepsPermissions = exists && S_ISREG(existing.st_mode);
    if (const int failure = output.finish(keepsPermissions ? std::optional<mode_t>(existing.st_mode & 07777) : std::nullopt))
        return failed(failure, "writing");
    if (const int failure = output.replace(name))
        return failed(failure, "renaming the new file over the old one");
    return true;
}
