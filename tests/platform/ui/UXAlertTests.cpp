// Alerts: the codes of their buttons (1000, 1001, 1002; 1, 0, -1 for the older call), the
// default and Escape buttons, runModal in the modal-panel mode, the sheet forms, answers from an
// installed answer source (and answers of the wrong kind), and a legible layout at both scales.

#include "platform/base/UXMake.h"
#include "platform/graphics/UXLayoutCheck.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/runloop/UXRunLoopMode.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXModalAnswerSource.h"
#include "platform/ui/UXWindow.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <string>
#include <vector>

namespace {

// Answers from a list, and records what the dialogs told it; installed for its lifetime, with
// the trace lines collected too.
class ScriptedSource : public UXModalAnswerSource {
public:
    // Alerts are not handed a source, they find the installed one, so two sources must not be
    // alive at once: the end of either would uninstall the other.
    ScriptedSource()
    {
        install(this);
        setTraceHook([this](const std::string& line) { traced.push_back(nlohmann::json::parse(line)); });
    }
    ~ScriptedSource() override
    {
        // The installed pointer and the hook both lead to this object, so both have to be cleared
        // before it goes.
        install(nullptr);
        setTraceHook({});
    }
    std::optional<UXModalAnswer> answerFor(const UXModalQuestion& question) override
    {
        // Recorded before the queue is looked at, so a question that gets no answer is listed too.
        asked.push_back(question.title + (question.sheet ? " (sheet)" : ""));
        // An empty queue means no answer: runModal then cancels the alert, while a sheet stays
        // open.
        if (answers.empty())
            return std::nullopt;
        UXModalAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void unanswered(const UXModalQuestion& question) override { notes.push_back("unanswered " + question.title); }
    void refused(const UXModalQuestion&, const std::string& reason) override { notes.push_back("refused: " + reason); }
    void ended(const UXModalQuestion&, long code) override { codes.push_back(code); }

    std::deque<UXModalAnswer> answers;
    std::vector<std::string> asked, notes;
    std::vector<long> codes;
    std::vector<nlohmann::json> traced;
};

// The index counts from 0 and is not checked here, so a test can also ask for a button that does
// not exist.
UXModalAnswer pressButton(int index)
{
    UXModalAnswer answer;
    answer.button = index;
    return answer;
}

// The order of the titles decides the codes: the first button answers 1000, the next 1001, and so
// on. The alert is not shown yet.
UXRef<UXAlert> makeAlert(std::vector<std::string> titles)
{
    UXRef<UXAlert> alert = UX::make<UXAlert>();
    alert->setMessageText("Remove the component?");
    alert->setInformativeText("Its performance parameters go with it.");
    for (const std::string& title : titles)
        alert->addButtonWithTitle(title);
    return alert;
}

// Converting to a null view gives window coordinates, which is what the mouse events and the
// driver's click take.
UXPoint centreOf(UXButton* button) { return button->convertPointToView(UXMakePoint(UXMidX(button->bounds()), UXMidY(button->bounds())), nullptr); }

TEST(UXAlert, ButtonsAnswerTheirCodesInOrderByIndexOrTitle)
{
    UITestDriver driver;
    struct Case {
        // A row fills in either the index or the title and leaves the other empty, so the two ways
        // of naming a button are tested apart.
        std::optional<int> index;
        std::optional<std::string> title;
        long code;
    };
    const Case cases[] = {
        {0, {}, 1000}, {1, {}, 1001}, {2, {}, 1002}, {{}, "Third", 1002}, {{}, "First", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new source for each row starts with empty codes and notes, so the comparisons below
        // see one alert's reports and no more.
        ScriptedSource source;
        UXModalAnswer answer;
        answer.button = c.index;
        answer.buttonTitle = c.title;
        source.answers.push_back(answer);
        UXRef<UXAlert> alert = makeAlert({"First", "Second", "Third"});
        EXPECT_EQ(alert->runModal(), c.code);
        // The source is told of the end exactly once, with the same code that runModal returned.
        EXPECT_EQ(source.codes, std::vector<long>{c.code});
        EXPECT_TRUE(source.notes.empty());
        EXPECT_FALSE(alert->window()->isVisible());
    }
}

TEST(UXAlert, ReturnPressesTheFirstButtonAndEscapeTheCancelButton)
{
    UITestDriver driver;
    struct Case {
        std::vector<std::string> buttons;
        uint16_t key;
        long code;
    };
    // Escape follows the Cancel button and not a fixed position: with Save, Don't Save and Cancel
    // it is the third button, so the code is 1000 + 2.
    const Case cases[] = {
        {{"Remove", "Cancel"}, UXKeyCodeReturn, 1000},
        {{"Remove", "Cancel"}, UXKeyCodeEscape, 1001},
        {{"Save", "Don't Save", "Cancel"}, UXKeyCodeEscape, 1002},
        {{"OK"}, UXKeyCodeReturn, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.front() + " " + std::to_string(c.key));
        ScriptedSource source;
        UXModalAnswer answer;
        // The steps run while the alert is up, inside runModal, so the locals captured by
        // reference are still alive. The key press names no window, hence the check that the
        // alert's window is the key window.
        answer.steps = [&](UXWindow& window) {
            EXPECT_TRUE(window.isKeyWindow());
            driver.pressKey(c.key);
        };
        source.answers.push_back(answer);
        UXRef<UXAlert> alert = makeAlert(c.buttons);
        EXPECT_EQ(alert->runModal(), c.code);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(source.notes.empty()) << source.notes.front();
    }
}

TEST(UXAlert, RunModalRunsTheLoopInTheModalPanelModeUntilAButtonIsClicked)
{
    // No answer source is installed in this test, so the alert has to be ended by events that go
    // through the run loop.
    UITestDriver driver;
    UXRef<UXAlert> alert = makeAlert({"Continue", "Leave"});
    std::string mode;
    bool defaultRan = false;
    UXRunLoop* loop = UXRunLoop::mainRunLoop();
    // Queued ahead of the modal block, so if it has not run when the alert ends, that is due to
    // its mode and not to its place in the queue.
    loop->performInModes([&] { defaultRan = true; }, {UXDefaultRunLoopMode()});
    loop->performInModes(
        [&] {
            // Read inside the block, because the mode is current only while the loop is running in
            // it.
            mode = loop->currentMode()->UTF8String();
            // A user's click on the second button, queued for the alert's own loop to route.
            const UXPoint at = centreOf(alert->buttons()[1]);
            for (UXEventType type : {UXEventTypeLeftMouseDown, UXEventTypeLeftMouseUp})
                UXApplication::sharedApplication()->postEvent(
                    UXEvent::mouseEvent(type, at, 0, driver.now(), alert->window(), 1).get());
        },
        {UXModalPanelRunLoopMode()});
    EXPECT_EQ(alert->runModal(), 1001);
    EXPECT_EQ(mode, UXModalPanelRunLoopMode()->UTF8String());
    EXPECT_FALSE(defaultRan);
    EXPECT_FALSE(alert->window()->isVisible());
    // The default-mode block was held back, not dropped. It also has to run before the test
    // returns, since it captures a local by reference.
    loop->runUntilIdle();
    EXPECT_TRUE(defaultRan);
}

// Collects the ends reported by either sheet call. The two handlers differ in their first
// argument, the alert itself or the alert's window, and both store it as a plain object pointer
// for comparing addresses.
class AlertDelegate : public UXObject {
    UX_CLASS(AlertDelegate, UXObject)
public:
    struct End {
        UXObject* what;
        long code;
        void* context;
        // Sampled inside the handler, since the window leaves the screen after the handler has
        // been called.
        bool stillOnScreen;
    };
    std::vector<End> ends;
    void alertDidEnd(UXAlert* alert, long code, void* context)
    {
        ends.push_back({alert, code, context, alert->window()->isVisible()});
    }
    void sheetDidEnd(UXWindow* sheet, long code, void* context) { ends.push_back({sheet, code, context, sheet->isVisible()}); }
};

TEST(UXAlert, AsASheetItEndsWithTheClickedButtonAndThenLeavesTheScreen)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 500, 300));
    UXRef<AlertDelegate> delegate = UX::make<AlertDelegate>();
    int context = 0;
    // A plain pointer that outlives the test's own reference, which ends with the inner block; it
    // may be used as long as the sheet is up.
    UXAlert* alert = nullptr;
    {
        UXRef<UXAlert> made = makeAlert({"Remove", "Cancel"});
        alert = made.get();
        made->beginSheetModalForWindow(window.get(), delegate.get(), &AlertDelegate::alertDidEnd, &context);
    } // the alert keeps itself while it is shown
    ASSERT_EQ(window->attachedSheet(), alert->window());
    EXPECT_TRUE(alert->window()->isKeyWindow());
    driver.click(alert->window(), centreOf(alert->buttons()[1]));
    ASSERT_EQ(delegate->ends.size(), 1u);
    // Just the address is compared, as the test holds no reference that would keep the alert alive
    // after its end.
    EXPECT_EQ(delegate->ends[0].what, alert);
    EXPECT_EQ(delegate->ends[0].code, 1001);
    EXPECT_EQ(delegate->ends[0].context, &context);
    EXPECT_TRUE(delegate->ends[0].stillOnScreen);
    EXPECT_EQ(window->attachedSheet(), nullptr);
    // Key status goes back to the parent window along with the end of the sheet.
    EXPECT_TRUE(window->isKeyWindow());
}

