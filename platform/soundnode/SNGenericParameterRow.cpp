/*
 * Builds the controls for one parameter, lays them out in columns and passes edits on to the
 * owning view. configure() stores the parameter and its value, then runs build(), layout() and
 * showValue() in that order, because the last two work on the views that build() creates. Edits
 * leave through controlChanged() or the value field's action, and values come back through
 * setDisplayedValue(). mValue and mValueKnown hold what the row shows, and showValue() copies them
 * into the controls. The actions reach the row through a weak link, so they do nothing once it is
 * gone.
 */
#include "platform/soundnode/SNGenericParameterRow.h"

#include "platform/base/UXMake.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXStringDrawing.h"
#include "platform/soundnode/SNGenericSlider.h"
#include "platform/soundnode/SNGenericView.h"
#include "platform/soundnode/SoundNodeRecords.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXCell.h"
#include "platform/ui/UXPopUpButton.h"
#include "platform/ui/UXTextField.h"

#include <algorithm>
#include <cmath>

namespace {

// Widths at the default view width; narrower rows shrink them (see layout()).
constexpr double kNameWidth = 130;
// Upper end of the value field's share of the row; preferredColumnWidths() caps its text width at
// the same number.
constexpr double kValueWidth = 86;
// Not the hard limit: preferredColumnWidths() lets the units column grow 16 points beyond this, to
// 60.
constexpr double kUnitsWidth = 44;
constexpr double kInset = 6;
constexpr double kGap = 6;
constexpr double kMinimumNameWidth = 40;
constexpr double kMinimumUnitsWidth = 20;
// Below this width the name and then the units are narrowed; the control can still end up smaller
// when both are at their minimum.
constexpr double kMinimumControlWidth = 24;
// A text field draws its text this far inside its frame on each side.
constexpr double kFieldTextInset = 2;
constexpr double kFontSize = 11;
constexpr double kSmallFontSize = 9;
// Indexed parameters without names get one tick per value up to this many.
constexpr double kMaximumTicks = 100;

} // namespace

SNGenericParameterRow::SNGenericParameterRow() = default;
SNGenericParameterRow::~SNGenericParameterRow() = default;

// Adds the new field to the row and returns the reference for the caller to keep in a member. With
// a null colour the field keeps the text colour it was created with.
UXRef<UXTextField> SNGenericParameterRow::label(const std::string& text, UXColor* color, double fontSize)
{
    // Sized in its own font: measuring it in the default one first would lay the text out for
    // nothing (the row places its labels in layout()).
    UXRef<UXTextField> field = UXTextField::labelWithString(text, UXFont::systemFontOfSize(fontSize).get());
    // A row narrower than its texts shortens them with an ellipsis rather than cutting them.
    if (UXCell* cell = field->cell())
        cell->setLineBreakMode(UXLineBreakByTruncatingTail);
    // The appearance may leave a colour out.
    if (color)
        field->setTextColor(color);
    addSubview(field.get());
    return field;
}

// May run again on the same row, since build() first removes the earlier controls. mSharedColumns
// is left as it was until the view sets it anew.
void SNGenericParameterRow::configure(SNGenericView* owner, SNGenericViewParameter parameter,
                                      const SNGenericViewAppearance& appearance, float value, bool valueKnown)
{
    mOwner = owner;
    mParameter = std::move(parameter);
    mAppearance = appearance;
    // An unknown value stores the default here, so value() returns a usable number, while
    // mValueKnown keeps the field showing a dash.
    mValue = valueKnown ? value : mParameter.defaultValue;
    mValueKnown = valueKnown;
    SNUnit* unit = owner ? owner->soundNode() : nullptr;
    // Both texts must be set before build(), which puts them into the range labels.
    // preferredColumnWidths() also measures them.
    mMinText = mParameter.minimumText(unit);
    mMaxText = mParameter.maximumText(unit);
    build();
    layout();
    showValue();
}

