// The AAC converter's listening test: the required answers over 0 to 40 trials, a test ending at
// the tenth trial with eight right, going on with seven, failing at twenty with thirteen, the
// results sheet's texts for early ends, learn mode's feedback and its verdict beyond 20 trials,
// the end-test alert's Stop, the hot keys on the test tab, its help and its height, and the draws.

#include "platform/base/UXRandomSeed.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewAuditionController.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewListeningTestController.h"
#include "src/TesselCustomViews/AACConverter/SNSplitMix64.h"
#include "tests/src/TesselCustomViews/AACConverter/AACEditorFixture.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Unit = SNAACConverterUnit;
using L = AACEncodingViewListeningTestController;

std::string text(const UXTextField* field) { return field->stringValue()->UTF8String(); }

// Each test starts on the listening test tab with no test running. The controller pointer is
// borrowed from the editor, so it is of use only until TearDown.
struct ListeningTest : ::testing::Test {
    UITestDriver driver;
    AACEditor opened;
    L* test = nullptr;
    void SetUp() override
    {
        opened = AACEditor::open(driver);
        ASSERT_TRUE(opened.editor);
        test = dynamic_cast<L*>(opened.editor->controllerForTabAtIndex(1));
        ASSERT_TRUE(test);
        opened.editor->tabViewObject()->selectTabViewItemAtIndex(1);
        driver.advance(0.01);
    }
    void TearDown() override { opened.close(); }
    // Answers one trial, rightly or not, by pressing an answer button.
    void answer(bool right)
    {
        // The button pressed claims that its sound is the source. If A is the source, a right
        // answer presses A and a wrong one B; if B is the source, the two swap, which is what the
        // equality expresses.
        const bool chooseA = right == test->aIsSource();
        (chooseA ? test->aIsSourceButtonControl() : test->bIsSourceButtonControl())->performClick(nullptr);
        driver.advance(0.06);
    }
    void answers(const std::string& pattern) // "1" right, "0" wrong
    {
        // The draw is read afresh for each character, because every answer draws again which
        // button is the source.
        for (char c : pattern)
            answer(c == '1');
    }
    // Null while no sheet is attached, which the tests use to tell that a test goes on.
    UXWindow* sheet() const { return opened.window->attachedSheet(); }
};

} // namespace

TEST(AACListeningTestRule, RequiredCorrectAnswersOverZeroToFortyTrials)
{
    // The index is the number of trials. Below 10 the table gives 14, the count needed for a full
    // run of 20; from 10 on it follows the size, for instance 8 of 10, 14 of 20 and 20 of 30.
    const uint32_t expected[41] = {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 8,  8,  9,  9,  10, 11, 11, 12, 12, 13, 14,
                                   15, 16, 16, 17, 18, 18, 19, 19, 20, 20, 21, 22, 22, 23, 23, 24, 24, 25, 26, 26};
    for (uint32_t n = 0; n <= 40; ++n)
        EXPECT_EQ(L::requiredCorrectAnswersForTrialSize(n), expected[n]) << n << " trials";
    // Far beyond, a score at half never passes.
    EXPECT_GT(L::requiredCorrectAnswersForTrialSize(1000), 500u);
    // Four billion still fits in 32 bits, but twice that does not, so this catches arithmetic that
    // wraps for large counts.
    EXPECT_GT(L::requiredCorrectAnswersForTrialSize(4000000000u), 2000000000u);
}

TEST(AACListeningTestRule, DrawsFollowSplitMix64OfTheSeed)
{
    // The generator's first outputs for seed 0 (the published reference values).
    SNSplitMix64 generator(0);
    EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(generator.next(), 0x6E789E6AA1B965F4ull);
    // A fixed seed gives every controller the same draws; entropy gives different ones.
    const std::optional<uint64_t> previous = UXSetFixedRandomSeed(7);
    // The fixed seed is returned as it is; clearing it brings back entropy, where two equal
    // results could come only by chance.
    EXPECT_EQ(UXRandomSeed(), 7u);
    UXSetFixedRandomSeed(std::nullopt);
    EXPECT_NE(UXRandomSeed(), UXRandomSeed());
    // The seed is shared by the whole process, so the setting found at the start is put back for
    // the tests that follow.
    UXSetFixedRandomSeed(previous);
}

