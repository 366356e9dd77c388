#pragma once
// HostGallery: one PNG of every editor of the bundle on its default unit, and of the generic
// parameter view on the generic unit, plus an index.html that shows them all. An editor that
// fails is noted in the index and on standard error, and makes the command fail once the rest
// is written.

#include "host/app/HostBundle.h"

#include <string>

class HostGallery {
public:
    // Answers how many editors failed.
    static int write(const HostBundle& bundle, const std::string& folder, double scale);
};
