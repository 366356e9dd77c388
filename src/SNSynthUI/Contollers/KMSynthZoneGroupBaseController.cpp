/*
 * Moves values between the inspector's controls and the sampler object that shownObject() returns.
 * Filling runs from the object to the knobs and fields with the knobs' owner detached. Editing
 * runs the other way: a typed number goes through fieldChanged into its knob, and the knob's
 * report arrives in valueChanged, which updates the field and writes the object. The range fields
 * have no knobs, so their two ends are first repaired into a valid pair and then written together.
 * The output pop-up is rebuilt on each refresh, and its item tags carry the bus numbers that
 * outputChanged writes.
 */
#include "src/SNSynthUI/Contollers/KMSynthZoneGroupBaseController.h"

#include "platform/base/UXLocaleFormat.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformanceViewController.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/controls/SNSynthLocalizable.h"

#include <algorithm>
#include <cmath>

namespace {

// Looks strings up under this base class's name, also when a subclass instance is running the
// code.
UXRef<UXString> text(const char* key)
{
    return SNSynthLocalizedString(KMSynthZoneGroupBaseController::staticClassName(), key);
}

// Puts a value into a knob with its owner detached, so the knob reports nothing; the field shows
// the value itself (also one outside the knob's range).
void fillKnob(KMSynthZoneGroupBaseController* owner, KMSimpleKnobView* knob, UXTextField* field, float min, float max,
              float value, bool integral)
{
    if (knob) {
        knob->setControlOwner(nullptr);
        // The limits go in before the value, so the value meets this parameter's range and not the
        // one the knob had before.
        knob->setMinValue(min);
        knob->setMaxValue(max);
        knob->setControlValue(value);
        knob->setControlOwner(owner);
    }
    if (field) {
        // Coarse tuning takes the integer path: it arrives as a float made from a whole number,
        // and the cast turns 7.0 back into 7.
        if (integral)
            field->setIntegerValue(static_cast<int64_t>(value));
        else
            field->setFloatValue(value);
    }
}

} // namespace

// ---- object access -------------------------------------------------------------------------------

void KMSynthZoneGroupBaseController::setVolume(float value)
{
    // The reference lives for the whole if statement, so the wrapper cannot go away during the
    // write. The other setters follow the same pattern.
    if (UXRef<SNSynthInstrumentObjectWrapper> object = shownObject())
        object->setVolume(value);
}
float KMSynthZoneGroupBaseController::getVolume() const
{
    UXRef<SNSynthInstrumentObjectWrapper> object = shownObject();
    // With nothing shown, the volume knob therefore stands at 0 dB and not at its minimum of -96.
    return object ? object->volume() : 0;
}
void KMSynthZoneGroupBaseController::setPan(float value)
{
    if (UXRef<SNSynthInstrumentObjectWrapper> object = shownObject())
        object->setPan(value);
}
float KMSynthZoneGroupBaseController::getPan() const
{
    UXRef<SNSynthInstrumentObjectWrapper> object = shownObject();
    return object ? object->pan() : 0;
}
void KMSynthZoneGroupBaseController::setCourseTuning(int64_t value)
{
    if (UXRef<SNSynthInstrumentObjectWrapper> object = shownObject())
        object->setCourseTuning(value);
}
int64_t KMSynthZoneGroupBaseController::getCourseTuning() const
{
    UXRef<SNSynthInstrumentObjectWrapper> object = shownObject();
    return object ? object->courseTuning() : 0;
}
void KMSynthZoneGroupBaseController::setFineTuning(float value)
{
    if (UXRef<SNSynthInstrumentObjectWrapper> object = shownObject())
        object->setFineTuning(value);
}
float KMSynthZoneGroupBaseController::getFineTuning() const
{
    UXRef<SNSynthInstrumentObjectWrapper> object = shownObject();
    return object ? object->fineTuning() : 0;
}
uint32_t KMSynthZoneGroupBaseController::currentOutput() const
{
    UXRef<SNSynthInstrumentObjectWrapper> object = shownObject();
    // 0 could not stand for "no output" here, because bus 0 is a real choice in the pop-up.
    return object ? object->output() : kNoOutput;
}
void KMSynthZoneGroupBaseController::setCurrentOutput(uint32_t value)
{
    if (UXRef<SNSynthInstrumentObjectWrapper> object = shownObject())
        object->setOutput(value);
}

