#pragma once
// UXTextFile: a whole text file read or written at once, in UTF-8 (4) or the 8-bit Roman code
// page (30); see UXTextEncoding.
//
// Reading takes regular files only (a FIFO or device is refused at once, never waited on) of at
// most kMaxBytes. Bytes that are not text in the encoding are an error; nothing is replaced.
//
// Writing is atomic: the bytes go to a new temporary file in the target's folder, are flushed to
// disk, and the temporary file is renamed over the target, so readers see the old file or the
// new one, never a part. A target that exists keeps its permission bits; a new one gets 0666 less
// the umask. On any failure the temporary file is removed and the target is untouched. Text that
// the encoding cannot hold is refused before anything is written.
//
// Failures answer null or false and, when asked for, a UXError naming the path and the reason
// (see UXFileError).

#include "platform/base/UXRef.h"
#include "platform/services/UXTextEncoding.h"

#include <cstddef>
#include <string_view>

class UXError;
class UXString;

class UXTextFile {
public:
    static constexpr size_t kMaxBytes = 64 * 1024 * 1024;

    static UXRef<UXString> stringWithContentsOfFile(std::string_view path, UXStringEncoding encoding,
                                                    UXRef<UXError>* error = nullptr);
    static bool writeToFile(const UXString* text, std::string_view path, UXStringEncoding encoding,
                            UXRef<UXError>* error = nullptr);
};
