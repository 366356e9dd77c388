#pragma once
// Writes interleaved 32-bit float frames as a WAV file of 32-bit floats (through libsndfile),
// replacing a file at the path. The host writes a unit's rendered output with it.
#include "platform/audiofile/UXAudioFileStatus.h"

#include <cstdint>
#include <string>

// kUXAudioFileErr_InvalidArgument for no channels or a rate that is not positive;
// kUXAudioFileErr_Permission when the file cannot be created or written.
UXAudioFileStatus UXAudioFileWriteFloatWAV(const std::string& path, const float* frames, uint64_t frameCount,
                                           uint32_t channels, double sampleRate);
