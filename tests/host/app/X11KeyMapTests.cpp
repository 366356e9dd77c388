// Key codes by position: the toolkit's key table (codes, characters, flags), the X11 backend's
// place names and evdev keycodes in process, and under Xvfb the keypad and function keys coming
// out of the backend, with a remapped layout still giving the US position.

#include "HostTestSupport.h"

#include "platform/base/UXMake.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/x11/UXX11Display.h"
#include "platform/x11/UXX11KeyMap.h"
#include "tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

struct KeyRow {
    const char* place; // XKB key name
    unsigned evdev;    // X keycode under evdev
    uint16_t code;     // the platform's code
    char32_t character;
    uint64_t flags;
};

constexpr uint64_t kPad = UXEventModifierFlagNumericPad;
constexpr uint64_t kFn = UXEventModifierFlagFunction;

// The keypad, function and navigation keys, and a few main keys, with the codes the platform
// gives them.
const KeyRow kRows[] = {
    {"KPDL", 91, 65, '.', kPad},     {"KPMU", 63, 67, '*', kPad},     {"KPAD", 86, 69, '+', kPad},
    {"NMLK", 77, 71, 0xf739, kPad},  {"KPDV", 106, 75, '/', kPad},    {"KPEN", 104, 76, 3, kPad},
    {"KPSU", 82, 78, '-', kPad},     {"KPEQ", 125, 81, '=', kPad},    {"KP0", 90, 82, '0', kPad},
    {"KP1", 87, 83, '1', kPad},      {"KP2", 88, 84, '2', kPad},      {"KP3", 89, 85, '3', kPad},
    {"KP4", 83, 86, '4', kPad},      {"KP5", 84, 87, '5', kPad},      {"KP6", 85, 88, '6', kPad},
    {"KP7", 79, 89, '7', kPad},      {"KP8", 80, 91, '8', kPad},      {"KP9", 81, 92, '9', kPad},
    {"FK01", 67, 122, 0xf704, kFn},  {"FK02", 68, 120, 0xf705, kFn},  {"FK03", 69, 99, 0xf706, kFn},
    {"FK04", 70, 118, 0xf707, kFn},  {"FK05", 71, 96, 0xf708, kFn},   {"FK06", 72, 97, 0xf709, kFn},
    {"FK07", 73, 98, 0xf70a, kFn},   {"FK08", 74, 100, 0xf70b, kFn},  {"FK09", 75, 101, 0xf70c, kFn},
    {"FK10", 76, 109, 0xf70d, kFn},  {"FK11", 95, 103, 0xf70e, kFn},  {"FK12", 96, 111, 0xf70f, kFn},
    {"FK13", 191, 105, 0xf710, kFn}, {"FK14", 192, 107, 0xf711, kFn}, {"FK15", 193, 113, 0xf712, kFn},
    {"FK16", 194, 106, 0xf713, kFn}, {"INS", 118, 114, 0xf746, kFn},  {"HOME", 110, 115, 0xf729, kFn},
    {"PGUP", 112, 116, 0xf72c, kFn}, {"DELE", 119, 117, 0xf728, kFn}, {"END", 115, 119, 0xf72b, kFn},
    {"PGDN", 117, 121, 0xf72d, kFn}, {"LEFT", 113, 123, 0xf702, kPad | kFn},
    {"UP", 111, 126, 0xf700, kPad | kFn}, {"AC01", 38, 0, 'a', 0},  {"AD01", 24, 12, 'q', 0},
    {"AE01", 10, 18, '1', 0},        {"AB07", 58, 46, 'm', 0},        {"BKSP", 22, 51, 0x7f, 0},
    {"RTRN", 36, 36, '\r', 0},       {"ESC", 9, 53, 0x1b, 0},         {"SPCE", 65, 49, ' ', 0},
};

std::string utf8Of(char32_t c)
{
    UXRef<UXString> s = UXString::stringWithUTF16String(std::u16string(1, char16_t(c)));
    return s->UTF8String();
}

} // namespace

