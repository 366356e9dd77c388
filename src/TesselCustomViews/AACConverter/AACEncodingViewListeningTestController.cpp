/*
 * Runs the trials of the tab and judges the answers. A drawn flag says which of A and B is the
 * source; the monitor actions turn it into the view's encoder switch. An answer button leads to
 * nextCycle, which compares the button states with the flag, counts, and either draws the next
 * trial or calls endTest. endTest fills the results sheet before it resets the counters, so a
 * snapshot of them is kept for the file that may be saved on OK. Hot-key notifications click the
 * same buttons; prepare registers them and needs the owner set first.
 */
#include "src/TesselCustomViews/AACConverter/AACEncodingViewListeningTestController.h"

#include "platform/base/UXDate.h"
#include "platform/base/UXError.h"
#include "platform/base/UXLocaleFormat.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXRandomSeed.h"
#include "platform/base/UXURL.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/services/UXTextEncoding.h"
#include "platform/services/UXTextFile.h"
#include "platform/ui/UXAlert.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXDateFormatter.h"
#include "platform/ui/UXNumberFormatter.h"
#include "platform/ui/UXSavePanel.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/AACConverter/AACConverterStrings.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"

#include <cmath>

namespace {

constexpr const char* kCycleKey = "cycle";
constexpr const char* kCorrectKey = "correct";
// The long texts, each one key of the table.
constexpr const char* kFailureText = AACText("You were not successful in identifying the encoded audio in a statistically significant manner. You needed %@ correct answers to pass this test");
constexpr const char* kIncompleteText = AACText("Test Incomplete. You need to perform at least %d tests for your results to be statistically significant.");

// A table text filled printf-style in the user's locale.
template <class... Args>
UXRef<UXString> filled(const char* key, Args... args)
{
    // The temporary string behind c_str() lives until the call has returned. Each argument must
    // fit its placeholder, an int for %d and a UXString pointer for %@, in translations of the
    // text as well.
    return UXLocalizedStringWithFormat(AACLocalizedString(key)->UTF8String().c_str(), args...);
}

UXRef<UXString> localizedInteger(uint32_t value) { return UXLocalizedStringWithFormat("%u", value); }

UXRef<UXString> localizedPercent(double fraction)
{
    UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
    formatter->setNumberStyle(UXNumberFormatter::Style::Percent);
    formatter->setMaximumFractionDigits(0);
    return formatter->stringForObjectValue(UXNumber::numberWithDouble(fraction));
}

bool isOn(const UXButton* button) { return button && button->state() == UXOnState; }
void switchOff(UXButton* button)
{
    if (button)
        button->setState(UXOffState);
}

// The smallest k for which k or more heads in n fair tosses have a chance of at most 5 %: the
// tail is summed from n downwards until the next term would pass 5 %.
uint32_t binomialCriticalCount(uint32_t n)
{
    // lgamma(n + 1) is ln(n!), so each term C(n, k) / 2^n is built from logarithms; the factorials
    // themselves would overflow a double from 171! on.
    const double logAll = std::lgamma(n + 1.0) - n * std::log(2.0);
    double tail = 0;
    for (uint32_t k = n; k > 0; --k) {
        const double term = std::exp(logAll - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0));
        // The term that would pass the limit is left out, so k + 1 is the last count that fitted.
        // For n = 21 the tail down to 15 is 82160 / 2097152, about 3.9 %; the 116280 cases of k =
        // 14 would raise it to about 9.5 %, so the result is 15.
        if (tail + term > 0.05)
            return k + 1;
        tail += term;
    }
    // Reached only for n = 0; for larger n the terms down to k = 1 add up to at least one half.
    return 1;
}

} // namespace

// Observers are removed here too, so that no hot-key notification reaches a destroyed controller
// if cleanup was not called.
AACEncodingViewListeningTestController::~AACEncodingViewListeningTestController()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

bool AACEncodingViewListeningTestController::init()
{
    if (!AACEncodingViewTabController::init())
        return false;
    mGenerator = SNSplitMix64(UXRandomSeed());
    mCycle = 1;
    mFileID = 1;
    draw();
    return true;
}

