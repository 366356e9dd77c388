/*
 * Shows a test tone and the sum and difference frequencies that two modulators make with it, on a
 * logarithmic frequency axis, with a draggable handle for each modulator. A drag or a parameter
 * notification goes through setFreq1 or setFreq2, which store the frequency, recompute that
 * handle's sidebands and tell the owner. Sideband positions are cached in view coordinates, so a
 * change of frequency or of size has to refresh them before the next drawing. mSelectedFrequency
 * (0 for none, else 1 or 2) links a press to its drag and release.
 */
#include "src/TesselCustomViews/Distortion/SNDistortionRingModView.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/ui/UXEvent.h"
#include "src/framework/OrvaneSNGraphView.h"

#include <algorithm>
#include <cmath>

namespace {
// The level scale: -20 at the bottom, 50 at the top.
constexpr double kLevelBottom = -20;
constexpr double kLevelSpan = 70;
constexpr float kTestToneFrequency = 384;
constexpr float kTestToneLevel = 30;
constexpr double kHandleHeight = 10;
constexpr double kHandleHalfWidth = 8;

bool finite(UXPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

bool SNDistortionRingModView::initWithFrame(UXRect frame)
{
    if (!SNDistortionSubViewBase::initWithFrame(frame))
        return false;
    // Used for the mapping only: the picture draws no grid or labels.
    mXAxisSettings = UX::make<AxisSettings>();
    if (!mXAxisSettings)
        return false;
    mXAxisSettings->setMinValue(0.5f);
    mXAxisSettings->setMaxValue(32768);
    // 15 grid lines make 16 divisions, and 0.5 * 2^16 = 32768, so with base 2 each division is
    // exactly one octave. Changing one of these four settings alone breaks that match.
    mXAxisSettings->setGridLineCount(15);
    mXAxisSettings->setLogBase(2);
    mXAxisSettings->setMinAllowedValue(kMinFrequency);
    mXAxisSettings->setMaxAllowedValue(kMaxFrequency);
    mInputFrequencies.assign(kMaxInputValues, 0);
    mInputLevels.assign(kMaxInputValues, 0);
    mInputFrequencies[0] = kTestToneFrequency;
    mInputLevels[0] = kTestToneLevel;
    mNumInputValues = 1;
    // Four points for each input in use, allocated before updateSidebands, which writes by index
    // and does not grow the vector.
    mSidebandData.assign(4 * mNumInputValues, UXZeroPoint);
    updateSidebands(0);
    updateSidebands(1);
    return true;
}

// Reports the frequency of the handle last pressed, which stays selected after the release; with
// none selected it is 0.
float SNDistortionRingModView::xValue() const
{
    if (mSelectedFrequency == 1)
        return mFreq1;
    if (mSelectedFrequency == 2)
        return mFreq2;
    return 0;
}

double SNDistortionRingModView::locationForXValue(float value) const
{
    if (!mXAxisSettings)
        return 0;
    double divisions = mXAxisSettings->gridLineCount() + 1.0;
    double minimum = mXAxisSettings->minValue();
    // At a width of 320 an octave takes 20 points, so 1024 Hz, which is 0.5 * 2^11, lies at 220.
    return (bounds().size.width / divisions) * logWithBase(value / minimum, mXAxisSettings->logBase());
}

double SNDistortionRingModView::locationForYValue(float value) const
{
    return (value - kLevelBottom) / kLevelSpan * bounds().size.height;
}

float SNDistortionRingModView::valueForXLocation(double location) const
{
    double w = bounds().size.width;
    // Places outside the view give the allowed limits, not the ends of the axis. Inside the view
    // the result can still exceed the allowed maximum, so mouseDragged clamps it again.
    if (!mXAxisSettings || std::isnan(location) || location < 0)
        return mXAxisSettings ? mXAxisSettings->minAllowedValue() : kMinFrequency;
    if (location > w)
        return mXAxisSettings->maxAllowedValue();
    double divisions = mXAxisSettings->gridLineCount() + 1.0;
    if (!(w > 0))
        return mXAxisSettings->minValue();
    return static_cast<float>(mXAxisSettings->minValue() *
                              std::pow(mXAxisSettings->logBase(), location / (w / divisions)));
}

// Here handle is 0 or 1, while handleRect, handleAnchor and mSelectedFrequency count from 1. Each
// input owns four consecutive points: sum and difference for frequency 1, then the same for
// frequency 2. With a tone of 384 Hz and a frequency of 100 Hz, handle 0 writes the places of 484
// and 284 Hz.
void SNDistortionRingModView::updateSidebands(int handle)
{
    float f = handle == 0 ? mFreq1 : mFreq2;
    for (uint32_t j = 0; j < mNumInputValues; ++j) {
        float t = mInputFrequencies[j];
        // Sidebands are drawn at half the input's level value: 30 becomes 15, which lies at (15 +
        // 20) / 70, half the height.
        double y = locationForYValue(mInputLevels[j] * 0.5f);
        mSidebandData[4 * j + 2 * handle] = UXMakePoint(locationForXValue(f + t), y);
        mSidebandData[4 * j + 2 * handle + 1] = UXMakePoint(locationForXValue(std::fabs(t - f)), y);
    }
}

UXPoint SNDistortionRingModView::handleAnchor(uint32_t handle) const
{
    return UXMakePoint(locationForXValue(handle == 2 ? mFreq2 : mFreq1), bounds().size.height);
}

UXRect SNDistortionRingModView::handleRect(int handle) const
{
    double x = locationForXValue(handle == 2 ? mFreq2 : mFreq1);
    // One point larger than the drawn triangle at the left, the right and the bottom.
    return UXMakeRect(x - 9, bounds().size.height - 11, 18, 11);
}

void SNDistortionRingModView::setFreq1(float value)
{
    if (value == mFreq1)
        return;
    mFreq1 = value;
    // A balloon showing the other handle's row is left alone.
    if (mToolTipParameter == kFreq1Parameter)
        updateToolTipForParameter(kFreq1Parameter, value, handleAnchor(1));
    // Only this handle's points depend on the value, so the other pair is left as it is. It comes
    // before the owner call, so the cache already matches if the owner calls back.
    updateSidebands(0);
    if (SNDistortionSubViewOwner* o = owner())
        o->setFreq1(value);
    setNeedsDisplay(true);
}

void SNDistortionRingModView::setFreq2(float value)
{
    if (value == mFreq2)
        return;
    mFreq2 = value;
    if (mToolTipParameter == kFreq2Parameter)
        updateToolTipForParameter(kFreq2Parameter, value, handleAnchor(2));
    updateSidebands(1);
    if (SNDistortionSubViewOwner* o = owner())
        o->setFreq2(value);
    setNeedsDisplay(true);
}

void SNDistortionRingModView::setFrameSize(UXSize size)
{
    SNDistortionSubViewBase::setFrameSize(size);
    // The mapping changed with the size.
    updateSidebands(0);
    updateSidebands(1);
    // A visible balloon is anchored in screen coordinates and has to be moved to its handle's new
    // place.
    if (OrvaneSN_ToolTipWindow* balloon = toolTip())
        balloon->setAnchorPoint(screenPointFor(handleAnchor(mToolTipParameter == kFreq2Parameter ? 2 : 1)));
}

void SNDistortionRingModView::drawRect(UXRect dirtyRect)
{
    drawFill(dirtyRect);
    UXRect b = bounds();
    double w = b.size.width, h = b.size.height;

    // Everything right of the highest frequency the handles can be dragged to is shaded, if the
    // axis reaches further than that.
    double xa = std::floor(locationForXValue(kMaxFrequency)) + 0.5;
    if (std::isfinite(xa) && xa < w) {
        UXColor::colorWithDeviceWhite(1.0, 0.1)->set();
        UXBezierPath::fillRect(UXMakeRect(xa, 0, w - xa, h));
    }

    auto stem = [](UXPoint top) {
        // When a modulator equals the input frequency the difference is 0 Hz, which has no finite
        // place on a logarithmic axis; such a stem is left out.
        if (finite(top))
            UXBezierPath::strokeLineFromPoint(UXMakePoint(top.x, 0), top);
    };
    UXColor::colorWithDeviceWhite(1.0, 0.8)->set();
    for (uint32_t j = 0; j < mNumInputValues; ++j)
        stem(UXMakePoint(locationForXValue(mInputFrequencies[j]), locationForYValue(mInputLevels[j])));
    UXColor::greenColor()->colorWithAlphaComponent(0.7)->set();
    for (uint32_t j = 0; j < mNumInputValues; ++j) {
        stem(mSidebandData[4 * j]);
        stem(mSidebandData[4 * j + 1]);
    }
    UXColor::yellowColor()->colorWithAlphaComponent(0.7)->set();
    for (uint32_t j = 0; j < mNumInputValues; ++j) {
        stem(mSidebandData[4 * j + 2]);
        stem(mSidebandData[4 * j + 3]);
    }

    // Rounding to the middle of a point keeps a one point wide vertical line on one column instead
    // of smearing it over two.
    double x1 = std::floor(locationForXValue(mFreq1)) + 0.5;
    double x2 = std::floor(locationForXValue(mFreq2)) + 0.5;
    if (mMouseDown && mSelectedFrequency == 2) {
        UXColor::yellowColor()->colorWithAlphaComponent(0.5)->set();
        stem(UXMakePoint(x2, h));
    } else if (mMouseDown && mSelectedFrequency == 1) {
        UXColor::greenColor()->colorWithAlphaComponent(0.5)->set();
        stem(UXMakePoint(x1, h));
    }

    auto handle = [h](double x, UXColor* color) {
        if (!std::isfinite(x))
            return;
        UXRef<UXBezierPath> triangle = UXBezierPath::bezierPath();
        triangle->moveToPoint(UXMakePoint(x, h - kHandleHeight));
        triangle->lineToPoint(UXMakePoint(x - kHandleHalfWidth, h));
        triangle->lineToPoint(UXMakePoint(x + kHandleHalfWidth, h));
        triangle->closePath();
        color->set();
        triangle->fill();
    };
    handle(x1, UXColor::greenColor());
    handle(x2, UXColor::yellowColor());
    drawBorder(dirtyRect);
}

void SNDistortionRingModView::mouseDown(UXEvent* event)
{
    UXRef<SNDistortionRingModView> keepAlive(this);
    UXPoint p = eventLocation(event);
    mLastMousePoint = p;
    mLastControlPoint = p;
    stopToolTipTimer();
    // Where the two overlap, frequency 1 wins.
    if (UXPointInRect(p, handleRect(1)))
        mSelectedFrequency = 1;
    else if (UXPointInRect(p, handleRect(2)))
        mSelectedFrequency = 2;
    else
        mSelectedFrequency = 0;

    if (mSelectedFrequency == 0) {
        removeTooltip();
        // Cleared together with the balloon, so the setters do not try to update a row that is
        // gone.
        mToolTipParameter = 0;
        setNeedsDisplay(true);
        return;
    }
    mMouseDown = true;
    uint32_t parameter = mSelectedFrequency == 1 ? kFreq1Parameter : kFreq2Parameter;
    float frequency = mSelectedFrequency == 1 ? mFreq1 : mFreq2;
    // A balloon left from the other handle is replaced by one for the pressed handle.
    if (isToolTipVisible() && mToolTipParameter != parameter)
        removeTooltip();
    // Read after the possible removal above: pressing handle 2 while the balloon of handle 1 is up
    // removes that one, so created is true and the new balloon gets its own row.
    bool created = !isToolTipVisible();
    if (OrvaneSN_ToolTipWindow* balloon = openToolTip(handleAnchor(mSelectedFrequency))) {
        if (created)
            balloon->bindParameter(parameter, localized(mSelectedFrequency == 1 ? "Freq 1" : "Freq 2"),
                                   kMinFrequency, kMaxFrequency, localized("Hz"));
        mToolTipParameter = parameter;
        balloon->updateParameter(parameter, frequency);
    }
    if (SNDistortionSubViewOwner* o = owner())
        o->beginGesture(parameter);
    setNeedsDisplay(true);
}

void SNDistortionRingModView::mouseDragged(UXEvent* event)
{
    if (!event || !mMouseDown || mSelectedFrequency == 0)
        return;
    UXRef<SNDistortionRingModView> keepAlive(this);
    UXPoint p = eventLocation(event);
    // Only the horizontal place counts, and no grab offset is kept, so the handle's tip moves
    // under the pointer at the first drag event.
    float f = valueForXLocation(p.x);
    // A NaN would pass through std::clamp, so it is replaced first.
    if (std::isnan(f))
        f = kMinFrequency;
    f = std::clamp(f, kMinFrequency, kMaxFrequency);
    if (mSelectedFrequency == 1) {
        setFreq1(f);
        // The owner hears of every drag event here, also when setFreq1 returned early on an
        // unchanged frequency.
        if (SNDistortionSubViewOwner* o = owner())
            o->updateParameter(kFreq1Parameter, f);
    } else {
        setFreq2(f);
        if (SNDistortionSubViewOwner* o = owner())
            o->updateParameter(kFreq2Parameter, f);
    }
    mLastMousePoint = p;
}

void SNDistortionRingModView::mouseUp(UXEvent* event)
{
    UXRef<SNDistortionRingModView> keepAlive(this);
    // Only a press that took a handle began a gesture; the selection stays until the next press.
    if (mMouseDown) {
        if (SNDistortionSubViewOwner* o = owner()) {
            if (mSelectedFrequency == 2)
                o->endGesture(kFreq2Parameter);
            else if (mSelectedFrequency == 1)
                o->endGesture(kFreq1Parameter);
        }
    }
    // Runs after the gesture is closed, since the check above relies on mMouseDown still being set
    // from the press.
    SNDistortionSubViewBase::mouseUp(event);
}

void SNDistortionRingModView::handleParameterValueChange(UXNotification* notification)
{
    uint32_t parameter = 0;
    float value = 0;
    if (!typedValue(notification, &parameter, &value))
        return;
    // The selection is not touched, so a notification can move either handle, even while the other
    // is being dragged.
    if (parameter == kFreq1Parameter)
        setFreq1(value);
    else if (parameter == kFreq2Parameter)
        setFreq2(value);
    else
        return;
    if (SNDistortionSubViewOwner* o = owner())
        o->updateParameter(parameter, value);
}
