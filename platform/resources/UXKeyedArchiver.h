#pragma once
// UXKeyedArchiver: writes an object graph as a keyed archive, a property-list dictionary whose
// "$class" entry names the class and whose other entries are the object's keys. Plain values
// (strings, numbers, data, dates) are stored as they are; arrays element by element; plain
// dictionaries as {"$class": "UXDictionary", "$entries": {…}}; other objects through their
// encodeWithCoder (they must derive from UXCoding). Layout resources hold archives of this form.

#include "platform/base/UXCoder.h"
#include "platform/base/UXDictionary.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class UXData;

class UXKeyedArchiver : public UXCoder {
    UX_CLASS(UXKeyedArchiver, UXCoder)
public:
    static constexpr const char* kClassKey = "$class";
    static constexpr const char* kEntriesKey = "$entries";

    // The archive of the object, as a dictionary and as JSON data; null when something in the
    // graph cannot be archived (not UXCoding, or nested too deeply).
    static UXRef<UXDictionary> archivedDictionaryWithRootObject(const UXObject* root);
    static UXRef<UXData> archivedDataWithRootObject(const UXObject* root);
    // Class-name substitution for every archiver: objects of the class are written under the name.
    static void setGlobalClassName(std::string_view archivedName, std::string_view forClassName);
    // The global name objects of the class are written under, if one was set; and its removal.
    // Code that substitutes a name for one archive reads the previous one and puts it back.
    static std::optional<std::string> globalClassNameForClass(std::string_view forClassName);
    static void removeGlobalClassName(std::string_view forClassName);

    bool init() override;
    // Substitution for this archiver only; it wins over the global one.
    void setClassName(std::string_view archivedName, std::string_view forClassName);
    UXRef<UXDictionary> encodeRootObject(const UXObject* root);
    bool failed() const { return mFailed; }

    bool allowsKeyedCoding() const override { return true; }
    void encodeObject(const UXObject* object, std::string_view key) override;
    void encodeBool(bool value, std::string_view key) override;
    void encodeInt32(int32_t value, std::string_view key) override;
    void encodeInt64(int64_t value, std::string_view key) override;
    void encodeFloat(float value, std::string_view key) override;
    void encodeDouble(double value, std::string_view key) override;

private:
    UXRef<UXObject> encodedValue(const UXObject* object);
    std::string archivedNameOf(const UXObject* object) const;

    std::vector<UXRef<UXMutableDictionary>> mStack;
    std::map<std::string, std::string, std::less<>> mClassNames;
    bool mFailed = false;
};
