#include "src/player/SNAudioTransportView.h"

#include "platform/audiofile/UXAudioFile.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/resources/UXBundle.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

namespace {

UXString* noticeName(const char* text)
{
    return UXStr(text).leak();
}

constexpr double kSliderInsetX = 8;
constexpr double kSliderInsetY = 4;
constexpr double kPlayheadLineLength = 9;

bool inRect(UXPoint point, UXRect rect)
{
    return point.x >= rect.origin.x && point.x < rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
           point.y < rect.origin.y + rect.size.height;
}

} // namespace

UXString* SNFPViewStopPlaybackNotification()
{
    static UXString* name = noticeName("SNFPVIEW_NOTIFICATION_STOPPLAYBACK");
    return name;
}

UXString* SNFPViewStartPlaybackNotification()
{
    static UXString* name = noticeName("SNFPVIEW_NOTIFICATION_STARTPLAYBACK");
    return name;
}

UXString* SNFPViewPlayheadLocationChangedNotification()
{
    static UXString* name = noticeName("SNFPVIEW_NOTIFICATION_PLAYHEADLOCATIONCHANGED");
    return name;
}

UXString* SNFPViewRegionUpdatedNotification()
{
    static UXString* name = noticeName("SNFPVIEW_NOTIFICATION_REGIONUPDATED");
    return name;
}

UXString* SNFPViewAddRegionNotification()
{
    static UXString* name = noticeName("SNFPVIEW_NOTIFICATION_ADDREGIONVIANOTIFICATION");
    return name;
}

// --- images ----------------------------------------------------------------------------------

UXSize SNAudioTransportView::Image::size() const
{
    return one ? one->size() : two ? two->size() : UXMakeSize(0, 0);
}

void SNAudioTransportView::Image::setSize(UXSize size)
{
    if (one)
        one->setSize(size);
    if (two)
        two->setSize(size);
}

SNAudioTransportView::Image SNAudioTransportView::loadImage(const char* name)
{
    Image image;
    UXBundle* bundle = UXBundle::editorsBundle();
    if (!bundle)
        return image;
    if (UXRef<UXString> path = bundle->pathForResource(name, "tiff"))
        image.one = UXImage::imageWithContentsOfFile(path->UTF8String());
    // The scale-2 artwork has twice the pixels of the same size in points.
    if (UXRef<UXString> path = bundle->pathForResource(std::string(name) + "@2x", "tiff")) {
        image.two = UXImage::imageWithContentsOfFile(path->UTF8String());
        if (image.two)
            image.two->setSize(UXMakeSize(image.two->pixelsWide() / 2.0, image.two->pixelsHigh() / 2.0));
    }
    if (!image.loaded())
        UXLog("Transport image \"%s\" not found", name);
    return image;
}

const UXImage* SNAudioTransportView::pick(const Image& image) const
{
    bool sharp = window() && window()->backingScaleFactor() > 1;
    if (sharp && image.two)
        return image.two.get();
    return image.one ? image.one.get() : image.two.get();
}

void SNAudioTransportView::draw(const Image& image, UXPoint lowerLeft, double fraction) const
{
    if (const UXImage* chosen = pick(image))
        chosen->drawAtPoint(lowerLeft, UXZeroRect, UXCompositingOperationSourceOver, fraction);
}

void SNAudioTransportView::privLoadImages()
{
    static const char* const sliderNames[] = {"sliderLeft", "sliderCenter", "sliderRight", "sliderSelectionFill"};
    static const char* const playheadNames[] = {"playHead", "playHeadGraphite", "playHeadGray"};
    for (int i = 0; i < 4; ++i)
        mSlider[i] = loadImage(sliderNames[i]);
    for (int i = 0; i < 3; ++i)
        mPlayhead[i] = loadImage(playheadNames[i]);
    mStartTickImage = loadImage("startTick");
    mStopTickImage = loadImage("endTick");
    // The centre piece stretches over what the caps and the insets leave of the width.
    double width = bounds().size.width -
                   (mSlider[kSliderLeft].size().width + mSlider[kSliderRight].size().width + 2 * kSliderInsetX);
    mSlider[kSliderCenter].setSize(UXMakeSize(std::max(0.0, width), mSlider[kSliderCenter].size().height));
    layoutSlider();
}

