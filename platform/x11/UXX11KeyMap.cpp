/*
 * Finds a key's code by position first and falls back to meaning, through constant tables searched
 * in order. The code array starts from the evdev numbering; load() then overwrites the display's
 * keycode range with what the server's key names say, if it can get them. keyCodeFor() reads that
 * array for each key event and goes on to the keysym, then the typed character, only where the
 * entry is UXKeyCodeNone. charactersFor() uses none of this state: it takes a key code already
 * found and decides between the layout's text and the key's fixed character.
 */
#include "platform/x11/UXX11KeyMap.h"

#include "platform/base/UXString.h"
#include "platform/ui/UXEvent.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace {

// Names are stored without padding and compared whole, so a caller holding a fixed-width XKB name
// must trim it first. Several names may share one code: FK13 and PRSC both give F13.
struct NamedKey {
    const char* name;
    uint16_t code;
};

// Each XKB place and the key found there on a US keyboard.
constexpr NamedKey kNamedKeys[] = {
    {"TLDE", UXKeyCodeGrave},       {"AE01", UXKeyCode1},        {"AE02", UXKeyCode2},
    {"AE03", UXKeyCode3},           {"AE04", UXKeyCode4},        {"AE05", UXKeyCode5},
    {"AE06", UXKeyCode6},           {"AE07", UXKeyCode7},        {"AE08", UXKeyCode8},
    {"AE09", UXKeyCode9},           {"AE10", UXKeyCode0},        {"AE11", UXKeyCodeMinus},
    {"AE12", UXKeyCodeEqual},       {"BKSP", UXKeyCodeDelete},   {"TAB", UXKeyCodeTab},
    {"AD01", UXKeyCodeQ},           {"AD02", UXKeyCodeW},        {"AD03", UXKeyCodeE},
    {"AD04", UXKeyCodeR},           {"AD05", UXKeyCodeT},        {"AD06", UXKeyCodeY},
    {"AD07", UXKeyCodeU},           {"AD08", UXKeyCodeI},        {"AD09", UXKeyCodeO},
    {"AD10", UXKeyCodeP},           {"AD11", UXKeyCodeLeftBracket}, {"AD12", UXKeyCodeRightBracket},
    {"BKSL", UXKeyCodeBackslash},   {"AC01", UXKeyCodeA},        {"AC02", UXKeyCodeS},
    {"AC03", UXKeyCodeD},           {"AC04", UXKeyCodeF},        {"AC05", UXKeyCodeG},
    {"AC06", UXKeyCodeH},           {"AC07", UXKeyCodeJ},        {"AC08", UXKeyCodeK},
    {"AC09", UXKeyCodeL},           {"AC10", UXKeyCodeSemicolon}, {"AC11", UXKeyCodeQuote},
    {"RTRN", UXKeyCodeReturn},      {"AB01", UXKeyCodeZ},        {"AB02", UXKeyCodeX},
    {"AB03", UXKeyCodeC},           {"AB04", UXKeyCodeV},        {"AB05", UXKeyCodeB},
    {"AB06", UXKeyCodeN},           {"AB07", UXKeyCodeM},        {"AB08", UXKeyCodeComma},
    {"AB09", UXKeyCodePeriod},      {"AB10", UXKeyCodeSlash},    {"SPCE", UXKeyCodeSpace},
    {"ESC", UXKeyCodeEscape},       {"FK01", UXKeyCodeF1},       {"FK02", UXKeyCodeF2},
    {"FK03", UXKeyCodeF3},          {"FK04", UXKeyCodeF4},       {"FK05", UXKeyCodeF5},
    {"FK06", UXKeyCodeF6},          {"FK07", UXKeyCodeF7},       {"FK08", UXKeyCodeF8},
    {"FK09", UXKeyCodeF9},          {"FK10", UXKeyCodeF10},      {"FK11", UXKeyCodeF11},
    {"FK12", UXKeyCodeF12},         {"FK13", UXKeyCodeF13},      {"FK14", UXKeyCodeF14},
    {"FK15", UXKeyCodeF15},         {"FK16", UXKeyCodeF16},      {"PRSC", UXKeyCodeF13},
    {"SCLK", UXKeyCodeF14},         {"PAUS", UXKeyCodeF15},      {"INS", UXKeyCodeHelp},
    {"HELP", UXKeyCodeHelp},        {"HOME", UXKeyCodeHome},     {"PGUP", UXKeyCodePageUp},
    {"DELE", UXKeyCodeForwardDelete}, {"END", UXKeyCodeEnd},     {"PGDN", UXKeyCodePageDown},
    {"LEFT", UXKeyCodeLeftArrow},   {"RGHT", UXKeyCodeRightArrow}, {"DOWN", UXKeyCodeDownArrow},
    {"UP", UXKeyCodeUpArrow},       {"NMLK", UXKeyCodeKeypadClear}, {"KPEQ", UXKeyCodeKeypadEquals},
    {"KPDV", UXKeyCodeKeypadDivide}, {"KPMU", UXKeyCodeKeypadMultiply}, {"KPSU", UXKeyCodeKeypadMinus},
    {"KPAD", UXKeyCodeKeypadPlus},  {"KPEN", UXKeyCodeKeypadEnter}, {"KPDL", UXKeyCodeKeypadDecimal},
    {"KP0", UXKeyCodeKeypad0},      {"KP1", UXKeyCodeKeypad1},   {"KP2", UXKeyCodeKeypad2},
    {"KP3", UXKeyCodeKeypad3},      {"KP4", UXKeyCodeKeypad4},   {"KP5", UXKeyCodeKeypad5},
    {"KP6", UXKeyCodeKeypad6},      {"KP7", UXKeyCodeKeypad7},   {"KP8", UXKeyCodeKeypad8},
    {"KP9", UXKeyCodeKeypad9},
};

