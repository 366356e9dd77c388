#include "src/utility/KMPreferenceWatcher.h"

#include "src/utility/KMPreferences.h"
#include "src/utility/KMThreadName.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// Set once before the handler is installed, read in signal context.
struct sigaction gPreviousHangUpAction {};
int gHangUpPipe[2] = {-1, -1};

// Takes the watcher's mutex unless this thread holds it already, and lets go only of a lock
// it took itself.
class WatcherLock {
public:
    explicit WatcherLock(KMMutex& mutex) : mMutex(mutex), mLocked(mutex.lock()) {}
    ~WatcherLock()
    {
        if (mLocked)
            mMutex.unlock();
    }
    WatcherLock(const WatcherLock&) = delete;
    WatcherLock& operator=(const WatcherLock&) = delete;

private:
    KMMutex& mMutex;
    bool mLocked;
};

} // namespace

KMPreferenceWatcher& KMPreferenceWatcher::shared()
{
    static KMPreferenceWatcher* watcher = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        watcher = new KMPreferenceWatcher();
        watcher->installHangUpHandler();
    });
    return *watcher;
}

KMPreferenceWatcher::KMPreferenceWatcher() = default;

void KMPreferenceWatcher::watch(UXString* key, UXString* domain, const KMPreferenceHandler& handler)
{
    if (!key || !domain)
        return;
    WatcherLock hold(mMutex);
    for (const Entry& entry : mEntries) {
        if (entry.key->isEqual(key) && entry.domain->isEqual(domain))
            return;
    }
    mEntries.push_back({key, domain, handler});
    bool knownDomain = false;
    for (const UXRef<UXString>& known : mDomains)
        knownDomain = knownDomain || known->isEqual(domain);
    if (!knownDomain)
        mDomains.push_back(domain);
    if (UXRef<UXObject> value = KMPreferences::copyAppValue(key, domain))
        handler(value.get());
}

void KMPreferenceWatcher::reReadAll()
{
    WatcherLock hold(mMutex);
    // Every (user, host) domain of each watched application is read again: the application
    // lookup searches all four, and a change in any of them should be seen.
    for (size_t i = 0; i < mDomains.size(); ++i) {
        for (KMPreferenceUser user : {KMPreferenceUser::Current, KMPreferenceUser::Any}) {
            for (KMPreferenceHost host : {KMPreferenceHost::Current, KMPreferenceHost::Any})
                KMPreferences::synchronize(mDomains[i], user, host, true);
        }
    }
    // By index, on a copy of each entry: a handler may add a watch (the lock lets this thread in
    // again), which can move the list.
    for (size_t i = 0; i < mEntries.size(); ++i) {
        Entry entry = mEntries[i];
        if (UXRef<UXObject> value = KMPreferences::copyAppValue(entry.key, entry.domain))
            entry.handler(value.get());
    }
}

size_t KMPreferenceWatcher::watchCount()
{
    WatcherLock hold(mMutex);
    return mEntries.size();
}

void KMPreferenceWatcher::hangUpSignalHandler(int signal, siginfo_t* info, void* context)
{
    int savedErrno = errno;
    const struct sigaction& previous = gPreviousHangUpAction;
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction)
            previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
        previous.sa_handler(signal);
    }
    // Wakes the watcher's thread; a full pipe already holds a pending wake-up.
    char byte = 1;
    ssize_t written = write(gHangUpPipe[1], &byte, 1);
    (void)written;
    errno = savedErrno;
}

void KMPreferenceWatcher::installHangUpHandler()
{
    if (pipe2(gHangUpPipe, O_CLOEXEC) != 0)
        return; // without the pipe the hang-up signal keeps whatever handling it had
    fcntl(gHangUpPipe[1], F_SETFL, fcntl(gHangUpPipe[1], F_GETFL) | O_NONBLOCK);
    std::thread([this] { runHangUpThread(); }).detach();

    struct sigaction action {};
    action.sa_sigaction = hangUpSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, &gPreviousHangUpAction);
}

void KMPreferenceWatcher::runHangUpThread()
{
    KMThreadName::setCurrent("KMPreferenceWatcher");
    char buffer[64];
    for (;;) {
        ssize_t count = read(gHangUpPipe[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        reReadAll();
        mHangUpReReads.fetch_add(1);
    }
}
