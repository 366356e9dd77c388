/*
 * Supplies the shared mode strings and flattens mode lists into sets of plain text. Each accessor
 * builds its string on the first call and returns that same object afterwards. expand() gives
 * merge() an empty set to fill, and merge() relies on contains() to keep out duplicates.
 */
#include "platform/runloop/UXRunLoopMode.h"

#include <algorithm>

namespace {

// The constants live for the whole process: they are made once and never released.
UXString* immortalString(const char* text)
{
    // leak() gives up the reference, so no destructor frees a string that callers hold as a bare
    // pointer.
    return UXStr(text).leak();
}

} // namespace

UXString* UXDefaultRunLoopMode()
{
    static UXString* const mode = immortalString("UXDefaultRunLoopMode");
    return mode;
}

UXString* UXEventTrackingRunLoopMode()
{
    static UXString* const mode = immortalString("UXEventTrackingRunLoopMode");
    return mode;
}

UXString* UXModalPanelRunLoopMode()
{
    static UXString* const mode = immortalString("UXModalPanelRunLoopMode");
    return mode;
}

UXString* UXRunLoopCommonModes()
{
    static UXString* const mode = immortalString("UXRunLoopCommonModes");
    return mode;
}

namespace UXRunLoopModeSet {

// Exact text match. A set built by merge() holds no common-modes entry, so asking for that
// pseudo-mode answers false.
bool contains(const std::vector<std::string>& set, const std::string& mode)
{
    return std::find(set.begin(), set.end(), mode) != set.end();
}

void merge(std::vector<std::string>& set, const UXRunLoopModes& modes)
{
    auto add = [&set](const std::string& mode) {
        if (!contains(set, mode))
            set.push_back(mode);
    };
    for (const UXRef<UXString>& mode : modes) {
        if (!mode)
            continue;
        // {common, default} yields three entries, not four: the default mode is already there when
        // its own turn comes.
        if (mode->isEqualToString(UXRunLoopCommonModes())) {
            add(UXDefaultRunLoopMode()->UTF8String());
            add(UXEventTrackingRunLoopMode()->UTF8String());
            add(UXModalPanelRunLoopMode()->UTF8String());
        } else {
            add(mode->UTF8String());
        }
    }
}

std::vector<std::string> expand(const UXRunLoopModes& modes)
{
    std::vector<std::string> set;
    merge(set, modes);
    return set;
}

} // namespace UXRunLoopModeSet