void AACEncodingViewListeningTestController::reseed(uint64_t seed)
{
    mGenerator = SNSplitMix64(seed);
    draw();
}

// The flag has to stay the same until the answer is judged, because monitorA, monitorB and
// nextCycle each derive their result from it.
void AACEncodingViewListeningTestController::draw() { mAIsSource = mGenerator.next() % 2 == 0; }

// --- outlets -------------------------------------------------------------------------------------

void AACEncodingViewListeningTestController::setCycleLabel(UXTextField* f) { cycleLabel = f; }
void AACEncodingViewListeningTestController::setSourceButton(UXButton* b) { sourceButton = b; }
void AACEncodingViewListeningTestController::setAButton(UXButton* b) { aButton = b; }
void AACEncodingViewListeningTestController::setBButton(UXButton* b) { bButton = b; }
void AACEncodingViewListeningTestController::setAIsSourceButton(UXButton* b) { aIsSourceButton = b; }
void AACEncodingViewListeningTestController::setBIsSourceButton(UXButton* b) { bIsSourceButton = b; }
void AACEncodingViewListeningTestController::setAResultsText(UXTextField* f) { aResultsText = f; }
void AACEncodingViewListeningTestController::setBResultsText(UXTextField* f) { bResultsText = f; }
void AACEncodingViewListeningTestController::setEndTestButton(UXButton* b) { endTestButton = b; }
void AACEncodingViewListeningTestController::setLearnModeButton(UXButton* b) { learnModeButton = b; }
void AACEncodingViewListeningTestController::setSaveResultsButton(UXButton* b) { saveResultsButton = b; }
void AACEncodingViewListeningTestController::setResultsSheet(UXWindow* w) { resultsSheet = w; }
void AACEncodingViewListeningTestController::setEncoderField(UXTextField* f) { encoderField = f; }
void AACEncodingViewListeningTestController::setCyclesField(UXTextField* f) { cyclesField = f; }
void AACEncodingViewListeningTestController::setResultsField(UXTextField* f) { resultsField = f; }
void AACEncodingViewListeningTestController::setSummaryField(UXTextField* f) { summaryField = f; }

UXTextField* AACEncodingViewListeningTestController::cycleLabelField() const { return cycleLabel.get(); }
UXButton* AACEncodingViewListeningTestController::sourceButtonControl() const { return sourceButton.get(); }
UXButton* AACEncodingViewListeningTestController::aButtonControl() const { return aButton.get(); }
UXButton* AACEncodingViewListeningTestController::bButtonControl() const { return bButton.get(); }
UXButton* AACEncodingViewListeningTestController::aIsSourceButtonControl() const { return aIsSourceButton.get(); }
UXButton* AACEncodingViewListeningTestController::bIsSourceButtonControl() const { return bIsSourceButton.get(); }
UXTextField* AACEncodingViewListeningTestController::aResultsTextField() const { return aResultsText.get(); }
UXTextField* AACEncodingViewListeningTestController::bResultsTextField() const { return bResultsText.get(); }
UXButton* AACEncodingViewListeningTestController::learnModeButtonControl() const { return learnModeButton.get(); }
UXButton* AACEncodingViewListeningTestController::saveResultsButtonControl() const { return saveResultsButton.get(); }
UXWindow* AACEncodingViewListeningTestController::resultsSheetWindow() const { return resultsSheet.get(); }
UXTextField* AACEncodingViewListeningTestController::resultsTextField() const { return resultsField.get(); }
UXTextField* AACEncodingViewListeningTestController::summaryTextField() const { return summaryField.get(); }
UXTextField* AACEncodingViewListeningTestController::encoderTextField() const { return encoderField.get(); }
UXTextField* AACEncodingViewListeningTestController::cyclesTextField() const { return cyclesField.get(); }

// The button is the only store of the mode, so changing its state changes how the next answer is
// treated. Without the button the mode is off.
bool AACEncodingViewListeningTestController::isLearnMode() const { return isOn(learnModeButton.get()); }

// --- the tab's life ------------------------------------------------------------------------------