// The places of the evdev driver's keycodes (Linux input code + 8).
struct EvdevKey {
    // The X keycode, already offset: Linux input code 30 is stored as 38, which is AC01.
    unsigned keycode;
    const char* name;
};
// Gives place names rather than key codes, so the choice of code for a place stays in kNamedKeys
// alone. A name added here needs an entry there, or its keycode resolves to UXKeyCodeNone.
constexpr EvdevKey kEvdevKeys[] = {
    {9, "ESC"},   {10, "AE01"}, {11, "AE02"},  {12, "AE03"},  {13, "AE04"},  {14, "AE05"},  {15, "AE06"},
    {16, "AE07"}, {17, "AE08"}, {18, "AE09"},  {19, "AE10"},  {20, "AE11"},  {21, "AE12"},  {22, "BKSP"},
    {23, "TAB"},  {24, "AD01"}, {25, "AD02"},  {26, "AD03"},  {27, "AD04"},  {28, "AD05"},  {29, "AD06"},
    {30, "AD07"}, {31, "AD08"}, {32, "AD09"},  {33, "AD10"},  {34, "AD11"},  {35, "AD12"},  {36, "RTRN"},
    {38, "AC01"}, {39, "AC02"}, {40, "AC03"},  {41, "AC04"},  {42, "AC05"},  {43, "AC06"},  {44, "AC07"},
    {45, "AC08"}, {46, "AC09"}, {47, "AC10"},  {48, "AC11"},  {49, "TLDE"},  {51, "BKSL"},  {52, "AB01"},
    {53, "AB02"}, {54, "AB03"}, {55, "AB04"},  {56, "AB05"},  {57, "AB06"},  {58, "AB07"},  {59, "AB08"},
    {60, "AB09"}, {61, "AB10"}, {63, "KPMU"},  {65, "SPCE"},  {67, "FK01"},  {68, "FK02"},  {69, "FK03"},
    {70, "FK04"}, {71, "FK05"}, {72, "FK06"},  {73, "FK07"},  {74, "FK08"},  {75, "FK09"},  {76, "FK10"},
    {77, "NMLK"}, {78, "SCLK"}, {79, "KP7"},   {80, "KP8"},   {81, "KP9"},   {82, "KPSU"},  {83, "KP4"},
    {84, "KP5"},  {85, "KP6"},  {86, "KPAD"},  {87, "KP1"},   {88, "KP2"},   {89, "KP3"},   {90, "KP0"},
    {91, "KPDL"}, {95, "FK11"}, {96, "FK12"},  {104, "KPEN"}, {106, "KPDV"}, {107, "PRSC"}, {110, "HOME"},
    {111, "UP"},  {112, "PGUP"}, {113, "LEFT"}, {114, "RGHT"}, {115, "END"},  {116, "DOWN"}, {117, "PGDN"},
    {118, "INS"}, {119, "DELE"}, {125, "KPEQ"}, {127, "PAUS"}, {146, "HELP"}, {191, "FK13"}, {192, "FK14"},
    {193, "FK15"}, {194, "FK16"},
};

