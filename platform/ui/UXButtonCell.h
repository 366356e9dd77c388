#pragma once
// UXButtonCell: the cell of push buttons, two-state buttons, check boxes, radio buttons and
// disclosure triangles. The button type decides how a click changes the state (momentary types
// keep it, two-state types toggle on ↔ off, through mixed when allowed; a radio button only turns
// on); the bezel style decides what drawBezelWithFrame draws, and a cell that is not bordered
// draws no bezel at all (a plain button: its title or image only). Both drawing steps are
// overridable hooks. The cell's integer value is its state.

#include "platform/ui/UXCell.h"

enum UXButtonType : int {
    UXButtonTypeMomentaryLight = 0,
    UXButtonTypePushOnPushOff = 1,
    UXButtonTypeToggle = 2,
    UXButtonTypeSwitch = 3,
    UXButtonTypeRadio = 4,
    UXButtonTypeMomentaryChange = 5,
    UXButtonTypeOnOff = 6,
    UXButtonTypeMomentaryPushIn = 7,
};

enum UXBezelStyle : int {
    UXBezelStyleRounded = 1,
    UXBezelStyleRegularSquare = 2,
    UXBezelStyleDisclosure = 5,
    UXBezelStyleShadowlessSquare = 6,
    UXBezelStyleCircular = 7,
    UXBezelStyleTexturedSquare = 8,
    UXBezelStyleSmallSquare = 10,
    UXBezelStyleRoundRect = 12,
    UXBezelStyleRecessed = 13,
    UXBezelStyleRoundedDisclosure = 14,
    UXBezelStyleInline = 15,
};

enum UXCellImagePosition : int {
    UXNoImage = 0,
    UXImageOnly = 1,
    UXImageLeft = 2,
    UXImageRight = 3,
    UXImageBelow = 4,
    UXImageAbove = 5,
    UXImageOverlaps = 6,
};

class UXButtonCell : public UXCell {
    UX_CLASS(UXButtonCell, UXCell)
public:
    UXButtonCell() = default;
    ~UXButtonCell() override;

    // A bordered, rounded momentary push button with the title.
    bool initTextCell(UXString* title) override;
    bool initImageCell(UXImage* image) override;
    // Keys: "title", "alternateTitle", "buttonType", "bezelStyle", "imagePosition", "state",
    // "bordered" (true unless given), "transparent", plus the cell's keys.
    bool initWithCoder(UXCoder* coder) override;
    void encodeWithCoder(UXCoder* coder) const override;

    UXButtonType buttonType() const { return mButtonType; }
    // Sets the type and the look that goes with it (check boxes and radios are not bordered and
    // draw their own mark; a disclosure type gets the disclosure bezel).
    virtual void setButtonType(UXButtonType type);
    UXBezelStyle bezelStyle() const { return mBezelStyle; }
    void setBezelStyle(UXBezelStyle style);
    bool isTwoState() const;
    bool isTransparent() const { return mTransparent; }
    void setTransparent(bool value);

    UXRef<UXString> title() const override;
    void setTitle(UXString* title) override;
    void setTitle(std::string_view title) { setTitle(UXStr(title).get()); }
    UXRef<UXString> alternateTitle() const { return mAlternateTitle; }
    void setAlternateTitle(UXString* title);
    // The title with the cell's font and colour unless it was set as attributed text.
    UXRef<UXAttributedString> attributedTitle() const;
    void setAttributedTitle(UXAttributedString* title);
    UXImage* alternateImage() const { return mAlternateImage.get(); }
    void setAlternateImage(UXImage* image);
    // The key that presses the button when its window gets it and no view took it: "\r" makes
    // the window's default button (drawn in the control tint), "\x1b" answers Escape. Archived
    // as "keyEquivalent" (and "keyEquivalentModifierMask").
    UXString* keyEquivalent() const { return mKeyEquivalent.get(); }
    void setKeyEquivalent(UXString* key);
    uint64_t keyEquivalentModifierMask() const { return mKeyEquivalentModifierMask; }
    void setKeyEquivalentModifierMask(uint64_t mask) { mKeyEquivalentModifierMask = mask; }
    UXCellImagePosition imagePosition() const { return mImagePosition; }
    void setImagePosition(UXCellImagePosition position);

    // The value is the state.
    void setObjectValue(UXObject* value) override;
    UXRef<UXString> stringValue() const override;
    void setStringValue(UXString* text) override;
    void setState(UXControlStateValue state) override;
    UXControlStateValue nextState() const override;
    bool acceptsFirstResponder() const override { return false; }

    UXSize cellSize() const override;
    UXRect titleRectForBounds(UXRect bounds) const override;
    UXRect imageRectForBounds(UXRect bounds) const override;
    void drawWithFrame(UXRect cellFrame, UXView* controlView) override;
    // The bezel of the bezel style (or the check box, radio or disclosure mark of those types).
    virtual void drawBezelWithFrame(UXRect frame, UXView* controlView);
    // The title and the image.
    void drawInteriorWithFrame(UXRect cellFrame, UXView* controlView) override;
    virtual void drawImage(UXImage* image, UXRect frame, UXView* controlView);
    // Draws the title in the frame; answers the rectangle it took.
    virtual UXRect drawTitle(UXAttributedString* title, UXRect frame, UXView* controlView);

    UXRef<UXString> description() const override;

protected:
    // Where check boxes, radio buttons and disclosure triangles draw their mark.
    UXRect markRectForBounds(UXRect bounds) const;
    bool hasMark() const;
    bool showsAlternate() const;
    void drawDisclosureTriangle(UXRect frame, UXView* controlView);

    UXButtonType mButtonType = UXButtonTypeMomentaryPushIn;
    UXBezelStyle mBezelStyle = UXBezelStyleRounded;
    UXRef<UXString> mTitle;
    UXRef<UXString> mAlternateTitle;
    UXRef<UXAttributedString> mAttributedTitle;
    UXRef<UXImage> mAlternateImage;
    UXCellImagePosition mImagePosition = UXNoImage;
    bool mTransparent = false;
    UXRef<UXString> mKeyEquivalent;
    uint64_t mKeyEquivalentModifierMask = 0;
};
