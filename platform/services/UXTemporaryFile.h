#pragma once
// UXTemporaryFile: a new file of a fresh hidden name (".tessel-<random>.tmp") in a folder, written
// and then moved to its real name. It is created exclusively and without following links
// (O_CREAT | O_EXCL | O_NOFOLLOW), so it can never be a file or link that was there before, and it
// is removed again when the object goes unless it was moved.
//
// Every call answers 0 or the errno of what failed.

#include "platform/services/UXFileDescriptor.h"

#include <sys/types.h>

#include <optional>
#include <string>

class UXTemporaryFile {
public:
    // The folder is an open folder descriptor that outlives this object.
    explicit UXTemporaryFile(int folder) : mFolder(folder) {}
    ~UXTemporaryFile();
    UXTemporaryFile(const UXTemporaryFile&) = delete;
    UXTemporaryFile& operator=(const UXTemporaryFile&) = delete;

    // Creates the file for writing with the mode given (the umask applies).
    int create(mode_t mode);
    int fd() const { return mFile.get(); }
    // Sets the permission bits when given, flushes the data to disk and closes the file.
    int finish(std::optional<mode_t> permissions);
    // Renames it to the name in the folder, replacing what is there (atomically).
    int replace(const std::string& name);
    // Moves it to the name in the folder without replacing anything (renameat2 with
    // RENAME_NOREPLACE, or link and unlink where the file system refuses that): EEXIST when
    // something is there, even if it appeared a moment ago.
    int moveWithoutReplacing(const std::string& name);

private:
    int mFolder;
    UXFileDescriptor mFile;
    std::string mName; // empty once moved or removed
};
