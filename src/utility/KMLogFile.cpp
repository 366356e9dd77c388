/*
 * Holds one file opened for appending and an optional pointer to the diagnostics library, both
 * guarded by one mutex, so that no line is written to a file another thread is closing. Opening
 * and closing both end in replace, the one place where the held file changes. Writing to the file
 * and handing a line to the library are separate calls, and each answers whether it had somewhere
 * to write.
 */
#include "src/utility/KMLogFile.h"

#include "src/utility/KMHostTime.h"
#include "src/utility/KMOptionalLogLibrary.h"

KMLogFile::~KMLogFile()
{
    close();
}

KMLogFile& KMLogFile::general()
{
    // Never destroyed: lines may be logged while other static objects are being torn down.
    static KMLogFile* file = new KMLogFile();
    return *file;
}

bool KMLogFile::open(const char* path)
{
    FILE* file = path ? std::fopen(path, "a") : nullptr;
    replace(file);
    return file != nullptr;
}

void KMLogFile::close()
{
    replace(nullptr);
}

void KMLogFile::replace(FILE* file)
{
    std::lock_guard hold(mMutex);
    // Handing in the file already held keeps it open; closing it would leave mFile pointing at a
    // closed stream.
    if (mFile && mFile != file)
        std::fclose(mFile);
    mFile = file;
}

bool KMLogFile::isOpen() const
{
    std::lock_guard hold(mMutex);
    return mFile != nullptr;
}

bool KMLogFile::writeLine(const char* line)
{
    std::lock_guard hold(mMutex);
    if (!mFile)
        return false;
    std::fprintf(mFile, "%s\n", line);
    std::fflush(mFile);
    return true;
}

void KMLogFile::useOptionalLibrary(const void* argument, bool on)
{
    useOptionalLibrary(KMOptionalLogLibrary::shared(), argument, on);
}

void KMLogFile::useOptionalLibrary(const KMOptionalLogLibrary& library, const void* argument, bool on)
{
    std::lock_guard hold(mMutex);
    if (on && library.isAvailable()) {
        mLibrary = &library;
        library.initialize(argument);
        return;
    }
    // Also reached when on is true but the library is not available: the mark is cleared and
    // nothing is flushed.
    mLibrary = nullptr;
    if (library.isAvailable())
        library.flush(currentHostTime() + 10'000'000u);
}

bool KMLogFile::usesOptionalLibrary() const
{
    std::lock_guard hold(mMutex);
    return mLibrary != nullptr;
}

bool KMLogFile::writeLineToOptionalLibrary(int32_t level, const char* line) const
{
    std::lock_guard hold(mMutex);
    if (!mLibrary)
        return false;
    mLibrary->writeLine(level, line);
    return true;
}
