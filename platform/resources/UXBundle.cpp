/*
 * Finds resource files and texts inside a bundle's folder, and keeps the process-wide registry
 * that leads from an identifier or a class name to a bundle. The main and editors' bundles are
 * made on first use; only the editors' one enters the registry, while the components bundle lives
 * in a map of its own, keyed by path. Path lookups go to the disk on each call, whereas string
 * tables are read once per bundle and then cached. The registry, the components map and the string
 * tables each have their own mutex.
 */
#include "platform/resources/UXBundle.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/services/UXHostIdentity.h"
#include "platform/services/UXResourceFolder.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One mutex guards both maps: bundles goes from identifier to bundle, classes from class name to
// bundle. Both hold references, so a bundle stays alive while either map names it.
struct Registry {
    std::mutex mutex;
    std::map<std::string, UXRef<UXBundle>, std::less<>> bundles;
    std::map<std::string, UXRef<UXBundle>, std::less<>> classes;
};

Registry& registry()
{
    static Registry* instance = new Registry; // lives for the process; bundles are never torn down
    return *instance;
}

bool isFile(const fs::path& path)
{
    // The error_code overload makes a path that cannot be examined count as "not a file" instead
    // of throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool isImageType(std::string_view type)
{
    return type == "png" || type == "pdf" || type == "tiff" || type == "tif";
}

} // namespace

bool UXBundle::init(std::string_view identifier, std::string_view resourcePath)
{
    mIdentifier = UXStr(identifier);
    mResourcePath.assign(resourcePath);
    // The dictionary starts with the identifier alone. For the main bundle even that is a
    // placeholder, replaced whenever its identifier or information is read.
    auto info = UXMutableDictionary::dictionary();
    info->setObjectForKey(mIdentifier, kIdentifierKey);
    mInfo = info;
    return true;
}

UXBundle* UXBundle::mainBundle()
{
    static UXBundle* bundle = [] {
        UXRef<UXBundle> made = UX::make<UXBundle>(std::string_view(), std::string_view("."));
        // Set before the pointer is handed out, since this flag makes the accessors read the host
        // identity and makes registerBundle turn the bundle away.
        made->mIsMain = true;
        return made.leak(); // kept for the process
    }();
    return bundle;
}

UXBundle* UXBundle::editorsBundle()
{
    static UXBundle* bundle = [] {
        UXRef<UXBundle> made = UX::make<UXBundle>(std::string_view(kEditorsBundleIdentifier),
                                                  std::string_view(UXResourceFolder::path()));
        // Registering takes the registry mutex, so the first call of editorsBundle must not come
        // from code that already holds it.
        registerBundle(made);
        return made.get(); // the registry keeps it
    }();
    return bundle;
}

UXBundle* UXBundle::componentsBundle()
{
    const char* override = std::getenv("TESSEL_COMPONENTS");
    // A variable that is set but empty counts as unset. With TESSEL_COMPONENTS=/opt/units the path
    // becomes /opt/units/Kelmora.Component.
    const std::string folder = (override && *override) ? std::string(override) : UXResourceFolder::path() + "/components";
    const std::string path = folder + "/" + kComponentsBundleName;
    std::error_code error;
    if (!std::filesystem::is_directory(path, error))
        return nullptr;
    // One bundle per folder, kept for the process (never destroyed, so the bundles stay
    // reachable to the end), so answers stay valid.
    static std::mutex mutex;
    static auto* made = new std::map<std::string, UXBundle*>();
    std::lock_guard lock(mutex);
    // Indexing inserts a null pointer for a new path, and null here means "not made yet". If the
    // variable later names another folder, that path gets a second bundle and the first stays
    // valid.
    UXBundle*& bundle = (*made)[path];
    if (!bundle)
        bundle = UX::make<UXBundle>(std::string_view(kComponentsBundleIdentifier), std::string_view(path)).leak();
    return bundle;
}

UXBundle* UXBundle::bundleWithIdentifier(std::string_view identifier)
{
    // These two identifiers are answered before the registry is searched, so a bundle registered
    // under either of them is not found here. It also means the editors' bundle is found before
    // anything else has created it.
    if (identifier == kEditorsBundleIdentifier)
        return editorsBundle();
    if (identifier == kComponentsBundleIdentifier)
        return componentsBundle();
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (auto found = r.bundles.find(identifier); found != r.bundles.end())
            return found->second;
    }
    UXBundle* main = mainBundle();
    // The main bundle comes last, so a registered bundle with the same identifier wins. An empty
    // identifier is refused, or it could match a host whose identifier is an empty text.
    if (!identifier.empty() && main->bundleIdentifier() && main->bundleIdentifier()->view() == identifier)
        return main;
    return nullptr;
}

UXBundle* UXBundle::bundleForClass(std::string_view className)
{
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (auto found = r.classes.find(className); found != r.classes.end())
            return found->second;
    }
    // Called after the locked block has ended: the first call registers the editors' bundle and
    // locks the same non-recursive mutex, so holding it here would deadlock.
    return editorsBundle();
}

void UXBundle::registerBundle(UXBundle* bundle)
{
    // The main bundle's identifier follows the host identity and can change, which a key fixed at
    // registration could not follow.
    if (!bundle || bundle->mIsMain || !bundle->bundleIdentifier())
        return;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A second bundle with the same identifier replaces the first. Classes registered with the
    // first keep pointing to it.
    r.bundles[bundle->bundleIdentifier()->UTF8String()] = bundle;
}

