/*
 * Decides which file a chosen sample is loaded from and copies it into the user's sound folder
 * when needed. checkAndCopy drives the rest: it resolves links, leaves files in known folders
 * alone, builds a candidate path from the tags and file name, tests that the folder lies inside
 * the sound folder, then looks for a free or identical name. Failures after the source is resolved
 * are logged and answered with the source, so the caller still has a file to load.
 */
#include "src/SNSynthUI/SNSampleCopyDestination.h"

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXPathUtilities.h"
#include "platform/base/UXString.h"
#include "platform/base/UXURL.h"
#include "platform/services/UXFileManager.h"

#include <cstdio>

namespace {

// The highest number the numbered names take before the rule gives up copying.
constexpr int kLastNumber = 99999;

// Bytes from 0x80 up pass, which keeps UTF-8 names whole. The parameter is unsigned because as
// signed char those bytes would be negative and fall below 0x20.
bool isUnsafeByte(unsigned char c) { return c == '/' || c < 0x20 || c == 0x7F; }

bool isSafeComponent(std::string_view text)
{
    if (text.empty() || text == "." || text == "..")
        return false;
    for (unsigned char c : text)
        if (isUnsafeByte(c))
            return false;
    return true;
}

std::string replacingUnsafeBytes(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (isUnsafeByte(static_cast<unsigned char>(c)))
            c = '_';
    return out;
}

// The "artist" and "album" tags of the file as it holds them, none when it cannot be opened or
// holds none.
void readTags(const UXURL* url, std::optional<std::string>& artist, std::optional<std::string>& album)
{
    // On failure both tags stay as the caller passed them, which checkAndCopy relies on to mean
    // "no tag".
    UXAudioFileID file = kUXAudioFileNone;
    if (UXAudioFileOpenURL(url, kUXAudioFileReadPermission, 0, &file) != kUXAudioFileNoErr)
        return;
    UXDictionary* info = nullptr;
    uint32_t size = sizeof(info);
    if (UXAudioFileGetProperty(file, kUXAudioFilePropertyInfoDictionary, &size, &info) == kUXAudioFileNoErr && info) {
        if (auto* text = info->objectForKeyAs<UXString>(kUXAudioFileInfo_Artist))
            artist = text->UTF8String();
        if (auto* text = info->objectForKeyAs<UXString>(kUXAudioFileInfo_Album))
            album = text->UTF8String();
        // The dictionary's reference belongs to this function, and the tag texts have been copied
        // into strings before it is given back.
        info->release();
    }
    UXAudioFileClose(file);
}

// Whether a regular file (not a link) stands at the path with the same bytes as the source.
bool holdsSameContents(const UXFileManager* files, const std::string& candidate, const std::string& source)
{
    return files->entryKindAtPath(candidate) == UXFileEntryKind::RegularFile &&
           files->contentsEqualAtPath(candidate, source);
}

} // namespace

std::string SNSampleCopyDestination::soundFolder(bool isBank)
{
    // Only the home part is resolved. If a link further down leads out of this folder,
    // liesInsideSoundFolder fails and nothing is copied.
    std::string folder = UXPathUtilities::resolvingSymlinks(UXPathUtilities::homeDirectory());
    folder = UXPathUtilities::appendingPathComponent(folder, "Library/Audio/Sounds");
    return isBank ? UXPathUtilities::appendingPathComponent(folder, "Banks") : folder;
}

std::optional<std::string> SNSampleCopyDestination::tagComponent(std::string_view tag)
{
    // Replacing comes before trimming, so a tab has already become "_" and only spaces are
    // trimmed: "  Live/Set " gives "Live_Set". The dot names are tested last, so " .. " is caught
    // too.
    std::string text = replacingUnsafeBytes(tag);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text == "." || text == "..")
        return std::nullopt;
    return text;
}

std::string SNSampleCopyDestination::nameComponent(std::string_view encoded)
{
    // "My%20Kick.wav" becomes "My Kick.wav". "a%2Fb.wav" would decode to a name with a slash, so
    // the decoded form is dropped and the escaped text is kept as it stands.
    if (UXRef<UXString> decoded = UXURL::stringByRemovingPercentEncoding(encoded); decoded && isSafeComponent(decoded->view()))
        return decoded->UTF8String();
    std::string text = replacingUnsafeBytes(encoded);
    return isSafeComponent(text) ? text : std::string("_");
}

std::string SNSampleCopyDestination::destinationFolder(bool isBank, const std::optional<std::string>& artist,
                                                       const std::optional<std::string>& album)
{
    // The tags are joined as given, so they must already have passed through tagComponent. A
    // missing tag drops its level: album "Live" without an artist gives ".../Sounds/Live/".
    std::string folder = soundFolder(isBank) + "/";
    if (artist && !artist->empty())
        folder += *artist + "/";
    if (album && !album->empty())
        folder += *album + "/";
    return folder;
}

