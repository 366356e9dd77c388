// The sampler's instrument import on the reference sampler unit, through the bundle's own layout:
// the chooser filled from bank files (folders, banks, order, preselection) and emptied for files
// it cannot read, the bank and KVB panels as set up, what a confirmed panel loads (and what a
// panel without a usable choice does not), the choice of an earlier file never loaded with a
// later one, and the permission alert of a KVB file.

#include "tests/src/SNSynthUI/SamplerEditorFixture.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXURL.h"
#include "platform/soundnode/SNCallTrace.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXOpenPanel.h"
#include "platform/ui/UXTableView.h"
#include "src/SNSynthUI/Contollers/KMBankInfoWrapper.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Panel = KMSynthPerformanceViewController;

const fs::path kBanks = fs::current_path() / "tests/data/soundbanks";
const fs::path kSampler = fs::current_path() / "tests/data/sampler";

// The chooser's menu as "title(submenu …)" texts, the chosen leaf marked "+".
std::string menuText(UXMenu* menu)
{
    std::string out;
    for (const UXRef<UXMenuItem>& item : menu->itemArray()) {
        if (!out.empty())
            out += " ";
        out += item->title() ? item->title()->UTF8String() : "";
        if (item->state() == UXOnState)
            out += "+";
        if (item->submenu())
            out += "(" + menuText(item->submenu()) + ")";
    }
    return out;
}

// What the unit was asked to load through property 4102.
struct LoadRecord {
    uint32_t type, msb, lsb, preset;
    std::string path;
};

// Answers dialogs from a queue, and keeps the dialogs' trace lines.
class Answers : public UXModalAnswerSource {
public:
    Answers()
    {
        install(this);
        setTraceHook([this](const std::string& line) { traced.push_back(nlohmann::json::parse(line)); });
    }
    ~Answers() override
    {
        install(nullptr);
        setTraceHook({});
    }
    std::optional<UXModalAnswer> answerFor(const UXModalQuestion&) override
    {
        if (queue.empty())
            return std::nullopt;
        UXModalAnswer answer = queue.front();
        queue.pop_front();
        return answer;
    }
    void unanswered(const UXModalQuestion& q) override { notes.push_back("unanswered " + q.title); }
    void refused(const UXModalQuestion&, const std::string& reason) override { notes.push_back("refused " + reason); }
    void ended(const UXModalQuestion&, long) override {}
    // The lines of one kind ("panel", "alert").
    std::vector<nlohmann::json> lines(const char* kind) const
    {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& line : traced)
            if (line.contains(kind))
                out.push_back(line[kind]);
        return out;
    }

    std::deque<UXModalAnswer> queue;
    std::vector<std::string> notes;
    std::vector<nlohmann::json> traced;
};

UXModalAnswer answer(std::vector<std::string> files, int button, std::function<void(UXWindow&)> steps = {})
{
    UXModalAnswer a;
    a.files = std::move(files);
    a.button = button;
    a.steps = std::move(steps);
    return a;
}

class InstrumentImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(editor.open(driver));
        unit = editor.unit;
        panel = editor.panel;
        ASSERT_NE(panel->instrumentPopup(), nullptr);
        previousObserver = SNSetCallObserver([this](const SNCallRecord& r) {
            if (std::string(r.call) == "SoundNodeSetProperty" && r.id == kSNSamplerProperty_LoadInstrument && r.data &&
                r.dataSize == sizeof(SNSamplerInstrumentLoadRecord)) {
                const auto* record = static_cast<const SNSamplerInstrumentLoadRecord*>(r.data);
                loads.push_back({record->instrumentType, record->bankMSB, record->bankLSB, record->presetID,
                                 record->url ? record->url->path() : ""});
            }
        });
    }
    void TearDown() override
    {
        SNSetCallObserver(previousObserver);
        editor.close();
    }
    DLSHierarchicalPopupButton* chooser() const { return panel->instrumentPopup(); }
    std::string chosenTitle() const { return chooser()->titleOfSelectedItem()->UTF8String(); }
    KMBankInfoWrapper* chosen() const { return dynamic_cast<KMBankInfoWrapper*>(chooser()->objectForSelectedItem()); }
    void list(const fs::path& file) { panel->loadInstrumentListForDLSURL(UXURL::fileURLWithPath(file.string()).get()); }
    // A user's choice of the leaf of that title in the chooser.
    void choose(const char* title)
    {
        UXMenuItem* item = DLSHierarchicalPopupButton::itemWithTitle(title, chooser()->menu());
        ASSERT_NE(item, nullptr) << title;
        chooser()->_hierPopupSelected(item);
    }
    std::string partName() const { return unit->model().partName ? unit->model().partName->UTF8String() : ""; }
    // Imports a good KVB file named bad.kvb (unreadable when asked), answering the alert's OK;
    // expects the one permission alert naming it, as the user reads it.
    void importRefusedKVB(Answers& answers, bool unreadable)
    {
        TemporaryFolder folder;
        const fs::path bad = folder.path() / "bad.kvb";
        fs::copy_file(kSampler / "tones-only.kvb", bad);
        if (unreadable)
            fs::permissions(bad, fs::perms::none);
        UXModalAnswer ok;
        ok.buttonTitle = "OK";
        answers.queue.push_back(answer({bad.string()}, 1));
        answers.queue.push_back(ok);
        panel->LoadInstrumentFromKVBFile(nullptr);
        const std::vector<nlohmann::json> alerts = answers.lines("alert");
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]["message"], "You do not have permission to read \u201cbad.kvb\u201d.");
        EXPECT_EQ(alerts[0]["informative"],
                  "Ask for read access to the file, or copy it to a folder of your own, then import it again.");
        EXPECT_EQ(alerts[0]["buttons"], nlohmann::json::array({"OK"}));
        EXPECT_EQ(alerts[0]["button"], "OK");
        EXPECT_TRUE(answers.queue.empty());
    }

    TemporaryFolder home;
    ScopedEnvironment userHome{"TESSEL_USER_HOME", home.path().c_str()};
    UITestDriver driver;
    SamplerEditorFixture editor;
    UXRef<SNSamplerUnit> unit;
    Panel* panel = nullptr;
    SNCallObserver previousObserver;
    std::vector<LoadRecord> loads;
};

} // namespace

TEST_F(InstrumentImportTest, TheChooserListsABanksInstrumentsByFolderAndBankWithTheFirstPreselected)
{
    // The same instruments in both forms: SoundFont bank 128 and the DLS drum flag are MSB 120.
    for (const char* file : {"import-gm.sf2", "import-gm.dls"}) {
        SCOPED_TRACE(file);
        list(kBanks / file);
        EXPECT_EQ(menuText(chooser()->menu()), "Melodic Bank(Bank 00(000: Grand Piano+ 002: Organ 010: Strings)) "
                                               "Percussion Bank(Bank 00(000: Standard Kit))");
        EXPECT_TRUE(chooser()->isEnabled());
        EXPECT_EQ(chosenTitle(), "000: Grand Piano");
        ASSERT_NE(chosen(), nullptr);
        EXPECT_EQ(chosen()->patchNumber(), 0u);
        choose("000: Standard Kit");
        ASSERT_NE(chosen(), nullptr);
        EXPECT_EQ(chosen()->bankMSB(), 120u);
    }
    // Another bank's LSB makes its own bank under the folder.
    list(kBanks / "import-second.sf2");
    EXPECT_EQ(menuText(chooser()->menu()), "Melodic Bank(Bank 07(000: Grand Piano+ 052: Choir))");
}

