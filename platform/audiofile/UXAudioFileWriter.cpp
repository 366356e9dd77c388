/*
 * Checks the arguments, then creates, fills and closes the file in one call.
 */
#include "platform/audiofile/UXAudioFileWriter.h"

#include <sndfile.h>

#include <cmath>

UXAudioFileStatus UXAudioFileWriteFloatWAV(const std::string& path, const float* frames, uint64_t frameCount,
                                           uint32_t channels, double sampleRate)
{
    // Written as !(rate > 0) so that NaN is refused too. Null frames are accepted when the count
    // is 0, which writes a WAV file without samples.
    if (channels == 0 || !(sampleRate > 0) || !std::isfinite(sampleRate) || (frameCount > 0 && !frames))
        return kUXAudioFileErr_InvalidArgument;
    SF_INFO info{};
    info.samplerate = int(std::lround(sampleRate));
    info.channels = int(channels);
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return kUXAudioFileErr_Permission;
    const sf_count_t written = frameCount ? sf_writef_float(file, frames, sf_count_t(frameCount)) : 0;
    // Closed before the verdict, so the handle is released after a short write too.
    const int closed = sf_close(file);
    return written == sf_count_t(frameCount) && closed == 0 ? kUXAudioFileNoErr : kUXAudioFileErr_Permission;
}