// Replaces all subviews with those that the parameter's kind needs. A control the kind does not
// use stays null, and layout(), showValue() and control() test for that.
void SNGenericParameterRow::build()
{
    // Walks a copy that holds its own references, because removing a view changes the list of
    // subviews during the loop.
    for (UXRef<UXView> view : std::vector<UXRef<UXView>>(subviews()))
        view->removeFromSuperview();
    mSlider = nullptr;
    mPopUp = nullptr;
    mCheckBox = nullptr;
    mMin = mMax = mUnits = nullptr;

    const bool writable = mParameter.isWritable();
    // The closures below are stored in the row's own subviews; a strong reference in them would
    // form a cycle and keep the row alive for good.
    UXWeak<SNGenericParameterRow> weak(this);
    mName = label(mParameter.name, mAppearance.nameColor.get(), kFontSize);

    switch (mParameter.kind) {
    case SNGenericViewParameter::Kind::Slider:
    case SNGenericViewParameter::Kind::Meter: {
        mSlider = UX::makeWithFrame<SNGenericSlider>(UXMakeRect(0, 0, 100, 20));
        mSlider->setMinValue(mParameter.minValue);
        mSlider->setMaxValue(mParameter.maxValue);
        // A discrete range of 0 to 4 gives 4 steps and five ticks, one per value. A range of 0 to
        // 100 gives 100 steps, which is not below the limit, so that slider has no ticks.
        const double steps = double(mParameter.maxValue) - double(mParameter.minValue);
        if (mParameter.isDiscrete() && steps >= 1 && steps < kMaximumTicks) {
            mSlider->setNumberOfTickMarks(int(steps) + 1);
            mSlider->setAllowsTickMarkValuesOnly(true);
        }
        mSlider->setEnabled(writable);
        mSlider->setContinuous(true);
        // A plain pointer is enough, as the slider itself owns the closures that use it; a counted
        // reference would make the slider keep itself alive.
        SNGenericSlider* slider = mSlider.get();
        mSlider->onPress = [weak, slider] {
            if (UXRef<SNGenericParameterRow> row = weak.lock())
                if (UXRef<SNGenericView> owner = row->mOwner.lock())
                    owner->rowDidBeginGesture(row.get(), slider);
        };
        mSlider->onRelease = [weak, slider] {
            if (UXRef<SNGenericParameterRow> row = weak.lock())
                if (UXRef<SNGenericView> owner = row->mOwner.lock())
                    owner->rowDidEndGesture(row.get(), slider);
        };
        // Passes false for framed, because onPress and onRelease already send the gestures around
        // the whole drag.
        mSlider->setAction([weak](UXControl* sender) {
            if (UXRef<SNGenericParameterRow> row = weak.lock())
                row->controlChanged(sender, row->mParameter.clamp(sender->floatValue()), false);
        });
        addSubview(mSlider.get());
        mMin = label(mMinText, mAppearance.minMaxColor.get(), kSmallFontSize);
        mMax = label(mMaxText, mAppearance.minMaxColor.get(), kSmallFontSize);
        mMax->setAlignment(UXTextAlignmentRight);
        break;
    }
    case SNGenericViewParameter::Kind::PopUp: {
        mPopUp = UX::makeWithFrame<UXPopUpButton>(UXMakeRect(0, 0, 160, 22), false);
        mPopUp->addItemsWithTitles(mParameter.valueNames);
        mPopUp->setEnabled(writable);
        mPopUp->setAction([weak](UXControl*) {
            UXRef<SNGenericParameterRow> row = weak.lock();
            if (!row || row->mPopUp->indexOfSelectedItem() < 0)
                return;
            // The item index counts from the range's minimum: with a minimum of 2, the third item
            // (index 2) gives the value 4. showValue() does the reverse.
            const float value = row->mParameter.clamp(
                float(double(row->mParameter.minValue) + double(row->mPopUp->indexOfSelectedItem())));
            // A choice is a complete edit with no press and release callbacks around it, so
            // controlChanged() has to send both gestures itself.
            row->controlChanged(row->mPopUp.get(), value, true);
        });
        addSubview(mPopUp.get());
        break;
    }
    case SNGenericViewParameter::Kind::CheckBox: {
        mCheckBox = UXButton::buttonWithTitle("", UXButtonTypeSwitch);
        mCheckBox->setEnabled(writable);
        // Writes exactly 1 or 0, whereas showValue() ticks the box for any known value from 0.5
        // up.
        mCheckBox->setAction([weak](UXControl*) {
            if (UXRef<SNGenericParameterRow> row = weak.lock())
                row->controlChanged(row->mCheckBox.get(), row->mCheckBox->state() == UXOnState ? 1.0f : 0.0f, true);
        });
        addSubview(mCheckBox.get());
        break;
    }
    }

    // Made for every kind, even where it is hidden below. widthsFor() and preferredColumnWidths()
    // ask isHidden() to find out whether the row has a value column.
    mValueField = UXTextField::textFieldWithString("");
    mValueField->setFont(UXFont::systemFontOfSize(kFontSize).get());
    mValueField->setAlignment(UXTextAlignmentRight);
    mValueField->setEditable(writable);
    mValueField->setSelectable(writable);
    if (mAppearance.valueColor)
        mValueField->setTextColor(mAppearance.valueColor.get());
    if (mAppearance.valueBackgroundColor)
        mValueField->setBackgroundColor(mAppearance.valueBackgroundColor.get());
    mValueField->setDrawsBackground(mAppearance.valueDrawsBackground);
    // The owner parses the text and sets the parameter; text it cannot parse changes nothing. In
    // both cases showValue() then writes the row's value back, unless the field still has its
    // editor, so rejected text gives way to the last value.
    mValueField->setAction([weak](UXControl* sender) {
        UXRef<SNGenericParameterRow> row = weak.lock();
        if (!row)
            return;
        UXRef<UXString> text = sender->stringValue();
        if (UXRef<SNGenericView> owner = row->mOwner.lock())
            owner->rowDidCommitText(row.get(), text ? text->UTF8String() : std::string(), sender);
        row->showValue();
    });
    // The pop-up and the check box show their value themselves.
    mValueField->setHidden(mParameter.kind == SNGenericViewParameter::Kind::PopUp ||
                           mParameter.kind == SNGenericViewParameter::Kind::CheckBox);
    addSubview(mValueField.get());
    // Values that come with strings of their own get no unit label. mUnits then stays null, though
    // widthsFor() still reserves the column because the value field is visible.
    if (mParameter.kind == SNGenericViewParameter::Kind::Slider || mParameter.kind == SNGenericViewParameter::Kind::Meter)
        if (!(mParameter.flags & kSNParameterFlag_ValuesHaveStrings))
            mUnits = label(mParameter.unitLabel(), mAppearance.unitsColor.get(), kSmallFontSize);
}

