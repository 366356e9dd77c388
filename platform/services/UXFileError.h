#pragma once
// UXFileError: the errors the file services answer. Each names what failed and why in its
// localized description ("Could not copy "/a/x.wav" to "/b/x.wav": "/b/x.wav" already exists.")
// and carries the path concerned under UXFilePathErrorKey.
//
// System call failures are of UXPOSIXErrorDomain with the errno as code; the services' own
// refusals are of UXFileErrorDomain with the codes below.

#include "platform/base/UXError.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* UXFileErrorDomain = "UXFileErrorDomain";

enum : int64_t {
    UXFileErrorNotRegularFile = 1,   // a file to read or copy is a folder, FIFO, device or socket
    UXFileErrorFileTooLarge = 2,     // a text file above the size read whole
    UXFileErrorInvalidText = 3,      // bytes that are not text in the encoding asked for
    UXFileErrorUnencodableText = 4,  // text that the encoding asked for cannot hold
    UXFileErrorUnsupportedEncoding = 5,
    UXFileErrorUnknownFolder = 6,    // a folder type or domain the lookup does not know
};

class UXFileError {
public:
    // `what` says what was being done ("Could not copy "/a" to "/b""); the description is
    // "<what>: <reason>." (a POSIX reason is the errno text, starting in lower case).
    // A POSIX failure; the reason is the errno's text unless one is given.
    static UXRef<UXError> posix(int code, std::string_view what, std::string_view path, std::string_view reason = {});
    static UXRef<UXError> error(int64_t code, std::string_view what, std::string_view reason, std::string_view path);
    // The errno's text, starting in lower case ("no such file or directory").
    static std::string reasonOf(int code);
    // "\"" + path + "\""
    static std::string quoted(std::string_view path);
    // The kind of a non-regular file for a reason text: "a folder", "a FIFO", "a device", ….
    static std::string kindOfFile(unsigned mode);
};
