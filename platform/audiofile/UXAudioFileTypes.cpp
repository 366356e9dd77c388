/*
 * Translates libsndfile's format numbers into four-character codes through two constant tables,
 * and asks the library itself which major formats it was built with. The global lists are the
 * library's answer filtered through the first table, so a format is listed only when both know it.
 * Each list is built on first use and then shared for the life of the process.
 */
#include "platform/audiofile/UXAudioFileTypes.h"

#include "platform/soundnode/SoundNodeTypes.h"

#include <algorithm>
#include <sndfile.h>

namespace {

struct MajorFormatCode {
    int majorFormat;
    uint32_t code;
};

// One code per major format: the format's usual extension, padded with blanks.
constexpr MajorFormatCode kMajorFormatCodes[] = {
    {SF_FORMAT_WAV, SNFourCharCode("wav ")},   {SF_FORMAT_AIFF, SNFourCharCode("aiff")},
    {SF_FORMAT_AU, SNFourCharCode("au  ")},    {SF_FORMAT_PAF, SNFourCharCode("paf ")},
    {SF_FORMAT_SVX, SNFourCharCode("iff ")},   {SF_FORMAT_NIST, SNFourCharCode("nist")},
    {SF_FORMAT_VOC, SNFourCharCode("voc ")},   {SF_FORMAT_IRCAM, SNFourCharCode("ircm")},
    {SF_FORMAT_W64, SNFourCharCode("w64 ")},   {SF_FORMAT_MAT4, SNFourCharCode("mat4")},
    {SF_FORMAT_MAT5, SNFourCharCode("mat5")},  {SF_FORMAT_PVF, SNFourCharCode("pvf ")},
    {SF_FORMAT_XI, SNFourCharCode("xi  ")},    {SF_FORMAT_HTK, SNFourCharCode("htk ")},
    {SF_FORMAT_SDS, SNFourCharCode("sds ")},   {SF_FORMAT_AVR, SNFourCharCode("avr ")},
    {SF_FORMAT_WAVEX, SNFourCharCode("wavx")}, {SF_FORMAT_SD2, SNFourCharCode("sd2 ")},
    {SF_FORMAT_FLAC, SNFourCharCode("flac")},  {SF_FORMAT_CAF, SNFourCharCode("caf ")},
    {SF_FORMAT_WVE, SNFourCharCode("wve ")},   {SF_FORMAT_OGG, SNFourCharCode("ogg ")},
    {SF_FORMAT_MPC2K, SNFourCharCode("mpc ")}, {SF_FORMAT_RF64, SNFourCharCode("rf64")},
    {SF_FORMAT_MPEG, SNFourCharCode("mpeg")},
};

struct SubtypeCode {
    int subtype;
    uint32_t code;
};

// Several subtypes may share a code: the DWVW widths, both DPCM depths and the four ALAC depths
// each name one codec. Integer PCM and float subtypes are absent on purpose, since a missing entry
// is what makes codecCodeForFormat answer 0 for them.
constexpr SubtypeCode kCodecCodes[] = {
    {SF_FORMAT_ULAW, SNFourCharCode("ulaw")},        {SF_FORMAT_ALAW, SNFourCharCode("alaw")},
    {SF_FORMAT_IMA_ADPCM, SNFourCharCode("imaa")},   {SF_FORMAT_MS_ADPCM, SNFourCharCode("msad")},
    {SF_FORMAT_GSM610, SNFourCharCode("gsm6")},      {SF_FORMAT_VOX_ADPCM, SNFourCharCode("voxa")},
    {SF_FORMAT_NMS_ADPCM_16, SNFourCharCode("nms2")}, {SF_FORMAT_NMS_ADPCM_24, SNFourCharCode("nms3")},
    {SF_FORMAT_NMS_ADPCM_32, SNFourCharCode("nms4")}, {SF_FORMAT_G721_32, SNFourCharCode("g721")},
    {SF_FORMAT_G723_24, SNFourCharCode("g723")},     {SF_FORMAT_G723_40, SNFourCharCode("g72f")},
    {SF_FORMAT_DWVW_12, SNFourCharCode("dwvw")},     {SF_FORMAT_DWVW_16, SNFourCharCode("dwvw")},
    {SF_FORMAT_DWVW_24, SNFourCharCode("dwvw")},     {SF_FORMAT_DWVW_N, SNFourCharCode("dwvw")},
    {SF_FORMAT_DPCM_8, SNFourCharCode("dpcm")},      {SF_FORMAT_DPCM_16, SNFourCharCode("dpcm")},
    {SF_FORMAT_VORBIS, SNFourCharCode("vorb")},      {SF_FORMAT_OPUS, SNFourCharCode("opus")},
    {SF_FORMAT_ALAC_16, SNFourCharCode("alac")},     {SF_FORMAT_ALAC_20, SNFourCharCode("alac")},
    {SF_FORMAT_ALAC_24, SNFourCharCode("alac")},     {SF_FORMAT_ALAC_32, SNFourCharCode("alac")},
    {SF_FORMAT_MPEG_LAYER_I, SNFourCharCode("mp1 ")}, {SF_FORMAT_MPEG_LAYER_II, SNFourCharCode("mp2 ")},
    {SF_FORMAT_MPEG_LAYER_III, SNFourCharCode("mp3 ")},
};

// libsndfile's own list of major formats, in its order, as (major format, extension).
std::vector<std::pair<int, std::string>> libraryMajorFormats()
{
    std::vector<std::pair<int, std::string>> formats;
    int count = 0;
    // These queries concern the library and not a file, hence the null handle. The count stays 0
    // if the call fails, which gives an empty list.
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int index = 0; index < count; ++index) {
        SF_FORMAT_INFO info{};
        // The field works both ways: it carries the index in, and the call replaces it with the
        // format number found at that index.
        info.format = index;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0)
            continue;
        // The extension pointer may be null, which a std::string must not be built from.
        formats.emplace_back(info.format & SF_FORMAT_TYPEMASK, info.extension ? info.extension : "");
    }
    return formats;
}

} // namespace

