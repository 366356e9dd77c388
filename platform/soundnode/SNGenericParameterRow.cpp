#include "platform/soundnode/SNGenericParameterRow.h"

#include "platform/graphics/UXBezierPath.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/soundnode/SNGenericViewDrawing.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNameWidth = 130;
constexpr double kValueWidth = 130;
constexpr double kInset = 6;
constexpr double kFontSize = 11;
constexpr double kSmallFontSize = 9;
constexpr double kKnobRadius = 6;

// Removes the last UTF-8 character.
void dropLastCharacter(std::string& text)
{
    if (text.empty())
        return;
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.erase(end);
}

} // namespace

void SNGenericParameterRow::configure(SNGenericView* owner, SNGenericViewParameter parameter,
                                      const SNGenericViewAppearance& appearance, float value, bool valueKnown)
{
    mOwner = owner;
    mParameter = std::move(parameter);
    mAppearance = appearance;
    mValue = valueKnown ? value : mParameter.defaultValue;
    mValueKnown = valueKnown;
    SNUnit* unit = owner ? owner->soundNode() : nullptr;
    mMinText = mParameter.minimumText(unit);
    mMaxText = mParameter.maximumText(unit);
    setNeedsDisplay(true);
}

void SNGenericParameterRow::setDisplayedValue(float value)
{
    if (mTracking)
        return;
    if (mValueKnown && value == mValue)
        return;
    mValue = value;
    mValueKnown = true;
    setNeedsDisplay(true);
}

std::string SNGenericParameterRow::valueText() const
{
    if (!mValueKnown)
        return "-";
    UXRef<SNGenericView> owner = mOwner.lock();
    std::string text = mParameter.textForValue(owner ? owner->soundNode() : nullptr, mValue);
    if (mParameter.kind == SNGenericViewParameter::Kind::Slider || mParameter.kind == SNGenericViewParameter::Kind::Meter) {
        const std::string label = mParameter.unitLabel();
        if (!label.empty() && !(mParameter.flags & kSNParameterFlag_ValuesHaveStrings))
            text += " " + label;
    }
    return text;
}

std::string SNGenericParameterRow::minimumText() const { return mMinText; }

std::string SNGenericParameterRow::maximumText() const { return mMaxText; }

UXRect SNGenericParameterRow::nameRect() const
{
    return UXMakeRect(kInset, 14, kNameWidth, 18);
}

UXRect SNGenericParameterRow::controlRect() const
{
    const double x = kInset + kNameWidth + 6;
    const double width = std::max(40.0, bounds().size.width - x - kValueWidth - 2 * kInset);
    return UXMakeRect(x, 13, width, 20);
}

UXRect SNGenericParameterRow::valueRect() const
{
    return UXMakeRect(bounds().size.width - kInset - kValueWidth, 13, kValueWidth, 20);
}

UXPoint SNGenericParameterRow::knobCenter() const
{
    const UXRect track = UXInsetRect(controlRect(), kKnobRadius, 0);
    return UXMakePoint(track.origin.x + mParameter.fraction(mValue) * track.size.width, UXMidY(controlRect()));
}

float SNGenericParameterRow::valueAtX(double x) const
{
    const UXRect track = UXInsetRect(controlRect(), kKnobRadius, 0);
    if (track.size.width <= 0)
        return mParameter.minValue;
    return mParameter.valueAtFraction((x - track.origin.x) / track.size.width);
}

