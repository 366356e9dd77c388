#pragma once
// UXEvent: one mouse, key, scroll or tracking event, with the platform's type numbers, modifier
// bits and US-position key codes. Locations are in the base coordinates of the event's window
// (y up, origin at the window's lower-left corner), or in screen coordinates when it has none.

#include "platform/base/UXGeometry.h"
#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"
#include "platform/base/UXString.h"
#include "platform/base/UXWeak.h"

#include <cstdint>

class UXWindow;
class UXTrackingArea;

enum UXEventType : int {
    UXEventTypeLeftMouseDown = 1,
    UXEventTypeLeftMouseUp = 2,
    UXEventTypeRightMouseDown = 3,
    UXEventTypeRightMouseUp = 4,
    UXEventTypeMouseMoved = 5,
    UXEventTypeLeftMouseDragged = 6,
    UXEventTypeRightMouseDragged = 7,
    UXEventTypeMouseEntered = 8,
    UXEventTypeMouseExited = 9,
    UXEventTypeKeyDown = 10,
    UXEventTypeKeyUp = 11,
    UXEventTypeFlagsChanged = 12,
    UXEventTypeCursorUpdate = 17,
    UXEventTypeScrollWheel = 22,
    UXEventTypeOtherMouseDown = 25,
    UXEventTypeOtherMouseUp = 26,
    UXEventTypeOtherMouseDragged = 27,
};

// Event masks: one bit per type (1 << type).
using UXEventMask = uint64_t;
constexpr UXEventMask UXEventMaskFromType(UXEventType type) { return UXEventMask{1} << type; }
inline constexpr UXEventMask UXEventMaskAny = ~UXEventMask{0};
inline constexpr UXEventMask UXEventMaskMouse =
    UXEventMaskFromType(UXEventTypeLeftMouseDown) | UXEventMaskFromType(UXEventTypeLeftMouseUp) |
    UXEventMaskFromType(UXEventTypeLeftMouseDragged) | UXEventMaskFromType(UXEventTypeRightMouseDown) |
    UXEventMaskFromType(UXEventTypeRightMouseUp) | UXEventMaskFromType(UXEventTypeRightMouseDragged) |
    UXEventMaskFromType(UXEventTypeOtherMouseDown) | UXEventMaskFromType(UXEventTypeOtherMouseUp) |
    UXEventMaskFromType(UXEventTypeOtherMouseDragged) | UXEventMaskFromType(UXEventTypeMouseMoved) |
    UXEventMaskFromType(UXEventTypeMouseEntered) | UXEventMaskFromType(UXEventTypeMouseExited) |
    UXEventMaskFromType(UXEventTypeScrollWheel);
inline constexpr UXEventMask UXEventMaskKey = UXEventMaskFromType(UXEventTypeKeyDown) |
                                              UXEventMaskFromType(UXEventTypeKeyUp) |
                                              UXEventMaskFromType(UXEventTypeFlagsChanged);

// Modifier flags with the platform's bit values.
enum UXEventModifierFlags : uint64_t {
    UXEventModifierFlagCapsLock = 0x10000,
    UXEventModifierFlagShift = 0x20000,
    UXEventModifierFlagControl = 0x40000,
    UXEventModifierFlagOption = 0x80000,
    UXEventModifierFlagCommand = 0x100000,
    UXEventModifierFlagNumericPad = 0x200000,
    UXEventModifierFlagFunction = 0x800000,
    UXEventModifierFlagDeviceIndependentFlagsMask = 0xffff0000,
};

