#pragma once
// FilterControl: one draggable band of a filter on an EQ response graph. A plain object, not a
// view: the graph owns it, draws it, hit-tests it and hands it the drags. It is bound to up to
// three parameters: param1 the horizontal position (a frequency), param2 the vertical position
// (a gain or resonance), param3 a width (cents, octaves or Q) or, for the bands at either end of
// a multi-section filter, a filter-type index. Unused slots hold kSNNoParameter.
//
// The control never sets a parameter itself: it reports new values to the graph
// (parameterValueChanged / parameterValuesChanged), the graph posts them to the editor, the
// editor sets the unit and, when the unit's value event comes back, has the graph place the
// control with setParam. During a drag only the knob follows the pointer at once; bounds, width
// area and balloon follow the reported values.
//
// Types: 0 point, 1 region, 2 region X/Y, 3 initial band, 4 final band, 5 horizontal point.
// Hit parts: 0 none, 1 knob, 2 left edge, 3 right edge, 4 body (edges and body exist for the
// region types only).

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"
#include "src/TesselCustomViews/EQ/SNViewParameterDataSource.h"

#include <cstdint>

class OrvaneEQGraphView;
class UXColor;
class UXNotification;
class UXWindow;

enum FilterControlType : int32_t {
    kFilterPointControl = 0,
    kFilterRegionControl = 1,
    kFilterRegionXYControl = 2,
    kFilterInitialBandControl = 3,
    kFilterFinalBandControl = 4,
    kFilterHorizontalPointControl = 5,
};

enum FilterControlPart : int32_t {
    kFilterPartNone = 0,
    kFilterPartKnob = 1,
    kFilterPartLeftEdge = 2,
    kFilterPartRightEdge = 3,
    kFilterPartBody = 4,
};

class FilterControl : public UXObject {
    UX_CLASS(FilterControl, UXObject)
public:
    FilterControl() = default;
    ~FilterControl() override;

    using UXObject::init;
    bool init(OrvaneEQGraphView* view, SNViewParameterDataSource* dataSource, int32_t type, uint32_t param1ID,
              uint32_t param2ID, uint32_t param3ID)
    {
        return initWithView(view, dataSource, type, param1ID, param2ID, param3ID);
    }
    // The graph (not retained), the editor answering the questions (not retained), the type and
    // the three IDs. Sets the guides by type and asks the width type of param3.
    virtual bool initWithView(OrvaneEQGraphView* view, SNViewParameterDataSource* dataSource, int32_t type,
                              uint32_t param1ID, uint32_t param2ID, uint32_t param3ID);

    // --- state ----------------------------------------------------------------------------------
    int32_t type() const { return mType; }
    // A new type disables the control (without the effects of setEnabled) and closes its balloon.
    void setType(int32_t type);
    bool enabled() const { return mEnabled; }
    // Enabling makes the control the active one and shows its balloon (unless hidden).
    void setEnabled(bool flag);
    bool bypassed() const { return mBypassed; }
    void setBypassed(bool flag);
    bool highlighted() const { return mHighlighted; }
    void setHighlighted(bool flag);
    bool isToolTipVisible() const { return mToolTip != nullptr; }
    OrvaneSN_ToolTipWindow* toolTip() const { return mToolTip.get(); }
    void removeTooltip();
    // YES closes a shown balloon; the flag is kept either way.
    void hideTooltip(bool flag);
    bool tooltipHidden() const { return mHideTooltip; }

    uint32_t param1() const { return mParam1; }
    void setParam1(uint32_t parameter) { mParam1 = parameter; }
    uint32_t param2() const { return mParam2; }
    void setParam2(uint32_t parameter) { mParam2 = parameter; }
    uint32_t param3() const { return mParam3; }
    void setParam3(uint32_t parameter) { mParam3 = parameter; }
    int32_t widthParamType() const { return mWidthParamType; }
    bool drawVerticalGuide() const { return mDrawVerticalGuide; }
    bool drawHorizontalGuide() const { return mDrawHorizontalGuide; }