void AACEncodingViewListeningTestController::setOwner(SNAACConverterCustomView* view) { owner = view; }

void AACEncodingViewListeningTestController::prepare()
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (!view)
        return;
    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    using C = AACEncodingViewListeningTestController;
    center->addObserver(this, &C::monitorSourceViaNotification,
                        UXStr(kAACListeningTestMonitorSourceActionNotification).get(), view.get());
    center->addObserver(this, &C::monitorAViaNotification, UXStr(kAACMonitorAActionNotification).get(), view.get());
    center->addObserver(this, &C::monitorBViaNotification, UXStr(kAACMonitorBActionNotification).get(), view.get());
    center->addObserver(this, &C::chooseAViaNotification, UXStr(kAACListeningTestChooseAActionNotification).get(),
                        view.get());
    center->addObserver(this, &C::chooseBViaNotification, UXStr(kAACListeningTestChooseBActionNotification).get(),
                        view.get());
    if (aIsSourceButton)
        aIsSourceButton->setToolTip(filled(AACText("Hot Key: %d"), 1).get());
    if (bIsSourceButton)
        bIsSourceButton->setToolTip(filled(AACText("Hot Key: %d"), 2).get());
    view->changeHeight(kAACListeningTestHeight);
}

void AACEncodingViewListeningTestController::cleanup()
{
    // A save after this finds no data and falls back to zero trials.
    lastTestData = nullptr;
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

// --- listening -----------------------------------------------------------------------------------

void AACEncodingViewListeningTestController::hideFeedback()
{
    if (aResultsText)
        aResultsText->setHidden(true);
    if (bResultsText)
        bResultsText->setHidden(true);
}

void AACEncodingViewListeningTestController::monitorSource(UXObject*)
{
    // The source button is not touched: nextCycle sets it before calling here. Learn-mode feedback
    // also stays, because nextCycle calls this right after showing the verdict and hiding it here
    // would wipe it at once.
    switchOff(aButton);
    switchOff(bButton);
    if (UXRef<SNAACConverterCustomView> view = owner.lock())
        view->monitorEncoder(false);
}

void AACEncodingViewListeningTestController::monitorA(UXObject*)
{
    switchOff(sourceButton);
    switchOff(bButton);
    // monitorEncoder(true) asks for the encoded signal, so A passes the opposite of the flag: with
    // A as the source it passes false, just as monitorSource does.
    if (UXRef<SNAACConverterCustomView> view = owner.lock())
        view->monitorEncoder(!mAIsSource);
    if (isLearnMode())
        hideFeedback();
}

void AACEncodingViewListeningTestController::monitorB(UXObject*)
{
    switchOff(aButton);
    switchOff(sourceButton);
    // The mirror of monitorA: B is the encoded signal exactly when A is the source.
    if (UXRef<SNAACConverterCustomView> view = owner.lock())
        view->monitorEncoder(mAIsSource);
    if (isLearnMode())
        hideFeedback();
}

void AACEncodingViewListeningTestController::monitorSourceViaNotification(UXNotification*)
{
    // A key whose button is already on does nothing, as a further click could toggle the button
    // off. performClick lets state and action follow as for a mouse click.
    if (sourceButton && !isOn(sourceButton))
        sourceButton->performClick(nullptr);
}

void AACEncodingViewListeningTestController::monitorAViaNotification(UXNotification*)
{
    if (aButton && !isOn(aButton))
        aButton->performClick(nullptr);
}

void AACEncodingViewListeningTestController::monitorBViaNotification(UXNotification*)
{
    if (bButton && !isOn(bButton))
        bButton->performClick(nullptr);
}

void AACEncodingViewListeningTestController::chooseAViaNotification(UXNotification*)
{
    if (aIsSourceButton)
        aIsSourceButton->performClick(nullptr);
}

void AACEncodingViewListeningTestController::chooseBViaNotification(UXNotification*)
{
    if (bIsSourceButton)
        bIsSourceButton->performClick(nullptr);
}

// --- answering -----------------------------------------------------------------------------------

void AACEncodingViewListeningTestController::chooseA(UXObject*) { nextCycle(); }
// Both answers share nextCycle, which tells them apart by the answer button that is on, so the
// button must have its new state before the action runs.
void AACEncodingViewListeningTestController::chooseB(UXObject*) { nextCycle(); }

uint32_t AACEncodingViewListeningTestController::requiredCorrectAnswersForTrialSize(uint32_t trials)
{
    // Entry 0 is for 10 trials (8 correct), entry 5 for 15 (11) and entry 10 for 20 (14); a change
    // of either trial limit needs a table of matching size.
    static constexpr uint32_t kTable[11] = {8, 8, 9, 9, 10, 11, 11, 12, 12, 13, 14};
    // Fewer than 10 answers cannot contain 14 correct ones, so nextCycle does not stop a test in
    // this range.
    if (trials < kMinJudgedTrials)
        return 14;
    if (trials <= kMaxTrials)
        return kTable[trials - kMinJudgedTrials];
    // Beyond the table (learn mode only): the one-sided binomial test at 5 %.
    if (trials > 100000) {
        // Normal approximation with a continuity correction, which spares a sum over about n / 2
        // terms. For 1000000 trials: 500000 + 0.5 + 822.43 = 500822.93, rounded up to 500823.
        const double n = trials;
        return uint32_t(std::ceil(n / 2 + 0.5 + 1.6448536269514722 * std::sqrt(n) / 2));
    }
    return binomialCriticalCount(trials);
}

void AACEncodingViewListeningTestController::showCycle()
{
    if (!cycleLabel)
        return;
    // The number is fixed at 1 because the callers have reset the cycle when learn mode is off;
    // nextCycle writes the label of later cycles.
    if (isLearnMode())
        cycleLabel->setStringValue(AACLocalizedString("Learning Mode").get());
    else
        cycleLabel->setStringValue(filled(AACText("Test Cycle: %@"), localizedInteger(1).get()).get());
}

void AACEncodingViewListeningTestController::nextCycle()
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (!view)
        return;
    // Holds a reference for the rest of the method, in case the calls into the view drop the last
    // one from outside.
    UXRef<AACEncodingViewListeningTestController> keep(this);
    if (!view->isPerformingListeningTest())
        view->setPerformingListeningTest(true);
    // Judged before draw changes the flag and before the buttons are switched off. With neither
    // answer button on, the answer counts as wrong.
    const bool answeredA = isOn(aIsSourceButton);
    const bool correct = (answeredA && mAIsSource) || (isOn(bIsSourceButton) && !mAIsSource);
    if (correct)
        ++mCorrectAnswers;
    if (!isLearnMode()) {
        const uint32_t n = mCycle;
        // n is the trial just answered. With 7 correct after 9 trials, 14 are required and the
        // test goes on; a correct tenth answer makes 8, enough for 10 trials, and the test ends.
        // At n = 20 it ends whatever the count.
        if (n < kMaxTrials && mCorrectAnswers < requiredCorrectAnswersForTrialSize(n)) {
            if (cycleLabel)
                cycleLabel->setStringValue(filled(AACText("Test Cycle: %d of %d"), int(n + 1), int(kMaxTrials)).get());
        } else {
            // The results take the trials done as mCycle - 1, so the answer just given is counted
            // first. The sender passed on is no window, which makes endTest show the sheet.
            mCycle = n + 1;
            endTest(this);
            return;
        }
    } else {
        // The verdict appears in the field of the chosen side; the other is hidden so that an
        // earlier verdict does not stand beside it.
        UXTextField* shown = answeredA ? aResultsText.get() : bResultsText.get();
        UXTextField* other = answeredA ? bResultsText.get() : aResultsText.get();
        if (shown) {
            shown->setStringValue(AACLocalizedString(correct ? "Correct" : "Incorrect").get());
            shown->setTextColor(UXColor::colorWithDeviceRed(correct ? 0 : 0.5, correct ? 0.5 : 0, 0, 1).get());
            shown->setHidden(false);
        }
        if (other)
            other->setHidden(true);
    }
    ++mCycle;
    draw();
    // A new trial starts on the source: the state is set by hand, and monitorSource is called
    // directly to switch A and B off and route the signal.
    if (sourceButton)
        sourceButton->setState(UXOnState);
    monitorSource(nullptr);
    switchOff(aIsSourceButton);
    switchOff(bIsSourceButton);
}

