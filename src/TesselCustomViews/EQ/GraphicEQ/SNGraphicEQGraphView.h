#pragma once
// SNGraphicEQGraphView: the band-slider area of the graphic EQ editor: 10 or 31 knobs standing at
// fixed band positions, each moved up and down over a -20..+20 dB scale. A plain view with its
// own margins, mapping, grid and labels (the two AxisSettings only hold counts, ranges, colours
// and label attributes). It stores no band values: drawing and dragging ask the owner for the
// gain of a band and hand new gains back to it.
//
// Mouse: a knob drags its band (Option: one fifth of the pointer's movement; gains snap to 0 dB
// within 0.25 dB and to the grid values within 0.1 dB), and the other selected bands follow by
// the same difference; beside the knobs a click selects (Command toggles, Shift extends the
// range from the anchor band) and a drag extends the range; Control-drag draws a curve, setting
// the band under the pointer. Gestures and the status line are reported by the notifications of
// GraphicEQNotifications.h.
//
// Band geometry, with W the graph width and n the band count: spacing s = int((W - 24) / (n - 1)),
// remainder r = floor(((W - 24) - (n - 1) s) / 2), knob centre x c(i) = graph x + r + 12 + i s.
// The band under a pointer is the one whose knob centre is nearest (within s / 2).

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXColor.h"
#include "platform/runloop/UXNotification.h"
#include "platform/ui/UXView.h"
#include "src/TesselCustomViews/EQ/GraphicEQ/SNGraphicEQGraphOwner.h"
#include "src/framework/AxisSettings.h"

#include <cstdint>
#include <vector>

class SNGraphicEQGraphView : public UXView {
    UX_CLASS(SNGraphicEQGraphView, UXView)
public:
    static constexpr double kMinimumWidth31 = 500;
    static constexpr double kMinimumWidth10 = 300;

    SNGraphicEQGraphView() = default;
    bool initWithFrame(UXRect frame) override;

    // The editor sends it when it leaves its superview; the graph has nothing to stop.
    void cleanup() {}
    bool mouseDownCanMoveWindow() const override { return false; }
    bool acceptsFirstMouse(UXEvent*) override { return true; }

    // Not retained; the owner clears it before it goes.
    void setOwner(SNGraphicEQGraphOwner* owner) { mOwner = owner; }
    SNGraphicEQGraphOwner* owner() const { return mOwner; }

    // --- properties -----------------------------------------------------------------------------
    bool show31Bands() const { return mShow31Bands; }
    // A different value empties the selection, forgets the anchor, clears the status line and
    // sets the band count; every call redraws.
    void setShow31Bands(bool value);
    double leftMargin() const { return mLeftMargin; }
    double rightMargin() const { return mRightMargin; }
    double topMargin() const { return mTopMargin; }
    double bottomMargin() const { return mBottomMargin; }
    void setLeftMargin(double margin);
    void setRightMargin(double margin);
    void setTopMargin(double margin);
    void setBottomMargin(double margin);
    UXRect graphFrame() const { return mGraphFrame; }
    AxisSettings* xAxisSettings() const { return mXAxisSettings.get(); }
    AxisSettings* yAxisSettings() const { return mYAxisSettings.get(); }
    bool isCurveDrawing() const { return mIsCurveDrawing; }
    int32_t activeBand() const { return mActiveBand; }
    int32_t anchorBand() const { return mAnchorBand; }
    // The selected band indexes in selection order (sorted at mouse-up when two or more).
    const std::vector<int32_t>& selectedBands() const { return mSelectedBands; }
    UXColor* knobColor() const { return mKnobColor.get(); }
    UXColor* highlightedKnobColor() const { return mHighlightedKnobColor.get(); }
    int32_t bandCount() const;

    // --- status line ----------------------------------------------------------------------------
    void setStatusString(UXString* text);
    void showToolTipForBand(uint32_t band, float value);
    void removeToolTip();

