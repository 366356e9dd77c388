#pragma once
// UXDynamicLibrary: run-time loading of shared libraries and lookup of their symbols.
//
// A library opened here stays loaded for the life of the process, so the addresses it answers
// stay valid; libraries are opened with lazy binding.

class UXDynamicLibrary {
public:
    // Opens the library at the path (loading it when needed) and answers the address of the
    // symbol, or null when the path, the library or the symbol is missing.
    static void* lookUpSymbol(const char* libraryPath, const char* symbolName);
    // The same, but only in a library the process has already loaded; never loads one.
    static void* lookUpSymbolInLoadedLibrary(const char* libraryPath, const char* symbolName);
    // Whether the library at the path is loaded in the process.
    static bool isLibraryLoaded(const char* libraryPath);

private:
    static void* lookUp(const char* libraryPath, const char* symbolName, bool onlyLoaded);
};
