#include "src/utility/LookUpLibrarySymbol.h"

#include "platform/services/UXDynamicLibrary.h"

namespace {

// The name without its leading underscore; null for a name too short to have one.
const char* nameWithoutUnderscore(const char* symbolName)
{
    if (!symbolName || symbolName[0] == '\0' || symbolName[1] == '\0')
        return nullptr;
    return symbolName + 1;
}

} // namespace

void* lookUpLibrarySymbol(const char* symbolName, const char* /*libraryName*/, const char* libraryPath)
{
    const char* name = nameWithoutUnderscore(symbolName);
    return name ? UXDynamicLibrary::lookUpSymbol(libraryPath, name) : nullptr;
}

void* lookUpLoadedLibrarySymbol(const char* symbolName, const char* /*libraryName*/, const char* libraryPath)
{
    const char* name = nameWithoutUnderscore(symbolName);
    return name ? UXDynamicLibrary::lookUpSymbolInLoadedLibrary(libraryPath, name) : nullptr;
}
