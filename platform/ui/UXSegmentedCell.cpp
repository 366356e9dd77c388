/*
 * Holds a row of segments, lays them out side by side, draws them and tracks a press on one.
 * Drawing and hit testing both take their places from rectForSegment(), so they agree as long as
 * they are given matching frames. A press runs through startTrackingAt(), continueTracking() and
 * stopTracking(), which records the segment it was released on; setNextState() then turns that
 * record into a selection. The index -1 stands for no segment throughout, and the selection is
 * kept either at -1 or at an existing index.
 */
#include "platform/ui/UXSegmentedCell.h"

#include "platform/base/UXArray.h"
#include "platform/base/UXDictionary.h"
#include "platform/base/UXNumber.h"
#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/ui/UXControlTint.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCornerRadius = 4;
constexpr double kLabelPadding = 8;

// Reduces a missing, non-numeric, negative or non-finite width to 0, the mark for a segment
// without a width of its own.
double finiteWidth(UXObject* value)
{
    auto* number = dynamic_cast<UXNumber*>(value);
    const double width = number ? number->doubleValue() : 0;
    return std::isfinite(width) && width > 0 ? width : 0;
}

UXRef<UXColor> selectionColor() { return UXSelectionColorForTint(UXCurrentControlTint()); }

} // namespace

// The text is not used, since labels belong to the segments; the base class is given null instead.
bool UXSegmentedCell::initTextCell(UXString* text)
{
    if (!UXCell::initTextCell(nullptr))
        return false;
    mType = UXNullCellType;
    mAlignment = UXTextAlignmentCenter;
    return true;
}

// Restores the segments first and the selection last. A segment list of the wrong kind or with too
// many entries fails the whole decoding, while no list at all leaves the cell without segments.
bool UXSegmentedCell::initWithCoder(UXCoder* coder)
{
    if (!UXCell::initWithCoder(coder))
        return false;
    mType = UXNullCellType;
    // Centring is the default here, so it applies when the archive does not name an alignment.
    if (!coder->containsValueForKey("alignment"))
        mAlignment = UXTextAlignmentCenter;
    UXRef<UXObject> segments = coder->decodeObjectForKey("segments");
    if (segments) {
        auto* array = dynamic_cast<UXArray*>(segments.get());
        if (!array || array->count() > size_t(kMaxSegments))
            return false; // not a list of segments
        for (size_t i = 0; i < array->count(); ++i) {
            auto* entry = array->objectAtIndexAs<UXDictionary>(i);
            if (!entry)
                return false;
            // Starts from the defaults, so a key that is absent or of the wrong type leaves that
            // field as it was.
            Segment s;
            if (auto* label = entry->objectForKeyAs<UXString>("label"))
                s.label = label;
            s.width = finiteWidth(entry->objectForKey("width"));
            if (auto* enabled = entry->objectForKeyAs<UXNumber>("enabled"))
                s.enabled = enabled->boolValue();
            if (auto* tag = entry->objectForKeyAs<UXNumber>("tag"))
                s.tag = tag->intValue();
            if (auto* tip = entry->objectForKeyAs<UXString>("toolTip"))
                s.toolTip = tip;
            mSegments.push_back(std::move(s));
        }
    }
    // Any number other than the momentary one is read as select-one, so an unknown mode cannot get
    // in.
    if (coder->containsValueForKey("trackingMode"))
        mTrackingMode = coder->decodeInt32ForKey("trackingMode") == UXSegmentSwitchTrackingMomentary
                            ? UXSegmentSwitchTrackingMomentary
                            : UXSegmentSwitchTrackingSelectOne;
    // Must follow the segments, because the index is checked against them; before that, every
    // index would become -1.
    setSelectedSegment(coder->containsValueForKey("selectedSegment") ? coder->decodeInt32ForKey("selectedSegment")
                                                                      : -1);
    return true;
}