// A key identified by its keysym, for keycodes whose place gave no code.
struct SymbolKey {
    KeySym sym;
    uint16_t code;
};
// The keypad's keysyms without Num Lock are listed beside the ordinary ones, so XK_KP_End still
// means keypad 1 while XK_End means End. F1 to F16 and the keypad digits are absent because
// keyCodeForKeysym() handles them as ranges before it searches here.
constexpr SymbolKey kSymbolKeys[] = {
    {XK_Return, UXKeyCodeReturn},       {XK_Tab, UXKeyCodeTab},
    {XK_ISO_Left_Tab, UXKeyCodeTab},    {XK_Escape, UXKeyCodeEscape},
    {XK_BackSpace, UXKeyCodeDelete},    {XK_Delete, UXKeyCodeForwardDelete},
    {XK_Left, UXKeyCodeLeftArrow},      {XK_Right, UXKeyCodeRightArrow},
    {XK_Up, UXKeyCodeUpArrow},          {XK_Down, UXKeyCodeDownArrow},
    {XK_Home, UXKeyCodeHome},           {XK_End, UXKeyCodeEnd},
    {XK_Prior, UXKeyCodePageUp},        {XK_Next, UXKeyCodePageDown},
    {XK_Insert, UXKeyCodeHelp},         {XK_Help, UXKeyCodeHelp},
    {XK_Clear, UXKeyCodeKeypadClear},   {XK_Num_Lock, UXKeyCodeKeypadClear},
    {XK_KP_Enter, UXKeyCodeKeypadEnter}, {XK_KP_Equal, UXKeyCodeKeypadEquals},
    {XK_KP_Divide, UXKeyCodeKeypadDivide}, {XK_KP_Multiply, UXKeyCodeKeypadMultiply},
    {XK_KP_Subtract, UXKeyCodeKeypadMinus}, {XK_KP_Add, UXKeyCodeKeypadPlus},
    {XK_KP_Decimal, UXKeyCodeKeypadDecimal}, {XK_KP_Separator, UXKeyCodeKeypadDecimal},
    {XK_KP_Delete, UXKeyCodeKeypadDecimal}, {XK_KP_Insert, UXKeyCodeKeypad0},
    {XK_KP_End, UXKeyCodeKeypad1},      {XK_KP_Down, UXKeyCodeKeypad2},
    {XK_KP_Next, UXKeyCodeKeypad3},     {XK_KP_Left, UXKeyCodeKeypad4},
    {XK_KP_Begin, UXKeyCodeKeypad5},    {XK_KP_Right, UXKeyCodeKeypad6},
    {XK_KP_Home, UXKeyCodeKeypad7},     {XK_KP_Up, UXKeyCodeKeypad8},
    {XK_KP_Prior, UXKeyCodeKeypad9},
};

// A character of the key table (all in the basic plane) as UTF-8.
std::string utf8(char32_t c)
{
    // The cast keeps only 16 bits, so a character above 0xFFFF would be cut to a different one.
    return UXString::stringWithUTF16String(std::u16string(1, char16_t(c)))->UTF8String();
}

// Relies on the decimal key having the lowest keypad code and 9 the highest; a keypad code outside
// that range would be treated as an ordinary key by charactersFor().
bool isKeypad(uint16_t code)
{
    return code >= UXKeyCodeKeypadDecimal && code <= UXKeyCodeKeypad9;
}

} // namespace

uint16_t UXX11KeyMap::keyCodeForKeyName(std::string_view name)
{
    for (const NamedKey& key : kNamedKeys)
        if (name == key.name)
            return key.code;
    return UXKeyCodeNone;
}

uint16_t UXX11KeyMap::keyCodeForEvdevKeycode(unsigned keycode)
{
    // Two lookups: 38 gives "AC01" here, and that name gives UXKeyCodeA.
    for (const EvdevKey& key : kEvdevKeys)
        if (key.keycode == keycode)
            return keyCodeForKeyName(key.name);
    return UXKeyCodeNone;
}

uint16_t UXX11KeyMap::keyCodeForKeysym(unsigned long keysym)
{
    // The function keysyms are consecutive, so the offset gives the number: XK_F3 - XK_F1 is 2,
    // plus 1 makes 3.
    if (keysym >= XK_F1 && keysym <= XK_F16)
        return UXKeyCodeForFunctionKey(int(keysym - XK_F1) + 1);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    {
        if (keysym == XK_KP_0)
            return UXKeyCodeKeypad0;
        // The digits' key codes are taken as two separate runs, 1 to 7 and 8 to 9, with 0 handled
        // on its own above. XK_KP_5 becomes UXKeyCodeKeypad1 + 4, and XK_KP_9 becomes
        // UXKeyCodeKeypad8 + 1.
        return keysym <= XK_KP_7 ? uint16_t(UXKeyCodeKeypad1 + (keysym - XK_KP_1))
                                 : uint16_t(UXKeyCodeKeypad8 + (keysym - XK_KP_8));
    }
    for (const SymbolKey& key : kSymbolKeys)
        if (key.sym == keysym)
            return key.code;
    return UXKeyCodeNone;
}

