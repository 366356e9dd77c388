/*
 * Reads the arguments into a HostCommandLine in one pass, then interprets the words that were not
 * options. Those words are collected and looked at only after the loop, which is why options may
 * stand before or after the command. The helpers each check one value, and a fault ends in fail,
 * which throws, so rejected arguments never yield a result. Repeating an option that takes a value
 * replaces the earlier value, except for --peer, which adds another peer.
 */
#include "host/app/HostCommandLine.h"

#include "host/app/HostError.h"
#include "host/units/SNSimulatedUnit.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kUsageStatus = 2;

// Throws in every case, so callers go on after a check as if it had held and need no return on the
// failing branch.
[[noreturn]] void fail(const std::string& message)
{
    throw HostError(message + "\n" + HostCommandLine::usage(), kUsageStatus);
}

// Writes to out only on success. Forms strtod knows are accepted too, so "1e2" is 100.
bool parseNumber(const std::string& text, double* out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end test refuses leftovers such as "12px"; the finite test refuses "inf", "nan" and
    // numbers too large for a double, such as "1e999".
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

UXSize parseSize(const std::string& text)
{
    const size_t x = text.find('x');
    double width = 0, height = 0;
    // The order matters: without an "x" the position is npos, and x + 1 would wrap to 0. The
    // ranges are compared only once both numbers are parsed. Fractions pass, so "100.5x50" is a
    // valid size.
    if (x == std::string::npos || !parseNumber(text.substr(0, x), &width) || !parseNumber(text.substr(x + 1), &height) ||
        width < 1 || height < 1 || width > 8192 || height > 8192)
        fail("--size wants WIDTHxHEIGHT in points (1 to 8192), not \"" + text + "\"");
    return UXMakeSize(width, height);
}

uint32_t parseChannels(const std::string& text)
{
    double channels = 0;
    // The number is read as a double, so "2.0" passes as 2 while "2.5" differs from its floor and
    // is refused. The range is tested before the cast, which is therefore exact.
    if (!parseNumber(text, &channels) || channels < 1 || channels > SNSimulatedUnit::kMaxChannels ||
        channels != std::floor(channels))
        fail("--channels is a whole number from 1 to " + std::to_string(SNSimulatedUnit::kMaxChannels) + ", not \"" +
             text + "\"");
    return uint32_t(channels);
}

// Splits at colons. For "netsend:Studio:52000:pw.txt" the prefix is 8 characters long, nameEnd is
// 14 and portEnd is 20, which gives the name "Studio", the port "52000" and the file "pw.txt".
HostPeerOption parsePeer(const std::string& text)
{
    const std::string kind = "netsend:";
    const size_t nameEnd = text.find(':', kind.size());
    // A text shorter than the prefix fails the comparison, and a colon directly after the prefix
    // means an empty name.
    if (text.compare(0, kind.size(), kind) != 0 || nameEnd == std::string::npos || nameEnd == kind.size())
        fail("--peer is netsend:NAME:PORT[:PASSWORD-FILE], not \"" + text + "\"");
    HostPeerOption peer;
    peer.name = text.substr(kind.size(), nameEnd - kind.size());
    // Only the first colon after the port divides, so a password file's path may contain colons
    // while the name cannot.
    const size_t portEnd = text.find(':', nameEnd + 1);
    const std::string port = text.substr(nameEnd + 1, portEnd == std::string::npos ? std::string::npos : portEnd - nameEnd - 1);
    double number = 0;
    if (!parseNumber(port, &number) || number < 1 || number > 65535 || number != std::floor(number))
        fail("--peer wants a port from 1 to 65535, not \"" + port + "\"");
    peer.port = uint32_t(number);
    if (portEnd != std::string::npos) {
        // A trailing colon with nothing after it is a fault and is not read as a peer without a
        // password.
        peer.passwordFile = text.substr(portEnd + 1);
        if (peer.passwordFile.empty())
            fail("--peer names an empty password file");
    }
    // The limit counts bytes, so a name with non-ASCII characters in UTF-8 reaches it with fewer
    // characters.
    if (peer.name.size() > 63)
        fail("--peer wants a name of at most 63 bytes");
    return peer;
}

} // namespace

