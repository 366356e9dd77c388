#pragma once
// HostBundle: the TesselCustomViews module loaded into tessel-host with dlopen, and the view
// factories its entry points (src/bundle/TesselCustomViewsEntryPoints.h) offer. The module stays
// loaded for the life of the process.
//
// Where it is found: the path given, else $TESSEL_BUNDLE, else TesselCustomViews.bundle beside the
// executable. A bundle folder holds TesselCustomViews.so and its Resources folder; the editors'
// resources are taken from there unless $TESSEL_RESOURCES says otherwise.

#include "platform/base/UXRef.h"

#include <string>
#include <vector>

class UXObject;

class HostBundle {
public:
    struct Factory {
        std::string className;
        std::string defaultUnit;
    };

    // Loads the module; throws HostError naming the path and the loader's reason on failure.
    static HostBundle load(const std::string& path);
    static std::string defaultPath();

    const std::string& modulePath() const { return mModulePath; }
    const std::vector<Factory>& factories() const { return mFactories; }
    const Factory* factory(const std::string& className) const;
    // A new factory object (an SNTesselUIBase), or null.
    UXRef<UXObject> createFactory(const std::string& className) const;

private:
    std::string mModulePath;
    std::vector<Factory> mFactories;
    UXObject* (*mCreate)(const char*) = nullptr;
};
