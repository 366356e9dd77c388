// A knob's partial redraws leave what drawing it afresh gives. A value change marks only the
// circle and the value texts, so whatever else a value moves must lie inside those. The knob
// keeps what its background image left over the pixels below it and copies that while nothing it
// depends on changed: every redraw of a knob that went through changes must show exactly what a
// fresh knob in the same state draws in a fresh window.

#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGradient.h"
#include "platform/graphics/UXImage.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "src/controls/KMKnobView.h"
#include "tests/support/PixelDifference.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A view filling its bounds with its colour, under the knob.
class UnderlayView : public UXView {
    UX_CLASS(UnderlayView, UXView)
public:
    UXRef<UXColor> color = UXColor::colorWithDeviceRed(0.8, 0.7, 0.2, 1);
    void drawRect(UXRect) override
    {
        color->setFill();
        UXBezierPath::fillRect(bounds());
    }
};

// Two translucent frames side by side, each a soft gradient disc on clear, drawn at 2 pixels a
// point and scaled down into the knob (so drawing it filters).
UXRef<UXImage> strip(double hue)
{
    return UXImage::imageWithSize(UXMakeSize(60, 30), false, [hue](UXRect) {
        for (int frame = 0; frame < 2; ++frame) {
            UXRef<UXBezierPath> disc = UXBezierPath::bezierPathWithOvalInRect(UXMakeRect(frame * 30 + 2, 2, 26, 26));
            UXGradient::gradientWithStartingColor(UXColor::colorWithDeviceRed(hue, 0.3, frame, 0.9),
                                                  UXColor::colorWithDeviceRed(0.1, hue, 0.5, 0.35))
                ->drawInBezierPath(disc, 60);
        }
        return true;
    });
}

struct KnobState {
    float value = 2.5f;
    bool lit = false;
    bool enabled = true;
    UXImage* image = nullptr;
    UXColor* underlay = nullptr;
};

// A window holding an underlay with the knob over it, at a scale.
struct Scene {
    explicit Scene(UITestDriver& driver, double scale)
    {
        window = driver.makeWindow(UXMakeRect(100, 100, 200, 160));
        window->setBackingScaleFactor(scale);
        underlay = UX::makeWithFrame<UnderlayView>(UXMakeRect(10, 10, 120, 130));
        window->contentView()->addSubview(underlay.get());
        knob = UX::makeWithFrame<KMKnobView>(UXMakeRect(20, 20, 80, 100));
        window->contentView()->addSubview(knob.get());
        knob->setFillStyle(1); // a stroked value arc, as the editors' knobs with artwork have
        knob->setControllable(true);
    }
    void apply(const KnobState& state)
    {
        if (knob->backgroundImage() != state.image)
            knob->setBackgroundImage(state.image);
        if (!underlay->color->isEqual(state.underlay)) {
            underlay->color = state.underlay;
            underlay->setNeedsDisplay(true);
        }
        knob->setControlValue(state.value);
        knob->setEnabled(state.enabled);
        if (state.lit != knob->isControlledExternally()) {
            if (state.lit)
                knob->beginGesture();
            else
                knob->endGesture();
        }
    }
    UXRef<UXWindow> window;
    UXRef<UnderlayView> underlay;
    UXRef<KMKnobView> knob;
};

} // namespace

TEST(KMKnobViewImageCache, RedrawsAfterChangesShowWhatAFreshKnobDraws)
{
    UITestDriver driver;
    UXRef<UXImage> first = strip(0.9), second = strip(0.2);
    UXRef<UXColor> amber = UXColor::colorWithDeviceRed(0.8, 0.7, 0.2, 1);
    UXRef<UXColor> teal = UXColor::colorWithDeviceRed(0.1, 0.6, 0.6, 0.7);
    struct Step {
        const char* name;
        std::function<void(KnobState&)> change;
    };
    const Step steps[] = {
        {"a new value over the same image", [](KnobState& s) { s.value = -4; }},
        {"the first value again", [](KnobState& s) { s.value = 2.5f; }},
        {"and again (copied)", [](KnobState& s) { s.value = 7; }},
        {"lit: the panel below, the second frame", [](KnobState& s) { s.lit = true; }},
        {"lit, a new value", [](KnobState& s) { s.value = 1; }},
        {"no longer lit", [](KnobState& s) { s.lit = false; }},
        {"other pixels below", [&](KnobState& s) { s.underlay = teal.get(); }},
        {"a new value over them", [](KnobState& s) { s.value = -8; }},
        {"disabled: half opacity", [](KnobState& s) { s.enabled = false; }},
        {"disabled, a new value", [](KnobState& s) { s.value = 5; }},
        {"enabled again", [](KnobState& s) { s.enabled = true; }},
        {"another image", [&](KnobState& s) { s.image = second.get(); }},
        {"a new value over it", [](KnobState& s) { s.value = 3; }},
        {"the first image back", [&](KnobState& s) { s.image = first.get(); }},
    };
    for (double scale : {1.0, 2.0}) {
        Scene shown(driver, scale);
        KnobState state;
        state.image = first.get();
        state.underlay = amber.get();
        shown.apply(state);
        shown.window->display();
        UXRef<UXGraphicsContext> before = shown.window->snapshotContext();
        for (const Step& step : steps) {
            step.change(state);
            shown.apply(state);
            shown.window->displayIfNeeded();
            Scene fresh(driver, scale);
            fresh.apply(state);
            fresh.window->display();
            const PixelDifference d = PixelDifference::between(shown.window->backingContext(), fresh.window->backingContext());
            EXPECT_EQ(d.count, 0u) << "scale " << scale << ", " << step.name << ": " << d.description();
            // Each step changes the knob's pixels, so a copy of the old ones would be caught.
            UXRef<UXGraphicsContext> now = shown.window->snapshotContext();
            EXPECT_GT(PixelDifference::between(before.get(), now.get()).count, 0u) << step.name;
            before = now;
        }
    }
}

TEST(KMKnobViewRedraw, ValueChangesLeaveWhatAFullRedrawDraws)
{
    struct Look {
        const char* name;
        int32_t fillStyle;
        bool midpoint;
        double lineWidth; // the pointer's
        bool lit;
    };
    const Look looks[] = {
        {"wedge", 0, false, 1.5, false},
        {"stroked arc, thick pointer", 1, false, 7, false},
        {"from the middle, lit", 0, true, 1.5, true},
    };
    // Values whose texts differ in width, so the value field and the unit text move.
    const float values[] = {-10, 0.5f, 3.25f, -7.5f, 10, 9.99f, -0.01f};
    UITestDriver driver;
    for (double scale : {1.0, 2.0})
        for (const Look& look : looks) {
            Scene scene(driver, scale);
            scene.knob->setFillStyle(look.fillStyle);
            scene.knob->setMidpointFillDrawingMode(look.midpoint);
            scene.knob->setLineWidth(look.lineWidth);
            scene.knob->setHasLabel(true);
            scene.knob->setLabelString(UXStr("Rate"));
            scene.knob->setValueUnitLabel(UXStr("Hz"));
            if (look.lit)
                scene.knob->beginGesture();
            scene.window->display();
            for (float v : values) {
                scene.knob->setControlValue(v);
                scene.window->displayIfNeeded();
                const PixelDifference d = PixelDifference::ofRedraws(scene.window.get());
                EXPECT_EQ(d.count, 0u) << "scale " << scale << ", " << look.name << ", value " << v << ": "
                                       << d.description();
            }
        }
}
