#pragma once
// SNDynamicsProcessorCustomView: the editor of the dynamics processor unit. Its graph (an
// SNCompressionExpansionView in the base's graphView outlet) shows the unit's static transfer
// curve; the user drags the compression threshold (parameter 0), headroom (1), expansion ratio (2)
// and expansion threshold (3). A vertical level meter shows the output level plus the master
// gain (6); parameters 4, 5 and 6 are shown by the generic view in the details area.
//
// The view is the graph's data source: values are read from the unit here, and every drag ends
// here as a parameter set with the graph as sender, so the view's own listener moves the graph.
// Drags of the graph are turned into gesture events of the parameter being dragged.
//
// Realtime tick: the metering parameters 1000 + c (compression amount), 2000 + c (input) and
// 3000 + c (output) are averaged over the output channels (channel 0 only for mono or stereo)
// and pushed into the meter and the graph.

#include "platform/runloop/UXNotification.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/Dynamics/SNChannelSpecificView.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionExpansionView.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionParameterDataSource.h"
#include "src/TesselCustomViews/Dynamics/SNExpansionParameterDataSource.h"
#include "src/TesselCustomViews/Dynamics/SNOutputLevelMeter.h"

#include <cstdint>

class SNDynamicsProcessorCustomView : public SNChannelSpecificView,
                                      public SNCompressionParameterDataSource,
                                      public SNExpansionParameterDataSource {
    UX_CLASS(SNDynamicsProcessorCustomView, SNChannelSpecificView)
public:
    static constexpr uint32_t kCompressionThresholdParameter = 0;
    static constexpr uint32_t kHeadroomParameter = 1;
    static constexpr uint32_t kExpansionRatioParameter = 2;
    static constexpr uint32_t kExpansionThresholdParameter = 3;
    static constexpr uint32_t kMasterGainParameter = 6;
    static constexpr uint32_t kCompressionAmountParameter = 1000; // + channel
    static constexpr uint32_t kInputAmplitudeParameter = 2000;    // + channel
    static constexpr uint32_t kOutputAmplitudeParameter = 3000;   // + channel
    // Where parameter writes and reads report their failures.
    static constexpr int kSetFailureLine = 181;
    static constexpr int kGetFailureLine = 187;

    SNDynamicsProcessorCustomView() = default;
    ~SNDynamicsProcessorCustomView() override;

    // --- binding hooks --------------------------------------------------------------------------
    void prepareData() override;
    void registerParameters() override;
    void synchronizeUIWithParameterValues() override;
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;
    void doRealtimeDrawing() override;
    void cleanup() override;

    // --- the graph's notifications --------------------------------------------------------------
    void handleBeginGestureNotification(UXNotification* notification);
    void handleEndGestureNotification(UXNotification* notification);

    // --- details --------------------------------------------------------------------------------
    void toggleDetails(UXObject* sender) override;
    void detailsViewSizeChanged(UXNotification* notification) override;
    UXRef<UXArray> includedParams() const override;
    bool mouseDownCanMoveWindow() const override { return false; }

    // --- the unit -------------------------------------------------------------------------------
    void setParameterValue(uint32_t parameterID, float value);
    // 0 when the read fails.
    float getParameterValue(uint32_t parameterID);
    // The mean of base + c over the output channels; channel 0 alone for two channels or fewer.
    float channelAverage(uint32_t baseID);
    float masterGain() { return getParameterValue(kMasterGainParameter); }

    // --- SNCompressionParameterDataSource -------------------------------------------------------
    float compressionThreshold() override { return getParameterValue(kCompressionThresholdParameter); }
    float compressionHeadroom() override { return getParameterValue(kHeadroomParameter); }
    float minCompressionThreshold() override { return -100; }
    float maxCompressionThreshold() override { return 20; }
    float maxCompressionHeadRoom() override { return 40; }
    float minCompressionHeadRoom() override { return 0.1f; }
    void setCompressionThreshold(float value) override { setParameterValue(kCompressionThresholdParameter, value); }
    void setCompressionHeadroom(float value) override { setParameterValue(kHeadroomParameter, value); }
    uint32_t compressionThresholdParam() override { return kCompressionThresholdParameter; }
    uint32_t compressionHeadroomParam() override { return kHeadroomParameter; }
    float compressionAmount() override { return channelAverage(kCompressionAmountParameter); }
    float inputAmplitude() override { return channelAverage(kInputAmplitudeParameter); }
    float outputAmplitude() override { return channelAverage(kOutputAmplitudeParameter); }

    // --- SNExpansionParameterDataSource ---------------------------------------------------------
    float expansionThreshold() override { return getParameterValue(kExpansionThresholdParameter); }
    float expansionRatio() override { return getParameterValue(kExpansionRatioParameter); }
    float minExpansionThreshold() override { return -120; }
    float maxExpansionThreshold() override { return 0; }
    float maxExpansionRatio() override { return 50; }
    float minExpansionRatio() override { return 1; }
    void setExpansionThreshold(float value) override { setParameterValue(kExpansionThresholdParameter, value); }
    void setExpansionRatio(float value) override { setParameterValue(kExpansionRatioParameter, value); }
    uint32_t expansionThresholdParam() override { return kExpansionThresholdParameter; }
    uint32_t expansionRatioParam() override { return kExpansionRatioParameter; }

    SNCompressionExpansionView* curveGraph() const;

    // --- outlets --------------------------------------------------------------------------------
    SNOutputLevelMeter* levelMeter() const { return outputMeter.get(); }
    void setOutputMeter(SNOutputLevelMeter* meter) { outputMeter = meter; }
    UXTextField* meterCaption() const { return meterLabel.get(); }
    void setMeterLabel(UXTextField* label) { meterLabel = label; }

private:
    // The parameter named by the graph's active flags, or false when none is set.
    bool activeParameter(UXNotification* notification, uint32_t* parameterID) const;
    void observeGraph();

    UXRef<SNOutputLevelMeter> outputMeter;
    UXRef<UXTextField> meterLabel;
};