void AACEncodingViewListeningTestController::endTest(UXObject* sender)
{
    UXRef<AACEncodingViewListeningTestController> keep(this);
    // A window as sender ends the test without results; other senders, null included, get the
    // sheet. It is filled first because the lines below reset the counters it reads.
    if (!dynamic_cast<UXWindow*>(sender))
        prepareResultsSheetAndShow();
    mCycle = 1;
    draw();
    showCycle();
    hideFeedback();
    switchOff(aIsSourceButton);
    switchOff(bIsSourceButton);
    mCorrectAnswers = 0;
    if (UXRef<SNAACConverterCustomView> view = owner.lock())
        view->setPerformingListeningTest(false);
}

void AACEncodingViewListeningTestController::toggleLearnMode(UXObject*)
{
    // The button has already changed when this runs. Switching learn mode on changes just the
    // label and the counters run on; switching it off resets them, so practice answers do not
    // count in a scored test.
    if (isLearnMode()) {
        showCycle();
        return;
    }
    hideFeedback();
    mCycle = 1;
    mCorrectAnswers = 0;
    showCycle();
}

// --- results -------------------------------------------------------------------------------------

UXRef<UXString> AACEncodingViewListeningTestController::resultsText(uint32_t n, uint32_t c) const
{
    return filled(AACText("%@/%@ (%@ Correct)"), localizedInteger(c).get(), localizedInteger(n).get(),
                  localizedPercent(double(c) / double(n)).get());
}

