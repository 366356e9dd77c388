#pragma once
// SNMultibandCustomView: the editor of the four-band compressor unit. Three sub-views share the
// selected band (0..3): the curve graph (an SNCompressionView in the base's graphView outlet)
// shows the transfer curve of that band's threshold (5 + b) and headroom (9 + b); the crossover
// strip (SNMultibandCrossoverView) shows and edits the three crossovers (2 + i) and picks a band;
// the band meter (SNMultibandCompressionMeter) shows the compression amount of each band and
// picks a band too. A choice in the strip or the meter moves the other one and points the graph
// at that band; it is saved with the host's document as "Selected Band".
//
// The view is the graph's data source and the strip's owner: values are read from the unit here
// and every edit ends here as a parameter set with the graph as sender, so the view's own
// listener moves the graph and the strip. Unit changes of another band's threshold or headroom
// are not shown until that band is selected (the graph then rereads them).
//
// Realtime tick: the amount 1000 (b + 1) + c of each band goes to its bar (and the graph for the
// selected band), input 5000 + 1000 b + c and output 9000 + 1000 b + c of the selected band to
// the graph's marker; each averaged over the output channels (channel 0 alone for two or fewer).
// Parameters 0, 1 and 13 to 18 are shown in the details area, the unit's band clumps 3 to 6
// joined under "Bands".

#include "platform/runloop/UXNotification.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/Dynamics/SNChannelSpecificView.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionParameterDataSource.h"
#include "src/TesselCustomViews/Dynamics/SNCompressionView.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCompressionMeter.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCrossoverOwner.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCrossoverView.h"

#include <cstdint>

class SNMultibandCustomView : public SNChannelSpecificView,
                              public SNCompressionParameterDataSource,
                              public SNMultibandCrossoverOwner {
    UX_CLASS(SNMultibandCustomView, SNChannelSpecificView)
public:
    static constexpr uint32_t kBandCount = 4;
    static constexpr uint32_t kCrossoverParameter = 2; // + crossover 0..2
    static constexpr uint32_t kThresholdParameter = 5; // + band
    static constexpr uint32_t kHeadroomParameter = 9;  // + band
    // The key of the selected band in the persistent view data.
    static constexpr const char* kSelectedBandKey = "Selected Band";
    // Where parameter writes and reads report their failures.
    static constexpr int kSetFailureLine = 296;
    static constexpr int kGetFailureLine = 302;

    // Metering parameter bases of band b (+ channel).
    static constexpr uint32_t compressionAmountParameter(uint32_t band) { return 1000 * (band + 1); }
    static constexpr uint32_t inputAmplitudeParameter(uint32_t band) { return 5000 + 1000 * band; }
    static constexpr uint32_t outputAmplitudeParameter(uint32_t band) { return 9000 + 1000 * band; }

    SNMultibandCustomView() = default;
    ~SNMultibandCustomView() override;

    // --- binding hooks --------------------------------------------------------------------------
    void prepareData() override;
    void registerParameters() override;
    void synchronizeUIWithParameterValues() override;
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;
    void doRealtimeDrawing() override;
    void cleanup() override;

    // --- sub-view notifications -----------------------------------------------------------------
    // "bandSelectionChangedNotification" from the strip or the meter; others are ignored.
    void setSelectedBand(UXNotification* notification);
    void handleBeginGestureNotification(UXNotification* notification);
    void handleEndGestureNotification(UXNotification* notification);

    // --- the selected band ----------------------------------------------------------------------
    uint32_t currentBand() const { return mCurrentBand; }
    // Bands outside 0..3 are ignored. The graph rereads threshold and headroom and redraws.
    void setCurrentBand(uint32_t band);

    // --- details --------------------------------------------------------------------------------
    void toggleDetails(UXObject* sender) override;
    void detailsViewSizeChanged(UXNotification* notification) override;
    UXRef<UXArray> includedParams() const override;
    UXRef<UXArray> joinedClumps() const override;

    // --- saved state ----------------------------------------------------------------------------
    UXRef<UXDictionary> customViewPersistentData() const override;
    // "Selected Band" outside 0..3, or not a number, selects band 0.
    void setCustomViewPersistentData(UXDictionary* data) override;

    // --- the unit -------------------------------------------------------------------------------
    void setParameterValue(uint32_t parameterID, float value);
    // 0 when the read fails.
    float getParameterValue(uint32_t parameterID);
    float compressionThreshold(uint32_t band) { return getParameterValue(band + kThresholdParameter); }
    float compressionHeadroom(uint32_t band) { return getParameterValue(band + kHeadroomParameter); }
    void setCompressionThreshold(uint32_t band, float value) { setParameterValue(band + kThresholdParameter, value); }
    void setCompressionHeadroom(uint32_t band, float value) { setParameterValue(band + kHeadroomParameter, value); }
    // Channel averages of a band's metering parameters.
    float compressionAmount(uint32_t band);
    float inputAmplitude(uint32_t band);
    float outputAmplitude(uint32_t band);

    // --- SNMultibandCrossoverOwner --------------------------------------------------------------
    float crossoverFrequency(uint32_t index) override { return getParameterValue(index + kCrossoverParameter); }
    // Passed to the unit unchanged (neither clamped nor ordered).
    void setCrossoverFrequency(uint32_t index, float value) override
    {
        setParameterValue(index + kCrossoverParameter, value);
    }

    // --- SNCompressionParameterDataSource, for the selected band --------------------------------
    float compressionThreshold() override { return compressionThreshold(mCurrentBand); }
    float compressionHeadroom() override { return compressionHeadroom(mCurrentBand); }
    float minCompressionThreshold() override { return -100; }
    float maxCompressionThreshold() override { return 0; }
    float maxCompressionHeadRoom() override { return 40; }
    float minCompressionHeadRoom() override { return 0.1f; }
    void setCompressionThreshold(float value) override { setCompressionThreshold(mCurrentBand, value); }
    void setCompressionHeadroom(float value) override { setCompressionHeadroom(mCurrentBand, value); }
    uint32_t compressionThresholdParam() override { return mCurrentBand + kThresholdParameter; }
    uint32_t compressionHeadroomParam() override { return mCurrentBand + kHeadroomParameter; }
    float compressionAmount() override { return compressionAmount(mCurrentBand); }
    float inputAmplitude() override { return inputAmplitude(mCurrentBand); }
    float outputAmplitude() override { return outputAmplitude(mCurrentBand); }

    SNCompressionView* curveGraph() const;

    // --- outlets --------------------------------------------------------------------------------
    SNMultibandCrossoverView* crossoverStrip() const { return crossoverView.get(); }
    void setCrossoverView(SNMultibandCrossoverView* view) { crossoverView = view; }
    SNMultibandCompressionMeter* bandMeter() const { return compressionMeters.get(); }
    void setCompressionMeters(SNMultibandCompressionMeter* meter) { compressionMeters = meter; }
    UXTextField* meterCaption() const { return meterLabel.get(); }
    void setMeterLabel(UXTextField* label) { meterLabel = label; }

private:
    // The parameter a gesture notification of the graph or the strip names, or false.
    bool gestureParameter(UXNotification* notification, uint32_t* parameterID) const;
    // Adds the observers of the graph's and the strip's gestures, each once.
    void observeSubViews();
    void stopObservingSubViews();

    UXRef<SNMultibandCrossoverView> crossoverView;
    UXRef<SNMultibandCompressionMeter> compressionMeters;
    UXRef<UXTextField> meterLabel;
    uint32_t mCurrentBand = 0;
};