// Writes one dictionary per segment under the keys that initWithCoder() reads. Label and tool tip
// are left out when null.
void UXSegmentedCell::encodeWithCoder(UXCoder* coder) const
{
    UXCell::encodeWithCoder(coder);
    if (!coder)
        return;
    UXRef<UXMutableArray> segments = UXMutableArray::array();
    for (const Segment& s : mSegments) {
        UXRef<UXMutableDictionary> entry = UXMutableDictionary::dictionary();
        if (s.label)
            entry->setObjectForKey(s.label, "label");
        entry->setObjectForKey(UXNumber::numberWithDouble(s.width), "width");
        entry->setObjectForKey(UXNumber::numberWithBool(s.enabled), "enabled");
        entry->setObjectForKey(UXNumber::numberWithInt(s.tag), "tag");
        if (s.toolTip)
            entry->setObjectForKey(s.toolTip, "toolTip");
        segments->addObject(entry);
    }
    coder->encodeObject(segments, "segments");
    coder->encodeInt32(mSelected, "selectedSegment");
    coder->encodeInt32(mTrackingMode, "trackingMode");
}

// --- segments -------------------------------------------------------------------------------------

const UXSegmentedCell::Segment* UXSegmentedCell::segment(int index) const
{
    // The range check that the accessors below rely on: a bad index, including -1, gives null, so
    // getters answer a neutral value and setters do nothing.
    return index >= 0 && index < segmentCount() ? &mSegments[size_t(index)] : nullptr;
}

UXSegmentedCell::Segment* UXSegmentedCell::segment(int index)
{
    return index >= 0 && index < segmentCount() ? &mSegments[size_t(index)] : nullptr;
}

// Limits the count to 0 to kMaxSegments. Growing appends default segments and keeps the existing
// ones; shrinking drops them from the end.
void UXSegmentedCell::setSegmentCount(int count)
{
    mSegments.resize(size_t(std::clamp(count, 0, kMaxSegments)));
    // A selection that was cut off is cleared: with index 3 selected, a count of 3 leaves indexes
    // 0 to 2 and the selection becomes -1.
    if (mSelected >= segmentCount())
        mSelected = -1;
    updateControlView();
}

UXString* UXSegmentedCell::labelForSegment(int index) const
{
    const Segment* s = segment(index);
    return s ? s->label.get() : nullptr;
}

void UXSegmentedCell::setLabel(UXString* label, int index)
{
    if (Segment* s = segment(index)) {
        s->label = label;
        updateControlView();
    }
}

UXImage* UXSegmentedCell::imageForSegment(int index) const
{
    const Segment* s = segment(index);
    return s ? s->image.get() : nullptr;
}

void UXSegmentedCell::setImage(UXImage* image, int index)
{
    if (Segment* s = segment(index)) {
        s->image = image;
        updateControlView();
    }
}

double UXSegmentedCell::widthForSegment(int index) const
{
    const Segment* s = segment(index);
    return s ? s->width : 0;
}

void UXSegmentedCell::setWidth(double width, int index)
{
    if (Segment* s = segment(index)) {
        // Zero means a share of the leftover width, and unusable values are turned into it.
        s->width = std::isfinite(width) && width > 0 ? width : 0;
        updateControlView();
    }
}

bool UXSegmentedCell::isEnabledForSegment(int index) const
{
    const Segment* s = segment(index);
    // An index out of range counts as disabled; startTrackingAt() relies on this when the press
    // hits no segment.
    return s && s->enabled;
}

void UXSegmentedCell::setEnabled(bool enabled, int index)
{
    if (Segment* s = segment(index)) {
        s->enabled = enabled;
        updateControlView();
    }
}

int UXSegmentedCell::tagForSegment(int index) const
{
    const Segment* s = segment(index);
    return s ? s->tag : 0;
}

void UXSegmentedCell::setTag(int tag, int index)
{
    // No redraw is asked for, since the tag is not drawn.
    if (Segment* s = segment(index))
        s->tag = tag;
}

UXString* UXSegmentedCell::toolTipForSegment(int index) const
{
    const Segment* s = segment(index);
    return s ? s->toolTip.get() : nullptr;
}

void UXSegmentedCell::setToolTip(UXString* toolTip, int index)
{
    if (Segment* s = segment(index))
        s->toolTip = toolTip;
}

