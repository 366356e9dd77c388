/*
 * Builds input events and translates between US-layout characters and key codes. Each factory
 * starts from a blank event and fills in the fields its kind of event uses; the copy methods start
 * from an existing event and change its window, location, type or tracking area. The class has no
 * setters, so an event keeps its values once it is handed out. The key functions share one
 * constant table that is searched from the front, so the order of its rows decides which key
 * answers for a character. An event refers only weakly to its window.
 */
#include "platform/ui/UXEvent.h"

#include "platform/base/UXMake.h"
#include "platform/ui/UXTrackingArea.h"
#include "platform/ui/UXWindow.h"

namespace {

// Fields that a factory does not set keep the defaults of the class. The default key code is 0,
// which is also UXKeyCodeA, so a key code means something only after isKeyEvent has answered true.
UXRef<UXEvent> makeEvent() { return UX::make<UXEvent>(); }

// Derives the button from the type, since the factories take no button argument. Left-button
// events share 0 with moves, tracking, key and scroll events, so 0 alone does not prove that the
// left button is involved.
int buttonForType(UXEventType type)
{
    switch (type) {
    case UXEventTypeRightMouseDown:
    case UXEventTypeRightMouseUp:
    case UXEventTypeRightMouseDragged: return 1;
    case UXEventTypeOtherMouseDown:
    case UXEventTypeOtherMouseUp:
    case UXEventTypeOtherMouseDragged: return 2;
    default: return 0;
    }
}

const char* typeName(UXEventType type)
{
    switch (type) {
    case UXEventTypeLeftMouseDown: return "LeftMouseDown";
    case UXEventTypeLeftMouseUp: return "LeftMouseUp";
    case UXEventTypeRightMouseDown: return "RightMouseDown";
    case UXEventTypeRightMouseUp: return "RightMouseUp";
    case UXEventTypeMouseMoved: return "MouseMoved";
    case UXEventTypeLeftMouseDragged: return "LeftMouseDragged";
    case UXEventTypeRightMouseDragged: return "RightMouseDragged";
    case UXEventTypeMouseEntered: return "MouseEntered";
    case UXEventTypeMouseExited: return "MouseExited";
    case UXEventTypeKeyDown: return "KeyDown";
    case UXEventTypeKeyUp: return "KeyUp";
    case UXEventTypeFlagsChanged: return "FlagsChanged";
    case UXEventTypeCursorUpdate: return "CursorUpdate";
    case UXEventTypeScrollWheel: return "ScrollWheel";
    case UXEventTypeOtherMouseDown: return "OtherMouseDown";
    case UXEventTypeOtherMouseUp: return "OtherMouseUp";
    case UXEventTypeOtherMouseDragged: return "OtherMouseDragged";
    }
    // Reached only by a number outside the enumeration, for example one cast from an int. The
    // switch has no default, which lets compilers warn when a new event type lacks a name.
    return "Unknown";
}

} // namespace

