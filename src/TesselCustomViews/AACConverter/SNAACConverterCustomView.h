#pragma once
// SNAACConverterCustomView: the AAC round-trip converter's editor. A plain toolkit view with its
// own unit handle and event listener. The encoder pop-up offers the unit's four factory presets
// (recognised by their settings), remembered custom settings (entries from index 5, at most 16
// items in all) and "Custom…", which opens the custom-settings sheet; the tab view (whose
// delegate the view is) holds the audition tab (0) and the listening-test tab (1), each with its
// controller, prepared only while its tab is shown. Key presses become the hot-key notifications
// (keyBindings); the settings button opens the hot-key sheet. The view's height follows the tab:
// 195 (audition, details hidden), 369 (details shown), 255 (listening test); a host that resizes
// the view only picks the tab or the details that way.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/soundnode/SNEventListener.h"
#include "platform/ui/UXTabViewDelegate.h"
#include "platform/ui/UXView.h"
#include "src/TesselCustomViews/AACConverter/SNAACPeakStats.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AACEncodingViewAuditionController;
class AACEncodingViewKeyController;
class AACEncodingViewSettingsController;
class AACEncodingViewTabController;
class SNUnit;
class UXButton;
class UXMenuItem;
class UXPopUpButton;
class UXTabView;
class UXTabViewItem;
class UXWindow;

class SNAACConverterCustomView : public UXView, public UXTabViewDelegate {
    UX_CLASS(SNAACConverterCustomView, UXView)
public:
    static constexpr double kNotificationInterval = 0.05;
    static constexpr double kValueGranularity = 0.05;
    static constexpr size_t kMaxPopupItems = 16;
    static constexpr size_t kCustomEntryIndex = 5;
    static constexpr int kHelpTagAudition = 1000;
    static constexpr int kHelpTagListeningTest = 1001;
    static constexpr const char* kAuditionHelpAnchor = "mh40752";
    static constexpr const char* kListeningTestHelpAnchor = "mh40748";
    // Keys of the items' settings dictionaries.
    static constexpr const char* kFormatKey = "Format";
    static constexpr const char* kStrategyKey = "Strategy";
    static constexpr const char* kRateQualityKey = "RateQuality";
    // The bit-rate table, kbps.
    static constexpr int kBitRates[17] = {16, 20, 24, 32, 40, 48, 56, 64, 80, 96, 128, 160, 192, 224, 256, 288, 320};

    SNAACConverterCustomView() = default;
    ~SNAACConverterCustomView() override;
    bool initWithFrame(UXRect frame) override;

    // Outlets.
    void setAuditionController(AACEncodingViewAuditionController* controller);
    void setListeningTestController(AACEncodingViewTabController* controller);
    void setKeyController(AACEncodingViewKeyController* controller);
    void setSettingsController(AACEncodingViewSettingsController* controller);
    void setSettingsButton(UXButton* button);
    void setEncoderPopup(UXPopUpButton* popup);
    void setTabView(UXTabView* tabView);
    AACEncodingViewAuditionController* auditionControllerObject() const;
    AACEncodingViewSettingsController* settingsControllerObject() const;
    AACEncodingViewKeyController* keyControllerObject() const;
    UXButton* settingsButtonControl() const { return settingsButton.get(); }
    UXPopUpButton* encoderPopupButton() const { return encoderPopup.get(); }
    UXTabView* tabViewObject() const { return tabView.get(); }

    // Binding.
    void setSN(SNUnit* unit);
    SNUnit* soundNode() const { return mAU; }
    void cleanup();
    void viewWillMoveToSuperview(UXView* newSuperview) override;
    void viewDidMoveToWindow() override;
    bool acceptsFirstResponder() const override { return true; }

    // Parameters (global scope, element 0). A failed read is reported and answers 0; a failed
    // set is reported.
    float getParameterValue(uint32_t parameterID);
    void setParameterValue(uint32_t parameterID, float value);
    float getFormat() { return getParameterValue(0); }
    void setFormat(float format) { setParameterValue(0, format); }
    float getStrategy() { return getParameterValue(1); }
    void setStrategy(float strategy) { setParameterValue(1, strategy); }
    float getRate();
    void setRate(float rate);
    float getQuality();
    void setQuality(float quality);

