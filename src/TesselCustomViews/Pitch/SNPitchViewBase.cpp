/*
 * Keeps a unit, its knobs and the render-quality pop-up showing the same values. A user's change
 * travels from a knob through valueChanged to the unit, and the unit's events return through
 * priv_eventListener, which asks knobForParameter for the knob to move. Both directions use mSN
 * and mSNEventListener, so setSN has to come before any of this traffic. At the end,
 * priv_removeListeners withdraws the property registration and cleanup drops pop-up updates that
 * are still queued.
 */
#include "src/TesselCustomViews/Pitch/SNPitchViewBase.h"

#include "platform/base/UXAssertionHandler.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXBundle.h"
#include "platform/runloop/UXRunLoop.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNode.h"
#include "src/controls/KMKnobDefaultStyle.h"

// --- texts and colours --------------------------------------------------------------------------

UXRef<UXString> SNPitchViewBase::localized(const char* key, const char* table) const
{
    // A null table is passed on as the empty one. Without a bundle the key itself becomes the
    // text, so "Cents" still reads as Cents.
    UXBundle* bundle = UXBundle::bundleForClass(className());
    return bundle ? bundle->localizedString(key, "", table ? table : "") : UXStr(key);
}

UXRef<UXColor> SNPitchViewBase::groupTitleColor()
{
    return UXColor::colorWithDeviceRed(0.5, 0.67, 0.79, 1.0);
}

// --- binding ------------------------------------------------------------------------------------

SoundNodeEvent SNPitchViewBase::renderQualityEvent() const
{
    // Adding and removing the registration both build their event here, so the removal names
    // exactly the property, scope and element that were added.
    return SNMakePropertyEvent(mSN, kSNProperty_RenderQuality, kSNScope_Global, 0);
}

void SNPitchViewBase::setSN(SNUnit* unit)
{
    // The base binds first, because the registration below has to use the unit and listener of the
    // new binding.
    OrvaneSNCustomViewBase::setSN(unit);
    if (!mSN || !mSNEventListener)
        return;
    SoundNodeEvent event = renderQualityEvent();
    // The result is remembered so that priv_removeListeners does not try to remove a registration
    // that was refused.
    mRenderQualityRegistered = SNEventListenerAddEventType(mSNEventListener, this, &event) == kSNNoErr;
}

void SNPitchViewBase::priv_removeListeners()
{
    // This comes before the base's removal, while the unit and the listener that name the
    // registration can still be used.
    if (mRenderQualityRegistered && mSN && mSNEventListener) {
        SoundNodeEvent event = renderQualityEvent();
        SNEventListenerRemoveEventType(mSNEventListener, this, &event);
    }
    // Cleared even when nothing was removed, so a second call passes straight on to the base.
    mRenderQualityRegistered = false;
    OrvaneSNCustomViewBase::priv_removeListeners();
}

void SNPitchViewBase::updateRenderQualityPopup()
{
    uint32_t quality = 0;
    // The size goes in as the 4 bytes available and is checked again afterwards. A failed call or
    // any other size puts quality back to 0, since a partly written value would select an
    // unrelated item.
    uint32_t size = sizeof quality;
    if (SoundNodeGetProperty(mSN, kSNProperty_RenderQuality, kSNScope_Global, 0, &quality, &size) != kSNNoErr ||
        size != sizeof quality)
        quality = 0;
    if (settingsPopup)
        settingsPopup->selectItemWithTag(static_cast<int>(quality));
}

void SNPitchViewBase::priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value)
{
    // The event type is tested before mArgument is read, because it decides whether mParameter or
    // mProperty applies. A value change for which there is no knob falls through to the base, as
    // does a change of any other property.
    if (event && event->mEventType == kSNEvent_ParameterValueChange) {
        if (KMKnobView* knob = knobForParameter(event->mArgument.mParameter.mParameterID)) {
            knob->setControlValue(value);
            return;
        }
    }
    if (event && event->mEventType == kSNEvent_PropertyChange &&
        event->mArgument.mProperty.mPropertyID == kSNProperty_RenderQuality) {
        updateRenderQualityPopup();
        return;
    }
    OrvaneSNCustomViewBase::priv_eventListener(object, event, value);
}

void SNPitchViewBase::handleBeginGesture(uint32_t parameterID)
{
    // A gesture for a parameter without a knob is dropped here and is not passed to the base.
    if (KMKnobView* knob = knobForParameter(parameterID))
        knob->beginGesture();
}

void SNPitchViewBase::handleEndGesture(uint32_t parameterID)
{
    if (KMKnobView* knob = knobForParameter(parameterID))
        knob->endGesture();
}

void SNPitchViewBase::valueChanged(KMSynthParameterControlBase* control)
{
    // The two virtual calls let a derived editor put its own name in a failure report while the
    // work stays in one place.
    setParameterFromControl(control, setFailureFormat(), reportFileName());
}

void SNPitchViewBase::postBeginGestureForControl(KMSynthParameterControlBase* control)
{
    postGestureForControl(control, kSNEvent_BeginParameterChangeGesture);
}

void SNPitchViewBase::postEndGestureForControl(KMSynthParameterControlBase* control)
{
    postGestureForControl(control, kSNEvent_EndParameterChangeGesture);
}

