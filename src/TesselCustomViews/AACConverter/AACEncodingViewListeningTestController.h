#pragma once
// AACEncodingViewListeningTestController: the listening-test tab of the AAC converter editor, a
// blind A/B test. For every trial one of A and B is the source and the other the encoded signal
// (drawn from its own SplitMix64 generator: A is the source when the output is even); the user
// listens to the source, A or B and answers which of A and B is the source. The first answer
// starts the test (property 5304 through the view); it ends after 20 trials or as soon as the
// correct answers reach the count the trials so far require, or by End Test, and a results sheet
// judges it; its OK can save the results as a text file. Learn mode never ends by itself and
// tells after each answer whether it was right.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXWeak.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewTabController.h"
#include "src/TesselCustomViews/AACConverter/SNSplitMix64.h"

#include <cstdint>

class SNAACConverterCustomView;
class UXButton;
class UXNotification;
class UXTextField;
class UXWindow;

class AACEncodingViewListeningTestController : public AACEncodingViewTabController {
    UX_CLASS(AACEncodingViewListeningTestController, AACEncodingViewTabController)
public:
    static constexpr uint32_t kMaxTrials = 20;
    static constexpr uint32_t kMinJudgedTrials = 10;

    ~AACEncodingViewListeningTestController() override;
    bool init() override;

    // Outlets.
    void setCycleLabel(UXTextField* field);
    void setSourceButton(UXButton* button);
    void setAButton(UXButton* button);
    void setBButton(UXButton* button);
    void setAIsSourceButton(UXButton* button);
    void setBIsSourceButton(UXButton* button);
    void setAResultsText(UXTextField* field);
    void setBResultsText(UXTextField* field);
    void setEndTestButton(UXButton* button);
    void setLearnModeButton(UXButton* button);
    void setSaveResultsButton(UXButton* button);
    void setResultsSheet(UXWindow* sheet);
    void setEncoderField(UXTextField* field);
    void setCyclesField(UXTextField* field);
    void setResultsField(UXTextField* field);
    void setSummaryField(UXTextField* field);

    UXTextField* cycleLabelField() const;
    UXButton* sourceButtonControl() const;
    UXButton* aButtonControl() const;
    UXButton* bButtonControl() const;
    UXButton* aIsSourceButtonControl() const;
    UXButton* bIsSourceButtonControl() const;
    UXTextField* aResultsTextField() const;
    UXTextField* bResultsTextField() const;
    UXButton* learnModeButtonControl() const;
    UXButton* saveResultsButtonControl() const;
    UXWindow* resultsSheetWindow() const;
    UXTextField* resultsTextField() const;
    UXTextField* summaryTextField() const;
    UXTextField* encoderTextField() const;
    UXTextField* cyclesTextField() const;

    void setOwner(SNAACConverterCustomView* owner) override;
    void prepare() override;
    void cleanup() override;

    // Actions.
    void monitorSource(UXObject* sender);
    void monitorA(UXObject* sender);
    void monitorB(UXObject* sender);
    void chooseA(UXObject* sender);
    void chooseB(UXObject* sender);
    void endTest(UXObject* sender) override;
    void toggleLearnMode(UXObject* sender);
    void okButtonPressed(UXObject* sender);

    // Hot keys.
    void monitorSourceViaNotification(UXNotification* notification);
    void monitorAViaNotification(UXNotification* notification);
    void monitorBViaNotification(UXNotification* notification);
    void chooseAViaNotification(UXNotification* notification);
    void chooseBViaNotification(UXNotification* notification);

    void nextCycle();
    // The correct answers n trials require: the table for 10 to 20, 14 below 10, and above 20
    // the smallest count that guessing reaches with a chance of at most 5 %.
    static uint32_t requiredCorrectAnswersForTrialSize(uint32_t trials);
    void prepareResultsSheetAndShow();
    void saveResultFile();

    uint32_t cycle() const { return mCycle; }
    uint32_t correctAnswers() const { return mCorrectAnswers; }
    bool aIsSource() const { return mAIsSource; }
    uint32_t fileID() const { return mFileID; }
    bool isLearnMode() const;
    // Test hook: a generator of this seed from now on, drawn once as at creation.
    void reseed(uint64_t seed);

private:
    void draw();
    void showCycle();
    void hideFeedback();
    UXRef<UXString> resultsText(uint32_t trials, uint32_t correct) const;
    UXRef<UXString> verdictText(uint32_t trials, uint32_t correct) const;

    UXWeak<SNAACConverterCustomView> owner;
    UXRef<UXTextField> cycleLabel;
    UXRef<UXButton> sourceButton, aButton, bButton;
    UXRef<UXButton> aIsSourceButton, bIsSourceButton;
    UXRef<UXTextField> aResultsText, bResultsText;
    UXRef<UXButton> endTestButton, learnModeButton, saveResultsButton;
    UXRef<UXWindow> resultsSheet;
    UXRef<UXTextField> encoderField, cyclesField, resultsField, summaryField;
    uint32_t mCycle = 1;
    uint32_t mCorrectAnswers = 0;
    bool mAIsSource = false;
    uint32_t mFileID = 1;
    UXRef<UXDictionary> lastTestData;
    SNSplitMix64 mGenerator;
};