// The argument must already be masked with SF_FORMAT_TYPEMASK: a full format such as SF_FORMAT_WAV
// | SF_FORMAT_PCM_16 equals no entry and gives 0.
uint32_t UXAudioFileTypes::typeCodeForMajorFormat(int majorFormat)
{
    for (const MajorFormatCode& entry : kMajorFormatCodes)
        if (entry.majorFormat == majorFormat)
            return entry.code;
    return 0;
}

uint32_t UXAudioFileTypes::codecCodeForFormat(int format)
{
    // FLAC is told by its major format, before the subtype is looked at: a 16-bit FLAC file
    // carries SF_FORMAT_PCM_16, which has no entry in kCodecCodes and would pass for linear PCM.
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
        return SNFourCharCode("flac");
    int subtype = format & SF_FORMAT_SUBMASK;
    for (const SubtypeCode& entry : kCodecCodes)
        if (entry.subtype == subtype)
            return entry.code;
    return 0;
}

const std::vector<uint32_t>& UXAudioFileTypes::readableTypeCodes()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the returned reference stays valid afterwards.
    static const std::vector<uint32_t> codes = [] {
        std::vector<uint32_t> list;
        for (const auto& [majorFormat, extension] : libraryMajorFormats()) {
            uint32_t code = typeCodeForMajorFormat(majorFormat);
            // Formats without a code of ours, raw among them, are dropped here, so 0 never enters
            // the list.
            if (code != 0 && std::find(list.begin(), list.end(), code) == list.end())
                list.push_back(code);
        }
        return list;
    }();
    return codes;
}

const std::vector<std::string>& UXAudioFileTypes::readableExtensions()
{
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> list;
        // A linear search rather than a set, because the order of insertion is part of the answer.
        auto add = [&list](const std::string& extension) {
            if (!extension.empty() && std::find(list.begin(), list.end(), extension) == list.end())
                list.push_back(extension);
        };
        // The same filter as in readableTypeCodes, so no extension is offered for a format whose
        // type code is missing there.
        for (const auto& [majorFormat, extension] : libraryMajorFormats())
            if (typeCodeForMajorFormat(majorFormat) != 0)
                add(extension);
        // These go through add as well, so one that the library has already listed keeps its
        // earlier place and is not repeated.
        for (const char* extra : {"aif", "aiff", "aifc"})
            add(extra);
        return list;
    }();
    return extensions;
}

bool UXAudioFileTypes::isReadableTypeCode(uint32_t code)
{
    const std::vector<uint32_t>& codes = readableTypeCodes();
    return code != 0 && std::find(codes.begin(), codes.end(), code) != codes.end();
}