    // --- selection and unit values --------------------------------------------------------------
    void extendSelectionToBand(int32_t band);
    void clearSelection();
    // The unit reported a new gain: redraws the band's column and shows it in the status line,
    // except during a knob drag. Bands outside the shown set are ignored.
    void setBand(uint32_t band, float value);
    // A notification with "Parameter" (band) and "Value" (gain) in its user info: hands them to
    // the owner.
    void handleParameterValueChange(UXNotification* notification);

    // --- geometry -------------------------------------------------------------------------------
    void setFrameSize(UXSize size) override;
    void configureXGridSettings();
    void updateGraphFrame();
    double bandSpacing() const;
    double bandRemainder() const;
    double knobCenterX(int32_t band) const;
    // The band whose knob centre is nearest to x; -1 when none is within half a spacing.
    int32_t bandForX(double x) const;
    UXRect rectForBand(int32_t band) const;
    // The knob's 12 × 12 oval at a gain.
    UXRect knobRectForBand(int32_t band, float value) const;
    double locationForYValue(float value) const;
    float valueForYLocation(double y) const;
    float valueAtYGridIndex(int32_t index) const;
    // The band's nominal frequency in the current set.
    double frequencyForBand(int32_t band) const;

    // --- texts ----------------------------------------------------------------------------------
    UXRef<UXString> stringForValue(float value) const;
    UXRef<UXString> stringForXValue(float value) const { return stringForValue(value); }
    UXRef<UXString> stringForYValue(float value) const { return stringForValue(value); }
    UXRef<UXString> xAxisLabelStringForBand(int32_t band) const;
    // The label boxes and texts drawXAxisLabels draws, in band order.
    struct Label {
        UXRect box;
        UXRef<UXString> text;
    };
    std::vector<Label> xAxisLabelLayout() const;

    // --- drawing and mouse ----------------------------------------------------------------------
    // Draws the grid lines, labels and knobs that meet `dirtyRect` (the lines across every band
    // always).
    void drawRect(UXRect dirtyRect) override;
    void drawXAxisGrid();
    void drawYAxisGrid();
    void drawXAxisLabels();
    void drawYAxisLabels();
    void drawSelectedBands();
    void drawKnobs();
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

private:
    struct LabelPart {
        UXRef<UXString> value;
        UXRef<UXString> suffix;
    };
    LabelPart labelParts(int32_t band, bool* firstK) const;
    UXPoint eventPoint(UXEvent* event) const;
    float ownerValue(int32_t band) const;
    void ownerSet(float value, int32_t band);
    bool isSelected(int32_t band) const;
    void addToSelection(int32_t band);
    void postGesture(UXString* name);
    void announceSelectionOrBand();
    UXRef<UXString> localized(const char* key) const;
    // Whether something drawn in `box` (ink included) may reach into the area being drawn.
    bool meetsDrawnArea(UXRect box) const { return UXIntersectsRect(box, mDrawnArea); }

    SNGraphicEQGraphOwner* mOwner = nullptr;
    bool mShow31Bands = true;
    UXRef<AxisSettings> mXAxisSettings;
    UXRef<AxisSettings> mYAxisSettings;
    double mLeftMargin = 35;
    double mRightMargin = 10;
    double mTopMargin = 30;
    double mBottomMargin = 3;
    UXRect mGraphFrame = UXZeroRect;
    // The area drawRect draws; everything outside a drawRect.
    UXRect mDrawnArea = UXMakeRect(-1e300, -1e300, 2e300, 2e300);
    UXPoint mLastMousePoint = {0, 0};
    // The pointer of the previous event as it was, to tell a drag that did not move.
    UXPoint mLastPointer = {0, 0};
    int32_t mActiveBand = -1;
    int32_t mAnchorBand = -1;
    double mDragOffset = 0;
    double mSlowDragOrigin = 0;
    bool mWasSlowDragging = false;
    bool mInDrag = false;
    bool mIsCurveDrawing = false;
    UXRef<UXColor> mKnobColor;
    UXRef<UXColor> mHighlightedKnobColor;
    std::vector<int32_t> mSelectedBands;
    UXRef<UXDictionary> mHighlightedLabelXAxisAttributes;
};