namespace {

// Every key of the table: its code, the character it types on a US layout and with Shift (0:
// none of its own), and the flags the platform adds for it. Main keys come before the keypad
// keys that type the same character, so a character answers the main key.
struct KeyInfo {
    uint16_t code;
    char32_t plain;
    char32_t shifted;
    uint64_t flags;
};

constexpr uint64_t kKeypad = UXEventModifierFlagNumericPad;
constexpr uint64_t kFunction = UXEventModifierFlagFunction;

// Letters leave the shifted character at 0 because UXKeyCodeForCharacter folds capitals to lower
// case before it searches. The function-key characters are consecutive even though the key codes
// are not: F13 has code 105 and types UXCharacterF1 + 12, which is 0xf710.
constexpr KeyInfo kKeys[] = {
    {UXKeyCodeA, 'a', 0, 0}, {UXKeyCodeS, 's', 0, 0}, {UXKeyCodeD, 'd', 0, 0}, {UXKeyCodeF, 'f', 0, 0},
    {UXKeyCodeH, 'h', 0, 0}, {UXKeyCodeG, 'g', 0, 0}, {UXKeyCodeZ, 'z', 0, 0}, {UXKeyCodeX, 'x', 0, 0},
    {UXKeyCodeC, 'c', 0, 0}, {UXKeyCodeV, 'v', 0, 0}, {UXKeyCodeB, 'b', 0, 0}, {UXKeyCodeQ, 'q', 0, 0},
    {UXKeyCodeW, 'w', 0, 0}, {UXKeyCodeE, 'e', 0, 0}, {UXKeyCodeR, 'r', 0, 0}, {UXKeyCodeY, 'y', 0, 0},
    {UXKeyCodeT, 't', 0, 0}, {UXKeyCode1, '1', '!', 0}, {UXKeyCode2, '2', '@', 0}, {UXKeyCode3, '3', '#', 0},
    {UXKeyCode4, '4', '$', 0}, {UXKeyCode6, '6', '^', 0}, {UXKeyCode5, '5', '%', 0},
    {UXKeyCodeEqual, '=', '+', 0}, {UXKeyCode9, '9', '(', 0}, {UXKeyCode7, '7', '&', 0},
    {UXKeyCodeMinus, '-', '_', 0}, {UXKeyCode8, '8', '*', 0}, {UXKeyCode0, '0', ')', 0},
    {UXKeyCodeRightBracket, ']', '}', 0}, {UXKeyCodeO, 'o', 0, 0}, {UXKeyCodeU, 'u', 0, 0},
    {UXKeyCodeLeftBracket, '[', '{', 0}, {UXKeyCodeI, 'i', 0, 0}, {UXKeyCodeP, 'p', 0, 0},
    {UXKeyCodeL, 'l', 0, 0}, {UXKeyCodeJ, 'j', 0, 0}, {UXKeyCodeQuote, '\'', '"', 0}, {UXKeyCodeK, 'k', 0, 0},
    {UXKeyCodeSemicolon, ';', ':', 0}, {UXKeyCodeBackslash, '\\', '|', 0}, {UXKeyCodeComma, ',', '<', 0},
    {UXKeyCodeSlash, '/', '?', 0}, {UXKeyCodeN, 'n', 0, 0}, {UXKeyCodeM, 'm', 0, 0},
    {UXKeyCodePeriod, '.', '>', 0}, {UXKeyCodeSpace, ' ', 0, 0}, {UXKeyCodeGrave, '`', '~', 0},
    {UXKeyCodeReturn, UXCharacterReturn, 0, 0}, {UXKeyCodeTab, UXCharacterTab, UXCharacterBacktab, 0},
    {UXKeyCodeDelete, UXCharacterDelete, 0, 0}, {UXKeyCodeEscape, UXCharacterEscape, 0, 0},
    {UXKeyCodeKeypadDecimal, '.', 0, kKeypad}, {UXKeyCodeKeypadMultiply, '*', 0, kKeypad},
    {UXKeyCodeKeypadPlus, '+', 0, kKeypad}, {UXKeyCodeKeypadClear, UXCharacterClearLine, 0, kKeypad},
    {UXKeyCodeKeypadDivide, '/', 0, kKeypad}, {UXKeyCodeKeypadEnter, UXCharacterEnter, 0, kKeypad},
    {UXKeyCodeKeypadMinus, '-', 0, kKeypad}, {UXKeyCodeKeypadEquals, '=', 0, kKeypad},
    {UXKeyCodeKeypad0, '0', 0, kKeypad}, {UXKeyCodeKeypad1, '1', 0, kKeypad}, {UXKeyCodeKeypad2, '2', 0, kKeypad},
    {UXKeyCodeKeypad3, '3', 0, kKeypad}, {UXKeyCodeKeypad4, '4', 0, kKeypad}, {UXKeyCodeKeypad5, '5', 0, kKeypad},
    {UXKeyCodeKeypad6, '6', 0, kKeypad}, {UXKeyCodeKeypad7, '7', 0, kKeypad}, {UXKeyCodeKeypad8, '8', 0, kKeypad},
    {UXKeyCodeKeypad9, '9', 0, kKeypad},
    {UXKeyCodeF1, UXCharacterF1, 0, kFunction}, {UXKeyCodeF2, UXCharacterF1 + 1, 0, kFunction},
    {UXKeyCodeF3, UXCharacterF1 + 2, 0, kFunction}, {UXKeyCodeF4, UXCharacterF1 + 3, 0, kFunction},
    {UXKeyCodeF5, UXCharacterF1 + 4, 0, kFunction}, {UXKeyCodeF6, UXCharacterF1 + 5, 0, kFunction},
    {UXKeyCodeF7, UXCharacterF1 + 6, 0, kFunction}, {UXKeyCodeF8, UXCharacterF1 + 7, 0, kFunction},
    {UXKeyCodeF9, UXCharacterF1 + 8, 0, kFunction}, {UXKeyCodeF10, UXCharacterF1 + 9, 0, kFunction},
    {UXKeyCodeF11, UXCharacterF1 + 10, 0, kFunction}, {UXKeyCodeF12, UXCharacterF1 + 11, 0, kFunction},
    {UXKeyCodeF13, UXCharacterF1 + 12, 0, kFunction}, {UXKeyCodeF14, UXCharacterF1 + 13, 0, kFunction},
    {UXKeyCodeF15, UXCharacterF1 + 14, 0, kFunction}, {UXKeyCodeF16, UXCharacterF1 + 15, 0, kFunction},
    {UXKeyCodeHelp, UXCharacterHelp, 0, kFunction}, {UXKeyCodeHome, UXCharacterHome, 0, kFunction},
    {UXKeyCodePageUp, UXCharacterPageUp, 0, kFunction}, {UXKeyCodeForwardDelete, UXCharacterForwardDelete, 0, kFunction},
    {UXKeyCodeEnd, UXCharacterEnd, 0, kFunction}, {UXKeyCodePageDown, UXCharacterPageDown, 0, kFunction},
    {UXKeyCodeLeftArrow, UXCharacterLeftArrow, 0, kKeypad | kFunction},
    {UXKeyCodeRightArrow, UXCharacterRightArrow, 0, kKeypad | kFunction},
    {UXKeyCodeDownArrow, UXCharacterDownArrow, 0, kKeypad | kFunction},
    {UXKeyCodeUpArrow, UXCharacterUpArrow, 0, kKeypad | kFunction},
};

// The result points into the constant table, so it stays valid for the whole run. Codes without a
// row, UXKeyCodeNone among them, answer null, and the two callers turn that into 0.
const KeyInfo* keyInfo(uint16_t code)
{
    for (const KeyInfo& key : kKeys)
        if (key.code == code)
            return &key;
    return nullptr;
}

} // namespace