void SNGenericParameterRow::drawRect(UXRect)
{
    const bool enabled = mParameter.isWritable();
    SNGenericDrawText(mParameter.name, nameRect(), mAppearance.nameColor.get(), kFontSize);

    const UXRect control = controlRect();
    const double midY = UXMidY(control);
    switch (mParameter.kind) {
    case SNGenericViewParameter::Kind::Slider: {
        const UXRect track = UXMakeRect(control.origin.x + kKnobRadius, midY - 2, control.size.width - 2 * kKnobRadius, 4);
        UXColor::colorWithDeviceWhite(0.55, enabled ? 1 : 0.4)->setFill();
        UXBezierPath::bezierPathWithRoundedRect(track, 2, 2)->fill();
        const UXPoint knob = knobCenter();
        UXColor::colorWithDeviceRed(0.25, 0.4, 0.8, enabled ? 1 : 0.4)->setFill();
        UXBezierPath::fillRect(UXMakeRect(track.origin.x, midY - 2, knob.x - track.origin.x, 4));
        UXRef<UXBezierPath> circle = UXBezierPath::bezierPathWithOvalInRect(
            UXMakeRect(knob.x - kKnobRadius, knob.y - kKnobRadius, 2 * kKnobRadius, 2 * kKnobRadius));
        UXColor::colorWithDeviceWhite(mTracking ? 0.85 : 0.97, 1)->setFill();
        circle->fill();
        UXColor::colorWithDeviceWhite(0.3, 1)->setStroke();
        circle->setLineWidth(1);
        circle->stroke();
        break;
    }
    case SNGenericViewParameter::Kind::Meter: {
        const UXRect bar = UXMakeRect(control.origin.x, midY - 4, control.size.width, 8);
        UXColor::colorWithDeviceWhite(0.2, 1)->setFill();
        UXBezierPath::fillRect(bar);
        UXColor::colorWithDeviceRed(0.2, 0.8, 0.3, 1)->setFill();
        UXBezierPath::fillRect(UXMakeRect(bar.origin.x, bar.origin.y, bar.size.width * mParameter.fraction(mValue), 8));
        break;
    }
    case SNGenericViewParameter::Kind::CheckBox: {
        const UXRect box = UXMakeRect(control.origin.x, midY - 7, 14, 14);
        UXColor::colorWithDeviceWhite(0.98, enabled ? 1 : 0.5)->setFill();
        UXRef<UXBezierPath> frame = UXBezierPath::bezierPathWithRoundedRect(box, 3, 3);
        frame->fill();
        UXColor::colorWithDeviceWhite(0.35, 1)->setStroke();
        frame->setLineWidth(1);
        frame->stroke();
        if (mValue >= 0.5f) {
            UXRef<UXBezierPath> tick = UXBezierPath::bezierPath();
            tick->moveToPoint(UXMakePoint(box.origin.x + 3, midY));
            tick->lineToPoint(UXMakePoint(box.origin.x + 6, midY - 4));
            tick->lineToPoint(UXMakePoint(box.origin.x + 11, midY + 4));
            tick->setLineWidth(2);
            UXColor::colorWithDeviceRed(0.15, 0.3, 0.75, 1)->setStroke();
            tick->stroke();
        }
        break;
    }
    case SNGenericViewParameter::Kind::PopUp: {
        const UXRect button = UXMakeRect(control.origin.x, control.origin.y, std::min(control.size.width, 160.0),
                                         control.size.height);
        UXRef<UXBezierPath> frame = UXBezierPath::bezierPathWithRoundedRect(UXInsetRect(button, 0.5, 0.5), 4, 4);
        UXColor::colorWithDeviceWhite(0.97, enabled ? 1 : 0.5)->setFill();
        frame->fill();
        UXColor::colorWithDeviceWhite(0.4, 1)->setStroke();
        frame->setLineWidth(1);
        frame->stroke();
        SNGenericDrawText(mParameter.textForValue(nullptr, mValue),
                          UXMakeRect(button.origin.x + 6, button.origin.y, button.size.width - 24, button.size.height),
                          UXColor::blackColor(), kFontSize);
        UXRef<UXBezierPath> arrow = UXBezierPath::bezierPath();
        const double ax = UXMaxX(button) - 13;
        arrow->moveToPoint(UXMakePoint(ax, midY + 2));
        arrow->lineToPoint(UXMakePoint(ax + 8, midY + 2));
        arrow->lineToPoint(UXMakePoint(ax + 4, midY - 3));
        arrow->closePath();
        UXColor::colorWithDeviceWhite(0.2, 1)->setFill();
        arrow->fill();
        break;
    }
    }

    if (mParameter.kind == SNGenericViewParameter::Kind::Slider || mParameter.kind == SNGenericViewParameter::Kind::Meter) {
        const UXRect ends = UXMakeRect(control.origin.x, 0, control.size.width, 12);
        SNGenericDrawText(mMinText, ends, mAppearance.minMaxColor.get(), kSmallFontSize, SNGenericTextAlign::Left);
        SNGenericDrawText(mMaxText, ends, mAppearance.minMaxColor.get(), kSmallFontSize, SNGenericTextAlign::Right);
    }

    const UXRect valueBox = valueRect();
    if (mParameter.kind != SNGenericViewParameter::Kind::PopUp &&
        mParameter.kind != SNGenericViewParameter::Kind::CheckBox) {
        if (mAppearance.valueDrawsBackground && mAppearance.valueBackgroundColor) {
            mAppearance.valueBackgroundColor->setFill();
            UXBezierPath::fillRect(UXMakeRect(valueBox.origin.x, valueBox.origin.y, valueBox.size.width - 44,
                                              valueBox.size.height));
        }
        if (mEditing) {
            UXColor::colorWithDeviceRed(0.3, 0.5, 0.95, 1)->setStroke();
            UXBezierPath::strokeRect(UXInsetRect(UXMakeRect(valueBox.origin.x, valueBox.origin.y,
                                                            valueBox.size.width - 44, valueBox.size.height), 0.5, 0.5));
        }
    }
    if (mEditing) {
        SNGenericDrawText(mEditText + "|", UXMakeRect(valueBox.origin.x + 3, valueBox.origin.y, valueBox.size.width - 50,
                                                      valueBox.size.height),
                          mAppearance.valueColor.get(), kFontSize);
    } else if (mParameter.kind == SNGenericViewParameter::Kind::Slider ||
               mParameter.kind == SNGenericViewParameter::Kind::Meter) {
        UXRef<SNGenericView> owner = mOwner.lock();
        const std::string number =
            mValueKnown ? mParameter.textForValue(owner ? owner->soundNode() : nullptr, mValue) : std::string("-");
        SNGenericDrawText(number, UXMakeRect(valueBox.origin.x + 3, valueBox.origin.y, valueBox.size.width - 50,
                                             valueBox.size.height),
                          mAppearance.valueColor.get(), kFontSize, SNGenericTextAlign::Right);
        if (!(mParameter.flags & kSNParameterFlag_ValuesHaveStrings))
            SNGenericDrawText(mParameter.unitLabel(), UXMakeRect(UXMaxX(valueBox) - 40, valueBox.origin.y, 40,
                                                                 valueBox.size.height),
                              mAppearance.unitsColor.get(), kSmallFontSize);
    } else if (mParameter.kind == SNGenericViewParameter::Kind::CheckBox) {
        // The pop-up shows its value itself.
        SNGenericDrawText(valueText(), valueBox, mAppearance.valueColor.get(), kFontSize);
    }
}

