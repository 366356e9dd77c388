#pragma once
// UXX11KeyMap: turns X key events into the toolkit's key codes, characters and flags. The key
// code is the key's position: the X server names every keycode's place on the keyboard (XKB key
// names such as "AC01", the first key of the home row), and the toolkit's code is the code of
// the key at that place on a US keyboard, whatever layout the user types with. The characters
// are what the layout types, except for keys whose characters the platform fixes (Return, Tab,
// Delete, Escape, the arrows, function and navigation keys, keypad Enter and Clear).
//
// Where the server names no keys, the keycodes of the evdev driver (Linux input code + 8) stand
// in; a keycode neither knows is taken by its keysym for keys that a keysym names wherever they
// sit (function keys, the navigation block, the keypad), else by the character it types.
//
// Places without a key of their own on the US keyboard take the key of the platform's extended
// keyboard found there: Num Lock is keypad Clear, Insert is Help, Print Screen, Scroll Lock and
// Pause are F13, F14 and F15.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct _XDisplay;

class UXX11KeyMap {
public:
    // The toolkit's key code for an XKB key name (up to four characters), UXKeyCodeNone when
    // the place has no key in the table.
    static uint16_t keyCodeForKeyName(std::string_view name);
    // The toolkit's key code of an X keycode under the evdev driver's numbering.
    static uint16_t keyCodeForEvdevKeycode(unsigned keycode);
    // The key code of a key a keysym names wherever it sits (function keys, navigation keys,
    // keypad keys, Return, Tab, Escape, BackSpace, Delete, the arrows), UXKeyCodeNone otherwise.
    static uint16_t keyCodeForKeysym(unsigned long keysym);

    // The characters (UTF-8) an event of the key gives: `typed` is what the layout typed for
    // the X event (XLookupString's text). Keys with fixed characters give those (with Shift,
    // Tab gives Backtab); keypad keys give the layout's character when it typed one printable
    // character (a decimal comma, say), else the US one, so the keypad types digits with Num
    // Lock off too; other keys give what was typed.
    static std::string charactersFor(uint16_t keyCode, std::string_view typed, bool shift);

    // The map of a display: its XKB key names, or the evdev numbering when it has none.
    void load(_XDisplay* display);
    // The key code of an X key event's keycode and keysym; `typed` as above, for the last
    // resort of a key known by neither.
    uint16_t keyCodeFor(unsigned keycode, unsigned long keysym, std::string_view typed) const;
    // Whether load() found the server's key names.
    bool usesServerNames() const { return mServerNames; }

private:
    std::array<uint16_t, 256> mCodes = initialCodes();
    bool mServerNames = false;
    static std::array<uint16_t, 256> initialCodes();
};
