#pragma once
// KMKnobView: the rotary knob of the knob-based editors and the sampler. On top of the simple
// knob it draws a track arc over 360 degrees less a dead gap, a value arc (wedge or stroke), tick
// marks or a background image, a caption, the min and max texts while hovered or edited, and an
// editable value field with a unit text under the knob; while dragged, or while the owner reports
// a gesture elsewhere, a highlight panel with a soft shadow surrounds knob, caption and value.
//
// Reporting: only user changes reach the owner (dragging in continuous mode, or a typed value);
// values the owner pushes in are shown but never sent back. A press in the dead gap shows the
// pop-up bar but starts no gesture.
//
// Archiving: encodeWithCoder / initWithCoder with the keys of the layout resources ("value",
// "minValue", "maxValue", "keyString", the colours as archived data, "knobDiameter", …).

#include "platform/base/UXCoder.h"
#include "platform/base/UXDictionary.h"
#include "platform/graphics/UXBackdropCache.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXNumberFormatter.h"
#include "platform/ui/UXTrackingArea.h"
#include "src/controls/KMKnobTextField.h"
#include "src/controls/KMSimpleKnobView.h"

#include <cstdint>
#include <string>

class KMKnobView : public KMSimpleKnobView, public UXCoding {
    UX_CLASS(KMKnobView, KMSimpleKnobView)
public:
    KMKnobView() = default;
    ~KMKnobView() override;

    bool initWithFrame(UXRect frame) override;
    virtual bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    // --- set-up --------------------------------------------------------------------------------
    // The look of a fresh knob (green fill, range −10…10, gap 60, …).
    void initialize();
    // Makes the caption, min, max and unit cells and (when the knob has none) the value field.
    void createCells();
    // Centres the value field and the unit text together under the knob.
    void updateValueRectangles();
    // Applies each style key present (KMKnobStyleKeys.h); absent keys keep the current setting.
    void setKnobStyleFromDictionary(const UXDictionary* style);

    // --- mapping (overrides) ---------------------------------------------------------------------
    double startAngle() const override;
    double endAngle() const;
    // False exactly for angles strictly inside the dead gap (taken modulo 360).
    bool isAngleLegal(double angle) const;
    double angleToValue(double angle) const;

    // --- value -------------------------------------------------------------------------------------
    void setControlValue(float newValue) override;
    void setMinValue(float v) override;
    void setMaxValue(float v) override;
    void setMaxDecimalDigits(int64_t digits) override;
    UXRef<UXString> valueAsString(float v) const;
    UXRef<UXString> valueAsString() const { return valueAsString(value); }
    UXRef<UXString> minValueAsString() const { return valueAsString(mMinValue); }
    UXRef<UXString> maxValueAsString() const { return valueAsString(mMaxValue); }
    UXRect minBoundingRect() const;

    // --- gestures and state (overrides) ---------------------------------------------------------
    void beginGesture() override;
    void endGesture() override;
    bool isControlledExternally() const { return controlledExternally; }
    void setHighlighted(bool value) override;
    void setEnabled(bool value) override;
    void setControllable(bool value) override;
    bool isEditingValue() const { return editingValue; }
    bool drawsMinMaxLabels() const { return drawMinMaxLabels; }

    // --- look ----------------------------------------------------------------------------------------
    void setOutlineColor(UXColor* color) override;
    void setLineColor(UXColor* color) override;
    void setFillColor(UXColor* color) override;
    void setHighlightColor(UXColor* color) override;
    void setValueColor(UXColor* color) override;
    UXColor* labelColor() const { return mLabelColor.get(); }
    void setLabelColor(UXColor* color);
    UXImage* backgroundImage() const { return mBackgroundImage.get(); }
    void setBackgroundImage(UXImage* image);
    int32_t fillStyle() const { return mFillStyle; }
    void setFillStyle(int32_t style);
    double knobDiameter() const { return mKnobDiameter; }
    void setKnobDiameter(double diameter);
    uint32_t numMarkers() const { return mNumMarkers; }
    void setNumMarkers(uint32_t count);
    bool allowTickMarksOnly() const { return ticksOnly; }
    void setAllowTickMarksOnly(bool value) { ticksOnly = value; }
    double initialTickPosition() const { return mInitialTickPosition; }
    void setInitialTickPosition(double angle);
    void setActiveRangeGap(double gap) override;
    void setKnobDirectionClockwise(bool value) override;
    double lineWidth() const { return mLineWidth; }
    void setLineWidth(double width);
    double outlineWidth() const { return mOutlineWidth; }
    void setOutlineWidth(double width);
    double markerLength() const { return mMarkerLength; }
    int32_t labelPosition() const { return mLabelPosition; }
    void setLabelPosition(int32_t position) { mLabelPosition = position; }
    bool isInverted() const { return mIsInverted; }
    void setIsInverted(bool value) { mIsInverted = value; }

