// The sound-bank synthesizer unit: its default bank from the components bundle, banks loaded
// through property 1100 (taken, unnamed, refused), the bank name of property 1007, the 1012
// announcement and the saved state.

#include "host/units/SNBankSynthUnit.h"
#include "host/units/SNSimulatedUnitCatalog.h"
#include "platform/base/UXDictionary.h"
#include "platform/soundnode/SoundNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Tests run in the source tree (or TESSEL_SOURCE_DIR names it).
const std::filesystem::path kBanks =
    (std::getenv("TESSEL_SOURCE_DIR") ? std::filesystem::path(std::getenv("TESSEL_SOURCE_DIR"))
                                      : std::filesystem::current_path()) / "tests/data/soundbanks";

// Gives null when the catalog's unit is not of this class. Tests take a new unit for each case, so
// bank, change count and request log start afresh.
UXRef<SNBankSynthUnit> makeUnit()
{
    UXRef<SNSimulatedUnit> unit = SNSimulatedUnitCatalog::shared().makeUnit(SNBankSynthUnit::kUnitName);
    return UXRef<SNBankSynthUnit>(dynamic_cast<SNBankSynthUnit*>(unit.get()));
}

// Answers "(none)" for a failed read or a null string, which keeps both apart from "No name", the
// text the unit itself gives for a bank without one.
std::string bankNameProperty(SNBankSynthUnit* unit, SNStatus* status = nullptr)
{
    UXString* name = nullptr;
    uint32_t size = sizeof name;
    SNStatus got = SoundNodeGetProperty(unit, SNBankSynthUnit::kBankNameProperty, kSNScope_Global, 0, &name, &size);
    if (status)
        *status = got;
    if (got != kSNNoErr || !name)
        return "(none)";
    UXRef<UXString> owned = UXRef<UXString>::adopt(name); // the reader releases it
    return owned->UTF8String();
}

// The property's value is the pointer itself, so its address and the pointer's size are passed. A
// null URL therefore arrives as a full-sized value holding null, not as a set of the wrong size.
SNStatus setBank(SNBankSynthUnit* unit, const UXURL* url)
{
    return SoundNodeSetProperty(unit, SNBankSynthUnit::kBankURLProperty, kSNScope_Global, 0, &url, sizeof url);
}

// A missing value becomes 99, so it cannot pass for a count of 0.
uint32_t bankChanges(SNBankSynthUnit* unit)
{
    return unit->propertyValue<uint32_t>(SNBankSynthUnit::kBankChangedProperty, kSNScope_Global, 0).value_or(99);
}

} // namespace

TEST(SNBankSynthUnitTest, StartsOnTheDefaultBankReportedByItsKey)
{
    UXRef<SNBankSynthUnit> unit = makeUnit();
    ASSERT_TRUE(unit);
    // The two trailing spaces belong to the name and also stand before ".dls" in the file name
    // below; trimming either would break the match.
    EXPECT_EQ(bankNameProperty(unit), "Pellavi Music Synthesizer  ");
    ASSERT_TRUE(unit->bankURL()) << "the components bundle holds the default bank";
    EXPECT_EQ(unit->bankURL()->lastPathComponent(), "Pellavi Music Synthesizer  .dls");
    // 0x90 is a note-on for the first MIDI channel, here key 60 at velocity 100.
    EXPECT_EQ(SoundNodeMIDIEvent(unit, 0x90, 60, 100, 0), kSNNoErr) << "a music device";
    const std::vector<SNSimulatedParameter> table = unit->parameters();
    // Has to stop the test on a mismatch, because the next line indexes the third entry.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2].valueNames, (std::vector<std::string>{"Low", "Medium", "High"}));
}