// --- life ----------------------------------------------------------------------------------

bool SNAudioTransportView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    setUp();
    return true;
}

void SNAudioTransportView::awakeFromNib()
{
    setUp();
}

void SNAudioTransportView::setUp()
{
    privLoadImages();
    mEnabled = true;
    mCurrentPositionPixel = -1;
    setPlayheadTypeFromTint();
}

SNAudioTransportView::~SNAudioTransportView()
{
    UXNotificationCenter::defaultCenter()->removeObserver(this);
    if (mNC)
        mNC->removeObserver(this);
}

void SNAudioTransportView::setPlayheadTypeFromTint()
{
    mPlayheadType = UXCurrentControlTint() == UXGraphiteControlTint ? kPlayHeadGraphite : kPlayHead;
}

void SNAudioTransportView::setNotificationCenter(UXNotificationCenter* center)
{
    if (mNC)
        mNC->removeObserver(this);
    mNC = center;
    if (mNC)
        mNC->addObserver(this, SNFPViewRegionUpdatedNotification(), nullptr, [this](UXNotification* note) {
            UXRef<SNScheduledRegionBox> selected = liveRegion();
            if (selected && note->object() == selected.get())
                setNeedsDisplay(true);
        });
    UXNotificationCenter* defaults = UXNotificationCenter::defaultCenter();
    defaults->removeObserver(this, UXControlTintDidChangeNotification(), nullptr);
    defaults->addObserver(this, UXControlTintDidChangeNotification(), nullptr, [this](UXNotification*) {
        setPlayheadTypeFromTint();
        setNeedsDisplay(true);
    });
    if (window())
        observeWindow(window());
}

void SNAudioTransportView::observeWindow(UXWindow* newWindow)
{
    UXNotificationCenter* defaults = UXNotificationCenter::defaultCenter();
    if (mObservedWindow) {
        defaults->removeObserver(this, UXWindowDidBecomeKeyNotification(), mObservedWindow);
        defaults->removeObserver(this, UXWindowDidResignKeyNotification(), mObservedWindow);
    }
    mObservedWindow = newWindow;
    if (!newWindow)
        return;
    auto redraw = [this](UXNotification*) {
        if (window())
            setNeedsDisplay(true);
    };
    defaults->addObserver(this, UXWindowDidBecomeKeyNotification(), newWindow, redraw);
    defaults->addObserver(this, UXWindowDidResignKeyNotification(), newWindow, redraw);
}

void SNAudioTransportView::viewWillMoveToWindow(UXWindow* newWindow)
{
    if (newWindow == mObservedWindow)
        return;
    observeWindow(nullptr);
    if (!newWindow) {
        // A pending shift-drag copy goes; a tick drag is only forgotten.
        mDragCopy = nullptr;
        mDragRegionBeingModified = nullptr;
        mSelection = 0;
    }
}

void SNAudioTransportView::viewDidMoveToWindow()
{
    if (window() != mObservedWindow)
        observeWindow(window());
}

// --- region and position -------------------------------------------------------------------

UXRef<SNScheduledRegionBox> SNAudioTransportView::liveRegion()
{
    UXRef<SNScheduledRegionBox> region = mSelectedRegion.lock();
    if (!region && mFrameCount != 0) {
        // The record's owner destroyed it: forget the region and its length.
        mSelectedRegion = nullptr;
        mFrameCount = 0;
    }
    return region;
}

SNScheduledRegionBox* SNAudioTransportView::region() const
{
    return mSelectedRegion.lock().get();
}

