#pragma once
// Small helpers for tests of files: whole files as bytes, a folder's entry names, an error's text.

#include "platform/base/UXError.h"
#include "platform/base/UXRef.h"

#include <filesystem>
#include <set>
#include <string>

// The file's bytes ("" when it cannot be read).
std::string readFileBytes(const std::filesystem::path& path);
// Writes (replaces) the file with exactly these bytes.
void writeFileBytes(const std::filesystem::path& path, const std::string& bytes);
// The names in the folder, hidden ones included.
std::set<std::string> entryNames(const std::filesystem::path& folder);
// The error's localized description, or "(no error)".
std::string errorDescription(const UXRef<UXError>& error);