    // --- geometry (graph coordinates) ------------------------------------------------------------
    UXPoint knobLocation() const { return mKnobLocation; }
    // Distance from the knob to each width edge.
    double widthPixels() const { return mWidthPixels; }
    UXRect controlBounds() const { return mControlBounds; }
    UXPoint clickOffset() const { return mClickOffset; }

    // Places the control for a new value of one of its parameters; a value outside the data
    // source's limits (or not a number) leaves it where it is.
    void setParam(uint32_t parameter, float value);
    // Re-places the control from the data source's current values.
    void update();

    // --- drawing and events ----------------------------------------------------------------------
    // Draws into the current graphics context (the graph's); the rectangle is not used.
    void drawRect(UXRect rect);
    // The part under a point in graph coordinates.
    int32_t hitTest(UXPoint point);
    // Turns a drag of a part to a target point into reported values, clamped to the limits.
    void moveControl(UXPoint target, int32_t part);
    // Observer of the balloon's typed-value and pop-up notifications.
    void handleParameterValueChange(UXNotification* notification);
    // Ranks two hit parts: -1 when b ranks better than a (the lower part number, the two edges
    // equal, no hit worst), 1 when a ranks better, 0 when equal.
    static int compare(int32_t a, int32_t b);

private:
    SNViewParameterDataSource* dataSource() const;
    float valueOf(uint32_t parameter) const;
    float minOf(uint32_t parameter) const;
    float maxOf(uint32_t parameter) const;
    bool isRegionType() const { return mType == kFilterRegionControl || mType == kFilterRegionXYControl; }
    bool isBandType() const { return mType == kFilterInitialBandControl || mType == kFilterFinalBandControl; }
    // Pixels from the knob to each edge for a width value; false when the width type leaves the
    // width unchanged or the arithmetic fails.
    bool widthPixelsForValue(float value, bool roundQ, double* pixels) const;
    void setRegionBounds(const OrvaneEQGraphView* graph);
    void setBandBounds(const OrvaneEQGraphView* graph);
    // The balloon's anchor for the current knob, in screen coordinates.
    UXPoint toolTipAnchor(const OrvaneEQGraphView* graph, UXPoint graphPoint) const;
    void showToolTip(OrvaneEQGraphView* graph);
    void drawKnob(const OrvaneEQGraphView* graph, UXRect area, UXPoint k);
    void drawWidthArea(const OrvaneEQGraphView* graph, UXRect area, UXPoint k);
    void drawBandArea(const OrvaneEQGraphView* graph, UXRect area, UXPoint k);
    UXColor* normalKnobColor(const OrvaneEQGraphView* graph) const;

    UXWeak<OrvaneEQGraphView> mView;
    SNViewParameterDataSource* mDataSource = nullptr;
    // Set when the data source is a toolkit object: questions stop once it is gone.
    UXWeak<UXObject> mDataSourceObject;
    bool mDataSourceIsObject = false;
    uint32_t mParam1 = kSNNoParameter;
    uint32_t mParam2 = kSNNoParameter;
    uint32_t mParam3 = kSNNoParameter;
    bool mEnabled = false;
    bool mBypassed = false;
    bool mHighlighted = false;
    bool mDrawVerticalGuide = false;
    bool mDrawHorizontalGuide = false;
    bool mHideTooltip = false;
    int32_t mType = kFilterPointControl;
    int32_t mWidthParamType = kSNWidthTypeNone;
    UXRef<OrvaneSN_ToolTipWindow> mToolTip;
    // The window the balloon was added to as a child.
    UXWeak<UXWindow> mToolTipParent;
    UXPoint mKnobLocation;
    double mWidthPixels = 0;
    UXRect mControlBounds;
    UXPoint mClickOffset;
};
