#pragma once
// The fuzz input as a file, for readers that take a path: one temporary file per process,
// rewritten with each input and removed at exit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

class FuzzInputFile {
public:
    // The file's path after the bytes were written to it, "" when writing failed.
    static const std::string& write(const uint8_t* data, size_t size)
    {
        static const std::string empty;
        const std::string& path = shared().mPath;
        int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descriptor < 0)
            return empty;
        bool written = true;
        while (size > 0 && written) {
            ssize_t count = ::write(descriptor, data, size);
            written = count > 0;
            if (written) {
                data += count;
                size -= size_t(count);
            }
        }
        ::close(descriptor);
        return written ? path : empty;
    }

private:
    FuzzInputFile()
    {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/tessel-fuzz-XXXXXX";
        int descriptor = ::mkstemp(pattern.data());
        if (descriptor >= 0) {
            ::close(descriptor);
            mPath = pattern;
        }
    }
    ~FuzzInputFile()
    {
        if (!mPath.empty())
            ::unlink(mPath.c_str());
    }
    static FuzzInputFile& shared()
    {
        static FuzzInputFile file;
        return file;
    }

    std::string mPath;
};
