/*
 * Draws a rounded panel with an optional title band on one of its four sides, arranges controls in
 * a row inside it, and dims and disables the group through a bypass toggle. Outline, background
 * and band are cached paths built from the frame size and title settings; prepareForDrawing
 * rebuilds them, and the row layout takes its room from the background path, so paths must be
 * current before layout. appendControl records a control, makes it a subview and lays the row out
 * again. The toggle's state decides the bypass: setBypassed reads it, passes it on to the subviews
 * and then posts the notification.
 */
#include "src/controls/KMParameterGroupView.h"

#include "platform/base/UXData.h"
#include "platform/base/UXLog.h"
#include "platform/base/UXMake.h"
#include "platform/graphics/UXAffineTransform.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/resources/UXArchiver.h"
#include "platform/resources/UXUnarchiver.h"
#include "platform/runloop/UXNotificationCenter.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXToolkitCoding.h"
#include "platform/ui/UXWindow.h"
#include "src/controls/KMKnobView.h"
#include "src/controls/KMSimpleKnobView.h"
#include "src/controls/KMSynthBypassButton.h"
#include "src/controls/SNSynthLFOTypeSelector.h"
#include "src/controls/TesselParameterGroupClasses.h"

#include <algorithm>
#include <cmath>

UXString* ParameterGroupBypassChangedNotification()
{
    // The reference is given up on purpose, so the name outlives every user and each call returns
    // the same string object.
    static UXString* name = UXStr("ParameterGroupBypassChangedNotification").leak();
    return name;
}

namespace {

// The layout moves controls but does not resize them, so this width feeds straight into the row:
// three new controls need 285 points.
constexpr double kNewControlWidth = 95;
constexpr double kNewControlHeight = 80;

// Single bits, so corners combine with |; 15 is 1 + 2 + 4 + 8.
enum Corner : unsigned { kTopLeft = 1, kTopRight = 2, kBottomRight = 4, kBottomLeft = 8, kAllCorners = 15 };

// A rectangle whose chosen corners are rounded with radius-`radius` arcs (the radius shrinks to
// fit a small rectangle); the other corners are square.
UXRef<UXBezierPath> roundedRectPath(UXRect r, double radius, unsigned corners)
{
    // A radius of 8 in a rectangle 10 points wide becomes 5, so two arcs on one side cannot
    // overlap. The outer max turns the negative limit of a rectangle with negative size into 0.
    radius = std::max(0.0, std::min({radius, r.size.width / 2, r.size.height / 2}));
    const double x0 = UXMinX(r), x1 = UXMaxX(r), y0 = UXMinY(r), y1 = UXMaxY(r);
    UXRef<UXBezierPath> path = UXBezierPath::bezierPath();
    // The outline runs counter-clockwise from the bottom left. With that corner rounded it starts
    // one radius in, exactly where the final arc ends.
    path->moveToPoint(UXMakePoint((corners & kBottomLeft) ? x0 + radius : x0, y0));
    // For a round corner no separate line is added for the edge leading to it; the arc call has to
    // join its start to the current point. The four arcs cover 270 to 360, 0 to 90, 90 to 180 and
    // 180 to 270 degrees, in path order.
    if (corners & kBottomRight)
        path->appendBezierPathWithArcWithCenter(UXMakePoint(x1 - radius, y0 + radius), radius, 270, 360);
    else
        path->lineToPoint(UXMakePoint(x1, y0));
    if (corners & kTopRight)
        path->appendBezierPathWithArcWithCenter(UXMakePoint(x1 - radius, y1 - radius), radius, 0, 90);
    else
        path->lineToPoint(UXMakePoint(x1, y1));
    if (corners & kTopLeft)
        path->appendBezierPathWithArcWithCenter(UXMakePoint(x0 + radius, y1 - radius), radius, 90, 180);
    else
        path->lineToPoint(UXMakePoint(x0, y1));
    if (corners & kBottomLeft)
        path->appendBezierPathWithArcWithCenter(UXMakePoint(x0 + radius, y0 + radius), radius, 180, 270);
    else
        path->lineToPoint(UXMakePoint(x0, y0));
    path->closePath();
    return path;
}

// Sends setEnabled to the kinds of subview that answer it; answers whether the view did.
bool setEnabledIfAble(UXView* view, bool enabled)
{
    // These kinds are tested one by one, each through its own setEnabled. KMKnobView is caught by
    // the KMSimpleKnobView test, being derived from it. A null or other view gives false and stays
    // as it is; its children are not searched.
    if (auto* control = dynamic_cast<UXControl*>(view)) {
        control->setEnabled(enabled);
        return true;
    }
    if (auto* knob = dynamic_cast<KMSimpleKnobView*>(view)) {
        knob->setEnabled(enabled);
        return true;
    }
    if (auto* selector = dynamic_cast<SNSynthLFOTypeSelector*>(view)) {
        selector->setEnabled(enabled);
        return true;
    }
    return false;
}

bool isTypeSelector(const UXView* view) { return dynamic_cast<const SNSynthLFOTypeSelector*>(view) != nullptr; }

} // namespace

