#pragma once
// Answered by the editor that holds a graph preferences panel: after an axis range changes the
// editor places its band controls and other graph-bound controls again.

class EQGraphControlsRefreshing {
public:
    virtual ~EQGraphControlsRefreshing() = default;
    virtual void refreshControls() = 0;
};