TEST_F(ListeningTest, EightRightOfTenEndTheTestWithTheSuccessText)
{
    EXPECT_EQ(opened.editor->frame().size.height, 255);
    // Before the first answer the label leaves out the total; "of 20" appears once the test runs.
    EXPECT_EQ(text(test->cycleLabelField()), "Test Cycle: 1");
    answer(true);
    EXPECT_EQ(opened.property(Unit::kListeningTestProperty), 1u) << "the first answer starts the test";
    EXPECT_FALSE(opened.editor->encoderPopupButton()->isEnabled());
    EXPECT_EQ(text(test->cycleLabelField()), "Test Cycle: 2 of 20");
    EXPECT_EQ(test->sourceButtonControl()->state(), UXOnState) << "the next trial starts on the source";
    EXPECT_EQ(test->aIsSourceButtonControl()->state(), UXOffState);
    // Seven more right answers in nine, which with the first one makes 8 of 10, just the number
    // required at ten trials.
    answers("110111101");
    ASSERT_TRUE(sheet()) << "ended at the tenth trial";
    EXPECT_EQ(sheet(), test->resultsSheetWindow());
    EXPECT_EQ(text(test->cyclesTextField()), "10");
    EXPECT_EQ(text(test->resultsTextField()), "8/10 (80% Correct)");
    EXPECT_EQ(text(test->summaryTextField()),
              "You successfully identified the encoded audio with a 95% confidence rating.");
    EXPECT_EQ(text(test->encoderTextField()), "128 kbps AAC");
    EXPECT_EQ(opened.property(Unit::kListeningTestProperty), 0u);
    EXPECT_TRUE(opened.editor->encoderPopupButton()->isEnabled());
    // The counters are back at the first trial while the sheet is still up, so its fields must
    // hold texts filled in before the reset.
    EXPECT_EQ(test->cycle(), 1u);
    EXPECT_EQ(test->correctAnswers(), 0u);
    EXPECT_EQ(text(test->cycleLabelField()), "Test Cycle: 1");
}

TEST_F(ListeningTest, SevenOfTenGoOnAndThirteenOfTwentyFailWithFourteen)
{
    // Three wrong and seven right: one short of the 8 needed at ten trials, so no sheet may
    // appear.
    answers("0001111111");
    EXPECT_FALSE(sheet());
    EXPECT_EQ(text(test->cycleLabelField()), "Test Cycle: 11 of 20");
    // Never reaching the count early: 7/11, 8/12, 8/13, 9/14, 10/15, 10/16, 11/17, 11/18, 12/19.
    answers("010110101");
    // Each running total stays one below the required number: 8 at 11 trials, 9 at 12 and 13, 10
    // at 14, 11 at 15 and 16, 12 at 17 and 18, 13 at 19. One more right answer anywhere would have
    // ended the test early.
    EXPECT_FALSE(sheet());
    // The twentieth trial ends the test whatever the score. Even this right answer gives only 13
    // where 14 are needed.
    answer(true);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(text(test->resultsTextField()), "13/20 (65% Correct)");
    EXPECT_EQ(text(test->summaryTextField()),
              "You were not successful in identifying the encoded audio in a statistically significant manner. You "
              "needed 14 correct answers to pass this test");
}

TEST_F(ListeningTest, EndingEarlyGivesTheIncompleteOrAbortedTexts)
{
    const std::string incomplete =
        "Test Incomplete. You need to perform at least 10 tests for your results to be statistically significant.";
    struct Case {
        std::string pattern;
        const char* results;
    };
    // All the patterns are shorter than ten, so the summary stays the same however good the score
    // is, even at 100%. The empty one ends a test that never began, and 6/9 shows the percentage
    // being rounded, from 66.7 to 67.
    for (const Case& c : {Case{"", "0/0- Test aborted"}, Case{"1", "1/1 (100% Correct)"}, Case{"0", "0/1 (0% Correct)"},
                          Case{"110101011", "6/9 (67% Correct)"}}) {
        SCOPED_TRACE(c.pattern);
        answers(c.pattern);
        test->endTest(nullptr); // the End Test button
        ASSERT_TRUE(sheet());
        EXPECT_EQ(text(test->cyclesTextField()), std::to_string(c.pattern.size()));
        EXPECT_EQ(text(test->resultsTextField()), c.results);
        EXPECT_EQ(text(test->summaryTextField()), incomplete);
        EXPECT_EQ(opened.property(Unit::kListeningTestProperty), 0u);
        // The sheet is dismissed before the next pattern, so that each case starts with no sheet
        // and the counters at the first trial.
        findButton(sheet()->contentView(), "OK")->performClick(nullptr);
        driver.advance(0.01);
        EXPECT_FALSE(sheet());
    }
}

