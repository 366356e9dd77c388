#pragma once
// KMSliderView: the horizontal bar of a knob's pop-up window. It shows a position 0…1 (the
// knob's percent value) as a filled part of a 200-point bar, linear, logarithmic (the same warp
// as the knob's pointer) or filled from the middle, with the range's bounds as texts at both
// ends. The bar and its texts are laid out in the view's bounds, which the view then scales
// into its frame.

#include "platform/base/UXRef.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXNumberFormatter.h"
#include "platform/ui/UXView.h"

class KMSliderView : public UXView {
    UX_CLASS(KMSliderView, UXView)
public:
    KMSliderView() = default;
    ~KMSliderView() override;

    bool initWithFrame(UXRect frame) override;

    UXColor* backgroundColor() const { return mBackgroundColor.get(); }
    void setBackgroundColor(UXColor* color);
    UXColor* frameColor() const { return mFrameColor.get(); }
    void setFrameColor(UXColor* color);
    UXColor* fillColor() const { return mFillColor.get(); }
    void setFillColor(UXColor* color);
    UXColor* labelColor() const { return mLabelColor.get(); }
    // Also the colour of both texts.
    void setLabelColor(UXColor* color);

    bool isMidpointFillDrawingMode() const { return midpointFill; }
    void setMidpointFillDrawingMode(bool value) { midpointFill = value; }
    bool isLogarithmic() const { return mIsLogarithmic; }
    void setLogarithmic(bool value) { mIsLogarithmic = value; }
    float logBase() const { return mLogBase; }
    void setLogBase(float value) { mLogBase = value; }
    double value() const { return mValue; }
    // Redraws only when the position changes.
    void setValue(double position);

    // The bound texts: numbers through the decimal formatter, or plain texts.
    void setMinValue(float number);
    void setMaxValue(float number);
    void setMinString(UXString* text);
    void setMaxString(UXString* text);
    UXRef<UXString> minText() const { return minValueCell->stringValue(); }
    UXRef<UXString> maxText() const { return maxValueCell->stringValue(); }

    // Lays out the bar and the texts (bar (mw + 2.5, 2, 200, 8), bounds (0, 0, mw + 205 + xw,
    // 12)) and redraws.
    void redrawBackground();
    UXRect barRect() const { return outlinePath ? outlinePath->bounds() : UXZeroRect; }
    UXRect minStringRectangle() const { return minStringRect; }
    UXRect maxStringRectangle() const { return maxStringRect; }
    // The filled part of the bar for the current settings, in bounds coordinates; empty for
    // none.
    UXRect valueFillRect() const;

    void drawRect(UXRect dirtyRect) override;

private:
    UXRef<UXCell> makeCell() const;

    UXRef<UXColor> mBackgroundColor;
    UXRef<UXColor> mFrameColor;
    UXRef<UXColor> mFillColor;
    UXRef<UXColor> mLabelColor;
    bool midpointFill = false;
    bool mIsLogarithmic = false;
    float mLogBase = 0;
    double mValue = 0;
    UXRef<UXBezierPath> outlinePath;
    UXRef<UXCell> minValueCell;
    UXRef<UXCell> maxValueCell;
    UXRef<UXNumberFormatter> formatter;
    UXRect minStringRect;
    UXRect maxStringRect;
};