KMParameterGroupView::~KMParameterGroupView() = default;

void KMParameterGroupView::initialize()
{
    // Grey fades to black at 0.8 of the way, and the last fifth stays black.
    mFillGradient = UXGradient::gradientWithColorsAtLocations(
        {UXColor::colorWithDeviceWhite(0.35, 1.0), UXColor::colorWithDeviceWhite(0.0, 1.0)}, {0.0, 0.8});
    // The same shades at half opacity, used while bypassed so that what lies behind shows through.
    mBypassedGradient = UXGradient::gradientWithColorsAtLocations(
        {UXColor::colorWithDeviceWhite(0.35, 0.5), UXColor::colorWithDeviceWhite(0.0, 0.5)}, {0.0, 0.8});
    mTitleCell = UX::make<UXCell>();
    mTitleCell->setStringValue(UXStr(""));
    mTitleCell->setBezeled(false);
    mTitleCell->setBordered(false);
    mTitleCell->setEditable(false);
    mTitleCell->setFont(UXFont::systemFontOfSize(9).get());
    mTitleCell->setAlignment(UXTextAlignmentCenter);
    mTitleCell->setEnabled(true);
    mTitleCell->setTextColor(UXColor::colorWithDeviceWhite(0.0, 0.8).get());
}

bool KMParameterGroupView::initWithFrame(UXRect frame)
{
    if (!UXView::initWithFrame(frame))
        return false;
    initialize();
    mDrawTitle = true;
    mTitlePosition = 0;
    return true;
}

bool KMParameterGroupView::initWithCoder(UXCoder* coder)
{
    if (!coder || !UXView::initWithFrame(UXZeroRect))
        return false;
    UXDecodeViewKeys(coder, this);
    // Must run before the title is decoded, because the cell made here is written to without a
    // null check. An archive without a title keeps the empty string set here.
    initialize();
    if (UXRef<UXString> title = UXDecodeString(coder, "title"))
        mTitleCell->setStringValue(title.get());
    if (coder->containsValueForKey("titleColor")) {
        // The colour is an archive of its own wrapped in data, as encodeWithCoder writes it, so it
        // is decoded twice. A result of another type leaves the colour unset, and drawRect then
        // skips the band's fill.
        UXRef<UXObject> archived = coder->decodeObjectForKey("titleColor");
        UXRef<UXObject> decoded = UXUnarchiver::unarchiveObjectWithData(dynamic_cast<UXData*>(archived.get()));
        if (auto* color = dynamic_cast<UXColor*>(decoded.get()))
            mTitleColor = color;
        else
            UXLog("KMParameterGroupView: the archived title colour is not a colour; the group has none.");
    }
    mDrawTitle = coder->decodeBoolForKey("drawTitle");
    const int32_t position = coder->decodeInt32ForKey("titlePosition");
    if (position >= 0 && position <= 3)
        mTitlePosition = position;
    else
        UXLog("KMParameterGroupView: archived title position %d is not 0 to 3; the title goes to the top.",
              static_cast<int>(position));
    mCanCollapse = coder->decodeBoolForKey("canCollapse");
    // A frame change during decoding may already have built paths with other title settings;
    // dropping them forces a rebuild from the decoded ones.
    dropPaths();
    return true;
}