    UXString* labelString() const { return mLabelString.get(); }
    void setLabelString(UXString* text);
    bool hasLabel() const { return mHasLabel; }
    void setHasLabel(bool value);
    UXRef<UXString> valueUnitLabel() const;
    void setValueUnitLabel(UXString* text);

    // --- parts (for editors and tests) -------------------------------------------------------------
    KMKnobTextField* valueTextField() const { return valueField.get(); }
    UXNumberFormatter* valueFormatter() const;
    UXCell* labelTextCell() const { return labelCell.get(); }
    UXCell* minTextCell() const { return minValueCell.get(); }
    UXCell* maxTextCell() const { return maxValueCell.get(); }
    UXCell* unitTextCell() const { return unitCell.get(); }
    UXRect labelRectangle() const { return labelRect; }
    UXRect minRectangle() const { return minRect; }
    UXRect maxRectangle() const { return maxRect; }
    UXRect valueRectangle() const { return valueRect; }
    UXRect unitRectangle() const { return unitRect; }
    UXBezierPath* controlOutlinePath() const { return mControlOutlinePath.get(); }
    // The track arc, built on first use; also the knob's hit area (closed across the gap).
    UXBezierPath* trackArcPath();
    UXTrackingArea* knobTrackingArea() const { return mKnobTrackingArea.get(); }

    // --- actions and notifications ------------------------------------------------------------------
    void textValueChanged(UXObject* sender);
    void valueFieldBeginEditing(UXNotification* notification);
    void valueFieldEndedEditing(UXNotification* notification);

    // --- view ------------------------------------------------------------------------------------------
    void updateHighlightPath();
    void drawHighlightPath();
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    void mouseEntered(UXEvent* event) override;
    void mouseExited(UXEvent* event) override;
    void willRemoveSubview(UXView* subview) override;
    // A value field added after creation (the one a layout resource holds for an archived
    // knob) replaces the knob's own.
    void didAddSubview(UXView* subview) override;

private:
    void setUpValueField();
    void observeValueField();
    void showValueInField();
    void applyFormatterLimits();
    void replaceTrackingArea();
    void redrawHighlightArea();
    double arcRadius() const;
    double pointerLength() const;
    UXRef<UXNumberFormatter> makeDecimalFormatter() const;
    UXRef<UXCell> makeTextCell(double fontSize, UXTextAlignment alignment, UXLineBreakMode mode) const;
    float clampedToRange(float v) const;

    double mKnobDiameter = 0;
    uint32_t mNumMarkers = 0;
    bool ticksOnly = false;
    int32_t mLabelPosition = 0;
    UXRef<UXColor> mLabelColor;
    double mInitialTickPosition = 0;
    double mMarkerLength = 3; // always 3, archived knobs included
    double mLineWidth = 0;
    double mOutlineWidth = 0;
    UXRef<UXImage> mBackgroundImage;
    // The background image as drawn (scaled and filtered over what lies below), kept as pixels
    // and copied while image, frame, opacity, place and the pixels below stay the same.
    UXBackdropCache mBackgroundImageCache;
    std::string mBackgroundImageKey; // the look the image was last drawn in
    bool mHasLabel = false;
    bool controlledExternally = false;
    bool drawMinMaxLabels = false;
    bool editingValue = false;
    bool isInited = false;
    bool mIsInverted = false;
    int32_t mFillStyle = 0;
    UXRef<UXTrackingArea> mKnobTrackingArea;
    UXRef<UXCell> labelCell;
    UXRef<UXCell> minValueCell;
    UXRef<UXCell> maxValueCell;
    UXRef<UXCell> unitCell;
    UXRef<KMKnobTextField> valueField;
    UXRef<UXString> mLabelString;
    UXRect labelRect;
    UXRect minRect;
    UXRect maxRect;
    UXRect valueRect;
    UXRect unitRect;
    UXRef<UXBezierPath> mControlOutlinePath;
    UXRef<UXBezierPath> trackArc;
    UXRef<UXNumberFormatter> boundsFormatter; // shared by the min and max texts
    bool mMinBoundSet = false;                // min was changed through its setter (or archived)
    bool mMaxBoundSet = false;                // max likewise
    bool adoptingField = false;               // swapping value fields: keep observing
};
