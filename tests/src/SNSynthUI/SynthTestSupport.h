#pragma once
// Helpers of the sampler controls' tests: solid images made in code, the greenest pixel of an
// area (where a title's ink is), and a target that records the senders of its action.

#include "platform/base/UXClassRegistry.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXImage.h"
#include "tests/support/UITestDriver.h"

#include <vector>

inline UXRef<UXImage> solidImage(UXSize size, UXColor* color)
{
    UXRef<UXColor> fill(color);
    return UXImage::imageWithSize(size, false, [fill](UXRect rect) {
        fill->setFill();
        UXBezierPath::fillRect(rect);
        return true;
    });
}

// The pixel of the window area (base coordinates, sampled at pixel centres of scale 1) whose
// green stands out most from its red and blue, with its location.
struct InkProbe {
    UITestDriver::RGBA color;
    UXPoint at{-1, -1};
    double strength = -1;
};
inline InkProbe greenestPixel(UXGraphicsContext* shot, UXWindow* window, UXRect area)
{
    InkProbe best;
    for (double y = area.origin.y + 0.5; y < UXMaxY(area); y += 1)
        for (double x = area.origin.x + 0.5; x < UXMaxX(area); x += 1) {
            UITestDriver::RGBA c = UITestDriver::pixel(shot, window, UXMakePoint(x, y));
            const double strength = c.g - (c.r + c.b) / 2;
            if (strength > best.strength)
                best = {c, UXMakePoint(x, y), strength};
        }
    return best;
}

// The rightmost column of the area holding a pixel whose green stands out by `threshold`; -1 none.
inline double rightmostInk(UXGraphicsContext* shot, UXWindow* window, UXRect area, double threshold = 0.2)
{
    double right = -1;
    for (double y = area.origin.y + 0.5; y < UXMaxY(area); y += 1)
        for (double x = area.origin.x + 0.5; x < UXMaxX(area); x += 1) {
            UITestDriver::RGBA c = UITestDriver::pixel(shot, window, UXMakePoint(x, y));
            if (c.g - (c.r + c.b) / 2 > threshold && x > right)
                right = x;
        }
    return right;
}

// A target whose action "picked:" records each sender.
class PickRecorder : public UXObject {
    UX_CLASS(PickRecorder, UXObject)
public:
    bool init() override { return true; }
    void picked(UXObject* sender) { senders.push_back(UXRef<UXObject>(sender)); }
    std::vector<UXRef<UXObject>> senders;

    static void registerClass()
    {
        UXClassRegistry::shared().add(
            UXClassDescription::of<PickRecorder>("UXObject").withAction("picked:", &PickRecorder::picked));
    }
};
