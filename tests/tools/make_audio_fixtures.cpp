// Writes the audio fixtures of tests/data/audio/ (and small seeds for the audio-file fuzz target)
// with libsndfile: ramps of known values (AudioFixtureRamp.h) in the formats the tests read, and
// damaged files. Run by hand after a change, then commit what it wrote:
//   build/dev/tests/make_audio_fixtures tests/data/audio fuzz/corpus/audio_file
#include "tests/tools/AudioFixtureRamp.h"

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Tag {
    int type;
    const char* text;
};

// Writes frames of the ramp; integer formats get the ramp's integers, float ones its floats.
bool writeRamp(const std::filesystem::path& path, int format, int channels, int sampleRate, int64_t frames,
               const std::vector<Tag>& tags = {})
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "make_audio_fixtures: %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    for (const Tag& tag : tags)
        sf_set_string(file, tag.type, tag.text);
    bool isFloat = (format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
    std::vector<int32_t> integers(size_t(frames) * size_t(channels));
    std::vector<float> floats(integers.size());
    for (int64_t frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel) {
            size_t index = size_t(frame) * size_t(channels) + size_t(channel);
            // As 32-bit integers libsndfile scales every depth from the top bits.
            integers[index] = AudioFixtureRamp::integerValue(frame, channel, 32);
            floats[index] = AudioFixtureRamp::value(frame, channel);
        }
    sf_count_t written = isFloat ? sf_writef_float(file, floats.data(), frames)
                                 : sf_writef_int(file, integers.data(), frames);
    sf_close(file);
    if (written != frames) {
        std::fprintf(stderr, "make_audio_fixtures: %s: wrote %lld of %lld frames\n", path.c_str(),
                     static_cast<long long>(written), static_cast<long long>(frames));
        return false;
    }
    return true;
}

bool writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FIXTURE_FOLDER SEED_FOLDER\n", argv[0]);
        return 2;
    }
    std::filesystem::path fixtures = argv[1], seeds = argv[2];
    std::filesystem::create_directories(fixtures);
    std::filesystem::create_directories(seeds);

    const std::vector<Tag> tags = {{SF_STR_TITLE, "Ramp Étude"}, {SF_STR_ARTIST, "Tessel Fixtures"},
                                   {SF_STR_ALBUM, "Test Tones"}};
    bool ok = writeRamp(fixtures / "ramp-16bit-stereo-44100.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100) &&
              writeRamp(fixtures / "ramp-24bit-mono-48000.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 48000, 48000) &&
              writeRamp(fixtures / "ramp-float-stereo-44100.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 2, 44100, 22050) &&
              writeRamp(fixtures / "ramp-16bit-stereo-44100-tagged.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100,
                        44100, tags);
    if (!ok)
        return 1;

    // Damaged files: a WAV cut inside its header, one cut inside its sample data (its header
    // still announces every frame), and text with a .wav name.
    std::string wav = readBytes(fixtures / "ramp-16bit-stereo-44100.wav");
    ok = writeBytes(fixtures / "truncated-header.wav", wav.substr(0, 30)) &&
         writeBytes(fixtures / "truncated-data.wav", wav.substr(0, 44 + 1000 * 4 + 2)) &&
         writeBytes(fixtures / "text-named.wav", "This is a text file, not audio.\nIt only has a .wav name.\n");
    if (!ok)
        return 1;

    // Seeds: short ramps in many of the readable formats.
    struct Seed {
        const char* name;
        int format;
    };
    const Seed kSeeds[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},    {"pcm24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
        {"float.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT},     {"pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"ulaw.au", SF_FORMAT_AU | SF_FORMAT_ULAW},         {"imaadpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM},
        {"double.w64", SF_FORMAT_W64 | SF_FORMAT_DOUBLE},   {"pcm8.voc", SF_FORMAT_VOC | SF_FORMAT_PCM_U8},
        {"vorbis.oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS},   {"pcm32.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_32},
    };
    for (const Seed& seed : kSeeds)
        if (!writeRamp(seeds / seed.name, seed.format, 2, 8000, 64, tags))
            return 1;
    std::printf("make_audio_fixtures: wrote %s and %s\n", fixtures.c_str(), seeds.c_str());
    return 0;
}
