/*
 * Sets up a unit in three passes: declarations give each property ID its kind and whether it is
 * saved or secret, definitions give the global value it starts with, and the factory presets
 * follow. What then happens to the values is left to the base class.
 */
#include "host/units/SNFixtureUnit.h"

#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"

#include <cstddef>

// The fields take 4 + 4 + 8 bytes, so the record has no padding.
static_assert(sizeof(SNFixtureUnit::Cue) == 16);

bool SNFixtureUnit::init()
{
    if (!SNSimulatedUnit::init("fixture", {SNNamedParameter(0, "Gain", kSNParameterUnit_Decibels, -24, 24, 0),
                                           SNNamedParameter(1, "Mix", kSNParameterUnit_Percent, 0, 100, 50)}))
        return false;
    using Kind = SNSimulatedProperty::Kind;
    using Type = SNSimulatedProperty::Field::Type;
    declareProperty(kPortProperty, SNSimulatedProperty::number(Kind::UInt32).asSaved());
    declareProperty(kServiceNameProperty, SNSimulatedProperty::reference(Kind::String).asSaved());
    declareProperty(kSourceFileProperty, SNSimulatedProperty::reference(Kind::URL).asSaved());
    declareProperty(kFileListProperty, SNSimulatedProperty::reference(Kind::Array).asSaved());
    declareProperty(kFileNamesProperty, SNSimulatedProperty::reference(Kind::Dictionary).asSaved());
    // The offsets 0, 4 and 8 are taken from Cue, so the names stay with their fields if the struct
    // is reordered.
    declareProperty(kCueProperty, SNSimulatedProperty::record(sizeof(Cue), {{"mode", offsetof(Cue, mode), Type::Int32},
                                                                             {"gain", offsetof(Cue, gain), Type::Float32},
                                                                             {"position", offsetof(Cue, position), Type::Float64}})
                                      .asSaved());
    declareProperty(kPasswordProperty, SNSimulatedProperty::reference(Kind::String).asSecret());

    defineProperty(kPortProperty, kSNScope_Global, 0, uint32_t(52800), true);
    defineReferenceProperty(kServiceNameProperty, kSNScope_Global, 0, UXStr("Studio").get(), true);
    // The URL starts as a null reference, while the other reference properties start with an
    // object.
    defineReferenceProperty(kSourceFileProperty, kSNScope_Global, 0, nullptr, true);
    defineReferenceProperty(kFileListProperty, kSNScope_Global, 0, UXArray::array().get(), true);
    defineReferenceProperty(kFileNamesProperty, kSNScope_Global, 0, UXDictionary::dictionary().get(), true);
    defineProperty(kCueProperty, kSNScope_Global, 0, Cue{}, true);
    defineReferenceProperty(kPasswordProperty, kSNScope_Global, 0, UXStr("").get(), true);

    // Each entry gives parameter, scope, element and value: "Bright" puts parameter 0 at 6 and
    // parameter 1 at 80. Preset 0 repeats the parameters' starting values, 0 and 50.
    setFactoryPresets({{0, "Default", {{0, kSNScope_Global, 0, 0}, {1, kSNScope_Global, 0, 50}}},
                       {1, "Bright", {{0, kSNScope_Global, 0, 6}, {1, kSNScope_Global, 0, 80}}},
                       {2, "Dark", {{0, kSNScope_Global, 0, -6}, {1, kSNScope_Global, 0, 20}}}});
    return true;
}

void SNFixtureUnitRegister(SNSimulatedUnitCatalog& catalog)
{
    catalog.registerUnit("fixture", [] { return UXRef<SNSimulatedUnit>(UX::make<SNFixtureUnit>()); });
}