// Key codes by position on a US keyboard, in the platform's numbering.
enum UXKeyCode : uint16_t {
    UXKeyCodeA = 0, UXKeyCodeS = 1, UXKeyCodeD = 2, UXKeyCodeF = 3, UXKeyCodeH = 4, UXKeyCodeG = 5,
    UXKeyCodeZ = 6, UXKeyCodeX = 7, UXKeyCodeC = 8, UXKeyCodeV = 9, UXKeyCodeB = 11, UXKeyCodeQ = 12,
    UXKeyCodeW = 13, UXKeyCodeE = 14, UXKeyCodeR = 15, UXKeyCodeY = 16, UXKeyCodeT = 17,
    UXKeyCode1 = 18, UXKeyCode2 = 19, UXKeyCode3 = 20, UXKeyCode4 = 21, UXKeyCode6 = 22,
    UXKeyCode5 = 23, UXKeyCodeEqual = 24, UXKeyCode9 = 25, UXKeyCode7 = 26, UXKeyCodeMinus = 27,
    UXKeyCode8 = 28, UXKeyCode0 = 29, UXKeyCodeRightBracket = 30, UXKeyCodeO = 31, UXKeyCodeU = 32,
    UXKeyCodeLeftBracket = 33, UXKeyCodeI = 34, UXKeyCodeP = 35, UXKeyCodeReturn = 36,
    UXKeyCodeL = 37, UXKeyCodeJ = 38, UXKeyCodeQuote = 39, UXKeyCodeK = 40, UXKeyCodeSemicolon = 41,
    UXKeyCodeBackslash = 42, UXKeyCodeComma = 43, UXKeyCodeSlash = 44, UXKeyCodeN = 45,
    UXKeyCodeM = 46, UXKeyCodePeriod = 47, UXKeyCodeTab = 48, UXKeyCodeSpace = 49,
    UXKeyCodeGrave = 50, UXKeyCodeDelete = 51, UXKeyCodeEscape = 53,
    // The numeric keypad (Clear sits where other keyboards have Num Lock).
    UXKeyCodeKeypadDecimal = 65, UXKeyCodeKeypadMultiply = 67, UXKeyCodeKeypadPlus = 69,
    UXKeyCodeKeypadClear = 71, UXKeyCodeKeypadDivide = 75, UXKeyCodeKeypadEnter = 76,
    UXKeyCodeKeypadMinus = 78, UXKeyCodeKeypadEquals = 81, UXKeyCodeKeypad0 = 82, UXKeyCodeKeypad1 = 83,
    UXKeyCodeKeypad2 = 84, UXKeyCodeKeypad3 = 85, UXKeyCodeKeypad4 = 86, UXKeyCodeKeypad5 = 87,
    UXKeyCodeKeypad6 = 88, UXKeyCodeKeypad7 = 89, UXKeyCodeKeypad8 = 91, UXKeyCodeKeypad9 = 92,
    // Function keys and the navigation block (Help sits where other keyboards have Insert).
    UXKeyCodeF5 = 96, UXKeyCodeF6 = 97, UXKeyCodeF7 = 98, UXKeyCodeF3 = 99, UXKeyCodeF8 = 100,
    UXKeyCodeF9 = 101, UXKeyCodeF11 = 103, UXKeyCodeF13 = 105, UXKeyCodeF16 = 106, UXKeyCodeF14 = 107,
    UXKeyCodeF10 = 109, UXKeyCodeF12 = 111, UXKeyCodeF15 = 113, UXKeyCodeHelp = 114, UXKeyCodeHome = 115,
    UXKeyCodePageUp = 116, UXKeyCodeForwardDelete = 117, UXKeyCodeF4 = 118, UXKeyCodeEnd = 119,
    UXKeyCodeF2 = 120, UXKeyCodePageDown = 121, UXKeyCodeF1 = 122,
    UXKeyCodeLeftArrow = 123, UXKeyCodeRightArrow = 124, UXKeyCodeDownArrow = 125, UXKeyCodeUpArrow = 126,
};
inline constexpr uint16_t UXKeyCodeNone = 0xffff;

// The key code of function key Fn (1 to 16), UXKeyCodeNone for others.
uint16_t UXKeyCodeForFunctionKey(int number);

// Characters the platform uses for keys without a printable character.
inline constexpr char32_t UXCharacterEnter = 0x03; // keypad Enter
inline constexpr char32_t UXCharacterReturn = 0x0d;
inline constexpr char32_t UXCharacterTab = 0x09;
inline constexpr char32_t UXCharacterBacktab = 0x19;
inline constexpr char32_t UXCharacterDelete = 0x7f;
inline constexpr char32_t UXCharacterEscape = 0x1b;
inline constexpr char32_t UXCharacterUpArrow = 0xf700;
inline constexpr char32_t UXCharacterDownArrow = 0xf701;
inline constexpr char32_t UXCharacterLeftArrow = 0xf702;
inline constexpr char32_t UXCharacterRightArrow = 0xf703;
inline constexpr char32_t UXCharacterF1 = 0xf704; // F1 to F35 follow in order
inline constexpr char32_t UXCharacterForwardDelete = 0xf728;
inline constexpr char32_t UXCharacterHome = 0xf729;
inline constexpr char32_t UXCharacterEnd = 0xf72b;
inline constexpr char32_t UXCharacterPageUp = 0xf72c;
inline constexpr char32_t UXCharacterPageDown = 0xf72d;
inline constexpr char32_t UXCharacterClearLine = 0xf739; // keypad Clear
inline constexpr char32_t UXCharacterHelp = 0xf746;