// An index out of range clears the selection. Whether the segment is enabled is not checked, so
// code can select one that a press cannot.
void UXSegmentedCell::setSelectedSegment(int index)
{
    const int selected = segment(index) ? index : -1;
    if (selected == mSelected)
        return;
    mSelected = selected;
    updateControlView();
}

// With duplicate tags the first segment wins. If none matches, the selection stays as it is.
bool UXSegmentedCell::selectSegmentWithTag(int tag)
{
    for (int i = 0; i < segmentCount(); ++i)
        if (mSegments[size_t(i)].tag == tag) {
            setSelectedSegment(i);
            return true;
        }
    return false;
}

// --- geometry -------------------------------------------------------------------------------------

UXRect UXSegmentedCell::rectForSegment(int index, UXRect frame) const
{
    if (!segment(index))
        return UXZeroRect;
    // Segments with a width keep it, and those at 0 share the rest equally. In a frame 300 wide
    // with widths 60, 0 and 0, each share is (300 - 60) / 2 = 120, so the last segment starts at
    // 180.
    double fixed = 0;
    int shared = 0;
    for (const Segment& s : mSegments) {
        fixed += s.width;
        shared += s.width == 0;
    }
    // When the fixed widths already exceed the frame, the shares become 0 instead of negative.
    const double each = shared > 0 ? std::max(0.0, frame.size.width - fixed) / shared : 0;
    double x = UXMinX(frame);
    for (int i = 0; i < index; ++i)
        x += mSegments[size_t(i)].width > 0 ? mSegments[size_t(i)].width : each;
    const double width = mSegments[size_t(index)].width > 0 ? mSegments[size_t(index)].width : each;
    return UXMakeRect(x, UXMinY(frame), width, frame.size.height);
}

int UXSegmentedCell::segmentAtPoint(UXPoint point, UXRect frame) const
{
    for (int i = 0; i < segmentCount(); ++i) {
        const UXRect r = rectForSegment(i, frame);
        // The right edge is excluded, so a point on the border of two segments belongs to the
        // right one and a segment of zero width cannot be hit.
        if (point.x >= UXMinX(r) && point.x < UXMaxX(r) && point.y >= UXMinY(r) && point.y <= UXMaxY(r))
            return i;
    }
    return -1;
}

// Adds up the widths the segments would like: their own if set, otherwise the wider of image and
// label plus padding on both sides. A label 30 points wide asks for 30 + 2 * 8 = 46.
UXSize UXSegmentedCell::cellSize() const
{
    double width = 0;
    for (const Segment& s : mSegments) {
        if (s.width > 0) {
            width += s.width;
            continue;
        }
        double content = s.image ? s.image->size().width : 0;
        if (s.label)
            content = std::max(content, attributedText(s.label)->size().width);
        width += content + 2 * kLabelPadding;
    }
    return {std::ceil(width), kSegmentHeight};
}

// --- drawing --------------------------------------------------------------------------------------

void UXSegmentedCell::drawWithFrame(UXRect cellFrame, UXView* controlView)
{
    // A null view leaves the one set earlier in place.
    if (controlView)
        setControlView(controlView);
    drawInteriorWithFrame(cellFrame, controlView);
}

