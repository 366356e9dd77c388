/*
 * Turns an anchor into the URL of a help page, then either hands the request to a recorder or
 * starts the desktop's opener on it. Anchors come from a map filled on first use by scanning the
 * book folder's HTML pages. The folder, the map and its read flag are guarded by the instance's
 * mutex, while the process-wide recorder has a mutex of its own. The two are never held together,
 * and neither is held while the recorder runs, so a recorder may call back into the manager.
 */
#include "platform/services/UXHelpManager.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXPathUtilities.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "platform/services/UXFileManager.h"
#include "platform/services/UXResourceFolder.h"
#include "platform/services/UXTextFile.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <thread>
#include <utility>

extern char** environ;

namespace {

constexpr const char* kOpener = "xdg-open";
constexpr const char* kIndexPage = "index.html";

std::mutex& recorderMutex()
{
    static std::mutex mutex;
    return mutex;
}

UXHelpManager::Recorder& recorder()
{
    static UXHelpManager::Recorder installed;
    return installed;
}

// The name must match exactly, case included; an empty book counts as the platform's.
bool isPlatformBook(std::string_view book) { return book.empty() || book == UXHelpManager::kPlatformBookName; }

bool hasDisplay()
{
    // A variable that is set but empty counts as no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

} // namespace

UXHelpManager* UXHelpManager::sharedHelpManager()
{
    static UXHelpManager* manager = UX::make<UXHelpManager>().leak();
    return manager;
}

UXHelpManager::Recorder UXHelpManager::setRecorder(Recorder replacement)
{
    std::lock_guard<std::mutex> lock(recorderMutex());
    // The former recorder goes back to the caller, who can reinstall it later. A request that has
    // already copied the former one still reports to it.
    return std::exchange(recorder(), std::move(replacement));
}

std::string UXHelpManager::bookFolder() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return folderLocked();
}

std::string UXHelpManager::folderLocked() const
{
    // The default is worked out on each call and not stored, so setting an empty folder returns to
    // the resources' book.
    return mBookFolder.empty() ? UXPathUtilities::appendingPathComponent(UXResourceFolder::path(), "help") : mBookFolder;
}

void UXHelpManager::setBookFolder(std::string folder)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mBookFolder = std::move(folder);
    // Flag and map are reset together: with the flag left true the new book would never be
    // scanned, and with old entries left in the map they would win over the new book's.
    mAnchorsRead = false;
    mAnchors.clear();
}

