/*
 * Draws a set of waveform positions and turns a press and its release into one reported choice.
 * Drawing, press and release all take their squares from rectForValue, so the mark and the hit
 * areas move together. mouseDown only stores the pressed position in prevValue and raises
 * mouseDownFlag; the value itself changes in mouseUp or when code calls setControlValue. While the
 * flag is up, shownValue answers the pressed position, so a value arriving from outside changes
 * the name but not the mark.
 */
#include "src/controls/SNSynthLFOTypeSelector.h"

#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/resources/UXBundle.h"
#include "platform/ui/UXEvent.h"
#include "src/controls/SNSynthLocalizable.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kCaptionFont = "Lucida Grande";
constexpr double kCaptionFontSize = 10;

UXRef<UXImage> loadArtwork(const char* name)
{
    UXBundle* bundle = UXBundle::bundleForClass(SNSynthLFOTypeSelector::staticClassName());
    UXRef<UXString> path = bundle ? bundle->pathForResource(name, kLFOTypeImageType) : nullptr;
    if (!path) {
        UXLog("LFO type selector: image \"%s\" not found", name);
        return nullptr;
    }
    std::string error;
    UXRef<UXImage> image = UXImage::imageWithContentsOfFile(path->UTF8String(), &error);
    if (!image)
        UXLog("LFO type selector: image \"%s\" could not be loaded: %s", name, error.c_str());
    return image;
}

UXRef<UXCell> makeTextCell(UXColor* color)
{
    UXRef<UXCell> cell = UX::make<UXCell>();
    cell->setEditable(false);
    cell->setFont(UXFont::fontWithName(kCaptionFont, kCaptionFontSize).get());
    cell->setAlignment(UXTextAlignmentCenter);
    cell->setLineBreakMode(UXLineBreakByTruncatingMiddle);
    cell->setWraps(true);
    cell->setTruncatesLastVisibleLine(true);
    cell->setTextColor(color);
    return cell;
}

// Draws a text cell's text in its title area, truncating the last line that fits: a name too
// long for one line ends with an ellipsis instead of losing its second line.
void drawCellText(UXCell* cell, UXRect frame)
{
    UXRef<UXAttributedString> text = cell->attributedStringValue();
    if (text)
        text->drawWithRect(cell->titleRectForBounds(frame), UXStringDrawingTruncatesLastVisibleLine);
}

// The whole-number part of a value as a waveform value; -1 (no waveform) for values that have
// none (NaN, infinities, numbers beyond any integer).
int64_t truncatedValue(float v)
{
    // Tested before the cast, because converting a float outside the range of int64_t is
    // undefined. 25.9 passes and gives 25; -1 matches no waveform, so it yields no name and no
    // mark.
    if (!std::isfinite(v) || std::fabs(v) > 1e15f)
        return -1;
    return static_cast<int64_t>(std::trunc(v));
}

} // namespace

SNSynthLFOTypeSelector::~SNSynthLFOTypeSelector() = default;

bool SNSynthLFOTypeSelector::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    // Missing artwork does not fail the initialisation: loadArtwork logs it and answers null,
    // which the geometry and the drawing test for.
    mBackgroundImage = loadArtwork(kLFOTypeBackgroundImageName);
    mHighlightedItemImage = loadArtwork(kSelectedRadioItemImageName);
    value = 25;
    mEnabled = true;
    createCells();
    return true;
}

void SNSynthLFOTypeSelector::createCells()
{
    mLabelCell = makeTextCell(UXColor::colorWithDeviceWhite(0.8, 1.0).get());
    mLabelCell->setStringValue(SNSynthLocalizedString(staticClassName(), "Shape").get());
    mValueCell = makeTextCell(UXColor::colorWithDeviceWhite(1.0, 1.0).get());
    mValueCell->setStringValue(UXStr(""));
}

// --- waveforms -----------------------------------------------------------------------------------

const char* SNSynthLFOTypeSelector::waveformName(int64_t v)
{
    // The names are also the keys of the string table, so a changed name needs a matching table
    // entry.
    switch (v) {
    case 25: return SNSynthText("Sine");
    case 26: return SNSynthText("Sawtooth");
    case 27: return SNSynthText("Triangle");
    case 28: return SNSynthText("Square");
    case 29: return SNSynthText("Reverse Saw");
    case 75: return SNSynthText("Random Hold");
    case 76: return SNSynthText("Rnd Interpolated");
    default: return "";
    }
}

UXRef<UXString> SNSynthLFOTypeSelector::localizedWaveformName(int64_t v) const
{
    const char* name = waveformName(v);
    if (!*name)
        return UXStr("");
    return SNSynthLocalizedString(staticClassName(), name);
}

UXRect SNSynthLFOTypeSelector::rectForValue(int64_t v) const
{
    const UXSize background = mBackgroundImage ? mBackgroundImage->size() : UXSize{0, 0};
    const UXSize mark = mHighlightedItemImage ? mHighlightedItemImage->size() : UXSize{0, 0};
    // The columns start at x0, x0 + 28 and x0 + 57. With bounds 120 wide and a background 87 wide,
    // x0 is floor(16.5) - 1 = 15, so they start at 15, 43 and 72.
    const double x0 = std::floor((bounds().size.width - background.width) / 2) - 1;
    const double y7 = 7, y23 = 23;
    // The top row follows the artwork's height while the two lower rows are fixed: heights of 60
    // and 30 give 34.
    const double yTop = background.height - mark.height - 3 + 7;
    auto square = [](double x, double y) { return UXMakeRect(x, y, kPositionSize, kPositionSize); };
    switch (v) {
    case 25: return square(x0 + 28, y23);
    case 26: return square(x0, y7);
    case 27: return square(x0, yTop);
    case 28: return square(x0 + 28, yTop);
    case 29: return square(x0, y23);
    case 75: return square(x0 + 28, y7);
    case 76: return square(x0 + 57, yTop);
    default: return UXZeroRect;
    }
}