void UXBundle::unregisterBundle(std::string_view identifier)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (auto found = r.bundles.find(identifier); found != r.bundles.end())
        r.bundles.erase(found);
    // The class entries hold references of their own; without this sweep bundleForClass would go
    // on answering the removed bundle. erase returns the next iterator because the erased one is
    // no longer valid.
    for (auto it = r.classes.begin(); it != r.classes.end();) {
        if (it->second->bundleIdentifier()->view() == identifier)
            it = r.classes.erase(it);
        else
            ++it;
    }
}

void UXBundle::registerClass(std::string_view className, UXBundle* bundle)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A null bundle withdraws the class, after which bundleForClass falls back to the editors'
    // bundle.
    if (bundle)
        r.classes[std::string(className)] = bundle;
    else if (auto found = r.classes.find(className); found != r.classes.end())
        r.classes.erase(found);
}

void UXBundle::refreshFromHostIdentity() const
{
    UXRef<UXHostIdentity> identity = UXHostIdentity::mainHostIdentity();
    // Built from nothing each time, so an entry the identity no longer supplies disappears.
    // Without an identity the dictionary is empty and the identifier null; a numeric version of 0
    // gets no entry.
    auto info = UXMutableDictionary::dictionary();
    mIdentifier = identity ? UXRef<UXString>(identity->bundleIdentifier()) : UXRef<UXString>();
    if (identity) {
        info->setObjectForKey(identity->bundleIdentifier(), kIdentifierKey);
        if (identity->numericVersion() != 0)
            info->setObjectForKey(UXNumber::numberWithUnsignedInt(identity->numericVersion()), kVersionKey);
        info->setObjectForKey(identity->shortVersionString(), kShortVersionKey);
    }
    // Reading the main bundle replaces mInfo and mIdentifier, so a caller that needs an earlier
    // answer after another read should hold its own reference.
    mInfo = info->copy();
}

UXString* UXBundle::bundleIdentifier() const
{
    if (mIsMain)
        refreshFromHostIdentity();
    return mIdentifier;
}

UXDictionary* UXBundle::infoDictionary() const
{
    if (mIsMain)
        refreshFromHostIdentity();
    return mInfo;
}

UXObject* UXBundle::objectForInfoDictionaryKey(std::string_view key) const
{
    return infoDictionary()->objectForKey(key);
}

UXRef<UXString> UXBundle::pathForResource(std::string_view name, std::string_view type,
                                          std::string_view subfolder) const
{
    // A resource name never leaves the bundle's folder.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == ".."
        || type.find('/') != std::string_view::npos
        || subfolder.find("..") != std::string_view::npos)
        return {};

    // The order of the folders decides which file wins. For "Main" of type "json" without a
    // subfolder, the candidates are Main.json in the top folder, then in layouts, then in
    // strings/en.
    std::vector<fs::path> folders;
    fs::path root(mResourcePath);
    if (!subfolder.empty())
        folders.push_back(root / subfolder);
    folders.push_back(root);
    if (type == "json")
        folders.push_back(root / "layouts");
    if (isImageType(type))
        folders.push_back(root / "images");
    if (type == "strings" || type == "json")
        folders.push_back(root / "strings" / "en");

    std::vector<std::string> fileNames;
    std::string base(name);
    fileNames.push_back(type.empty() ? base : base + "." + std::string(type));
    if (type == "pdf" || type == "tiff" || type == "tif")
        fileNames.push_back(base + ".png");

    // Each folder is tried with every file name before the next folder. For "icon" of type "pdf",
    // an icon.png in the top folder therefore beats an icon.pdf in images.
    for (const auto& folder : folders) {
        for (const auto& fileName : fileNames) {
            fs::path candidate = folder / fileName;
            if (isFile(candidate))
                return UXStr(candidate.string());
        }
    }
    return {};
}

const UXDictionary* UXBundle::stringTable(const std::string& table) const
{
    // Held while the file is read, so threads asking for the same table at once read it, and log
    // its problems, a single time.
    std::lock_guard<std::mutex> lock(mTablesMutex);
    if (auto found = mTables.find(table); found != mTables.end())
        return found->second;

    // Stays empty when the file is missing, malformed or named with a slash. The empty table is
    // cached as well, so a file added later is not noticed by this bundle.
    auto entries = UXMutableDictionary::dictionary();
    fs::path path = fs::path(mResourcePath) / "strings" / "en" / (table + ".json");
    if (table.find('/') == std::string::npos && isFile(path)) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // With exceptions off, a syntax error gives a discarded value, which the next check
        // catches.
        nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded() || !json.is_object()) {
            UXLog("String table \"%s\" (%s) is not a JSON object of texts; it is ignored.",
                  table.c_str(), path.c_str());
        } else {
            for (const auto& [key, value] : json.items()) {
                if (value.is_string())
                    entries->setObjectForKey(UXStr(value.get<std::string>()), key);
                else
                    UXLog("String table \"%s\": the value of \"%s\" is not a text; it is ignored.",
                          table.c_str(), key.c_str());
            }
        }
    }
    UXRef<UXDictionary> frozen = entries->copy();
    // The cache holds the reference behind the raw pointer returned here. Nothing in these methods
    // removes an entry, so the pointer lasts as long as the bundle.
    mTables[table] = frozen;
    return frozen;
}

UXRef<UXString> UXBundle::localizedString(std::string_view key, std::string_view value,
                                          std::string_view table) const
{
    const UXDictionary* entries = stringTable(table.empty() ? std::string("Localizable") : std::string(table));
    if (auto* text = entries->objectForKeyAs<UXString>(key))
        return UXRef<UXString>(text);
    return UXStr(value.empty() ? key : value);
}