void KMParameterGroupView::encodeWithCoder(UXCoder* coder) const
{
    if (!coder)
        return;
    UXEncodeViewKeys(coder, this);
    coder->encodeObject(getTitle().get(), "title");
    // With no colour the key is left out altogether, which initWithCoder recognises through
    // containsValueForKey.
    if (mTitleColor)
        if (UXRef<UXData> data = UXArchiver::archivedDataWithRootObject(mTitleColor.get()))
            coder->encodeObject(data.get(), "titleColor");
    coder->encodeBool(mDrawTitle, "drawTitle");
    coder->encodeInt32(mTitlePosition, "titlePosition");
    coder->encodeBool(mCanCollapse, "canCollapse");
}

// --- title ---------------------------------------------------------------------------------------

void KMParameterGroupView::setTitleColor(UXColor* color)
{
    mTitleColor = color;
    // Only the band shows this colour, so its bounds are enough to redraw. Without a path the
    // band's place is not at hand and the whole view is marked.
    if (mTitlePath)
        setNeedsDisplayInRect(mTitlePath->bounds());
    else
        setNeedsDisplay(true);
}

UXRef<UXString> KMParameterGroupView::getTitle() const
{
    return mTitleCell ? mTitleCell->stringValue() : UXStr("");
}

void KMParameterGroupView::setTitle(UXString* title)
{
    // Null becomes an empty string. The temporary lives until the end of the full expression, so
    // its raw pointer is valid during the call.
    if (mTitleCell)
        mTitleCell->setStringValue(title ? title : UXStr("").get());
    setNeedsDisplay(true);
}

void KMParameterGroupView::setTitlePosition(int32_t position)
{
    if (position < 0 || position > 3)
        return;
    mTitlePosition = position;
    // Order matters: the row is placed by the bounds of the background path, so the paths must be
    // rebuilt for the new side before the layout runs.
    dropPaths();
    prepareForDrawing();
    adjustControlLayout();
    setNeedsDisplay(true);
}

// --- paths ---------------------------------------------------------------------------------------

void KMParameterGroupView::dropPaths()
{
    mOutlinePath = nullptr;
    mBackgroundPath = nullptr;
    mTitlePath = nullptr;
}

UXRect KMParameterGroupView::titleBandRect() const
{
    const double w = frame().size.width, h = frame().size.height;
    // Positions are 0 top, 1 left, 2 bottom and 3 right. The y axis points up, so the top band
    // starts at h less the band size.
    switch (mTitlePosition) {
    case 0: return UXMakeRect(0, h - kTitleBandSize, w, kTitleBandSize);
    case 1: return UXMakeRect(0, 0, kTitleBandSize, h);
    case 2: return UXMakeRect(0, 0, w, kTitleBandSize);
    case 3: return UXMakeRect(w - kTitleBandSize, 0, kTitleBandSize, h);
    default: return UXZeroRect;
    }
}

void KMParameterGroupView::prepareForDrawing()
{
    const double w = frame().size.width, h = frame().size.height;
    const UXRect whole = UXMakeRect(0, 0, w, h);
    mOutlinePath = roundedRectPath(whole, kCornerRadius, kAllCorners);
    if (!mDrawTitle) {
        mBackgroundPath = roundedRectPath(whole, kCornerRadius, kAllCorners);
        mTitlePath = nullptr;
        return;
    }
    const double band = kTitleBandSize;
    // Band and background share out the view between them. Each rounds only its two outer corners,
    // so they meet along a straight, square edge and together fill the outline.
    switch (mTitlePosition) {
    case 1:
        mTitlePath = roundedRectPath(titleBandRect(), kCornerRadius, kTopLeft | kBottomLeft);
        mBackgroundPath = roundedRectPath(UXMakeRect(band, 0, w - band, h), kCornerRadius, kTopRight | kBottomRight);
        break;
    case 2:
        mTitlePath = roundedRectPath(titleBandRect(), kCornerRadius, kBottomLeft | kBottomRight);
        mBackgroundPath = roundedRectPath(UXMakeRect(0, band, w, h - band), kCornerRadius, kTopLeft | kTopRight);
        break;
    case 3:
        mTitlePath = roundedRectPath(titleBandRect(), kCornerRadius, kTopRight | kBottomRight);
        mBackgroundPath = roundedRectPath(UXMakeRect(0, 0, w - band, h), kCornerRadius, kTopLeft | kBottomLeft);
        break;
    default:
        mTitlePath = roundedRectPath(titleBandRect(), kCornerRadius, kTopLeft | kTopRight);
        mBackgroundPath = roundedRectPath(UXMakeRect(0, 0, w, h - band), kCornerRadius, kBottomLeft | kBottomRight);
        break;
    }
}