TEST_F(InstrumentImportTest, AFileWithoutReadableInstrumentsOrNoFileLeavesADisabledDashWithNothingChosen)
{
    struct Case {
        const char* file; // null: no file selected
        const char* logged;
    };
    const Case cases[] = {{"truncated.sf2", "Error getting instrument info from sound bank file://"},
                          {"not-a-bank.sf2", "Error getting instrument info from sound bank file://"},
                          {nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        list(kBanks / "import-gm.sf2"); // a choice there first
        LogCapture log;
        if (c.file)
            list(kBanks / c.file);
        else
            panel->loadInstrumentListForDLSURL(nullptr);
        EXPECT_EQ(menuText(chooser()->menu()), "-+");
        EXPECT_EQ(chosenTitle(), "-");
        EXPECT_EQ(chosen(), nullptr);
        EXPECT_FALSE(chooser()->isEnabled());
        if (c.logged) {
            ASSERT_EQ(log.messages().size(), 1u);
            EXPECT_EQ(log.messages()[0].rfind(c.logged, 0), 0u) << log.messages()[0];
            EXPECT_NE(log.messages()[0].find(std::string(c.file) + ": -"), std::string::npos) << "with the status";
        } else {
            EXPECT_TRUE(log.messages().empty());
        }
    }
}

TEST_F(InstrumentImportTest, TheBankPanelLoadsTheChosenInstrumentFromItsCopyInTheUsersBankFolder)
{
    Answers answers;
    answers.queue.push_back(answer({(kBanks / "import-gm.sf2").string()}, 1, [&](UXWindow& dialog) {
        // The accessory view shows in the panel, filled from the chosen file.
        EXPECT_TRUE(panel->dlsAccessoryView()->window() == &dialog);
        EXPECT_EQ(chosenTitle(), "000: Grand Piano");
        choose("002: Organ");
    }));
    panel->LoadInstrumentFromDLSFile(nullptr);
    const fs::path copy = home.path() / "Library/Audio/Sounds/Banks/import-gm.sf2";
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].type, uint32_t(kSNSamplerInstrument_SoundBankPreset));
    EXPECT_EQ(loads[0].msb, 0u);
    EXPECT_EQ(loads[0].lsb, 0u);
    EXPECT_EQ(loads[0].preset, 2u);
    EXPECT_EQ(loads[0].path, copy.string());
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(partName(), "Organ");
    driver.advance(0.1);
    EXPECT_EQ(panel->partNameField()->stringValue()->UTF8String(), "Organ") << "the panel follows the unit's 36";

    const std::vector<nlohmann::json> panels = answers.lines("panel");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]["title"], "Import Instrument from DLS File");
    EXPECT_EQ(panels[0]["types"], nlohmann::json::array({"DLS", "dls", "SF2", "sf2"}));
    EXPECT_EQ(panels[0]["files"], true);
    EXPECT_EQ(panels[0]["directories"], false);
    EXPECT_EQ(panels[0]["multiple"], false);
    EXPECT_EQ(panels[0]["accessory"], "UXView");
    EXPECT_EQ(panels[0]["delegate"], "KMSynthPerformanceViewController");
    EXPECT_EQ(panel->dlsAccessoryView()->superview(), nullptr) << "the panel gives the accessory view back";

    // A bank in a sound folder is loaded where it lies, and nothing is copied.
    TemporaryFolder elsewhere;
    const fs::path sounds = elsewhere.path() / "Sounds";
    fs::create_directories(sounds);
    fs::copy_file(kBanks / "import-gm.dls", sounds / "kept.dls");
    answers.queue.push_back(answer({(sounds / "kept.dls").string()}, 1));
    panel->LoadInstrumentFromDLSFile(nullptr);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].path, (sounds / "kept.dls").string());
    EXPECT_EQ(loads[1].preset, 0u);
    EXPECT_FALSE(fs::exists(home.path() / "Library/Audio/Sounds/Banks/kept.dls"));
    EXPECT_TRUE(answers.notes.empty());
}

TEST_F(InstrumentImportTest, ConfirmingWithoutAUsableChoiceOrCancellingLoadsNothing)
{
    Answers answers;
    LogCapture log;
    answers.queue.push_back(answer({(kBanks / "truncated.sf2").string()}, 1));
    answers.queue.push_back(answer({(kBanks / "not-a-bank.sf2").string()}, 1));
    answers.queue.push_back(answer({(kBanks / "import-gm.sf2").string()}, 0, [&](UXWindow&) { choose("002: Organ"); }));
    for (int run = 0; run < 3; ++run)
        panel->LoadInstrumentFromDLSFile(nullptr);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(partName(), "Demo Instrument");
    EXPECT_FALSE(fs::exists(home.path() / "Library")) << "nothing copied either";
    EXPECT_TRUE(answers.lines("alert").empty()) << "and nothing shown";
    EXPECT_TRUE(answers.notes.empty());
}