uint16_t UXKeyCodeForFunctionKey(int number)
{
    // The key codes of F1 to F16 follow no arithmetic rule, so they are listed in order of the
    // key's number. Number 5 reads codes[4], which is 96; 0 and 17 fail the range test before the
    // array is touched.
    static constexpr uint16_t codes[] = {UXKeyCodeF1,  UXKeyCodeF2,  UXKeyCodeF3,  UXKeyCodeF4,  UXKeyCodeF5,  UXKeyCodeF6,
                                         UXKeyCodeF7,  UXKeyCodeF8,  UXKeyCodeF9,  UXKeyCodeF10, UXKeyCodeF11, UXKeyCodeF12,
                                         UXKeyCodeF13, UXKeyCodeF14, UXKeyCodeF15, UXKeyCodeF16};
    return number >= 1 && number <= 16 ? codes[number - 1] : UXKeyCodeNone;
}

uint16_t UXKeyCodeForCharacter(char32_t c, bool* needsShift)
{
    bool shift = false;
    // A capital is looked up as its lower-case letter with Shift noted: 'A' becomes 'a' and
    // answers key code 0 with needsShift true. Key code 0 is therefore a valid answer, and failure
    // must be tested against UXKeyCodeNone.
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        c = c - 'A' + 'a';
    }
    // Other spellings of Return and Delete.
    if (c == '\n')
        c = UXCharacterReturn;
    else if (c == 0x08)
        c = UXCharacterDelete;
    uint16_t code = UXKeyCodeNone;
    // Both characters of a row are tested before the next row, so an earlier main key wins even
    // when it needs Shift. For '+' the answer is UXKeyCodeEqual with Shift, not
    // UXKeyCodeKeypadPlus, which types it without.
    for (const KeyInfo& key : kKeys) {
        if (key.plain == c) {
            code = key.code;
            break;
        }
        // The test for 0 matters because most rows have no shifted character. Without it,
        // character 0 would match the first row and answer the A key.
        if (key.shifted != 0 && key.shifted == c) {
            code = key.code;
            shift = true;
            break;
        }
    }
    if (code == UXKeyCodeNone)
        shift = false;
    // Written on failure too, so a caller that passes a pointer need not initialize its variable.
    if (needsShift)
        *needsShift = shift;
    return code;
}

