/*
 * Reads, writes and lists files through the standard library, and turns an error into text for
 * test messages.
 */
#include "tests/support/FileTestSupport.h"

#include "platform/base/UXString.h"

#include <fstream>
#include <iterator>

std::string readFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::string> entryNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    // Does not descend into subfolders, and throws if the folder cannot be opened.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string errorDescription(const UXRef<UXError>& error)
{
    return error ? error->localizedDescription()->UTF8String() : std::string("(no error)");
}
