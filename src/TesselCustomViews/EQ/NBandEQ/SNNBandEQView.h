#pragma once
// SNNBandEQView: the editor of the N-band EQ unit ("nbandeq"): up to 16 bands, each a row of
// controls (on/off check box, filter type, frequency, gain, bandwidth) and a band control on the
// zoomable graph (SNAdvancedEQGraphView), a global gain and a band count that the unit keeps in
// property 2200.
//
// It does not derive from the editor view base: it binds the unit itself (setSN), owns one event
// listener and dispatches the unit's events (priv_eventListener). Edits are written with the
// plain SoundNodeSetParameter, without gestures and without notifying other listeners; a failed
// write is logged ("error calling setParam: …") and nothing is undone. It answers the graph's
// data-source questions (SNViewParameterDataSource).
//
// The band rows are found by tag: for band b the check box is 1 + b, the type pop-up 21 + b, the
// frequency, gain and bandwidth fields 41 + b, 61 + b, 81 + b, the captions 101 + b (band),
// 121 + b (type), 141 + b (frequency), 161 + b (gain), 181 + b (bandwidth) and 201 + b (gain unit).
// Rows of bands at or above the count are hidden, and the editor's height follows the count
// (updateGroupSizes). The band count read from the unit is held to 0 … 16; bands added by a
// count change get their listeners, bands dropped lose them.

#include "platform/base/UXRef.h"
#include "platform/runloop/UXNotification.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/EQGraphControlsRefreshing.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/OrvaneEQGraphPreferencesView.h"
#include "src/TesselCustomViews/EQ/AdvancedEQ/SNAdvancedEQGraphView.h"
#include "src/TesselCustomViews/EQ/NBandEQ/EQBandGroupView.h"
#include "src/TesselCustomViews/EQ/NBandEQ/SNBackgroundView.h"
#include "src/TesselCustomViews/EQ/SNViewParameterDataSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class SNUnit;

class SNNBandEQView : public SNBackgroundView, public SNViewParameterDataSource, public EQGraphControlsRefreshing {
    UX_CLASS(SNNBandEQView, SNBackgroundView)
public:
    static constexpr uint32_t kMaxBands = 16;
    static constexpr uint32_t kGlobalGainParam = 0, kBypassParam = 1000, kFilterTypeParam = 2000,
                              kFrequencyParam = 3000, kGainParam = 4000, kWidthParam = 5000;
    static constexpr uint32_t kNumberOfBandsProperty = 2200;
    // Base tags of the band rows' controls.
    enum : int {
        kEnableTag = 1, kTypeTag = 21, kFreqTag = 41, kGainTag = 61, kWidthTag = 81, kBandCaptionTag = 101,
        kTypeCaptionTag = 121, kFreqCaptionTag = 141, kGainCaptionTag = 161, kWidthCaptionTag = 181,
        kGainUnitTag = 201
    };
    // The command menu's items: the display ranges are tags 1 to 3. The menu sends every item to
    // setDisplayRange, which passes the others to their commands: the log switch, the overlay
    // switch (enabled once a curve was imported), curve following, export and import.
    static constexpr int kOverlayItemTag = 10, kLogarithmicItemTag = 11, kCurveFollowingItemTag = 12,
                         kExportItemTag = 13, kImportItemTag = 14;
    // Height of one band row, and the space below the rows.
    static constexpr double kRowHeight = 20, kRowsMargin = 6;

    SNNBandEQView() = default;
    ~SNNBandEQView() override;

    bool initWithFrame(UXRect frame) override;
    void setSN(SNUnit* unit);
    SNUnit* soundNode() const { return mSN; }

    // --- layout outlets ---
    SNAdvancedEQGraphView* eqGraphView() const { return mEqGraphView.get(); }
    void setEqGraphView(SNAdvancedEQGraphView* graph) { mEqGraphView = graph; }
    void setActionPopup(UXPopUpButton* popup) { actionPopup = popup; }
    void setZoomInButton(UXButton* button) { zoomInButton = button; }
    void setZoomOutButton(UXButton* button) { zoomOutButton = button; }
    void setZoomLabel(UXTextField* label) { zoomLabel = label; }
    void setGlobalGainSlider(UXSlider* slider) { globalGainSlider = slider; }
    void setGlobalGainField(UXTextField* field) { globalGainField = field; }
    void setBandCountPopup(UXPopUpButton* popup) { bandCountPopup = popup; }
    // The band rows panel: sized to the rows, told the count, highlights the dragged band.
    void setGroupView(EQBandGroupView* view) { groupView = view; }
    EQBandGroupView* bandGroupView() const { return groupView.get(); }
    // The graph preferences panel beside the band rows: it edits the graph's axes and asks for
    // refreshControls; the rows area is kept at least as tall as the panel and 8 points more.
    void setSettingsView(OrvaneEQGraphPreferencesView* view) { settingsView = view; }
    OrvaneEQGraphPreferencesView* graphPreferencesView() const { return settingsView.get(); }
    UXPopUpButton* bandCountPopupButton() const { return bandCountPopup.get(); }
    UXTextField* zoomLabelField() const { return zoomLabel.get(); }