std::string UXX11KeyMap::charactersFor(uint16_t keyCode, std::string_view typed, bool shift)
{
    const char32_t fixed = UXCharacterForKeyCode(keyCode);
    if (isKeypad(keyCode)) {
        // The size test comes first, so empty text is rejected before its first byte is read.
        // Control characters and DEL do not count as printable.
        const bool printable = typed.size() == 1 && uint8_t(typed[0]) >= 0x20 && typed[0] != 0x7f;
        // Enter and Clear keep their fixed character even if the layout typed something printable.
        if (printable && keyCode != UXKeyCodeKeypadEnter && keyCode != UXKeyCodeKeypadClear)
            return std::string(typed);
        return utf8(fixed);
    }
    // Must precede the test for fixed characters below: a tab is under 0x20, so that test would
    // return the same character with or without Shift.
    if (keyCode == UXKeyCodeTab)
        return utf8(shift ? UXCharacterBacktab : UXCharacterTab);
    // The keys whose characters the platform fixes: the control characters and the private-use
    // characters of the function, navigation and arrow keys.
    if (fixed != 0 && (fixed < 0x20 || fixed == UXCharacterDelete || (fixed >= 0xf700 && fixed <= 0xf8ff)))
        return utf8(fixed);
    // Letters, digits and punctuation end here, so the layout's text wins over the US character in
    // `fixed`.
    return std::string(typed);
}

std::array<uint16_t, 256> UXX11KeyMap::initialCodes()
{
    // Left uninitialised on purpose of the loop, which writes all 256 entries; keycodes without a
    // place get UXKeyCodeNone.
    std::array<uint16_t, 256> codes;
    for (unsigned keycode = 0; keycode < codes.size(); ++keycode)
        codes[keycode] = keyCodeForEvdevKeycode(keycode);
    return codes;
}

void UXX11KeyMap::load(_XDisplay* display)
{
    // Resetting first means every early return below leaves the evdev numbering in force, and
    // loading again keeps nothing from an earlier display.
    mCodes = initialCodes();
    mServerNames = false;
    if (!display)
        return;
    // A component mask of 0 asks for no key maps, just a keyboard description with its keycode
    // range, which XkbGetNames() then fills with names.
    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (!keyboard)
        return;
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names && keyboard->names->keys) {
        mServerNames = true;
        // An unsigned counter can pass a max_key_code of 255 and end the loop, where an 8-bit one
        // would wrap to 0. The check against 256 keeps the index inside mCodes.
        for (unsigned keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code && keycode < 256; ++keycode) {
            const char* raw = keyboard->names->keys[keycode].name;
            // XKB names are four bytes, NUL-padded when shorter but unterminated when full: "TAB"
            // stops at its NUL, "AC01" at the length limit. An unknown or empty name replaces the
            // evdev guess with UXKeyCodeNone, which lets keyCodeFor() try the keysym.
            mCodes[keycode] = keyCodeForKeyName(std::string_view(raw, strnlen(raw, XkbKeyNameLength)));
        }
    }
    // True frees the whole description, names included, so `raw` must not outlive the loop; mCodes
    // holds only numbers.
    XkbFreeKeyboard(keyboard, 0, True);
}

uint16_t UXX11KeyMap::keyCodeFor(unsigned keycode, unsigned long keysym, std::string_view typed) const
{
    // Position wins over the typed letter: on a French layout the key at AD01 types "a" but gives
    // UXKeyCodeQ. The size check sends keycodes of 256 and above to the fallbacks.
    if (keycode < mCodes.size() && mCodes[keycode] != UXKeyCodeNone)
        return mCodes[keycode];
    if (uint16_t code = keyCodeForKeysym(keysym); code != UXKeyCodeNone)
        return code;
    // Going through uint8_t stops sign extension where char is signed: byte 0xE9 becomes 0xE9, not
    // 0xFFFFFFE9. Empty or longer text gives UXKeyCodeNone.
    return typed.size() == 1 ? UXKeyCodeForCharacter(char32_t(uint8_t(typed[0]))) : UXKeyCodeNone;
}
