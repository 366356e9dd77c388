#pragma once
// AACEncodingViewSettingsController: the custom-settings sheet of the AAC converter editor. Its
// pop-ups and slider set format, strategy and bit rate or quality on the unit at once (through
// the view); the view refreshes the sheet (updateUI) for every value change while it is open.
// OK writes the sheet's settings once more; Cancel restores the three values found at opening.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"

class SNAACConverterCustomView;
class UXButton;
class UXPopUpButton;
class UXSlider;
class UXTabView;
class UXTextField;
class UXWindow;

class AACEncodingViewSettingsController : public UXObject {
    UX_CLASS(AACEncodingViewSettingsController, UXObject)
public:
    bool init() override { return true; }
    void setOwner(SNAACConverterCustomView* view);
    void updateUI();
    UXWindow* settingsSheet() const { return settingsSheetWindow.get(); }
    void setSettingsSheet(UXWindow* sheet);

    // Outlets.
    void setTypePopup(UXPopUpButton* popup);
    void setStrategyPopup(UXPopUpButton* popup);
    void setRateQualityTabView(UXTabView* tabView);
    void setBitratePopup(UXPopUpButton* popup);
    void setRateLabel(UXTextField* label);
    void setQualitySlider(UXSlider* slider);
    void setOKButton(UXButton* button);
    void setCancelButton(UXButton* button);
    UXPopUpButton* typePopupButton() const { return typePopup.get(); }
    UXPopUpButton* strategyPopupButton() const { return strategyPopup.get(); }
    UXPopUpButton* bitratePopupButton() const { return bitratePopup.get(); }
    UXSlider* qualitySliderControl() const { return qualitySlider.get(); }
    UXTabView* rateQualityTabViewObject() const { return rateQualityTabView.get(); }
    UXTextField* rateLabelField() const { return rateLabel.get(); }

    // Actions.
    void setType(UXObject* sender);
    void setStrategy(UXObject* sender);
    void setBitrate(UXObject* sender);
    void setQuality(UXObject* sender);
    void OKPressed(UXObject* sender);
    void cancelPressed(UXObject* sender);
    void settingsSheetDidEnd(UXWindow* sheet, long returnCode, void* contextInfo);

    float initialTypeValue() const { return initialType; }
    float initialStrategyValue() const { return initialStrategy; }
    float initialQualityOrRateValue() const { return initialQualityOrRate; }

private:
    UXWeak<SNAACConverterCustomView> owner;
    UXRef<UXWindow> settingsSheetWindow;
    UXRef<UXPopUpButton> typePopup;
    UXRef<UXPopUpButton> strategyPopup;
    UXRef<UXTabView> rateQualityTabView;
    UXRef<UXPopUpButton> bitratePopup;
    UXRef<UXTextField> rateLabel;
    UXRef<UXSlider> qualitySlider;
    UXRef<UXButton> OKButton;
    UXRef<UXButton> cancelButton;
    float initialType = 0;
    float initialStrategy = 0;
    float initialQualityOrRate = 0;
};
