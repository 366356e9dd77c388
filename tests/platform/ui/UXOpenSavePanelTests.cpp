// Open and save panels on a fixture folder: the list (order, hidden entries, dimmed types), the
// types rule, scripted answers (files, buttons, steps acting in the panel as a user would:
// clicks, double clicks, a typed path and Return), the delegate seeing the URLs of each change,
// the save panel's appended extension, the start folder, and the panel's drawing.

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXOpenPanel.h"
#include "platform/ui/UXOpenSavePanelDelegate.h"
#include "platform/ui/UXSavePanel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXToolkitClasses.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Answers from a queue, recording what the panels asked and told.
class QueueSource : public UXModalAnswerSource {
public:
    // Constructing installs this source and destroying installs none, without putting an earlier
    // source back. Two sources must therefore not overlap in life: the older one's destructor
    // would uninstall the newer.
    QueueSource() { install(this); }
    ~QueueSource() override { install(nullptr); }

    // Takes one answer per question, in the order asked, so an alert raised while a save panel
    // runs takes the answer queued after the panel's. The question is recorded before the queue is
    // looked at, so `asked` also counts questions that get no answer.
    std::optional<UXModalAnswer> answerFor(const UXModalQuestion& question) override
    {
        asked.push_back(question.title);
        askedKinds.push_back(question.kind);
        if (answers.empty())
            return std::nullopt;
        UXModalAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void unanswered(const UXModalQuestion& question) override { unansweredTitles.push_back(question.title); }
    void refused(const UXModalQuestion&, const std::string& reason) override { refusals.push_back(reason); }
    // Codes come in the order the runs end, not the order they were asked: an alert inside a save
    // panel puts its code before the panel's.
    void ended(const UXModalQuestion&, long code) override { codes.push_back(code); }
    // Drops unused answers along with the records, so a test can start a second scenario with the
    // same installed source.
    void reset()
    {
        answers.clear();
        asked.clear();
        askedKinds.clear();
        unansweredTitles.clear();
        refusals.clear();
        codes.clear();
    }

    std::deque<UXModalAnswer> answers;
    std::vector<std::string> asked;
    // Filled together with `asked`: the same index in both is the same question.
    std::vector<UXModalQuestion::Kind> askedKinds;
    std::vector<std::string> unansweredTitles;
    std::vector<std::string> refusals;
    std::vector<long> codes;
};

// Delegate that notes what the panel reports at the moment of each change, so a test can tell that
// the URLs were already the new ones when the delegate was called.
class SelectionWatcher : public UXObject, public UXOpenSavePanelDelegate {
    UX_CLASS(SelectionWatcher, UXObject)
public:
    // Adds one string per call, the chosen names joined by spaces, such as "a.SF2 b.dls". An empty
    // selection adds an empty string, and so does a panel that is not an open panel, so the length
    // of `changes` still counts the calls.
    void panelSelectionDidChange(UXSavePanel* panel) override
    {
        std::string seen;
        if (auto* open = dynamic_cast<UXOpenPanel*>(panel)) {
            UXRef<UXArray> urls = open->URLs();
            for (size_t i = 0; i < urls->count(); ++i)
                seen += (i ? " " : "") + urls->objectAtIndexAs<UXURL>(i)->lastPathComponent();
        }
        changes.push_back(seen);
    }
    std::vector<std::string> changes;
};

// With no button given, acceptable files end the panel with OK. Passing 0 names the files and then
// cancels.
UXModalAnswer filesAnswer(std::vector<std::string> files, std::optional<int> button = std::nullopt)
{
    UXModalAnswer answer;
    answer.files = std::move(files);
    answer.button = button;
    return answer;
}

// The steps run inside the panel's run, before the button is pressed; if they end the panel
// themselves, the button has no effect. On the panels 0 is Cancel and 1 is OK, while on an alert
// the number counts its buttons from 0, so 0 is the first.
UXModalAnswer buttonAnswer(int button, std::function<void(UXWindow&)> steps = {})
{
    UXModalAnswer answer;
    answer.button = button;
    answer.steps = std::move(steps);
    return answer;
}

// Gives each test its own folder tree, a home folder inside it and no remembered last folder, so
// no start folder depends on the machine or on the test run before.
class UXOpenSavePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UXRegisterToolkitClasses();
        UXSavePanel::forgetLastFolder();
        root = folder.path().string();
        // The mixed case tells the sort orders apart: ignoring case gives alpha, Banks, Zeta,
        // while comparing bytes would put alpha last. The folders must exist before the files are
        // written, because opening a stream on Banks/inner.sf2 does not create Banks.
        for (const char* name : {"Banks", "alpha", "Zeta"})
            fs::create_directory(folder.path() / name);
        for (const char* name : {"a.SF2", "b.dls", "c.wav", "d.txt", ".hidden.sf2", "Banks/inner.sf2"})
            std::ofstream(folder.path() / name) << "x";
        const char* home = std::getenv("TESSEL_USER_HOME");
        // Copied into a string because the pointer from getenv may not survive the setenv below.
        // An unset variable is kept apart from an empty one, so that TearDown can unset it again.
        savedHome = home ? std::optional<std::string>(home) : std::nullopt;
        ::setenv("TESSEL_USER_HOME", (root + "/alpha").c_str(), 1);
    }
    void TearDown() override
    {
        if (savedHome)
            ::setenv("TESSEL_USER_HOME", savedHome->c_str(), 1);
        else
            ::unsetenv("TESSEL_USER_HOME");
        // The last folder outlives a panel, and here it would point into a temporary folder that
        // goes away with this fixture.
        UXSavePanel::forgetLastFolder();
    }

    // The default types differ in case from the fixture's files in both directions: "sf2" has to
    // match a.SF2 and "DLS" has to match b.dls. Setting the folder keeps the panel from starting
    // in the last folder or at home.
    UXRef<UXOpenPanel> openPanel(std::vector<std::string> types = {"sf2", "DLS"})
    {
        UXRef<UXOpenPanel> panel = UXOpenPanel::openPanel();
        panel->setTitle(UXStr("Import").get());
        panel->setAllowedFileTypes(std::move(types));
        panel->setDirectoryURL(UXURL::fileURLWithPathIsDirectory(root, true).get());
        return panel;
    }

    // The centre of a row of the panel's list, in the panel's base coordinates.
    UXPoint rowPoint(UXSavePanel& panel, const std::string& name)
    {
        // Looked up afresh on each call, since rows move when the panel shows another folder. An
        // entry's index is also its row in the table.
        const auto& entries = panel.entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name) {
                UXRect rect = panel.tableView()->rectOfRow(int(i));
                // Converting to a null view gives window coordinates, which is what the driver's
                // clicks and pixel reads take. The point lies 20 in from the row's left edge and
                // halfway down it.
                return panel.tableView()->convertPointToView(UXMakePoint(rect.origin.x + 20, rect.origin.y + rect.size.height / 2), nullptr);
            }
        // Does not stop the test: the caller goes on with the zero point, so later failures may
        // only follow from this one.
        ADD_FAILURE() << "no row " << name;
        return UXZeroPoint;
    }

    // One half of the list, dimmed or not, in the panel's own order. Folders get a trailing "/",
    // so a file and a folder of the same name would differ.
    static std::vector<std::string> names(const UXSavePanel& panel, bool dimmed)
    {
        std::vector<std::string> out;
        for (const auto& entry : panel.entries())
            if (entry.dimmed == dimmed)
                out.push_back(entry.name + (entry.folder ? "/" : ""));
        return out;
    }

    UITestDriver driver;
    TemporaryFolder folder;
    std::string root;
    std::optional<std::string> savedHome;
};

