#pragma once
// SNAudioTransportView: the file player's transport strip. A horizontal slider stands for the
// whole current file; the selected region is a filled span between a start tick and an end
// tick, and a playhead shows the play position. Dragging a tick changes the region, a shift-drag
// on the slider makes a new one, and pressing the playhead or the span moves the play position.
// Every change is reported on the editor's private centre; the strip never calls the unit.
//
// The strip holds the selected region only through a weak link to the box that owns it: once the
// box is destroyed the strip forgets the region and any tick drag, and writes nothing through it.
// The strip is flipped; positions are points relative to the slider's left edge.

#include "platform/base/UXWeak.h"
#include "platform/graphics/UXImage.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXView.h"
#include "src/player/SNScheduledRegionBox.h"

#include <cstdint>

// Names of the notices the strip posts (and, for the region update, hears).
UXString* SNFPViewStopPlaybackNotification();            // "SNFPVIEW_NOTIFICATION_STOPPLAYBACK"
UXString* SNFPViewStartPlaybackNotification();           // "SNFPVIEW_NOTIFICATION_STARTPLAYBACK"
UXString* SNFPViewPlayheadLocationChangedNotification(); // "SNFPVIEW_NOTIFICATION_PLAYHEADLOCATIONCHANGED"
UXString* SNFPViewRegionUpdatedNotification();           // "SNFPVIEW_NOTIFICATION_REGIONUPDATED"
UXString* SNFPViewAddRegionNotification();               // "SNFPVIEW_NOTIFICATION_ADDREGIONVIANOTIFICATION"

class SNAudioTransportView : public UXView {
    UX_CLASS(SNAudioTransportView, UXView)
public:
    ~SNAudioTransportView() override;

    bool initWithFrame(UXRect frame) override;
    void awakeFromNib() override;

    void setNotificationCenter(UXNotificationCenter* center);
    // The selected region, or null; reads the file's length through the audio-file service.
    void setRegion(SNScheduledRegionBox* region);
    SNScheduledRegionBox* region() const;
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }
    void setPosition(int64_t frame);
    void constrainPlayheadInCurrentRegion();

    int64_t frameForXPixel(float x) const;
    float pixelForFrame(int64_t frame) const;

    uint64_t frameCount() const { return mFrameCount; }
    float positionPixel() const { return mCurrentPositionPixel; }
    int32_t playheadType() const { return mPlayheadType; }
    UXRect sliderRect() const { return mCurrentSliderRect; }
    UXRect selectionRect() const { return mCurrentSelectionRect; }
    UXRect playheadRect() const { return mCurrentPlayheadRect; }
    UXRect startTickRect() const { return mCurrentStartTickRect; }
    UXRect stopTickRect() const { return mCurrentStopTickRect; }

    bool isFlipped() const override { return true; }
    bool isOpaque() const override { return false; }
    bool acceptsFirstMouse(UXEvent*) override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }

    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

    void viewWillMoveToWindow(UXWindow* newWindow) override;
    void viewDidMoveToWindow() override;

private:
    // One image at scale 1 and, when the bundle has it, at scale 2 (same size in points).
    struct Image {
        UXRef<UXImage> one;
        UXRef<UXImage> two;
        UXSize size() const;
        void setSize(UXSize size);
        bool loaded() const { return one || two; }
    };
    enum { kSliderLeft, kSliderCenter, kSliderRight, kSliderSelectionFill };
    enum { kPlayHead, kPlayHeadGraphite, kPlayHeadGray };

    void setUp();
    void privLoadImages();
    void layoutSlider();
    UXRect spanRect();
    UXRect playheadArea(float position) const;
    void invalidatePlayhead();
    // The selected region's box while it lives; forgets region and length once it is gone.
    UXRef<SNScheduledRegionBox> liveRegion();
    // The record drawn (the drag record, else the selected region); `keep` holds its box.
    const ScheduledAudioFileRegion* drawnRecord(UXRef<SNScheduledRegionBox>& keep);
    static Image loadImage(const char* name);
    const UXImage* pick(const Image& image) const;
    void draw(const Image& image, UXPoint lowerLeft, double fraction) const;
    void drawSlider();
    void setPlayheadTypeFromTint();
    void observeWindow(UXWindow* window);
    void endDrag();
    void postPlayheadLocation();

    Image mSlider[4];
    Image mPlayhead[3];
    Image mStartTickImage;
    Image mStopTickImage;
    bool mEnabled = true;
    UXWeak<SNScheduledRegionBox> mSelectedRegion;
    uint64_t mFrameCount = 0;
    int32_t mSelection = 0;
    // The tick drag's record is the selected region (weak: it may go at any time); the
    // shift-drag's is the strip's own copy.
    UXWeak<SNScheduledRegionBox> mDragRegionBeingModified;
    UXRef<SNScheduledRegionBox> mDragCopy;
    int64_t mDragStartFrame = 0;
    float mCurrentPositionPixel = -1;
    UXRect mCurrentSliderRect{};
    UXRect mCurrentSelectionRect{};
    UXRect mCurrentPlayheadRect{};
    UXRect mCurrentStartTickRect{};
    UXRect mCurrentStopTickRect{};
    int32_t mPlayheadType = 0;
    UXRef<UXNotificationCenter> mNC;
    UXWindow* mObservedWindow = nullptr;
    bool mImagesLoaded = false;
};