void SNGenericParameterRow::mouseDown(UXEvent* event)
{
    UXRef<SNGenericView> owner = mOwner.lock();
    if (owner)
        owner->closePopUp();
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    if (mEditing && !UXPointInRect(point, valueRect()))
        endEditing(true);
    if (!owner || !mParameter.isWritable())
        return;
    const UXRect control = controlRect();
    switch (mParameter.kind) {
    case SNGenericViewParameter::Kind::Slider:
        if (UXPointInRect(point, UXInsetRect(control, -kKnobRadius, -4))) {
            mTracking = true;
            owner->rowDidBeginGesture(this);
            const float value = valueAtX(point.x);
            mValue = value;
            mValueKnown = true;
            owner->rowDidChangeValue(this, value);
            setNeedsDisplay(true);
            return;
        }
        break;
    case SNGenericViewParameter::Kind::CheckBox:
        if (UXPointInRect(point, UXMakeRect(control.origin.x - 2, control.origin.y, 18 + 2, control.size.height))) {
            const float value = mValue >= 0.5f ? 0.0f : 1.0f;
            owner->rowDidBeginGesture(this);
            mValue = value;
            mValueKnown = true;
            owner->rowDidChangeValue(this, value);
            owner->rowDidEndGesture(this);
            setNeedsDisplay(true);
            return;
        }
        break;
    case SNGenericViewParameter::Kind::PopUp:
        if (UXPointInRect(point, UXMakeRect(control.origin.x, control.origin.y, std::min(control.size.width, 160.0),
                                            control.size.height))) {
            owner->openPopUpForRow(this);
            return;
        }
        break;
    case SNGenericViewParameter::Kind::Meter:
        break;
    }
    if (UXPointInRect(point, valueRect()) && mParameter.kind == SNGenericViewParameter::Kind::Slider && !mEditing)
        beginEditing();
}