// ---- layout --------------------------------------------------------------------------------------

void KMSynthZoneGroupBaseController::awakeFromNib()
{
    UXRef<UXColor> fill = UXColor::colorWithDeviceWhite(0.2, 1.0);
    for (const UXWeak<KMSynthRoundedHeaderView>* weak : {&volumeView, &panView, &tuningView})
        if (UXRef<KMSynthRoundedHeaderView> box = weak->lock()) {
            box->setHasStroke(false);
            box->setHasGradientFill(false);
            box->setFillColor(fill.get());
        }
    // Observers of the view's frame depend on this: the zone inspector changes the view's height
    // when it shows or hides the sample info, and the page follows that change.
    if (editingView)
        editingView->setPostsFrameChangedNotifications(true);
}

// ---- knobs ---------------------------------------------------------------------------------------

void KMSynthZoneGroupBaseController::updateKnobs()
{
    // The references returned by lock() live until the end of the full call expression, so the raw
    // pointers stay valid inside fillKnob. The values come from the virtual getters, so a subclass
    // that overrides one also changes what is shown.
    fillKnob(this, volumeKnob.lock().get(), volumeField.lock().get(), kMinVolume, kMaxVolume, getVolume(), false);
    fillKnob(this, panKnob.lock().get(), panField.lock().get(), kMinPan, kMaxPan, getPan(), false);
    fillKnob(this, fineTuningKnob.lock().get(), fineTuningField.lock().get(), kMinFineTuning, kMaxFineTuning,
             getFineTuning(), false);
    fillKnob(this, courseTuningKnob.lock().get(), courseTuningField.lock().get(), kMinCourseTuning, kMaxCourseTuning,
             static_cast<float>(getCourseTuning()), true);
}

void KMSynthZoneGroupBaseController::valueChanged(KMSynthParameterControlBase* control)
{
    // Controls of another kind are ignored. The knob is then identified by comparing pointers with
    // the outlets; an unset outlet gives null and cannot match, since knob is not null here.
    auto* knob = dynamic_cast<KMSimpleKnobView*>(control);
    if (!knob)
        return;
    const float value = knob->controlValue();
    if (knob == volumeKnob.lock().get()) {
        if (UXRef<UXTextField> field = volumeField.lock())
            field->setFloatValue(value);
        setVolume(value);
    } else if (knob == panKnob.lock().get()) {
        if (UXRef<UXTextField> field = panField.lock())
            field->setFloatValue(value);
        setPan(value);
    } else if (knob == fineTuningKnob.lock().get()) {
        if (UXRef<UXTextField> field = fineTuningField.lock())
            field->setFloatValue(value);
        setFineTuning(value);
    } else if (knob == courseTuningKnob.lock().get()) {
        // The unit keeps whole semitones: the field shows what is written.
        const int64_t semitones = static_cast<int64_t>(std::trunc(value));
        // Truncation goes toward zero, so a knob at 6.7 gives 6 and one at -6.7 gives -6. The knob
        // itself is not moved to the whole step.
        if (UXRef<UXTextField> field = courseTuningField.lock())
            field->setIntegerValue(semitones);
        setCourseTuning(semitones);
    }
}

