#pragma once
// SNSamplerKVBReader: reads a KVB instrument file, the sampler's own JSON format:
//   {"format":"tessel-kvb","version":1,"name":..,"transpose":..,"maxVoices":..,
//    "samples":[{"id":"s1","file":"relative/path.wav"} |
//               {"id":"s2","tone":{"frequency":440,"seconds":1,"sampleRate":44100,"channels":1,"name":..}}],
//    "layers":[{"name","enabled","keyRange":[lo,hi],"velocityRange","gain","pan","coarse","fine",
//               "output","envelopes":[{"delay","attack","hold","decay","release","sustain"}],
//               "lfos":[{"waveform","delay","rate"}],"filters":[{"cutoff","resonance"}],
//               "zones":[{"name","sample":"s1","rootKey","keyRange","velocityRange","keyGroup",
//                         "enabled","gain","pan","coarse","fine","output",
//                         "loop":{"enabled","mode","type","start","end","tune"}}],
//               "connections":[{"name","source":301|{"lfo":i}|{"envelope":i},
//                               "destination":{"filter":i,"parameter":21},"via":..,"transform":1,
//                               "inverse","viaInverted","min","max","enabled"}]}],
//    "mappings":[{"parameter":1000,"name","layer":0,"destination":{..},"min","max"}]}
// Components are named by their index in the layer's list of that type; a layer's lists replace
// the one envelope, LFO and filter a new layer has (0 to 8 envelopes and LFOs, 1 to 8 filters).
// Absent keys take a new object's defaults; unknown keys, wrong types, values out of range,
// duplicate sample IDs and dangling references refuse the whole file, the reason naming the
// JSON path ("layers[1].zones[0].sample: no sample \"s9\"").
//
// Sample files are relative to the KVB file's folder and stay inside it after symbolic links are
// resolved: an absolute path, a ".." that leaves the folder or a link out of it refuses the load.

#include "host/units/SNSamplerModel.h"

#include <string>

class SNSamplerKVBReader {
public:
    // Files larger than this are refused unread.
    static constexpr uint64_t kMaxFileBytes = 16 * 1024 * 1024;

    // Reads the file; kSNSamplerErr_FilePermission, kSNSamplerErr_FileNotFound or
    // kSNSamplerErr_BadInstrument with the reason when it cannot.
    static SNStatus readFile(const std::string& path, SNSamplerModel* out, std::string* reason);
    // Reads a document whose sample files lie in `folder`.
    static SNStatus readText(const std::string& text, const std::string& folder, SNSamplerModel* out,
                             std::string* reason);
};
