#pragma once
// OrvaneEQGraphPreferencesView: a small panel that edits the two axes of an EQ graph directly:
// x minimum, maximum, grid-line count and logarithmic scale (check box with tag 500), y minimum,
// maximum, grid-line count and the 0 dB centre line (check box with tag 501), and the band
// tooltips. Range changes ask the superview (an EQGraphControlsRefreshing editor) to place its
// controls again. Nothing is stored: the axes live in memory only.
//
// Switching the log scale off restores the x axis as it was when the graph was connected.

#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXView.h"
#include "src/TesselCustomViews/EQ/OrvaneEQGraphView.h"

#include <cstdint>

class OrvaneEQGraphPreferencesView : public UXView {
    UX_CLASS(OrvaneEQGraphPreferencesView, UXView)
public:
    static constexpr int kUseLogForXAxisTag = 500;
    static constexpr int kShowZeroDBLineTag = 501;

    OrvaneEQGraphPreferencesView() = default;

    // Connects the graph (not retained): remembers its x axis, fills the fields from both axes
    // and wires the two tagged check boxes to this panel.
    void setGraphView(OrvaneEQGraphView* graph);
    OrvaneEQGraphView* graphView() const { return mGraphView.lock().get(); }
    // Fills the fields and the two tagged boxes from the graph's axes, after the owner changed
    // them; the x axis remembered at connection stays.
    void showAxes();
    void drawRect(UXRect dirtyRect) override;

    // Actions, each given the sending control.
    void setXAxisMin(UXObject* sender);
    void setXAxisMax(UXObject* sender);
    void setNumGridlinesX(UXObject* sender);
    void setUseLogForXAxis(UXObject* sender);
    void setYAxisMin(UXObject* sender);
    void setYAxisMax(UXObject* sender);
    void setNumGridlinesY(UXObject* sender);
    void setShowZeroDBLine(UXObject* sender);
    void setShowTooltip(UXObject* sender);

    // Layout outlets.
    void setXAxisMinField(UXTextField* field) { mXAxisMinField = field; }
    void setXAxisMaxField(UXTextField* field) { mXAxisMaxField = field; }
    void setNumGridlinesXField(UXTextField* field) { mNumGridlinesXField = field; }
    void setYAxisMinField(UXTextField* field) { mYAxisMinField = field; }
    void setYAxisMaxField(UXTextField* field) { mYAxisMaxField = field; }
    void setNumGridlinesYField(UXTextField* field) { mNumGridlinesYField = field; }
    void setShowTooltipButton(UXButton* button) { mShowTooltip = button; }
    UXTextField* xAxisMinField() const { return mXAxisMinField.get(); }
    UXTextField* xAxisMaxField() const { return mXAxisMaxField.get(); }
    UXTextField* numGridlinesXField() const { return mNumGridlinesXField.get(); }
    UXTextField* yAxisMinField() const { return mYAxisMinField.get(); }
    UXTextField* yAxisMaxField() const { return mYAxisMaxField.get(); }
    UXTextField* numGridlinesYField() const { return mNumGridlinesYField.get(); }
    UXButton* useLogForXAxisButton() const { return mUseLogForXAxis.get(); }
    UXButton* showZeroDBLineButton() const { return mShowZeroDBLine.get(); }

private:
    void refreshOwner();
    void redrawGraph();

    UXRef<UXTextField> mXAxisMinField;
    UXRef<UXTextField> mXAxisMaxField;
    UXRef<UXTextField> mNumGridlinesXField;
    UXRef<UXButton> mUseLogForXAxis;
    UXRef<UXTextField> mYAxisMinField;
    UXRef<UXTextField> mYAxisMaxField;
    UXRef<UXTextField> mNumGridlinesYField;
    UXRef<UXButton> mShowZeroDBLine;
    UXRef<UXButton> mShowTooltip;
    UXWeak<OrvaneEQGraphView> mGraphView;
    double mPrevXAxisMin = 0;
    double mPrevXAxisMax = 0;
    uint32_t mPrevNumGridlines = 0;
};