void SNPitchViewBase::synchronizeUIWithParameterValues()
{
    // Naming this view as the target is what lets cleanup cancel the update, which holds a plain
    // pointer to the view.
    UXRunLoop::performOnMainThread(this, [this] {
        // A view cleaned up meanwhile has no unit left to ask.
        if (mSN)
            updateRenderQualityPopup();
    }, false);
}

void SNPitchViewBase::initializeView()
{
    OrvaneSNCustomViewBase::initializeView();
    setNeedsRealtimeDrawing(false);
    setHasDetails(false);
    UXDictionary* style = defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Nine);
    knobBackgroundImage();
    if (groupView) {
        groupView->setDefaultKnobStyle(style);
        groupView->setTitleColor(groupTitleColor());
    }
    if (settingsPopup)
        settingsPopup->setAutoenablesItems(false);
}

void SNPitchViewBase::cleanup()
{
    // Queued updates are cancelled before the base takes the view apart, so they do not run on a
    // view that is already cleaned up.
    UXRunLoop::mainRunLoop()->cancelPerformsForTarget(this);
    OrvaneSNCustomViewBase::cleanup();
}

// --- actions ------------------------------------------------------------------------------------

void SNPitchViewBase::setQuality(UXObject* sender)
{
    // A null sender, or one that is not a pop-up, falls back to the connected outlet.
    auto* popup = dynamic_cast<UXPopUpButton*>(sender);
    if (!popup)
        popup = settingsPopup.get();
    if (!popup || !popup->selectedItem())
        return;
    const int tag = popup->selectedTag();
    // Negative tags are turned away before the cast below, where -1 would become 4294967295. Tag 1
    // only restores the selection, while tags 0 and 2 are written as they are.
    if (tag == kRenderQualityUnwrittenTag || tag < 0) {
        // Nothing is written: show the quality the unit still has.
        updateRenderQualityPopup();
        return;
    }
    const uint32_t quality = static_cast<uint32_t>(tag);
    if (SoundNodeSetProperty(mSN, kSNProperty_RenderQuality, kSNScope_Global, 0, &quality, sizeof quality) !=
        kSNNoErr)
        updateRenderQualityPopup(); // the unit kept its quality: so does the pop-up
}

void SNPitchViewBase::toggleShowExpertSettings(UXObject* sender)
{
    updateRenderQualityPopup();
    setHasDetails(!hasDetails());
    if (hasDetails() && detailsButton) {
        detailsButton->setState(UXOnState);
        toggleDetails(detailsButton.get());
    }
    // The title is chosen after the flip: when the details have just been turned on, the button
    // offers to hide them.
    if (auto* button = dynamic_cast<UXButton*>(sender))
        button->setTitle(localized(hasDetails() ? kHideExpertSettingsTitle : kShowExpertSettingsTitle, "").get());
}

// --- knobs --------------------------------------------------------------------------------------

void SNPitchViewBase::bindKnob(KMKnobView* knob, int64_t tag)
{
    if (!knob)
        return;
    knob->setControlOwner(this);
    knob->setControlTag(tag);
    knob->setControllable(true);
}

void SNPitchViewBase::setParameterFromControl(KMSynthParameterControlBase* control, const char* failureFormat,
                                              const char* fileName)
{
    if (!control || control->controlTag() < 1)
        return; // an unbound knob stands for no parameter
    // Tag 1 gives ID 0 and tag 2 gives ID 1. Without the check above, tag 0 would wrap round to
    // 4294967295.
    const auto id = static_cast<uint32_t>(control->controlTag() - 1);
    SoundNodeParameter parameter{mSN, id, kSNScope_Global, 0};
    // The cast gives null for a control that is not a UXObject, and the set then goes out without
    // a sender.
    auto* sender = dynamic_cast<UXObject*>(control);
    if (SNParameterSet(mSNEventListener, sender, &parameter, control->controlValue(), 0) != kSNNoErr)
        UXAssertionHandler::currentHandler()->handleFailureInMethod("valueChanged:", this, fileName, __LINE__,
                                                                    failureFormat, static_cast<int>(id));
}

void SNPitchViewBase::postGestureForControl(KMSynthParameterControlBase* control, uint32_t eventType)
{
    // The guard and the tag arithmetic match setParameterFromControl, so a gesture names the same
    // parameter as the value changes it encloses.
    if (!control || control->controlTag() < 1)
        return;
    const auto id = static_cast<uint32_t>(control->controlTag() - 1);
    SoundNodeEvent event = SNMakeParameterEvent(eventType, mSN, id, kSNScope_Global, 0);
    SNEventListenerNotify(mSNEventListener, dynamic_cast<UXObject*>(control), &event);
}

bool SNPitchViewBase::readParameter(uint32_t id, float* value, const char* method, const char* fileName,
                                    const char* failureDescription)
{
    if (SoundNodeGetParameter(mSN, id, kSNScope_Global, 0, value) == kSNNoErr)
        return true;
    UXAssertionHandler::currentHandler()->handleFailureInMethod(method, this, fileName, __LINE__, "%s",
                                                                failureDescription);
    return false;
}

void SNPitchViewBase::applyDefaultKnobStyle(std::initializer_list<KMKnobView*> knobs)
{
    // One dictionary serves the whole list. Null entries are skipped, so an editor can pass
    // outlets that were not connected.
    UXDictionary* style = defaultKnobStyleDictionary(KMDefaultKnobStyleEntries::Nine);
    for (KMKnobView* knob : knobs)
        if (knob)
            knob->setKnobStyleFromDictionary(style);
}