TEST_F(ListeningTest, LearnModeTellsRightFromWrongAndNeverEndsByItself)
{
    // Both scales run on the same editor, so each pass has to leave learn mode off and no test
    // running for the next.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        opened.window->setBackingScaleFactor(scale);
        test->learnModeButtonControl()->performClick(nullptr);
        ASSERT_TRUE(test->isLearnMode());
        EXPECT_EQ(text(test->cycleLabelField()), "Learning Mode");
        for (int i = 0; i < 30; ++i) {
            // Every third answer is wrong, beginning with the first: 10 wrong and 20 right in 30
            // trials.
            const bool right = i % 3 != 0;
            // Worked out before answering, because the answer draws anew and the controller would
            // then describe the next trial.
            const bool chooseA = right == test->aIsSource();
            answer(right);
            UXTextField* shown = chooseA ? test->aResultsTextField() : test->bResultsTextField();
            UXTextField* other = chooseA ? test->bResultsTextField() : test->aResultsTextField();
            ASSERT_FALSE(shown->isHidden());
            EXPECT_TRUE(other->isHidden());
            EXPECT_EQ(text(shown), right ? "Correct" : "Incorrect");
            const UXColor* colour = shown->textColor();
            EXPECT_EQ(colour->redComponent(), right ? 0 : 0.5);
            EXPECT_EQ(colour->greenComponent(), right ? 0.5 : 0);
            // The first two trials are one wrong and one right answer, so both colours are looked
            // for in the pixels.
            if (i < 2) {
                // The feedback's ink in the window: green or dark red.
                opened.window->display();
                UXRef<UXGraphicsContext> shot = driver.snapshot(opened.window);
                const UXRect r = shown->convertRectToView(shown->bounds(), nullptr);
                bool inked = false;
                for (double x = r.origin.x; x < r.origin.x + r.size.width && !inked; x += 0.5)
                    for (double y = r.origin.y; y < r.origin.y + r.size.height && !inked; y += 0.5) {
                        const UITestDriver::RGBA p = UITestDriver::pixel(shot, opened.window, UXMakePoint(x, y));
                        // The limit of 0.3 is below the text colour's 0.5, which lets blended
                        // strokes count, and the low limit on the other channel rules out grey.
                        inked = right ? (p.g > 0.3 && p.r < 0.2) : (p.r > 0.3 && p.g < 0.2);
                    }
                EXPECT_TRUE(inked) << (right ? "green" : "dark red") << " ink";
            }
            // Thirty trials pass both points where an ordinary test can end, the tenth and the
            // twentieth.
            EXPECT_FALSE(sheet()) << "learn mode never ends by itself";
        }
        EXPECT_EQ(text(test->cycleLabelField()), "Learning Mode");
        EXPECT_EQ(test->correctAnswers(), 20u);
        // Listening again hides the feedback.
        test->aButtonControl()->performClick(nullptr);
        EXPECT_TRUE(test->aResultsTextField()->isHidden() && test->bResultsTextField()->isHidden());
        // 20 of 30 passes the 5 % rule (20 needed).
        test->endTest(nullptr);
        ASSERT_TRUE(sheet());
        EXPECT_EQ(text(test->resultsTextField()), "20/30 (67% Correct)");
        EXPECT_EQ(text(test->summaryTextField()),
                  "You successfully identified the encoded audio with a 95% confidence rating.");
        findButton(sheet()->contentView(), "OK")->performClick(nullptr);
        driver.advance(0.01);
        // Learn mode off: counts and label back to the first trial.
        answers("11");
        // Learn mode outlasted the results sheet, so this click switches it off, and the two
        // answers just given must not be carried into an ordinary test.
        test->learnModeButtonControl()->performClick(nullptr);
        EXPECT_EQ(test->cycle(), 1u);
        EXPECT_EQ(test->correctAnswers(), 0u);
        EXPECT_EQ(text(test->cycleLabelField()), "Test Cycle: 1");
        test->endTest(opened.window); // as the alert ends it: no sheet
    }
}

