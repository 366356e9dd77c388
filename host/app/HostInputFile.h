#pragma once
// HostInputFile: reads a file that tessel-host was told to read (a script, a saved state). A
// folder, a file that cannot be read and one larger than the limit are refused with one clear
// message; the size is checked before reading and again while reading, so a pipe or a device
// that never ends cannot fill the memory either.

#include <cstdint>
#include <string>

class HostInputFile {
public:
    // The whole file; throws HostError "cannot read the <what> <path>: <reason>".
    static std::string read(const std::string& path, const char* what, uint64_t maxBytes);
    // "4 MB" for a whole number of megabytes, else the bytes.
    static std::string sizeText(uint64_t bytes);
};
