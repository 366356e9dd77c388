#pragma once
// Run-time symbol lookup by compiled name: the name carries a leading underscore, which is
// dropped before the lookup ("_cos" finds cos). Names shorter than two characters are refused.
// The library is opened by path with lazy binding; libraryName is descriptive only.

// Loads the library when needed; null when the name, library or symbol is missing.
void* lookUpLibrarySymbol(const char* symbolName, const char* libraryName, const char* libraryPath);
// The same, only in a library the process has already loaded.
void* lookUpLoadedLibrarySymbol(const char* symbolName, const char* libraryName, const char* libraryPath);
