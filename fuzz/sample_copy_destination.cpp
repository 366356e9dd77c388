// Feeds arbitrary artist, album and file-name bytes through the sample-copy rule's destination
// computation: every first candidate and every numbered one must be a single new component inside
// the sound folder, whatever the tags and the name hold.
#include "platform/base/UXPathUtilities.h"
#include "src/SNSynthUI/SNSampleCopyDestination.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The candidate, taken as text with "." and ".." applied, lies directly or deeper in the folder
// and keeps its last component.
void checkInside(const std::string& candidate, const std::string& base)
{
    const std::string standardized = UXPathUtilities::standardized(candidate);
    if (!standardized.starts_with(base + "/"))
        std::abort();
    if (candidate.find('\0') != std::string::npos)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0: flags (bank, artist present, album present); then the three texts separated by 0xFF.
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
        const size_t cut = i < 2 ? rest.find('\xFF') : std::string_view::npos;
        parts[i] = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    const bool isBank = flags & 1;
    const std::optional<std::string_view> artist = flags & 2 ? std::optional(parts[0]) : std::nullopt;
    const std::optional<std::string_view> album = flags & 4 ? std::optional(parts[1]) : std::nullopt;
    const std::string base = SNSampleCopyDestination::soundFolder(isBank);

    const std::string candidate = SNSampleCopyDestination::firstCandidate(isBank, artist, album, parts[2]);
    checkInside(candidate, base);
    // The name stays one component: the candidate's folder is exactly the destination folder.
    const std::optional<std::string> a = artist ? SNSampleCopyDestination::tagComponent(*artist) : std::nullopt;
    const std::optional<std::string> b = album ? SNSampleCopyDestination::tagComponent(*album) : std::nullopt;
    const std::string folder = SNSampleCopyDestination::destinationFolder(isBank, a, b);
    checkInside(folder + "x", base);
    const std::string name = candidate.substr(folder.size());
    if (!candidate.starts_with(folder) || name.empty() || name.find('/') != std::string::npos || name == "." ||
        name == "..")
        std::abort();
    for (std::optional<std::string> tag : {a, b})
        if (tag && (tag->empty() || *tag == "." || *tag == ".." || tag->find('/') != std::string::npos))
            std::abort();
    // A numbered name from the stem and the undecoded extension, for names a path can hold.
    if (parts[2].find('/') != std::string_view::npos || parts[2].find('\0') != std::string_view::npos)
        return 0;
    const std::string stem = SNSampleCopyDestination::nameComponent(UXPathUtilities::deletingPathExtension(parts[2]));
    checkInside(folder + stem + "00001." + UXPathUtilities::pathExtension(parts[2]), base);
    if (stem.find('/') != std::string::npos)
        std::abort();
    return 0;
}
