#pragma once
// KMSynthPerformanceViewController: the controller of the sampler's performance panel. It binds
// the volume, pan and tuning knobs and eight performance knobs to the unit through the arbitrator,
// follows the mapping list, presets and output layout, shows the voice count and output levels on
// two timers, scrolls the keyboard by octaves, fills the output bus pop-up, shows and hides the
// keyboard and the expert strip, and saves and restores that view state.
//
// Timers call back through a weak reference, so they never keep the controller alive or reach a
// cleaned-up one. The disclosure and the page buttons open, close and switch the editor area
// below the panel (KMSynthEditorViewController).
//
// Instrument import: the two import actions run a modal open panel each (one file, no folders);
// the sound-bank panel carries the accessory view with the instrument chooser, which this
// controller, the panels' delegate, refills from the file selected in the panel. A confirmed bank
// instrument is loaded from the user's sound-bank folder (copied there by the sample-copy rule); a
// KVB file where it lies, with an alert when the unit may not read it.

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXWeak.h"
#include "platform/runloop/UXTimer.h"
#include "src/SNSynthUI/Contollers/KMSynthPerformancePanel.h"
#include "src/SNSynthUI/Contollers/KMSynthViewControllerBase.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXOpenSavePanelDelegate.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTextField.h"
#include "src/DLSTesselUI/DLSHierarchicalPopupButton.h"
#include "src/SNSynthUI/controls/KMOutputMeterView.h"
#include "src/SNSynthUI/controls/KMSynthHeaderView.h"
#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"
#include "src/SNSynthUI/controls/KMSynthMIDIIndicator.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMParameterGroupView.h"
#include "src/controls/KMSynthPropertyControlBase.h"

#include <cstdint>
#include <string>
#include <vector>

class KMSynthEditorViewController;
class SNParamInfoWrapper;
class UXNotification;
class UXURL;

// Posted with the arbitrator as object and no user info.
UXString* KMSynthNoteDownStateChangedNotification();
UXString* KMSynthOutputConfigurationChangedNotification();
UXString* KMSynthPresetLoadedNotification();
// Observed (object: the arbitrator): a performance-parameter mapping went away.
UXString* KMSynthPerformanceParameterRemovedNotification();

