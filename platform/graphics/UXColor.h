#pragma once
// UXColor: an immutable RGBA colour (components 0…1, not premultiplied). Device and calibrated
// colours are the same here: there is one colour space, sRGB as Cairo draws it. set(), setFill()
// and setStroke() make the colour the current colour of the current graphics context.
// Colours archive themselves as their four components (keyed or sequential coders alike).

#include "platform/base/UXCoder.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

class UXColor : public UXObject, public UXCoding {
    UX_CLASS(UXColor, UXObject)
public:
    UXColor() = default;
    // Clear (all components 0).
    bool init() override { return true; }
    bool init(double red, double green, double blue, double alpha);
    // Reads what encodeWithCoder wrote; fails for missing components or any outside 0…1.
    bool initWithCoder(UXCoder* coder);
    void encodeWithCoder(UXCoder* coder) const override;

    static UXRef<UXColor> colorWithDeviceWhite(double white, double alpha);
    static UXRef<UXColor> colorWithDeviceRed(double red, double green, double blue, double alpha);
    static UXRef<UXColor> colorWithCalibratedWhite(double white, double alpha);
    static UXRef<UXColor> colorWithCalibratedRed(double red, double green, double blue, double alpha);

    // Named colours (shared instances).
    static UXColor* blackColor();
    static UXColor* whiteColor();
    static UXColor* clearColor();
    static UXColor* redColor();
    static UXColor* greenColor();
    static UXColor* blueColor();
    static UXColor* yellowColor();
    static UXColor* cyanColor();
    static UXColor* magentaColor();
    static UXColor* orangeColor();
    static UXColor* grayColor();      // white 0.5
    static UXColor* darkGrayColor();  // white 1/3
    static UXColor* lightGrayColor(); // white 2/3
    // System colours of the toolkit's controls.
    static UXColor* controlColor();
    static UXColor* controlTextColor();
    static UXColor* disabledControlTextColor();
    static UXColor* selectedControlColor();
    static UXColor* highlightColor();

    double redComponent() const { return mRed; }
    double greenComponent() const { return mGreen; }
    double blueComponent() const { return mBlue; }
    double alphaComponent() const { return mAlpha; }
    // The grey level of the colour (mean of the components weighted as luminance).
    double whiteComponent() const;

    UXRef<UXColor> colorWithAlphaComponent(double alpha) const;
    // The colour moved towards `color` by `fraction` (0 = this colour, 1 = the other), alpha too.
    UXRef<UXColor> blendedColorWithFraction(double fraction, const UXColor* color) const;
    // Blends towards the highlight colour (white) by `level`.
    UXRef<UXColor> highlightWithLevel(double level) const;
    UXRef<UXColor> shadowWithLevel(double level) const;

    // Makes the colour the current fill and stroke colour, the fill colour or the stroke colour
    // of the current graphics context; without a current context nothing happens.
    void set() const;
    void setFill() const;
    void setStroke() const;

    UXRef<UXString> description() const override;
    bool isEqual(const UXObject* other) const override;
    size_t hash() const override;

    // Lets unarchivers make colours by class name (idempotent).
    static void registerClass();

private:
    double mRed = 0, mGreen = 0, mBlue = 0, mAlpha = 0;
};
