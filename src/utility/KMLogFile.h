#pragma once
// A log file opened for appending, which may also hand lines to the optional diagnostics library.
// One process-wide instance, general(), takes the lines of scopes without a file of their own.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

class KMOptionalLogLibrary;

class KMLogFile {
public:
    KMLogFile() = default;
    KMLogFile(const KMLogFile&) = delete;
    KMLogFile& operator=(const KMLogFile&) = delete;
    ~KMLogFile();

    // The general output, created on first use and kept for the process.
    static KMLogFile& general();

    // Opens the path for appending, closing any file open before; a path that does not open
    // leaves the holder without a file and answers false.
    bool open(const char* path);
    void close();
    // Takes over an open file (or none), closing the old one.
    void replace(FILE* file);
    bool isOpen() const;

    // Writes the line and a newline and flushes; false when no file is open.
    bool writeLine(const char* line);

    // On, with the library available: marks the holder as using it and initialises the library
    // with the argument. Otherwise clears the mark and flushes the library with a 10 ms deadline.
    // The process's library unless another is given (tests); it must outlive its use.
    void useOptionalLibrary(const void* argument, bool on);
    void useOptionalLibrary(const KMOptionalLogLibrary& library, const void* argument, bool on);
    bool usesOptionalLibrary() const;
    // Hands the line to the library the holder uses; false when it uses none.
    bool writeLineToOptionalLibrary(int32_t level, const char* line) const;

private:
    mutable std::mutex mMutex;
    FILE* mFile = nullptr;
    const KMOptionalLogLibrary* mLibrary = nullptr; // the library in use, or none
};
