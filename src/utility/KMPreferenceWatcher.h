#pragma once
// Watches preferences of application domains and hands each watched value to its handler: once
// when the watch starts, and again whenever the process gets the hang-up signal (SIGHUP), which is
// how an administrator asks a running program to re-read its settings.
//
// The signal handler only calls the handler installed before (when there was a real one) and
// wakes the watcher's own thread through a pipe; that thread does the re-read, under the lock,
// so preferences are never read and no lock is taken in signal context. Handlers therefore run on
// the calling thread for a new watch and on the watcher's thread after a hang-up.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "src/utility/KMMutex.h"
#include "src/utility/KMPreferenceHandler.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <vector>

class KMPreferenceWatcher {
public:
    // The process's watcher, created on first use; it installs the hang-up handler then.
    static KMPreferenceWatcher& shared();

    // Adds the watch unless the key is already watched in that domain, and calls the handler at
    // once with the current value when there is one.
    void watch(UXString* key, UXString* domain, const KMPreferenceHandler& handler);
    // Synchronises every watched domain (all four user and host combinations), then calls each
    // handler whose key has a value.
    void reReadAll();

    // How many hang-up re-reads the watcher's thread has finished.
    uint64_t hangUpReReadCount() const { return mHangUpReReads.load(); }
    size_t watchCount();

private:
    struct Entry {
        UXRef<UXString> key;
        UXRef<UXString> domain;
        KMPreferenceHandler handler;
    };

    KMPreferenceWatcher();
    void installHangUpHandler();
    void runHangUpThread();
    static void hangUpSignalHandler(int signal, siginfo_t* info, void* context);

    KMMutex mMutex{""};
    std::vector<UXRef<UXString>> mDomains;
    std::vector<Entry> mEntries;
    std::atomic<uint64_t> mHangUpReReads{0};
};