TEST(KeyCodes, EveryPlaceAndEvdevKeycodeGivesThePlatformCodeCharacterAndFlags)
{
    for (const KeyRow& row : kRows) {
        SCOPED_TRACE(row.place);
        EXPECT_EQ(UXX11KeyMap::keyCodeForKeyName(row.place), row.code);
        EXPECT_EQ(UXX11KeyMap::keyCodeForEvdevKeycode(row.evdev), row.code);
        EXPECT_EQ(UXCharacterForKeyCode(row.code), row.character);
        EXPECT_EQ(UXModifierFlagsForKeyCode(row.code), row.flags);
        // Keys with fixed characters give them whatever the layout typed.
        if (row.flags != 0 || row.character < 0x20 || row.character == 0x7f) {
            EXPECT_EQ(UXX11KeyMap::charactersFor(row.code, "", false), utf8Of(row.character));
        }
    }
    // Function keys by number, and the private-use characters back to their keys.
    for (int n = 1; n <= 16; ++n) {
        const uint16_t code = UXKeyCodeForFunctionKey(n);
        EXPECT_EQ(UXCharacterForKeyCode(code), UXCharacterF1 + char32_t(n - 1)) << "F" << n;
        EXPECT_EQ(UXKeyCodeForCharacter(UXCharacterF1 + char32_t(n - 1)), code) << "F" << n;
    }
    EXPECT_EQ(UXKeyCodeForFunctionKey(0), UXKeyCodeNone);
    EXPECT_EQ(UXKeyCodeForFunctionKey(17), UXKeyCodeNone);
    // A character both a main and a keypad key type answers the main key.
    EXPECT_EQ(UXKeyCodeForCharacter('1'), UXKeyCode1);
    EXPECT_EQ(UXKeyCodeForCharacter(UXCharacterEnter), UXKeyCodeKeypadEnter);
    bool shift = false;
    EXPECT_EQ(UXKeyCodeForCharacter(UXCharacterBacktab, &shift), UXKeyCodeTab);
    EXPECT_TRUE(shift);
    // Places without a key and unknown keycodes.
    EXPECT_EQ(UXX11KeyMap::keyCodeForKeyName("LFSH"), UXKeyCodeNone);
    EXPECT_EQ(UXX11KeyMap::keyCodeForKeyName("KP"), UXKeyCodeNone);
    EXPECT_EQ(UXX11KeyMap::keyCodeForEvdevKeycode(50), UXKeyCodeNone); // left Shift
    EXPECT_EQ(UXCharacterForKeyCode(52), 0u);
}

TEST(KeyCodes, CharactersComeFromTheLayoutExceptWhereThePlatformFixesThem)
{
    struct Case {
        uint16_t code;
        const char* typed;
        bool shift;
        const char* expected;
    } cases[] = {
        {UXKeyCodeA, "q", false, "q"},                // another layout's letter at the A place
        {UXKeyCodeA, "", false, ""},                  // nothing typed (a dead key)
        {UXKeyCodeKeypadDecimal, ",", false, ","},    // a layout's decimal comma
        {UXKeyCodeKeypad1, "", false, "1"},           // Num Lock off: End typed nothing
        {UXKeyCodeKeypadEnter, "\r", false, "\x03"},  // Enter, not Return
        {UXKeyCodeTab, "\t", true, "\x19"},           // Shift-Tab is Backtab
        {UXKeyCodeTab, "\t", false, "\t"},
        {UXKeyCodeDelete, "\x08", false, "\x7f"},
        {UXKeyCodeForwardDelete, "\x7f", false, "\xef\x9c\xa8"}, // U+F728
        {UXKeyCodeF1, "", false, "\xef\x9c\x84"},                // U+F704
    };
    for (const Case& c : cases)
        EXPECT_EQ(UXX11KeyMap::charactersFor(c.code, c.typed, c.shift), c.expected) << c.code << " " << c.typed;
    // Keysyms stand in for keycodes neither the server nor evdev names.
    UXX11KeyMap map;
    EXPECT_EQ(map.keyCodeFor(250, XK_F16, ""), UXKeyCodeF16);
    EXPECT_EQ(map.keyCodeFor(250, XK_KP_End, ""), UXKeyCodeKeypad1);
    EXPECT_EQ(map.keyCodeFor(250, XK_KP_9, "9"), UXKeyCodeKeypad9);
    EXPECT_EQ(map.keyCodeFor(250, XK_Delete, ""), UXKeyCodeForwardDelete);
    EXPECT_EQ(map.keyCodeFor(250, 0, "m"), UXKeyCodeM);
    EXPECT_EQ(map.keyCodeFor(250, 0, ""), UXKeyCodeNone);
    // A known keycode goes by its place, not by the keysym the layout put there.
    EXPECT_EQ(map.keyCodeFor(38, XK_q, "q"), UXKeyCodeA);
}

