#pragma once
// Small file helpers shared by the tests and benchmarks that write their own fixtures.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace FixtureFiles {

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Bytes this process has read through system calls so far ("rchar" of /proc/self/io), or none
// where the system does not say.
inline std::optional<uint64_t> bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return std::nullopt;
}

} // namespace FixtureFiles