std::string HostCommandLine::usage()
{
    return "usage: tessel-host [--bundle PATH] [--host-identity ID VERSION] list\n"
           "       tessel-host open [FACTORY] [--unit NAME] [--size WxH] [--scale 1|2] [--png FILE]\n"
           "                        [--script FILE] [--trace FILE] [--trace-reads] [--state-in FILE]\n"
           "                        [--state-out FILE] [--dump-views FILE] [--channels N] [--window]\n"
           "                        [--unit-state-in FILE] [--unit-state-out FILE] [--render]\n"
           "                        [--render-out FILE]\n"
           "                        [--check-layout] [--random-seed N] [--peer netsend:NAME:PORT[:PASSWORD-FILE]]...\n"
           "       tessel-host gallery DIR [--scale 1|2] [--check-layout]\n"
           "       (before or after the command: [--control-tint blue|graphite] [--services local|avahi]\n"
           "        [--credentials memory|keyring])";
}

// Gives the version as one 32-bit number, or nothing when the text has neither accepted form.
// Hexadecimal text is taken as the packed number itself.
std::optional<uint32_t> HostCommandLine::packedVersion(const std::string& text)
{
    // A bare "0x" is too short for this branch and is refused by the decimal loop at the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text.c_str() + 2, &end, 16);
        // On overflow strtoull answers its largest value, which the range test also refuses, so
        // errno need not be read.
        if (end != text.c_str() + text.size() || value > 0xFFFFFFFFull)
            return std::nullopt;
        return uint32_t(value);
    }
    // MAJOR[.MINOR[.PATCH]]: major 0-99, minor and patch 0-9, a final release.
    unsigned parts[3] = {0, 0, 0};
    size_t part = 0, i = 0;
    // Tells whether the current part has a digit yet, which refuses an empty text, ".1", "1..2"
    // and "1.".
    bool digit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            parts[part] = parts[part] * 10 + unsigned(c - '0');
            // Testing after each digit stops "100" at its third digit and keeps a long run of
            // digits from overflowing.
            if (parts[part] > 99)
                return std::nullopt;
            digit = true;
        } else if (c == '.' && digit && part < 2) {
            ++part;
            digit = false;
        } else {
            return std::nullopt;
        }
    }
    // Minor and patch must each fit the single hexadecimal digit they get below.
    if (!digit || parts[1] > 9 || parts[2] > 9)
        return std::nullopt;
    const uint32_t major = parts[0];
    // The major number takes two decimal digits, one per four bits: "12.3.4" becomes 0x12348000
    // and "1.2.3" becomes 0x01238000.
    return ((major / 10) << 28) | ((major % 10) << 24) | (parts[1] << 20) | (parts[2] << 16) | (0x80u << 8);
}