void KMParameterGroupView::setFrameSize(UXSize size)
{
    const UXSize old = frame().size;
    UXView::setFrameSize(size);
    // The size is compared after the base call, so the size actually taken counts. The paths use
    // the view's own coordinates, so moving the view leaves them valid.
    if (frame().size == old)
        return;
    dropPaths();
    prepareForDrawing();
}

// --- drawing -------------------------------------------------------------------------------------

void KMParameterGroupView::drawRect(UXRect)
{
    // A missing title path is not tested, since it is the normal state when no title is drawn.
    if (!mOutlinePath || !mBackgroundPath)
        prepareForDrawing();
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;

    UXGradient* gradient = mIsBypassed ? mBypassedGradient.get() : mFillGradient.get();
    if (gradient)
        gradient->drawInBezierPath(mBackgroundPath.get(), 270);

    // Without a title colour the band stays unfilled, but the title text further down is still
    // drawn.
    if (mTitlePath && mTitleColor) {
        (mIsBypassed ? mTitleColor->colorWithAlphaComponent(0.5) : mTitleColor)->setFill();
        mTitlePath->fill();
    }

    // Stroked after both fills, which reach the same edges and would otherwise cover the inner
    // half of the line.
    UXColor::colorWithDeviceWhite(0.5, mIsBypassed ? 0.5 : 1.0)->setStroke();
    mOutlinePath->stroke();

    if (!mTitlePath || !mTitleCell)
        return;
    const UXRect band = mTitlePath->bounds();
    if (mTitlePosition == 0 || mTitlePosition == 2) {
        mTitleCell->drawWithFrame(UXInsetRect(band, 10, 3), this);
        return;
    }
    // Side titles: the band turned sideways about its centre, rotated by 90 degrees about the
    // point 3 points above that centre, so the text reads from bottom to top.
    const UXPoint centre = UXMakePoint(UXMidX(band), UXMidY(band));
    // For a band 16 wide and 100 high at the origin, the centre is (8, 50) and this gives x -42, y
    // 42, 100 by 16. After the rotation about (8, 53) it covers x 3 to 19 and y 3 to 103: upright,
    // and moved 3 points right and 3 up.
    const UXRect turned = UXMakeRect(centre.x - band.size.height / 2, centre.y - band.size.width / 2,
                                     band.size.height, band.size.width);
    context->saveGraphicsState();
    UXRef<UXAffineTransform> rotation = UXAffineTransform::transform();
    // The steps act on a point in reverse order: it is moved so the pivot lies at the origin,
    // turned, and moved back. Saving and restoring the state keeps the turn from affecting later
    // drawing.
    rotation->translateXBy(centre.x, centre.y + 3);
    rotation->rotateByDegrees(90);
    rotation->translateXBy(-centre.x, -(centre.y + 3));
    rotation->concat();
    mTitleCell->drawWithFrame(turned, this);
    context->restoreGraphicsState();
}

void KMParameterGroupView::mouseDown(UXEvent*)
{
    // Making the window its own first responder takes the focus away from a text field being
    // edited when the panel itself is clicked.
    if (UXWindow* w = window())
        w->makeFirstResponder(w);
}

// --- subviews and the row ------------------------------------------------------------------------