TEST_F(ListeningTest, TheAlertsStopEndsTheTestWithoutASheetAndSwitchesTheTab)
{
    answers("101");
    ASSERT_EQ(opened.property(Unit::kListeningTestProperty), 1u);
    // While a test runs, the tab view refuses the change and returns false, and an alert appears
    // as a sheet in its place.
    EXPECT_FALSE(opened.editor->tabViewObject()->selectTabViewItemAtIndex(0));
    ASSERT_TRUE(sheet());
    findButton(sheet()->contentView(), "Resume")->performClick(nullptr);
    driver.advance(0.01);
    EXPECT_EQ(opened.editor->tabViewObject()->indexOfSelectedTabViewItem(), 1);
    // Three answers were given, so Resume must leave the test at its fourth trial with nothing
    // reset.
    EXPECT_EQ(test->cycle(), 4u);

    EXPECT_FALSE(opened.editor->tabViewObject()->selectTabViewItemAtIndex(0));
    ASSERT_TRUE(sheet());
    findButton(sheet()->contentView(), "Stop")->performClick(nullptr);
    driver.advance(0.01);
    EXPECT_FALSE(sheet()) << "no results sheet";
    EXPECT_EQ(opened.property(Unit::kListeningTestProperty), 0u);
    EXPECT_EQ(test->cycle(), 1u);
    EXPECT_EQ(test->correctAnswers(), 0u);
    // The earlier selection returned false, so it is the Stop button that completes the switch,
    // and the editor takes the height of the audition tab with closed details.
    EXPECT_EQ(opened.editor->tabViewObject()->indexOfSelectedTabViewItem(), 0);
    EXPECT_EQ(opened.editor->frame().size.height, 195);
}

TEST_F(ListeningTest, HotKeysListenOnlyWhenOffAndAnswerEveryTime)
{
    // Goes through the driver's key events instead of calling the controller, so the routing of
    // keys to the shown tab is tested too.
    auto press = [&](uint16_t code) {
        driver.pressKey(code);
        driver.advance(0.06);
    };
    press(UXKeyCodeA);
    EXPECT_EQ(test->aButtonControl()->state(), UXOnState);
    EXPECT_EQ(test->sourceButtonControl()->state(), UXOffState);
    // The property is 1 for the source and 0 for the encoder. Which one A plays depends on the
    // draw, so the expected value is taken from it; B must give the opposite.
    EXPECT_EQ(opened.property(Unit::kMonitorSourceProperty), test->aIsSource() ? 1u : 0u);
    press(UXKeyCodeA);
    EXPECT_EQ(test->aButtonControl()->state(), UXOnState) << "a listen key does not switch its button off";
    press(UXKeyCodeB);
    EXPECT_EQ(test->bButtonControl()->state(), UXOnState);
    EXPECT_EQ(test->aButtonControl()->state(), UXOffState);
    EXPECT_EQ(opened.property(Unit::kMonitorSourceProperty), test->aIsSource() ? 0u : 1u);
    press(UXKeyCodeS);
    EXPECT_EQ(test->sourceButtonControl()->state(), UXOnState);
    EXPECT_EQ(opened.property(Unit::kMonitorSourceProperty), 1u);
    // The number row and the keypad both answer. Four trials are too few to end a test, so the
    // cycle reaches 5 whether the answers were right or wrong.
    for (uint16_t code : {UXKeyCode1, UXKeyCode2, UXKeyCodeKeypad1, UXKeyCodeKeypad2})
        press(code);
    EXPECT_EQ(test->cycle(), 5u) << "four answers";
    EXPECT_EQ(opened.property(Unit::kListeningTestProperty), 1u);
    // The audition tab uses 1 and 2 for its monitor control, so its controller must not be active
    // while the same keys answer trials here.
    EXPECT_FALSE(opened.editor->auditionControllerObject()->isPrepared());
}

TEST_F(ListeningTest, TheHelpButtonOpensTheTestAnchor)
{
    // The recorder has to exist before the click, so that the help request ends up in it.
    HelpRecorder help;
    UXButton* button = findButton(opened.editor, "?");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->tag(), 1001);
    button->performClick(nullptr);
    ASSERT_EQ(help.requests().size(), 1u);
    EXPECT_EQ(help.requests()[0].anchor, "mh40748");
    EXPECT_EQ(test->aIsSourceButtonControl()->toolTip()->UTF8String(), "Hot Key: 1");
}

TEST_F(ListeningTest, EachAnswerAndEachEndDrawsAgainFromTheSeed)
{
    test->reseed(7);
    SNSplitMix64 reference(7);
    // Seeding draws at once, and an even number makes A the source. The reference generator must
    // then advance once per draw: one draw too many or too few in the controller would put all
    // later comparisons out of step.
    EXPECT_EQ(test->aIsSource(), reference.next() % 2 == 0);
    // Right and wrong answers alternate, to show that both draw exactly once. Six trials stay
    // below the ten at which a test could end by itself and draw again.
    for (int i = 0; i < 6; ++i) {
        answer(i % 2 == 0);
        EXPECT_EQ(test->aIsSource(), reference.next() % 2 == 0) << "after answer " << i;
    }
    // Passing the window as the sender ends the test without a sheet, and this end makes a draw of
    // its own.
    test->endTest(opened.window);
    EXPECT_EQ(test->aIsSource(), reference.next() % 2 == 0) << "after the end";
}

