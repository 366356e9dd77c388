/*
 * Shows one zone of the sampler in the inspector and writes edits straight back to it. editZone
 * stores the zone and then fills the controls from it; the actions fetch the zone again through
 * editingZone() and write nothing when there is none. Changes of the sample, the ranges or the
 * root key also post the zone-changed notification, while key group, pitch tracking and loop edits
 * do not. The custom group sheet and the open panel finish later than the action that started
 * them, so their completion code looks the zone up anew.
 */
#include "src/SNSynthUI/Contollers/KMSynthZoneSubController.h"

#include "platform/base/UXLocaleFormat.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXOpenPanel.h"
#include "src/SNSynthUI/SNSynthSampleWrapper.h"
#include "src/SNSynthUI/SNSynthUIUtilities.h"
#include "src/SNSynthUI/controls/KMSynthGridEditingView.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/controls/SNSynthLocalizable.h"

#include <algorithm>
#include <string>

namespace {

// Uses this class's own name for the lookup, so these strings are separate from those of the base
// class's helper.
UXRef<UXString> text(const char* key)
{
    return SNSynthLocalizedString(KMSynthZoneSubController::staticClassName(), key);
}

// Goes through text because the value is unsigned: one above INT64_MAX would turn negative on its
// way through a signed integer setter.
void showUnsigned(UXTextField* field, uint64_t value)
{
    if (field)
        field->setStringValue(std::to_string(value));
}

} // namespace

// ---- putting a zone in ---------------------------------------------------------------------------

void KMSynthZoneSubController::editZone(SNSynthZoneWrapper* zone)
{
    // Must come first: updateOutputPopup and updateKnobs below read through the shown object and
    // not through the argument. Null just forgets the zone and leaves the controls as they are.
    mEditingZone = zone;
    if (!zone)
        return;
    if (UXRef<SNSynthSampleWrapper> sample = zone->sample()) {
        if (UXRef<UXTextField> field = sampleNameField.lock())
            field->setStringValue(sample->name().get());
        if (UXRef<UXTextField> field = infoField.lock())
            field->setStringValue(SNSynthUIUtilities::stringForBasicDescription(sample->basicDescription()).get());
        if (UXRef<UXTextField> field = copyrightField.lock()) {
            UXRef<UXString> copyright = sample->copyright();
            field->setStringValue(copyright && copyright->length() > 0 ? copyright.get()
                                                                        : text(SNSynthText("n/a")).get());
        }
    }
    updateVelocityAndKeyRanges(zone);
    // The cap comes before the signed cast, so a huge root key cannot turn into a negative note.
    if (UXRef<UXTextField> field = rootKeyField.lock())
        field->setStringValue(noteNameForNote(static_cast<int64_t>(std::min<uint64_t>(zone->rootKey(), INT64_MAX))).get());
    // Tags 1 and 0 stand for on and off here; pitchTrackChanged reads them back the same way.
    if (UXRef<KMSynthPopupButton> popup = pitchTrackPopup.lock())
        popup->selectItemWithTag(zone->tracksPitch() ? 1 : 0);
    // May add an item to the menu when the zone's group has none yet.
    selectKeyGroup(static_cast<uint32_t>(zone->keyGroup()));
    updateOutputPopup(zone->arbitrator().get());
    updateKnobs();
    if (UXRef<UXButton> box = loopStateButton.lock())
        box->setState(zone->loopingEnabled() ? UXOnState : UXOffState);
    // The zone's mode number serves as the item tag, and loopModeChanged writes the chosen tag
    // back unchanged. The tags in the menu must therefore match the zone's numbers; the same holds
    // for the loop type.
    if (UXRef<KMSynthPopupButton> popup = loopModePopup.lock())
        popup->selectItemWithTag(static_cast<int>(zone->loopingMode()));
    if (UXRef<KMSynthPopupButton> popup = loopTypePopup.lock())
        popup->selectItemWithTag(static_cast<int>(zone->loopingType()));
    showUnsigned(loopStartField.lock().get(), zone->sampleStart());
    showUnsigned(loopEndField.lock().get(), zone->sampleEnd());
    if (UXRef<UXTextField> field = loopTuneField.lock())
        field->setFloatValue(zone->sampleTuning());
}

void KMSynthZoneSubController::updateVelocityAndKeyRanges(SNSynthZoneWrapper* zone) { showRanges(zone); }