// The key code that types `character` on a US keyboard (ASCII upper or lower case, the control
// characters above and the private-use characters of the function and navigation keys), and
// whether Shift is needed for it; UXKeyCodeNone for characters without a key. Characters that
// both a main key and a keypad key type answer the main key.
uint16_t UXKeyCodeForCharacter(char32_t character, bool* needsShift = nullptr);
// The character a key types on a US layout without modifiers (letters in lower case); 0 for
// key codes that type none.
char32_t UXCharacterForKeyCode(uint16_t keyCode);
// The modifier flags the platform adds for the key itself: the numeric-pad flag for the keypad,
// the function flag for the function and navigation keys, both for the arrows.
uint64_t UXModifierFlagsForKeyCode(uint16_t keyCode);

class UXEvent : public UXObject {
    UX_CLASS(UXEvent, UXObject)
public:
    UXEvent() = default;
    ~UXEvent() override;

    static UXRef<UXEvent> mouseEvent(UXEventType type, UXPoint location, uint64_t modifierFlags,
                                     double timestamp, UXWindow* window, int clickCount = 1,
                                     double deltaX = 0, double deltaY = 0);
    static UXRef<UXEvent> keyEvent(UXEventType type, UXPoint location, uint64_t modifierFlags,
                                   double timestamp, UXWindow* window, UXString* characters,
                                   UXString* charactersIgnoringModifiers, bool isARepeat,
                                   uint16_t keyCode);
    static UXRef<UXEvent> enterExitEvent(UXEventType type, UXPoint location, uint64_t modifierFlags,
                                         double timestamp, UXWindow* window,
                                         UXTrackingArea* trackingArea);
    static UXRef<UXEvent> scrollEvent(UXPoint location, uint64_t modifierFlags, double timestamp,
                                      UXWindow* window, double deltaX, double deltaY);

    UXEventType type() const { return mType; }
    // The window the event belongs to (null for screen events, or once the window is gone).
    UXWindow* window() const;
    UXPoint locationInWindow() const { return mLocation; }
    uint64_t modifierFlags() const { return mModifierFlags; }
    double timestamp() const { return mTimestamp; }
    int clickCount() const { return mClickCount; }
    // 0 left, 1 right, 2 and up other buttons.
    int buttonNumber() const { return mButtonNumber; }
    // Motion since the previous mouse event, in points: x grows to the right, y grows downwards
    // (as the platform reports it). For scroll events, the scrolled amount.
    double deltaX() const { return mDeltaX; }
    double deltaY() const { return mDeltaY; }
    double deltaZ() const { return 0; }
    double scrollingDeltaX() const { return mDeltaX; }
    double scrollingDeltaY() const { return mDeltaY; }
    UXString* characters() const { return mCharacters.get(); }
    UXString* charactersIgnoringModifiers() const { return mCharactersIgnoringModifiers.get(); }
    bool isARepeat() const { return mIsARepeat; }
    uint16_t keyCode() const { return mKeyCode; }
    // Entered, exited, moved and cursor-update events from a tracking area name it, and carry
    // its user info.
    UXTrackingArea* trackingArea() const { return mTrackingArea.get(); }
    UXObject* userData() const;

    bool isMouseEvent() const;
    bool isKeyEvent() const;

    // A copy of this event re-addressed to another window with a location in its coordinates.
    UXRef<UXEvent> copyForWindow(UXWindow* window, UXPoint location) const;
    // A copy with another type (the application uses it to turn a drag into tracking moves).
    UXRef<UXEvent> copyWithType(UXEventType type, UXTrackingArea* trackingArea) const;

    UXRef<UXString> description() const override;

private:
    UXEventType mType = UXEventTypeMouseMoved;
    UXWeak<UXWindow> mWindow;
    UXPoint mLocation;
    uint64_t mModifierFlags = 0;
    double mTimestamp = 0;
    int mClickCount = 0;
    int mButtonNumber = 0;
    double mDeltaX = 0;
    double mDeltaY = 0;
    UXRef<UXString> mCharacters;
    UXRef<UXString> mCharactersIgnoringModifiers;
    bool mIsARepeat = false;
    uint16_t mKeyCode = 0;
    UXRef<UXTrackingArea> mTrackingArea;
};
