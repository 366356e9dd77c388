#pragma once
// UXFileDescriptor: an owned POSIX file descriptor (closed when it goes), and the ways the file
// services open files: regular files for reading without ever blocking, folders to work inside,
// and the folder holding a path.

#include <sys/stat.h>

#include <string>
#include <string_view>

class UXFileDescriptor {
public:
    UXFileDescriptor() = default;
    explicit UXFileDescriptor(int fd) : mFD(fd) {}
    ~UXFileDescriptor();
    UXFileDescriptor(UXFileDescriptor&& other) noexcept : mFD(other.release()) {}
    UXFileDescriptor& operator=(UXFileDescriptor&& other) noexcept;
    UXFileDescriptor(const UXFileDescriptor&) = delete;
    UXFileDescriptor& operator=(const UXFileDescriptor&) = delete;

    int get() const { return mFD; }
    bool isValid() const { return mFD >= 0; }
    int release();
    // Closes now; answers 0 or the errno of a failed close (a write the kernel could not keep).
    int close();

    // Opens the path (following links) for reading with O_NONBLOCK, so a FIFO or device never
    // blocks, and fills *info. Answers an invalid descriptor with *errorCode set when the open
    // fails; the caller checks the kind in *info.
    static UXFileDescriptor openForReading(std::string_view path, struct stat* info, int* errorCode);
    // Opens a folder to work inside (O_DIRECTORY); invalid with *errorCode set on failure.
    static UXFileDescriptor openFolder(std::string_view path, int* errorCode);
    // Opens the folder holding the path's last component ("." for a bare name): *folder gets the
    // folder's path and *name the component. A path that names no entry in a folder (empty, ending
    // in "/", or ending in "." or "..") answers EISDIR.
    static UXFileDescriptor openContainingFolder(std::string_view path, std::string* folder, std::string* name,
                                                 int* errorCode);
    // Reads up to size bytes, retrying interrupted and short reads until the end of the file;
    // answers the count read, or -1 with errno set.
    static long readFully(int fd, char* buffer, size_t size);
    // Writes every byte, retrying interrupted and short writes; false with errno set on failure.
    static bool writeFully(int fd, const char* data, size_t size);

private:
    int mFD = -1;
};
