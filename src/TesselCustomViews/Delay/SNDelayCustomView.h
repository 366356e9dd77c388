#pragma once
// SNDelayCustomView: the editor of the delay unit. Its graph (SNDelayGraphView) shows the delay
// time (parameter 1, 0 to 2 s) and feedback (parameter 2, -100 to 100 %) as one draggable point
// with the echoes it makes; this view answers the graph's data source from the unit, turns the
// graph's drag notifications into gesture events, zooms the time axis (1 to 16 s displayed,
// doubling or halving), inverts the feedback with a check box, and shows the unit's other
// parameters in the details area. Saved state adds "Graph Display Max" (the displayed maximum).

#include "platform/base/UXRef.h"
#include "platform/runloop/UXNotification.h"
#include "platform/ui/UXButton.h"
#include "src/TesselCustomViews/Delay/SNDelayGraphView.h"
#include "src/TesselCustomViews/Delay/SNDelayParameterDataSource.h"
#include "src/framework/OrvaneSNCustomViewBase.h"

#include <cstdint>

inline constexpr const char* kDelayGraphDisplayMaxKey = "Graph Display Max";

class SNDelayCustomView : public OrvaneSNCustomViewBase, public SNDelayParameterDataSource {
    UX_CLASS(SNDelayCustomView, OrvaneSNCustomViewBase)
public:
    static constexpr uint32_t kDelayTimeParameter = 1;
    static constexpr uint32_t kFeedbackParameter = 2;
    static constexpr float kDefaultDisplayMax = 4;
    static constexpr float kLargestDisplayMax = 16;
    static constexpr float kSmallestDisplayMax = 1;
    // The resizing mask of the controls below the graph during a details toggle: a flexible bottom
    // margin only.
    static constexpr uint32_t kInvertButtonDetailsMask = 8;
    // Where parameter writes and reads report their failures.
    static constexpr int kSetFailureLine = 173;
    static constexpr int kGetFailureLine = 179;

    SNDelayCustomView() = default;
    ~SNDelayCustomView() override;

    // --- binding hooks ----------------------------------------------------------------------------
    void prepareData() override;
    void registerParameters() override;
    void cleanup() override;
    void synchronizeUIWithParameterValues() override;
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;

    // --- the graph's notifications ----------------------------------------------------------------
    void handleBeginGestureNotification(UXNotification* notification);
    void handleEndGestureNotification(UXNotification* notification);
    void handleZoomOutRequestNotification(UXNotification* notification);

    // --- actions ----------------------------------------------------------------------------------
    void toggleDetails(UXObject* sender) override;
    void handleInvertFeedback(UXObject* sender);
    void zoomOutAction(UXObject* sender);
    void zoomInAction(UXObject* sender);

    // --- invert state -----------------------------------------------------------------------------
    bool feedbackInverted() const override;
    // Check box and y minimum only; the feedback value and the left margin stay.
    void setFeedbackInverted(bool inverted) override;

    // --- the unit ---------------------------------------------------------------------------------
    void setParameterValue(uint32_t parameterID, float value);
    // 0 when the read fails.
    float getParameterValue(uint32_t parameterID);

    // --- SNDelayParameterDataSource ---------------------------------------------------------------
    float delayTime() override { return getParameterValue(kDelayTimeParameter); }
    float feedback() override { return getParameterValue(kFeedbackParameter); }
    void setDelayTime(float seconds) override { setParameterValue(kDelayTimeParameter, seconds); }
    void setFeedback(float percent) override { setParameterValue(kFeedbackParameter, percent); }
    uint32_t delayTimeParam() const override { return kDelayTimeParameter; }
    uint32_t feedbackParam() const override { return kFeedbackParameter; }
    float minDelayTime() const override { return 0; }
    float maxDelayTime() const override { return 2; }
    float minFeedback() const override { return -100; }
    float maxFeedback() const override { return 100; }

    UXRef<UXArray> excludedParams() const override;
    UXRef<UXDictionary> customViewPersistentData() const override;
    void setCustomViewPersistentData(UXDictionary* data) override;

    SNDelayGraphView* delayGraph() const;

    // --- outlets ----------------------------------------------------------------------------------
    UXButton* invertFeedbackCheckBox() const { return invertFeedbackButton.get(); }
    void setInvertFeedbackButton(UXButton* button) { invertFeedbackButton = button; }
    UXButton* zoomInControl() const { return zoomInButton.get(); }
    void setZoomInButton(UXButton* button) { zoomInButton = button; }
    UXButton* zoomOutControl() const { return zoomOutButton.get(); }
    void setZoomOutButton(UXButton* button) { zoomOutButton = button; }

private:
    // Sets the displayed time maximum and re-lays out the graph.
    void zoomTo(float maximum);

    UXRef<UXButton> invertFeedbackButton;
    UXRef<UXButton> zoomInButton;
    UXRef<UXButton> zoomOutButton;
};
