#pragma once
// SNViewToolTipHandling: adopted by the graph views and controls that own value balloons. They
// hear through it that typing began in their balloon and that a typed value was applied; each
// call names the balloon window.

class OrvaneSN_ToolTipWindow;

class SNViewToolTipHandling {
public:
    virtual ~SNViewToolTipHandling() = default;
    virtual void handleToolTipTextBeganEditing(OrvaneSN_ToolTipWindow* toolTip) = 0;
    virtual void handleToolTipTextEndedEditing(OrvaneSN_ToolTipWindow* toolTip) = 0;
};
