/*
 * Builds colours, blends them, hands them to the drawing context and archives them. The factories
 * and blends go through the four-component init, whose clamp keeps stored components within 0…1,
 * so callers may pass out-of-range values. Deriving a colour makes a new object and leaves the
 * receiver as it was, which lets the named colours be shared process-wide. Archiving relies on the
 * reader and the writer walking the components in the same order.
 */
#include "platform/graphics/UXColor.h"

#include "platform/base/UXClassRegistry.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXGraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace {

// Components are clamped to 0…1; NaN becomes 0 so a bad value cannot poison later drawing.
double clampComponent(double value)
{
    // The negated test is deliberate: any comparison with NaN is false, so NaN takes this branch,
    // while a plain value < 0 would let it through.
    if (!(value >= 0))
        return 0;
    return std::min(value, 1.0);
}

// Gives up the reference so that the raw pointer kept in each caller's static stays valid.
UXColor* shared(double r, double g, double b, double a)
{
    // Leaked on purpose: shared colours live as long as the process.
    return UXColor::colorWithDeviceRed(r, g, b, a).leak();
}

} // namespace

bool UXColor::init(double red, double green, double blue, double alpha)
{
    mRed = clampComponent(red);
    mGreen = clampComponent(green);
    mBlue = clampComponent(blue);
    mAlpha = clampComponent(alpha);
    return true;
}

UXRef<UXColor> UXColor::colorWithDeviceWhite(double white, double alpha)
{
    return UX::make<UXColor>(white, white, white, alpha);
}

UXRef<UXColor> UXColor::colorWithDeviceRed(double red, double green, double blue, double alpha)
{
    return UX::make<UXColor>(red, green, blue, alpha);
}

UXRef<UXColor> UXColor::colorWithCalibratedWhite(double white, double alpha)
{
    return colorWithDeviceWhite(white, alpha);
}

UXRef<UXColor> UXColor::colorWithCalibratedRed(double red, double green, double blue, double alpha)
{
    return colorWithDeviceRed(red, green, blue, alpha);
}

// Each static is initialised on the first call, once even when threads race, so later calls return
// the same pointer.
UXColor* UXColor::blackColor() { static UXColor* c = shared(0, 0, 0, 1); return c; }
UXColor* UXColor::whiteColor() { static UXColor* c = shared(1, 1, 1, 1); return c; }
UXColor* UXColor::clearColor() { static UXColor* c = shared(0, 0, 0, 0); return c; }
UXColor* UXColor::redColor() { static UXColor* c = shared(1, 0, 0, 1); return c; }
UXColor* UXColor::greenColor() { static UXColor* c = shared(0, 1, 0, 1); return c; }
UXColor* UXColor::blueColor() { static UXColor* c = shared(0, 0, 1, 1); return c; }
UXColor* UXColor::yellowColor() { static UXColor* c = shared(1, 1, 0, 1); return c; }
UXColor* UXColor::cyanColor() { static UXColor* c = shared(0, 1, 1, 1); return c; }
UXColor* UXColor::magentaColor() { static UXColor* c = shared(1, 0, 1, 1); return c; }
UXColor* UXColor::orangeColor() { static UXColor* c = shared(1, 0.5, 0, 1); return c; }
UXColor* UXColor::grayColor() { static UXColor* c = shared(0.5, 0.5, 0.5, 1); return c; }
UXColor* UXColor::darkGrayColor() { static UXColor* c = shared(1.0 / 3, 1.0 / 3, 1.0 / 3, 1); return c; }
UXColor* UXColor::lightGrayColor() { static UXColor* c = shared(2.0 / 3, 2.0 / 3, 2.0 / 3, 1); return c; }
UXColor* UXColor::controlColor() { static UXColor* c = shared(0.93, 0.93, 0.93, 1); return c; }
UXColor* UXColor::controlTextColor() { static UXColor* c = shared(0, 0, 0, 1); return c; }
UXColor* UXColor::disabledControlTextColor() { static UXColor* c = shared(0, 0, 0, 0.25); return c; }
UXColor* UXColor::selectedControlColor() { static UXColor* c = shared(0.7, 0.84, 1.0, 1); return c; }
UXColor* UXColor::highlightColor() { static UXColor* c = shared(1, 1, 1, 1); return c; }

double UXColor::whiteComponent() const
{
    // The weights add up to 1, so a grey returns its own level; pure green gives 0.587 and pure
    // blue 0.114. Alpha plays no part.
    return 0.299 * mRed + 0.587 * mGreen + 0.114 * mBlue;
}

