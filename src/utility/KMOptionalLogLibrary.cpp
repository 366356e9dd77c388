/*
 * Opens the first acceptable shared object from a list of paths and resolves its entry points, all
 * or none. shared() does this once, with the fixed paths and the ownership check, and hands out
 * the same object from then on.
 */
#include "src/utility/KMOptionalLogLibrary.h"

#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>

namespace {

bool isRootOwnedAndProtected(const std::string& path)
{
    // stat follows symbolic links, so the target's owner and mode count; mode 0755 passes and 0775
    // does not.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool mayLoad(const std::string& path)
{
    // The folder counts too, because whoever can write there can replace the file.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return isRootOwnedAndProtected(path) && isRootOwnedAndProtected(folder);
}

} // namespace

KMOptionalLogLibrary KMOptionalLogLibrary::load(const std::vector<std::string>& paths, bool requireRootOwned)
{
    KMOptionalLogLibrary library;
    void* handle = nullptr;
    for (const std::string& path : paths) {
        if (requireRootOwned && !mayLoad(path))
            continue;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            library.mPath = path;
            // Opening ends the search, even when entry points then turn out to be missing.
            break;
        }
    }
    if (!handle)
        return library;
    // The handle stays open for the process: the entry points are used until it ends.
    library.initialize = reinterpret_cast<InitializeFunction>(dlsym(handle, kKMLogLibraryInitializeName));
    library.flush = reinterpret_cast<FlushFunction>(dlsym(handle, kKMLogLibraryFlushName));
    library.writeLine = reinterpret_cast<WriteLineFunction>(dlsym(handle, kKMLogLibraryWriteLineName));
    library.startNewLog = reinterpret_cast<StartNewLogFunction>(dlsym(handle, kKMLogLibraryStartNewLogName));
    library.mAvailable = library.initialize && library.flush && library.writeLine && library.startNewLog;
    // A partial set is cleared, so one non-null pointer implies all four.
    if (!library.mAvailable) {
        library.initialize = nullptr;
        library.flush = nullptr;
        library.writeLine = nullptr;
        library.startNewLog = nullptr;
    }
    return library;
}

const KMOptionalLogLibrary& KMOptionalLogLibrary::shared()
{
    static std::once_flag once;
    static KMOptionalLogLibrary* library = nullptr;
    std::call_once(once, [] {
        library = new KMOptionalLogLibrary(load({kKMLogLibraryPrimaryPath, kKMLogLibrarySecondaryPath}, true));
    });
    return *library;
}
