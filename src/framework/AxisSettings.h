#pragma once
// AxisSettings: everything about one axis of a graph — its value range, the range controls may
// take, linear or logarithmic scale, grid-line count and colours, and the look and units of its
// labels. Plain data: every field starts as 0, null or false, and changing a field redraws
// nothing by itself; the graph reads the fields at each mapping and drawing call.
//
// gridLineCount n is the number of interior grid lines: the axis has n + 1 divisions and grid
// indices run from 0 (start) to n + 1 (end). logBase 0 means a linear axis; otherwise each
// division spans one factor of the base, starting at minValue.
//
// Only the x axis reads abbreviateValues, drawFirstAndLastKOnly, suppressInitialUnit,
// showActiveArea, clipDisplayToMaxAllowed, minorLineColor and labelPosition; only the y axis
// reads centerValue and centerLineColor.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXColor.h"

#include <cstdint>

class AxisSettings : public UXObject {
    UX_CLASS(AxisSettings, UXObject)
public:
    AxisSettings() = default;

    // Colour of the axis line drawn by the graph's frame (x: bottom edge, y: left edge); null
    // draws the plain frame.
    UXColor* axisColor() const { return mAxisColor.get(); }
    void setAxisColor(UXColor* color) { mAxisColor = color; }
    // Grid lines at the interior grid indices.
    UXColor* majorLineColor() const { return mMajorLineColor.get(); }
    void setMajorLineColor(UXColor* color) { mMajorLineColor = color; }
    // x axis: five sub-steps per division; null draws none, and no shading of inactive ranges.
    UXColor* minorLineColor() const { return mMinorLineColor.get(); }
    void setMinorLineColor(UXColor* color) { mMinorLineColor = color; }
    // y axis: the line at centerValue; null draws none.
    UXColor* centerLineColor() const { return mCenterLineColor.get(); }
    void setCenterLineColor(UXColor* color) { mCenterLineColor = color; }
    // Not drawn by the base graph: subclasses draw guide lines through a selected point in it.
    UXColor* pointReferenceLineColor() const { return mPointReferenceLineColor.get(); }
    void setPointReferenceLineColor(UXColor* color) { mPointReferenceLineColor = color; }

    int32_t gridLineCount() const { return mGridLineCount; }
    void setGridLineCount(int32_t count) { mGridLineCount = count; }
    float minValue() const { return mMinValue; }
    void setMinValue(float value) { mMinValue = value; }
    float maxValue() const { return mMaxValue; }
    void setMaxValue(float value) { mMaxValue = value; }
    float minAllowedValue() const { return mMinAllowedValue; }
    void setMinAllowedValue(float value) { mMinAllowedValue = value; }
    float maxAllowedValue() const { return mMaxAllowedValue; }
    void setMaxAllowedValue(float value) { mMaxAllowedValue = value; }
    float centerValue() const { return mCenterValue; }
    void setCenterValue(float value) { mCenterValue = value; }
    float logBase() const { return mLogBase; }
    void setLogBase(float base) { mLogBase = base; }

    // x axis: the fill and both grids stop at maxAllowedValue, and the last label shows it.
    bool clipDisplayToMaxAllowed() const { return mClipDisplayToMaxAllowed; }
    void setClipDisplayToMaxAllowed(bool value) { mClipDisplayToMaxAllowed = value; }

    // Text attributes of the value labels (font, paragraph style, colour); the font's point size
    // also places the x labels.
    UXDictionary* valueLabelStringAttributes() const { return mValueLabelStringAttributes.get(); }
    void setValueLabelStringAttributes(UXDictionary* attributes) { mValueLabelStringAttributes = attributes; }
    UXDictionary* unitsLabelStringAttributes() const { return mUnitsLabelStringAttributes.get(); }
    void setUnitsLabelStringAttributes(UXDictionary* attributes) { mUnitsLabelStringAttributes = attributes; }
    // Unit text appended to labels ("Hz", "dB").
    UXString* unitsLabelString() const { return mUnitsLabelString.get(); }
    void setUnitsLabelString(UXString* text) { mUnitsLabelString = text; }

    // x axis: values above 1000 are shown divided by 1000 with the units "k" and "kHz".
    bool abbreviateValues() const { return mAbbreviateValues; }
    void setAbbreviateValues(bool value) { mAbbreviateValues = value; }
    // x axis: only labels whose unit text was just replaced carry a unit.
    bool drawFirstAndLastKOnly() const { return mDrawFirstAndLastKOnly; }
    void setDrawFirstAndLastKOnly(bool value) { mDrawFirstAndLastKOnly = value; }
    // x axis: the label at index 0 carries no unit.
    bool suppressInitialUnit() const { return mSuppressInitialUnit; }
    void setSuppressInitialUnit(bool value) { mSuppressInitialUnit = value; }
    // x axis: shade the ranges outside the allowed values and draw their bounds.
    bool showActiveArea() const { return mShowActiveArea; }
    void setShowActiveArea(bool value) { mShowActiveArea = value; }
    bool suppressLabels() const { return mSuppressLabels; }
    void setSuppressLabels(bool value) { mSuppressLabels = value; }
    // x axis: 1 places the labels above the graph, any other value in the bottom margin.
    int32_t labelPosition() const { return mLabelPosition; }
    void setLabelPosition(int32_t position) { mLabelPosition = position; }

private:
    UXRef<UXColor> mAxisColor;
    UXRef<UXColor> mMajorLineColor;
    UXRef<UXColor> mMinorLineColor;
    UXRef<UXColor> mCenterLineColor;
    UXRef<UXColor> mPointReferenceLineColor;
    int32_t mGridLineCount = 0;
    float mMinValue = 0;
    float mMaxValue = 0;
    float mMinAllowedValue = 0;
    float mMaxAllowedValue = 0;
    float mCenterValue = 0;
    float mLogBase = 0;
    bool mClipDisplayToMaxAllowed = false;
    UXRef<UXDictionary> mValueLabelStringAttributes;
    UXRef<UXDictionary> mUnitsLabelStringAttributes;
    UXRef<UXString> mUnitsLabelString;
    bool mAbbreviateValues = false;
    bool mDrawFirstAndLastKOnly = false;
    bool mSuppressInitialUnit = false;
    bool mShowActiveArea = false;
    bool mSuppressLabels = false;
    int32_t mLabelPosition = 0;
};