void SNAudioTransportView::setRegion(SNScheduledRegionBox* region)
{
    mSelectedRegion = region;
    setNeedsDisplay(true);
    if (!region || region->region().mAudioFile == kUXAudioFileNone) {
        mFrameCount = 0;
        mCurrentPositionPixel = -1;
        return;
    }
    UXAudioFileID file = region->region().mAudioFile;
    SoundNodeStreamFormat format{};
    uint32_t size = sizeof format;
    if (UXAudioFileGetProperty(file, kUXAudioFilePropertyDataFormat, &size, &format) != kUXAudioFileNoErr)
        return;
    int64_t packets = 0;
    size = sizeof packets;
    if (UXAudioFileGetProperty(file, kUXAudioFilePropertyAudioDataPacketCount, &size, &packets) != kUXAudioFileNoErr)
        return;
    uint64_t count = packets > 0 ? uint64_t(packets) : 0;
    uint64_t perPacket = format.mFramesPerPacket;
    mFrameCount = perPacket != 0 && count > UINT64_MAX / perPacket ? UINT64_MAX : count * perPacket;
    mCurrentPositionPixel = -1;
}

int64_t SNAudioTransportView::frameForXPixel(float x) const
{
    double width = mCurrentSliderRect.size.width;
    if (width <= 0)
        return 0;
    double frame = double(mFrameCount) * (double(x) / width);
    if (!(frame > 0))
        return 0;
    return frame >= 9.2e18 ? INT64_MAX : int64_t(frame);
}

float SNAudioTransportView::pixelForFrame(int64_t frame) const
{
    if (mFrameCount == 0)
        return 0;
    return float(frame) / float(mFrameCount) * float(mCurrentSliderRect.size.width);
}

UXRect SNAudioTransportView::playheadArea(float position) const
{
    UXSize size = mPlayhead[kPlayHead].size();
    double x = mCurrentSliderRect.origin.x + position - std::floor(size.width * 0.5) - 1.5;
    return UXMakeRect(x, bounds().origin.y, size.width + 3, size.height + kPlayheadLineLength + 1);
}

void SNAudioTransportView::invalidatePlayhead()
{
    // Only the strip's changed part: where the playhead was drawn and where it goes.
    setNeedsDisplayInRect(UXUnionRect(mCurrentPlayheadRect, playheadArea(mCurrentPositionPixel)));
}

void SNAudioTransportView::setPosition(int64_t frame)
{
    if (frame < 0) {
        if (mCurrentPositionPixel >= 0) {
            mCurrentPositionPixel = -1;
            setNeedsDisplay(true);
        }
        return;
    }
    if (mFrameCount == 0)
        return;
    float x = pixelForFrame(frame);
    if (std::trunc(x) != std::trunc(mCurrentPositionPixel)) {
        setNeedsDisplayInRect(mCurrentPlayheadRect);
        mCurrentPositionPixel = x;
        invalidatePlayhead();
    }
}

void SNAudioTransportView::constrainPlayheadInCurrentRegion()
{
    UXRect span = spanRect();
    double slider = mCurrentSliderRect.origin.x;
    double p = slider + mCurrentPositionPixel;
    double held = std::clamp(p, span.origin.x, std::max(span.origin.x, span.origin.x + span.size.width - 1));
    if (held != p) {
        mCurrentPositionPixel = float(held - slider);
        postPlayheadLocation();
    }
    setNeedsDisplay(true);
}

void SNAudioTransportView::postPlayheadLocation()
{
    if (!mNC)
        return;
    double frame = double(frameForXPixel(mCurrentPositionPixel));
    mNC->postNotificationName(SNFPViewPlayheadLocationChangedNotification(), UXNumber::numberWithDouble(frame).get());
}

// --- drawing -------------------------------------------------------------------------------

void SNAudioTransportView::layoutSlider()
{
    UXPoint origin = UXMakePoint(bounds().origin.x + kSliderInsetX, bounds().origin.y + kSliderInsetY);
    double width = mSlider[kSliderLeft].size().width + mSlider[kSliderCenter].size().width +
                   mSlider[kSliderRight].size().width;
    mCurrentSliderRect = UXMakeRect(origin.x, origin.y, width, mSlider[kSliderRight].size().height);
}