std::string SNSampleCopyDestination::firstCandidate(bool isBank, std::optional<std::string_view> artist,
                                                    std::optional<std::string_view> album, std::string_view fileName)
{
    const std::optional<std::string> a = artist ? tagComponent(*artist) : std::nullopt;
    const std::optional<std::string> b = album ? tagComponent(*album) : std::nullopt;
    return destinationFolder(isBank, a, b) + nameComponent(fileName);
}

bool SNSampleCopyDestination::liesInsideSoundFolder(std::string_view path, bool isBank)
{
    const std::string base = soundFolder(isBank);
    const std::string resolved = UXPathUtilities::resolvingSymlinks(path);
    // The added "/" keeps a sibling such as ".../Audio/Sounds2" from matching by prefix.
    return resolved == base || resolved.starts_with(base + "/");
}

UXRef<UXURL> SNSampleCopyDestination::checkAndCopy(const UXURL* url, bool isBank)
{
    // A null URL comes back as null, and one that is not a file URL comes back unchanged.
    if (!url || !url->isFileURL())
        return UXRef<UXURL>(const_cast<UXURL*>(url));
    // Steps 1 and 2: links resolved; there are no alias files here, so the source is that file.
    UXRef<UXURL> source = url->URLByResolvingSymlinksInPath();
    if (!source)
        return UXRef<UXURL>(const_cast<UXURL*>(url));
    // The resolved path is what the folder names below are matched against, anywhere in it. The
    // sound folder itself contains "/Sounds/", so a sample copied earlier is not copied again.
    const std::string path = source->path();

    // Step 3: files under these folders are loaded in place.
    for (const char* kept : {"/Sounds/", "/Orvane Loops/", "/Sampler Files/"})
        if (path.find(kept) != std::string::npos)
            return source;

    // Steps 4 to 6: the folder named by the tags, made only inside the sound folder.
    std::optional<std::string> artist, album;
    readTags(source.get(), artist, album);
    const std::string lastComponent = UXPathUtilities::lastPathComponent(path);
    std::string candidate = firstCandidate(isBank, artist, album, lastComponent);
    // nameComponent leaves no slash in the name, so removing one component gives back exactly the
    // destination folder.
    const std::string folder = UXPathUtilities::deletingLastPathComponent(candidate) + "/";
    const UXFileManager* files = UXFileManager::defaultManager();
    // The first test keeps directories from being created outside the sound folder. The second
    // resolves the path again once the folder exists, before a file is written there.
    if (!liesInsideSoundFolder(folder, isBank) || !files->createDirectoryAtPath(folder, true) ||
        !liesInsideSoundFolder(folder, isBank)) {
        UXLog("Error copying sample file %s to %s", path.c_str(), folder.c_str());
        return source;
    }

    // Steps 7 and 8: the file's own name, else the first numbered name that is free or the same.
    if (files->entryKindAtPath(candidate) != UXFileEntryKind::None && !holdsSameContents(files, candidate, path)) {
        const std::string stem = nameComponent(UXPathUtilities::deletingPathExtension(lastComponent));
        const std::string extension = UXPathUtilities::pathExtension(lastComponent);
        bool found = false;
        // For "Kick.wav" this tries "Kick00001.wav", then "Kick00002.wav" and so on. An earlier
        // numbered copy with the same bytes also ends the search.
        for (int i = 1; i <= kLastNumber && !found; ++i) {
            // Five digits and the terminating NUL fit, as kLastNumber is 99999.
            char number[8];
            std::snprintf(number, sizeof(number), "%05d", i);
            candidate = folder + stem + number + "." + extension;
            found = files->entryKindAtPath(candidate) == UXFileEntryKind::None || holdsSameContents(files, candidate, path);
        }
        if (!found) {
            UXLog("Error copying sample file %s to %s", path.c_str(), folder.c_str());
            return source;
        }
    }

    // Steps 9 and 10.
    if (holdsSameContents(files, candidate, path))
        return UXURL::fileURLWithPathIsDirectory(candidate, false);
    // Reached when no identical file stands at the candidate. The copy does not replace entries,
    // so one that appears in the meantime leads to the failure branch.
    UXRef<UXError> error;
    if (!files->copyItemAtPath(source->path(), candidate, &error)) {
        // The error may still be null after a failure, in which case the log gets an empty reason.
        UXRef<UXString> reason = error ? error->localizedDescription() : UXRef<UXString>();
        UXLog("could not move sample file to %s because an error occurred: %s", candidate.c_str(),
              reason ? reason->UTF8String().c_str() : "");
        return source;
    }
    return UXURL::fileURLWithPathIsDirectory(candidate, false);
}
