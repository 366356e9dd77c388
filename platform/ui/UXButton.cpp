/*
 * Forwards the button's properties to its cell, which holds the values, so replacing the cell
 * replaces them too. Properties that every cell has go through cell(), while those special to
 * buttons go through buttonCell() and its type check. Without a suitable cell, setters do nothing
 * and getters answer a neutral default, so callers need not test for a cell first.
 */
#include "platform/ui/UXButton.h"

UXRef<UXButton> UXButton::buttonWithTitle(std::string_view title, UXButtonType type, ActionFunction action)
{
    // The 80 by 24 frame is only a starting size; sizeToFit comes last so that it measures the
    // button with its type and title in place. If the button cannot be made, the null reference is
    // returned as it is.
    UXRef<UXButton> button = UX::makeWithFrame<UXButton>(UXMakeRect(0, 0, 80, 24));
    if (!button)
        return button;
    button->setButtonType(type);
    button->setTitle(title);
    button->setAction(std::move(action));
    button->sizeToFit();
    return button;
}

UXRef<UXButton> UXButton::checkboxWithTitle(std::string_view title, ActionFunction action)
{
    return buttonWithTitle(title, UXButtonTypeSwitch, std::move(action));
}

UXButtonType UXButton::buttonType() const
{
    UXButtonCell* c = buttonCell();
    return c ? c->buttonType() : UXButtonTypeMomentaryPushIn;
}

void UXButton::setButtonType(UXButtonType type)
{
    if (UXButtonCell* c = buttonCell())
        c->setButtonType(type);
}

UXBezelStyle UXButton::bezelStyle() const
{
    UXButtonCell* c = buttonCell();
    return c ? c->bezelStyle() : UXBezelStyleRounded;
}

void UXButton::setBezelStyle(UXBezelStyle style)
{
    if (UXButtonCell* c = buttonCell())
        c->setBezelStyle(style);
}

bool UXButton::isBordered() const { return cell() && cell()->isBordered(); }
void UXButton::setBordered(bool value)
{
    if (UXCell* c = cell())
        c->setBordered(value);
}

bool UXButton::isTransparent() const
{
    UXButtonCell* c = buttonCell();
    return c && c->isTransparent();
}

void UXButton::setTransparent(bool value)
{
    if (UXButtonCell* c = buttonCell())
        c->setTransparent(value);
}

UXRef<UXString> UXButton::title() const { return cell() ? cell()->title() : UXStr(""); }
void UXButton::setTitle(UXString* title)
{
    if (UXCell* c = cell())
        c->setTitle(title);
}

UXRef<UXString> UXButton::alternateTitle() const
{
    UXButtonCell* c = buttonCell();
    return c ? c->alternateTitle() : UXRef<UXString>();
}

void UXButton::setAlternateTitle(UXString* title)
{
    if (UXButtonCell* c = buttonCell())
        c->setAlternateTitle(title);
}

UXRef<UXAttributedString> UXButton::attributedTitle() const
{
    if (UXButtonCell* c = buttonCell())
        return c->attributedTitle();
    // A cell that is not a button cell still has a plain title, which is wrapped here; with no
    // cell at all, title() supplies an empty string.
    return UXAttributedString::attributedString(title()->view());
}

void UXButton::setAttributedTitle(UXAttributedString* title)
{
    if (UXButtonCell* c = buttonCell())
        c->setAttributedTitle(title);
}

UXImage* UXButton::image() const { return cell() ? cell()->image() : nullptr; }
void UXButton::setImage(UXImage* image)
{
    // Needs a button cell, since the image position is adjusted along with the image; other cells
    // are left unchanged.
    UXButtonCell* c = buttonCell();
    if (!c)
        return;
    c->setImage(image);
    // With UXNoImage the new image would stay hidden, so a position is picked: a button titled
    // "Save" gets UXImageLeft, one without a title UXImageOnly. A position chosen earlier is kept,
    // and clearing the image does not reset it.
    if (image && c->imagePosition() == UXNoImage)
        c->setImagePosition(c->title()->isEmpty() ? UXImageOnly : UXImageLeft);
}

UXImage* UXButton::alternateImage() const
{
    UXButtonCell* c = buttonCell();
    return c ? c->alternateImage() : nullptr;
}

void UXButton::setAlternateImage(UXImage* image)
{
    if (UXButtonCell* c = buttonCell())
        c->setAlternateImage(image);
}

UXCellImagePosition UXButton::imagePosition() const
{
    UXButtonCell* c = buttonCell();
    return c ? c->imagePosition() : UXNoImage;
}

void UXButton::setImagePosition(UXCellImagePosition position)
{
    if (UXButtonCell* c = buttonCell())
        c->setImagePosition(position);
}

UXControlStateValue UXButton::state() const { return cell() ? cell()->state() : UXOffState; }
void UXButton::setState(UXControlStateValue state)
{
    if (UXCell* c = cell())
        c->setState(state);
}

bool UXButton::allowsMixedState() const { return cell() && cell()->allowsMixedState(); }
void UXButton::setAllowsMixedState(bool value)
{
    if (UXCell* c = cell())
        c->setAllowsMixedState(value);
}

void UXButton::setNextState()
{
    // The cell works out which state comes next; no action is sent from here.
    if (UXCell* c = cell())
        c->setNextState();
}

UXString* UXButton::keyEquivalent() const
{
    UXButtonCell* cell = buttonCell();
    return cell ? cell->keyEquivalent() : nullptr;
}

void UXButton::setKeyEquivalent(std::string_view key)
{
    // An empty key is passed on as null, which stands for no key. The temporary string lives until
    // the call returns, so its pointer is valid only that long unless the cell takes its own
    // reference or copy.
    if (UXButtonCell* cell = buttonCell())
        cell->setKeyEquivalent(key.empty() ? nullptr : UXStr(key).get());
}