// Applies a typed number through the knob, so that typing and turning share the write in
// valueChanged. The knob also tells which parameter is meant, which lets the four field actions
// share this method.
void KMSynthZoneGroupBaseController::fieldChanged(KMSimpleKnobView* knob, UXTextField* field, float typed, float min,
                                                  float max)
{
    if (!knob)
        return;
    // Both ends count as inside, so -96 and 12 are accepted for the volume. NaN fails the
    // comparisons and takes the restoring path below.
    if (typed >= min && typed <= max) {
        // The knob reports through valueChanged when the value differs from its own.
        knob->setControlValue(typed);
        return;
    }
    // The knob still holds the last accepted value. With the volume knob at -3, typing 20 puts -3
    // back into the field and writes -3 to the object.
    const float value = knob->controlValue();
    // Coarse tuning needs its own branch because its field and its setter take whole numbers; it
    // truncates the same way as valueChanged, so both paths agree.
    if (knob == courseTuningKnob.lock().get()) {
        const int64_t semitones = static_cast<int64_t>(std::trunc(value));
        if (field)
            field->setIntegerValue(semitones);
        setCourseTuning(semitones);
        return;
    }
    if (field)
        field->setFloatValue(value);
    if (knob == volumeKnob.lock().get())
        setVolume(value);
    else if (knob == panKnob.lock().get())
        setPan(value);
    else if (knob == fineTuningKnob.lock().get())
        setFineTuning(value);
}

// The four field actions ignore their sender and read the outlet, so they can be called with null.
void KMSynthZoneGroupBaseController::volumeChanged(UXObject*)
{
    UXRef<UXTextField> field = volumeField.lock();
    if (field)
        fieldChanged(volumeKnob.lock().get(), field.get(), field->floatValue(), kMinVolume, kMaxVolume);
}

void KMSynthZoneGroupBaseController::panChanged(UXObject*)
{
    UXRef<UXTextField> field = panField.lock();
    if (field)
        fieldChanged(panKnob.lock().get(), field.get(), field->floatValue(), kMinPan, kMaxPan);
}

void KMSynthZoneGroupBaseController::courseTuningChanged(UXObject*)
{
    UXRef<UXTextField> field = courseTuningField.lock();
    if (!field)
        return;
    // Read as an integer; a number far out of range stays out of range (no 32-bit wrap).
    const int64_t typed = field->integerValue();
    // Anything below -24 becomes -25 and anything above 24 becomes 25, just outside the range, so
    // fieldChanged restores the knob's value. Typing 5000000000 counts as 25 and is refused.
    const float value = typed < kMinCourseTuning ? kMinCourseTuning - 1
                        : typed > kMaxCourseTuning ? kMaxCourseTuning + 1
                                                   : static_cast<float>(typed);
    fieldChanged(courseTuningKnob.lock().get(), field.get(), value, kMinCourseTuning, kMaxCourseTuning);
}

void KMSynthZoneGroupBaseController::fineTuningChanged(UXObject*)
{
    UXRef<UXTextField> field = fineTuningField.lock();
    if (!field)
        return;
    // An integer: a fraction typed there is dropped.
    const int64_t typed = field->integerValue();
    // The same scheme with -100 and 100 around the range of -99 to 99. Whole cents apply to typing
    // alone; a turned knob still delivers fractions through valueChanged.
    const float value = typed < kMinFineTuning ? kMinFineTuning - 1
                        : typed > kMaxFineTuning ? kMaxFineTuning + 1
                                                 : static_cast<float>(typed);
    fieldChanged(fineTuningKnob.lock().get(), field.get(), value, kMinFineTuning, kMaxFineTuning);
}

// ---- ranges --------------------------------------------------------------------------------------

void KMSynthZoneGroupBaseController::showRanges(const SNSynthInstrumentObjectWrapper* object)
{
    if (!object)
        return;
    // A range is a low end and the distance to the high end, not a count of notes: 60 to 72 is
    // {60, 12}, and the single note 60 is {60, 0}.
    const SNSamplerRangeValue keys = object->keyRange();
    const SNSamplerRangeValue velocities = object->velocityRange();
    if (UXRef<UXTextField> field = lowKeyRangeField.lock())
        field->setStringValue(noteNameForNote(keys.location).get());
    // The sum is made in 64 bits, so a large location and length cannot wrap around to a low note.
    if (UXRef<UXTextField> field = hiKeyRangeField.lock())
        field->setStringValue(noteNameForNote(int64_t(keys.location) + keys.length).get());
    if (UXRef<UXTextField> field = lowVelocityRangeField.lock())
        field->setIntegerValue(velocities.location);
    // A range that reaches past the top is shown ending at 127: {100, 50} appears as 100 to 127.
    if (UXRef<UXTextField> field = hiVelocityRangeField.lock())
        field->setIntegerValue(std::min<int64_t>(int64_t(velocities.location) + velocities.length, 127));
}

