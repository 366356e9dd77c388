#pragma once
// UXFormatter: turns object values into text for cells and text fields, and text typed by the
// user back into object values. Subclasses (UXNumberFormatter, …) override the three operations;
// this base formats nothing and refuses every text.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

class UXFormatter : public UXObject {
    UX_CLASS(UXFormatter, UXObject)
public:
    UXFormatter() = default;

    // The text shown for an object value; null when the formatter cannot show that object.
    virtual UXRef<UXString> stringForObjectValue(const UXObject* object) const;
    // The text put in the field while it is edited; by default the displayed text.
    virtual UXRef<UXString> editingStringForObjectValue(const UXObject* object) const;
    // Reads the whole text. On success stores the value in *object and answers true; on failure
    // answers false, leaves *object alone and, when errorDescription is given, stores there a
    // sentence saying why the text was refused.
    virtual bool getObjectValue(UXRef<UXObject>* object, const UXString* string,
                                UXRef<UXString>* errorDescription) const;
};