void KMParameterGroupView::addSubview(UXView* view, UXWindowOrderingMode place, UXView* relativeTo)
{
    UXView::addSubview(view, place, relativeTo);
    if (!view || view->superview() != this)
        return;
    UXView* toggle = mBypassButton.get();
    // The toggle must stay enabled in a bypassed group, so it leaves before the step below. This
    // relies on mBypassButton being set before the toggle is added.
    if (view == toggle)
        return;
    if (mIsBypassed)
        setEnabledIfAble(view, false);
    // Adding the toggle again puts it above the new view, so it stays visible and clickable. The
    // qualified call goes to the base class and does not re-enter this override.
    if (toggle && toggle->superview() == this)
        UXView::addSubview(toggle, UXWindowOrderingMode::Above, nullptr);
}

void KMParameterGroupView::appendControl(UXView* control)
{
    // The control must not be null, since the layout reads the frame of each entry. The order of
    // these calls is the order in the row.
    mControls.emplace_back(control);
    addSubview(control);
    adjustControlLayout();
}

KMKnobView* KMParameterGroupView::addNewKnob()
{
    UXRef<KMKnobView> knob = UX::makeWithFrame<KMKnobView>(UXMakeRect(0, 0, kNewControlWidth, kNewControlHeight));
    if (!knob)
        return nullptr;
    if (mDefaultKnobStyle)
        knob->setKnobStyleFromDictionary(mDefaultKnobStyle.get());
    appendControl(knob.get());
    // The caller gets a plain pointer; the reference in mControls keeps the knob alive after the
    // local one ends.
    return knob.get();
}

SNSynthLFOTypeSelector* KMParameterGroupView::addNewTypeSelector()
{
    UXRef<SNSynthLFOTypeSelector> selector =
        UX::makeWithFrame<SNSynthLFOTypeSelector>(UXMakeRect(0, 0, kNewControlWidth, kNewControlHeight));
    if (!selector)
        return nullptr;
    appendControl(selector.get());
    return selector.get();
}

UXView* KMParameterGroupView::controlAtIndex(uint32_t index) const
{
    return index < mControls.size() ? mControls[index].get() : nullptr;
}

// The row: starts 10 points left of the background (at its edge for a leading type selector,
// 5 further right beside a right-hand title), centred in the background's width less 4 (less 6
// more beside a top-right toggle) when it fits, otherwise overlapped (20 points for a single
// control, else spread so the row is about 8 points wider than the room); a trailing type
// selector overlaps 5 points more and is moved 10 points right. Every control gets the same y,
// centred on the background's height, plus 2.
void KMParameterGroupView::adjustControlLayout()
{
    const size_t n = mControls.size();
    // Beyond saving work, this guards the front() and back() calls below, which need a non-empty
    // list.
    if (n == 0)
        return;
    if (!mBackgroundPath)
        prepareForDrawing();
    const UXRect b = mBackgroundPath->bounds();
    double total = 0;
    for (const UXRef<UXView>& control : mControls)
        total += control->frame().size.width;

    double left = isTypeSelector(mControls.front().get()) ? UXMinX(b) : UXMinX(b) - 10;
    if (mDrawTitle && mTitlePosition == 3)
        left += 5;
    double avail = b.size.width - 4;
    if (mHasBypassButton && mBypassPosition == 0)
        avail -= 6;

    double overlap = 0;
    // Three controls of 95 make 285. In a background 300 wide at x 0, avail is 296 and they start
    // at -5, 90 and 185. At 200 wide, avail is 196, the overlap is floor(81 / 2) = 40 and they
    // start at -10, 45 and 100. A total less than 8 over avail gives a negative overlap, which
    // leaves gaps instead.
    if (avail >= total)
        left += std::floor((avail - total) / 2);
    else if (n == 1)
        overlap = 20;
    else
        overlap = std::floor((total - 8 - avail) / static_cast<double>(n - 1));
    // The extra 5 tightens every gap, not just the last. With three controls the selector thus
    // moves 10 left and, by the loop's extra step, 10 right, ending where it would have been; the
    // middle control ends 5 further left.
    const bool trailingSelector = isTypeSelector(mControls.back().get());
    if (trailingSelector)
        overlap += 5;

    // Without a title, or with one at the side, the background has the full height and y is 2. The
    // controls' own heights play no part.
    const double y = std::floor((frame().size.height - b.size.height) / 2) + 2;
    double x = left;
    for (size_t i = 0; i < n; ++i) {
        UXView* control = mControls[i].get();
        if (i > 0) {
            x += mControls[i - 1]->frame().size.width - overlap;
            if (i == n - 1 && trailingSelector)
                x += 10;
        }
        control->setFrameOrigin(UXMakePoint(x, y));
    }
}