TEST(SNBankSynthUnitTest, LoadsReadableBanksAndRefusesEverythingElse)
{
    struct Case {
        const char* name;
        std::string path; // "" for a null URL
        bool taken;
        std::string bankName; // 1007 afterwards
    };
    const std::vector<Case> cases = {
        {"a named SoundFont bank", (kBanks / "named.sf2").string(), true, "Tessel Test Bank"},
        {"a named DLS bank", (kBanks / "named.dls").string(), true, "Tessel DLS Bank"},
        {"a bank without a name", (kBanks / "unnamed.sf2").string(), true, "No name"},
        {"a damaged bank", (kBanks / "truncated.sf2").string(), false, "Pellavi Music Synthesizer  "},
        {"a text file", (kBanks / "not-riff.dls").string(), false, "Pellavi Music Synthesizer  "},
        {"a folder", kBanks.string(), false, "Pellavi Music Synthesizer  "},
        {"no file", (kBanks / "missing.sf2").string(), false, "Pellavi Music Synthesizer  "},
        {"no URL", "", false, "Pellavi Music Synthesizer  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UXRef<SNBankSynthUnit> unit = makeUnit();
        // The folder row also passes false for "is directory", so that argument gives the unit no
        // hint that the path is a folder.
        UXRef<UXURL> url = c.path.empty() ? nullptr : UXURL::fileURLWithPathIsDirectory(c.path, false);
        // Holding a reference keeps the old URL alive, so the address comparison below cannot be
        // fooled by a new object at a reused address.
        const UXRef<UXURL> before = unit->bankURL();
        const SNStatus status = setBank(unit, url);
        EXPECT_EQ(status == kSNNoErr, c.taken) << status;
        EXPECT_EQ(bankNameProperty(unit), c.bankName);
        // Loading the default bank at creation is not counted: a refused set leaves the count at
        // 0, and a taken one brings it to 1.
        EXPECT_EQ(bankChanges(unit), c.taken ? 1u : 0u) << "1012 changes with the bank only";
        if (c.taken)
            EXPECT_EQ(unit->bankURL()->path(), c.path);
        else
            EXPECT_EQ(unit->bankURL().get(), before.get()) << "a refusal changes nothing";
        // The log records attempts, not successes: refused paths appear too, and a null URL is
        // kept as an empty string. The default bank leaves no entry.
        ASSERT_EQ(unit->bankRequests().size(), 1u);
        EXPECT_EQ(unit->bankRequests()[0], c.path);
    }
    UXRef<SNBankSynthUnit> unit = makeUnit();
    // Four bytes cannot hold a pointer on a 64-bit platform, so the set fails on its size before
    // the value could be used as a URL.
    const uint32_t shortValue = 0;
    EXPECT_EQ(SoundNodeSetProperty(unit, SNBankSynthUnit::kBankURLProperty, kSNScope_Global, 0, &shortValue,
                                   sizeof shortValue),
              kSNErr_WrongSize);
    UXString* name = nullptr;
    EXPECT_NE(SoundNodeSetProperty(unit, SNBankSynthUnit::kBankNameProperty, kSNScope_Global, 0, &name, sizeof name),
              kSNNoErr) << "the bank name is read-only";
}

TEST(SNBankSynthUnitTest, LoadingTheSameBankAgainAnnouncesAgainAndTheStateRestoresIt)
{
    UXRef<SNBankSynthUnit> unit = makeUnit();
    UXRef<UXURL> named = UXURL::fileURLWithPathIsDirectory((kBanks / "named.dls").string(), false);
    ASSERT_EQ(setBank(unit, named), kSNNoErr);
    // Setting the URL already in use still counts as a change, so listeners hear of a reload even
    // though the path is the same.
    ASSERT_EQ(setBank(unit, named), kSNNoErr);
    EXPECT_EQ(bankChanges(unit), 2u);

    UXRef<UXDictionary> state = unit->stateDictionary();
    // A new unit starts on the default bank, so the DLS name below can only come from the restored
    // state.
    UXRef<SNBankSynthUnit> restored = makeUnit();
    EXPECT_EQ(restored->restoreState(state), kSNNoErr);
    EXPECT_EQ(bankNameProperty(restored), "Tessel DLS Bank");
    // A dictionary without any saved entries is refused with an error rather than accepted as a
    // default state.
    EXPECT_NE(restored->restoreState(UXDictionary::dictionary()), kSNNoErr);
}
