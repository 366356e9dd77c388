/*
 * Shows a spinner until the controller is ready and relays values, property changes and gestures
 * between the arbitrator and the objects mapped to string keys. Incoming changes look up a key's
 * list and reach the entries that implement the matching interface, while edits and gestures from
 * a control go to the arbitrator under the key the control carries. Mapping replaces a list
 * instead of altering it, so a dispatch in progress keeps the list it started with. A second table
 * leads from a control back to its key. Becoming ready registers parameters first and synchronizes
 * them afterwards.
 */
#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"

#include "platform/ui/UXProgressIndicator.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/controls/KMSynthParameterControlBase.h"
#include "src/controls/KMSynthPropertyControlBase.h"

#include <algorithm>

void KMSynthViewControllerBase::awakeFromNib()
{
    if (UXRef<UXProgressIndicator> spinner = mSpinner.lock()) {
        spinner->setHidden(false);
        spinner->setUsesThreadedAnimation(true);
        spinner->startAnimation(this);
    }
    if (UXRef<UXTextField> text = mProgressTextField.lock())
        text->setHidden(false);
}

// The strong reference taken here ends with the return, so the raw pointer is valid only as long
// as someone else owns the arbitrator. The same holds for the spinner and progress field getters.
SNArbitrator* KMSynthViewControllerBase::arbitrator() const { return mArbitrator.lock().get(); }
void KMSynthViewControllerBase::setArbitrator(SNArbitrator* arbitrator) { mArbitrator = arbitrator; }
void KMSynthViewControllerBase::setView(UXView* view) { mOwnedView = view; }
void KMSynthViewControllerBase::setSpinner(UXProgressIndicator* spinner) { mSpinner = spinner; }
void KMSynthViewControllerBase::setProgressTextField(UXTextField* field) { mProgressTextField = field; }

UXProgressIndicator* KMSynthViewControllerBase::spinner() const { return mSpinner.lock().get(); }
UXTextField* KMSynthViewControllerBase::progressTextField() const { return mProgressTextField.lock().get(); }

void KMSynthViewControllerBase::makeReady(bool ready)
{
    UXRef<UXProgressIndicator> spinner = mSpinner.lock();
    UXRef<UXTextField> text = mProgressTextField.lock();
    // Set before the hooks below run, so overrides of them already see the new state.
    mViewReady = ready;
    if (ready) {
        if (spinner) {
            spinner->stopAnimation(this);
            spinner->setHidden(true);
        }
        if (text)
            text->setHidden(true);
        // Registration comes first so that the mappings it makes exist by the time synchronization
        // looks for them. Going back to not ready does not undo it here; that branch only brings
        // the progress display back.
        registerParameters();
        synchronizeParameterInfo();
        return;
    }
    if (spinner) {
        spinner->setHidden(false);
        spinner->setUsesThreadedAnimation(true);
        spinner->setControlTint(UXGraphiteControlTint);
        spinner->startAnimation(this);
    }
    if (text)
        text->setHidden(false);
}

// ---- mapping ------------------------------------------------------------------------------------

void KMSynthViewControllerBase::addToKey(UXObject* object, const UXString* key)
{
    if (!mappingDictionary)
        mappingDictionary = std::make_unique<std::map<std::string, std::shared_ptr<const MappedList>>>();
    if (!controlDictionary)
        controlDictionary = std::make_unique<std::map<const void*, ControlEntry>>();
    // A new key gets an empty pointer here, which is filled below. Being a reference into the map,
    // the assignment at the end replaces the stored list directly.
    auto& list = (*mappingDictionary)[key->UTF8String()];
    // Mapping the same object twice under one key would deliver each change to it twice, so a
    // repeat leaves the list as it is.
    if (list && std::any_of(list->begin(), list->end(), [&](const Mapped& m) { return m.object == object; }))
        return;
    // Copied rather than extended in place, because a dispatch may be walking the old list when a
    // handler maps something: with [A, B] in use, adding C stores a new [A, B, C] while the walk
    // still ends after B.
    auto longer = std::make_shared<MappedList>(list ? *list : MappedList());
    // Entries hold a strong reference to their object, except for the controller itself, which
    // would otherwise keep itself alive through its own table.
    longer->push_back({object, object == this ? UXRef<UXObject>() : UXRef<UXObject>(object)});
    list = std::move(longer);
}

void KMSynthViewControllerBase::mapControl(KMSynthParameterControlBase* control, UXString* key)
{
    // The control interface is separate from the object class, so this cast crosses between the
    // two bases; it also yields null for a null control.
    auto* object = dynamic_cast<UXObject*>(control);
    if (!object || !key)
        return;
    // Must precede the next statement, since it creates both tables on first use.
    addToKey(object, key);
    (*controlDictionary)[object] = {UXWeak<UXObject>(object), UXRef<UXString>(key)};
    control->setControlKey(key);
    control->setControlOwner(this);
}