UXRef<UXString> AACEncodingViewListeningTestController::verdictText(uint32_t n, uint32_t c) const
{
    const uint32_t required = requiredCorrectAnswersForTrialSize(n);
    // This text is not passed through filled, so its single % stands for itself.
    if (c >= required)
        return AACLocalizedString("You successfully identified the encoded audio with a 95% confidence rating.");
    return filled(kFailureText, localizedInteger(required).get());
}

void AACEncodingViewListeningTestController::prepareResultsSheetAndShow()
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    // mCycle starts at 1 and is reset to 1, so this cannot wrap; ending before an answer gives 0.
    const uint32_t n = mCycle - 1;
    const uint32_t c = mCorrectAnswers;
    if (encoderField) {
        UXRef<UXString> name = view ? view->getEncoderName() : UXRef<UXString>();
        encoderField->setStringValue(name ? name.get() : UXStr("").get());
    }
    if (cyclesField)
        cyclesField->setStringValue(localizedInteger(n).get());
    if (resultsField)
        resultsField->setStringValue(n >= 1 ? resultsText(n, c).get() : filled(AACText("%d/%d- Test aborted"), 0, 0).get());
    if (summaryField) {
        if (n >= kMinJudgedTrials)
            summaryField->setStringValue(verdictText(n, c).get());
        else
            summaryField->setStringValue(filled(kIncompleteText, int(kMinJudgedTrials)).get());
    }
    // Taken here because endTest clears the counters right after this method, while the file is
    // written later, on OK. Stored is mCycle, not n: 11 after ten answers.
    lastTestData = UXDictionary::dictionaryWithEntries(
        {{UXStr(kCycleKey), UXNumber::numberWithUnsignedInt(mCycle)}, {UXStr(kCorrectKey), UXNumber::numberWithUnsignedInt(c)}});
    // The sheet is attached to the window holding the source button; without one no sheet appears,
    // though the snapshot is stored. No did-end handler is given, so okButtonPressed has to close
    // the sheet itself.
    UXWindow* window = sourceButton ? sourceButton->window() : nullptr;
    if (resultsSheet && window)
        UXApplication::sharedApplication()->beginSheet(resultsSheet, window, this, nullptr, nullptr);
}

void AACEncodingViewListeningTestController::okButtonPressed(UXObject*)
{
    UXRef<AACEncodingViewListeningTestController> keep(this);
    if (isOn(saveResultsButton))
        saveResultFile();
    if (resultsSheet) {
        UXApplication::sharedApplication()->endSheet(resultsSheet, 1);
        resultsSheet->orderOut();
    }
}