namespace {

// Answers the next save panel with one file, as a user choosing it would.
class SaveAnswer : public UXModalAnswerSource {
public:
    // Installs itself on construction and puts the previous source back on destruction, so
    // instances must be destroyed in the reverse order of their making. The previous source is not
    // owned and has to outlive this one.
    explicit SaveAnswer(std::string path) : mPath(std::move(path)) { mPrevious = installed(); install(this); }
    ~SaveAnswer() override { install(mPrevious); }
    std::optional<UXModalAnswer> answerFor(const UXModalQuestion& question) override
    {
        // Only save panels get an answer; no answer is offered for any other question.
        if (question.kind != UXModalQuestion::Kind::SavePanel)
            return std::nullopt;
        UXModalAnswer answer;
        answer.files = {mPath};
        answer.button = 1;
        return answer;
    }
    void unanswered(const UXModalQuestion&) override {}
    // A refused answer would leave no file behind, so it fails the test here with its reason
    // instead of only later at the missing text.
    void refused(const UXModalQuestion&, const std::string& reason) override { ADD_FAILURE() << reason; }
    void ended(const UXModalQuestion&, long) override {}

private:
    std::string mPath;
    UXModalAnswerSource* mPrevious = nullptr;
};

} // namespace

TEST_F(ListeningTest, TextTheRomanCodePageCannotHoldIsSavedInUTF8)
{
    TemporaryFolder folder;
    const std::string path = (folder.path() / "results.txt").string();
    // An encoder name in another script.
    opened.editor->encoderPopupButton()->selectedItem()->setTitle("\xE7\xB7\xA8\xE7\xA2\xBC");
    answers("11");
    test->endTest(nullptr);
    ASSERT_TRUE(sheet());
    test->saveResultsButtonControl()->setState(UXOnState);
    {
        // The block limits the scripted answer to this one save, and the earlier source is back
        // before the file is read.
        SaveAnswer answer(path);
        test->okButtonPressed(nullptr);
    }
    EXPECT_EQ(test->fileID(), 2u);
    // Binary mode keeps the bytes as written, so the encoding and the line ends are compared
    // without translation.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only this passage is searched for, since other text may surround it. The name must appear
    // with the same UTF-8 bytes that were set as the title.
    EXPECT_NE(bytes.find("Encoder: \xE7\xB7\xA8\xE7\xA2\xBC\nTest Cycles: 2\nResults: 2/2 (100% Correct)\n\n"),
              std::string::npos)
        << bytes;
}

TEST_F(ListeningTest, TheFileJudgesOnlyFromTwoTrialsAndNeverBelowTen)
{
    TemporaryFolder folder;
    const std::string incomplete =
        "Test Incomplete. You need to perform at least 10 tests for your results to be statistically significant.";
    struct Case {
        std::string pattern;
        std::string ending;
    };
    // One trial is written to the file as aborted, 0/0, although the sheet shows 1/1 for it, and
    // the incomplete text follows with no line break. From two trials on the score has its own
    // line, but nine are still too few for a verdict.
    for (const Case& c : {Case{"1", "Test Cycles: 1\n0/0- Test aborted" + incomplete},
                          Case{"110101011", "Test Cycles: 9\nResults: 6/9 (67% Correct)\n\n" + incomplete}}) {
        SCOPED_TRACE(c.pattern);
        // The pattern is part of the name, so one case cannot pass on the file left by the other.
        const std::string path = (folder.path() / ("results" + c.pattern + ".txt")).string();
        answers(c.pattern);
        test->endTest(nullptr);
        ASSERT_TRUE(sheet());
        test->saveResultsButtonControl()->setState(UXOnState);
        {
            SaveAnswer answer(path);
            test->okButtonPressed(nullptr);
        }
        EXPECT_FALSE(sheet());
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Checked first because a shorter file would make the unsigned subtraction below wrap, and
        // substr would throw instead of reporting what was written.
        ASSERT_GE(bytes.size(), c.ending.size()) << bytes;
        EXPECT_EQ(bytes.substr(bytes.size() - c.ending.size()), c.ending);
    }
}