TEST(UXAlert, ASheetTakesItsAnswerAfterTheCallerRanOnAndStaysOpenWithoutOne)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 500, 300));
    ScriptedSource source;
    // The answer is waiting before the sheet begins, so an alert that applied it at once would
    // fail the check for empty codes below.
    source.answers.push_back(pressButton(0));
    std::vector<long> codes;
    UXRef<UXAlert> answered = makeAlert({"Remove", "Cancel"});
    answered->beginSheetModalForWindow(window.get(), [&](UXModalResponse code) { codes.push_back(code); });
    EXPECT_TRUE(codes.empty()) << "an answer is not applied inside the call that began the sheet";
    // Handling events gives the waiting answer its turn; button 0 then ends the sheet with 1000.
    driver.processEvents();
    EXPECT_EQ(codes, std::vector<long>{1000});
    EXPECT_EQ(window->attachedSheet(), nullptr);

    // No answer: open for later steps, and nothing is reported as unanswered.
    UXRef<UXAlert> waiting = makeAlert({"Remove", "Cancel"});
    waiting->beginSheetModalForWindow(window.get(), [&](UXModalResponse code) { codes.push_back(code); });
    driver.processEvents();
    // The clock moves on as well, to show that no delay or timeout ends a sheet that has no
    // answer.
    driver.advance(1);
    EXPECT_EQ(window->attachedSheet(), waiting->window());
    EXPECT_TRUE(source.notes.empty());
    driver.pressKey(UXKeyCodeEscape);
    // The list still holds the first alert's 1000; Escape adds 1001, the code of the second
    // alert's Cancel button.
    EXPECT_EQ(codes, (std::vector<long>{1000, 1001}));
    // Two sheets, two questions: the waiting one was not asked about again while events were
    // handled and time passed.
    EXPECT_EQ(source.asked, (std::vector<std::string>{"Remove the component? (sheet)", "Remove the component? (sheet)"}));
}