// --- bypass --------------------------------------------------------------------------------------

UXPoint KMParameterGroupView::bypassButtonOrigin() const
{
    const double w = frame().size.width, h = frame().size.height;
    const double inset = 4, far = kBypassButtonSize + inset;
    // Positions are 0 top right, 1 top left, 2 bottom right and 3 bottom left, each 4 points from
    // the edges.
    switch (mBypassPosition) {
    case 0: return UXMakePoint(w - far, h - far);
    case 1: return UXMakePoint(inset, h - far);
    case 2: return UXMakePoint(w - far, inset);
    case 3: return UXMakePoint(inset, inset);
    default: return UXZeroPoint;
    }
}

void KMParameterGroupView::setBypassPosition(int32_t position)
{
    if (position == mBypassPosition)
        return;
    // Kept even while there is no toggle, because setHasBypassButton places a new one by it.
    mBypassPosition = position;
    if (!mBypassButton)
        return;
    const UXPoint origin = bypassButtonOrigin();
    mBypassButton->setFrame(UXMakeRect(origin.x, origin.y, kBypassButtonSize, kBypassButtonSize));
    setNeedsDisplay(true);
}

void KMParameterGroupView::setHasBypassButton(bool value)
{
    if (value == mHasBypassButton)
        return;
    mHasBypassButton = value;
    if (!value || mBypassButton)
        return;
    // The toggle's action goes by name through the class registry.
    TesselRegisterParameterGroupClasses();
    const UXPoint origin = bypassButtonOrigin();
    mBypassButton =
        UX::makeWithFrame<KMSynthBypassButton>(UXMakeRect(origin.x, origin.y, kBypassButtonSize, kBypassButtonSize));
    if (!mBypassButton)
        return;
    addSubview(mBypassButton.get());
    mBypassButton->setTarget(this);
    mBypassButton->setActionName("setBypassed:");
    mBypassButton->setState(UXOffState);
}

void KMParameterGroupView::setIsBypassed(bool value)
{
    // Without a toggle the call has no effect, since setBypassed takes the new value from the
    // toggle's state. That is also why the state is set first.
    if (value == mIsBypassed || !mBypassButton)
        return;
    mBypassButton->setState(value ? UXOnState : UXOffState);
    setBypassed(nullptr);
}

void KMParameterGroupView::setBypassed(UXObject*)
{
    // A subview's setEnabled or an observer may release the last outside reference to the group;
    // this one keeps it alive to the end of the method.
    UXRef<KMParameterGroupView> keep(this);
    mIsBypassed = mBypassButton && mBypassButton->state() == UXOnState;
    if (mTitleCell)
        mTitleCell->setTextColor(UXColor::colorWithDeviceWhite(0.0, mIsBypassed ? 0.4 : 0.8).get());
    UXView* toggle = mBypassButton.get();
    const std::vector<UXRef<UXView>> children = subviews(); // a setEnabled may change the tree
    // The toggle is left out, or a bypassed group could not be switched back on with it.
    for (const UXRef<UXView>& child : children)
        if (child.get() != toggle)
            setEnabledIfAble(child.get(), !mIsBypassed);
    // Posted after the flag and the subviews have changed, so observers find the new state; the
    // group is passed along so they can tell which one changed.
    UXNotificationCenter::defaultCenter()->postNotificationName(ParameterGroupBypassChangedNotification(), this);
    setNeedsDisplay(true);
}
