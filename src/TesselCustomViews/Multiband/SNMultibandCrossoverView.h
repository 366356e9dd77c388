#pragma once
// SNMultibandCrossoverView: the frequency strip of the multiband compressor editor. It shows the
// four bands as regions of a base-2 logarithmic frequency axis (12 Hz … 24576 Hz, one octave per
// division), separated by the three crossovers; each crossover has a triangular knob hanging
// below the graph. The user drags a knob, types a frequency into the value field shown under the
// knob the pointer rests on, and selects a band by clicking inside it.
//
// The strip keeps no values: it asks the owner (SNMultibandCrossoverOwner, not retained; held
// weakly when it is a UXObject) for every crossover when it lays out or draws, and hands every
// edit back to it. A knob moves only when the owner reports the unit's value through
// setCrossoverFrequency(value, index). Gestures and band selection are posted on the default
// centre (MultibandCrossoverNotifications.h).
//
//   strip->setOwner(editor);                      // from the editor's prepareData
//   strip->setCrossoverFrequency(hz, index);      // from the editor's parameter listener
//   strip->setSelectedBand(band);                 // posts nothing

#include "platform/base/UXDictionary.h"
#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXTrackingArea.h"
#include "src/TesselCustomViews/Multiband/SNMultibandCrossoverOwner.h"
#include "src/framework/OrvaneSNGraphView.h"
#include "src/framework/ToolTipEditTextField.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class UXNotification;

class SNMultibandCrossoverView : public OrvaneSNGraphView {
    UX_CLASS(SNMultibandCrossoverView, OrvaneSNGraphView)
public:
    static constexpr int kKnobCount = 3;
    static constexpr int kBandCount = 4;

    SNMultibandCrossoverView() = default;
    ~SNMultibandCrossoverView() override;

    bool initWithFrame(UXRect frame) override;

    // --- owner --------------------------------------------------------------------------------
    void setOwner(SNMultibandCrossoverOwner* owner);
    // Null when none was set or the owner is gone.
    SNMultibandCrossoverOwner* owner() const;
    // Crossover `index` moved to `value` Hz: moves its knob, the selected band's edge and the
    // value field when it shows this knob.
    void setCrossoverFrequency(float value, uint32_t index);
    uint32_t selectedBand() const { return mSelectedBand; }
    // Out-of-range bands are ignored. Posts nothing.
    void setSelectedBand(uint32_t band);

    // --- layout and drawing -------------------------------------------------------------------
    void updateGraphFrame() override;
    void setFrameSize(UXSize size) override;
    void updateTrackingAreas() override;
    void viewDidMoveToWindow() override;
    void drawRect(UXRect dirtyRect) override;
    void drawBandLabels();

    // One band label as drawBandLabels draws it.
    struct BandLabel {
        std::string text;
        UXRect box;
        bool selected;
    };
    // In drawing order: the unselected bands in order, the selected band last.
    std::vector<BandLabel> bandLabelLayout() const;

    // --- value field --------------------------------------------------------------------------
    // Shows the value field of knob `knob` (0..2) under it; -1 does nothing.
    void showTextFieldsForBand(int knob);
    // The value field's action: sends the typed value with the field's tag to the owner.
    void handleCrossoverChanged(UXControl* sender);
    void handleTextFieldTextBeganEditing(UXNotification* notification);

    // --- events -------------------------------------------------------------------------------
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    void mouseEntered(UXEvent* event) override;
    void mouseExited(UXEvent* event) override;

    // --- state --------------------------------------------------------------------------------
    // The graph rectangle on pixel centres (the base graph frame offset by half a point).
    UXRect graphRect() const { return mGraphRect; }
    int selectedKnob() const { return mSelectedKnob; }
    int highlightedKnob() const { return mHighlightedKnob; }
    bool isMouseDown() const { return mMouseIsDown; }
    bool isTextEditing() const { return mTextIsEditing; }
    UXBezierPath* crossoverViewPath() const { return mCrossoverViewPath.get(); }
    UXBezierPath* selectedBandPath() const { return mSelectedBandPath.get(); }
    UXBezierPath* knobPath(int knob) const;
    UXRect trackingRect(int knob) const;
    UXTrackingArea* trackingArea(int knob) const;
    ToolTipEditTextField* crossoverValueField() const { return mCrossoverValueField.get(); }
    UXTextField* crossoverLabelField() const { return mCrossoverLabelField.get(); }
    UXColor* highlightColor() const { return mHighlightColor.get(); }

private:
    double crossoverX(int index) const;
    // x of a frequency on the strip; f <= 0 (or not a number) at the graph's left edge.
    double xForFrequency(float frequency) const;
    void rebuildSelectedBandPath();
    void setKnobTriangle(int knob, double x);
    // Removes knob `knob`'s area and adds a new one (with the fields while it is highlighted).
    void rebuildTrackingArea(int knob);
    // The first knob whose tracking rectangle holds `point`, or -1.
    int knobAt(UXPoint point) const;
    void centreFieldsUnder(double x);
    void hideFields();
    bool fieldsVisible() const;
    UXPoint eventLocation(UXEvent* event) const;
    UXRef<UXString> localized(const char* key) const;

    SNMultibandCrossoverOwner* mOwner = nullptr;
    UXWeak<UXObject> mOwnerObject;
    bool mOwnerIsObject = false;
    UXRef<UXBezierPath> mCrossoverViewPath;
    UXRef<UXBezierPath> mSelectedBandPath;
    std::array<UXRef<UXBezierPath>, kKnobCount> mCrossoverKnobs;
    UXRef<ToolTipEditTextField> mCrossoverValueField;
    UXRef<UXTextField> mCrossoverLabelField;
    std::array<UXRef<UXTrackingArea>, kKnobCount> mTrackingAreas;
    std::array<UXRect, kKnobCount> mTrackingRects{};
    uint32_t mSelectedBand = 0;
    int32_t mSelectedKnob = -1;
    int32_t mHighlightedKnob = -1;
    bool mMouseIsDown = false;
    bool mTextIsEditing = false;
    bool mObservingField = false;
    UXRef<UXDictionary> mBandLabelStringAttributes;
    UXRef<UXDictionary> mBandSelectedLabelStringAttributes;
    UXRef<UXColor> mHighlightColor;
    UXRect mGraphRect = UXZeroRect;
};