void KMSynthViewControllerBase::unmapControl(KMSynthParameterControlBase* control)
{
    auto* object = dynamic_cast<UXObject*>(control);
    if (!object)
        return;
    // The key's list goes with the mapped object that held it last; keep the control meanwhile.
    UXRef<UXObject> keep(object);
    // The key is read from the control, so this has to happen before the control's key is cleared
    // below.
    if (mappingDictionary && control->controlKey())
        mappingDictionary->erase(control->controlKey()->UTF8String());
    if (controlDictionary)
        controlDictionary->erase(object);
    control->setControlKey(nullptr);
    control->setControlOwner(nullptr);
}

void KMSynthViewControllerBase::mapResponder(KMSynthPropertyControlBase* responder, UXString* key)
{
    if (auto* object = dynamic_cast<UXObject*>(responder); object && key)
        addToKey(object, key);
}

void KMSynthViewControllerBase::unmapResponder(KMSynthPropertyControlBase* responder, UXString* key)
{
    if (!mappingDictionary || !key)
        return;
    auto found = mappingDictionary->find(key->UTF8String());
    if (found == mappingDictionary->end())
        return;
    if (found->second->size() < 2) {
        mappingDictionary->erase(found);
        return;
    }
    auto* object = dynamic_cast<UXObject*>(responder);
    // Same replacement as in addToKey: removing B from [A, B, C] stores [A, C], and a dispatch
    // holding the old list still finds B there, kept alive by its entry.
    auto shorter = std::make_shared<MappedList>();
    for (const Mapped& m : *found->second)
        if (m.object != object)
            shorter->push_back(m);
    found->second = std::move(shorter);
}

UXString* KMSynthViewControllerBase::keyForControl(const KMSynthParameterControlBase* control) const
{
    const auto* object = dynamic_cast<const UXObject*>(control);
    if (!controlDictionary || !object)
        return nullptr;
    auto found = controlDictionary->find(object);
    // The table is keyed by address, which a later object could reuse once the mapped one is gone.
    // The weak reference tells the two apart, so a stale entry gives no key.
    if (found == controlDictionary->end() || found->second.control.lock().get() != object)
        return nullptr;
    return found->second.key.get();
}

std::shared_ptr<const KMSynthViewControllerBase::MappedList>
KMSynthViewControllerBase::listForKey(const UXString* key) const
{
    if (!mappingDictionary || !key)
        return nullptr;
    auto found = mappingDictionary->find(key->UTF8String());
    return found == mappingDictionary->end() ? nullptr : found->second;
}

std::vector<UXObject*> KMSynthViewControllerBase::objectsForKey(const UXString* key) const
{
    std::vector<UXObject*> objects;
    // The result holds plain pointers and keeps nothing alive; an unknown or null key gives an
    // empty vector.
    if (auto list = listForKey(key))
        for (const Mapped& m : *list)
            objects.push_back(m.object);
    return objects;
}

// ---- owner side ---------------------------------------------------------------------------------

void KMSynthViewControllerBase::valueChanged(KMSynthParameterControlBase* control)
{
    if (UXRef<SNArbitrator> arbitrator = mArbitrator.lock(); arbitrator && control)
        arbitrator->setParameterValue(control->controlValue(), control->controlKey());
}

void KMSynthViewControllerBase::postBeginGestureForControl(KMSynthParameterControlBase* control)
{
    if (UXRef<SNArbitrator> arbitrator = mArbitrator.lock(); arbitrator && control)
        arbitrator->postBeginNotificationForKey(control->controlKey());
}

void KMSynthViewControllerBase::postEndGestureForControl(KMSynthParameterControlBase* control)
{
    if (UXRef<SNArbitrator> arbitrator = mArbitrator.lock(); arbitrator && control)
        arbitrator->postEndNotificationForKey(control->controlKey());
}

// ---- handler side -------------------------------------------------------------------------------

void KMSynthViewControllerBase::setControlValue(float value, UXString* key)
{
    // The local pointer holds the list for the whole loop, even if a control's reaction changes
    // the mapping. Entries that are only property responders fail the cast and are passed over.
    if (auto list = listForKey(key))
        for (const Mapped& m : *list)
            if (auto* control = dynamic_cast<KMSynthParameterControlBase*>(m.object))
                control->setControlValue(value);
}

void KMSynthViewControllerBase::propertyChangedForKey(UXString* key, float value)
{
    if (auto list = listForKey(key))
        for (const Mapped& m : *list)
            if (auto* responder = dynamic_cast<KMSynthPropertyControlBase*>(m.object))
                responder->propertyChangedForKey(key, value);
}

void KMSynthViewControllerBase::gestureBeganForKey(UXString* key)
{
    if (auto list = listForKey(key))
        for (const Mapped& m : *list)
            if (auto* control = dynamic_cast<KMSynthParameterControlBase*>(m.object))
                control->beginGesture();
}

void KMSynthViewControllerBase::gestureEndedForKey(UXString* key)
{
    if (auto list = listForKey(key))
        for (const Mapped& m : *list)
            if (auto* control = dynamic_cast<KMSynthParameterControlBase*>(m.object))
                control->endGesture();
}