TEST(UXAlert, TheOlderAlertSheetCallAnswersOneZeroAndMinusOneWithTheAlertsWindow)
{
    UITestDriver driver;
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 500, 300));
    struct Case {
        std::string button;
        long code;
    };
    // The titles go into the call in this order, and their codes run 1, 0, -1 instead of counting
    // up from 1000.
    for (const Case& c : {Case{"Resume", 1}, Case{"Stop", 0}, Case{"Later", -1}}) {
        SCOPED_TRACE(c.button);
        ScriptedSource source;
        UXModalAnswer answer;
        answer.buttonTitle = c.button;
        source.answers.push_back(answer);
        UXRef<AlertDelegate> delegate = UX::make<AlertDelegate>();
        int context = 0;
        UXBeginAlertSheet(nullptr, UXStr("Resume").get(), UXStr("Stop").get(), UXStr("Later").get(), window.get(),
                          delegate.get(), &AlertDelegate::sheetDidEnd, &context,
                          UXStr("Would you like to stop the test?").get());
        // Fetched before events are handled, because the answer detaches the sheet; afterwards the
        // pointer serves for comparison alone.
        UXWindow* sheet = window->attachedSheet();
        ASSERT_NE(sheet, nullptr);
        driver.processEvents();
        ASSERT_EQ(delegate->ends.size(), 1u);
        EXPECT_EQ(delegate->ends[0].what, sheet) << "the handler gets the alert's window as its sheet";
        EXPECT_EQ(delegate->ends[0].code, c.code);
        EXPECT_EQ(delegate->ends[0].context, &context);
        EXPECT_EQ(window->attachedSheet(), nullptr);
        // Without a title the message is the alert's bold text.
        // The alert's line follows the sheet's own, written when the alert ended.
        ASSERT_EQ(source.traced.size(), 2u);
        EXPECT_TRUE(source.traced[0].contains("sheet"));
        const nlohmann::json& line = source.traced[1];
        EXPECT_EQ(line["alert"]["message"], "Would you like to stop the test?");
        EXPECT_EQ(line["alert"]["buttons"], nlohmann::json::array({"Resume", "Stop", "Later"}));
        EXPECT_EQ(line["alert"]["button"], c.button) << "the line names the ending button";
    }
}