// Rounds the measured width up and adds the inset on both sides: a text 30.2 points wide needs 31
// + 4 = 35.
double SNGenericParameterRow::textWidth(const std::string& text, double fontSize)
{
    return std::ceil(sizeWithAttributes(text, UXAttributedString::attributesWithFont(
                                                  UXFont::systemFontOfSize(fontSize), nullptr, nullptr)
                                                  .get())
                         .width) +
           2 * kFieldTextInset;
}

// Measures the texts of the two range ends, not the current value, so the columns stay put while
// the value moves. If textWidth() gives 35 and 52 for them, the value column asks for 56. Units
// are held between 20 and 60 points.
SNGenericParameterRow::ColumnWidths SNGenericParameterRow::preferredColumnWidths() const
{
    ColumnWidths w;
    if (mUnits)
        w.units = std::clamp(textWidth(mParameter.unitLabel(), kSmallFontSize), kMinimumUnitsWidth, kUnitsWidth + 16);
    if (mValueField && !mValueField->isHidden())
        for (const std::string& text : {mMinText, mMaxText})
            w.value = std::max(w.value, std::min(textWidth(text, kFontSize) + 4, kValueWidth));
    return w;
}

// The view calls this once it knows the maximum over its rows; widthsFor() then uses the larger of
// these widths and the row's own.
void SNGenericParameterRow::setSharedColumnWidths(ColumnWidths widths)
{
    mSharedColumns = widths;
    layout();
}

SNGenericParameterRow::Widths SNGenericParameterRow::widthsFor(double rowWidth) const
{
    // At the default width: name, control, value field and units as wide as they were made for.
    // Narrower: the name takes a share of the row, the value field as much as its widest text
    // needs, the units as much as their text (the widest of all rows, when the view shares
    // them), and the control the rest; when that is too little the name, then the units give
    // way (both truncate their texts).
    const ColumnWidths own = preferredColumnWidths();
    const bool hasValue = mValueField && !mValueField->isHidden();
    // Rows without a value field or units keep the others' columns, so controls line up too.
    const double unitsColumn = std::max(own.units, mSharedColumns.units);
    const double valueColumn = std::max(own.value, mSharedColumns.value);
    Widths w;
    w.units = mUnits || hasValue ? unitsColumn : 0;
    w.value = hasValue ? std::max(std::clamp(rowWidth * 0.19, 50.0, kValueWidth), valueColumn) : 0;
    w.name = std::clamp(rowWidth * 0.28, 60.0, kNameWidth);
    // What remains for the control, computed afresh on each call so that it sees the narrowing
    // done in between. A row 400 wide with a name of 112, a value field of 76 and units of 30
    // leaves 400 - 6 - 112 - 6 - 6 - 76 - 4 - 30 - 6 = 154.
    auto control = [&] {
        return rowWidth - kInset - w.name - kGap - kGap - w.value - (w.units > 0 ? 4 : 0) - w.units - kInset;
    };
    // The name gives up only what is missing. At a row width of 160 with a value field of 50 and
    // units of 30, the control would get -8; the name goes from 60 to its minimum of 40, which
    // leaves 12, and the units then go from 30 to 20, which leaves 22.
    if (control() < kMinimumControlWidth)
        w.name = std::max(kMinimumNameWidth, w.name - (kMinimumControlWidth - control()));
    // Without the test on units, the minimum would give a 20 point column to a row that has none.
    if (control() < kMinimumControlWidth && w.units > 0)
        w.units = std::max(kMinimumUnitsWidth, w.units - (kMinimumControlWidth - control()));
    // A frame must not get a negative width, so a shortage that is still left ends at 0.
    w.control = std::max(0.0, control());
    return w;
}