TEST_F(UXOpenSavePanelTest, ListsFoldersFirstThenFilesByNameHidingHiddenOnesAndDimmingOtherTypes)
{
    QueueSource source;
    std::vector<std::string> dimmed, shown;
    UXRef<UXOpenPanel> panel = openPanel();
    // The list is read from within the steps, while the panel is running. The lambda refers to
    // locals of the test, which is fine because runModal returns before they go.
    source.answers.push_back(buttonAnswer(0, [&](UXWindow&) {
        shown = names(*panel, false);
        dimmed = names(*panel, true);
    }));
    EXPECT_EQ(panel->runModal(), UXModalResponseCancel);
    // .hidden.sf2 is in neither list although its type is allowed, so hiding goes before the type
    // rule. Folders are not dimmed, though they have no allowed extension.
    EXPECT_EQ(shown, (std::vector<std::string>{"alpha/", "Banks/", "Zeta/", "a.SF2", "b.dls"}));
    EXPECT_EQ(dimmed, (std::vector<std::string>{"c.wav", "d.txt"}));
    EXPECT_EQ(source.asked, std::vector<std::string>{"Import"});
    EXPECT_EQ(source.codes, std::vector<long>{0});
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(UXOpenSavePanelTest, AllowedTypesCompareExtensionsWithoutCaseAndTypeTextsMatchNothing)
{
    // An empty type list allows any name. Otherwise the whole text after the last dot has to
    // match: "aif" does not take .aiff, and "gz" takes archive.tar.gz. A name without a dot, one
    // whose only dot leads it, and one ending in a dot have no extension to match. A quoted text
    // such as 'WAVE' matches no file here, but does not stop "wav" beside it from matching.
    struct Case {
        std::vector<std::string> types;
        const char* name;
        bool allowed;
    } cases[] = {
        {{}, "anything.bin", true},         {{}, "no-extension", true},
        {{"sf2"}, "bank.SF2", true},        {{"SF2"}, "bank.sf2", true},
        {{"'WAVE'"}, "take.wav", false},    {{"'WAVE'", "wav"}, "take.WAV", true},
        {{"aif"}, "take.aiff", false},      {{"gz"}, "archive.tar.gz", true},
        {{"txt"}, "txt", false},            {{"txt"}, ".txt", false},
        {{"txt"}, "notes.", false},
    };
    UXRef<UXOpenPanel> panel = UXOpenPanel::openPanel();
    for (const Case& c : cases) {
        panel->setAllowedFileTypes(c.types);
        EXPECT_EQ(panel->allowsFileName(c.name), c.allowed) << c.name << " with " << c.types.size() << " types";
    }
}

TEST_F(UXOpenSavePanelTest, ScriptedFilesAreChosenAsTheirKindAllowsOrRefused)
{
    // The three flags are several at once, folders allowed and files allowed, in that order.
    // Refused cases expect code 0 and no URLs, the same as Cancel; the recorded reason is what
    // tells them apart.
    struct Case {
        const char* what;
        bool multiple, folders, filesToo;
        std::vector<std::string> files;
        std::optional<int> button;
        long code;
        std::vector<std::string> urls; // absolute strings' last parts, folders ending in "/"
        const char* refusal;           // part of the reason, or null
    } cases[] = {
        {"one file", false, false, true, {"a.SF2"}, std::nullopt, 1, {"a.SF2"}, nullptr},
        {"several files", true, false, true, {"a.SF2", "b.dls"}, std::nullopt, 1, {"a.SF2", "b.dls"}, nullptr},
        {"file and folder", true, true, true, {"Banks", "a.SF2"}, std::nullopt, 1, {"Banks/", "a.SF2"}, nullptr},
        {"files then Cancel", false, false, true, {"a.SF2"}, 0, 0, {}, nullptr},
        {"two for one", false, false, true, {"a.SF2", "b.dls"}, std::nullopt, 0, {}, "one file"},
        {"a folder refused", false, false, true, {"Banks"}, std::nullopt, 0, {}, "chooses no folders"},
        {"a file refused", false, true, false, {"a.SF2"}, std::nullopt, 0, {}, "only folders"},
        {"type refused", false, false, true, {"c.wav"}, std::nullopt, 0, {}, "not of a type"},
        {"missing", false, false, true, {"nothing.sf2"}, std::nullopt, 0, {}, "no file"},
        {"no button 3", false, false, true, {"a.SF2"}, 3, 0, {}, "not 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the refusals and codes checked below belong to this case
        // alone. The previous one is destroyed at the end of its turn, before this one is
        // installed.
        QueueSource source;
        UXRef<UXOpenPanel> panel = openPanel();
        panel->setAllowsMultipleSelection(c.multiple);
        panel->setCanChooseDirectories(c.folders);
        panel->setCanChooseFiles(c.filesToo);
        std::vector<std::string> files;
        for (const std::string& file : c.files)
            files.push_back(root + "/" + file);
        source.answers.push_back(filesAnswer(files, c.button));
        EXPECT_EQ(panel->runModal(), c.code);
        UXRef<UXArray> urls = panel->URLs();
        std::vector<std::string> got;
        // The code test in the loop condition leaves `got` empty for a cancelled or refused run,
        // whatever the panel still has selected.
        for (size_t i = 0; c.code == 1 && i < urls->count(); ++i) {
            const std::string& url = urls->objectAtIndexAs<UXURL>(i)->absoluteString();
            // Must stop the test on failure, since the next line cuts off this prefix by length.
            // With it gone, the URL of the folder Banks leaves "Banks/" and that of the file
            // leaves "a.SF2".
            ASSERT_EQ(url.rfind("file://" + root + "/", 0), 0u) << url;
            got.push_back(url.substr(std::string("file://" + root + "/").size()));
        }
        EXPECT_EQ(got, c.urls);
        if (c.refusal) {
            ASSERT_EQ(source.refusals.size(), 1u);
            EXPECT_NE(source.refusals[0].find(c.refusal), std::string::npos) << source.refusals[0];
        } else {
            // The streamed refusals[0] is evaluated only when the expectation fails, and then the
            // list has an entry.
            EXPECT_TRUE(source.refusals.empty()) << source.refusals[0];
        }
        EXPECT_EQ(source.codes, std::vector<long>{c.code});
        if (c.code == 1) {
            UXRef<UXArray> filenames = panel->filenames();
            // These are plain paths, unlike the file URLs above, so they are compared with the
            // path as it was scripted.
            EXPECT_EQ(filenames->objectAtIndexAs<UXString>(0)->UTF8String(), files[0]);
        }
    }
}

TEST_F(UXOpenSavePanelTest, UnansweredModalPanelIsCancelledNamingItsTitleAndButtonTitlesAreChecked)
{
    QueueSource source;
    UXRef<UXOpenPanel> panel = openPanel();
    panel->setTitle(UXStr("Choose Samples").get());
    // The queue is empty, so the source gives no answer and the modal run ends as cancelled
    // instead of waiting.
    EXPECT_EQ(panel->runModal(), UXModalResponseCancel);
    EXPECT_EQ(source.unansweredTitles, std::vector<std::string>{"Choose Samples"});
    EXPECT_EQ(source.codes, std::vector<long>{0});

    // Two runs are scripted at once. The refused answer is used up by the first run, so the second
    // run gets the one with the title "Open", which stands for the OK button.
    UXModalAnswer stop;
    stop.buttonTitle = "Stop";
    source.answers.push_back(stop);
    UXModalAnswer open = filesAnswer({root + "/b.dls"});
    open.buttonTitle = "Open";
    source.answers.push_back(open);
    EXPECT_EQ(panel->runModal(), UXModalResponseCancel);
    ASSERT_EQ(source.refusals.size(), 1u);
    EXPECT_NE(source.refusals[0].find("no button \"Stop\""), std::string::npos);
    EXPECT_EQ(panel->runModal(), UXModalResponseOK);
    EXPECT_EQ(panel->URL()->lastPathComponent(), "b.dls");
}

TEST_F(UXOpenSavePanelTest, ClicksInTheListTellTheDelegateWithTheNewURLsAndSkipDimmedRows)
{
    QueueSource source;
    UXRef<UXOpenPanel> panel = openPanel();
    panel->setAllowsMultipleSelection(true);
    UXRef<SelectionWatcher> watcher = UX::make<SelectionWatcher>();
    panel->setDelegate(watcher);
    source.answers.push_back(buttonAnswer(1, [&](UXWindow& window) {
        driver.click(&window, rowPoint(*panel, "a.SF2"));
        driver.click(&window, rowPoint(*panel, "c.wav")); // dimmed: the selection stays
        // A Command click adds a row to the selection, and on a row already selected, as in the
        // next click, it takes the row out. That leaves b.dls alone when OK is pressed.
        driver.click(&window, rowPoint(*panel, "b.dls"), UXEventModifierFlagCommand);
        driver.click(&window, rowPoint(*panel, "a.SF2"), UXEventModifierFlagCommand);
    }));
    EXPECT_EQ(panel->runModal(), UXModalResponseOK);
    // Four clicks but three changes: the click on the dimmed row is not reported at all.
    EXPECT_EQ(watcher->changes, (std::vector<std::string>{"a.SF2", "a.SF2 b.dls", "b.dls"}));
    EXPECT_EQ(panel->URL()->path(), root + "/b.dls");

    // A scripted choice reaches the delegate too, before the panel ends.
    watcher->changes.clear();
    source.answers.push_back(filesAnswer({root + "/a.SF2"}));
    EXPECT_EQ(panel->runModal(), UXModalResponseOK);
    EXPECT_EQ(watcher->changes, std::vector<std::string>{"a.SF2"});
}

TEST_F(UXOpenSavePanelTest, DoubleClicksOpenFoldersAndChooseFilesAndUpGoesBack)
{
    QueueSource source;
    UXRef<UXOpenPanel> panel = openPanel();
    std::vector<std::string> folders;
    source.answers.push_back(buttonAnswer(0, [&](UXWindow& window) {
        // A double click is sent as a click with count 1 and another with count 2, as a mouse
        // would do it.
        driver.click(&window, rowPoint(*panel, "Banks"), 0, 1);
        driver.click(&window, rowPoint(*panel, "Banks"), 0, 2);
        folders.push_back(panel->currentFolder());
        panel->goUp(nullptr);
        folders.push_back(panel->currentFolder());
        driver.click(&window, rowPoint(*panel, "c.wav"), 0, 2); // dimmed: nothing happens
        // Noted before the last double click, because that one ends the panel. The run then
        // returns OK even though the answer's button is Cancel.
        folders.push_back(panel->isRunning() ? "running" : "ended");
        driver.click(&window, rowPoint(*panel, "b.dls"), 0, 2);
    }));
    EXPECT_EQ(panel->runModal(), UXModalResponseOK);
    EXPECT_EQ(folders, (std::vector<std::string>{root + "/Banks", root, "running"}));
    EXPECT_EQ(panel->URL()->lastPathComponent(), "b.dls");
}

TEST_F(UXOpenSavePanelTest, TypingAPathAndReturnOpensAFolderOrChoosesTheFile)
{
    QueueSource source;
    UXRef<UXOpenPanel> panel = openPanel();
    std::string shownAfterFolder;
    // Clicks into the field to give it the keyboard, then selects its whole text with Command-A so
    // that the typed path replaces the old one instead of being inserted into it.
    auto typePath = [&](UXWindow& window, const std::string& path) {
        UXRect field = panel->pathField()->frame();
        driver.click(&window, UXMakePoint(field.origin.x + 10, field.origin.y + field.size.height / 2));
        driver.pressKey(UXKeyCodeA, UXEventModifierFlagCommand);
        driver.typeText(path);
        driver.pressKey(UXKeyCodeReturn);
    };
    source.answers.push_back(buttonAnswer(0, [&](UXWindow& window) {
        // A relative path is taken from the folder shown. The panel is in Banks afterwards, so the
        // file, which lies in the root, has to be typed with its full path.
        typePath(window, "Banks");
        shownAfterFolder = panel->currentFolder();
        typePath(window, root + "/b.dls");
    }));
    // The steps end the panel with OK: the button of the answer is not pressed any more.
    EXPECT_EQ(panel->runModal(), UXModalResponseOK);
    EXPECT_EQ(shownAfterFolder, root + "/Banks");
    EXPECT_EQ(panel->URL()->path(), root + "/b.dls");
    EXPECT_TRUE(source.refusals.empty());
}

TEST_F(UXOpenSavePanelTest, SavePanelAppendsTheFirstTypeAndReplacesAnExistingFileWhenScripted)
{
    QueueSource source;
    UXRef<UXSavePanel> panel = UXSavePanel::savePanel();
    panel->setTitle(UXStr("Save Test Results").get());
    panel->setAllowedFileTypes(std::vector<std::string>{"txt", "text"});
    panel->setNameFieldStringValue("ListeningTestResults-1");
    panel->setDirectoryURL(UXURL::fileURLWithPathIsDirectory(root, true).get());

    // One panel runs through all cases. The button answer uses the name field, so
    // "ListeningTestResults-1" gets ".txt". A scripted name without an extension gets the first
    // type too, while Notes.TEXT stays as it is because it matches the second type without regard
    // to case. Two files, a folder that does not exist and a name that is a folder are the three
    // refusals counted at the end.
    struct Case {
        UXModalAnswer answer;
        long code;
        std::string path;
    } cases[] = {
        {buttonAnswer(1), 1, root + "/ListeningTestResults-1.txt"},
        {filesAnswer({root + "/Banks/Results"}), 1, root + "/Banks/Results.txt"},
        {filesAnswer({root + "/Notes.TEXT"}), 1, root + "/Notes.TEXT"},
        {filesAnswer({root + "/d.txt"}), 1, root + "/d.txt"}, // exists: replaced without asking
        {filesAnswer({root + "/a.txt", root + "/b.txt"}), 0, ""},
        {filesAnswer({root + "/missing/x.txt"}), 0, ""},
        {filesAnswer({root + "/Banks"}), 0, ""},
    };
    for (const Case& c : cases) {
        source.answers.push_back(c.answer);
        EXPECT_EQ(panel->runModal(), c.code) << c.path;
        if (c.code == 1) {
            EXPECT_EQ(panel->URL() ? panel->URL()->path() : "", c.path);
        }
    }
    EXPECT_EQ(source.refusals.size(), 3u);
    EXPECT_EQ(source.askedKinds.front(), UXModalQuestion::Kind::SavePanel);
}

TEST_F(UXOpenSavePanelTest, PanelsStartInTheLastConfirmedFolderElseHome)
{
    QueueSource source;
    std::vector<std::string> starts;
    // Runs a panel with one answer and notes the folder it shows. It overwrites the steps of the
    // answer passed in. The lambda refers to the parameter `panel`, which lives until runModal has
    // returned.
    auto run = [&](UXSavePanel& panel, UXModalAnswer answer) {
        answer.steps = [&](UXWindow&) { starts.push_back(panel.currentFolder()); };
        source.answers.push_back(answer);
        return panel.runModal();
    };
    UXRef<UXOpenPanel> first = UXOpenPanel::openPanel();
    EXPECT_EQ(run(*first, buttonAnswer(0)), 0);                          // home: $TESSEL_USER_HOME
    EXPECT_EQ(run(*first, filesAnswer({root + "/Banks/inner.sf2"})), 1); // confirmed in Banks
    UXRef<UXSavePanel> second = UXSavePanel::savePanel();
    // A save panel starts where an open panel was confirmed, so the two kinds share the last
    // folder.
    EXPECT_EQ(run(*second, buttonAnswer(0)), 0);
    UXRef<UXOpenPanel> third = UXOpenPanel::openPanel();
    // A folder set by the caller wins over the last confirmed one, which is still Banks here.
    third->setDirectoryURL(UXURL::fileURLWithPathIsDirectory(root + "/Zeta", true).get());
    EXPECT_EQ(run(*third, buttonAnswer(0)), 0);
    // (The steps run after the files were chosen: the second run shows the chosen file's folder.)
    EXPECT_EQ(starts, (std::vector<std::string>{root + "/alpha", root + "/Banks", root + "/Banks", root + "/Zeta"}));
}

TEST_F(UXOpenSavePanelTest, OKOnAnExistingFileAsksWithAnAlertWhetherToReplaceIt)
{
    QueueSource source;
    UXRef<UXSavePanel> panel = UXSavePanel::savePanel();
    panel->setAllowedFileTypes(std::vector<std::string>{"txt"});
    panel->setDirectoryURL(UXURL::fileURLWithPathIsDirectory(root, true).get());
    // The check for an existing file has to work on the completed name: "d" does not exist, but
    // "d.txt" does.
    panel->setNameFieldStringValue("d");
    // OK, then the alert's first button (Replace): saved over d.txt.
    source.answers = {buttonAnswer(1), buttonAnswer(0)};
    EXPECT_EQ(panel->runModal(), UXModalResponseOK);
    EXPECT_EQ(panel->URL()->path(), root + "/d.txt");
    ASSERT_EQ(source.asked.size(), 2u);
    EXPECT_EQ(source.askedKinds[1], UXModalQuestion::Kind::Alert);
    EXPECT_NE(source.asked[1].find("d.txt"), std::string::npos) << source.asked[1];
    // The alert ends while the panel is still running, so its code comes first.
    EXPECT_EQ(source.codes, (std::vector<long>{UXAlertFirstButtonReturn, 1}));

    // Declined: the panel stays open for the user; a script's answer ends it cancelled.
    source.reset();
    // The same numbers mean different things here: the first 1 is the panel's OK, the second is
    // the alert's second button, which declines.
    source.answers = {buttonAnswer(1), buttonAnswer(1)};
    EXPECT_EQ(panel->runModal(), UXModalResponseCancel);
    EXPECT_TRUE(source.refusals.empty());
    EXPECT_EQ(source.codes, (std::vector<long>{UXAlertSecondButtonReturn, 0}));

    // A name not yet taken asks nothing.
    source.reset();
    panel->setNameFieldStringValue("fresh");
    source.answers = {buttonAnswer(1)};
    EXPECT_EQ(panel->runModal(), UXModalResponseOK);
    EXPECT_EQ(source.asked.size(), 1u);
    EXPECT_EQ(panel->URL()->path(), root + "/fresh.txt");
}

TEST_F(UXOpenSavePanelTest, ANameTypedInTheSavePanelAndReturnSaves)
{
    QueueSource source;
    UXRef<UXSavePanel> panel = UXSavePanel::savePanel();
    panel->setAllowedFileTypes(std::vector<std::string>{"txt"});
    panel->setDirectoryURL(UXURL::fileURLWithPathIsDirectory(root, true).get());
    panel->setNameFieldStringValue("EQ Curve Data- 1");
    source.answers.push_back(buttonAnswer(0, [&](UXWindow&) {
        // The name field is first responder with its text selected: typing replaces it.
        driver.typeText("Curve");
        driver.pressKey(UXKeyCodeReturn);
    }));
    // Stops the test if the panel was cancelled, since the URL is used right after. OK here also
    // shows that Return ended the panel before the answer's Cancel button could.
    ASSERT_EQ(panel->runModal(), UXModalResponseOK);
    EXPECT_EQ(panel->URL()->path(), root + "/Curve.txt");
}

TEST_F(UXOpenSavePanelTest, NewFolderMakesAnUntitledFolderWhereAllowedAndHomeGoesHome)
{
    UXRef<UXSavePanel> panel = UXSavePanel::savePanel();
    panel->setDirectoryURL(UXURL::fileURLWithPathIsDirectory(root + "/Zeta", true).get());
    // No answer source is installed in this test, so the panel stays open and the test calls its
    // actions directly. Zeta is empty in the fixture, which is why any entry found below was made
    // by newFolder.
    panel->beginWithCompletionHandler({});
    panel->newFolder(nullptr); // not allowed: nothing made
    EXPECT_TRUE(panel->entries().empty());
    panel->setCanCreateDirectories(true);
    panel->newFolder(nullptr);
    panel->newFolder(nullptr);
    // The second folder avoids the taken name with a number that starts at 2.
    EXPECT_EQ(names(*panel, false), (std::vector<std::string>{"untitled folder/", "untitled folder 2/"}));
    EXPECT_TRUE(fs::is_directory(root + "/Zeta/untitled folder 2"));
    panel->goHome(nullptr);
    EXPECT_EQ(panel->currentFolder(), root + "/alpha");
    panel->cancel(nullptr);
}

TEST_F(UXOpenSavePanelTest, SheetFormEndsThroughItsCompletionAndWaitsWithoutAnAnswer)
{
    QueueSource source;
    UXRef<UXWindow> editor = driver.makeWindow(UXMakeRect(100, 100, 700, 500));
    std::vector<long> completions;
    UXRef<UXOpenPanel> panel = openPanel({"txt"});
    source.answers.push_back(filesAnswer({root + "/d.txt"}));
    // With an answer queued, the completion has already run when this call returns, so the results
    // can be checked on the next lines.
    panel->beginSheetModalForWindow(editor, [&](long code) {
        completions.push_back(code);
        EXPECT_FALSE(panel->isVisible()) << "ordered out before the completion runs";
    });
    EXPECT_EQ(completions, std::vector<long>{1});
    EXPECT_EQ(panel->URL()->path(), root + "/d.txt");
    EXPECT_EQ(editor->attachedSheet(), nullptr);
    EXPECT_EQ(source.codes, std::vector<long>{1});

    // No answer: the sheet stays attached and takes the user's clicks; Cancel ends it.
    panel->beginSheetModalForWindow(editor, [&](long code) { completions.push_back(code); });
    EXPECT_EQ(editor->attachedSheet(), panel.get());
    EXPECT_TRUE(panel->isRunning());
    driver.writePNG(editor, "open-panel-sheet");
    // The click goes to the panel, not the editor, because rowPoint gives coordinates in the
    // panel's own window. The URL follows the selection while the sheet is still open.
    driver.click(panel, rowPoint(*panel, "d.txt"));
    EXPECT_EQ(panel->URL()->path(), root + "/d.txt");

    // A save panel runs modally meanwhile (answered), leaving the sheet where it is.
    UXRef<UXSavePanel> save = UXSavePanel::savePanel();
    // The open sheet has already asked and got nothing, so this answer goes to the save panel, the
    // next one to ask.
    source.answers.push_back(filesAnswer({root + "/notes.txt"}));
    EXPECT_EQ(save->runModal(), UXModalResponseOK);
    EXPECT_EQ(editor->attachedSheet(), panel.get());

    UXRect cancel = panel->cancelButton()->frame();
    driver.click(panel, UXMakePoint(cancel.origin.x + cancel.size.width / 2, cancel.origin.y + cancel.size.height / 2));
    // The list still holds the 1 of the first sheet; the 0 comes from the Cancel click.
    EXPECT_EQ(completions, (std::vector<long>{1, 0}));
    EXPECT_EQ(editor->attachedSheet(), nullptr);
    EXPECT_FALSE(panel->isVisible());
}

// A plain coloured view to find in the drawing.
class Swatch : public UXView {
    UX_CLASS(Swatch, UXView)
public:
    void drawRect(UXRect) override
    {
        UXColor::redColor()->setFill();
        UXGraphicsContext::currentContext()->fillRect(bounds());
    }
};

TEST_F(UXOpenSavePanelTest, DrawsTheListWithDimmedRowsAndTheAccessoryBelowItAtBothScales)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        UXRef<UXOpenPanel> panel = openPanel();
        panel->setMessage(UXStr("Choose the sample to be used by the new zone").get());
        UXRef<Swatch> swatch = UX::makeWithFrame<Swatch>(UXMakeRect(0, 0, 200, 40));
        panel->setAccessoryView(swatch);
        // Set before the panel is shown, so that its first drawing is already at this scale.
        panel->setBackingScaleFactor(scale);
        panel->beginWithCompletionHandler({});
        UXRect list = panel->tableView()->enclosingScrollView()->frame();
        UXRect accessory = swatch->frame();
        // The y axis points up: the accessory's top edge lies under the list's bottom edge, and
        // the next check puts its bottom edge above the top of the OK button.
        EXPECT_LT(accessory.origin.y + accessory.size.height, list.origin.y);
        EXPECT_GT(accessory.origin.y, panel->okButton()->frame().origin.y + panel->okButton()->frame().size.height);
        // Offsets 100 and 20 are half of the swatch's 200 by 40.
        UITestDriver::RGBA centre = driver.pixelAt(panel, UXMakePoint(accessory.origin.x + 100, accessory.origin.y + 20));
        EXPECT_TRUE(UIColorNear(centre, 1, 0, 0)) << centre.r << " " << centre.g << " " << centre.b;

        // The darkest pixel of a dimmed row's name is lighter than that of an allowed one.
        UXRef<UXGraphicsContext> image = driver.snapshot(panel);
        // Scans a box round the start of the name, from 4 to 50 in from the row's left edge
        // (rowPoint is 20 in) and 5 up and down. Steps of half a point reach each pixel at scale 2
        // as well. Brightness is the mean of the three colour parts, starting from 1 for white.
        auto darkest = [&](const std::string& name) {
            UXPoint start = rowPoint(*panel, name);
            double dark = 1;
            for (double x = start.x - 16; x < start.x + 30; x += 0.5)
                for (double dy = -5; dy <= 5; dy += 0.5) {
                    UITestDriver::RGBA p = UITestDriver::pixel(image, panel, UXMakePoint(x, start.y + dy));
                    dark = std::min(dark, (p.r + p.g + p.b) / 3);
                }
            return dark;
        };
        EXPECT_LT(darkest("b.dls"), 0.3);
        // Compares the two rows of the same snapshot and asks for a clear gap of 0.2, so slight
        // differences between the letters do not decide it.
        EXPECT_GT(darkest("c.wav"), darkest("b.dls") + 0.2);
        driver.writePNG(panel, scale == 1 ? "open-panel-1x" : "open-panel-2x");
        panel->cancel(nullptr);
        EXPECT_FALSE(panel->isVisible());

        UXRef<UXSavePanel> save = UXSavePanel::savePanel();
        save->setTitle(UXStr("Export EQ Curve Data").get());
        save->setCanCreateDirectories(true);
        save->setNameFieldStringValue("EQ Curve Data- 1");
        save->setBackingScaleFactor(scale);
        save->beginWithCompletionHandler({});
        EXPECT_FALSE(save->nameField()->isHidden());
        EXPECT_GT(save->nameField()->frame().origin.y, save->pathField()->frame().origin.y);
        driver.writePNG(save, scale == 1 ? "save-panel-1x" : "save-panel-2x");
        // Ends the panel before the next scale opens new ones.
        save->cancel(nullptr);
    }
}

} // namespace
