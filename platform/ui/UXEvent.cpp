#include "platform/ui/UXEvent.h"

#include "platform/base/UXMake.h"
#include "platform/ui/UXTrackingArea.h"
#include "platform/ui/UXWindow.h"

namespace {

UXRef<UXEvent> makeEvent() { return UX::make<UXEvent>(); }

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
    return "Unknown";
}

} // namespace

uint16_t UXKeyCodeForCharacter(char32_t c, bool* needsShift)
{
    bool shift = false;
    uint16_t code = UXKeyCodeNone;
    if (c >= 'A' && c <= 'Z') {
        shift = true;
        c = c - 'A' + 'a';
    }
    static const struct {
        char32_t plain;
        char32_t shifted;
        uint16_t code;
    } keys[] = {
        {'a', 0, UXKeyCodeA}, {'s', 0, UXKeyCodeS}, {'d', 0, UXKeyCodeD}, {'f', 0, UXKeyCodeF},
        {'h', 0, UXKeyCodeH}, {'g', 0, UXKeyCodeG}, {'z', 0, UXKeyCodeZ}, {'x', 0, UXKeyCodeX},
        {'c', 0, UXKeyCodeC}, {'v', 0, UXKeyCodeV}, {'b', 0, UXKeyCodeB}, {'q', 0, UXKeyCodeQ},
        {'w', 0, UXKeyCodeW}, {'e', 0, UXKeyCodeE}, {'r', 0, UXKeyCodeR}, {'y', 0, UXKeyCodeY},
        {'t', 0, UXKeyCodeT}, {'1', '!', UXKeyCode1}, {'2', '@', UXKeyCode2}, {'3', '#', UXKeyCode3},
        {'4', '$', UXKeyCode4}, {'6', '^', UXKeyCode6}, {'5', '%', UXKeyCode5},
        {'=', '+', UXKeyCodeEqual}, {'9', '(', UXKeyCode9}, {'7', '&', UXKeyCode7},
        {'-', '_', UXKeyCodeMinus}, {'8', '*', UXKeyCode8}, {'0', ')', UXKeyCode0},
        {']', '}', UXKeyCodeRightBracket}, {'o', 0, UXKeyCodeO}, {'u', 0, UXKeyCodeU},
        {'[', '{', UXKeyCodeLeftBracket}, {'i', 0, UXKeyCodeI}, {'p', 0, UXKeyCodeP},
        {'l', 0, UXKeyCodeL}, {'j', 0, UXKeyCodeJ}, {'\'', '"', UXKeyCodeQuote}, {'k', 0, UXKeyCodeK},
        {';', ':', UXKeyCodeSemicolon}, {'\\', '|', UXKeyCodeBackslash}, {',', '<', UXKeyCodeComma},
        {'/', '?', UXKeyCodeSlash}, {'n', 0, UXKeyCodeN}, {'m', 0, UXKeyCodeM},
        {'.', '>', UXKeyCodePeriod}, {' ', 0, UXKeyCodeSpace}, {'`', '~', UXKeyCodeGrave},
        {UXCharacterReturn, 0, UXKeyCodeReturn}, {'\n', 0, UXKeyCodeReturn},
        {UXCharacterTab, 0, UXKeyCodeTab}, {UXCharacterDelete, 0, UXKeyCodeDelete},
        {0x08, 0, UXKeyCodeDelete}, {UXCharacterEscape, 0, UXKeyCodeEscape},
        {UXCharacterLeftArrow, 0, UXKeyCodeLeftArrow}, {UXCharacterRightArrow, 0, UXKeyCodeRightArrow},
        {UXCharacterDownArrow, 0, UXKeyCodeDownArrow}, {UXCharacterUpArrow, 0, UXKeyCodeUpArrow},
    };
    for (const auto& key : keys) {
        if (key.plain == c) {
            code = key.code;
            break;
        }
        if (key.shifted != 0 && key.shifted == c) {
            code = key.code;
            shift = true;
            break;
        }
    }
    if (code == UXKeyCodeNone)
        shift = false;
    if (needsShift)
        *needsShift = shift;
    return code;
}

UXEvent::~UXEvent() = default;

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
    event->mCharacters = characters ? UXRef<UXString>(characters) : UXStr("");
    event->mCharactersIgnoringModifiers =
        charactersIgnoringModifiers ? UXRef<UXString>(charactersIgnoringModifiers) : event->mCharacters;
    event->mIsARepeat = isARepeat;
    event->mKeyCode = keyCode;
    return event;
}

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

UXWindow* UXEvent::window() const { return mWindow.lock().get(); }

UXObject* UXEvent::userData() const { return mTrackingArea ? mTrackingArea->userInfo() : nullptr; }

bool UXEvent::isMouseEvent() const { return (UXEventMaskFromType(mType) & UXEventMaskMouse) != 0; }

bool UXEvent::isKeyEvent() const { return (UXEventMaskFromType(mType) & UXEventMaskKey) != 0; }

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

UXRef<UXEvent> UXEvent::copyWithType(UXEventType type, UXTrackingArea* trackingArea) const
{
    UXRef<UXEvent> event = copyForWindow(window(), mLocation);
    event->mType = type;
    event->mTrackingArea = trackingArea;
    event->mButtonNumber = buttonForType(type);
    return event;
}

UXRef<UXString> UXEvent::description() const
{
    return UXString::stringWithFormat("<UXEvent: %s at {%g, %g} flags 0x%llx clicks %d>", typeName(mType),
                                      mLocation.x, mLocation.y,
                                      static_cast<unsigned long long>(mModifierFlags), mClickCount);
}