void KMSynthZoneSubController::cleanup()
{
    // Cleared before the sheet is ended, so that otherGroupSheetDidEnd finds no zone and returns
    // without touching the pop-up or the zone.
    mEditingZone = nullptr;
    // A key group sheet left open ends as Cancel would end it.
    UXWindow* sheet = customGroupController && customGroupController->isWindowLoaded() ? customGroupController->window()
                                                                                       : nullptr;
    // The window is asked for when already loaded, so cleanup does not load a sheet just to close
    // it. A loaded window that is not up as a sheet is left alone.
    if (sheet && sheet->isSheet()) {
        UXApplication::sharedApplication()->endSheet(sheet, static_cast<UXModalResponse>(
                                                                KMSynthCustomGroupEditorController::kCancelReturnCode));
        sheet->orderOut();
    }
}

// ---- key group pop-up ----------------------------------------------------------------------------

void KMSynthZoneSubController::selectKeyGroup(uint32_t keyGroup)
{
    UXRef<KMSynthPopupButton> popup = keygroupPopup.lock();
    if (!popup)
        return;
    // Tags are signed, so a group above 0x7FFFFFFF is not searched for: 0xFFFFFFFF would become -1
    // and could match an item that is no group. Such a group goes to the adding branch.
    const long index = keyGroup <= 0x7FFFFFFF ? popup->indexOfItemWithTag(static_cast<int>(keyGroup)) : -1;
    if (index >= 0)
        popup->selectItemAtIndex(index);
    else
        addNewGroupItemToPopup(keyGroup);
}

void KMSynthZoneSubController::addNewGroupItemToPopup(uint32_t keyGroup)
{
    UXRef<KMSynthPopupButton> popup = keygroupPopup.lock();
    UXMenu* menu = popup ? popup->menu() : nullptr;
    if (!menu)
        return;
    // The numbered items stay ascending from index 7 up to the first item tagged 0 (or the end).
    size_t index = std::min<size_t>(kFirstAddedGroupIndex, menu->numberOfItems());
    // With items tagged 12, 20 and 0 from index 7 on, group 15 passes 12, stops at 20 and goes in
    // at index 8. In a menu shorter than that, the search starts at the end and the item is
    // appended.
    while (index < menu->numberOfItems()) {
        const int tag = menu->itemAtIndex(index)->tag();
        // The comparison is made in 64 bits so that the signed tag and the unsigned group compare
        // by their true values.
        if (tag == 0 || int64_t(tag) > int64_t(keyGroup))
            break;
        ++index;
    }
    UXRef<UXMenuItem> item = UXMenuItem::itemWithTitle(std::to_string(keyGroup), static_cast<int>(keyGroup));
    menu->insertItem(item.get(), index);
    popup->selectItem(item.get());
}

void KMSynthZoneSubController::keygroupChanged(UXObject* sender)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    int tag = 0;
    // A negative tag is no group, and casting it to 64 unsigned bits below would write an enormous
    // number.
    if (!zone || !chosenTag(sender, keygroupPopup.lock().get(), &tag) || tag < 0)
        return;
    // Tags below kOtherGroupTag are the group numbers themselves; from that tag on, the number is
    // asked for in a sheet.
    if (tag < kOtherGroupTag) {
        zone->setKeyGroup(static_cast<uint64_t>(tag));
        return;
    }
    UXWindow* sheet = customGroupController ? customGroupController->window() : nullptr;
    UXWindow* window = editingView ? editingView->window() : nullptr;
    if (!sheet || !window) {
        // The pop-up already shows the item just chosen, so it has to be set back when the sheet
        // cannot be opened.
        selectKeyGroup(static_cast<uint32_t>(zone->keyGroup()));
        return;
    }
    // The zone keeps its old group while the sheet is up; the new one is written in
    // otherGroupSheetDidEnd.
    UXApplication::sharedApplication()->beginSheet(sheet, window, this, &KMSynthZoneSubController::otherGroupSheetDidEnd,
                                                   nullptr);
}

void KMSynthZoneSubController::otherGroupSheetDidEnd(UXWindow* sheet, long returnCode, void*)
{
    // Without a controller the group is -1, which the test below treats like Cancel.
    const int32_t group = customGroupController ? customGroupController->groupValue() : -1;
    if (sheet)
        sheet->orderOut();
    // Looked up again, because the zone may have been dropped or exchanged while the sheet was
    // open.
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    if (!zone)
        return;
    // A group below 0 changes nothing, like Cancel; either way the pop-up shows the zone's group
    // again instead of the item that opened the sheet.
    if (returnCode != KMSynthCustomGroupEditorController::kOKReturnCode || group < 0) {
        selectKeyGroup(static_cast<uint32_t>(zone->keyGroup()));
        return;
    }
    // A number without an item gets one here, so entering 40 leaves a "40" in the menu for the
    // next choice.
    selectKeyGroup(static_cast<uint32_t>(group));
    zone->setKeyGroup(static_cast<uint64_t>(group));
}

