#pragma once
// SNGraphicEQCustomView: the editor of the graphic EQ unit: band gains 0 to 30 in dB and the band
// count, parameter 10000 (0: 10 bands, 1: 31 bands). Its graph (outlet "graphView") is the band
// graph, which asks the editor for gains and hands edited gains back; around it a band-count
// pop-up (items tagged 0 and 1), a flatten button and a status line showing either the band
// being edited (caption, editable value, units) or a status text.
//
// The graph's gesture notifications become begin- and end-gesture events: for the active band,
// or for every shown band while a curve is drawn. Bands 0 to 9 and parameter 10000 are always
// listened to, bands 10 to 30 while 31 bands are shown. Value events move the graph's knobs.

#include "platform/base/UXRef.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTextField.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQGraphOwner.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQGraphView.h"
#include "src/framework/OrvaneSNCustomViewBase.h"

class SNGraphicEQCustomView : public OrvaneSNCustomViewBase, public SNGraphicEQGraphOwner {
    UX_CLASS(SNGraphicEQCustomView, OrvaneSNCustomViewBase)
public:
    static constexpr uint32_t kBandCountParameter = 10000;
    // Seconds before the graph's selection is cleared after flatten or a band-count change.
    static constexpr double kClearSelectionDelay = 0.05;

    SNGraphicEQCustomView() = default;
    ~SNGraphicEQCustomView() override;

    // --- outlets --------------------------------------------------------------------------------
    SNGraphicEQGraphView* bandGraph() const { return mBandGraph.get(); }
    void setBandGraph(SNGraphicEQGraphView* graph) { mBandGraph = graph; }
    UXButton* flattenButton() const { return mFlattenButton.get(); }
    void setFlattenButton(UXButton* button) { mFlattenButton = button; }
    UXPopUpButton* numBandsPopup() const { return mNumBandsPopup.get(); }
    void setNumBandsPopup(UXPopUpButton* popup) { mNumBandsPopup = popup; }
    UXTextField* statusTextLabel() const { return mStatusTextLabel.get(); }
    void setStatusTextLabel(UXTextField* field) { mStatusTextLabel = field; }
    UXTextField* statusTextValue() const { return mStatusTextValue.get(); }
    void setStatusTextValue(UXTextField* field) { mStatusTextValue = field; }
    UXTextField* statusTextUnits() const { return mStatusTextUnits.get(); }
    void setStatusTextUnits(UXTextField* field) { mStatusTextUnits = field; }
    UXTextField* statusString() const { return mStatusString.get(); }
    void setStatusString(UXTextField* field) { mStatusString = field; }

    // --- unit -----------------------------------------------------------------------------------
    // 31 when parameter 10000 reads exactly 1.0, else 10 (a failed read is reported: 10).
    float numBands();
    float parameterValue(uint32_t parameterID) override;
    void setValueForBand(float value, uint32_t band) override;

    // --- binding hooks --------------------------------------------------------------------------
    void registerParameters() override;
    void synchronizeUIWithParameterValues() override;
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value) override;
    // Adds the listeners of bands 10 to 30 for a count of 31, removes them for any other.
    void updateListeners(int32_t count);
    void cleanup() override;

    // --- graph notifications --------------------------------------------------------------------
    void handleBeginGestureNotification(UXNotification* notification);
    void handleEndGestureNotification(UXNotification* notification);
    void handleStatusStringChangeNotification(UXNotification* notification);
    void handleTooltipChangeNotification(UXNotification* notification);

    // --- actions --------------------------------------------------------------------------------
    void flattenBands(UXObject* sender);
    void selectNumBands(UXObject* sender);
    void setBandValue(UXObject* sender);

    // The details area opens and closes below the editor's own controls, which stay in place.
    void toggleDetails(UXObject* sender) override;
    void detailsViewSizeChanged(UXNotification* notification) override;
    // The base's keys; "View Frame" is the band graph's frame.
    UXRef<UXDictionary> customViewPersistentData() const override;

    void mouseDown(UXEvent* event) override;

private:
    // Runs `change` with the band graph, the pop-up, the button and the status fields pinned to
    // the top edge (the base pins its own details views).
    template <class Change>
    void withOwnViewsPinnedToTop(Change change);
    // The bands the graph shows: 31 or 10.
    uint32_t shownBands() const;
    // Gesture events for the active band, or for every shown band while a curve is drawn.
    void postGestures(bool begin);
    void clearSelectionSoon();
    // Stops the editor's observing of the graph's notifications, and nothing else.
    void removeGraphObservers();
    UXRef<UXString> localized(const char* key) const;

    UXRef<SNGraphicEQGraphView> mBandGraph;
    UXRef<UXButton> mFlattenButton;
    UXRef<UXPopUpButton> mNumBandsPopup;
    UXRef<UXTextField> mStatusTextLabel;
    UXRef<UXTextField> mStatusTextValue;
    UXRef<UXTextField> mStatusTextUnits;
    UXRef<UXTextField> mStatusString;
    bool mObserving = false;
    bool mUpperBandsListened = false;
};
