#pragma once
// UXAudioFileTypes: the type codes we assign to libsndfile's readable major formats, the codec
// codes of its compressed encodings, and the lists of readable types and extensions that the
// service answers as global information. The table is in docs/audiofile.md.

#include <cstdint>
#include <string>
#include <vector>

class UXAudioFileTypes {
public:
    // Our type code of a libsndfile major format (SF_FORMAT_WAV, …), 0 for raw and unknown ones.
    static uint32_t typeCodeForMajorFormat(int majorFormat);
    // The stream-format code of a file's encoding when it is not linear PCM (FLAC, Vorbis,
    // A-law, …), from libsndfile's format (major format | subtype): the codec's own code, 0 for
    // linear PCM and unknown encodings. A FLAC file's subtype is only the depth it decodes to.
    static uint32_t codecCodeForFormat(int format);
    // The type codes of every major format this libsndfile reads, in its own order (raw left out).
    static const std::vector<uint32_t>& readableTypeCodes();
    // Those formats' extensions, then "aif", "aiff" and "aifc", each once, in that order.
    static const std::vector<std::string>& readableExtensions();
    static bool isReadableTypeCode(uint32_t code);
};
