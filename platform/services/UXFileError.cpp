/*
 * Builds the errors of the file services and the phrases they are put together from. posix() and
 * error() both end in the local make(), which joins the texts and stores the path beside them;
 * they differ in the domain and in where the reason comes from. No state is kept between calls.
 */
#include "platform/services/UXFileError.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXString.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

namespace {

UXRef<UXError> make(std::string_view domain, int64_t code, std::string_view what, std::string_view reason,
                    std::string_view path)
{
    std::string description(what);
    description += ": ";
    description += reason;
    // "already exists" gets a full stop and "already exists." keeps its one. back() is valid even
    // for empty texts, since ": " was added.
    if (description.back() != '.')
        description += '.';
    return UXError::errorWithDomain(domain, code,
                                    UXDictionary::dictionaryWithEntries({
                                        {UXStr(UXLocalizedDescriptionKey), UXStr(description)},
                                        {UXStr(UXFilePathErrorKey), UXStr(path)},
                                    }));
}

} // namespace

UXRef<UXError> UXFileError::posix(int code, std::string_view what, std::string_view path, std::string_view reason)
{
    // Both branches give a std::string, which lives until make() returns, so the view passed on
    // stays valid.
    return make(UXPOSIXErrorDomain, code, what, reason.empty() ? reasonOf(code) : std::string(reason), path);
}

std::string UXFileError::reasonOf(int code)
{
    std::string reason = std::strerror(code);
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    if (!reason.empty())
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

UXRef<UXError> UXFileError::error(int64_t code, std::string_view what, std::string_view reason, std::string_view path)
{
    return make(UXFileErrorDomain, code, what, reason, path);
}

std::string UXFileError::quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

std::string UXFileError::kindOfFile(unsigned mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISREG(mode))
        return "a regular file";
    return "not a regular file";
}