TEST_F(InstrumentImportTest, AChoiceInAnEarlierFileIsNeverLoadedWithTheFileSelectedLater)
{
    Answers answers;
    const std::string first = (kBanks / "import-gm.sf2").string(), second = (kBanks / "import-second.sf2").string();
    // In one panel: a leaf of the first bank chosen, then the user selects the second bank, whose
    // first instrument has the same title, and confirms.
    answers.queue.push_back(answer({first}, 1, [&](UXWindow& dialog) {
        choose("000: Grand Piano");
        auto& open = dynamic_cast<UXOpenPanel&>(dialog);
        int row = -1;
        for (size_t i = 0; i < open.entries().size(); ++i)
            if (open.entries()[i].name == "import-second.sf2")
                row = int(i);
        ASSERT_GE(row, 0);
        open.tableView()->selectRowIndexes({row}, false);
        EXPECT_EQ(chosenTitle(), "000: Grand Piano");
    }));
    panel->LoadInstrumentFromDLSFile(nullptr);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].msb, 1u);
    EXPECT_EQ(loads[0].lsb, 7u);
    EXPECT_EQ(loads[0].preset, 0u);
    EXPECT_EQ(fs::path(loads[0].path).filename(), "import-second.sf2");

    // Across runs: a choice in a cancelled run, then a run on the second bank.
    answers.queue.push_back(answer({first}, 0, [&](UXWindow&) { choose("000: Grand Piano"); }));
    answers.queue.push_back(answer({second}, 1));
    panel->LoadInstrumentFromDLSFile(nullptr);
    panel->LoadInstrumentFromDLSFile(nullptr);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].msb, 1u);
    EXPECT_EQ(loads[1].lsb, 7u);

    // Each run starts at "-": a run of the KVB panel leaves no bank instrument chosen.
    answers.queue.push_back(answer({(kSampler / "two-layers.kvb").string()}, 1));
    panel->LoadInstrumentFromKVBFile(nullptr);
    EXPECT_EQ(chosen(), nullptr);
    EXPECT_EQ(chosenTitle(), "-");
}

TEST_F(InstrumentImportTest, TheKVBPanelLoadsTheFileInPlaceAndAFileTheUnitMayNotReadGetsTheAlert)
{
    Answers answers;
    LogCapture log;
    const std::string kvb = (kSampler / "two-layers.kvb").string();
    answers.queue.push_back(answer({kvb}, 1));
    panel->LoadInstrumentFromKVBFile(nullptr);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].type, uint32_t(kSNSamplerInstrument_KVB));
    EXPECT_EQ(loads[0].msb + loads[0].lsb + loads[0].preset, 0u);
    EXPECT_EQ(loads[0].path, kvb);
    EXPECT_EQ(partName(), "Fixture Keys");
    EXPECT_FALSE(fs::exists(home.path() / "Library")) << "nothing copied";
    // On the unit's 36 the panel shows the instrument's name and binds its mappings.
    driver.advance(0.1);
    EXPECT_EQ(panel->partNameField()->stringValue()->UTF8String(), "Fixture Keys");
    std::vector<std::string> labels;
    for (const UXRef<KMKnobView>& knob : panel->performanceKnobs())
        if (knob->controlKey())
            labels.push_back(knob->labelString()->UTF8String());
    EXPECT_EQ(labels, (std::vector<std::string>{"Cutoff", "Loud Pitch"}));
    const std::vector<nlohmann::json> panels = answers.lines("panel");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]["title"], "Import Instrument from KVB File");
    EXPECT_EQ(panels[0]["types"], nlohmann::json::array({"KVB", "kvb"}));
    EXPECT_TRUE(panels[0]["accessory"].is_null());
    EXPECT_EQ(panels[0]["delegate"], "KMSynthPerformanceViewController");
    // The selection was tried as a bank, as the panel's delegate does for any file.
    EXPECT_TRUE(log.contains("Error getting instrument info from sound bank"));

    // The unit's permission error (-54) shows the alert, named after the file; the instrument stays.
    unit->injectFailure(SNSimulatedCall::SetProperty, kSNSamplerProperty_LoadInstrument,
                        SNSimulatedFailure{kSNSamplerErr_FilePermission, {}, false, 1});
    ASSERT_NO_FATAL_FAILURE(importRefusedKVB(answers, false));
    EXPECT_EQ(partName(), "Fixture Keys");
    EXPECT_TRUE(log.contains("Setting kvb instrument failed with error: -54"));

    // Another failure is the arbitrator's line and the unit's only: a malformed file.
    log.clear();
    answers.queue.push_back(answer({(kSampler / "malformed.kvb").string()}, 1));
    panel->LoadInstrumentFromKVBFile(nullptr);
    EXPECT_EQ(answers.lines("alert").size(), 1u) << "no second alert";
    EXPECT_TRUE(log.contains("Setting kvb instrument failed with error: "));
    EXPECT_TRUE(log.contains("sampler: cannot load the instrument")) << "the unit's line";
    EXPECT_EQ(partName(), "Fixture Keys");
    EXPECT_TRUE(answers.notes.empty());
}

TEST_F(InstrumentImportTest, AKVBFileWithoutReadPermissionGetsTheAlertFromTheUnitsOwnRefusal)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    Answers answers;
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(importRefusedKVB(answers, true));
    EXPECT_EQ(partName(), "Demo Instrument");
    EXPECT_TRUE(log.contains("Setting kvb instrument failed with error: -54"));
}
