#pragma once
// Checks on the trace tessel-host writes (one JSON object a line), shared by the editors' host tests.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct HostTraceEdits {
    // The parameter sets and gesture notifications, in order.
    std::vector<nlohmann::json> edits;
    // Reads of the frequency response (property 52) at or after the given time.
    size_t curveReadsFrom = 0;
};

// Reads a trace file; curve reads are counted from `curveReadsTime` seconds on.
HostTraceEdits readTraceEdits(const std::string& path, double curveReadsTime);

// Expects the edits to begin with begin gestures and end with end gestures of the touched
// parameters, in their order, around at least one set.
void expectFramedByGestures(const std::vector<nlohmann::json>& edits, const std::vector<uint32_t>& touched);
