/*
 * Paints a backdrop from two gradients that are built once at initialisation and drawn over the
 * full bounds whenever the background is switched on. Removal from the superview runs the virtual
 * cleanup, where a subclass lets go of what it holds.
 */
#include "src/TesselCustomViews/EQ/NBandEQ/SNBackgroundView.h"

#include "platform/graphics/UXColor.h"

bool SNBackgroundView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    mDrawsBackground = true;
    // A gradient that already exists is kept, so running the initialiser again does not rebuild
    // it.
    if (!mBackgroundGradient) {
        std::vector<UXRef<UXColor>> greys;
        for (double white : {0.1, 0.07, 0.04, 0.02, 0.0, 0.02, 0.04, 0.07, 0.1})
            greys.push_back(UXColor::colorWithDeviceWhite(white, 1));
        mBackgroundGradient = UXGradient::gradientWithColors(greys);
    }
    if (!mBlueGradient) {
        const double blues[8][4] = {{0.46, 0.46, 0.72, 0.15}, {0.35, 0.35, 0.67, 0.175}, {0.26, 0.26, 0.62, 0.2},
                                    {0.18, 0.18, 0.57, 0.2},  {0.2, 0.21, 0.59, 0.175},  {0.23, 0.23, 0.6, 0.15},
                                    {0.6, 0.6, 0.8, 0.1},     {0.68, 0.68, 0.84, 0.05}};
        std::vector<UXRef<UXColor>> colors;
        for (const auto& c : blues)
            colors.push_back(UXColor::colorWithDeviceRed(c[0], c[1], c[2], c[3]));
        mBlueGradient = UXGradient::gradientWithColors(colors);
    }
    return true;
}

void SNBackgroundView::drawRect(UXRect dirtyRect)
{
    if (mDrawsBackground) {
        // The grey is opaque and the blue has an alpha of at most 0.2, so the blue must come
        // second or the grey would cover it.
        mBackgroundGradient->drawInRect(bounds(), 0);
        mBlueGradient->drawInRect(bounds(), 270);
    }
    UXView::drawRect(dirtyRect);
}

void SNBackgroundView::setDrawsBackground(bool flag)
{
    mDrawsBackground = flag;
    setNeedsDisplay(true);
}

void SNBackgroundView::viewWillMoveToSuperview(UXView* newSuperview)
{
    if (!newSuperview)
        cleanup();
    UXView::viewWillMoveToSuperview(newSuperview);
}