char32_t UXCharacterForKeyCode(uint16_t keyCode)
{
    const KeyInfo* key = keyInfo(keyCode);
    return key ? key->plain : 0;
}

// These flags belong to the key and do not include modifiers the user holds down. The left arrow
// gives 0x200000 | 0x800000, which is 0xa00000, while a letter or an unlisted code gives 0.
uint64_t UXModifierFlagsForKeyCode(uint16_t keyCode)
{
    const KeyInfo* key = keyInfo(keyCode);
    return key ? key->flags : 0;
}

UXEvent::~UXEvent() = default;

// The deltas are stored as given, in the downward-growing y of deltaY(), while the location has y
// growing upwards; a caller that computes motion from two locations must flip the sign of y.
UXRef<UXEvent> UXEvent::mouseEvent(UXEventType type, UXPoint location, uint64_t modifierFlags,
                                   double timestamp, UXWindow* window, int clickCount, double deltaX,
                                   double deltaY)
{
    UXRef<UXEvent> event = makeEvent();
    event->mType = type;
    event->mLocation = location;
    event->mModifierFlags = modifierFlags;
    event->mTimestamp = timestamp;
    event->mWindow = window;
    event->mClickCount = clickCount;
    event->mButtonNumber = buttonForType(type);
    event->mDeltaX = deltaX;
    event->mDeltaY = deltaY;
    return event;
}

UXRef<UXEvent> UXEvent::keyEvent(UXEventType type, UXPoint location, uint64_t modifierFlags,
                                 double timestamp, UXWindow* window, UXString* characters,
                                 UXString* charactersIgnoringModifiers, bool isARepeat, uint16_t keyCode)
{
    UXRef<UXEvent> event = makeEvent();
    event->mType = type;
    event->mLocation = location;
    event->mModifierFlags = modifierFlags;
    event->mTimestamp = timestamp;
    event->mWindow = window;
    // Set before charactersIgnoringModifiers, which falls back on this field when its own argument
    // is null. A null here becomes an empty string, so both are filled in for a key event.
    event->mCharacters = characters ? UXRef<UXString>(characters) : UXStr("");
    event->mCharactersIgnoringModifiers =
        charactersIgnoringModifiers ? UXRef<UXString>(charactersIgnoringModifiers) : event->mCharacters;
    event->mIsARepeat = isARepeat;
    event->mKeyCode = keyCode;
    return event;
}

