#include "src/SNSynthUI/controls/KMSynthKeyboardView.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXMutableParagraphStyle.h"
#include "platform/graphics/UXStringDrawing.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"
#include "src/SNSynthUI/SNArbitrator.h"
#include "src/SNSynthUI/controls/KMSynthRectListFill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

// ---- MIDI note functions ------------------------------------------------------------------------

namespace {

constexpr bool kWhitePitchClass[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
constexpr const char* kPitchNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// Position of each white pitch class among the seven white keys of an octave, and back.
constexpr int kWhiteIndexOfPitchClass[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
constexpr int kPitchClassOfWhiteIndex[7] = {0, 2, 4, 5, 7, 9, 11};

// Notes are taken to within this far of 0 wherever they are counted, so no sum overflows; every
// key there lies far off any view.
constexpr int64_t kNoteLimit = int64_t(1) << 40;

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The position of a white note among all white keys (C-1 is 0).
int64_t whiteIndex(int64_t white)
{
    return floorDiv(white, 12) * 7 + kWhiteIndexOfPitchClass[pitchClassOfNote(white)];
}

// The white key `steps` white keys above (below, for negative steps) the white note `white`.
int64_t whiteNoteAfter(int64_t white, int64_t steps)
{
    const int64_t index = whiteIndex(white) + steps;
    return floorDiv(index, 7) * 12 + kPitchClassOfWhiteIndex[index - floorDiv(index, 7) * 7];
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Letters as the note-name scan sees them: ASCII letters and any non-ASCII character (so a
// foreign letter never reads as a plain number).
bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

// The integer value of a text as integer text reads: leading white space, an optional sign, then
// digits; 0 when there are none; saturated to the 32-bit range.
int64_t integerValue(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    value = negative ? -value : value;
    return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

} // namespace

bool isWhiteKey(int64_t note)
{
    return kWhitePitchClass[pitchClassOfNote(note)];
}

bool isBlackKey(int64_t note)
{
    return !isWhiteKey(note);
}

int64_t pitchClassOfNote(int64_t note)
{
    const int64_t pc = note % 12;
    return pc < 0 ? pc + 12 : pc;
}

int64_t whiteKeyCountBetweenNotes(int64_t from, int64_t to)
{
    from = std::clamp(from, -kNoteLimit, kNoteLimit);
    to = std::clamp(to, -kNoteLimit, kNoteLimit);
    if (from == to)
        return 0;
    const int64_t own = isWhiteKey(from) ? 1 : 0;
    if (to < from)
        return -own;
    const int64_t octaves = (to - from) / 12;
    int64_t count = 7 * octaves;
    for (int64_t n = from + 12 * octaves; n < to; ++n)
        count += isWhiteKey(n) ? 1 : 0;
    return count - own;
}

std::string noteNameForNoteUTF8(int64_t note)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld", kPitchNames[pitchClassOfNote(note)],
                  static_cast<long long>(floorDiv(note, 12) - 1));
    return text;
}

UXRef<UXString> noteNameForNote(int64_t note)
{
    return UXStr(noteNameForNoteUTF8(note));
}

int64_t noteNumberFromName(std::string_view text)
{
    // A text that does not start with a letter is a plain number.
    size_t start = 0;
    while (start < text.size() && isSpace(text[start]))
        ++start;
    if (start == text.size() || !isLetter(static_cast<unsigned char>(text[start])))
        return integerValue(text);
    // The run of note characters, upper-cased ("Db" reads as D and a flat).
    std::string run;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = (text[i] >= 'a' && text[i] <= 'z') ? char(text[i] - 'a' + 'A') : text[i];
        if ((c < 'A' || c > 'G') && c != '#')
            break;
        run.push_back(c);
    }
    if (run.empty())
        return -1;
    // The octave follows the run (after the white space before the name, too).
    const int64_t octave = integerValue(text.substr(start + run.size()));
    int64_t accidental = 0;
    if (run.size() >= 2)
        accidental = run.substr(1) == "#" ? 1 : -1;
    int64_t base = 0;
    switch (run[0]) {
    case 'C': base = 0; break;
    case 'D': base = 2; break;
    case 'E': base = 4; break;
    case 'F': base = 5; break;
    case 'G': base = 7; break;
    case 'A': base = 9; break;
    case 'B': base = 11; break;
    default: base = 0; break;
    }
    return 12 * octave + 12 + base + accidental;
}

int64_t noteNumberFromName(const UXString* text)
{
    return text ? noteNumberFromName(text->view()) : -1;
}

// ---- KMSynthKeyboardView ----------------------------------------------------------------------

namespace {

struct KeyGeometry {
    uint32_t whiteWidth, whiteHeight, blackWidth, blackHeight;
    uint32_t db, eb, gb, ab, bb;
};
constexpr KeyGeometry kNormalGeometry{22, 82, 13, 52, 15, 19, 12, 16, 20};
constexpr KeyGeometry kSmallGeometry{17, 33, 10, 20, 10, 13, 10, 12, 13};

// The velocity margin at the top and bottom of a key.
constexpr double kNormalMargin = 4;
constexpr double kSmallMargin = 2;
constexpr double kNormalLabelFontSize = 9;
constexpr double kSmallLabelFontSize = 8;
// Notes of the active range beyond this only place shading off any view's right edge.
constexpr int64_t kFarNote = 1024;

} // namespace

bool KMSynthKeyboardView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    isSmallSize = false;
    loadGeometry();
    mNoteDown = -1;
    mMarkedKey = -1;
    mShowNoteLabels = true;
    mActiveRange = UXMakeRange(0, 127);
    mHeldKeyColor = UXColor::redColor()->colorWithAlphaComponent(0.7);
    mMarkedKeyColor = UXColor::colorWithDeviceRed(1.0, 1.0, 0.42, 0.5);
    mSoundingKeyColor = UXColor::blueColor()->colorWithAlphaComponent(0.5);
    mInactiveShadeColor = UXColor::colorWithDeviceWhite(0.3, 0.5);
    mInitialised = true;
    prepareBackground();
    return true;
}

void KMSynthKeyboardView::setArbitrator(SNArbitrator* arbitrator)
{
    mArbitrator = arbitrator;
}

void KMSynthKeyboardView::loadGeometry()
{
    const KeyGeometry& g = isSmallSize ? kSmallGeometry : kNormalGeometry;
    mWhiteKeyWidth = g.whiteWidth;
    mWhiteKeyHeight = g.whiteHeight;
    mBlackKeyWidth = g.blackWidth;
    mBlackKeyHeight = g.blackHeight;
    dbKeyOffset = g.db;
    ebKeyOffset = g.eb;
    gbKeyOffset = g.gb;
    abKeyOffset = g.ab;
    bbKeyOffset = g.bb;
}

void KMSynthKeyboardView::setFrameSize(UXSize size)
{
    const bool changed = size.width != bounds().size.width || size.height != bounds().size.height;
    UXView::setFrameSize(size);
    if (mInitialised && changed) {
        mImageCache = nullptr;
        prepareBackground();
    }
}

void KMSynthKeyboardView::setSmallSize(bool smallSize)
{
    if (smallSize != isSmallSize) {
        isSmallSize = smallSize;
        loadGeometry();
    }
    prepareBackground();
    setNeedsDisplay(true);
}

void KMSynthKeyboardView::setStartNote(int64_t note)
{
    if (note < 0 || note > 127 || note == displayKeyStart)
        return;
    displayKeyStart = note;
    prepareBackground();
    setNeedsDisplay(true);
}

int64_t KMSynthKeyboardView::lastVisibleNote() const
{
    const UXRect b = bounds();
    return std::min<int64_t>(noteAtPoint(UXMakePoint(UXMaxX(b) - 2, UXMaxY(b) - 2)), 127);
}

void KMSynthKeyboardView::setActiveRange(UXRange range)
{
    mActiveRange = range;
    prepareBackground();
    setNeedsDisplay(true);
}

void KMSynthKeyboardView::setMarkedKey(int64_t note)
{
    if (note > 127)
        return;
    mMarkedKey = note;
    setNeedsDisplay(true);
}

void KMSynthKeyboardView::setNotesDown(const uint32_t* notes)
{
    whiteKeyDownCount = 0;
    blackKeyDownCount = 0;
    if (notes)
        for (uint32_t n = 0; n < kNoteCount; ++n) {
            if (notes[n] == 0)
                continue;
            if (isWhiteKey(n))
                whiteKeysDown[whiteKeyDownCount++] = n;
            else
                blackKeysDown[blackKeyDownCount++] = n;
        }
    setNeedsDisplay(true);
}

// ---- geometry

int64_t KMSynthKeyboardView::offsetForBlackKey(int64_t note) const
{
    switch (pitchClassOfNote(note)) {
    case 1: return dbKeyOffset;
    case 3: return ebKeyOffset;
    case 6: return gbKeyOffset;
    case 8: return abKeyOffset;
    case 10: return bbKeyOffset;
    default: return 0;
    }
}

UXRect KMSynthKeyboardView::noteRectForNote(int64_t note, UXRect inRect) const
{
    note = std::clamp(note, -kNoteLimit, kNoteLimit);
    const int64_t s = displayKeyStart;
    const double whiteWidth = mWhiteKeyWidth;
    const double blackTop = double(mWhiteKeyHeight) - mBlackKeyHeight;
    if (note == s)
        return isWhiteKey(s) ? UXMakeRect(inRect.origin.x, inRect.origin.y, whiteWidth, mWhiteKeyHeight)
                             : UXMakeRect(inRect.origin.x, inRect.origin.y + blackTop, mBlackKeyWidth, mBlackKeyHeight);
    // The white-key grid starts so that the start key's left edge lies on the rectangle's; its
    // slot 0 holds the start key, or for a black start the white key just below it. Counting
    // the whites from that slot places notes below the start as well as above (the count of
    // whiteKeyCountBetweenNotes gives the same places above the start, but stops at -1 below).
    const double origin = inRect.origin.x - (isBlackKey(s) ? double(offsetForBlackKey(s)) : 0.0);
    const int64_t slotZero = whiteIndex(isWhiteKey(s) ? s : s - 1);
    // The white key the note stands on or right of, and the whites before it from slot 0.
    const int64_t white = isWhiteKey(note) ? note : note - 1;
    const int64_t before = whiteIndex(white) - slotZero - (isWhiteKey(note) ? 1 : 0);
    const double x = std::trunc(origin + double(before) * whiteWidth);
    if (isBlackKey(note))
        return UXMakeRect(x + double(offsetForBlackKey(note)), inRect.origin.y + blackTop, mBlackKeyWidth, mBlackKeyHeight);
    // Small white keys overlap their neighbours by one point, so neighbouring outlines share a line.
    if (isSmallSize)
        return UXMakeRect(x + whiteWidth - 1, inRect.origin.y, whiteWidth + 1, mWhiteKeyHeight);
    return UXMakeRect(x + whiteWidth, inRect.origin.y, whiteWidth, mWhiteKeyHeight);
}

double KMSynthKeyboardView::leftEdgeOfNote(int64_t note) const
{
    return noteRectForNote(note, bounds()).origin.x;
}

double KMSynthKeyboardView::rightEdgeOfNote(int64_t note) const
{
    return UXMaxX(noteRectForNote(note, bounds()));
}

int64_t KMSynthKeyboardView::noteAtPoint(UXPoint point) const
{
    const UXRect b = bounds();
    const int64_t s = displayKeyStart;
    const double origin = b.origin.x - (isBlackKey(s) ? double(offsetForBlackKey(s)) : 0.0);
    // The white-key slot under the point (truncated towards zero), kept to a range the note
    // numbers can hold.
    double slot = std::trunc((point.x - origin) / double(mWhiteKeyWidth));
    if (!std::isfinite(slot))
        slot = slot > 0 ? kFarNote : -kFarNote;
    slot = std::clamp<double>(slot, -kFarNote, kFarNote);
    // Slot 0 is the start key, or for a black start the white key just below it.
    const int64_t note = whiteNoteAfter(isWhiteKey(s) ? s : s - 1, int64_t(slot));
    if (point.y >= b.origin.y + double(mWhiteKeyHeight) - mBlackKeyHeight) {
        const int64_t pc = pitchClassOfNote(note);
        if (pc != 0 && pc != 5 && UXPointInRect(point, noteRectForNote(note - 1, b)))
            return note - 1;
        if (UXPointInRect(point, noteRectForNote(note + 1, b)))
            return note + 1;
    }
    return note;
}

int64_t KMSynthKeyboardView::velocityForPoint(UXPoint point, int64_t note, bool rounded) const
{
    const UXRect r = noteRectForNote(note, bounds());
    const double margin = isSmallSize ? kSmallMargin : kNormalMargin;
    const double d = point.y - r.origin.y;
    double velocity;
    if (d > r.size.height - margin)
        velocity = 1;
    else if (d <= margin)
        velocity = 127;
    else
        velocity = double(1.0f - float((d - margin) / (r.size.height - 2 * margin))) * 127;
    velocity = rounded ? std::round(velocity) : std::trunc(velocity);
    if (!std::isfinite(velocity))
        velocity = 1;
    // Velocity 0 would be read as a note-off.
    return int64_t(std::clamp(velocity, 1.0, 127.0));
}

UXRef<UXBezierPath> KMSynthKeyboardView::bezierPathForNote(int64_t note) const
{
    if (note < 0 || note > 127)
        return {};
    const UXRect b = bounds();
    if (isBlackKey(note))
        return UXBezierPath::bezierPathWithRect(noteRectForNote(note, b));
    // The part of the white key that black keys leave, inset by one point.
    const double y0 = b.origin.y;
    const double left = leftEdgeOfNote(note) + 1;
    const double right = rightEdgeOfNote(note) - 1;
    const double top = y0 + double(mWhiteKeyHeight) - 1;
    const double blackBottom = y0 + double(mWhiteKeyHeight) - mBlackKeyHeight;
    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    path->moveToPoint(UXMakePoint(left, y0 + 1));
    const bool blackRight = note != 127 && isBlackKey(note + 1);
    if (note == 0 || isWhiteKey(note - 1)) {
        path->lineToPoint(UXMakePoint(left, top));
    } else {
        const double blackLeftEdge = rightEdgeOfNote(note - 1);
        path->lineToPoint(UXMakePoint(left, blackBottom));
        path->lineToPoint(UXMakePoint(blackLeftEdge, blackBottom));
        path->lineToPoint(UXMakePoint(blackLeftEdge, top));
    }
    if (blackRight) {
        const double blackRightEdge = leftEdgeOfNote(note + 1);
        path->lineToPoint(UXMakePoint(blackRightEdge, top));
        path->lineToPoint(UXMakePoint(blackRightEdge, blackBottom));
        path->lineToPoint(UXMakePoint(right, blackBottom));
    } else {
        path->lineToPoint(UXMakePoint(right, top));
    }
    path->lineToPoint(UXMakePoint(right, y0 + 1));
    path->closePath();
    return path;
}

// ---- the cached picture

double KMSynthKeyboardView::cacheScale() const
{
    return window() ? window()->backingScaleFactor() : 1.0;
}

UXDictionary* KMSynthKeyboardView::labelAttributes()
{
    // Built on first use; the font follows the geometry the labels are drawn in.
    if (!mLabelAttributes || mLabelAttributesSmall != isSmallSize) {
        mLabelAttributes = UX::make<UXMutableDictionary>();
        UXRef<UXMutableParagraphStyle> paragraph = UXMutableParagraphStyle::paragraphStyle();
        paragraph->setAlignment(UXTextAlignmentCenter);
        mLabelAttributes->setObjectForKey(UXFont::systemFontOfSize(isSmallSize ? kSmallLabelFontSize : kNormalLabelFontSize).get(),
                                          UXFontAttributeName);
        mLabelAttributes->setObjectForKey(paragraph.get(), UXParagraphStyleAttributeName);
        mLabelAttributes->setObjectForKey(UXColor::grayColor(), UXForegroundColorAttributeName);
        mLabelAttributesSmall = isSmallSize;
    }
    return mLabelAttributes.get();
}

void KMSynthKeyboardView::prepareBackground()
{
    const UXRect b = bounds();
    const double scale = cacheScale();
    if (!mImageCache || mImageCache->size().width != b.size.width || mImageCache->size().height != b.size.height ||
        mImageScale != scale) {
        mImageCache = UXImage::imageWithSize(b.size, scale);
        mImageScale = scale;
    }
    if (!mImageCache)
        return;
    ++mBackgroundRebuilds;
    mImageCache->lockFocus();
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (context) {
        context->saveGraphicsState();
        // The picture is drawn in the view's bounds coordinates.
        context->translate(-b.origin.x, -b.origin.y);
        UXColor::whiteColor()->setFill();
        UXBezierPath::fillRect(b);
        UXColor::blackColor()->setFill();
        UXBezierPath::frameRect(b);
        mDisplayKeyEnd = 127;

        const int64_t s = displayKeyStart;
        const int64_t first = (s > 0 && isBlackKey(s - 1)) ? s - 1 : s;
        UXRect last = UXZeroRect;
        for (int64_t n = first; n <= 127; ++n) {
            const UXRect r = noteRectForNote(n, b);
            last = r;
            if (r.origin.x > UXMaxX(b)) {
                mDisplayKeyEnd = n - 1;
                break;
            }
            if (n == mNoteDown)
                continue;
            UXColor::blackColor()->setFill();
            if (isBlackKey(n)) {
                UXBezierPath::fillRect(r);
            } else {
                UXBezierPath::frameRect(r);
                // A C key cut by the right edge gets no label: it would not fit.
                if (pitchClassOfNote(n) == 0 && mShowNoteLabels && UXMaxX(r) <= UXMaxX(b))
                    drawInRect(noteNameForNoteUTF8(n),
                               UXMakeRect(r.origin.x + 1, r.origin.y + 2, r.size.width - 2, 12), labelAttributes());
            }
        }
        // The area past note 127.
        if (UXMaxX(last) < UXMaxX(b)) {
            UXColor::darkGrayColor()->setFill();
            UXBezierPath::fillRect(UXMakeRect(UXMaxX(last), b.origin.y, UXMaxX(b) - UXMaxX(last), b.size.height));
        }
        if (!(mActiveRange == UXMakeRange(0, 127)))
            shadeInactiveRange(b);
        context->restoreGraphicsState();
    }
    mImageCache->unlockFocus();
}

void KMSynthKeyboardView::shadeInactiveRange(UXRect b)
{
    mInactiveShadeColor->setFill();
    const double x0 = b.origin.x;
    const double right = UXMaxX(b);
    const double y0 = b.origin.y;
    const double lowerHeight = double(mWhiteKeyHeight) - mBlackKeyHeight;
    const double upperY = y0 + lowerHeight;
    const double upperHeight = mBlackKeyHeight;
    auto fill = [](double x, double y, double toX, double height) {
        if (toX > x)
            UXBezierPath::fillRect(UXMakeRect(x, y, toX - x, height));
    };

    const int64_t low = int64_t(std::min<uint64_t>(mActiveRange.location, kFarNote));
    if (low != 0) {
        const UXRect rL = noteRectForNote(low, b);
        const int64_t pc = pitchClassOfNote(low);
        if (low == 1 || pc == 0 || pc == 5) {
            fill(x0, y0, rL.origin.x, b.size.height);
        } else if (isBlackKey(low)) {
            fill(x0, y0, rightEdgeOfNote(low - 1), lowerHeight);
            fill(x0, upperY, rL.origin.x, upperHeight);
        } else {
            fill(x0, y0, rL.origin.x, lowerHeight);
            fill(x0, upperY, rightEdgeOfNote(low - 1), upperHeight);
        }
    }
    if (mActiveRange.length < 128) {
        const int64_t high = std::min<int64_t>(low + int64_t(mActiveRange.length), kFarNote);
        const UXRect rH = noteRectForNote(high, b);
        const int64_t pc = pitchClassOfNote(high);
        if (high == 127 || pc == 4 || pc == 11) {
            fill(UXMaxX(rH), y0, right, b.size.height);
        } else if (isWhiteKey(high)) {
            fill(UXMaxX(rH), y0, right, lowerHeight);
            fill(leftEdgeOfNote(high + 1), upperY, right, upperHeight);
        } else {
            fill(leftEdgeOfNote(high + 1), y0, right, lowerHeight);
            fill(UXMaxX(rH), upperY, right, upperHeight);
        }
    }
}

// ---- drawing and the mouse

void KMSynthKeyboardView::drawRect(UXRect dirtyRect)
{
    const UXRect b = bounds();
    // A window of another backing scale (or a first window) gets a picture of its own scale.
    if (!mImageCache || mImageScale != cacheScale())
        prepareBackground();
    if (mImageCache) {
        const UXRect from = UXMakeRect(dirtyRect.origin.x - b.origin.x, dirtyRect.origin.y - b.origin.y,
                                       dirtyRect.size.width, dirtyRect.size.height);
        mImageCache->drawInRect(dirtyRect, from, UXCompositingOperationCopy, 1.0);
    }
    const int64_t s = displayKeyStart;
    if (mNoteDown >= s)
        if (UXRef<UXBezierPath> path = bezierPathForNote(mNoteDown)) {
            mHeldKeyColor->setFill();
            path->fill();
        }
    if (mMarkedKey >= 0)
        if (UXRef<UXBezierPath> path = bezierPathForNote(mMarkedKey)) {
            mMarkedKeyColor->setFill();
            path->fill();
        }
    if (whiteKeyDownCount + blackKeyDownCount == 0)
        return;
    mSoundingKeyColor->setFill();
    size_t rects = 0;
    for (uint32_t i = 0; i < blackKeyDownCount; ++i)
        if (int64_t(blackKeysDown[i]) >= s)
            drawingRects[rects++] = noteRectForNote(blackKeysDown[i], b);
    KMSynthFillRectList(drawingRects, rects);
    for (uint32_t i = 0; i < whiteKeyDownCount; ++i)
        if (int64_t(whiteKeysDown[i]) >= s)
            if (UXRef<UXBezierPath> path = bezierPathForNote(whiteKeysDown[i]))
                path->fill();
}

void KMSynthKeyboardView::invalidateNote(int64_t note)
{
    setNeedsDisplayInRect(noteRectForNote(note, bounds()));
}

void KMSynthKeyboardView::mouseDown(UXEvent* event)
{
    if (!event)
        return;
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    mNoteDown = noteAtPoint(point);
    if (UXRef<SNArbitrator> arbitrator = mArbitrator.lock())
        arbitrator->startNote(mNoteDown, velocityForPoint(point, mNoteDown, true));
    invalidateNote(mNoteDown);
}

void KMSynthKeyboardView::mouseDragged(UXEvent* event)
{
    if (!event)
        return;
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    const int64_t old = mNoteDown;
    const int64_t note = noteAtPoint(point);
    mNoteDown = note;
    if (note == old)
        return;
    UXRef<SNArbitrator> arbitrator = mArbitrator.lock();
    if (note < displayKeyStart || note >= mDisplayKeyEnd) {
        // Off the window: the held note ends and none starts. Its highlight goes with it.
        if (arbitrator)
            arbitrator->endNote(old);
        invalidateNote(old);
        return;
    }
    if (arbitrator) {
        arbitrator->endNote(old);
        arbitrator->startNote(note, velocityForPoint(point, note, false));
    }
    invalidateNote(note);
    invalidateNote(old);
}

void KMSynthKeyboardView::mouseUp(UXEvent*)
{
    if (UXRef<SNArbitrator> arbitrator = mArbitrator.lock())
        arbitrator->endNote(mNoteDown);
    const int64_t released = mNoteDown;
    mNoteDown = -1;
    invalidateNote(released);
}