// --- binding -------------------------------------------------------------------------------------

void SNSynthLFOTypeSelector::setControlValue(float newValue)
{
    value = newValue;
    setNeedsDisplay(true);
    if (mValueCell)
        mValueCell->setStringValue(localizedWaveformName(truncatedValue(newValue)).get());
}

KMSynthControllerBase* SNSynthLFOTypeSelector::controlOwner() const
{
    return ownerObject.expired() ? nullptr : owner;
}

void SNSynthLFOTypeSelector::setControlOwner(KMSynthControllerBase* newOwner)
{
    // The weak reference needs a UXObject, so the interface pointer is cast across to one. A null
    // owner or one of another kind gives null here and clears both fields.
    auto* object = dynamic_cast<UXObject*>(newOwner);
    ownerObject = object;
    owner = object ? newOwner : nullptr;
}

UXRef<UXObject> SNSynthLFOTypeSelector::lockedOwner(KMSynthControllerBase** out) const
{
    // The pointer put in *out stays valid only while the caller holds the returned reference.
    UXRef<UXObject> keep = ownerObject.lock();
    *out = keep ? owner : nullptr;
    return keep;
}

void SNSynthLFOTypeSelector::setEnabled(bool flag)
{
    // createCells makes the texts at alpha 1.0, matching the enabled state set by initWithFrame,
    // so an unchanged flag has nothing to recolour. The whites 0.8 and 1.0 below must match those
    // in createCells.
    if (flag == mEnabled)
        return;
    const double alpha = flag ? 1.0 : 0.5;
    if (mValueCell)
        mValueCell->setTextColor(UXColor::colorWithDeviceWhite(1.0, alpha).get());
    if (mLabelCell)
        mLabelCell->setTextColor(UXColor::colorWithDeviceWhite(0.8, alpha).get());
    mEnabled = flag;
}

int64_t SNSynthLFOTypeSelector::shownValue() const
{
    return mouseDownFlag ? prevValue : truncatedValue(value);
}

// --- drawing -------------------------------------------------------------------------------------

void SNSynthLFOTypeSelector::drawRect(UXRect)
{
    const double opacity = mEnabled ? 1.0 : 0.5;
    const UXSize size = bounds().size;
    if (mBackgroundImage) {
        // The same centring as in rectForValue, without its 1-point shift to the left; changing
        // just one of them would move the mark off the artwork.
        const UXPoint at = UXMakePoint(std::floor((size.width - mBackgroundImage->size().width) / 2), 5);
        mBackgroundImage->drawAtPoint(at, UXZeroRect, UXCompositingOperationSourceOver, opacity);
    }
    const UXRect mark = rectForValue(shownValue());
    if (mHighlightedItemImage && !UXIsEmptyRect(mark))
        mHighlightedItemImage->drawInRect(mark, UXZeroRect, UXCompositingOperationSourceOver, opacity);
    if (mLabelCell) {
        const double height = mLabelCell->cellSize().height;
        drawCellText(mLabelCell.get(), UXMakeRect(10, size.height - height - 5, size.width - 10, height));
    }
    if (mValueCell) {
        const double height = mValueCell->cellSize().height;
        drawCellText(mValueCell.get(), UXMakeRect(10, 0, size.width - 10, height));
    }
}

// --- mouse ---------------------------------------------------------------------------------------

UXPoint SNSynthLFOTypeSelector::localPoint(UXEvent* event) const
{
    return convertPointFromView(event->locationInWindow(), nullptr);
}

void SNSynthLFOTypeSelector::mouseDown(UXEvent* event)
{
    if (!mEnabled || !event)
        return;
    const UXPoint point = localPoint(event);
    for (int64_t candidate : kWaveformValues) {
        UXRect hit = rectForValue(candidate);
        // Trims 6 points from the bottom and the top, because the two lower rows overlap: squares
        // at y 7 and 23 share 14 points, the trimmed ones (13 to 31 and 29 to 47) only 2. In that
        // strip the value listed first in kWaveformValues wins.
        hit.origin.y += 6;
        hit.size.height -= 12;
        if (!mouseInRect(point, hit))
            continue;
        // The owner's callback may drop the last other reference to this view or to the owner;
        // these two references keep both alive until the method returns.
        UXRef<SNSynthLFOTypeSelector> keep(this);
        KMSynthControllerBase* target = nullptr;
        UXRef<UXObject> keepOwner = lockedOwner(&target);
        if (target)
            target->postBeginGestureForControl(this);
        mouseDownFlag = true;
        prevValue = candidate;
        setNeedsDisplay(true);
        return;
    }
}

void SNSynthLFOTypeSelector::mouseUp(UXEvent* event)
{
    if (!mouseDownFlag)
        return;
    UXRef<SNSynthLFOTypeSelector> keep(this);
    KMSynthControllerBase* target = nullptr;
    UXRef<UXObject> keepOwner = lockedOwner(&target);
    // Tests the full 30-point square, so a release may land in the strips that a press ignores. A
    // release elsewhere leaves the value as it was.
    if (event && mouseInRect(localPoint(event), rectForValue(prevValue))) {
        // Stored before the report, since the owner reads controlValue() in valueChanged. Without
        // a live owner the value is still taken.
        setControlValue(static_cast<float>(prevValue));
        if (target)
            target->valueChanged(this);
    }
    if (target)
        target->postEndGestureForControl(this);
    // Lowered only after the owner's callbacks, so isPressed() is still true in them. The redraw
    // then puts the mark at the current value, which after a release outside is the earlier one.
    mouseDownFlag = false;
    setNeedsDisplay(true);
}
