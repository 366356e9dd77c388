/*
 * Answers a C interface from one factory registry, filled on first use. A host can count the
 * factories, turn an index into a class name, and use that name to get the default unit or a new
 * factory.
 */
#include "src/bundle/TesselCustomViewsEntryPoints.h"

#include "src/bundle/SNTesselFactoryRegistry.h"
#include "src/bundle/TesselCustomViewsRegistration.h"

#include <deque>
#include <mutex>
#include <string>

namespace {

// Names handed out through the C interface, kept for the process so the pointers stay valid.
const char* keptName(const std::string& name)
{
    static std::mutex mutex;
    // A deque leaves its elements in place when it grows at the end, so pointers already handed
    // out survive. A vector could move the strings.
    static std::deque<std::string> names;
    std::lock_guard lock(mutex);
    for (const std::string& kept : names)
        if (kept == name)
            return kept.c_str();
    names.push_back(name);
    return names.back().c_str();
}

} // namespace

SNTesselFactoryRegistry& TesselCustomViewsRegistry()
{
    // Initialisation of a local static runs once even when several threads arrive together.
    static SNTesselFactoryRegistry* registry = [] {
        auto* made = new SNTesselFactoryRegistry; // kept for the process
        TesselCustomViewsRegisterFactories(*made);
        return made;
    }();
    return *registry;
}

uint32_t TesselCustomViewsEntryPointsVersion(void) { return kTesselCustomViewsEntryPointsVersion; }

size_t TesselCustomViewsFactoryCount(void) { return TesselCustomViewsRegistry().classNames().size(); }

const char* TesselCustomViewsFactoryClassName(size_t index)
{
    // The registry only appends, so an index keeps its name.
    const std::vector<std::string> names = TesselCustomViewsRegistry().classNames();
    return index < names.size() ? keptName(names[index]) : nullptr;
}

const char* TesselCustomViewsFactoryDefaultUnit(const char* className)
{
    // The check separates an unknown class, answered with null, from a known one whose default
    // unit is empty.
    if (!className || !TesselCustomViewsRegistry().contains(className))
        return nullptr;
    return keptName(TesselCustomViewsRegistry().defaultUnit(className));
}

UXObject* TesselCustomViewsCreateFactory(const char* className)
{
    if (!className)
        return nullptr;
    return TesselCustomViewsRegistry().makeFactory(className).leak();
}
