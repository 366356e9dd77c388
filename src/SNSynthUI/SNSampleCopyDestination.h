#pragma once
// SNSampleCopyDestination: where a sample the user chose is loaded from, copying it into the
// user's sound folder (~/Library/Audio/Sounds/, for banks its Banks/) when it lies elsewhere. The
// zone wrapper's class operation checkAndCopyFileToStandardLocation answers through it.
//
// Names that come from outside (the file's artist and album tags, its own name) each become
// exactly one path component, and nothing is created or written unless the final folder, links
// resolved, lies inside the sound folder. The copy never replaces an entry and never writes
// through a link (UXFileManager::copyItemAtPath); a link standing at a candidate name counts as a
// different file, so the numbering moves past it.

#include "platform/base/UXRef.h"

#include <optional>
#include <string>
#include <string_view>

class UXURL;

class SNSampleCopyDestination {
public:
    // The whole rule: the URL to load from, the chosen file (links resolved) whenever nothing is
    // copied.
    static UXRef<UXURL> checkAndCopy(const UXURL* url, bool isBank);

    // The sound folder the rule copies into: home (links resolved) + "/Library/Audio/Sounds",
    // + "/Banks" for a bank; no trailing "/".
    static std::string soundFolder(bool isBank);
    // A tag as a folder name: "/", NUL and control characters become "_", white space is trimmed;
    // none when the result is "", "." or "..".
    static std::optional<std::string> tagComponent(std::string_view tag);
    // A file name (or its stem) with percent escapes decoded, when the decoding succeeds and gives
    // one safe component; otherwise the text as it is, made safe as a tag is ("_" when nothing
    // is left).
    static std::string nameComponent(std::string_view encoded);
    // The destination folder D for the tags, with its trailing "/" (rule step 5).
    static std::string destinationFolder(bool isBank, const std::optional<std::string>& artist,
                                         const std::optional<std::string>& album);
    // The first candidate for a file of that name (its last path component, undecoded) with those
    // raw tags: D followed by the file's name as one component (rule steps 5 and 7).
    static std::string firstCandidate(bool isBank, std::optional<std::string_view> artist,
                                      std::optional<std::string_view> album, std::string_view fileName);
    // Whether the path, links resolved, is the sound folder or lies beneath it.
    static bool liesInsideSoundFolder(std::string_view path, bool isBank);
};
