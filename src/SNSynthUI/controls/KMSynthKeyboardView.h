#pragma once
// KMSynthKeyboardView: the sampler's on-screen piano over MIDI notes 0..127, and the MIDI note
// functions the sampler's views share (note 60 is named C4).
//
// A plain view (y up). Keys have fixed sizes in points (normal or small geometry) and stand on
// the bottom of the bounds; the window of keys starts at the start note and runs as far as the
// view is wide. Everything that does not change while playing (keys, labels on the C keys, the
// dark area past note 127, the shading outside the active range) lives in an offscreen picture
// at the window's backing scale, rebuilt only for a new frame size, geometry, start note or
// active range; a redraw copies it and paints the held key (red), the marked key (yellow) and
// the sounding notes (blue) over it.
//
// Presses and drags play notes through the arbitrator (held weakly; none plays nothing but still
// highlights), with a velocity 1..127 from the height of the press in the key. Notes outside
// 0..127 (a drag off either end, a press in the dark area) neither sound nor highlight.

#include "platform/base/UXDictionary.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXImage.h"
#include "platform/graphics/UXRange.h"
#include "platform/ui/UXView.h"

#include <cstdint>
#include <string>
#include <string_view>

class SNArbitrator;

// ---- MIDI note functions (negative notes are taken modulo 12 into the right pitch class)
bool isWhiteKey(int64_t note);
bool isBlackKey(int64_t note);
int64_t pitchClassOfNote(int64_t note);
// For from < to the white keys strictly between the two; 0 for from = to; for to < from -1 when
// `from` is white and 0 when it is black, whatever the distance.
int64_t whiteKeyCountBetweenNotes(int64_t from, int64_t to);
// "C-1" for 0, "C4" for 60, "G9" for 127.
std::string noteNameForNoteUTF8(int64_t note);
UXRef<UXString> noteNameForNote(int64_t note);
// A note name ("C3" 48, "C#3" and "Db3" 49, "C-1" 0) or a plain number ("60"); -1 when the text
// is not a note name. Octaves and numbers beyond the 32-bit range saturate as integer text does;
// the answer is computed in 64 bits, so it never overflows. Null text answers -1.
int64_t noteNumberFromName(std::string_view text);
int64_t noteNumberFromName(const UXString* text);

class KMSynthKeyboardView : public UXView {
    UX_CLASS(KMSynthKeyboardView, UXView)
public:
    static constexpr int kNoteCount = 128;

    KMSynthKeyboardView() = default;

    bool initWithFrame(UXRect frame) override;
    // A new size replaces the picture by one of that size and rebuilds it; the same size keeps it.
    void setFrameSize(UXSize size) override;

    // Held weakly.
    void setArbitrator(SNArbitrator* arbitrator);

    bool smallSize() const { return isSmallSize; }
    // Loads that geometry on a change; rebuilds the picture in any case.
    void setSmallSize(bool smallSize);
    bool showNoteLabels() const { return mShowNoteLabels; }
    // Used at the next rebuild of the picture.
    void setShowNoteLabels(bool show) { mShowNoteLabels = show; }

    int64_t startNote() const { return displayKeyStart; }
    // Ignored outside 0..127; a change rebuilds the picture and redraws.
    void setStartNote(int64_t note);
    // The last key in the picture.
    int64_t displayKeyEnd() const { return mDisplayKeyEnd; }
    // The note 2 points inside the top right corner, at most 127.
    int64_t lastVisibleNote() const;
    UXRange activeRange() const { return mActiveRange; }
    // {first note, last - first}; {0, 127} shades nothing. Rebuilds the picture and redraws.
    void setActiveRange(UXRange range);
    int64_t markedKey() const { return mMarkedKey; }
    // Ignored above 127; -1 clears the mark. Redraws only.
    void setMarkedKey(int64_t note);
    // 128 counts, one per note: the notes with a non-zero count sound. Redraws only; allocates
    // nothing. Null clears the sounding notes.
    void setNotesDown(const uint32_t* notes);
    int64_t noteDown() const { return mNoteDown; }

    // ---- geometry (view bounds coordinates)
    double whiteKeyWidth() const { return mWhiteKeyWidth; }
    double blackKeyWidth() const { return mBlackKeyWidth; }
    double whiteKeyHeight() const { return mWhiteKeyHeight; }
    double blackKeyHeight() const { return mBlackKeyHeight; }
    int64_t offsetForBlackKey(int64_t note) const;
    UXRect noteRectForNote(int64_t note, UXRect inRect) const;
    double leftEdgeOfNote(int64_t note) const;
    double rightEdgeOfNote(int64_t note) const;
    // The key under a point; no clamp to 0..127.
    int64_t noteAtPoint(UXPoint point) const;
    // The velocity of a press at `point` on `note`: rounded for a press, truncated for a drag;
    // always 1..127.
    int64_t velocityForPoint(UXPoint point, int64_t note, bool rounded) const;
    // The outline filled for a held, marked or sounding key; null for notes outside 0..127.
    UXRef<UXBezierPath> bezierPathForNote(int64_t note) const;

    // The cached picture and how often it was rebuilt (benchmarks and tests).
    UXImage* imageCache() const { return mImageCache.get(); }
    uint64_t backgroundRebuildCount() const { return mBackgroundRebuilds; }
    void prepareBackground();

    void drawRect(UXRect dirtyRect) override;
    void mouseDown(UXEvent* event) override;
    void mouseDragged(UXEvent* event) override;
    void mouseUp(UXEvent* event) override;

private:
    void loadGeometry();
    double cacheScale() const;
    UXDictionary* labelAttributes();
    void shadeInactiveRange(UXRect bounds);
    void invalidateNote(int64_t note);

    UXWeak<SNArbitrator> mArbitrator;
    int64_t displayKeyStart = 0;
    int64_t mDisplayKeyEnd = 127;
    // Sounding notes by colour, ascending; sized beyond the 75 white and 53 black keys.
    uint32_t whiteKeysDown[85]{};
    uint32_t whiteKeyDownCount = 0;
    uint32_t blackKeysDown[60]{};
    uint32_t blackKeyDownCount = 0;
    UXRect drawingRects[60]{};
    UXRef<UXImage> mImageCache;
    double mImageScale = 0; // the backing scale the picture was made for
    int64_t mNoteDown = -1;
    int64_t mMarkedKey = -1;
    bool mShowNoteLabels = true;
    bool isSmallSize = false;
    bool mInitialised = false;
    UXRef<UXMutableDictionary> mLabelAttributes;
    bool mLabelAttributesSmall = false;
    uint32_t mWhiteKeyHeight = 0, mWhiteKeyWidth = 0, mBlackKeyHeight = 0, mBlackKeyWidth = 0;
    uint32_t dbKeyOffset = 0, ebKeyOffset = 0, gbKeyOffset = 0, abKeyOffset = 0, bbKeyOffset = 0;
    UXRange mActiveRange{0, 127};
    uint64_t mBackgroundRebuilds = 0;
    UXRef<UXColor> mHeldKeyColor;
    UXRef<UXColor> mMarkedKeyColor;
    UXRef<UXColor> mSoundingKeyColor;
    UXRef<UXColor> mInactiveShadeColor;
};
