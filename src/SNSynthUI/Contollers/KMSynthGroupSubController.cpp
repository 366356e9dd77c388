/*
 * Fills the inspector's controls from one layer and writes each control's edit straight back to
 * that layer. editLayer() comes first: it keeps the layer weakly and refills the controls, and the
 * actions then go through that reference and do nothing once it is gone. Ranges, knobs and the
 * output list are handled by the base class, which reaches the layer through shownObject(). The
 * controller menu is filled and retitled on the way, since an item must exist before it can be
 * selected. Only the key and velocity range actions post a change notification from here.
 */
#include "src/SNSynthUI/Contollers/KMSynthGroupSubController.h"

#include "platform/base/UXLocaleFormat.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "src/SNSynthUI/controls/KMSynthGridEditingView.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/controls/SNSynthLocalizable.h"

#include <algorithm>
#include <iterator>

namespace {

// Looks a label up under the inspector's class name; the title formats below pass through here too
// before their number is filled in.
UXRef<UXString> text(const char* key)
{
    return SNSynthLocalizedString(KMSynthGroupSubController::staticClassName(), key);
}

// Controllers the layout names itself (retitled below) and 33 and 63, which get no "Ctrl" item.
constexpr int kNamedControllers[] = {1, 4, 6, 7, 10, 11, 33, 63, 64, 66, 67, 71, 72, 73, 74, 75, 76, 77, 78};

// Pairs a controller number, which is also the tag of its menu item, with a title format. The
// format gets that number as its one argument, so a translation must keep exactly one %d.
struct NamedController {
    int tag;
    const char* format;
};
// These 17 numbers also stand in kNamedControllers; one added here alone would get a "Ctrl n" item
// in the submenu besides its named one.
constexpr NamedController kRetitled[] = {
    {1, SNSynthText("Mod Wheel (Ctrl #%d)")},
    {4, SNSynthText("Foot Controller (Ctrl #%d)")},
    {6, SNSynthText("Data Entry (Ctrl #%d)")},
    {7, SNSynthText("Volume (Ctrl #%d)")},
    {10, SNSynthText("Pan (Ctrl #%d)")},
    {11, SNSynthText("Expression (Ctrl #%d)")},
    {64, SNSynthText("Sustain (Ctrl #%d)")},
    {66, SNSynthText("Sustenuto (Ctrl #%d)")},
    {67, SNSynthText("Soft Pedal (Ctrl #%d)")},
    {71, SNSynthText("Filter Response (Ctrl #%d)")},
    {72, SNSynthText("Release Time (Ctrl #%d)")},
    {73, SNSynthText("Attack Time (Ctrl #%d)")},
    {74, SNSynthText("Brightness (Ctrl #%d)")},
    {75, SNSynthText("Decay Time (Ctrl #%d)")},
    {76, SNSynthText("Vibrato Rate (Ctrl #%d)")},
    {77, SNSynthText("Vibrato Depth (Ctrl #%d)")},
    {78, SNSynthText("Vibrato Delay (Ctrl #%d)")},
};

// Takes 64 bits so that a field's value is limited before it is narrowed: -5 gives 0 and 300 gives
// 127.
int64_t clampToMIDI(int64_t value) { return std::clamp<int64_t>(value, 0, 127); }

} // namespace

// ---- putting a layer in --------------------------------------------------------------------------