// Places whichever controls exist, from the bottom up: range labels at 0 to 12, the slider at 13
// to 33, all inside the 36 points of rowHeight.
void SNGenericParameterRow::layout()
{
    const double width = bounds().size.width;
    const Widths w = widthsFor(width);
    const double x = kInset + w.name + kGap;
    if (mName)
        mName->setFrame(UXMakeRect(kInset, 14, w.name, 16));
    if (mSlider)
        mSlider->setFrame(UXMakeRect(x, 13, w.control, 20));
    if (mMin)
        mMin->setFrame(UXMakeRect(x, 0, w.control / 2, 12));
    if (mMax)
        mMax->setFrame(UXMakeRect(x + w.control / 2, 0, w.control / 2, 12));
    // The pop-up stops growing at 160 points, but the value column still starts after the full
    // control column, in line with the other rows.
    if (mPopUp)
        mPopUp->setFrame(UXMakeRect(x, 11, std::min(w.control, 160.0), 22));
    if (mCheckBox)
        mCheckBox->setFrame(UXMakeRect(x, 13, 20, 20));
    const double valueX = x + w.control + kGap;
    if (mValueField)
        mValueField->setFrame(UXMakeRect(valueX, 12, w.value, 20));
    if (mUnits)
        mUnits->setFrame(UXMakeRect(valueX + w.value + 4, 14, w.units, 16));
}

// The columns depend only on the new bounds, so the old size is not used.
void SNGenericParameterRow::resizeSubviewsWithOldSize(UXSize)
{
    layout();
}

// build() creates at most one of the three, so the order of the tests does not matter. Before
// configure() the result is null.
UXControl* SNGenericParameterRow::control() const
{
    if (mSlider)
        return mSlider.get();
    if (mPopUp)
        return mPopUp.get();
    return mCheckBox.get();
}

// The common path for slider, pop-up and check box. The owner is held strongly for the whole call,
// and if it is already gone nothing changes, not even mValue. When framed, the order must stay
// begin, set, end, so that listeners see the change inside its gesture.
void SNGenericParameterRow::controlChanged(UXControl* sender, float value, bool framed)
{
    UXRef<SNGenericView> owner = mOwner.lock();
    if (!owner)
        return;
    if (framed)
        owner->rowDidBeginGesture(this, sender);
    // Stored before the owner is told, so that a later report of this same value finds nothing to
    // do in setDisplayedValue().
    mValue = value;
    mValueKnown = true;
    owner->rowDidChangeValue(this, value, sender);
    if (framed)
        owner->rowDidEndGesture(this, sender);
    // Brings the value field into line with the control just used.
    showValue();
}

// A repeated value returns early and leaves the controls untouched, which matters for meters that
// are read over and over. A first report equal to the default still gets through, because
// mValueKnown is false until then, and it replaces the dash.
void SNGenericParameterRow::setDisplayedValue(float value)
{
    if (mValueKnown && value == mValue)
        return;
    mValue = value;
    mValueKnown = true;
    showValue();
}

// Differs from the value field's text, which leaves the unit out because mUnits shows it
// alongside. The unit is added for the same kinds and flags for which build() makes that label,
// except when it is empty. An unknown value gives the dash alone.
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

void SNGenericParameterRow::showValue()
{
    if (mSlider && !mSlider->isPressed() && mValueKnown)
        mSlider->setFloatValue(mValue);
    if (mPopUp && mValueKnown) {
        // Turns the value back into an item index: with a minimum of 2, the value 4 selects index
        // 2. Rounding absorbs a value slightly off a whole step, and one outside the names passes
        // -1 instead of an index past the list.
        const long index = std::lround(double(mValue) - double(mParameter.minValue));
        mPopUp->selectItemAtIndex(index >= 0 && size_t(index) < mParameter.valueNames.size() ? index : -1);
    }
    if (mCheckBox)
        mCheckBox->setState(mValueKnown && mValue >= 0.5f ? UXOnState : UXOffState);
    if (mValueField && !mValueField->currentEditor()) {
        UXRef<SNGenericView> owner = mOwner.lock();
        const std::string text =
            mValueKnown ? mParameter.textForValue(owner ? owner->soundNode() : nullptr, mValue) : std::string("-");
        mValueField->setStringValue(UXStr(text).get());
    }
    // Each control marks itself; the row draws nothing of its own, so its labels stay undrawn.
}
