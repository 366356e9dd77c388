#pragma once
// UXHostIdentity: who the host application is, as its main bundle would say: the bundle
// identifier, the numeric version in the platform's packed form and the short version text.
//
// The host declares its identity once at start-up, before any editor asks (tessel-host sets its
// own; tests set others). A process that declared nothing has no main bundle: mainHostIdentity()
// answers null.
//
// Packed version: bits 28-31 major tens digit, 24-27 major units digit, 20-23 minor digit,
// 16-19 patch digit, 8-15 stage (0x20 development, 0x40 alpha, 0x60 beta, 0x80 final),
// 0-7 build number. 0 means the bundle states no numeric version.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"

#include <cstdint>

class UXHostIdentity : public UXObject {
    UX_CLASS(UXHostIdentity, UXObject)
public:
    UXHostIdentity() = default;

    bool init() override { return true; }
    // Either string may be null: a bundle without an identifier, or without a short version text.
    bool init(UXString* bundleIdentifier, uint32_t numericVersion, UXString* shortVersionString);
    // The same from UTF-8 texts; a null pointer stands for an absent entry.
    static UXRef<UXHostIdentity> identity(const char* bundleIdentifier, uint32_t numericVersion,
                                          const char* shortVersionString);

    UXString* bundleIdentifier() const { return mBundleIdentifier.get(); }
    uint32_t numericVersion() const { return mNumericVersion; }
    UXString* shortVersionString() const { return mShortVersionString.get(); }

    // "<UXHostIdentity: org.example.Host 0x01008000 "1.0">"
    UXRef<UXString> description() const override;

    // The process's host identity; null until the host declares one. Safe from any thread.
    static UXRef<UXHostIdentity> mainHostIdentity();
    // Declares (or, with null, withdraws) the process's host identity. Answers already computed
    // from the former identity are not recomputed by their owners.
    static void setMainHostIdentity(UXHostIdentity* identity);

private:
    UXRef<UXString> mBundleIdentifier;
    uint32_t mNumericVersion = 0;
    UXRef<UXString> mShortVersionString;
};
