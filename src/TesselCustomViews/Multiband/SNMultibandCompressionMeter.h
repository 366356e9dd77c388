#pragma once
// SNMultibandCompressionMeter: the band meter of the multiband compressor editor, four bars side
// by side with the compression amount of each band (0 … 20 dB, linear). The view is flipped: the
// amount hangs from the top of its bar, and the 17-point "bottom" margin is the band at the top
// that holds the labels "B 1" … "B 4". A click on a bar or its label selects that bar and posts
// "bandSelectionChangedNotification" with the meter as object (also when it was selected).
//
// setLevel(level, bar) from the editor's realtime tick redraws nothing when the bar's level is
// unchanged and otherwise only the horizontal strip between the old and the new level; drawRect
// fills, frames and grids only the bars the dirty rectangle touches.

#include "src/TesselCustomViews/Dynamics/SNOutputLevelMeter.h"

#include "platform/base/UXDictionary.h"

#include <array>
#include <cstdint>
#include <string>

class SNMultibandCompressionMeter : public SNOutputLevelMeter {
    UX_CLASS(SNMultibandCompressionMeter, SNOutputLevelMeter)
public:
    static constexpr uint32_t kMeterCount = 4;
    // Space between two bars.
    static constexpr double kBarGap = 20;

    // The fill of a band's compression amount.
    static UXRef<UXColor> bandLevelColor();
    // The frame and label colour of the selected bar.
    static UXRef<UXColor> selectedColor();

    bool initWithFrame(UXRect frame) override;
    bool isFlipped() const override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }

    uint32_t selectedMeter() const { return mSelectedMeter; }
    // Bars outside 0..3 are ignored. Redraws the whole view; posts nothing.
    void setSelectedMeter(uint32_t meter);

    // The level of bar `meter` in dB of compression; bars outside 0..3 are ignored.
    void setLevel(double level, uint32_t meter);
    double currentLevel(uint32_t meter) const { return meter < kMeterCount ? mCurrentLevels[meter] : 0; }

    // The bar rectangles, band 0 at the left, and the label box above each bar.
    UXRect meterRect(uint32_t meter) const { return meter < kMeterCount ? mMeterRects[meter] : UXZeroRect; }
    UXRect labelRect(uint32_t meter) const;
    // The rectangle drawBandLevels fills for bar `meter` (empty when nothing shows).
    UXRect bandLevelRect(uint32_t meter) const;
    // The text of bar `meter`'s label.
    std::string labelText(uint32_t meter) const;

    void updateGraphFrame() override;
    void drawRect(UXRect dirtyRect) override;
    void drawBandLevels();
    void drawLabels();
    void mouseDown(UXEvent* event) override;

    UXDictionary* bandLabelStringAttributes() const { return mBandLabelStringAttributes.get(); }
    UXDictionary* bandSelectedLabelStringAttributes() const { return mBandSelectedLabelStringAttributes.get(); }

protected:
    // The base's key, the selected bar and the bar rectangles.
    std::string gridOverlayKey() const override;

private:
    uint32_t mSelectedMeter = 0;
    std::array<UXRect, kMeterCount> mMeterRects{};
    std::array<double, kMeterCount> mOldLevels{};
    std::array<double, kMeterCount> mCurrentLevels{};
    UXRef<UXDictionary> mBandLabelStringAttributes;
    UXRef<UXDictionary> mBandSelectedLabelStringAttributes;
    std::string mLabelFormat;
};