const ScheduledAudioFileRegion* SNAudioTransportView::drawnRecord(UXRef<SNScheduledRegionBox>& keep)
{
    if (mDragCopy)
        return &mDragCopy->region();
    keep = mDragRegionBeingModified.lock();
    if (!keep)
        keep = liveRegion();
    return keep ? &keep->region() : nullptr;
}

UXRect SNAudioTransportView::spanRect()
{
    UXRect span = mCurrentSliderRect;
    UXRef<SNScheduledRegionBox> keep;
    const ScheduledAudioFileRegion* record = drawnRecord(keep);
    if (record && mFrameCount != 0) {
        span.origin.x = mCurrentSliderRect.origin.x + std::round(pixelForFrame(record->mStartFrame));
        span.size.width = std::max(1.0f, std::round(pixelForFrame(int64_t(record->mFramesToPlay))));
        span.size.height = mSlider[kSliderSelectionFill].size().height;
    }
    return span;
}

void SNAudioTransportView::drawSlider()
{
    layoutSlider();
    double x = mCurrentSliderRect.origin.x;
    double y = mCurrentSliderRect.origin.y + mSlider[kSliderLeft].size().height;
    for (int piece : {kSliderLeft, kSliderCenter, kSliderRight}) {
        draw(mSlider[piece], UXMakePoint(x, y), 1);
        x += mSlider[piece].size().width;
    }
}

void SNAudioTransportView::drawRect(UXRect)
{
    drawSlider();
    bool key = window() && window()->isKeyWindow();
    UXRect slider = mCurrentSliderRect;
    UXRect span = spanRect();
    mCurrentSelectionRect = span;
    mCurrentStartTickRect = mCurrentStopTickRect = UXZeroRect;

    UXRef<SNScheduledRegionBox> keep;
    if (drawnRecord(keep) && mFrameCount != 0) {
        Image& fill = mSlider[kSliderSelectionFill];
        fill.setSize(UXMakeSize(span.size.width, fill.size().height));
        draw(fill, UXMakePoint(span.origin.x, span.origin.y + fill.size().height), 1);
        UXSize tick = mStartTickImage.size();
        double fraction = key && mEnabled ? 1.0 : 0.5;
        double startX = span.origin.x - tick.width + 1;
        double stopX = span.origin.x + span.size.width;
        draw(mStartTickImage, UXMakePoint(startX, slider.origin.y + tick.height), fraction);
        draw(mStopTickImage, UXMakePoint(stopX, slider.origin.y + tick.height), fraction);
        mCurrentStartTickRect = UXMakeRect(startX, slider.origin.y, tick.width, tick.height);
        mCurrentStopTickRect = UXMakeRect(stopX, slider.origin.y, tick.width, tick.height);
    }

    if (mCurrentPositionPixel >= 0) {
        double p = std::clamp(slider.origin.x + mCurrentPositionPixel, span.origin.x,
                              std::max(span.origin.x, span.origin.x + span.size.width));
        const Image& head = mPlayhead[mPlayheadType];
        UXSize size = head.size();
        double y = bounds().origin.y + size.height;
        double lineX = std::floor(p) + 0.5;
        (key ? UXColor::blackColor() : UXColor::grayColor())->setStroke();
        UXBezierPath::strokeLineFromPoint(UXMakePoint(lineX, y), UXMakePoint(lineX, y + kPlayheadLineLength));
        double x = p - (std::floor(size.width * 0.5) + 0.5);
        if (key)
            draw(head, UXMakePoint(x, y), 1);
        else
            draw(mPlayhead[kPlayHeadGray], UXMakePoint(x, y), 0.5);
        mCurrentPlayheadRect = UXMakeRect(x, y - size.height, size.width, size.height);
    } else {
        mCurrentPlayheadRect = UXZeroRect;
    }
}

// --- mouse ---------------------------------------------------------------------------------