void AACEncodingViewListeningTestController::saveResultFile()
{
    UXRef<UXSavePanel> panel = UXSavePanel::savePanel();
    if (!panel)
        return;
    panel->setTitle(AACLocalizedString("Save Test Results").get());
    panel->setAllowedFileTypes(std::vector<std::string>{"txt"});
    panel->setNameFieldStringValue(filled(AACText("ListeningTestResults-%@"), localizedInteger(mFileID).get())->UTF8String());
    // Counts on even if the panel is then cancelled, so the next panel proposes a new number.
    ++mFileID;
    if (panel->runModal() != UXModalResponseOK || !panel->URL())
        return;
    const auto* cycleNumber = lastTestData ? lastTestData->objectForKeyAs<UXNumber>(UXStr(kCycleKey).get()) : nullptr;
    const auto* correctNumber = lastTestData ? lastTestData->objectForKeyAs<UXNumber>(UXStr(kCorrectKey).get()) : nullptr;
    const uint32_t lastCycle = cycleNumber ? cycleNumber->unsignedIntValue() : 1;
    // A stored 11 means ten answered trials, and missing data gives 0. The check keeps a stored 0
    // from wrapping to 4294967295.
    const uint32_t n = lastCycle > 0 ? lastCycle - 1 : 0;
    const uint32_t c = correctNumber ? correctNumber->unsignedIntValue() : 0;

    UXRef<UXDateFormatter> dates = UX::make<UXDateFormatter>();
    dates->setDateStyle(UXDateFormatterLongStyle);
    dates->setTimeStyle(UXDateFormatterShortStyle);
    UXRef<SNAACConverterCustomView> view = owner.lock();
    UXRef<UXString> encoder = view ? view->getEncoderName() : UXRef<UXString>();

    std::string text = AACLocalizedString("Listening Test Results\n======================\n\n")->UTF8String();
    text += filled(AACText("Date: %@\n\n"), dates->stringFromDate(UXDate::now().get()).get())->UTF8String();
    text += filled(AACText("Encoder: %@\n"), encoder ? encoder.get() : UXStr("").get())->UTF8String();
    text += filled(AACText("Test Cycles: %@\n"), localizedInteger(n).get())->UTF8String();
    if (n >= 2)
        text += filled(AACText("Results: %@/%@ (%@ Correct)\n\n"), localizedInteger(c).get(), localizedInteger(n).get(),
                       localizedPercent(double(c) / double(n)).get())
                    ->UTF8String();
    else
        text += filled(AACText("%d/%d- Test aborted"), 0, 0)->UTF8String();
    if (n >= kMinJudgedTrials) {
        const uint32_t required = requiredCorrectAnswersForTrialSize(n);
        // Unlike the text in verdictText this one goes through filled, so its percent sign is
        // written %% and the 95 is an argument.
        if (c >= required)
            text += filled(AACText("You successfully identified the encoded audio with a %d%% confidence rating."), 95)
                        ->UTF8String();
        else
            text += verdictText(n, c)->UTF8String();
    } else {
        text += filled(kIncompleteText, int(kMinJudgedTrials))->UTF8String();
    }
    // Text the 8-bit Roman code page cannot hold (a translation, a date in another script) goes
    // out in UTF-8 rather than being refused.
    const UXStringEncoding encoding =
        UXTextEncoding::encode(text, UXRomanStringEncoding) ? UXRomanStringEncoding : UXUTF8StringEncoding;
    UXRef<UXError> error;
    if (UXTextFile::writeToFile(UXStr(text).get(), panel->URL()->path(), encoding, &error))
        return;
    UXRef<UXAlert> alert = UX::make<UXAlert>();
    // A failure without an error object still shows the alert, just without a reason.
    UXRef<UXString> reason = error ? error->localizedDescription() : UXStr("");
    alert->setMessageText(filled(AACText("The test results could not be saved: %@"), reason.get()).get());
    alert->addButtonWithTitle(AACLocalizedString("OK").get());
    alert->runModal();
}