// Leaves the click count and button number at 0. The tracking area given here is also where
// userData finds its answer.
UXRef<UXEvent> UXEvent::enterExitEvent(UXEventType type, UXPoint location, uint64_t modifierFlags,
                                       double timestamp, UXWindow* window, UXTrackingArea* trackingArea)
{
    UXRef<UXEvent> event = makeEvent();
    event->mType = type;
    event->mLocation = location;
    event->mModifierFlags = modifierFlags;
    event->mTimestamp = timestamp;
    event->mWindow = window;
    event->mTrackingArea = trackingArea;
    return event;
}

// The amounts go into the same fields as mouse motion, so deltaX() and scrollingDeltaX() answer
// the same number.
UXRef<UXEvent> UXEvent::scrollEvent(UXPoint location, uint64_t modifierFlags, double timestamp,
                                    UXWindow* window, double deltaX, double deltaY)
{
    UXRef<UXEvent> event = makeEvent();
    event->mType = UXEventTypeScrollWheel;
    event->mLocation = location;
    event->mModifierFlags = modifierFlags;
    event->mTimestamp = timestamp;
    event->mWindow = window;
    event->mDeltaX = deltaX;
    event->mDeltaY = deltaY;
    return event;
}

// The strong reference from lock() ends with this expression. The caller gets a plain pointer that
// does not keep the window alive.
UXWindow* UXEvent::window() const { return mWindow.lock().get(); }

UXObject* UXEvent::userData() const { return mTrackingArea ? mTrackingArea->userInfo() : nullptr; }

// Each type is tested as one bit of a mask: KeyDown is 10, so its bit is 0x400, which is in
// UXEventMaskKey and not in UXEventMaskMouse. Scroll, entered and exited events count as mouse
// events, but a cursor update belongs to neither group.
bool UXEvent::isMouseEvent() const { return (UXEventMaskFromType(mType) & UXEventMaskMouse) != 0; }

// FlagsChanged counts as a key event along with key down and key up.
bool UXEvent::isKeyEvent() const { return (UXEventMaskFromType(mType) & UXEventMaskKey) != 0; }

// Copies field by field, so a field added to the class must be added here too; copyWithType
// depends on it. The location is stored unchanged, and the caller must already have converted it
// to the new window's coordinates.
UXRef<UXEvent> UXEvent::copyForWindow(UXWindow* window, UXPoint location) const
{
    UXRef<UXEvent> event = makeEvent();
    event->mType = mType;
    event->mWindow = window;
    event->mLocation = location;
    event->mModifierFlags = mModifierFlags;
    event->mTimestamp = mTimestamp;
    event->mClickCount = mClickCount;
    event->mButtonNumber = mButtonNumber;
    event->mDeltaX = mDeltaX;
    event->mDeltaY = mDeltaY;
    event->mCharacters = mCharacters;
    event->mCharactersIgnoringModifiers = mCharactersIgnoringModifiers;
    event->mIsARepeat = mIsARepeat;
    event->mKeyCode = mKeyCode;
    event->mTrackingArea = mTrackingArea;
    return event;
}

// The given tracking area replaces the old one even when it is null. If the window is already
// gone, the copy has none either. The click count, deltas and key fields carry over.
UXRef<UXEvent> UXEvent::copyWithType(UXEventType type, UXTrackingArea* trackingArea) const
{
    UXRef<UXEvent> event = copyForWindow(window(), mLocation);
    event->mType = type;
    event->mTrackingArea = trackingArea;
    // The button must follow the new type: a right drag turned into MouseMoved goes from button 1
    // to 0.
    event->mButtonNumber = buttonForType(type);
    return event;
}

UXRef<UXString> UXEvent::description() const
{
    // The cast makes the flags match %llx, because uint64_t is plain unsigned long on some
    // platforms. A left click at (10, 20.5) with Shift reads: LeftMouseDown at {10, 20.5} flags
    // 0x20000 clicks 1.
    return UXString::stringWithFormat("<UXEvent: %s at {%g, %g} flags 0x%llx clicks %d>", typeName(mType),
                                      mLocation.x, mLocation.y,
                                      static_cast<unsigned long long>(mModifierFlags), mClickCount);
}
