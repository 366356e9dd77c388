#pragma once
// KMSynthViewControllerBase: the base of the sampler controllers that bind controls to the unit.
// Each bound control is mapped to an event key; the control's edits and gestures go to the
// arbitrator under that key, and the arbitrator's events for the key move every control and
// property responder mapped to it. A spinner shows until the controller is made ready.
//
// Controllers are plain objects of their layouts. The arbitrator and the controls are held
// weakly; responders other than the controller itself are held strongly by the mapping lists.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/resources/UXAwakeFromNib.h"
#include "src/controls/KMSynthControllerBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class KMSynthParameterControlBase;
class KMSynthPropertyControlBase;
class SNArbitrator;
class UXProgressIndicator;
class UXTextField;
class UXView;

class KMSynthViewControllerBase : public UXObject, public KMSynthControllerBase, public UXAwakeFromNib {
    UX_CLASS(KMSynthViewControllerBase, UXObject)
public:
    bool init() override { return true; }

    // Shows the spinner and the progress text and starts the spinner on its threaded animation.
    void awakeFromNib() override;

    SNArbitrator* arbitrator() const;
    void setArbitrator(SNArbitrator* arbitrator);
    void setView(UXView* view);
    UXView* ownedView() const { return mOwnedView.get(); }
    void setSpinner(UXProgressIndicator* spinner);
    void setProgressTextField(UXTextField* field);
    UXProgressIndicator* spinner() const;
    UXTextField* progressTextField() const;
    virtual bool shouldShowScrollBars() const { return false; }
    bool viewReady() const { return mViewReady; }
    // YES: stops and hides the spinner and the text, then registerParameters and
    // synchronizeParameterInfo. NO: shows them and starts the spinner, graphite, threaded.
    virtual void makeReady(bool ready);

    // ---- mapping
    // Files the control under the key (once), records its key, and makes this controller its owner.
    void mapControl(KMSynthParameterControlBase* control, UXString* key);
    // Drops the whole list of the control's key and the control's key and owner.
    void unmapControl(KMSynthParameterControlBase* control);
    // Files a responder under the key (once); it gets no key and no owner.
    void mapResponder(KMSynthPropertyControlBase* responder, UXString* key);
    // From a key with fewer than two objects the key's list goes whichever responder is named.
    void unmapResponder(KMSynthPropertyControlBase* responder, UXString* key);
    // The key recorded for the control, or null.
    UXString* keyForControl(const KMSynthParameterControlBase* control) const;
    // The objects mapped to the key, in order; for tests and subclasses.
    std::vector<UXObject*> objectsForKey(const UXString* key) const;

    // ---- owner side: the bound controls report here
    void valueChanged(KMSynthParameterControlBase* control) override;
    void postBeginGestureForControl(KMSynthParameterControlBase* control) override;
    void postEndGestureForControl(KMSynthParameterControlBase* control) override;

    // ---- handler side: the arbitrator's events for the keys this controller registered
    void setControlValue(float value, UXString* key) override;
    void propertyChangedForKey(UXString* key, float value) override;
    void gestureBeganForKey(UXString* key) override;
    void gestureEndedForKey(UXString* key) override;

    // ---- hooks, empty here
    virtual void registerParameters() {}
    virtual void unregisterParameters() {}
    virtual void synchronizeParameterInfo() {}

private:
    // An object listed under a key; the controller itself is listed without a hold on itself.
    struct Mapped {
        UXObject* object;
        UXRef<UXObject> held;
    };
    using MappedList = std::vector<Mapped>;
    struct ControlEntry {
        UXWeak<UXObject> control;
        UXRef<UXString> key;
    };

    void addToKey(UXObject* object, const UXString* key);
    // The key's list as it is now; a handler may change the maps while it is walked.
    std::shared_ptr<const MappedList> listForKey(const UXString* key) const;

    UXWeak<SNArbitrator> mArbitrator;
    bool mViewReady = false;
    UXRef<UXView> mOwnedView;
    UXWeak<UXProgressIndicator> mSpinner;
    UXWeak<UXTextField> mProgressTextField;
    std::unique_ptr<std::map<std::string, std::shared_ptr<const MappedList>>> mappingDictionary;
    std::unique_ptr<std::map<const void*, ControlEntry>> controlDictionary;
};
