#pragma once
// SNSynthLFOTypeSelector: a seven-position waveform selector for the sampler's LFO waveform
// property. It draws the artwork "LFOTypeBackground" with the mark "SelectedRadioItem" over the
// chosen position, the caption "Shape" above and the waveform's localized name below.
//
// It follows the control-binding contract: a press on a position reports a begin gesture to the
// owner and shows the mark there; the release inside that position's square takes the value and
// reports valueChanged; every release of a press reports the end gesture. Values set in code are
// shown but never reported. Without artwork the positions derive from zero image sizes.
//
// Waveform values (those of the sampler unit's property): 25 Sine, 26 Sawtooth, 27 Triangle,
// 28 Square, 29 Reverse Saw, 75 Random Hold, 76 Rnd Interpolated.

#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXView.h"
#include "src/controls/KMSynthControllerBase.h"
#include "src/controls/KMSynthParameterControlBase.h"

#include <array>
#include <cstdint>

inline constexpr const char* kLFOTypeBackgroundImageName = "LFOTypeBackground";
inline constexpr const char* kSelectedRadioItemImageName = "SelectedRadioItem";
inline constexpr const char* kLFOTypeImageType = "tiff";

class SNSynthLFOTypeSelector : public UXView, public KMSynthParameterControlBase {
    UX_CLASS(SNSynthLFOTypeSelector, UXView)
public:
    static constexpr double kPositionSize = 30;
    // The order in which a press tries the positions.
    static constexpr std::array<int64_t, 7> kWaveformValues{25, 26, 27, 28, 29, 75, 76};

    SNSynthLFOTypeSelector() = default;
    ~SNSynthLFOTypeSelector() override;

    // Loads the artwork from the class's bundle, value 25, enabled, the two text cells.
    bool initWithFrame(UXRect frame) override;
    void createCells();

    // The English name of a waveform value ("" for any other value), and its localized text.
    static const char* waveformName(int64_t value);
    UXRef<UXString> localizedWaveformName(int64_t value) const;
    // The 30 × 30 square of a waveform value; UXZeroRect for any other value.
    UXRect rectForValue(int64_t value) const;

    // --- KMSynthParameterControlBase ----------------------------------------------------------
    void beginGesture() override {}
    void endGesture() override {}
    int64_t controlTag() const override { return tag; }
    void setControlTag(int64_t value) override { tag = value; }
    float controlValue() const override { return value; }
    // Stores and shows the value (name and mark); never reported to the owner.
    void setControlValue(float newValue) override;
    UXString* controlKey() const override { return key.get(); }
    void setControlKey(UXString* newKey) override { key = newKey; }
    KMSynthControllerBase* controlOwner() const override;
    void setControlOwner(KMSynthControllerBase* newOwner) override;

    bool enabled() const { return mEnabled; }
    // Dims or restores the texts (alpha 0.5 disabled); no redraw of its own.
    void setEnabled(bool flag);

    // --- state and parts (for editors and tests) ----------------------------------------------
    bool isPressed() const { return mouseDownFlag; }
    // The pressed position's value while a press is under way.
    int64_t pressedValue() const { return prevValue; }
    // The value whose mark is drawn: the pressed one during a press, else the current one;
    // -1 when the current value is not a whole number a position could have.
    int64_t shownValue() const;
    UXImage* backgroundImage() const { return mBackgroundImage.get(); }
    UXImage* highlightedItemImage() const { return mHighlightedItemImage.get(); }
    UXCell* labelCell() const { return mLabelCell.get(); }
    UXCell* valueCell() const { return mValueCell.get(); }

    // --- view ---------------------------------------------------------------------------------
    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    bool acceptsFirstMouse(UXEvent* event) override { return true; }

private:
    UXPoint localPoint(UXEvent* event) const;
    UXRef<UXObject> lockedOwner(KMSynthControllerBase** out) const;

    UXRef<UXString> key;
    UXWeak<UXObject> ownerObject;
    KMSynthControllerBase* owner = nullptr; // valid while ownerObject is alive
    float value = 0;
    int64_t tag = 0;
    UXRef<UXImage> mBackgroundImage;
    UXRef<UXImage> mHighlightedItemImage;
    bool mouseDownFlag = false;
    bool mEnabled = false;
    int64_t prevValue = 0;
    UXRef<UXCell> mLabelCell;
    UXRef<UXCell> mValueCell;
};
