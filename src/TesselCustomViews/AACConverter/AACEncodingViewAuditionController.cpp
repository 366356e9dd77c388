/*
 * Runs the audition tab against a view it holds weakly, so handlers lock the view before using it.
 * prepare starts a repeating timer and listens to the view's notifications; cleanup ends both.
 * Each tick pulls the clip flags and peak statistics from the view, and updatePeak and updateCount
 * pass a reading on to the controls only when it beats the one held in readouts. resetClip puts
 * the held values and their display back together. Outlets and owner need to be set before
 * prepare, which reads them once.
 */
#include "src/TesselCustomViews/AACConverter/AACEncodingViewAuditionController.h"

#include "platform/base/UXLocaleFormat.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLevelIndicator.h"
#include "platform/ui/UXNumberFormatter.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/AACConverter/AACConverterStrings.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"

namespace {

constexpr double kLampOff = 0;
constexpr double kLampLit = 2;

UXRef<UXColor> darkRed() { return UXColor::colorWithDeviceRed(0.5, 0, 0, 1); }

// The cast makes the argument match %lld on platforms where int64_t is a plain long.
UXRef<UXString> countText(int64_t count) { return UXLocalizedStringWithFormat("%lld", static_cast<long long>(count)); }

} // namespace

// The table follows the order of the Readout enum, so a new readout needs its name at the same
// position: 4 gives "esl". An index outside 0 to 11 gives an empty string.
const char* AACEncodingViewAuditionController::readoutName(int readout)
{
    static const char* const kNames[kReadoutCount] = {"ssl", "ssr", "sil", "sir", "esl", "esr",
                                                      "eil", "eir", "ssm", "sim", "esm", "eim"};
    return readout >= 0 && readout < kReadoutCount ? kNames[readout] : "";
}

AACEncodingViewAuditionController::~AACEncodingViewAuditionController()
{
    // Drops the registrations made by prepare when the controller goes away without a cleanup.
    UXNotificationCenter::defaultCenter()->removeObserver(this);
}

void AACEncodingViewAuditionController::setMonitorControl(UXSegmentedControl* control) { monitorControl = control; }
void AACEncodingViewAuditionController::setSourceClipIndicator(UXLevelIndicator* i) { sourceClipIndicator = i; }
void AACEncodingViewAuditionController::setEncoderClipIndicator(UXLevelIndicator* i) { encoderClipIndicator = i; }
void AACEncodingViewAuditionController::setResetButton(UXButton* button) { resetButton = button; }
void AACEncodingViewAuditionController::setShowDetailsButton(UXButton* button) { showDetailsButton = button; }
void AACEncodingViewAuditionController::setShowDetailsText(UXTextField* field) { showDetailsText = field; }
void AACEncodingViewAuditionController::setMonoStereoTabView(UXTabView* tabView) { monoStereoTabView = tabView; }
void AACEncodingViewAuditionController::setHelpButton(UXButton* button) { helpButton = button; }

void AACEncodingViewAuditionController::setReadoutField(int readout, UXTextField* field)
{
    // The index goes unchecked into the array below, so a value outside the enum has to be turned
    // away here.
    if (readout < 0 || readout >= kReadoutCount)
        return;
    // Held peaks show one fraction digit.
    if (field && !field->formatter()) {
        // Made only for a field that has no formatter yet, so one supplied with the layout is
        // kept.
        UXRef<UXNumberFormatter> formatter = UX::make<UXNumberFormatter>();
        formatter->setNumberStyle(UXNumberFormatter::Style::Decimal);
        formatter->setUsesGroupingSeparator(false);
        formatter->setMinimumFractionDigits(1);
        formatter->setMaximumFractionDigits(1);
        field->setFormatter(formatter);
    }
    readouts[size_t(readout)].field = field;
}

void AACEncodingViewAuditionController::setReadoutIndicator(int readout, UXLevelIndicator* indicator)
{
    if (readout >= 0 && readout < kReadoutCount)
        readouts[size_t(readout)].indicator = indicator;
}

void AACEncodingViewAuditionController::setReadoutCountField(int readout, UXTextField* field)
{
    if (readout >= 0 && readout < kReadoutCount)
        readouts[size_t(readout)].countField = field;
}