void KMSynthGroupSubController::editLayer(SNSynthLayerWrapper* layer)
{
    // Set before the refills, because updateKnobs() takes no layer and has to find it through this
    // member. A null layer only clears the reference; the controls keep showing their last values.
    mEditingLayer = layer;
    if (!layer)
        return;
    updateVelocityAndKeyRanges(layer);
    if (UXRef<UXTextField> field = keyOffsetField.lock())
        field->setIntValue(layer->keyOffset());
    if (UXRef<UXTextField> field = velocityOffsetField.lock())
        field->setIntValue(layer->velocityOffset());
    if (UXRef<KMSynthPopupButton> popup = zoneSelectionPopup.lock())
        popup->selectItemWithTag(static_cast<int>(layer->zoneSelectionMethod()));
    if (UXRef<KMSynthPopupButton> popup = triggerPopup.lock())
        popup->selectItemWithTag(static_cast<int>(layer->triggerMode()));
    if (UXRef<KMSynthPopupButton> popup = maxVoicePopup.lock())
        popup->selectItemWithTag(static_cast<int>(layer->maxVoices())); // no limit (0xFFFFFFFF) is tag -1
    if (UXRef<UXButton> box = selfExclusiveButton.lock())
        box->setState(layer->isSelfExclusive() ? UXOnState : UXOffState);
    updateKnobs();
    updateOutputPopup(layer->arbitrator().get());
    updateSelectionControllerMenu(layer);
    // The range is a start and a distance, not a count: location 20 with length 44 shows 20 and
    // 64, and a single value has length 0. The sum below is made in 64 bits so that it cannot wrap
    // at 32.
    const SNSamplerRangeValue values = layer->selectionControllerValueRange();
    if (UXRef<UXTextField> field = selectionMinValueField.lock())
        field->setIntegerValue(values.location);
    if (UXRef<UXTextField> field = selectionMaxValueField.lock())
        field->setIntegerValue(int64_t(values.location) + values.length);
}

void KMSynthGroupSubController::updateVelocityAndKeyRanges(SNSynthLayerWrapper* layer) { showRanges(layer); }

void KMSynthGroupSubController::updateSelectionControllerMenu(SNSynthLayerWrapper* layer)
{
    UXRef<KMHierarchicalPopupButton> popup = selectionControllerPopup.lock();
    UXMenu* menu = popup ? popup->menu() : nullptr;
    if (!menu)
        return;
    // Tag 150 lies above the controller numbers 1 to 127, so this lookup cannot meet one of their
    // items.
    UXMenuItem* controllers = menu->itemWithTag(kControllerSubmenuTag);
    UXMenu* submenu = controllers ? controllers->submenu() : nullptr;
    // The flag is set only after a submenu was there to fill, so a call without one tries again
    // next time, and later layers do not add the items twice. Of the 127 numbers 19 are skipped,
    // which leaves 108 items.
    if (!addedSelectionControllerItems && submenu) {
        UXRef<UXString> ctrl = text(SNSynthText("Ctrl"));
        for (int n = 1; n <= 127; ++n) {
            if (std::find(std::begin(kNamedControllers), std::end(kNamedControllers), n) != std::end(kNamedControllers))
                continue;
            UXRef<UXString> title = UXLocalizedStringWithFormat("%@ %d", ctrl.get(), n);
            popup->addItemWithTitle(title->UTF8String(), submenu, n);
        }
        addedSelectionControllerItems = true;
    }
    // Runs for each layer put in, which merely sets the same title again: tag 64 gives "Sustain
    // (Ctrl #64)" before translation.
    for (const NamedController& named : kRetitled)
        if (UXMenuItem* item = menu->itemWithTag(named.tag)) {
            UXRef<UXString> format = text(named.format);
            item->setTitle(UXLocalizedStringWithFormat(format->UTF8String().c_str(), named.tag).get());
        }

    const uint32_t controller = layer->selectionController();
    // 0 is shown by position, as the first item; the other numbers are found by tag.
    if (controller == 0) {
        popup->selectItemAtIndex(0);
        return;
    }
    // Controller numbers beyond a tag's range match nothing.
    if (controller > 0x7FFFFFFF)
        return;
    // The named items are looked for in the top menu and the "Ctrl" items in the submenu, in that
    // order. When neither has the number, the pop-up's selection is left alone.
    UXMenuItem* item = menu->itemWithTag(static_cast<int>(controller));
    if (!item && submenu)
        item = submenu->itemWithTag(static_cast<int>(controller));
    if (item)
        popup->selectItem(item);
}

// ---- layer actions -------------------------------------------------------------------------------

void KMSynthGroupSubController::zoneSelectionMethodChanged(UXObject* sender)
{
    // The local reference keeps the layer alive through the call. The initial 0 in tag is not
    // written unless chosenTag() reports a choice.
    UXRef<SNSynthLayerWrapper> layer = editingLayer();
    int tag = 0;
    if (layer && chosenTag(sender, zoneSelectionPopup.lock().get(), &tag))
        layer->setZoneSelectionMethod(static_cast<uint32_t>(tag));
}

void KMSynthGroupSubController::triggerModeChanged(UXObject* sender)
{
    UXRef<SNSynthLayerWrapper> layer = editingLayer();
    int tag = 0;
    if (layer && chosenTag(sender, triggerPopup.lock().get(), &tag))
        layer->setTriggerMode(static_cast<uint32_t>(tag));
}

