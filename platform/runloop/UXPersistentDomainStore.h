#pragma once
// UXPersistentDomainStore: the files behind user defaults. Each persistent domain is a
// dictionary stored as property-list JSON in "<folder>/<domain name>.json".
//
// Folder: $TESSEL_HOME when set (tests), else $XDG_CONFIG_HOME/tessel, else ~/.config/tessel.
// It is created owner-only (0700) and files are written owner-only (0600), atomically: a
// temporary file in the same folder is written, flushed to disk and renamed over the old one.
//
// Domain names are plain strings, but they become file names, so a name must not be able to
// leave the folder: empty names, "/", "\", "..", a leading ".", control characters and names
// longer than 200 bytes are rejected with UXUserDefaultsInvalidDomainNameError.
//
// A file that cannot be read or does not hold a dictionary is reported in the log, renamed to
// "<name>.json.corrupt-<YYYYMMDD-HHMMSS>" (never over an earlier one) and read as empty. Before a
// write replaces a file it checks the file the same way, so a corrupt file is never silently
// overwritten; when it cannot be set aside, the write is refused.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

class UXDictionary;
class UXError;

inline constexpr const char* UXUserDefaultsErrorDomain = "UXUserDefaultsErrorDomain";
enum : int64_t {
    UXUserDefaultsInvalidDomainNameError = 1,
    UXUserDefaultsWriteError = 2,
    // A corrupt file is in the way and could not be set aside.
    UXUserDefaultsCorruptFileInTheWayError = 3,
    // A value that a property list cannot hold.
    UXUserDefaultsInvalidValueError = 4,
};

class UXPersistentDomainStore : public UXObject {
    UX_CLASS(UXPersistentDomainStore, UXObject)
public:
    UXPersistentDomainStore() = default;
    // The folder from the environment (see above).
    bool init() override;
    bool init(const std::filesystem::path& folder);

    static std::filesystem::path defaultFolder();
    static bool isValidDomainName(std::string_view name);

    const std::filesystem::path& folder() const { return mFolder; }
    // The file of a valid domain name.
    std::filesystem::path pathForDomain(std::string_view name) const;

    // The stored dictionary; an empty one when the file was corrupt (and has been set aside).
    // Null when there is no file (*error untouched) or, with an error, for an invalid name.
    UXRef<UXDictionary> readDomain(std::string_view name, UXRef<UXError>* error = nullptr);
    bool writeDomain(std::string_view name, const UXDictionary* domain, UXRef<UXError>* error = nullptr);
    // Deletes the domain's file; a missing file is no error.
    bool removeDomain(std::string_view name, UXRef<UXError>* error = nullptr);

private:
    enum class Load { Missing, Loaded, Corrupt };
    Load load(const std::filesystem::path& path, UXRef<UXDictionary>* domain, std::string* problem) const;
    // Renames a corrupt file out of the way; false when it stays where it is.
    bool setAside(const std::filesystem::path& path, const std::string& problem) const;
    bool ensureFolder(UXRef<UXError>* error) const;

    std::filesystem::path mFolder;
    // Serialises file work within the process; separate processes rely on the atomic rename.
    std::mutex mMutex;
};
