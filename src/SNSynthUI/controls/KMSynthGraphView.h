#pragma once
// KMSynthGraphView: how a modulation connection or a performance-parameter mapping scales its
// input onto its destination. The vertical axis spans the destination's range; two round handles
// at the left and right edges of the graph rectangle stand at the heights of the route's minimum
// and maximum; between them a straight line or, with drawsCustomCurve, the transform curve the
// sampler unit computes for the connection (read through the arbitrator). Dragging a handle
// changes the minimum or the maximum and is reported by the six notifications below, all posted
// on the default centre with the graph as object and no user info.
//
// Handle values: point1 (left) shows max when inverted, min otherwise; point2 the other. The
// begin and end notifications follow the handle (left Min, right Max), the change notifications
// follow the value.
//
// A zero-height range (both limits equal) puts both handles at the bottom of the graph
// rectangle, draws neither line nor curve and ignores drags, so no NaN reaches a value, a
// notification or the drawing.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/soundnode/SNSamplerRecords.h"
#include "src/framework/OrvaneSNGraphView.h"

#include <cstdint>
#include <memory>

class SNArbitrator;

UXString* kKMSynthGraphBeginChangeMin();
UXString* kKMSynthGraphBeginChangeMax();
UXString* kKMSynthGraphChangeMin();
UXString* kKMSynthGraphChangeMax();
UXString* kKMSynthGraphEndChangeMin();
UXString* kKMSynthGraphEndChangeMax();

class KMSynthGraphView : public OrvaneSNGraphView {
    UX_CLASS(KMSynthGraphView, OrvaneSNGraphView)
public:
    KMSynthGraphView() = default;

    // The shared graph's initialisation, then: black fill, border (0, 0.57, 0.27), y axis -10..10
    // with a dark grey centre line at 0, no x grid and no x labels, margins 4 left, bottom and
    // right, biPolar on, custom curve off.
    bool initWithFrame(UXRect frame) override;

    // The vertical range (the destination's limits). Both non-zero, opposite and of one size
    // gives the dark grey centre line at 0; anything else no line. The handles are placed again
    // on the stored values, so they follow the new range.
    void setGraphMinValue(float minimum, float maximum);
    // Stores the two handle values (unchecked against the range) and places the handles.
    void setMinLimit(float minimum, float maximum);
    float minValue() const { return min; }
    float maxValue() const { return max; }

    bool biPolar() const { return mBiPolar; }
    void setBiPolar(bool biPolar);
    bool inverted() const { return mInverted; }
    // Places the handles again on the stored values.
    void setInverted(bool inverted);

    bool drawsCustomCurve() const { return mDrawsCustomCurve; }
    // On: a buffer of 1024 zeroed bins whose first n x run evenly from 0 to 1, n = half the
    // larger side of the view (at most 1024), bin n's x -1 as the end mark when n < 1024. Off:
    // the buffer goes. The same value again does nothing.
    void setDrawsCustomCurve(bool draws);
    // Reads the connection's curve into the buffer (property 4308) and rebuilds the path; a
    // failed read (or no arbitrator) logs one line and keeps the buffer. Without a buffer it does
    // nothing.
    void fetchCurveDataFromArbitrator(SNArbitrator* arbitrator, uint32_t connectionID);
    // Rebuilds the curve path from the buffer: curve value 0 at the minimum handle's height, 1
    // at the maximum's; values are taken as -1..1 (remapped to 0..1) when biPolar or when the
    // first or last is below 0. Steps under 0.2 pixel are left out, so a flat run is one segment.
    void updateCurve();

    // What the curve is drawn from (null / 0 while the custom curve is off) and the path last
    // built.
    const SNSamplerCurveBin* curveData() const { return mCurveData.get(); }
    uint32_t numDataPoints() const { return mNumDataPoints; }
    UXBezierPath* curvePath() const { return mCurvePath.get(); }
    UXPoint point1() const { return mPoint1; }
    UXPoint point2() const { return mPoint2; }
    bool mouseDownInPoint1() const { return mMouseDownInPoint1; }
    bool mouseDownInPoint2() const { return mMouseDownInPoint2; }

    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    // A new graph rectangle places the handles again.
    void updateGraphFrame() override;

private:
    // Both limits of the vertical range equal (or not finite apart): nothing can be mapped.
    bool hasZeroHeightRange() const;
    // The height of a handle value; the bottom of the graph rectangle for a zero-height range.
    double handleLocation(float value) const;
    void placeHandles();
    // Posts one of the graph's notifications, keeping the graph alive through the observers.
    void post(UXString* name);

    bool mDrawsCustomCurve = false;
    std::unique_ptr<SNSamplerCurveBin[]> mCurveData;
    UXRef<UXBezierPath> mCurvePath;
    uint32_t mNumDataPoints = 0;
    float min = 0;
    float max = 0;
    UXPoint lastMousePoint = UXZeroPoint;
    double dragOffset = 0;
    bool mBiPolar = false;
    bool mInverted = false;
    UXPoint mPoint1 = UXZeroPoint;
    UXPoint mPoint2 = UXZeroPoint;
    bool mMouseDownInPoint1 = false;
    bool mMouseDownInPoint2 = false;
};
