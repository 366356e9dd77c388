#pragma once
// SNSamplerSampleFile: a sample of the sampler read from an audio file through the audio-file
// service: its stream format, frame count and copyright come from the file, its name is the
// file's name without the extension; the URL kept is the file's resolved path.

#include "host/units/SNSamplerModel.h"

#include <string>

class SNSamplerSampleFile {
public:
    // The sample at the URL; a status other than 0 and the reason (for the log line) when it
    // is missing, unreadable or not audio.
    static SNStatus read(const UXURL* url, SNSamplerSample* outSample, std::string* reason);
};
