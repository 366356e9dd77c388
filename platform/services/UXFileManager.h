#pragma once
// UXFileManager: the folder and file services the editors use: what is at a path, a folder's
// entries, link texts, creating folders, copying and comparing regular files, and the standard
// folders looked up by domain and type. Paths are UTF-8 texts; see UXPathUtilities for the path
// texts themselves and UXTextFile for text files.
//
// Every failure answers false or null and, when the caller asks for it, a UXError whose localized
// description names the paths and the reason (see UXFileError).
//
// Copying is safe against a destination that changes meanwhile: the data goes to a temporary file
// created exclusively, without following links, in the destination's folder; it is flushed to
// disk and then moved to the destination's name without replacing anything (renameat2 with
// RENAME_NOREPLACE, or link and unlink where the file system refuses that), so a file or link
// that appears at the destination in the meantime is never overwritten or written through.
//
// There are no alias files on this platform: isAliasFileAtPath answers false and alias
// resolution answers its URL unchanged.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <cstdint>
#include <string_view>

class UXArray;
class UXError;
class UXString;
class UXURL;

enum class UXFileEntryKind { None, RegularFile, Folder, SymbolicLink, Other };

// Folder lookup domains and types.
inline constexpr int16_t kUXSystemDomain = -32768;   // the system's disk
inline constexpr int16_t kUXUserDomain = -32763;     // the user's home folder
inline constexpr uint32_t kUXSoundBankFolderType = 0x62616E6B; // 'bank'

class UXFileManager : public UXObject {
    UX_CLASS(UXFileManager, UXObject)
public:
    UXFileManager() = default;
    bool init() override { return true; }
    static UXFileManager* defaultManager();

    // Whether something exists at the path, following links (a dangling link answers false);
    // *isDirectory tells whether it is a folder.
    bool fileExistsAtPath(std::string_view path, bool* isDirectory = nullptr) const;
    // The kind of the entry itself, or with traverseLink of what a link leads to (None for a
    // dangling one); None when there is nothing.
    UXFileEntryKind entryKindAtPath(std::string_view path, bool traverseLink = false) const;

    // The names of a folder's entries (UXString), in the order the file system lists them, hidden
    // ones included, "." and ".." left out. Names that are not UTF-8 cannot be given as texts and
    // are left out.
    UXRef<UXArray> contentsOfDirectoryAtPath(std::string_view path, UXRef<UXError>* error = nullptr) const;
    // The same entries as absolute file URLs (UXURL); an entry that is itself a folder (not a link
    // to one) ends in "/".
    UXRef<UXArray> contentsOfDirectoryAtURL(const UXURL* url, UXRef<UXError>* error = nullptr) const;
    // The text a symbolic link holds, as stored (a relative target stays relative).
    UXRef<UXString> destinationOfSymbolicLinkAtPath(std::string_view path, UXRef<UXError>* error = nullptr) const;

    // Creates the folder (mode 0755, less the umask). With intermediates, every missing folder on
    // the way is created too and an existing folder is success; without, the parent must exist
    // and the path must not.
    bool createDirectoryAtPath(std::string_view path, bool withIntermediateDirectories,
                               UXRef<UXError>* error = nullptr) const;
    // Copies the regular file at the source (a link to one is followed) to the destination, which
    // must not exist yet and whose folder must exist; the copy gets the source's permission bits.
    // Any other kind of source (folder, FIFO, device, socket) is refused without blocking.
    bool copyItemAtPath(std::string_view source, std::string_view destination, UXRef<UXError>* error = nullptr) const;
    // Whether two regular files hold the same bytes, read in pieces (never whole). False, with the
    // error, when either cannot be read or is not a regular file.
    bool contentsEqualAtPath(std::string_view first, std::string_view second, UXRef<UXError>* error = nullptr) const;

    bool isAliasFileAtPath(std::string_view path) const { return false; }
    UXRef<UXURL> URLByResolvingAliasFileAtURL(const UXURL* url) const;

    // The path of a standard folder: the sound-bank folder (kUXSoundBankFolderType) of the system
    // domain is "/usr/share/sounds/sf2", where the system's SoundFont packages install their
    // banks, of the user domain "~/Library/Audio/Sounds/Banks". $TESSEL_SYSTEM_ROOT, when set, is
    // put in front of every system-domain folder. A missing folder answers null unless
    // createFolder asks for it to be made (with its intermediate folders); an unknown domain or
    // type answers null with a UXFileErrorUnknownFolder error.
    UXRef<UXString> findFolder(int16_t domain, uint32_t folderType, bool createFolder,
                               UXRef<UXError>* error = nullptr) const;
};
