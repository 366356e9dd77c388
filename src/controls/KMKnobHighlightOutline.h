#pragma once
// The outline of a knob's highlight panel: one closed shape made of the circle around the knob,
// a box around the caption above it (all corners rounded) and a box around the value and unit
// texts below it (top corners rounded, bottom corners square). The shapes are joined where their
// edges cross the circle, so the outline is the boundary of their union.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXRef.h"
#include "platform/graphics/UXBezierPath.h"

struct KMKnobHighlightOutline {
    UXPoint centre;
    double radius = 0;
    bool hasCaptionBox = false;
    UXRect captionBox; // rounded with cornerRadius on every corner
    UXRect valueBox;   // rounded with cornerRadius on its top corners
    double cornerRadius = 4;

    // Whether the line of the value box's top edge crosses the circle.
    bool valueBoxTopCrossesCircle() const;
    // The outline. A box that does not reach the circle is stretched towards it until it does,
    // so the panel stays one shape.
    UXRef<UXBezierPath> path() const;
};