HostCommandLine HostCommandLine::parse(const std::vector<std::string>& arguments)
{
    HostCommandLine line;
    std::vector<std::string> positional;
    // Advances the caller's index, so the loop does not see the value as an argument of its own.
    // The next argument is taken whatever it looks like: "--png --window" names a file "--window".
    auto value = [&](size_t& i, const std::string& option) -> std::string {
        if (i + 1 >= arguments.size())
            fail(option + " needs a value");
        return arguments[++i];
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Returns at once, so later arguments go unchecked, although a fault in an earlier one has
        // already been thrown.
        if (a == "--help" || a == "-h") {
            line.command = Command::Help;
            return line;
        }
        if (a == "--unit")
            line.unit = value(i, a);
        else if (a == "--size")
            line.size = parseSize(value(i, a));
        else if (a == "--scale") {
            const std::string s = value(i, a);
            // Compared as text, so "2.0" is refused.
            if (s != "1" && s != "2")
                fail("--scale is 1 or 2, not \"" + s + "\"");
            line.scale = s == "2" ? 2 : 1;
        } else if (a == "--png")
            line.png = value(i, a);
        else if (a == "--script")
            line.script = value(i, a);
        else if (a == "--trace")
            line.trace = value(i, a);
        else if (a == "--trace-reads")
            line.traceReads = true;
        else if (a == "--state-in")
            line.stateIn = value(i, a);
        else if (a == "--state-out")
            line.stateOut = value(i, a);
        else if (a == "--unit-state-in")
            line.unitStateIn = value(i, a);
        else if (a == "--unit-state-out")
            line.unitStateOut = value(i, a);
        else if (a == "--render-out")
            line.renderOut = value(i, a);
        else if (a == "--dump-views")
            line.dumpViews = value(i, a);
        else if (a == "--window")
            line.window = true;
        else if (a == "--render")
            line.render = true;
        else if (a == "--channels")
            line.channels = parseChannels(value(i, a));
        else if (a == "--check-layout")
            line.checkLayout = true;
        else if (a == "--random-seed") {
            const std::string seed = value(i, a);
            char* end = nullptr;
            // strtoull sets errno on overflow but does not clear it on success, so an old value
            // would look like a fault.
            errno = 0;
            const unsigned long long parsed = std::strtoull(seed.c_str(), &end, 10);
            // strtoull would accept a minus sign and wrap the number round, hence the test of the
            // first character. The end test refuses "12a".
            if (seed.empty() || seed[0] == '-' || errno != 0 || !end || *end != '\0')
                fail("--random-seed is a whole number from 0 to 18446744073709551615, not \"" + seed + "\"");
            line.randomSeed = uint64_t(parsed);
        }
        else if (a == "--control-tint") {
            const std::string tint = value(i, a);
            if (tint != "blue" && tint != "graphite")
                fail("--control-tint is blue or graphite, not \"" + tint + "\"");
            // HostApp::run casts these numbers to UXControlTint.
            line.controlTint = tint == "graphite" ? 6 : 1;
        }
        else if (a == "--services") {
            line.services = value(i, a);
            if (line.services != "local" && line.services != "avahi")
                fail("--services is local or avahi, not \"" + line.services + "\"");
        } else if (a == "--credentials") {
            line.credentials = value(i, a);
            if (line.credentials != "memory" && line.credentials != "keyring")
                fail("--credentials is memory or keyring, not \"" + line.credentials + "\"");
        } else if (a == "--peer") {
            line.peers.push_back(parsePeer(value(i, a)));
        } else if (a == "--bundle")
            line.bundlePath = value(i, a);
        else if (a == "--host-identity") {
            HostIdentityOption identity;
            // Two separate statements fix the order: the identifier is the first value and the
            // version the second.
            identity.identifier = value(i, a);
            identity.version = value(i, a);
            std::optional<uint32_t> packed = packedVersion(identity.version);
            if (identity.identifier.empty() || !packed)
                fail("--host-identity wants an identifier and a version such as 1.2.3, not \"" + identity.identifier +
                     "\" \"" + identity.version + "\"");
            identity.numericVersion = *packed;
            line.identity = identity;
        } else if (a.size() > 1 && a[0] == '-')
            fail("unknown option " + a);
        else
            positional.push_back(a);
    }
    // A lone "-" is not treated as an option and counts as one of these words.
    if (positional.empty())
        fail("no command given");
    const std::string& command = positional[0];
    if (command == "list") {
        line.command = Command::List;
        if (positional.size() > 1)
            fail("list takes no arguments");
        // This is the only option tested against list; others that list has no use for are
        // accepted.
        if (line.checkLayout)
            fail("--check-layout goes with open or gallery");
    } else if (command == "open") {
        line.command = Command::Open;
        if (positional.size() > 2)
            fail("open takes one factory class name");
        // A factory and --unit may be given together, but one of them is required. HostApp::run
        // relies on this when it loads no bundle for an empty factory.
        if (positional.size() == 2)
            line.factory = positional[1];
        else if (line.unit.empty())
            fail("open needs a factory class name or --unit NAME");
    } else if (command == "gallery") {
        line.command = Command::Gallery;
        if (positional.size() != 2)
            fail("gallery needs one folder");
        line.galleryFolder = positional[1];
    } else if (command == "help") {
        // Unlike --help, the word is acted on only after the whole line has been read, so a faulty
        // option still fails. Further words are ignored.
        line.command = Command::Help;
    } else {
        fail("unknown command \"" + command + "\"");
    }
    return line;
}