TEST(UXAlert, AnswersOfTheWrongKindAndMissingAnswersCancelTheAlert)
{
    UITestDriver driver;
    UXModalAnswer files;
    files.files = {"/tmp/a.wav"};
    // The alert below has two buttons, with indices 0 and 1, so 3 is out of range.
    UXModalAnswer noSuchIndex = pressButton(3);
    UXModalAnswer noSuchTitle;
    noSuchTitle.buttonTitle = "Discard";
    UXModalAnswer noButton;
    // Steps that do nothing leave the alert standing when they return, which counts as a refused
    // answer and not as a missing one.
    noButton.steps = [](UXWindow&) {};
    struct Case {
        std::optional<UXModalAnswer> answer;
        std::string note;
    };
    // The notes are compared in full, including the list of existing titles that tells the writer
    // of an answer what could have been pressed.
    const Case cases[] = {
        {files, "refused: an alert takes no files"},
        {noSuchIndex, "refused: the alert has no button 3 (it has 2: \"Remove\", \"Cancel\")"},
        {noSuchTitle, "refused: the alert has no button \"Discard\" (it has \"Remove\", \"Cancel\")"},
        {noButton, "refused: the answer pressed no button"},
        {std::nullopt, "unanswered Remove the component?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ScriptedSource source;
        // The last row queues nothing, so answerFor finds an empty queue and returns no answer.
        if (c.answer)
            source.answers.push_back(*c.answer);
        UXRef<UXAlert> alert = makeAlert({"Remove", "Cancel"});
        EXPECT_EQ(alert->runModal(), 1001) << "cancelled: the Cancel button's code";
        EXPECT_EQ(source.notes, std::vector<std::string>{c.note});
        EXPECT_EQ(source.codes, std::vector<long>{1001});
        // One line, written at the end, naming the Cancel button that ended it.
        ASSERT_EQ(source.traced.size(), 1u);
        EXPECT_EQ(source.traced[0]["alert"]["button"], "Cancel");
    }
    // Without a Cancel button a cancelled alert answers its default button's code.
    ScriptedSource source;
    EXPECT_EQ(makeAlert({"Continue", "Leave"})->runModal(), 1000);
}

class AlertLook : public testing::TestWithParam<double> {};

TEST_P(AlertLook, TheAlertIsLaidOutLegiblyWithItsButtonsRightAligned)
{
    const double scale = GetParam();
    UITestDriver driver;
    UXRef<UXAlert> alert = UX::make<UXAlert>();
    // Both texts are made long enough that they have to wrap, which is what the row count at the
    // end relies on.
    alert->setAlertStyle(UXAlertStyleWarning);
    alert->setMessageText("You are removing a component that is the destination of several performance parameters.");
    alert->setInformativeText("Would you like to remove the component and its performance parameters? The parameters "
                              "cannot be brought back once the component is gone.");
    alert->addButtonWithTitle("Remove");
    alert->addButtonWithTitle("Cancel");
    // This alert is never run, so the layout is asked for by hand before any frame is read.
    alert->layout();
    UXWindow* window = alert->window();
    // Set before the window is drawn, so that the layout records and the image both belong to the
    // scale under test.
    window->setBackingScaleFactor(scale);
    UXLayoutCheck::setEnabled(true);
    // Throws away records left from earlier drawing, so the next call returns those of this
    // display alone. Checking is a global switch and is turned off again before any result is
    // judged.
    UXLayoutCheck::takeRecords();
    window->display();
    const std::vector<UXLayoutRecord> records = UXLayoutCheck::takeRecords();
    UXLayoutCheck::setEnabled(false);
    // A legible layout leaves no records; each one found is reported as its own failure, without
    // stopping the test.
    for (const UXLayoutRecord& record : records)
        ADD_FAILURE() << record.description();
    // The scale is part of the name, so the images of the two runs do not overwrite each other.
    driver.writePNG(window, "alert-" + std::to_string(int(scale)));

    // The first button is rightmost, 20 points in from the edge; the second to its left.
    const UXRect content = window->contentView()->bounds();
    const UXRect first = alert->buttons()[0]->frame(), second = alert->buttons()[1]->frame();
    EXPECT_EQ(UXMaxX(first), content.size.width - 20);
    EXPECT_LT(UXMaxX(second), UXMinX(first));
    // The y axis points up, so this is the distance from the window's bottom edge.
    EXPECT_EQ(first.origin.y, 20);
    // The texts wrap inside the window, above the buttons, and every word shows: the message
    // takes more than one line at 13 points.
    UXRef<UXGraphicsContext> image = driver.snapshot(window);
    ASSERT_TRUE(image);
    int inkRows = 0;
    // Walks upwards one point at a time, from 4 points above the buttons to 20 below the top.
    // Steps are points and not pixels, so the count means the same at both scales.
    for (double y = UXMaxY(first) + 4; y < content.size.height - 20; y += 1) {
        bool ink = false;
        // Stops at the first dark pixel, so a row counts once however much text it holds. Whatever
        // is drawn left of x = 100 is not counted.
        for (double x = 100; x < content.size.width - 20 && !ink; x += 1)
            ink = UITestDriver::pixel(image, window, UXMakePoint(x, y)).r < 0.4;
        // Adds 1 for a row with ink and 0 for a gap between lines.
        inkRows += ink;
    }
    EXPECT_GT(inkRows, 30) << "four or more lines of text";
}

INSTANTIATE_TEST_SUITE_P(Scales, AlertLook, testing::Values(1.0, 2.0));

} // namespace
