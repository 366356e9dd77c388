#pragma once
// AACEncodingViewAuditionController: the audition tab of the AAC converter editor. The monitor
// control picks the source (segment 0) or the encoded signal (segment 1); while the tab is shown
// a 75 ms timer reads the unit's peak statistics (twice a tick: lamps, then readouts) and lights
// the clip lamps and, in the details area, raises each readout's held peak and count (dark red
// once above 0 dB or 0 clips). Held values only rise; the reset button (or the delete hot key)
// clears them. The disclosure button shows or hides the details, which sets the view's height
// (369 or 195) and moves the help button to stay at the tab's visible bottom.
//
// Readouts are named by three letters: s(ource)/e(ncoded), s(ample peak)/i(nter-sample peak),
// l(eft)/r(ight)/m(ono); each has a peak field (xxxField), an over lamp (xxxIndicator, 0 off,
// 2 lit) and a count field (xxxcField), the outlets of the layout.

#include "platform/base/UXWeak.h"
#include "platform/runloop/UXTimer.h"
#include "src/TesselCustomViews/AACConverter/AACEncodingViewTabController.h"
#include "src/TesselCustomViews/AACConverter/SNAACPeakStats.h"

#include <array>
#include <string>

class SNAACConverterCustomView;
class UXButton;
class UXLevelIndicator;
class UXNotification;
class UXSegmentedControl;
class UXTabView;
class UXTextField;

class AACEncodingViewAuditionController : public AACEncodingViewTabController {
    UX_CLASS(AACEncodingViewAuditionController, AACEncodingViewTabController)
public:
    static constexpr double kPollInterval = 0.075;
    static constexpr double kHelpButtonInset = 7;

    // The readouts in the order of the record's fields: the stereo ones, then the mono ones.
    enum Readout { ssl, ssr, sil, sir, esl, esr, eil, eir, ssm, sim, esm, eim, kReadoutCount };
    static const char* readoutName(int readout);
    struct ReadoutState {
        UXRef<UXTextField> field;
        UXRef<UXLevelIndicator> indicator;
        UXRef<UXTextField> countField;
        float value = SNAACPeakStats::kFloorLevel;
        int64_t countValue = 0;
    };

    ~AACEncodingViewAuditionController() override;

    // Outlets.
    void setMonitorControl(UXSegmentedControl* control);
    void setSourceClipIndicator(UXLevelIndicator* indicator);
    void setEncoderClipIndicator(UXLevelIndicator* indicator);
    void setResetButton(UXButton* button);
    void setShowDetailsButton(UXButton* button);
    void setShowDetailsText(UXTextField* field);
    void setMonoStereoTabView(UXTabView* tabView);
    void setHelpButton(UXButton* button);
    void setReadoutField(int readout, UXTextField* field);
    void setReadoutIndicator(int readout, UXLevelIndicator* indicator);
    void setReadoutCountField(int readout, UXTextField* field);

    UXSegmentedControl* monitorControlView() const;
    UXLevelIndicator* sourceClipIndicatorView() const;
    UXLevelIndicator* encoderClipIndicatorView() const;
    UXButton* showDetailsButtonView() const;
    UXButton* helpButtonView() const;
    UXTabView* monoStereoTabViewObject() const;
    const ReadoutState& readout(int readout) const { return readouts[size_t(readout)]; }
    bool isPrepared() const { return clipIndicatorTimer != nullptr; }

    void setOwner(SNAACConverterCustomView* owner) override;
    void prepare() override;
    void cleanup() override;

    void updateClipIndicators(UXTimer* timer);
    void monitorSource(UXNotification* notification);
    void monitorEncoder(UXNotification* notification);
    void handleClearClip(UXNotification* notification);
    void updateMonitor(UXNotification* notification);
    void handleListeningTestStateChanged(UXNotification* notification);
    void monitorChanged(UXObject* sender);
    void resetClip(UXObject* sender);
    void toggleShowDetails(UXObject* sender);
    void expand() { expand(true); }
    void collapse() { expand(false); }
    void expand(bool flag);

private:
    bool isStereo() const;
    void updatePeak(int readout, float value);
    void updateCount(int readout, int64_t count);
    void clearReadout(int readout);

    UXWeak<SNAACConverterCustomView> owner;
    UXRef<UXSegmentedControl> monitorControl;
    UXRef<UXLevelIndicator> sourceClipIndicator;
    UXRef<UXLevelIndicator> encoderClipIndicator;
    UXRef<UXButton> resetButton;
    UXRef<UXButton> showDetailsButton;
    UXRef<UXTextField> showDetailsText;
    UXRef<UXTabView> monoStereoTabView;
    UXRef<UXButton> helpButton;
    std::array<ReadoutState, kReadoutCount> readouts;
    UXRef<UXTimer> clipIndicatorTimer;
};