void SNAudioTransportView::mouseDown(UXEvent* event)
{
    UXRef<SNScheduledRegionBox> selected = liveRegion();
    if (mCurrentSliderRect.size.width == 0 || !selected)
        return;
    UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);

    if ((event->modifierFlags() & UXEventModifierFlagShift) && mEnabled) {
        if (!inRect(point, mCurrentSliderRect))
            return;
        mDragCopy = UX::make<SNScheduledRegionBox>(selected->region());
        mDragStartFrame = frameForXPixel(float(point.x - mCurrentSliderRect.origin.x));
        mDragCopy->region().mStartFrame = mDragStartFrame;
        mDragCopy->region().mFramesToPlay = 0;
        mSelection = 1;
        setNeedsDisplay(true);
        return;
    }
    if (inRect(point, mCurrentPlayheadRect) || inRect(point, mCurrentSelectionRect)) {
        bool onSpan = !inRect(point, mCurrentPlayheadRect);
        if (!mEnabled && mNC)
            mNC->postNotificationName(SNFPViewStopPlaybackNotification(), this);
        mSelection = 2;
        if (onSpan)
            mouseDragged(event); // the playhead jumps to the press
        return;
    }
    if (!mEnabled)
        return;
    const ScheduledAudioFileRegion& region = selected->region();
    if (inRect(point, mCurrentStartTickRect)) {
        mDragRegionBeingModified = selected;
        mDragStartFrame = region.mStartFrame + int64_t(region.mFramesToPlay); // the end stays
        mSelection = 1;
    } else if (inRect(point, mCurrentStopTickRect)) {
        mDragRegionBeingModified = selected;
        mDragStartFrame = region.mStartFrame; // the start stays
        mSelection = 1;
    }
}

void SNAudioTransportView::mouseDragged(UXEvent* event)
{
    if (mCurrentSliderRect.size.width == 0)
        return;
    UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    if (mSelection == 1) {
        UXRef<SNScheduledRegionBox> tick = mDragRegionBeingModified.lock();
        ScheduledAudioFileRegion* record = mDragCopy ? &mDragCopy->region() : tick ? &tick->region() : nullptr;
        if (!record) { // the dragged record was destroyed: the drag is over
            endDrag();
            return;
        }
        double x = std::clamp(point.x, mCurrentSliderRect.origin.x,
                              mCurrentSliderRect.origin.x + mCurrentSliderRect.size.width);
        int64_t frame = frameForXPixel(float(x - mCurrentSliderRect.origin.x));
        int64_t low = std::min(frame, mDragStartFrame);
        uint64_t length = uint64_t(std::max(frame, mDragStartFrame)) - uint64_t(low);
        record->mStartFrame = low;
        record->mFramesToPlay = uint32_t(std::min<uint64_t>(length, UINT32_MAX));
        setNeedsDisplay(true);
    } else if (mSelection == 2) {
        UXRect span = mCurrentSelectionRect;
        double x = std::clamp(point.x, span.origin.x, std::max(span.origin.x, span.origin.x + span.size.width - 1));
        setNeedsDisplayInRect(mCurrentPlayheadRect);
        mCurrentPositionPixel = float(x - mCurrentSliderRect.origin.x);
        invalidatePlayhead();
    }
}

void SNAudioTransportView::mouseUp(UXEvent*)
{
    if (mSelection == 1) {
        if (mDragCopy) {
            UXRef<SNScheduledRegionBox> copy = mDragCopy;
            mDragCopy = nullptr;
            if (mNC)
                mNC->postNotificationName(SNFPViewAddRegionNotification(), copy.get());
        } else if (UXRef<SNScheduledRegionBox> tick = mDragRegionBeingModified.lock(); tick && mNC) {
            mNC->postNotificationName(SNFPViewRegionUpdatedNotification(), tick.get());
        }
    } else if (mSelection == 2) {
        postPlayheadLocation();
        if (!mEnabled && mNC)
            mNC->postNotificationName(SNFPViewStartPlaybackNotification(), nullptr);
    }
    endDrag();
}

void SNAudioTransportView::endDrag()
{
    mSelection = 0;
    mDragCopy = nullptr;
    mDragRegionBeingModified = nullptr;
    setNeedsDisplay(true);
}