// Reads both ends, fills in what is missing, clamps, and then writes, in that order. The fallback
// values are clamped too, so a stored range beyond 127 is also brought back inside.
bool KMSynthZoneGroupBaseController::writeTypedKeyRange(bool keepOwnLowEnd)
{
    UXRef<SNSynthInstrumentObjectWrapper> object = shownObject();
    UXRef<UXTextField> lowField = lowKeyRangeField.lock();
    UXRef<UXTextField> highField = hiKeyRangeField.lock();
    if (!object || !lowField || !highField)
        return false;
    const SNSamplerRangeValue current = object->keyRange();
    int64_t lo = noteInField(lowField.get());
    int64_t hi = noteInField(highField.get());
    if (lo < 0)
        lo = keepOwnLowEnd ? current.location : 0;
    // The fallback keeps the old high end, not the old length. For an object at {48, 12}, a low
    // end typed as note 50 with a blank high field gives 50 to 60, written as {50, 10}.
    if (hi < 0)
        hi = int64_t(current.location) + current.length;
    lo = std::min<int64_t>(lo, 127);
    // Raising the high end to at least the low end keeps hi - lo from going negative before the
    // unsigned cast. Typing 72 and 60 writes {72, 0}.
    hi = std::max(std::min<int64_t>(hi, 127), lo);
    lowField->setStringValue(noteNameForNote(lo).get());
    highField->setStringValue(noteNameForNote(hi).get());
    object->setKeyRange({static_cast<uint32_t>(lo), static_cast<uint32_t>(hi - lo)});
    return true;
}

bool KMSynthZoneGroupBaseController::writeTypedVelocityRange(bool showWritten)
{
    UXRef<SNSynthInstrumentObjectWrapper> object = shownObject();
    UXRef<UXTextField> lowField = lowVelocityRangeField.lock();
    UXRef<UXTextField> highField = hiVelocityRangeField.lock();
    if (!object || !lowField || !highField)
        return false;
    const SNSamplerRangeValue current = object->velocityRange();
    int64_t lo = lowField->integerValue();
    int64_t hi = highField->integerValue();
    // Unlike a key, a velocity above 127 is not clamped but replaced by the object's own end. For
    // an object at {20, 60}, typing 10 and 200 gives 10 to 80, written as {10, 70}.
    if (lo < 0 || lo > 127)
        lo = current.location;
    if (hi < 0 || hi > 127)
        hi = std::min<int64_t>(int64_t(current.location) + current.length, 127);
    // Comes after the fallbacks, because a replaced end can also land on the wrong side: with an
    // own high end of 80, typing 90 and 200 gives 90 to 90.
    if (hi < lo)
        hi = lo;
    if (showWritten) {
        lowField->setIntegerValue(lo);
        highField->setIntegerValue(hi);
    }
    object->setVelocityRange({static_cast<uint32_t>(lo), static_cast<uint32_t>(hi - lo)});
    return true;
}

bool KMSynthZoneGroupBaseController::chosenState(UXObject* sender, UXButton* fallback, bool* on)
{
    // A null sender or one of another type falls through to the fallback. When the answer is
    // false, *on is left untouched, so callers must test the result first.
    auto* box = dynamic_cast<UXButton*>(sender);
    if (!box)
        box = fallback;
    if (!box)
        return false;
    *on = box->state() == UXOnState;
    return true;
}

bool KMSynthZoneGroupBaseController::chosenTag(UXObject* sender, UXPopUpButton* fallback, int* tag)
{
    // A menu item brings its own tag, so the pop-up's selection is not consulted.
    if (auto* item = dynamic_cast<UXMenuItem*>(sender)) {
        *tag = item->tag();
        return true;
    }
    auto* popup = dynamic_cast<UXPopUpButton*>(sender);
    if (!popup)
        popup = fallback;
    // Without this test, a pop-up with no selection would hand the caller a tag that nobody chose.
    if (!popup || !popup->selectedItem())
        return false;
    *tag = popup->selectedTag();
    return true;
}