void UXHelpManager::readAnchors()
{
    if (mAnchorsRead)
        return;
    // Set before the scan, so a missing or unreadable folder is not tried again on each request;
    // only setBookFolder allows another scan.
    mAnchorsRead = true;
    const std::string folder = folderLocked();
    UXRef<UXArray> names = UXFileManager::defaultManager()->contentsOfDirectoryAtPath(folder);
    if (!names)
        return;
    // Captures the text between double quotes: id="mh40752" gives mh40752. An empty id does not
    // match. Being static, the pattern is compiled once.
    static const std::regex idAttribute(R"re(\bid\s*=\s*"([^"]+)")re");
    for (size_t i = 0; i < names->count(); ++i) {
        const std::string name = names->objectAtIndexAs<UXString>(i)->UTF8String();
        if (UXPathUtilities::pathExtension(name) != "html")
            continue;
        UXRef<UXString> page =
            UXTextFile::stringWithContentsOfFile(UXPathUtilities::appendingPathComponent(folder, name), UXUTF8StringEncoding);
        if (!page)
            continue;
        // The regex iterators point into this text, so it has to stay in place for the whole loop.
        const std::string& text = page->UTF8String();
        // emplace keeps the first entry, so when two pages hold the same id, the page listed first
        // by the file system gets the anchor.
        for (std::sregex_iterator it(text.begin(), text.end(), idAttribute), end; it != end; ++it)
            mAnchors.emplace((*it)[1].str(), name);
    }
}

// Works out the target without showing it. An anchor found in mixer.html gives that page's URL
// plus "#" and the anchor; an unknown one gives the index's URL with no fragment. A foreign book
// comes back with found false and an empty URL.
UXHelpRequest UXHelpManager::requestForAnchor(std::string_view anchor, std::string_view book)
{
    UXHelpRequest request;
    request.anchor = anchor;
    request.book = book;
    if (!isPlatformBook(book))
        return request;
    // Held during the scan as well, so a second caller waits for the complete map instead of
    // searching a half-filled one.
    std::lock_guard<std::mutex> lock(mMutex);
    readAnchors();
    const std::string folder = folderLocked();
    const auto found = mAnchors.find(request.anchor);
    request.found = found != mAnchors.end();
    const std::string page = request.found ? found->second : kIndexPage;
    // Checked on every request because the map may be older than the folder. If the anchor's page
    // has gone since the scan, found stays true while the URL stays empty; the index is not
    // substituted.
    if (!UXFileManager::defaultManager()->fileExistsAtPath(UXPathUtilities::appendingPathComponent(folder, page)))
        return request;
    UXRef<UXURL> url = UXURL::fileURLWithPathIsDirectory(UXPathUtilities::appendingPathComponent(folder, page), false);
    if (!url)
        return request;
    request.url = url->absoluteString();
    // Only the anchor is encoded; the "#" has to stay bare to start the fragment.
    if (request.found)
        request.url += "#" + UXURL::percentEncodedComponent(request.anchor);
    return request;
}

bool UXHelpManager::openHelpAnchor(const UXString* anchor, const UXString* book)
{
    // Null objects become empty views: a null anchor is then refused, and a null book means the
    // platform's.
    return openHelpAnchor(anchor ? anchor->view() : std::string_view(), book ? book->view() : std::string_view());
}

bool UXHelpManager::openHelpAnchor(std::string_view anchor, std::string_view book)
{
    if (anchor.empty())
        return false;
    const UXHelpRequest request = requestForAnchor(anchor, book);
    // Tested before the recorder is fetched, so requests for foreign books are logged but never
    // recorded.
    if (!isPlatformBook(book)) {
        UXLog("Help: the help book \"%s\" is not installed (anchor \"%s\")", std::string(book).c_str(),
              request.anchor.c_str());
        return false;
    }
    if (!request.found)
        UXLog("Help: the help book has no anchor \"%s\"; showing its index", request.anchor.c_str());
    Recorder record;
    {
        // The recorder is copied under the lock and called after it is released. A recorder that
        // calls setRecorder would otherwise deadlock, and the copy stays alive even if it is
        // replaced during the call.
        std::lock_guard<std::mutex> lock(recorderMutex());
        record = recorder();
    }
    // Comes before the URL and display checks, so a recorded request answers true even with an
    // empty URL or on a machine without a display.
    if (record) {
        record(request);
        return true;
    }
    if (request.url.empty()) {
        UXLog("Help: there is no help book in \"%s\"", bookFolder().c_str());
        return false;
    }
    if (!hasDisplay()) {
        UXLog("Help: no display to show %s on", request.url.c_str());
        return false;
    }
    return launch(request.url);
}

bool UXHelpManager::launch(const std::string& url)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of its own, so a Ctrl-C meant for the host does not reach the viewer.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own process id its group id; it takes effect only with the flag
    // set above.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The argument array takes non-const char pointers, so writable local copies are used.
    std::string program = kOpener;
    std::string argument = url;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, which is why the message is built from status
    // and not from errno.
    const int status = ::posix_spawnp(&child, kOpener, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
        UXLog("Help: could not start %s: %s", kOpener, std::strerror(status));
        return false;
    }
    // Not waited for here; reaped when it ends.
    std::thread([child] {
        int ignored = 0;
        // Only an interrupted wait is repeated; any other error ends the thread. The process id is
        // captured by value because launch has returned by then.
        while (::waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
