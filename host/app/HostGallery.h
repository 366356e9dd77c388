#pragma once
// HostGallery: one PNG of every editor of the bundle on its default unit, and of the generic
// parameter view on the generic unit, plus an index.html that shows them all. An editor that
// fails is noted in the index and on standard error, and makes the command fail once the rest
// is written.
//
// Saved view states kept with the host give further pictures: each file "<Factory>-<name>.json"
// of the states folder (host/gallery/ of the source tree, linked as "gallery" beside tessel-host;
// $TESSEL_GALLERY_STATES overrides) holds a state as --state-in reads it, and the editor is
// opened once more with it (setCustomViewPersistentData) and pictured as "<Factory>-<name>.png".

#include "host/app/HostBundle.h"

#include <cstddef>
#include <string>

class HostGallery {
public:
    static constexpr const char* kSavedStatesFolder = "gallery";
    // Where the saved view states are looked for.
    static std::string savedStatesFolder();
    // Answers how many editors failed. With `layoutRecords`, the layout check's records of each
    // editor are printed after its picture (HostLayoutReport) and counted there.
    static int write(const HostBundle& bundle, const std::string& folder, double scale,
                     size_t* layoutRecords = nullptr);
};
