#pragma once
// SNTesselFactoryRegistry: the view factories of the bundle, by class name, each with the name of
// the simulated unit a host opens it on by default. The bundle's entry points
// (TesselCustomViewsEntryPoints.h) answer hosts from it.
//
// Each editor family registers its factories in one explicit function, called from
// TesselCustomViewsRegisterFactories (TesselCustomViewsRegistration.cpp):
//
//   void SNFilterEditorsRegisterFactories(SNTesselFactoryRegistry& registry)
//   {
//       registry.registerFactory<SNBandpassViewFactory>("bandpass");
//       registry.registerFactory<SNLowpassViewFactory>("lowpass");
//   }
//
// A factory is a UXObject that implements SNTesselUIBase and is made with UX::make. The class is
// header-only, so editor libraries need no link dependency to register.

#include "platform/base/UXMake.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "src/framework/SNTesselUIBase.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class SNTesselFactoryRegistry {
public:
    // Makes a new factory object (one that implements SNTesselUIBase), or null.
    using Maker = std::function<UXRef<UXObject>()>;

    struct Entry {
        std::string className;
        std::string defaultUnit;
        Maker make;
    };

    // False for an empty or already registered class name, or no maker.
    bool registerFactory(std::string className, std::string defaultUnit, Maker maker)
    {
        if (className.empty() || !maker)
            return false;
        std::lock_guard lock(mMutex);
        for (const Entry& entry : mEntries)
            if (entry.className == className)
                return false;
        mEntries.push_back(Entry{std::move(className), std::move(defaultUnit), std::move(maker)});
        return true;
    }

    // Registers Factory under its class name.
    template <class Factory>
    bool registerFactory(std::string defaultUnit)
    {
        static_assert(std::is_base_of_v<UXObject, Factory> && std::is_base_of_v<SNTesselUIBase, Factory>,
                      "a factory is a UXObject implementing SNTesselUIBase");
        return registerFactory(Factory::staticClassName(), std::move(defaultUnit),
                               [] { return UXRef<UXObject>(UX::make<Factory>()); });
    }

    // In the order of registration.
    std::vector<std::string> classNames() const
    {
        std::lock_guard lock(mMutex);
        std::vector<std::string> names;
        for (const Entry& entry : mEntries)
            names.push_back(entry.className);
        return names;
    }

    bool contains(std::string_view className) const { return find(className) != nullptr; }

    // The default unit of a class, empty when the class is unknown.
    std::string defaultUnit(std::string_view className) const
    {
        const Entry* entry = find(className);
        return entry ? entry->defaultUnit : std::string();
    }

    // A new factory of the class, or null when the class is unknown or its factory is not an
    // SNTesselUIBase.
    UXRef<UXObject> makeFactory(std::string_view className) const
    {
        const Entry* entry = find(className);
        if (!entry)
            return {};
        UXRef<UXObject> factory = entry->make();
        if (!dynamic_cast<SNTesselUIBase*>(factory.get()))
            return {};
        return factory;
    }

private:
    const Entry* find(std::string_view className) const
    {
        std::lock_guard lock(mMutex);
        for (const Entry& entry : mEntries)
            if (entry.className == className)
                return &entry;
        return nullptr;
    }

    mutable std::mutex mMutex;
    std::vector<Entry> mEntries;
};