// ---- sample --------------------------------------------------------------------------------------

void KMSynthZoneSubController::chooseFilePressed(UXObject*)
{
    UXRef<UXOpenPanel> panel = UXOpenPanel::openPanel();
    if (!panel)
        return;
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setResolvesAliases(true);
    panel->setAllowsMultipleSelection(false);
    panel->setAllowedFileTypes(std::vector<std::string>{"caf", "wav", "aiff", "aif"});
    panel->setTitle(text(SNSynthText("Choose Sample")).get());
    // The panel also opens without a zone, with an empty name in the message; openSampleURLs then
    // ignores the chosen file.
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    UXRef<UXString> name = zone ? zone->name() : UXStr("");
    // The translated text serves as a format string, so a translation has to keep one %@ for the
    // zone's name.
    UXRef<UXString> format = text(SNSynthText("Choose the sample to be used for zone \"%@\""));
    panel->setMessage(UXLocalizedStringWithFormat(format->UTF8String().c_str(), name.get()).get());
    panel->setDelegate(this);
    // The handler runs when the user closes the panel, which may be after this controller is gone.
    // The weak reference lets it notice that, and a strong one would keep the inspector alive for
    // as long as the handler exists.
    UXWeak<KMSynthZoneSubController> weak(this);
    UXOpenPanel* asked = panel.get();
    panel->beginSheetModalForWindow(editingView ? editingView->window() : nullptr, [weak, asked](long code) {
        UXRef<KMSynthZoneSubController> self = weak.lock();
        if (!self || code != UXModalResponseOK)
            return;
        UXRef<UXArray> urls = asked->URLs();
        self->openSampleURLs(urls.get());
    });
}

void KMSynthZoneSubController::openSampleURLs(UXArray* urls)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    // Takes the first entry and checks its type, so a null, empty or foreign list ends at the test
    // below.
    auto* url = urls ? dynamic_cast<UXURL*>(urls->firstObject()) : nullptr;
    if (!zone || !url)
        return;
    // The zone gets the URL returned from here, which need not be the chosen one. If this step or
    // setSampleURL fails, the controls are not refilled and no notification goes out.
    UXRef<UXURL> source = SNSynthZoneWrapper::checkAndCopyFileToStandardLocation(url, false);
    if (!source || !zone->setSampleURL(source.get()))
        return;
    editZone(zone.get());
    postZoneChanged();
}

void KMSynthZoneSubController::toggleShowSampleInfo(UXObject* sender)
{
    auto* button = dynamic_cast<UXButton*>(sender);
    // A sender that is no button counts as "show", so the info is hidden just for a button that is
    // not on.
    const bool hide = button && button->state() != UXOnState;
    if (UXRef<UXTextField> label = copyrightLabel.lock())
        label->setHidden(hide);
    if (UXRef<UXTextField> field = copyrightField.lock())
        field->setHidden(hide);
    UXRef<UXButton> choose = chooseFileButton.lock();
    UXView* box = choose ? choose->superview() : nullptr;
    if (!box || !editingView)
        return;
    // Holds the box while the frames change, because resizing the inspector view lets its frame
    // observers run in between.
    UXRef<UXView> keepBox(box);
    const double height = hide ? kSampleBoxHiddenHeight : kSampleBoxShownHeight;
    // The box gets one of two fixed heights, while the inspector view grows or shrinks by a
    // difference, which keeps the height of its other parts.
    const double delta = hide ? -kSampleInfoDelta : kSampleInfoDelta;
    box->setFrameSize(UXMakeSize(box->frame().size.width, height));
    // The page follows this frame change (its settings box takes the view's height).
    UXSize size = editingView->frame().size;
    size.height += delta;
    editingView->setFrameSize(size);
    // Read back after the resize, so the layout below rests on the height the view really has.
    const double editorHeight = editingView->frame().size.height;
    // y counts from the bottom, so the box is placed 4 points below the view's top and the
    // controls 1 point below the box. With a view of 500, a box of 120 and controls of 300, the
    // box goes to y 376 and the controls to 75.
    box->setFrameOrigin(UXMakePoint(box->frame().origin.x, editorHeight - box->frame().size.height - 4));
    if (UXRef<UXView> controls = controlsView.lock())
        controls->setFrameOrigin(
            UXMakePoint(controls->frame().origin.x, box->frame().origin.y - controls->frame().size.height - 1));
}