UXSegmentedControl* AACEncodingViewAuditionController::monitorControlView() const { return monitorControl.get(); }
UXLevelIndicator* AACEncodingViewAuditionController::sourceClipIndicatorView() const { return sourceClipIndicator.get(); }
UXLevelIndicator* AACEncodingViewAuditionController::encoderClipIndicatorView() const
{
    return encoderClipIndicator.get();
}
UXButton* AACEncodingViewAuditionController::showDetailsButtonView() const { return showDetailsButton.get(); }
UXButton* AACEncodingViewAuditionController::helpButtonView() const { return helpButton.get(); }
UXTabView* AACEncodingViewAuditionController::monoStereoTabViewObject() const { return monoStereoTabView.get(); }

// --- the tab's life ------------------------------------------------------------------------------

void AACEncodingViewAuditionController::setOwner(SNAACConverterCustomView* view)
{
    owner = view;
    // Tab 0 holds the stereo readouts; every channel count other than 2 gets tab 1. The tab view
    // outlet must already be set, otherwise no tab is chosen.
    if (monoStereoTabView && view)
        monoStereoTabView->selectTabViewItemAtIndex(view->numChannels() == 2 ? 0 : 1);
}

bool AACEncodingViewAuditionController::isStereo() const
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    return view && view->numChannels() == 2;
}

void AACEncodingViewAuditionController::prepare()
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (!view)
        return;
    if (monitorControl)
        monitorControl->setSelectedSegment(view->isMonitoringEncoder() ? 1 : 0);
    // A second prepare without a cleanup would otherwise leave the earlier timer polling beside
    // the new one.
    if (clipIndicatorTimer)
        clipIndicatorTimer->invalidate();
    // Polling goes on while the user drags or a sheet is open.
    clipIndicatorTimer = UXTimer::timer(kPollInterval, this, &AACEncodingViewAuditionController::updateClipIndicators, true);
    UXRunLoop::currentRunLoop()->addTimer(clipIndicatorTimer, UXRunLoopCommonModes());

    UXNotificationCenter* center = UXNotificationCenter::defaultCenter();
    using C = AACEncodingViewAuditionController;
    // Passing the view as the object limits these registrations to its own posts, so another open
    // editor's notifications do not move this tab's controls.
    center->addObserver(this, &C::updateMonitor, UXStr(kAACSourceSelectionChangedNotification).get(), view.get());
    center->addObserver(this, &C::handleListeningTestStateChanged,
                        UXStr(kAACListeningTestStateChangedNotification).get(), view.get());
    center->addObserver(this, &C::monitorSource, UXStr(kAACMonitorSourceActionNotification).get(), view.get());
    center->addObserver(this, &C::monitorEncoder, UXStr(kAACMonitorEncodedActionNotification).get(), view.get());
    center->addObserver(this, &C::handleClearClip, UXStr(kAACClearClipActionNotification).get(), view.get());

    // The disclosure button remembers whether the details were open, so coming back to the tab
    // restores 369 or 195. A missing button counts as closed.
    const bool shown = showDetailsButton && showDetailsButton->state() == UXOnState;
    view->changeHeight(shown ? kAACExpandedHeight : kAACCollapsedHeight);
    // The translated text is itself the format string, so each translation has to keep two integer
    // placeholders for the 1 and the 2.
    if (monitorControl)
        monitorControl->setToolTip(
            UXLocalizedStringWithFormat(AACLocalizedString(AACText("Hot Key: %d, %d"))->UTF8String().c_str(), 1, 2)
                .get());
}

void AACEncodingViewAuditionController::cleanup()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    if (clipIndicatorTimer)
        clipIndicatorTimer->invalidate();
    // isPrepared tests this pointer, so it has to be null once polling has ended.
    clipIndicatorTimer = nullptr;
    // Only the height shrinks here; the disclosure button keeps its state, from which the next
    // prepare works out the height again.
    if (UXRef<SNAACConverterCustomView> view = owner.lock())
        view->changeHeight(kAACCollapsedHeight);
}