int64_t KMSynthZoneGroupBaseController::noteInField(UXTextField* field)
{
    UXRef<UXString> value = field ? field->stringValue() : nullptr;
    if (!value)
        return -1;
    const std::string typed = value->UTF8String();
    // Finding no other character covers both empty text and text made of blanks.
    if (typed.find_first_not_of(" \t\r\n") == std::string::npos)
        return -1;
    // The number is not limited to 127 here: the key range clamps it, and the root key action
    // refuses it.
    return noteNumberFromName(typed);
}

void KMSynthZoneGroupBaseController::endEditingInWindowOf(UXView* view)
{
    if (UXWindow* window = view ? view->window() : nullptr)
        window->makeFirstResponder(window);
}

// ---- output --------------------------------------------------------------------------------------

void KMSynthZoneGroupBaseController::outputChanged(UXObject* sender)
{
    int tag = 0;
    if (!chosenTag(sender, outputPopup.lock().get(), &tag))
        return;
    // The "Default" item needs no case of its own: its tag -1 becomes 0xFFFFFFFF in the cast,
    // which equals kNoOutput. Other tags are bus numbers.
    setCurrentOutput(tag == kFirstOutputItemTag ? kNoOutput : static_cast<uint32_t>(tag));
}

void KMSynthZoneGroupBaseController::updateOutputPopup(SNArbitrator* arbitrator)
{
    UXRef<KMSynthPopupButton> popup = outputPopup.lock();
    if (!popup)
        return;
    // Must run before the pop-up is refilled below. It is done once, because from the second
    // refill on the item at index 0 is the one this method inserted.
    if (!mFirstOutputTitle) {
        UXMenuItem* first = popup->numberOfItems() > 0 ? popup->itemAtIndex(0) : nullptr;
        mFirstOutputTitle = first && first->title() ? UXRef<UXString>(first->title()) : UXStr("");
    }
    KMSynthPerformanceViewController::configureOutputPopupButton(popup.get(), arbitrator);
    UXMenu* menu = popup->menu();
    if (!menu)
        return;
    UXRef<UXMenuItem> first = UXMenuItem::itemWithTitle(mFirstOutputTitle->UTF8String(), kFirstOutputItemTag);
    // The two insertions push what the filling call made down by two places, which the index sum
    // below relies on.
    menu->insertItem(first.get(), 0);
    UXRef<UXMenuItem> separator = UXMenuItem::separatorItem();
    separator->setTag(kSeparatorTag);
    menu->insertItem(separator.get(), 1);

    const uint32_t output = currentOutput();
    // Tested before the index is computed, since kNoOutput would otherwise count as a missing bus
    // and get a "Not connected" item.
    if (output == kNoOutput) {
        popup->selectItemAtIndex(0);
        return;
    }
    // Bus b's item is at index b + 4 (first item, separator, "Default", separator).
    const uint64_t index = uint64_t(output) + 4;
    // The index is 64 bits wide, so adding 4 to a very high bus number cannot wrap onto one of the
    // first items.
    if (index < popup->numberOfItems()) {
        popup->selectItemAtIndex(static_cast<long>(index));
        return;
    }
    // The title counts buses from 1, while the tag keeps the number from 0. Bus 5 in a pop-up of 8
    // items would need index 9, so "Bus 6 (Not connected)" is appended with tag 5, and choosing it
    // again writes 5.
    UXRef<UXString> title = UXLocalizedStringWithFormat("%@ %llu (%@)", text(SNSynthText("Bus")).get(),
                                                        static_cast<unsigned long long>(output) + 1,
                                                        text(SNSynthText("Not connected")).get());
    UXRef<UXMenuItem> item = UXMenuItem::itemWithTitle(title->UTF8String(), static_cast<int>(output));
    menu->addItem(item.get());
    popup->selectItem(item.get());
}