void UXSegmentedCell::drawInteriorWithFrame(UXRect frame, UXView*)
{
    // Half a point in, so that a line one point wide along this path falls inside the frame
    // instead of straddling its edge.
    const UXRect outline = UXInsetRect(frame, 0.5, 0.5);
    if (outline.size.width <= 0 || outline.size.height <= 0)
        return;
    UXRef<UXBezierPath> shape = UXBezierPath::bezierPathWithRoundedRect(outline, kCornerRadius, kCornerRadius);
    UXColor::colorWithDeviceWhite(0.96, 1)->setFill();
    shape->fill();
    for (int i = 0; i < segmentCount(); ++i) {
        const Segment& s = mSegments[size_t(i)];
        const UXRect r = rectForSegment(i, outline);
        const bool selected = i == mSelected;
        // The tracked segment looks pressed while the cell is highlighted as well; being tracked
        // is not enough.
        const bool pressed = i == mTracked && mHighlighted;
        UXGraphicsContext* context = UXGraphicsContext::currentContext();
        if ((selected || pressed) && context) {
            context->saveGraphicsState();
            // Clips to the segment and fills the whole outline, so the end segments keep the
            // rounded corners. Restoring the state afterwards removes the clip, which would
            // otherwise cut off the following segments.
            UXBezierPath::clipRect(r);
            (selected ? selectionColor() : UXColor::colorWithDeviceWhite(0.82, 1))->setFill();
            shape->fill();
            context->restoreGraphicsState();
        }
        // Disabled comes before selected, so a disabled segment has grey ink even while selected.
        UXRef<UXColor> ink = !mEnabled || !s.enabled ? UXColor::colorWithDeviceWhite(0.6, 1)
                             : selected             ? UXRef<UXColor>(UXColor::whiteColor())
                                                    : UXColor::colorWithDeviceWhite(0.1, 1);
        // An image takes the place of the label and is centred at its own size, without scaling.
        if (s.image) {
            const UXSize size = s.image->size();
            s.image->drawInRect(UXMakeRect(UXMidX(r) - size.width / 2, UXMidY(r) - size.height / 2, size.width,
                                           size.height));
        } else if (s.label) {
            UXRef<UXMutableParagraphStyle> style = UXMutableParagraphStyle::paragraphStyle();
            style->setAlignment(UXTextAlignmentCenter);
            style->setLineBreakMode(UXLineBreakByTruncatingTail);
            UXRef<UXAttributedString> text = UXAttributedString::attributedStringWithString(
                s.label, UXAttributedString::attributesWithFont(mFont, ink, style));
            const double height = text->size().height;
            // Leaves 2 points free on each side and centres the line vertically; the width is kept
            // from going negative in a very narrow segment.
            text->drawWithRect(UXMakeRect(UXMinX(r) + 2, UXMidY(r) - height / 2, std::max(0.0, r.size.width - 4), height),
                               UXStringDrawingTruncatesLastVisibleLine);
        }
        // The divider lies across the left edge of every segment but the first. It follows this
        // segment's fill, which would cover its right half.
        if (i > 0) {
            UXColor::colorWithDeviceWhite(0.6, 1)->setFill();
            UXBezierPath::fillRect(UXMakeRect(UXMinX(r) - 0.5, UXMinY(r), 1, r.size.height));
        }
    }
    // The outline comes last so that the fills and dividers do not paint over it.
    UXColor::colorWithDeviceWhite(0.55, 1)->setStroke();
    shape->stroke();
}

// --- tracking -------------------------------------------------------------------------------------

bool UXSegmentedCell::startTrackingAt(UXPoint point, UXView* controlView)
{
    if (controlView)
        setControlView(controlView);
    const int index = segmentAtPoint(point, controlView ? controlView->bounds() : UXZeroRect);
    // A press on a disabled segment or beside them all tracks nothing, and the answer is then
    // false.
    mTracked = isEnabledForSegment(index) ? index : -1;
    // Drops a release left from an earlier press, so setNextState() cannot act on it.
    mReleasedOn = -1;
    updateControlView();
    return mTracked >= 0;
}

bool UXSegmentedCell::continueTracking(UXPoint, UXPoint, UXView*)
{
    // Goes on wherever the pointer moves, so one may leave the segment and come back before
    // releasing.
    return mTracked >= 0;
}

void UXSegmentedCell::stopTracking(UXPoint, UXPoint stopPoint, UXView* controlView, bool mouseIsUp)
{
    const int index = segmentAtPoint(stopPoint, controlView ? controlView->bounds() : UXZeroRect);
    // The release counts when the button came up over the segment first pressed. This must be
    // compared before mTracked is reset below.
    mReleasedOn = mouseIsUp && index == mTracked ? index : -1;
    mTracked = -1;
    updateControlView();
}

// Relies on stopTracking() having run: it selects the released segment in select-one mode and
// leaves the selection alone in momentary mode.
void UXSegmentedCell::setNextState()
{
    if (mReleasedOn < 0)
        return;
    if (mTrackingMode == UXSegmentSwitchTrackingSelectOne)
        setSelectedSegment(mReleasedOn);
    // Uses up the release, so a second call without a new press changes nothing.
    mReleasedOn = -1;
}