// --- polling -------------------------------------------------------------------------------------

void AACEncodingViewAuditionController::updateClipIndicators(UXTimer*)
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (!view)
        return;
    // Both start false, so a flag the view leaves unwritten lights no lamp.
    bool sourceClipped = false, encodedClipped = false;
    view->isSourceClipped(&sourceClipped, &encodedClipped);
    // A lamp is written only while it is off and is never turned off here, so one clipped tick
    // keeps it lit until resetClip.
    if (sourceClipped && sourceClipIndicator && sourceClipIndicator->doubleValue() == kLampOff)
        sourceClipIndicator->setDoubleValue(kLampLit);
    if (encodedClipped && encoderClipIndicator && encoderClipIndicator->doubleValue() == kLampOff)
        encoderClipIndicator->setDoubleValue(kLampLit);

    SNAACPeakStats stats;
    view->getPeakStats(&stats);
    // One channel record feeds two readouts: the sample peak with its clipped samples, and the
    // inter-sample peak with its clips. The peak and the count of a readout rise independently.
    auto channel = [this](int samplePeak, int interSamplePeak, const SNAACChannelPeakStats& record) {
        updatePeak(samplePeak, record.samplePeak);
        updateCount(samplePeak, record.clippedSamples);
        updatePeak(interSamplePeak, record.interSamplePeak);
        updateCount(interSamplePeak, record.interSampleClips);
    };
    // With any channel count but 2, the single channel is taken from the left records and shown in
    // the mono readouts.
    if (view->numChannels() == 2) {
        channel(ssl, sil, stats.sourceLeft);
        channel(ssr, sir, stats.sourceRight);
        channel(esl, eil, stats.encodedLeft);
        channel(esr, eir, stats.encodedRight);
    } else {
        channel(ssm, sim, stats.sourceLeft);
        channel(esm, eim, stats.encodedLeft);
    }
}

// Raises the held peak of one readout. With -3.0 held, a reading of -1.2 changes the number but
// not the colour, 0.4 then turns the text dark red and lights the lamp, and a later -5.0 changes
// nothing. The index is not checked, so callers pass enum values.
void AACEncodingViewAuditionController::updatePeak(int index, float value)
{
    ReadoutState& r = readouts[size_t(index)];
    // Written as a negated comparison so that a NaN reading is dropped too; a test for value <=
    // r.value would let it through and no later reading could replace it.
    if (!(value > r.value))
        return;
    r.value = value;
    if (r.field)
        r.field->setFloatValue(value);
    // Exactly 0.0 does not count as over; the peak has to exceed it.
    if (r.value > 0.0f) {
        if (r.indicator)
            r.indicator->setDoubleValue(kLampLit);
        if (r.field)
            r.field->setTextColor(darkRed().get());
    }
}

// Works like updatePeak for the clip count: with 3 held, a reading of 3 or 1 is ignored and 5 is
// shown. The held count advances even when there is no count field.
void AACEncodingViewAuditionController::updateCount(int index, int64_t count)
{
    ReadoutState& r = readouts[size_t(index)];
    if (count <= r.countValue)
        return;
    r.countValue = count;
    if (r.countField) {
        r.countField->setStringValue(countText(count).get());
        if (r.countValue > 0)
            r.countField->setTextColor(darkRed().get());
    }
}

// Resets the display only. The held value and count must be reset as well, as resetClip does, or
// readings below the old maximum would never show up again.
void AACEncodingViewAuditionController::clearReadout(int index)
{
    ReadoutState& r = readouts[size_t(index)];
    if (r.field) {
        r.field->setFloatValue(SNAACPeakStats::kFloorLevel);
        r.field->setTextColor(UXColor::blackColor());
    }
    if (r.indicator)
        r.indicator->setDoubleValue(kLampOff);
    if (r.countField) {
        r.countField->setStringValue(countText(0).get());
        r.countField->setTextColor(UXColor::blackColor());
    }
}

