/*
 * Binds the controls of a component panel to unit properties through the arbitrator and decides
 * whether a layer may gain or lose an envelope or LFO. registerParameters hands over to the panel,
 * while registerHandlerForControl and removeHandlerForControl deal with one control at a time,
 * under a key built from its tag, the scope and the element. synchronizeParameterInfo reads values
 * only for controls that already have such a key, so registration has to come first. The limits
 * are worked out from the arbitrator's lists at each call, and no count is kept here.
 */
#include "src/SNSynthUI/Contollers/KMSynthParametersViewController.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXMake.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/SNEventWrapper.h"
#include "src/SNSynthUI/controls/SNSynthParametersView.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthParameterControlBase.h"

SNSynthParametersView* KMSynthParametersViewController::panel() const { return mPanel.lock().get(); }

void KMSynthParametersViewController::setPanel(SNSynthParametersView* panel) { mPanel = panel; }

void KMSynthParametersViewController::registerParameters()
{
    if (UXRef<SNSynthParametersView> view = mPanel.lock())
        view->registerParameters();
}

void KMSynthParametersViewController::unregisterParameters()
{
    if (UXRef<SNSynthParametersView> view = mPanel.lock())
        view->unregisterParameters();
}

void KMSynthParametersViewController::synchronizeParameterInfo()
{
    SNArbitrator* arb = arbitrator();
    UXRef<SNSynthParametersView> view = mPanel.lock();
    if (!arb || !view)
        return;
    // The panel's controls are the only ones this controller maps.
    for (KMParameterGroupView* group : view->groups())
        for (uint32_t i = 0; i < group->controlCount(); ++i) {
            // A control of another class, or one not yet mapped to a key, is passed over and keeps
            // the value it shows.
            auto* control = dynamic_cast<KMSynthParameterControlBase*>(group->controlAtIndex(i));
            if (UXString* key = control ? keyForControl(control) : nullptr)
                control->setControlValue(arb->parameterValueForKey(key));
        }
}

void KMSynthParametersViewController::propertyChangedForKey(UXString*, float) {}

void KMSynthParametersViewController::registerHandlerForControl(UXView* view, uint32_t scope, uint32_t controlID)
{
    auto* control = dynamic_cast<KMSynthParameterControlBase*>(view);
    SNArbitrator* arb = arbitrator();
    if (!control || !arb)
        return;
    const auto propertyID = static_cast<uint32_t>(control->controlTag());
    UXRef<SNEventWrapper> wrapper = UX::make<SNEventWrapper>(propertyID, scope, controlID, false);
    if (UXRef<UXString> key = arb->registerHandler(this, wrapper.get()))
        mapControl(control, key.get());
}

void KMSynthParametersViewController::removeHandlerForControl(UXView* view, uint32_t scope, uint32_t controlID)
{
    auto* control = dynamic_cast<KMSynthParameterControlBase*>(view);
    if (!control)
        return;
    const auto propertyID = static_cast<uint32_t>(control->controlTag());
    UXRef<SNEventWrapper> wrapper = UX::make<SNEventWrapper>(propertyID, scope, controlID, false);
    // The key is rebuilt instead of looked up, so scope and controlID must equal those given at
    // registration; other values would name a different key and leave the old handler filed.
    UXRef<UXString> key = wrapper ? wrapper->description() : nullptr;
    if (!key)
        return;
    if (SNArbitrator* arb = arbitrator())
        arb->removeHandler(this, key.get());
    // Reached without an arbitrator too, so the control is unmapped even when no handler list can
    // be edited.
    unmapControl(control);
}

int64_t KMSynthParametersViewController::countOfTypeInLayer(uint32_t componentID, uint32_t layerID) const
{
    uint32_t listProperty = 0;
    switch (SNSamplerElementType(componentID)) {
    case kSNSamplerComponent_Envelope:
        listProperty = kSNSamplerProperty_Envelopes;
        break;
    case kSNSamplerComponent_LFO:
        listProperty = kSNSamplerProperty_LFOs;
        break;
    default:
        return -1;
    }
    SNArbitrator* arb = arbitrator();
    UXRef<UXArray> list = arb ? arb->getListObjectsOfType(listProperty, layerID) : nullptr;
    // A missing list counts as zero, which differs from the -1 above: zero permits an add and
    // forbids a removal, -1 forbids both.
    return list ? static_cast<int64_t>(list->count()) : 0;
}

bool KMSynthParametersViewController::shouldAddComponent(uint32_t componentID, uint32_t layerID) const
{
    const int64_t count = countOfTypeInLayer(componentID, layerID);
    // The test for a negative count is needed because -1 is also below the maximum. With a maximum
    // of 5, a count of 4 permits an add and a count of 5 does not.
    return count >= 0 && count < kMaxComponentsOfType;
}

bool KMSynthParametersViewController::shouldRemoveComponent(uint32_t componentID, uint32_t layerID) const
{
    return countOfTypeInLayer(componentID, layerID) > 1;
}

uint32_t KMSynthParametersViewController::addNewComponent(uint32_t componentType, uint32_t layerID)
{
    SNArbitrator* arb = arbitrator();
    const int64_t added = arb ? arb->addObjectOfType(componentType, layerID) : -1;
    return added < 0 ? kNoComponent : static_cast<uint32_t>(added);
}

bool KMSynthParametersViewController::removeComponent(uint32_t componentID)
{
    SNArbitrator* arb = arbitrator();
    return arb && arb->removeObject(componentID);
}
