#pragma once
// SNGenericParameterRow: one row of the generic parameter view: the parameter's name, its control
// (a slider for continuous parameters, a pop-up for indexed ones with names, a check box for
// booleans, a level bar for meters), the value as text with its unit label, and the range ends
// under the control. Clicking the value text edits it: typed text and Return set the parameter,
// Escape cancels.
//
// The row never calls the unit itself: it reports edits to its generic view, which frames them
// with gestures and sets the parameter with the row as sender; the row shows what the unit then
// reports.

#include "platform/base/UXWeak.h"
#include "platform/soundnode/SNGenericViewAppearance.h"
#include "platform/soundnode/SNGenericViewParameter.h"
#include "platform/ui/UXView.h"

#include <string>

class SNGenericView;

class SNGenericParameterRow : public UXView {
    UX_CLASS(SNGenericParameterRow, UXView)
public:
    static constexpr double rowHeight = 36;

    bool initWithFrame(UXRect frame) override { return UXView::initWithFrame(frame); }
    void configure(SNGenericView* owner, SNGenericViewParameter parameter, const SNGenericViewAppearance& appearance,
                   float value, bool valueKnown);

    const SNGenericViewParameter& parameter() const { return mParameter; }
    float value() const { return mValue; }
    // Shows a value the unit reported (ignored while the user drags this row's slider).
    void setDisplayedValue(float value);
    bool isTracking() const { return mTracking; }
    bool isEditing() const { return mEditing; }
    const std::string& editedText() const { return mEditText; }
    // The value as shown, with its unit label ("1000 Hz").
    std::string valueText() const;
    std::string minimumText() const;
    std::string maximumText() const;

    // Where the parts are, in the row's coordinates.
    UXRect nameRect() const;
    UXRect controlRect() const;
    UXRect valueRect() const;
    // The slider's knob centre for the current value.
    UXPoint knobCenter() const;

    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    void keyDown(UXEvent* event) override;
    bool acceptsFirstResponder() const override { return mEditing; }
    bool resignFirstResponder() override;

private:
    float valueAtX(double x) const;
    void beginEditing();
    void endEditing(bool commit);

    UXWeak<SNGenericView> mOwner;
    SNGenericViewParameter mParameter;
    SNGenericViewAppearance mAppearance;
    float mValue = 0;
    bool mValueKnown = false;
    bool mTracking = false;
    bool mEditing = false;
    std::string mEditText;
    std::string mMinText, mMaxText;
};