UXRef<UXColor> UXColor::colorWithAlphaComponent(double alpha) const
{
    return colorWithDeviceRed(mRed, mGreen, mBlue, alpha);
}

UXRef<UXColor> UXColor::blendedColorWithFraction(double fraction, const UXColor* color) const
{
    // Without a usable colour or fraction the result is an unchanged copy, so callers still get a
    // colour object. The test has to come before the clamp, which would pass NaN through.
    if (!color || !std::isfinite(fraction))
        return colorWithDeviceRed(mRed, mGreen, mBlue, mAlpha);
    double f = std::clamp(fraction, 0.0, 1.0);
    // Linear per component: from 0.2 towards 1.0 at f = 0.25 gives 0.2 + 0.8 * 0.25 = 0.4.
    auto mix = [f](double a, double b) { return a + (b - a) * f; };
    return colorWithDeviceRed(mix(mRed, color->mRed), mix(mGreen, color->mGreen),
                              mix(mBlue, color->mBlue), mix(mAlpha, color->mAlpha));
}

UXRef<UXColor> UXColor::highlightWithLevel(double level) const
{
    return blendedColorWithFraction(level, highlightColor());
}

UXRef<UXColor> UXColor::shadowWithLevel(double level) const
{
    // Black has alpha 1, so a translucent colour also grows more opaque: alpha 0.5 at level 0.5
    // becomes 0.75.
    return blendedColorWithFraction(level, blackColor());
}

void UXColor::set() const
{
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext()) {
        context->setFillColor(this);
        context->setStrokeColor(this);
    }
}

void UXColor::setFill() const
{
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext())
        context->setFillColor(this);
}

void UXColor::setStroke() const
{
    if (UXGraphicsContext* context = UXGraphicsContext::currentContext())
        context->setStrokeColor(this);
}

UXRef<UXString> UXColor::description() const
{
    return UXString::stringWithFormat("UXColor(%g, %g, %g, %g)", mRed, mGreen, mBlue, mAlpha);
}

bool UXColor::isEqual(const UXObject* other) const
{
    auto* color = dynamic_cast<const UXColor*>(other);
    // Exact comparison without tolerance: 1.0 / 3 and 0.333 are different colours. A null or
    // non-UXColor argument leaves the cast null and gives false.
    return color && color->mRed == mRed && color->mGreen == mGreen && color->mBlue == mBlue &&
           color->mAlpha == mAlpha;
}

size_t UXColor::hash() const
{
    size_t h = std::hash<double>()(mRed);
    // Uses the same four components as isEqual, so equal colours hash alike. Multiplying by 31 at
    // each step makes the order count, so swapping red and blue normally changes the result.
    for (double v : {mGreen, mBlue, mAlpha})
        h = h * 31 + std::hash<double>()(v);
    return h;
}

namespace {
// Indexed in step with the component arrays below; renaming a key would make existing keyed
// archives fail to load.
constexpr const char* kComponentKeys[4] = {"UXRed", "UXGreen", "UXBlue", "UXAlpha"};
}

bool UXColor::initWithCoder(UXCoder* coder)
{
    if (!coder)
        return false;
    double components[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (coder->allowsKeyedCoding()) {
            // Asking first tells a missing component from a stored 0.
            if (!coder->containsValueForKey(kComponentKeys[i]))
                return false;
            components[i] = coder->decodeDoubleForKey(kComponentKeys[i]);
        } else {
            // A sequential coder has no keys, so the position alone says which component this is;
            // the order must match encodeWithCoder.
            auto number = ux_dynamic_cast<UXNumber>(coder->decodeObject());
            if (!number)
                return false;
            components[i] = number->doubleValue();
        }
        // Checked here because init would silently clamp, turning a damaged 1.7 into 1 instead of
        // failing.
        if (!std::isfinite(components[i]) || components[i] < 0 || components[i] > 1)
            return false; // damaged data, not a colour this class writes
    }
    return init(components[0], components[1], components[2], components[3]);
}

void UXColor::encodeWithCoder(UXCoder* coder) const
{
    const double components[4] = {mRed, mGreen, mBlue, mAlpha};
    for (int i = 0; i < 4; ++i) {
        if (coder->allowsKeyedCoding())
            coder->encodeDouble(components[i], kComponentKeys[i]);
        else
            coder->encodeObject(UXNumber::numberWithDouble(components[i]));
    }
}

void UXColor::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A second thread arriving during the registration waits in call_once until it is
        // finished, so the class is registered whenever this method returns.
        UXClassRegistry::shared().add(UXClassDescription::of<UXColor>().withCoderCreator<UXColor>());
    });
}
