// The sound-bank instrument entries of the sampler's instrument chooser: their bank folder and
// bank names, their description and order, and their making from the sound-bank reader's list.

#include "platform/audiofile/UXSoundBank.h"
#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXURL.h"
#include "src/SNSynthUI/Contollers/KMBankInfoWrapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Makes instrument entries from small dictionaries, or from the list read out of a sound-bank
// file, and compares the texts and numbers they answer with literal expectations. The hand-made
// entries go through the same dictionary initialiser as the reader's, so both depend on the same
// keys. The description puts the zero-padded program number before the name, and the sorting test
// builds on that text.
UXRef<KMBankInfoWrapper> wrapper(uint32_t msb, uint32_t lsb, uint32_t program, const char* name)
{
    UXRef<UXDictionary> info = UXDictionary::dictionaryWithEntries({{UXStr("MSB"), UXNum(msb)},
                                                                     {UXStr("LSB"), UXNum(lsb)},
                                                                     {UXStr("program"), UXNum(program)},
                                                                     {UXStr("name"), UXStr(name)}});
    return UX::make<KMBankInfoWrapper>(info.get());
}

// A null string becomes "(none)", so a missing text shows up as a failed comparison instead of a
// null dereference.
std::string str(const UXRef<UXString>& s) { return s ? s->UTF8String() : "(none)"; }

} // namespace

TEST(KMBankInfoWrapper, NamesItsBankFolderItsBankAndItself)
{
    struct Case {
        uint32_t msb, lsb, program;
        const char* name;
        const char* folder;
        const char* bank;
        const char* description;
    };
    // MSB 120 and 127 give the percussion folder, 126 the effects folder, and 0, 1 and 121 the
    // melodic one. The bank number is padded to two digits and the program to three, but neither
    // is cut: LSB 100 gives "Bank 100" and program 1000 gives "1000: Wide".
    const Case cases[] = {
        {0, 0, 0, "Grand Piano", "Melodic Bank", "Bank 00", "000: Grand Piano"},
        {120, 0, 0, "Standard Kit", "Percussion Bank", "Bank 00", "000: Standard Kit"},
        {126, 3, 12, "Seashore", "Effects Bank", "Bank 03", "012: Seashore"},
        {127, 1, 127, "Orchestra Kit", "Percussion Bank", "Bank 01", "127: Orchestra Kit"},
        {1, 7, 2, "Organ", "Melodic Bank", "Bank 07", "002: Organ"},
        {121, 100, 1000, "Wide", "Melodic Bank", "Bank 100", "1000: Wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        UXRef<KMBankInfoWrapper> w = wrapper(c.msb, c.lsb, c.program, c.name);
        ASSERT_TRUE(w);
        EXPECT_EQ(str(w->bankMSBName()), c.folder);
        EXPECT_EQ(str(w->bankLSBName()), c.bank);
        EXPECT_EQ(str(w->description()), c.description);
    }
    // The accessors change what the texts say.
    UXRef<KMBankInfoWrapper> w = wrapper(0, 0, 0, "Grand Piano");
    // The entry starts out melodic, so a folder, bank or description text fixed at construction
    // would fail the checks below.
    w->setBankMSB(126);
    w->setBankLSB(9);
    w->setPatchNumber(5);
    w->setName(UXStr("Rain").get());
    EXPECT_EQ(str(w->bankMSBName()), "Effects Bank");
    EXPECT_EQ(str(w->bankLSBName()), "Bank 09");
    EXPECT_EQ(str(w->description()), "005: Rain");
}

TEST(KMBankInfoWrapper, SortsByItsDescriptionAsText)
{
    UXRef<KMBankInfoWrapper> organ = wrapper(0, 0, 2, "Organ"), strings = wrapper(0, 0, 10, "Strings"),
                             piano = wrapper(5, 0, 0, "Piano");
    // Compared as text, an unpadded "10" would come before "2"; the padding makes text order agree
    // with number order up to 999.
    EXPECT_EQ(organ->compare(strings.get()), UXOrderedAscending) << "002 before 010: zero-padded numbers";
    EXPECT_EQ(strings->compare(organ.get()), UXOrderedDescending);
    EXPECT_EQ(piano->compare(organ.get()), UXOrderedAscending) << "the bank takes no part";
    // MSB and LSB differ here, yet both descriptions read "002: Organ", so the two entries rank as
    // equal.
    EXPECT_EQ(organ->compare(wrapper(9, 9, 2, "Organ").get()), UXOrderedSame);
}

TEST(KMBankInfoWrapper, IsMadeFromTheReadersEntriesAndFromIncompleteOnes)
{
    // The path hangs off the working directory, so the test has to be started from the directory
    // that holds tests/data.
    const std::filesystem::path bank = std::filesystem::current_path() / "tests/data/soundbanks/import-gm.sf2";
    UXRef<UXURL> url = UXURL::fileURLWithPath(bank.string());
    UXArray* found = nullptr;
    ASSERT_EQ(UXSoundBankCopyInstrumentInfo(url.get(), &found), kUXAudioFileNoErr);
    // The reader hands the array out through a raw pointer; adopting it makes list its owner for
    // the rest of the test.
    UXRef<UXArray> list = UXRef<UXArray>::adopt(found);
    std::vector<std::string> made;
    for (size_t i = 0; i < list->count(); ++i) {
        UXRef<KMBankInfoWrapper> w = UX::make<KMBankInfoWrapper>(list->objectAtIndexAs<UXDictionary>(i));
        ASSERT_TRUE(w);
        made.push_back(std::to_string(w->bankMSB()) + "/" + std::to_string(w->bankLSB()) + "/" +
                       std::to_string(w->patchNumber()) + " " + str(w->name()));
    }
    // Nothing is sorted here, so this also pins the order of the reader's list: programs 0, 2 and
    // 10 of bank 0, then bank 120.
    EXPECT_EQ(made, (std::vector<std::string>{"0/0/0 Grand Piano", "0/0/2 Organ", "0/0/10 Strings",
                                              "120/0/0 Standard Kit"}));

    // Missing keys and values of another kind read as 0 and no name.
    UXRef<UXDictionary> odd = UXDictionary::dictionaryWithEntries({{UXStr("MSB"), UXStr("12")}, {UXStr("program"), UXNum(4u)}});
    UXRef<KMBankInfoWrapper> w = UX::make<KMBankInfoWrapper>(odd.get());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->bankMSB(), 0u);
    EXPECT_EQ(w->bankLSB(), 0u);
    EXPECT_EQ(w->patchNumber(), 4u);
    EXPECT_FALSE(w->name());
    // With a null name the description is still a string, ending after the colon and space.
    EXPECT_EQ(str(w->description()), "004: ");
}