TEST(KeyCodes, TheBackendGivesKeypadAndFunctionKeysByPlaceUnderXvfb)
{
    PrivateXServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    Display* input = XOpenDisplay(server.display().c_str());
    ASSERT_TRUE(input);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(input, &event, &error, &major, &minor));
    UITestDriver driver;
    std::string reason;
    UXRef<UXX11Display> display = UXX11Display::open(server.display().c_str(), &reason);
    ASSERT_TRUE(display) << reason;
    EXPECT_TRUE(display->display() != nullptr);
    UXRef<UXWindow> window = driver.makeWindow(UXMakeRect(100, 100, 200, 100));
    display->update();
    const Window xid = display->windowFor(window.get());
    ASSERT_NE(xid, 0u);
    XSync(display->display(), False);
    XSetInputFocus(input, xid, RevertToPointerRoot, CurrentTime);
    XSync(input, False);
    UXApplication* app = UXApplication::sharedApplication();

    // Presses and releases the key at a keycode; answers the key down the backend posted.
    auto press = [&](KeyCode keycode) -> UXRef<UXEvent> {
        while (app->nextEventMatchingMask(UXEventMaskAny, 0, nullptr, true)) {
        }
        XTestFakeKeyEvent(input, keycode, True, CurrentTime);
        XTestFakeKeyEvent(input, keycode, False, CurrentTime);
        XSync(input, False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            XSync(display->display(), False);
            display->processEvents();
            while (UXRef<UXEvent> e = app->nextEventMatchingMask(UXEventMaskAny, 0, nullptr, true))
                if (e->type() == UXEventTypeKeyDown)
                    return e;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    };

    struct Case {
        KeySym sym;
        uint16_t code;
        const char* characters;
        uint64_t flag;
    } cases[] = {
        {XK_KP_1, UXKeyCodeKeypad1, "1", kPad},     {XK_KP_Enter, UXKeyCodeKeypadEnter, "\x03", kPad},
        {XK_KP_Decimal, UXKeyCodeKeypadDecimal, ".", kPad}, {XK_KP_Add, UXKeyCodeKeypadPlus, "+", kPad},
        {XK_F1, UXKeyCodeF1, "\xef\x9c\x84", kFn},  {XK_F12, UXKeyCodeF12, "\xef\x9c\x8f", kFn},
        {XK_Home, UXKeyCodeHome, "\xef\x9c\xa9", kFn}, {XK_Delete, UXKeyCodeForwardDelete, "\xef\x9c\xa8", kFn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(XKeysymToString(c.sym));
        const KeyCode keycode = XKeysymToKeycode(input, c.sym);
        ASSERT_NE(keycode, 0);
        UXRef<UXEvent> down = press(keycode);
        ASSERT_TRUE(down);
        EXPECT_EQ(down->keyCode(), c.code);
        EXPECT_EQ(down->characters()->UTF8String(), c.characters);
        EXPECT_TRUE(down->modifierFlags() & c.flag);
    }

    // Another layout: the key at the A place types "q" (as on a French keyboard); its code stays A.
    const KeyCode placeA = XKeysymToKeycode(input, XK_a);
    ASSERT_NE(placeA, 0);
    KeySym q[2] = {XK_q, XK_Q};
    XChangeKeyboardMapping(input, placeA, 2, q, 1);
    XSync(input, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    UXRef<UXEvent> down = press(placeA);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->keyCode(), UXKeyCodeA);
    EXPECT_EQ(down->characters()->UTF8String(), "q");

    window->close();
    display->update();
    XCloseDisplay(input);
}
