/*
 * Keeps each thread's full name in thread-local storage and a shortened copy in the kernel, and
 * reads them back in that order.
 */
#include "src/utility/KMThreadName.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <pthread.h>

namespace {

thread_local std::string tThreadName;

// The kernel name every thread starts with: the process's command name, as /proc shows it.
const std::string& processCommandName()
{
    static std::once_flag once;
    static std::string name;
    std::call_once(once, [] {
        std::ifstream comm("/proc/self/comm");
        std::getline(comm, name);
    });
    return name;
}

} // namespace

void KMThreadName::setCurrent(const std::string& name)
{
    tThreadName = name;
    // The zero fill and the size minus one guarantee a terminator, which strncpy omits for long
    // names.
    char kernelName[16] = {};
    std::strncpy(kernelName, name.c_str(), sizeof kernelName - 1);
    pthread_setname_np(pthread_self(), kernelName);
}

std::string KMThreadName::current()
{
    // The full name comes first because the kernel's copy may be cut.
    if (!tThreadName.empty())
        return tThreadName;
    char kernelName[16] = {};
    if (pthread_getname_np(pthread_self(), kernelName, sizeof kernelName) != 0)
        return {};
    std::string name(kernelName);
    if (name == processCommandName())
        return {};
    return name;
}