void SNGenericParameterRow::mouseDragged(UXEvent* event)
{
    UXRef<SNGenericView> owner = mOwner.lock();
    if (!mTracking || !owner)
        return;
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    const float value = valueAtX(point.x);
    if (value == mValue)
        return;
    mValue = value;
    owner->rowDidChangeValue(this, value);
    setNeedsDisplay(true);
}

void SNGenericParameterRow::mouseUp(UXEvent* event)
{
    UXRef<SNGenericView> owner = mOwner.lock();
    if (!mTracking)
        return;
    mTracking = false;
    if (!owner)
        return;
    const UXPoint point = convertPointFromView(event->locationInWindow(), nullptr);
    const float value = valueAtX(point.x);
    if (value != mValue) {
        mValue = value;
        owner->rowDidChangeValue(this, value);
    }
    owner->rowDidEndGesture(this);
    setNeedsDisplay(true);
}

void SNGenericParameterRow::beginEditing()
{
    mEditing = true;
    mEditText.clear();
    if (UXWindow* w = window())
        if (!w->makeFirstResponder(this))
            mEditing = false;
    setNeedsDisplay(true);
}

void SNGenericParameterRow::endEditing(bool commit)
{
    if (!mEditing)
        return;
    mEditing = false;
    const std::string text = mEditText;
    mEditText.clear();
    if (UXWindow* w = window(); w && w->firstResponder() == this)
        w->makeFirstResponder(nullptr);
    if (commit)
        if (UXRef<SNGenericView> owner = mOwner.lock())
            owner->rowDidCommitText(this, text);
    setNeedsDisplay(true);
}

bool SNGenericParameterRow::resignFirstResponder()
{
    if (mEditing) {
        // Leaving the field commits it, as a text field does.
        mEditing = false;
        const std::string text = mEditText;
        mEditText.clear();
        if (UXRef<SNGenericView> owner = mOwner.lock(); owner && !text.empty())
            owner->rowDidCommitText(this, text);
        setNeedsDisplay(true);
    }
    return true;
}

void SNGenericParameterRow::keyDown(UXEvent* event)
{
    if (!mEditing) {
        UXView::keyDown(event);
        return;
    }
    UXString* characters = event->characters();
    const std::string text = characters ? characters->UTF8String() : std::string();
    if (text.size() == 1 && text[0] == char(UXCharacterReturn)) {
        endEditing(true);
        return;
    }
    if (text.size() == 1 && text[0] == char(UXCharacterEscape)) {
        endEditing(false);
        return;
    }
    if ((text.size() == 1 && (text[0] == char(UXCharacterDelete) || text[0] == '\b')) ||
        event->keyCode() == UXKeyCodeDelete) {
        dropLastCharacter(mEditText);
        setNeedsDisplay(true);
        return;
    }
    // Printable text only; arrows and the other function keys carry private-use characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return;
    if (text.find("\xef\x9c") != std::string::npos || text.find("\xef\x9d") != std::string::npos)
        return;
    if (mEditText.size() < 64)
        mEditText += text;
    setNeedsDisplay(true);
}