class KMSynthPerformanceViewController : public KMSynthViewControllerBase,
                                         public KMSynthPerformancePanel,
                                         public KMSynthPropertyControlBase,
                                         public UXOpenSavePanelDelegate {
    UX_CLASS(KMSynthPerformanceViewController, KMSynthViewControllerBase)
public:
    static constexpr double kMinimumWidth = 790;
    static constexpr double kExpertStripHeight = 18;
    static constexpr double kPanelHeightWithoutEditor = 273;
    static constexpr double kVoiceInterval = 0.25;
    static constexpr double kMeterInterval = 0.05;
    static constexpr size_t kPerformanceKnobCount = 8;

    ~KMSynthPerformanceViewController() override;
    bool init() override;
    void awakeFromNib() override;
    void makeReady(bool ready) override;

    // ---- base hooks
    void registerParameters() override;
    void unregisterParameters() override;
    void synchronizeParameterInfo() override;
    void setControlValue(float value, UXString* key) override;
    void propertyChangedForKey(UXString* key, float value) override;

    // ---- panel (KMSynthPerformancePanel)
    void cleanup() override;
    UXRef<UXDictionary> customViewPersistentData() const override;
    void setCustomViewPersistentData(UXDictionary* data) override;
    void expandToMinimumWidth() override;

    // ---- panel operations
    void synchronizeParameterInfo(SNParamInfoWrapper* info, KMKnobView* knob, bool changeLabel);
    void unregisterControl(KMKnobView* knob);
    void updateInstrumentName();
    void resetUI();
    void updatePerformanceKnobs();
    void resetOutputs();
    void updateButtonStates();
    void updateVoiceCountIndicator(float value);
    void updatePeriodicEvents(UXTimer* timer);
    void updateOutputMeters(UXTimer* timer);
    void updateInitialWindowState(UXDictionary* state);
    // Fills an output pop-up: "Default" (tag -1), a separator (tag -2), one item per output bus.
    static void configureOutputPopupButton(UXPopUpButton* popup, SNArbitrator* arbitrator);
    // Selects the part's bus in an output pop-up filled as above (adding a "Not connected" item).
    static void selectOutputBus(UXPopUpButton* popup, SNArbitrator* arbitrator);

    // ---- actions
    void LeftKeyboardButtonPressed(UXObject* sender);
    void RightKeyboardButtonPressed(UXObject* sender);
    void ToggleKeyboardView(UXObject* sender);
    void ToggleExpertControls(UXObject* sender);
    void HandlePanic(UXObject* sender);
    void MaxVoicesChanged(UXObject* sender);
    void TransposeChanged(UXObject* sender);
    void OutputBusChanged(UXObject* sender);
    void InstrumentNameChanged(UXObject* sender);
    void LoadInstrumentFromDLSFile(UXObject* sender);
    void LoadInstrumentFromKVBFile(UXObject* sender);
    // The editor area: the disclosure closes it or opens the page opened last; the page buttons
    // open their page (the panel itself as sender leaves the disclosure and its label alone).
    void ToggleEditor(UXObject* sender);
    void EditPerformanceParameters(UXObject* sender);
    void EditInstrumentConnections(UXObject* sender);
    void EditGroupsAndZones(UXObject* sender);
    // Makes and loads the container when there is none and shows it below the panel.
    void loadEditor();

    // ---- state, for the top view and tests
    bool showKeyboard() const { return mShowKeyboard; }
    bool showExpertControls() const { return mShowExpertControls; }
    bool showEditor() const { return mShowEditor; }
    int64_t lastEditor() const { return mLastEditor; }
    KMSynthEditorViewController* editorController() const { return mEditorController.get(); }
    bool hasVoiceTimer() const { return periodicTimer != nullptr; }
    bool hasMeterTimer() const { return meterTimer != nullptr; }
    uint32_t numMeters() const { return mNumMeters; }
    const std::vector<float>& meterValues() const { return mMeterValues; }
    const std::vector<UXRef<KMKnobView>>& performanceKnobs() const { return mPerformanceKnobs; }
    KMKnobView* volumeKnob() const { return mVolumeKnob.lock().get(); }
    KMKnobView* panKnob() const { return mPanKnob.lock().get(); }
    KMKnobView* tuningKnob() const { return mTuningKnob.lock().get(); }
    KMSynthKeyboardView* keyboardView() const { return mKeyboardView.lock().get(); }
    KMSynthMIDIIndicator* indicator() const { return mIndicator.lock().get(); }
    UXTextField* partNameField() const { return mPartNameField.lock().get(); }
    UXTextField* numVoicesField() const { return mNumVoicesField.lock().get(); }
    UXTextField* maxVoicesField() const { return mMaxVoicesField.lock().get(); }
    UXTextField* transposeField() const { return mTransposeField.lock().get(); }
    UXPopUpButton* outputPopup() const { return mOutputPopup.lock().get(); }
    UXPopUpButton* viewPopupButton() const { return mViewPopupButton.lock().get(); }
    UXPopUpButton* actionPopupButton() const { return mActionPopupButton.lock().get(); }
    UXButton* leftKeyboardButton() const { return mLeftKeyboardButton.lock().get(); }
    UXButton* rightKeyboardButton() const { return mRightKeyboardButton.lock().get(); }
    KMOutputMeterView* outputMeters() const { return mOutputMeters.lock().get(); }
    KMSynthHeaderView* headerView() const { return mHeaderView.lock().get(); }
    KMParameterGroupView* performanceGroupView() const { return mPerformanceGroupView.lock().get(); }
    KMParameterGroupView* globalGroupView() const { return mGlobalGroupView.lock().get(); }
    UXView* expertControlGroup() const { return mExpertControlGroup.lock().get(); }

    // ---- outlets
    void setHeaderView(KMSynthHeaderView* v) { mHeaderView = v; }
    void setIndicator(KMSynthMIDIIndicator* v) { mIndicator = v; }
    void setPartNameField(UXTextField* v) { mPartNameField = v; }
    void setOutputMeters(KMOutputMeterView* v) { mOutputMeters = v; }
    void setOutputMeterGroup(UXView* v) { mOutputMeterGroup = v; }
    void setExpertControlGroup(UXView* v) { mExpertControlGroup = v; }
    void setPopupControlGroup(UXView* v) { mPopupControlGroup = v; }
    void setNumVoicesField(UXTextField* v) { mNumVoicesField = v; }
    void setMaxVoicesField(UXTextField* v) { mMaxVoicesField = v; }
    void setOutputPopup(UXPopUpButton* v) { mOutputPopup = v; }
    void setTransposeField(UXTextField* v) { mTransposeField = v; }
    void setViewPopupButton(UXPopUpButton* v) { mViewPopupButton = v; }
    void setPanicButton(UXButton* v) { mPanicButton = v; }
    void setActionPopupButton(UXPopUpButton* v) { mActionPopupButton = v; }
    void setGlobalGroupView(KMParameterGroupView* v) { mGlobalGroupView = v; }
    void setPerformanceGroupView(KMParameterGroupView* v) { mPerformanceGroupView = v; }
    void setTuningKnob(KMKnobView* v) { mTuningKnob = v; }
    void setPanKnob(KMKnobView* v) { mPanKnob = v; }
    void setVolumeKnob(KMKnobView* v) { mVolumeKnob = v; }
    void setPerformanceKnob(size_t index, KMKnobView* v) { mPP[index] = v; }
    void setKeyboardView(KMSynthKeyboardView* v) { mKeyboardView = v; }
    void setLeftKeyboardButton(UXButton* v) { mLeftKeyboardButton = v; }
    void setRightKeyboardButton(UXButton* v) { mRightKeyboardButton = v; }
    void setEditorControlsView(UXView* v) { mEditorControlsView = v; }
    void setEditorDisclosureButton(UXButton* v) { mEditorDisclosureButton = v; }
    void setEditorTextField(UXTextField* v) { mEditorTextField = v; }
    void setParametersButton(UXButton* v) { mParametersButton = v; }
    void setConnectionsButton(UXButton* v) { mConnectionsButton = v; }
    void setGridButton(UXButton* v) { mGridButton = v; }
    void setDlsAccessoryView(UXView* v) { mDlsAccessoryView = v; }
    void setInstrumentPopup(DLSHierarchicalPopupButton* v);

    // ---- instrument import
    // Open-panel delegate: refills the instrument chooser from the first selected file, or
    // empties it when nothing is selected.
    void panelSelectionDidChange(UXSavePanel* panel) override;
    // Fills the chooser with the instruments of the bank file, by bank folder and bank, and
    // preselects the file's first instrument; "-", disabled, when there is no file or no
    // instrument can be read. The choice of an earlier file never survives a refill.
    void loadInstrumentListForDLSURL(UXURL* url);
    UXView* dlsAccessoryView() const { return mDlsAccessoryView.get(); }
    DLSHierarchicalPopupButton* instrumentPopup() const { return mInstrumentPopup.get(); }

private:
    void performanceParameterRemoved(UXNotification* note);
    void startVoiceTimer();
    void startMeterTimer();
    void stopTimers();
    void resetMeterValues();
    void placeKeyboard();
    void postNotification(UXString* name);
    // Sets the panel view's frame with the editor strip pinned to the bottom meanwhile.
    void setPanelFrameKeepingEditorStrip(UXRect frame);
    UXRef<UXString> registerKnob(KMKnobView* knob, uint32_t paramID);
    // The three page operations: the page of the editor area's table by number.
    void editPage(int64_t number, UXObject* sender);
    // Turns the page buttons on or off: on for the page number given, off for the others.
    void setPageButtons(int64_t number);
    // Sets the disclosure button's state (unless it is the sender) and the label beside it.
    void setDisclosure(bool open, UXObject* sender);
    // The editor area's view (while open) grows by d before a toggle resizes the panel.
    void growEditorArea(double d);
    // Sets the panel view's mask for the editor area on compact-layout hosts.
    void setCompactLayoutMask(uint32_t mask);
    void setViewMenuItemTitle(int tag, const char* text);

    UXWeak<KMSynthHeaderView> mHeaderView;
    UXWeak<KMSynthMIDIIndicator> mIndicator;
    UXWeak<UXTextField> mPartNameField;
    UXWeak<KMOutputMeterView> mOutputMeters;
    UXWeak<UXView> mOutputMeterGroup, mExpertControlGroup, mPopupControlGroup;
    UXWeak<UXTextField> mNumVoicesField, mMaxVoicesField, mTransposeField;
    UXWeak<UXPopUpButton> mOutputPopup, mViewPopupButton, mActionPopupButton;
    UXWeak<UXButton> mPanicButton;
    UXWeak<KMParameterGroupView> mGlobalGroupView, mPerformanceGroupView;
    UXWeak<KMKnobView> mTuningKnob, mPanKnob, mVolumeKnob;
    UXWeak<KMKnobView> mPP[kPerformanceKnobCount];
    std::vector<UXRef<KMKnobView>> mPerformanceKnobs;
    UXWeak<KMSynthKeyboardView> mKeyboardView;
    UXWeak<UXButton> mLeftKeyboardButton, mRightKeyboardButton;
    UXWeak<UXView> mEditorControlsView;
    UXWeak<UXButton> mEditorDisclosureButton, mParametersButton, mConnectionsButton, mGridButton;
    UXWeak<UXTextField> mEditorTextField;
    bool mShowKeyboard = true;
    bool mShowExpertControls = true;
    bool mShowEditor = false;
    int64_t mLastEditor = 0;
    UXRef<UXView> mDlsAccessoryView;
    UXRef<DLSHierarchicalPopupButton> mInstrumentPopup;
    UXRef<KMSynthEditorViewController> mEditorController;
    UXRef<UXTimer> periodicTimer;
    UXRef<UXTimer> meterTimer;
    uint32_t prevNumVoices = 0;
    uint32_t mNumMeters = 0;
    std::vector<float> mMeterValues;
    bool mObservingRemovals = false;
    bool mOutputResetPending = false;
    // The responder keys, kept for unregistering.
    UXRef<UXString> mResponderKeys[5];

    // Instrument import: a modal open panel for one file of the types, with the accessory view
    // (or none) and this controller as delegate, and the chooser at "-" meanwhile; the chosen
    // file, or none when the panel was not confirmed.
    UXRef<UXURL> runImportPanel(std::vector<std::string> types, const char* title, UXView* accessory);
    // Adds "-" to the chooser and makes it the chosen item (no instrument), disabled.
    void chooseNoInstrument();
    // The permission alert of a KVB file the unit may not read.
    void showKVBPermissionAlert(UXURL* url);
};
