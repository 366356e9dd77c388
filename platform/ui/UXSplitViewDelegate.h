#pragma once
// What a split view asks its delegate (an object set through setDelegate, held weakly; the
// delegate derives from this interface as well as from UXObject). Each answer is taken in single
// precision. Every method is optional; the defaults leave the proposal as it is.

class UXSplitView;

class UXSplitViewDelegate {
public:
    virtual ~UXSplitViewDelegate() = default;
    virtual float splitViewConstrainMinCoordinate(UXSplitView*, float proposedMinimum, int dividerIndex)
    {
        return proposedMinimum;
    }
    virtual float splitViewConstrainMaxCoordinate(UXSplitView*, float proposedMaximum, int dividerIndex)
    {
        return proposedMaximum;
    }
    virtual float splitViewConstrainSplitPosition(UXSplitView*, float proposedPosition, int dividerIndex)
    {
        return proposedPosition;
    }
};
