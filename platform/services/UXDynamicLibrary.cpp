#include "platform/services/UXDynamicLibrary.h"

#include <dlfcn.h>

void* UXDynamicLibrary::lookUp(const char* libraryPath, const char* symbolName, bool onlyLoaded)
{
    if (!libraryPath || !*libraryPath || !symbolName || !*symbolName)
        return nullptr;
    // The handle is kept: closing it could unload the library under the address we answer.
    void* handle = dlopen(libraryPath, RTLD_LAZY | RTLD_LOCAL | (onlyLoaded ? RTLD_NOLOAD : 0));
    if (!handle)
        return nullptr;
    dlerror();
    return dlsym(handle, symbolName);
}

void* UXDynamicLibrary::lookUpSymbol(const char* libraryPath, const char* symbolName)
{
    return lookUp(libraryPath, symbolName, false);
}

void* UXDynamicLibrary::lookUpSymbolInLoadedLibrary(const char* libraryPath, const char* symbolName)
{
    return lookUp(libraryPath, symbolName, true);
}

bool UXDynamicLibrary::isLibraryLoaded(const char* libraryPath)
{
    if (!libraryPath || !*libraryPath)
        return false;
    void* handle = dlopen(libraryPath, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle); // drops only the reference this query took
    return true;
}
