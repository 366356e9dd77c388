#pragma once
// UXLayoutLoader: makes the objects of a layout resource (a JSON file in resources/layouts/,
// described in docs/layouts.md), connects their outlets and actions, then sends awakeFromNib to
// every loaded view and every other object that answers it (UXAwakeFromNib), in the order they
// appear, after all connections are made.
//
// A missing file, malformed JSON, an unknown class, outlet, action or object id, or an object
// that cannot be made fails the whole load: one precise log line, no objects, and nothing is
// connected to the owner.

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"

#include <string>
#include <string_view>

class UXBundle;
class UXData;

class UXLayoutLoader {
public:
    static constexpr const char* kOwnerPlaceholder = "File's Owner";
    static constexpr const char* kFirstResponderPlaceholder = "First Responder";
    // The texts a layout shows come from the bundle's string table kStringsTable: before the
    // objects are made, every non-empty text under one of these keys of an object (one with
    // "$class", nested archived objects included) is replaced by its entry there.
    static constexpr const char* kStringsTable = "Localizable";
    static constexpr const char* kLocalizedKeys[] = {"title",       "alternateTitle", "toolTip", "placeholder",
                                                     "labelString", "valueUnitLabel", "value"};

    // Loads the layout "<name>.json" of the bundle with the owner as "File's Owner", its texts
    // from the bundle's string table; answers the top-level objects, or null on failure. The file
    // is read at every load; its parse is kept per thread for a later load of the same text.
    static UXRef<UXArray> loadLayoutNamed(std::string_view name, UXBundle* bundle, UXObject* owner);
    // The same for a layout's text (tests, fuzzing); the name only labels log lines. With a
    // bundle, the texts come from its string table as above; without one they stay as written.
    static UXRef<UXArray> loadLayoutFromJSON(std::string_view json, UXObject* owner,
                                             std::string_view name = "layout", UXBundle* bundle = nullptr);

private:
    // Localizes (with a bundle) and builds a parsed layout.
    static UXRef<UXArray> buildLayout(UXDictionary* parsed, UXObject* owner, std::string_view name, UXBundle* bundle);
};
