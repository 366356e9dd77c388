#pragma once
// UXBundle: a folder of resources (layouts, string tables, images) with an identifier and an
// information dictionary. Three kinds are used:
// - the editors' bundle, "org.tessel.TesselViews", whose resources are the project's resources/
//   folder (the TESSEL_RESOURCES environment variable overrides where it is found);
// - the main bundle, the host application's: its identifier and versions are the host identity
//   the host declared (UXHostIdentity), read afresh on every call;
// - the system's unit-components bundle, "org.tessel.Kelmora.Component": the folder
//   Kelmora.Component in the components folder ($TESSEL_COMPONENTS when set, else the resource
//   folder's "components"), which holds the sound-bank synthesizer's default bank;
// - bundles registered by identifier (tests register fixture bundles this way).
//
// Resource lookup by name, type and subfolder searches the subfolder, the bundle's top folder and
// the folder of the resource's kind ("layouts" for json, "images" for images, "strings/en");
// a requested "pdf" or "tiff" image finds the PNG of the same name, since our artwork is PNG.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

// Marks a text as a key of the string table `table` where it is data (a table of texts the code
// looks up later) rather than the literal of a lookup; answers the key. The bundle's string-table
// test finds the keys of its lookups by their literals and by these marks.
constexpr const char* UXStringTableKey(const char* key, const char* /*table*/)
{
    return key;
}

class UXBundle : public UXObject {
    UX_CLASS(UXBundle, UXObject)
public:
    static constexpr const char* kEditorsBundleIdentifier = "org.tessel.TesselViews";
    static constexpr const char* kComponentsBundleIdentifier = "org.tessel.Kelmora.Component";
    static constexpr const char* kComponentsBundleName = "Kelmora.Component";
    // Keys of the information dictionary.
    static constexpr const char* kIdentifierKey = "UXBundleIdentifier";
    static constexpr const char* kVersionKey = "UXBundleVersion";
    static constexpr const char* kShortVersionKey = "UXBundleShortVersionString";

    bool init(std::string_view identifier, std::string_view resourcePath);

    // The host application's bundle (always present; its identity is empty until declared).
    static UXBundle* mainBundle();
    // The bundle of the editors, found on first use.
    static UXBundle* editorsBundle();
    // The unit-components bundle, or null while its folder does not exist (looked for on every
    // call, so a bundle moved aside is missed at once).
    static UXBundle* componentsBundle();
    // A registered bundle (the editors' and main bundles included), or null.
    static UXBundle* bundleWithIdentifier(std::string_view identifier);
    // The bundle that holds a class: the one it was registered with, the editors' otherwise.
    static UXBundle* bundleForClass(std::string_view className);
    static void registerBundle(UXBundle* bundle);
    static void unregisterBundle(std::string_view identifier);
    static void registerClass(std::string_view className, UXBundle* bundle);

    UXString* bundleIdentifier() const;
    const std::string& resourcePath() const { return mResourcePath; }
    UXDictionary* infoDictionary() const;
    UXObject* objectForInfoDictionaryKey(std::string_view key) const;

    // The full path of an existing resource file, or null.
    UXRef<UXString> pathForResource(std::string_view name, std::string_view type,
                                    std::string_view subfolder = {}) const;

    // The text for a key in the string table resources/strings/en/<table>.json ("Localizable"
    // when the table is empty). A missing key answers the value when a non-empty one is given,
    // and the key otherwise. A malformed table is logged once and treated as empty.
    UXRef<UXString> localizedString(std::string_view key, std::string_view value = {},
                                    std::string_view table = {}) const;

private:
    // The main bundle's information, refreshed from the declared host identity.
    void refreshFromHostIdentity() const;
    const UXDictionary* stringTable(const std::string& table) const;

    bool mIsMain = false;
    mutable UXRef<UXString> mIdentifier;
    std::string mResourcePath;
    mutable UXRef<UXDictionary> mInfo;
    mutable std::mutex mTablesMutex;
    mutable std::map<std::string, UXRef<UXDictionary>> mTables;
};