// ---- zone ranges and keys ------------------------------------------------------------------------

void KMSynthZoneSubController::postZoneChanged()
{
    // Passes this inspector as the sender, so an observer can tell whose zone was edited.
    UXNotificationCenter::defaultCenter()->postNotificationName(SNSynthZoneChangedNotification(), this);
}

void KMSynthZoneSubController::keyRangeChanged(UXObject*)
{
    // No note name or below 0: the zone's own end; above 127: 127; never a high below the low.
    if (!writeTypedKeyRange(true))
        return;
    postZoneChanged();
    // The root key field just leads to the window here; the editing that ends is that of whichever
    // field has the focus.
    endEditingInWindowOf(rootKeyField.lock().get());
}

void KMSynthZoneSubController::velocityRangeChanged(UXObject*)
{
    // The fields keep what was typed.
    if (writeTypedVelocityRange(false))
        postZoneChanged();
}

void KMSynthZoneSubController::keyRootChanged(UXObject*)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    UXRef<UXTextField> field = rootKeyField.lock();
    if (!zone || !field)
        return;
    // A refused note leaves the root key as it was, whereas a range end above 127 is clamped.
    const int64_t note = noteInField(field.get());
    // No note name, or a note beyond the MIDI range, is ignored.
    if (note < 0 || note > 127)
        return;
    zone->setRootKey(static_cast<uint64_t>(note));
    endEditingInWindowOf(field.get());
    postZoneChanged();
}

void KMSynthZoneSubController::pitchTrackChanged(UXObject* sender)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    int tag = 0;
    // Any tag other than 0 turns tracking on.
    if (zone && chosenTag(sender, pitchTrackPopup.lock().get(), &tag))
        zone->setTracksPitch(tag != 0);
}

// ---- looping -------------------------------------------------------------------------------------

void KMSynthZoneSubController::loopStateChanged(UXObject* sender)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    bool on = false;
    if (zone && chosenState(sender, loopStateButton.lock().get(), &on))
        zone->setLoopingEnabled(on);
}

void KMSynthZoneSubController::loopModeChanged(UXObject* sender)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    int tag = 0;
    if (zone && chosenTag(sender, loopModePopup.lock().get(), &tag))
        zone->setLoopingMode(static_cast<uint32_t>(tag));
}

void KMSynthZoneSubController::loopTypeChanged(UXObject* sender)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    int tag = 0;
    if (zone && chosenTag(sender, loopTypePopup.lock().get(), &tag))
        zone->setLoopingType(static_cast<uint32_t>(tag));
}

void KMSynthZoneSubController::loopStartChanged(UXObject*)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    UXRef<UXTextField> field = loopStartField.lock();
    if (!zone || !field)
        return;
    // Below 0 is written as 0, never wrapped into 64 bits.
    zone->setSampleStart(static_cast<uint64_t>(std::max<int64_t>(field->integerValue(), 0)));
    // Both ends are read back, so the fields show what the zone holds and not what was typed.
    updateLoopStartAndEnd();
}

void KMSynthZoneSubController::loopEndChanged(UXObject*)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    UXRef<UXTextField> field = loopEndField.lock();
    if (!zone || !field)
        return;
    // Without the floor at 0, typing -1 would be written as 18446744073709551615.
    zone->setSampleEnd(static_cast<uint64_t>(std::max<int64_t>(field->integerValue(), 0)));
    updateLoopStartAndEnd();
}

void KMSynthZoneSubController::loopTuningChanged(UXObject*)
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    // Written as typed and not read back, unlike the start and end.
    if (UXRef<UXTextField> field = loopTuneField.lock(); zone && field)
        zone->setSampleTuning(field->floatValue());
}

void KMSynthZoneSubController::updateLoopStartAndEnd()
{
    UXRef<SNSynthZoneWrapper> zone = editingZone();
    // Without a zone both fields show 0 instead of the numbers of an earlier zone.
    showUnsigned(loopStartField.lock().get(), zone ? zone->sampleStart() : 0);
    showUnsigned(loopEndField.lock().get(), zone ? zone->sampleEnd() : 0);
}
