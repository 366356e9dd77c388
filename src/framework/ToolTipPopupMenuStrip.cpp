#include "src/framework/ToolTipPopupMenuStrip.h"

#include "platform/graphics/UXFont.h"
#include "platform/ui/UXMenu.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXPopUpButtonCell.h"
#include "src/framework/OrvaneSN_ToolTipWindow.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// How far the pop-up reaches back over the caption.
constexpr double kCaptionOverlap = 8;

// The value truncated to a whole number, when it is one an int can hold.
std::optional<int> truncatedInt(float value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    float whole = std::trunc(value);
    if (whole < static_cast<float>(std::numeric_limits<int>::min()) ||
        whole >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(whole);
}

} // namespace

bool ToolTipPopupMenuStrip::initWithFrame(UXRect frame, uint32_t parameter, UXString* label, float minValue,
                                          float maxValue, UXArray* valueStrings)
{
    std::optional<int> first = truncatedInt(minValue);
    std::optional<int> last = truncatedInt(maxValue);
    if (!first || !last || *last < *first || !valueStrings)
        return false;
    const int64_t k = static_cast<int64_t>(*last) - *first;
    if (static_cast<int64_t>(valueStrings->count()) < k + 1)
        return false;

    if (!initRow(frame, parameter, label))
        return false;
    mValuePopup = UX::makeWithFrame<UXPopUpButton>(UXMakeRect(kDefaultLabelWidth, 0, 30, 19), false);
    if (!mValuePopup)
        return false;
    UXPopUpButton* popup = mValuePopup.get();
    popup->setTag(static_cast<int>(parameter));
    popup->setControlSize(UXControlSizeMini);
    popup->setFont(UXFont::systemFontOfSize(UXFont::systemFontSizeForControlSize(UXControlSizeMini)));
    if (auto* cell = dynamic_cast<UXPopUpButtonCell*>(popup->cell())) {
        cell->setBezeled(false);
        cell->setBordered(false);
        // The row puts the pop-up kCaptionOverlap points over the end of the caption
        // (setLabelWidth); its title starts past that, where the numeric rows' values start.
        cell->setTitleInset(kCaptionOverlap + 2);
    }
    // Items go straight into the menu: equal names stay separate items with their own tags.
    UXMenu* menu = popup->menu();
    if (!menu)
        return false;
    for (int64_t i = 0; i <= k; ++i) {
        UXObject* name = valueStrings->objectAtIndex(static_cast<size_t>(i));
        auto* text = dynamic_cast<UXString*>(name);
        UXRef<UXString> title = text ? UXRef<UXString>(text) : name ? name->description() : UXStr("");
        if (UXMenuItem* item = menu->addItemWithTitle(title->view()))
            item->setTag(static_cast<int>(*first + i));
    }
    popup->selectItemAtIndex(0);
    // Fitted to the widest name and the arrows. An unbordered pop-up of this toolkit has no bezel
    // padding that could be trimmed further without clipping the names.
    popup->sizeToFit();
    popup->setAction([](UXControl* sender) {
        if (auto* balloon = dynamic_cast<OrvaneSN_ToolTipWindow*>(sender ? sender->window() : nullptr))
            balloon->parameterPopupMenuValueChanged(sender);
    });
    addSubview(popup);
    return true;
}

void ToolTipPopupMenuStrip::setValue(float value)
{
    if (std::optional<int> tag = truncatedInt(value); tag && mValuePopup)
        mValuePopup->selectItemWithTag(*tag);
}

float ToolTipPopupMenuStrip::value() const
{
    return mValuePopup ? static_cast<float>(mValuePopup->selectedTag()) : 0;
}

void ToolTipPopupMenuStrip::setLabelWidth(float width)
{
    if (!alignLabel(width) || !mValuePopup)
        return;
    mValuePopup->setFrameOrigin(UXMakePoint(width - kCaptionOverlap, 1));
    setFrameSize(UXMakeSize(width + mValuePopup->frame().size.width, frame().size.height));
}
