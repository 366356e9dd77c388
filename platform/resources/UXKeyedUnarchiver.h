#pragma once
// UXKeyedUnarchiver: reads what UXKeyedArchiver writes (and what layout resources hold). An
// archived object is made by the coder creator its class registered (see UXClassRegistry),
// after class-name substitution. Reading absent keys gives 0, false or null; a value of the wrong
// type reads as absent. An unknown class, a failed init or nesting deeper than the limit makes the
// object null and is recorded as the unarchiver's error, so callers can refuse the whole archive.

#include "platform/base/UXCoder.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXError.h"

#include <map>
#include <string>
#include <vector>

class UXData;

class UXKeyedUnarchiver : public UXCoder {
    UX_CLASS(UXKeyedUnarchiver, UXCoder)
public:
    static constexpr const char* kErrorDomain = "UXKeyedArchiveErrorDomain";
    static constexpr size_t kMaximumDepth = 128;

    // The root object of an archive, or null (with the reason in *error when asked).
    static UXRef<UXObject> unarchiveObjectWithDictionary(const UXDictionary* archive,
                                                         UXRef<UXError>* error = nullptr);
    static UXRef<UXObject> unarchiveObjectWithData(const UXData* data, UXRef<UXError>* error = nullptr);
    // Substitution for every unarchiver: objects archived under the name are made as the class.
    static void setGlobalClass(std::string_view className, std::string_view forClassName);

    bool init() override { return true; }
    bool init(const UXDictionary* archive);
    // Substitution for this unarchiver only; it wins over the global one.
    void setClass(std::string_view className, std::string_view forClassName);
    // Decodes the whole archive as one object.
    UXRef<UXObject> decodeRootObject();
    // The first failure met, or null.
    UXError* error() const { return mError; }

    // The class name recorded in the archive of the object being decoded (before substitution).
    std::string archivedClassName() const;

    bool allowsKeyedCoding() const override { return true; }
    bool containsValueForKey(std::string_view key) const override;
    UXRef<UXObject> decodeObjectForKey(std::string_view key) override;
    bool decodeBoolForKey(std::string_view key) override;
    int32_t decodeInt32ForKey(std::string_view key) override;
    int64_t decodeInt64ForKey(std::string_view key) override;
    float decodeFloatForKey(std::string_view key) override;
    double decodeDoubleForKey(std::string_view key) override;

    // Decodes an object from an archived value (a plain value, an array or an archived object).
    UXRef<UXObject> decodeValue(const UXObject* archived);

private:
    const UXDictionary* current() const { return mStack.empty() ? nullptr : mStack.back(); }
    std::string classFor(const std::string& archivedName) const;
    void fail(std::string message);

    UXRef<UXDictionary> mArchive;
    std::vector<const UXDictionary*> mStack;
    std::map<std::string, std::string, std::less<>> mClasses;
    UXRef<UXError> mError;
};
