#pragma once
// HostCommandLine: the arguments of tessel-host.
//
//   tessel-host [--bundle PATH] [--host-identity ID VERSION] list
//   tessel-host [...] open [FACTORY] [--unit NAME] [--size WxH] [--scale 1|2] [--png FILE]
//                      [--script FILE] [--trace FILE] [--trace-reads] [--state-in FILE]
//                      [--state-out FILE] [--dump-views FILE] [--channels N] [--window]
//                      [--unit-state-in FILE] [--unit-state-out FILE] [--render] [--check-layout]
//                      [--random-seed N]
//   tessel-host [...] gallery DIR [--scale 1|2] [--check-layout]
//   any command: [--control-tint blue|graphite] (the toolkit's control tint)
//   open: [--peer netsend:NAME:PORT[:PASSWORD-FILE]] (repeatable)
//
// Options may stand before or after the command. A malformed line throws HostError (status 2).

#include "platform/base/UXGeometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HostIdentityOption {
    std::string identifier;
    std::string version;       // the short version text as given
    uint32_t numericVersion = 0; // packed (UXHostIdentity.h)
};

// --peer netsend:NAME:PORT[:PASSWORD-FILE]: a further "netsend" unit without an editor, listening
// and published under NAME at PORT, its password the first line of the file (never a command-line
// argument, which other users can read).
struct HostPeerOption {
    std::string name;
    uint32_t port = 0;
    std::string passwordFile; // empty: the empty password
};

struct HostCommandLine {
    enum class Command { List, Open, Gallery, Help };

    Command command = Command::Help;
    std::string factory; // open: empty for the generic parameter view
    std::string unit;
    std::optional<UXSize> size;
    double scale = 1;
    std::string png, script, trace, stateIn, stateOut, dumpViews;
    // The unit's own saved state (SNSimulatedUnit::savedState): restored before the editor opens,
    // written at the end.
    std::string unitStateIn, unitStateOut;
    // The rendered output of a unit that renders audio, written as a 32-bit float WAV at the end.
    std::string renderOut;
    bool traceReads = false;
    bool window = false;
    // The unit renders from the start, as after the script op {"op":"render","on":true}; in the
    // window without a script, in real time.
    bool render = false;
    // The unit's output channel count, set before the editor opens (1 to SNSimulatedUnit::kMaxChannels).
    std::optional<uint32_t> channels;
    std::optional<uint64_t> randomSeed; // the seed of every generator that takes UXRandomSeed
    bool checkLayout = false; // record illegible layout (UXLayoutCheck), print it, exit 3
    int controlTint = 0;      // --control-tint: 1 blue, 6 graphite, 0 as the toolkit starts (blue)
    std::string galleryFolder;
    std::string bundlePath;
    std::string services = "local"; // --services local|avahi: the service directory's backend
    std::string credentials;        // --credentials memory|keyring; empty: the keyring when one answers
    std::optional<HostIdentityOption> identity;
    std::vector<HostPeerOption> peers; // --peer

    static HostCommandLine parse(const std::vector<std::string>& arguments);
    static std::string usage();
    // "1.2.3" → the packed numeric version; a number such as 0x01028000 is taken as it stands.
    // Nothing for a text that is neither.
    static std::optional<uint32_t> packedVersion(const std::string& text);
};
