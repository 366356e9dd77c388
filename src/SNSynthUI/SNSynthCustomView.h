#pragma once
// SNSynthCustomView: the sampler editor's top view. Binding it to a unit creates the arbitrator
// (which it owns) and makes the performance controller of its layout ready; it hands the host's
// persistent view data to that controller, paints the three-colour background, asks for the
// minimum width when made narrower, follows the height of the panel (the controller's view) and
// cleans up when taken out of its superview.

#include "platform/base/UXWeak.h"
#include "platform/graphics/UXGradient.h"
#include "platform/ui/UXView.h"
#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/framework/SNCustomViewPersistentData.h"

class SNUnit;

class SNSynthCustomView : public UXView, public SNCustomViewPersistentData {
    UX_CLASS(SNSynthCustomView, UXView)
public:
    // Below this width the performance controller is asked to widen the editor.
    static constexpr double kMinimumWidth = 790;

    ~SNSynthCustomView() override;
    bool initWithFrame(UXRect frame) override;

    // Gives the unit to the arbitrator (made on the first call), then hands the arbitrator to the
    // performance controller and makes it ready.
    void setSN(SNUnit* unit);
    SNArbitrator* arbitrator() const { return mArbitrator.get(); }
    // The performance controller: a KMSynthViewControllerBase, and a KMSynthPerformancePanel for
    // clean-up, saved data and the minimum width. A top-level object of the layout that nothing
    // else keeps, so the view holds it (its own view must then not be this view).
    KMSynthViewControllerBase* performanceController() const;
    void setPerformanceController(KMSynthViewControllerBase* controller);

    void drawRect(UXRect dirtyRect) override;
    void setFrameSize(UXSize size) override;
    bool mouseDownCanMoveWindow() const override { return false; }
    void viewWillMoveToSuperview(UXView* newSuperview) override;
    // The performance controller's clean-up, then the arbitrator's.
    void cleanup();

    UXRef<UXDictionary> customViewPersistentData() const override;
    void setCustomViewPersistentData(UXDictionary* data) override;

private:
    // The top view follows its panel: when the panel's frame changed (the editor area, the
    // toggles), at the next turn of the loop the view takes the panel's height and the panel
    // goes back to the bottom edge, so the host's window shows it whole with its top kept.
    void observePanel();
    void followPanel();

    UXWeak<UXView> mObservedPanel;
    bool mFollowQueued = false;
    UXRef<SNArbitrator> mArbitrator;
    UXRef<KMSynthViewControllerBase> mPerformanceController;
    UXRef<UXGradient> colorGradient;
};
