/*
 * Decides whether the running host is a listed application in an older version.
 * hostNeedsCompactLayout caches the answer and walks the list through anyHostIsOlderThan into
 * hostIsOlderThan, which fills the shared state under its mutex: first the identity, then, only
 * for a matching identifier, the version. When the numeric version is 0, the short version text is
 * parsed instead.
 */
#include "src/utility/HostNeedsCompactLayout.h"

#include "src/utility/HostCheckOnce.h"
#include "src/utility/HostCheckState.h"

#include <atomic>
#include <mutex>

const KMHostVersionLimit kHostNeedsCompactLayoutHosts[2] = {
    {"org.tessel.ClassicHost", 0x0200},
    {"org.tessel.PocketHost", 0x0115},
};

namespace {

std::atomic<int32_t> gCompactLayoutCache{-1};
HostCheckOnce gCompactLayoutOnce;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

void primeHostNeedsCompactLayout()
{
    // The guard holds its non-recursive mutex while the check runs, so the check must not call
    // back into this function.
    gCompactLayoutOnce.run([] { hostNeedsCompactLayout(); });
}

bool hostNeedsCompactLayout()
{
    // The count passed here must match the length of the list.
    return cachedHostCheck(gCompactLayoutCache, [] { return anyHostIsOlderThan(kHostNeedsCompactLayoutHosts, 2); });
}

bool hostIsOlderThan(std::string_view identifier, uint16_t limit)
{
    HostCheckState& state = hostCheckState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.lookedUp) {
        // Set before the lookup, so a host without an identity is not looked up again.
        state.lookedUp = true;
        if (!state.hostBundle)
            state.hostBundle = UXHostIdentity::mainHostIdentity();
        if (state.hostBundle)
            state.hostIdentifier = state.hostBundle->bundleIdentifier();
    }
    if (!state.hostIdentifier || state.hostIdentifier->view() != identifier)
        return false;
    if (state.hostVersion == kHostVersionUnread) {
        // Replaces the unread mark at once, so a version that cannot be read stays 0 and is not
        // tried again.
        state.hostVersion = 0;
        if (state.hostBundle) {
            state.hostVersion = state.hostBundle->numericVersion();
            if (state.hostVersion == 0) {
                if (UXString* shortVersion = state.hostBundle->shortVersionString())
                    state.hostVersion = hostVersionFromShortVersionText(shortVersion->view());
            }
        }
    }
    // The shift drops stage and build: "1.1.4" gives 0x0114, below 0x0115, while "1.1.5b2" gives
    // 0x0115 and does not count as older.
    return (state.hostVersion >> 16) < limit;
}

uint32_t hostVersionFromShortVersionText(std::string_view text)
{
    // Every character that can be consumed is ASCII, so the length in bytes is the length in
    // UTF-16 units whenever the text can parse at all.
    if (text.empty() || text.size() > 10)
        return 0;
    size_t pos = 0;
    auto atEnd = [&] { return pos >= text.size(); };
    auto digitAt = [&](size_t at) { return at < text.size() && isDigit(text[at]); };

    uint32_t tens = 0, units = 0, minor = 0, patch = 0;
    if (digitAt(pos) && digitAt(pos + 1)) {
        tens = uint32_t(text[pos] - '0');
        units = uint32_t(text[pos + 1] - '0');
        pos += 2;
    } else if (digitAt(pos)) {
        units = uint32_t(text[pos++] - '0');
    }
    if (!atEnd() && text[pos] == '.') {
        ++pos;
        // Only one digit is taken, so in "2.10" the 0 is left over, is no stage letter, and the
        // result is 0.
        if (digitAt(pos))
            minor = uint32_t(text[pos++] - '0');
        if (!atEnd() && text[pos] == '.') {
            ++pos;
            if (digitAt(pos))
                patch = uint32_t(text[pos++] - '0');
        }
    }

    // A text without a stage letter gets the same stage value as 'f'.
    uint32_t stage = 0x80;
    uint32_t build = 0;
    if (!atEnd()) {
        switch (text[pos++]) {
        case 'd': stage = 0x20; break;
        case 'a': stage = 0x40; break;
        case 'b': stage = 0x60; break;
        case 'f': stage = 0x80; break;
        default: return 0;
        }
        for (int digits = 0; !atEnd(); ++digits) {
            if (digits == 3 || !isDigit(text[pos]))
                return 0;
            build = build * 10 + uint32_t(text[pos++] - '0');
        }
        // The build number has only the lowest byte; a larger one would spill into the stage bits.
        if (build > 255)
            return 0;
    }
    // Each decimal digit of the version fills its own four bits, so major 12 reads as 0x12 and
    // packed versions compare in order.
    return tens << 28 | units << 24 | minor << 20 | patch << 16 | stage << 8 | build;
}

void resetHostChecksForTesting()
{
    HostCheckState& state = hostCheckState();
    {
        // This lock is released before the once-guard is reset. Priming locks the guard first and
        // the state second, so holding both here in the opposite order could deadlock.
        std::lock_guard<std::mutex> lock(state.mutex);
        state.hostBundle = nullptr;
        state.hostIdentifier = nullptr;
        state.lookedUp = false;
        state.hostVersion = kHostVersionUnread;
    }
    gCompactLayoutCache = -1;
    gCompactLayoutOnce.reset();
    resetFurtherHostChecks();
}