void AACEncodingViewAuditionController::resetClip(UXObject*)
{
    // The view's statistics are reset along with the display because the held values drop to the
    // floor below: any old peak still reported would climb straight back in at the next tick.
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (view)
        view->resetClippingAndPeaks();
    if (sourceClipIndicator)
        sourceClipIndicator->setDoubleValue(kLampOff);
    if (encoderClipIndicator)
        encoderClipIndicator->setDoubleValue(kLampOff);
    // All twelve held values are reset whatever the channel count, while the display is cleared
    // only for the layout in use: indexes 0 to 7 for stereo, 8 to 11 otherwise.
    for (ReadoutState& r : readouts) {
        r.value = SNAACPeakStats::kFloorLevel;
        r.countValue = 0;
    }
    // A failed reset still clears the display.
    if (isStereo())
        for (int i = ssl; i <= eir; ++i)
            clearReadout(i);
    else
        for (int i = ssm; i <= eim; ++i)
            clearReadout(i);
}

void AACEncodingViewAuditionController::handleClearClip(UXNotification*) { resetClip(nullptr); }

// --- monitoring ----------------------------------------------------------------------------------

void AACEncodingViewAuditionController::monitorSource(UXNotification*)
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    // While a listening test runs the request is ignored, so it cannot change what the test is
    // playing.
    if (!view || view->isPerformingListeningTest())
        return;
    view->monitorEncoder(false);
    if (monitorControl)
        monitorControl->setSelectedSegment(0);
}

void AACEncodingViewAuditionController::monitorEncoder(UXNotification*)
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (!view || view->isPerformingListeningTest())
        return;
    view->monitorEncoder(true);
    if (monitorControl)
        monitorControl->setSelectedSegment(1);
}

// Has no listening-test check of its own; handleListeningTestStateChanged hides the control during
// a test. A selection other than segment 0 or 1 leaves the monitoring as it is.
void AACEncodingViewAuditionController::monitorChanged(UXObject*)
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (!view || !monitorControl)
        return;
    if (monitorControl->selectedSegment() == 1)
        view->monitorEncoder(true);
    else if (monitorControl->selectedSegment() == 0)
        view->monitorEncoder(false);
}

// Copies the view's monitoring state back into the control, for changes that did not start there.
// During a listening test the segment stays as it was.
void AACEncodingViewAuditionController::updateMonitor(UXNotification*)
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (!view || view->isPerformingListeningTest() || !monitorControl)
        return;
    monitorControl->setSelectedSegment(view->isMonitoringEncoder() ? 1 : 0);
}

void AACEncodingViewAuditionController::handleListeningTestStateChanged(UXNotification* notification)
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (monitorControl && view)
        monitorControl->setHidden(view->isPerformingListeningTest());
    // Runs after the control is shown or hidden. When a test has just ended, updateMonitor no
    // longer returns early, so the segment catches up with the signal now monitored.
    updateMonitor(notification);
}

// --- the details ---------------------------------------------------------------------------------

void AACEncodingViewAuditionController::toggleShowDetails(UXObject* sender)
{
    // A null sender, or one that is not a button, closes the details.
    auto* button = dynamic_cast<UXButton*>(sender);
    expand(button && button->state() == UXOnState);
}

// Shared by the button's action and by expand() and collapse(), which is why the button's own
// state is brought into line first. The outlets are updated even without a view; only the height
// and the help button need one.
void AACEncodingViewAuditionController::expand(bool flag)
{
    const UXControlStateValue state = flag ? UXOnState : UXOffState;
    if (showDetailsButton && showDetailsButton->state() != state)
        showDetailsButton->setState(state);
    if (monoStereoTabView)
        monoStereoTabView->setHidden(!flag);
    if (showDetailsText)
        showDetailsText->setStringValue(AACLocalizedString(flag ? "Hide Details" : "Show Details").get());
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (!view)
        return;
    view->changeHeight(flag ? kAACExpandedHeight : kAACCollapsedHeight);
    // Comes after changeHeight because it reads the view's resulting frame. At a height of 369 the
    // y origin is 369 - 369 + 7 = 7, at 195 it is 369 - 195 + 7 = 181; x is kept.
    if (helpButton)
        helpButton->setFrameOrigin(
            UXMakePoint(helpButton->frame().origin.x, kAACExpandedHeight - view->frame().size.height + kHelpButtonInset));
}