    // Texts ("-" for a value without one).
    UXRef<UXString> stringForFormat(float format) const;
    UXRef<UXString> stringForStrategy(float strategy) const;
    UXRef<UXString> stringForBitRate(float index) const;

    // Presets and the pop-up.
    void setPreset(uint32_t index);
    void setCadenzoPlusEncoder(UXObject* sender) { setPreset(0); }
    void set128KAACPreset(UXObject* sender) { setPreset(1); }
    void setStreamingPreset(UXObject* sender) { setPreset(2); }
    void setHighQualityPreset(UXObject* sender) { setPreset(3); }
    void setCustomFormat(UXObject* sender);
    bool isEncoderCadenzoPlus();
    bool isEncoderHighQuality();
    void updatePopup();
    UXRef<UXString> getEncoderName() const;

    // Monitoring and the listening test.
    bool isMonitoringEncoder() const { return monitoringEncoder; }
    void monitorEncoder(bool encoder);
    bool isPerformingListeningTest() const { return mIsPerformingListeningTest; }
    void setPerformingListeningTest(bool performing);
    bool hasHEV2() const { return mHasHEV2; }
    uint32_t numChannels() const { return mNumChannels; }
    uint32_t getNumChannelsFromSoundNode();
    bool isCustomConfigurationSheetOpen() const { return mIsCustomConfigurationSheetOpen; }

    // Statistics.
    void getPeakStats(SNAACPeakStats* stats);
    void isSourceClipped(bool* sourceClipped, bool* encodedClipped);
    void resetClippingAndPeaks();

    // Tabs.
    AACEncodingViewTabController* controllerForTabAtIndex(int index) const;
    bool tabViewShouldSelectTabViewItem(UXTabView* tabView, UXTabViewItem* item) override;
    void tabViewWillSelectTabViewItem(UXTabView* tabView, UXTabViewItem* item) override;
    void showEndTestAlert(UXTabViewItem* item);
    void testAlertSheetDidEnd(UXWindow* sheet, long returnCode, void* contextInfo);

    // Size.
    void changeHeight(double height);
    void setFrameSize(UXSize size) override;

    // Sheets and help.
    void showSettings(UXObject* sender);
    void setCustomEncoder(UXObject* sender);
    void configSheetDidClose();
    void showHelp(UXObject* sender);

    // Keys.
    void keyDown(UXEvent* event) override;
    // The label of the key at that key code's place (US layout), or null for a key without one.
    static UXRef<UXString> unicodeStringForKeyCode(uint16_t keyCode);
    // Whether the hot-key table is still there (cleanup discards it).
    bool hasKeyBindings() const { return !keyBindings.empty(); }

    // Listener.
    void priv_addListenerForParameter(uint32_t parameterID, uint32_t scope, uint32_t element);
    void priv_removeListeners();
    void priv_eventListener(UXObject* object, const SoundNodeEvent* event, float value);

    void drawRect(UXRect dirtyRect) override {}

private:
    bool readParameter(uint32_t parameterID, float* value);
    bool writeParameter(uint32_t parameterID, float value);
    UXRef<UXDictionary> settingsDictionary(float format, float strategy, float rateQuality) const;
    void titleFixedItems();
    UXMenuItem* customItem(UXPopUpButton* popup) const;
    void registerProperty(uint32_t propertyID);
    uint32_t readUInt32Property(uint32_t propertyID);
    void buildKeyBindings();

    UXRef<AACEncodingViewAuditionController> auditionController;
    UXRef<AACEncodingViewTabController> listeningTestController;
    UXRef<AACEncodingViewKeyController> keyController;
    UXRef<AACEncodingViewSettingsController> settingsController;
    SNUnit* mAU = nullptr;
    SNEventListenerRef mAUEventListener = nullptr;
    UXRef<UXButton> settingsButton;
    UXRef<UXPopUpButton> encoderPopup;
    UXRef<UXTabView> tabView;
    bool monitoringEncoder = true;
    uint32_t mNumChannels = 0;
    bool mIsPerformingListeningTest = false;
    bool mIsCustomConfigurationSheetOpen = false;
    bool mHasHEV2 = false;
    bool allowSizeChange = false;
    // Key label → the notification names posted for it, in order.
    std::map<std::string, std::vector<std::string>> keyBindings;
};
