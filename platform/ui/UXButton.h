#pragma once
// UXButton: a control with a UXButtonCell: push buttons, two-state buttons, check boxes
// ("switch"), radio buttons and disclosure triangles. A click (or performClick) moves a
// two-state button to its next state and sends the action; momentary buttons only send it.
// Subclasses choose their own cell by overriding cellClass().

#include "platform/ui/UXButtonCell.h"
#include "platform/ui/UXControl.h"

class UXButton : public UXControl {
    UX_CLASS(UXButton, UXControl)
public:
    UXButton() = default;

    // A button of a type with a title, an action function, sized to fit (at the origin).
    static UXRef<UXButton> buttonWithTitle(std::string_view title, UXButtonType type = UXButtonTypeMomentaryPushIn,
                                           ActionFunction action = {});
    static UXRef<UXButton> checkboxWithTitle(std::string_view title, ActionFunction action = {});

    UXCellClass cellClass() const override { return UXCellClass::of<UXButtonCell>(); }
    // The cell as a button cell (null when a foreign cell was set).
    UXButtonCell* buttonCell() const { return dynamic_cast<UXButtonCell*>(cell()); }

    UXButtonType buttonType() const;
    void setButtonType(UXButtonType type);
    UXBezelStyle bezelStyle() const;
    void setBezelStyle(UXBezelStyle style);
    bool isBordered() const;
    void setBordered(bool value);
    bool isTransparent() const;
    void setTransparent(bool value);

    UXRef<UXString> title() const;
    void setTitle(UXString* title);
    void setTitle(std::string_view title) { setTitle(UXStr(title).get()); }
    UXRef<UXString> alternateTitle() const;
    void setAlternateTitle(UXString* title);
    UXRef<UXAttributedString> attributedTitle() const;
    void setAttributedTitle(UXAttributedString* title);
    UXImage* image() const;
    void setImage(UXImage* image);
    UXImage* alternateImage() const;
    void setAlternateImage(UXImage* image);
    UXCellImagePosition imagePosition() const;
    void setImagePosition(UXCellImagePosition position);

    UXControlStateValue state() const;
    void setState(UXControlStateValue state);
    bool allowsMixedState() const;
    void setAllowsMixedState(bool value);
    // The key that presses the button (see UXButtonCell): "\r" for the default button.
    UXString* keyEquivalent() const;
    void setKeyEquivalent(std::string_view key);
    // Turns the button on (radio groups use it).
    void setNextState();
};