void KMSynthGroupSubController::maxVoicesChanged(UXObject* sender)
{
    UXRef<SNSynthLayerWrapper> layer = editingLayer();
    int tag = 0;
    // The cast turns the no-limit tag -1 back into 0xFFFFFFFF, the reverse of the cast in
    // editLayer(). A separator's -2 would become 4294967294 voices in the same way, so it is
    // filtered out first.
    if (layer && chosenTag(sender, maxVoicePopup.lock().get(), &tag) && tag != kSeparatorTag)
        layer->setMaxVoices(static_cast<uint32_t>(tag));
}

void KMSynthGroupSubController::selfExclusiveModeChanged(UXObject* sender)
{
    UXRef<SNSynthLayerWrapper> layer = editingLayer();
    bool on = false;
    if (layer && chosenState(sender, selfExclusiveButton.lock().get(), &on))
        layer->setSelfExclusive(on);
}

void KMSynthGroupSubController::selectionControllerChanged(UXObject* sender)
{
    UXRef<SNSynthLayerWrapper> layer = editingLayer();
    if (!layer)
        return;
    int tag = 0;
    // A menu item that sends the action itself is asked first. Otherwise the pop-up's selected
    // item goes before the sender's own tag, which for a pop-up is the control's tag and not the
    // chosen item's. With none of the three the tag stays 0.
    if (auto* item = dynamic_cast<UXMenuItem*>(sender))
        tag = item->tag();
    else if (UXRef<KMHierarchicalPopupButton> popup = selectionControllerPopup.lock(); popup && popup->selectedItem())
        tag = popup->selectedItem()->tag();
    else if (auto* control = dynamic_cast<UXControl*>(sender))
        tag = static_cast<int>(control->tag());
    layer->setSelectionController(static_cast<uint32_t>(tag));
}

void KMSynthGroupSubController::selectionValueChanged(UXObject*)
{
    UXRef<SNSynthLayerWrapper> layer = editingLayer();
    UXRef<UXTextField> minField = selectionMinValueField.lock();
    UXRef<UXTextField> maxField = selectionMaxValueField.lock();
    if (!layer || !minField || !maxField)
        return;
    // Both ends are limited before they are compared, and the high end wins: 90 and 60 become 60
    // and 60, written as location 60, length 0. If lo were not lowered, hi - lo would be negative
    // and wrap in the unsigned length.
    int64_t lo = clampToMIDI(minField->integerValue());
    const int64_t hi = clampToMIDI(maxField->integerValue());
    if (hi < lo)
        lo = hi;
    minField->setIntegerValue(lo);
    maxField->setIntegerValue(hi);
    layer->setSelectionControllerValueRange({static_cast<uint32_t>(lo), static_cast<uint32_t>(hi - lo)});
}

void KMSynthGroupSubController::keyRangeChanged(UXObject*)
{
    // No note name or below 0: the low end 0, the high end stays the layer's.
    if (!writeTypedKeyRange(false))
        return;
    endEditingInWindowOf(lowKeyRangeField.lock().get());
    // Posted after the write, so an observer that reads the layer finds the new range.
    UXNotificationCenter::defaultCenter()->postNotificationName(SNSynthLayerChangedNotification(), this);
}

void KMSynthGroupSubController::velocityRangeChanged(UXObject*)
{
    if (writeTypedVelocityRange(true))
        UXNotificationCenter::defaultCenter()->postNotificationName(SNSynthLayerChangedNotification(), this);
}

void KMSynthGroupSubController::keyOffsetChanged(UXObject*)
{
    UXRef<SNSynthLayerWrapper> layer = editingLayer();
    // The field's integer goes to the layer as it stands; no limit is applied here, unlike the
    // selection values above.
    if (UXRef<UXTextField> field = keyOffsetField.lock(); layer && field)
        layer->setKeyOffset(field->intValue());
}

void KMSynthGroupSubController::velocityOffsetChanged(UXObject*)
{
    UXRef<SNSynthLayerWrapper> layer = editingLayer();
    if (UXRef<UXTextField> field = velocityOffsetField.lock(); layer && field)
        layer->setVelocityOffset(field->intValue());
}
