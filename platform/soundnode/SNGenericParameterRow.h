#pragma once
// SNGenericParameterRow: one row of the generic parameter view, made of toolkit controls: the
// parameter's name, its control (a slider for continuous parameters, a pop-up for indexed ones
// with names, a check box for booleans, a read-only slider for meters), an editable value field
// with the unit label beside it, and the range ends under the slider. The columns shrink with
// the row's width (the control most, the texts truncating with an ellipsis), so nothing overlaps
// at any width an editor gives the view.
//
// The row never calls the unit itself: it reports edits to its generic view, which frames them
// with gestures and sets the parameter with the control as sender; the row shows what the unit
// then reports.

#include "platform/base/UXWeak.h"
#include "platform/soundnode/SNGenericViewAppearance.h"
#include "platform/soundnode/SNGenericViewParameter.h"
#include "platform/ui/UXView.h"

#include <string>

class SNGenericView;
class SNGenericSlider;
class UXButton;
class UXControl;
class UXPopUpButton;
class UXTextField;

class SNGenericParameterRow : public UXView {
    UX_CLASS(SNGenericParameterRow, UXView)
public:
    static constexpr double rowHeight = 36;

    SNGenericParameterRow();
    ~SNGenericParameterRow() override;

    bool initWithFrame(UXRect frame) override { return UXView::initWithFrame(frame); }
    void configure(SNGenericView* owner, SNGenericViewParameter parameter, const SNGenericViewAppearance& appearance,
                   float value, bool valueKnown);

    const SNGenericViewParameter& parameter() const { return mParameter; }
    float value() const { return mValue; }
    // Shows a value the unit reported (the slider keeps following the mouse while dragged, and a
    // value being typed is left alone).
    void setDisplayedValue(float value);
    // The value as shown, with its unit label ("1000 Hz").
    std::string valueText() const;
    std::string minimumText() const { return mMinText; }
    std::string maximumText() const { return mMaxText; }

    // The control that edits the value (slider, pop-up or check box) and the value field.
    UXControl* control() const;
    SNGenericSlider* slider() const { return mSlider.get(); }
    UXPopUpButton* popUpButton() const { return mPopUp.get(); }
    UXButton* checkBox() const { return mCheckBox.get(); }
    UXTextField* valueField() const { return mValueField.get(); }

    void resizeSubviewsWithOldSize(UXSize oldSize) override;

    // The widths the value field and the units label want for their texts (0 for a row without
    // them); the generic view gives every row the largest of each, so the columns line up.
    struct ColumnWidths {
        double value = 0, units = 0;
    };
    ColumnWidths preferredColumnWidths() const;
    void setSharedColumnWidths(ColumnWidths widths);

private:
    struct Widths {
        double name = 0, control = 0, value = 0, units = 0;
    };
    // The widths of the row's columns for a row this wide.
    Widths widthsFor(double rowWidth) const;
    // The width a label needs for the text at that size of the system font.
    static double textWidth(const std::string& text, double fontSize);
    void build();
    void layout();
    void showValue();
    void controlChanged(UXControl* sender, float value, bool framed);
    UXRef<UXTextField> label(const std::string& text, UXColor* color, double fontSize);

    UXWeak<SNGenericView> mOwner;
    SNGenericViewParameter mParameter;
    SNGenericViewAppearance mAppearance;
    float mValue = 0;
    bool mValueKnown = false;
    std::string mMinText, mMaxText;
    ColumnWidths mSharedColumns;
    UXRef<UXTextField> mName, mMin, mMax, mUnits, mValueField;
    UXRef<SNGenericSlider> mSlider;
    UXRef<UXPopUpButton> mPopUp;
    UXRef<UXButton> mCheckBox;
};
