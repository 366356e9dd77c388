#pragma once
// SNDistortionDelayView: the echo picture of the distortion editor. The first echo is a point
// (delay time across, 0…1000 ms over the width; decay upward, 0…55 over the height) on a bar
// from the bottom, followed by up to ten grey echo bars at multiples of the delay, each
// decay / 80 times as high as the one before. Dragging the point sets delay (0.1…500 ms) and
// decay (0.1…50); shift holds the drag to the axis of the first movement.

#include "src/TesselCustomViews/Distortion/SNDistortionSubViewBase.h"

#include <vector>

class SNDistortionDelayView : public SNDistortionSubViewBase {
    UX_CLASS(SNDistortionDelayView, SNDistortionSubViewBase)
public:
    enum : uint32_t { kDelayTimeParameter = 0, kDecayParameter = 1 };
    static constexpr float kMinDelay = 0.1f, kMaxDelay = 500;
    static constexpr float kMinDecay = 0.1f, kMaxDecay = 50;
    // At most this many echo bars follow the first echo.
    static constexpr int kMaxEchoBars = 10;

    SNDistortionDelayView() = default;

    float xValue() const override { return mDelayTime; }
    float yValue() const override { return mDecayTime; }
    double locationForXValue(float value) const override;
    double locationForYValue(float value) const override;
    float valueForXLocation(double location) const override;
    float valueForYLocation(double location) const override;

    float delayTime() const { return mDelayTime; }
    float decayTime() const { return mDecayTime; }
    // Each stores a changed value, updates a shown balloon, tells the owner and redraws; an
    // unchanged value does nothing.
    void setDelayTime(float value);
    void setDecayTime(float value);

    // The echo point in view coordinates.
    UXPoint echoPoint() const;
    // The echo bars after the first echo that the drawing shows (n = 2, 3, …), as rectangles.
    std::vector<UXRect> echoBars() const;

    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;
    void handleParameterValueChange(UXNotification* notification) override;

private:
    float mDelayTime = 0;
    float mDecayTime = 0;
};