    // --- control actions ---
    void setGlobalGain(UXObject* sender);
    void setNumBands(UXObject* sender);
    void setEnabled(UXObject* sender);
    void setFrequency(UXObject* sender);
    void setGain(UXObject* sender);
    void setWidth(UXObject* sender);
    void setType(UXObject* sender);
    void zoomIn(UXObject* sender);
    void zoomOut(UXObject* sender);
    void toggleLogarithmic(UXObject* sender);
    void setDisplayRange(UXObject* sender);
    // Curve files: the response saved through a save panel sheet, a file loaded as the overlay
    // through an open panel sheet. A write or read that fails is shown in an alert sheet; an
    // import that fails leaves the overlay as it was.
    void exportCurveData(UXObject* sender);
    void loadCurveData(UXObject* sender);
    void toggleCurveOverlay(UXObject* sender);
    void toggleCurveFollowing(UXObject* sender);
    // What the panels' OK runs: writes the response to `path`, reads `path` into the overlay;
    // each answers the failure to show, or empty.
    std::string writeCurveFile(const std::string& path);
    std::string readCurveFile(const std::string& path);
    // The number the next export proposes in its file name.
    uint32_t nextFileID() const { return fileID; }

    // --- unit side ---
    uint32_t numBands() const { return numBandsValue; }
    void handleNumBandsChanged();
    void updateControlsForFilterTypeAtIndex(uint32_t band);
    void updateParameter(uint32_t parameter, float value);
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value);
    void priv_addListenerForParameter(uint32_t parameter, uint32_t scope, uint32_t element);
    void priv_removeListenerForParameter(uint32_t parameter, uint32_t scope, uint32_t element);
    void priv_removeListeners();
    void updateCurve();
    void refreshControls() override;
    void cleanup() override;
    static uint32_t bandOfParameter(uint32_t parameter);

    // Band rows (for tests and the view dump): the control of a band by base tag.
    UXView* bandControl(int baseTag, uint32_t band) const;
    float cachedFrequency(uint32_t band) const { return band < kMaxBands ? frequencies[band] : 0; }
    float cachedGain(uint32_t band) const { return band < kMaxBands ? gains[band] : 0; }
    float cachedWidth(uint32_t band) const { return band < kMaxBands ? widths[band] : 0; }

    // --- SNViewParameterDataSource ---
    UXRef<UXString> parameterName(uint32_t parameter) override;
    UXRef<UXString> parameterLabel(uint32_t parameter) override;
    UXRef<UXString> parameterUnitLabel(uint32_t parameter) override;
    float parameterValue(uint32_t parameter) override;
    float parameterMinValue(uint32_t parameter) override;
    float parameterMaxValue(uint32_t parameter) override;
    int32_t parameterWidthType(uint32_t parameter) override;
    UXRef<UXArray> parameterStringValues(uint32_t parameter) override;

private:
    void prepareGraph();
    void updateControls();
    void registerParameters();
    void registerProperties();
    void registerBand(uint32_t band);
    void synchronizeUIWithParameterValues();
    void synchronizeUIWithParameterValuesHelperStartingIndex(uint32_t start);
    void updateControlVisibilityAtIndex(uint32_t start);
    void updatePopupsStartingAtIndex(uint32_t start);
    void updateGroupSizes();
    void computeMaxGraphSettings();
    void handleParameterListChanged();
    // A typed band value: cache, unit, band control, curve.
    void editBandValue(UXObject* sender, int baseTag, uint32_t baseParameter, std::array<float, kMaxBands>& cache);
    // A band value from the unit or a drag: cache, band control, field.
    void showBandValue(float value, uint32_t band, int baseTag, uint32_t baseParameter,
                       std::array<float, kMaxBands>& cache);
    void setFrequencyOfBand(float value, uint32_t band);
    void setGainOfBand(float value, uint32_t band);
    void setWidthOfBand(float value, uint32_t band);
    void setTypeOfBand(float value, uint32_t band);
    void setEnabledOfBand(float value, uint32_t band);
    void updateEnabledState(uint32_t band, bool state);
    void handleGraphDataChanged(UXNotification* notification);
    void handleGraphSizeChanged(UXNotification* notification);
    void handleUpdateCurve(UXNotification* notification);
    // A drag on a band control highlights its row until the mouse-up.
    void handleGraphGesture(UXNotification* notification);
    // The pointer over a band's row makes its control the graph's active one.
    void handleBandSelected(UXNotification* notification);
    double gainValueAtFrequency(double frequency);
    void showValue(int baseTag, uint32_t band, float value);
    bool readParameter(uint32_t parameter, float& value);
    SNStatus writeParameter(uint32_t parameter, float value);
    // The band count property, held to 0 … 16; nullopt when it cannot be read.
    bool readNumBands(uint32_t& count);
    void observeGraph();
    void showFailure(const char* message, const std::string& reason);
    void stopObserving();

    SNUnit* mSN = nullptr;
    SNEventListenerRef mSNEventListener = nullptr;
    std::vector<SoundNodeFrequencyResponseBin> frequencyData;
    UXRef<SNAdvancedEQGraphView> mEqGraphView;
    UXRef<UXPopUpButton> actionPopup;
    UXRef<UXButton> zoomOutButton;
    UXRef<UXButton> zoomInButton;
    UXRef<UXTextField> zoomLabel;
    UXRef<UXSlider> globalGainSlider;
    UXRef<UXTextField> globalGainField;
    UXRef<UXPopUpButton> bandCountPopup;
    UXRef<EQBandGroupView> groupView;
    UXRef<OrvaneEQGraphPreferencesView> settingsView;
    std::array<float, kMaxBands> frequencies{};
    std::array<float, kMaxBands> gains{};
    std::array<float, kMaxBands> widths{};
    std::array<float, kMaxBands> types{};
    std::array<float, kMaxBands> bypassedStates{};
    uint32_t numBandsValue = 0;
    // Bands whose parameters the listener hears.
    uint32_t registeredBands = 0;
    // Where each row control sits in its row, and the editor's height without rows, as laid out
    // for 16 bands.
    std::vector<std::pair<UXRef<UXView>, double>> rowOffsets;
    double heightWithoutRows = 0;
    bool layoutMeasured = false;
    uint32_t fileID = 1;
};
