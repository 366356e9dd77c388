/*
 * Connects the controls of the settings sheet with the parameters of the view. setOwner remembers
 * the current values and fills the controls, which therefore have to be set before it. Each
 * control action then writes its value to the view at once, while the sheet is still open. OK and
 * Cancel merely end the sheet with 1 or 0, and settingsSheetDidEnd either writes the controls once
 * more or puts the remembered values back.
 */
#include "src/TesselCustomViews/AACConverter/AACEncodingViewSettingsController.h"

#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTabView.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXWindow.h"
#include "src/TesselCustomViews/AACConverter/AACConverterStrings.h"
#include "src/TesselCustomViews/AACConverter/SNAACConverterCustomView.h"

#include <cmath>

namespace {

// A parameter value as an item index; values beyond every list give -1.
long itemIndex(float value) { return std::isfinite(value) && std::fabs(value) < 1e6f ? static_cast<long>(value) : -1; }

} // namespace

void AACEncodingViewSettingsController::setSettingsSheet(UXWindow* sheet) { settingsSheetWindow = sheet; }
void AACEncodingViewSettingsController::setTypePopup(UXPopUpButton* popup) { typePopup = popup; }
void AACEncodingViewSettingsController::setStrategyPopup(UXPopUpButton* popup) { strategyPopup = popup; }
void AACEncodingViewSettingsController::setRateQualityTabView(UXTabView* tabView) { rateQualityTabView = tabView; }
void AACEncodingViewSettingsController::setBitratePopup(UXPopUpButton* popup) { bitratePopup = popup; }
void AACEncodingViewSettingsController::setRateLabel(UXTextField* label) { rateLabel = label; }
void AACEncodingViewSettingsController::setQualitySlider(UXSlider* slider) { qualitySlider = slider; }
void AACEncodingViewSettingsController::setOKButton(UXButton* button) { OKButton = button; }
void AACEncodingViewSettingsController::setCancelButton(UXButton* button) { cancelButton = button; }

void AACEncodingViewSettingsController::setOwner(SNAACConverterCustomView* view)
{
    owner = view;
    if (!view)
        return;
    // Kept for Cancel. Rate and quality share one parameter, so one value is enough, and
    // initialStrategy tells which of the two it is.
    initialType = view->getFormat();
    initialStrategy = view->getStrategy();
    initialQualityOrRate = view->getParameterValue(kAACRateQualityParameter);
    // The third entry goes when the view reports no HEV2. With two entries left, a second call
    // removes nothing more.
    if (!view->hasHEV2() && typePopup && typePopup->numberOfItems() >= 3)
        typePopup->removeItemAtIndex(2);
    updateUI();
}

void AACEncodingViewSettingsController::updateUI()
{
    UXRef<SNAACConverterCustomView> view = owner.lock();
    if (!view)
        return;
    const float format = view->getFormat();
    const float strategy = view->getStrategy();
    const float value = view->getParameterValue(kAACRateQualityParameter);
    // itemIndex drops a fraction and gives -1 for NaN, infinity and magnitudes from a million up.
    // It tests before the cast, which is undefined for values a long cannot hold.
    long type = itemIndex(format);
    if (typePopup) {
        // A format past the end of the list, such as 2 once the third entry is removed, is shown
        // as entry 1. The view keeps its value here, but OK would write entry 1.
        if (type >= static_cast<long>(typePopup->numberOfItems()))
            type = 1;
        typePopup->selectItemAtIndex(type);
    }
    if (strategyPopup)
        strategyPopup->selectItemAtIndex(itemIndex(strategy));
    if (rateLabel)
        rateLabel->setStringValue(AACLocalizedString(strategy == 1 ? "Base Bit Rate:" : "Bit Rate:").get());
    // The strategy decides how the shared value is read: as an entry of the bit-rate list on tab 0
    // or as the slider position on tab 1.
    if (strategy != kAACStrategyVBR) {
        if (rateQualityTabView)
            rateQualityTabView->selectTabViewItemAtIndex(0);
        if (bitratePopup)
            bitratePopup->selectItemAtIndex(itemIndex(value));
    } else {
        if (rateQualityTabView)
            rateQualityTabView->selectTabViewItemAtIndex(1);
        if (qualitySlider)
            qualitySlider->setFloatValue(value);
    }
    // HE formats have one strategy, shown as ABR.
    if (strategyPopup) {
        // Overrides the selection made above for types other than 0, including an unknown -1. This
        // changes the display, not the view's strategy.
        if (type != 0) {
            strategyPopup->selectItemAtIndex(0);
            strategyPopup->setEnabled(false);
        } else {
            strategyPopup->setEnabled(true);
        }
    }
}

void AACEncodingViewSettingsController::setType(UXObject*)
{
    if (UXRef<SNAACConverterCustomView> view = owner.lock(); view && typePopup)
        view->setFormat(static_cast<float>(typePopup->indexOfSelectedItem()));
}

void AACEncodingViewSettingsController::setStrategy(UXObject*)
{
    if (UXRef<SNAACConverterCustomView> view = owner.lock(); view && strategyPopup)
        view->setStrategy(static_cast<float>(strategyPopup->indexOfSelectedItem()));
}

void AACEncodingViewSettingsController::setBitrate(UXObject*)
{
    if (UXRef<SNAACConverterCustomView> view = owner.lock(); view && bitratePopup)
        view->setRate(static_cast<float>(bitratePopup->indexOfSelectedItem()));
}

void AACEncodingViewSettingsController::setQuality(UXObject*)
{
    // The slider is read as a whole number, so a fractional value shown by updateUI loses its
    // fraction here.
    if (UXRef<SNAACConverterCustomView> view = owner.lock(); view && qualitySlider)
        view->setQuality(static_cast<float>(qualitySlider->intValue()));
}

void AACEncodingViewSettingsController::OKPressed(UXObject*)
{
    if (settingsSheetWindow)
        UXApplication::sharedApplication()->endSheet(settingsSheetWindow, 1);
}

void AACEncodingViewSettingsController::cancelPressed(UXObject*)
{
    if (settingsSheetWindow)
        UXApplication::sharedApplication()->endSheet(settingsSheetWindow, 0);
}

void AACEncodingViewSettingsController::settingsSheetDidEnd(UXWindow* sheet, long returnCode, void*)
{
    UXRef<AACEncodingViewSettingsController> keep(this);
    if (UXRef<SNAACConverterCustomView> view = owner.lock()) {
        // Format and strategy are written before the rate or quality, as the strategy decides
        // which of those two applies. Missing controls count as 0.
        if (returnCode == 1) {
            const long strategy = strategyPopup ? strategyPopup->indexOfSelectedItem() : 0;
            view->setFormat(static_cast<float>(typePopup ? typePopup->indexOfSelectedItem() : 0));
            view->setStrategy(static_cast<float>(strategy));
            if (strategy != 2)
                view->setRate(static_cast<float>(bitratePopup ? bitratePopup->indexOfSelectedItem() : 0));
            else
                view->setQuality(static_cast<float>(qualitySlider ? qualitySlider->intValue() : 0));
        } else {
            // Needed because the control actions have already changed the view while the sheet was
            // open.
            view->setFormat(initialType);
            view->setStrategy(initialStrategy);
            if (initialStrategy != kAACStrategyVBR)
                view->setRate(initialQualityOrRate);
            else
                view->setQuality(initialQualityOrRate);
        }
        view->updatePopup();
        view->configSheetDidClose();
    }
    // Done even if the view is gone, so that the ended sheet does not stay on screen.
    if (sheet)
        sheet->orderOut();
}
