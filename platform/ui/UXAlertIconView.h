#pragma once
// UXAlertIconView: the mark at the left of an alert, drawn from code: a blue disc with "i" for
// informational alerts, an amber triangle with "!" for warnings, a red octagon with "!" for
// critical ones.

#include "platform/ui/UXView.h"

enum UXAlertStyle : unsigned {
    UXAlertStyleWarning = 0,
    UXAlertStyleInformational = 1,
    UXAlertStyleCritical = 2,
};

class UXAlertIconView : public UXView {
    UX_CLASS(UXAlertIconView, UXView)
public:
    UXAlertIconView() = default;

    UXAlertStyle alertStyle() const { return mStyle; }
    void setAlertStyle(UXAlertStyle style);

    void drawRect(UXRect dirtyRect) override;

private:
    UXAlertStyle mStyle = UXAlertStyleWarning;
};
