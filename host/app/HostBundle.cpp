/*
 * Finds the editor module on disk, opens it with dlopen and copies its list of factories into a
 * HostBundle. load settles the path, prepares the resource folder, and checks the entry-point
 * version before it looks up the other functions. factory and createFactory then work from what
 * load stored. The library handle is never closed here, which keeps the stored creation function
 * callable.
 */
#include "host/app/HostBundle.h"

#include "host/app/HostError.h"
#include "platform/base/UXObject.h"
#include "src/bundle/TesselCustomViewsEntryPoints.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* kModuleFile = "TesselCustomViews.so";
constexpr const char* kBundleFolder = "TesselCustomViews.bundle";

// dlsym returns an untyped address, so the compiler cannot check the cast: Function must be the
// type declared for that entry point. A null address counts as missing.
template <class Function>
Function symbol(void* handle, const char* name, const std::string& path)
{
    void* address = dlsym(handle, name);
    if (!address)
        throw HostError("the bundle " + path + " has no entry point " + name);
    return reinterpret_cast<Function>(address);
}

} // namespace

std::string HostBundle::defaultPath()
{
    // An empty variable counts as unset.
    if (const char* path = std::getenv("TESSEL_BUNDLE"); path && *path)
        return path;
    std::error_code error;
    // The link names the running executable, so the result does not depend on the working
    // directory: /opt/t/tessel-host gives /opt/t/TesselCustomViews.bundle. If the link cannot be
    // read, the bare folder name is used, relative to the working directory.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return kBundleFolder;
    return (executable.parent_path() / kBundleFolder).string();
}

HostBundle HostBundle::load(const std::string& given)
{
    const std::string path = given.empty() ? defaultPath() : given;
    std::error_code error;
    fs::path module = path;
    // A folder gets the module's file name appended and a file is taken as it is. With the error
    // code, a missing path answers false instead of throwing and is reported by the next check.
    if (fs::is_directory(module, error))
        module /= kModuleFile;
    if (!fs::is_regular_file(module, error))
        throw HostError("no bundle at " + module.string() + " (build the TesselCustomViews target, or give --bundle PATH)");

    // The editors' resources sit beside the module unless the environment names others.
    const fs::path resources = module.parent_path() / "Resources";
    // This runs before dlopen so that code the module runs while loading already sees the
    // variable. The overwrite flag is needed because the variable may exist but be empty.
    if (const char* overridden = std::getenv("TESSEL_RESOURCES"); (!overridden || !*overridden) &&
                                                                  fs::is_directory(resources, error))
        setenv("TESSEL_RESOURCES", resources.c_str(), 1);

    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the module's symbols from resolving those of libraries loaded later.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        throw HostError("cannot load the bundle " + module.string() + ": " + (reason ? reason : "unknown reason"));
    }
    const std::string where = module.string();
    // The version comes first so that no other entry point is called through a type that may not
    // fit it.
    auto version = symbol<TesselCustomViewsEntryPointsVersionFunction>(handle, kTesselCustomViewsEntryPointsVersionSymbol, where);
    if (version() != kTesselCustomViewsEntryPointsVersion)
        throw HostError("the bundle " + where + " has entry points of version " + std::to_string(version()) +
                        ", this host speaks version " + std::to_string(kTesselCustomViewsEntryPointsVersion));
    auto count = symbol<TesselCustomViewsFactoryCountFunction>(handle, kTesselCustomViewsFactoryCountSymbol, where);
    auto name = symbol<TesselCustomViewsFactoryClassNameFunction>(handle, kTesselCustomViewsFactoryClassNameSymbol, where);
    auto unit = symbol<TesselCustomViewsFactoryDefaultUnitFunction>(handle, kTesselCustomViewsFactoryDefaultUnitSymbol, where);

    HostBundle bundle;
    bundle.mModulePath = where;
    bundle.mCreate = symbol<TesselCustomViewsCreateFactoryFunction>(handle, kTesselCustomViewsCreateFactorySymbol, where);
    const size_t n = count();
    for (size_t i = 0; i < n; ++i) {
        // A null name is skipped, so the list can be shorter than the module's count. Both texts
        // are copied into strings.
        const char* className = name(i);
        if (!className)
            continue;
        const char* defaultUnit = unit(className);
        bundle.mFactories.push_back(Factory{className, defaultUnit ? defaultUnit : ""});
    }
    return bundle;
}

// The pointer refers into this bundle's own list, so it must not outlive the bundle; an unknown
// name gives null.
const HostBundle::Factory* HostBundle::factory(const std::string& className) const
{
    for (const Factory& f : mFactories)
        if (f.className == className)
            return &f;
    return nullptr;
}

UXRef<UXObject> HostBundle::createFactory(const std::string& className) const
{
    // A bundle that did not come from load has no creation function.
    if (!mCreate)
        return {};
    // The name goes to the module without a look at the factory list. adopt takes over the
    // reference that the module hands out.
    return UXRef<UXObject>::adopt(mCreate(className.c_str()));
}
