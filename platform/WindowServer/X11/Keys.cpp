// The keys and modifiers of the X server's core protocol. Without the keyboard extension a key is known by the symbol
// printed on it, so that the user's layout types and commands as it reads; only a key whose symbol the built-in
// layout lacks is known by its place.

#include "WindowServer/X11/Keys.h"

#include "WindowServer/X11/Reply.h"

#include <Platform/VirtualKeys.h>

#include <string_view>

namespace WindowServer::X11 {

namespace {

using namespace std::string_view_literals;

/// The same symbols by X key code, as a common keyboard places them.
constexpr std::string_view kSymbolsByPlace = "\0\0\0\0\0\0\0\0\0\0"
                                             "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./"sv;

// Two symbols may share a key, as 0xFFAC and 0xFFAE do, but a symbol must stand here once, since
// the search stops at its first match. The rows from 0xFFE3 to 0xFFEC must agree with
// ModifiersFor: 0xFFE3 is the command key here, and its mask sets the command flag there.
constexpr std::pair<xcb_keysym_t, UInt16> kNamedKeys[] = {
    { 0xFF08, kVirtualKeyDelete },
    { 0xFF09, kVirtualKeyTab },
    { 0xFF0D, kVirtualKeyReturn },
    { 0xFF1B, kVirtualKeyEscape },
    { 0xFFFF, kVirtualKeyForwardDelete },
    { 0xFF50, kVirtualKeyHome },
    { 0xFF51, kVirtualKeyLeftArrow },
    { 0xFF52, kVirtualKeyUpArrow },
    { 0xFF53, kVirtualKeyRightArrow },
    { 0xFF54, kVirtualKeyDownArrow },
    { 0xFF55, kVirtualKeyPageUp },
    { 0xFF56, kVirtualKeyPageDown },
    { 0xFF57, kVirtualKeyEnd },
    { 0xFF63, kVirtualKeyHelp },
    { 0xFF6A, kVirtualKeyHelp },
    { 0xFF7F, kVirtualKeyKeypadClear },
    { 0xFF8D, kVirtualKeyKeypadEnter },
    { 0xFFBD, kVirtualKeyKeypadEquals },
    { 0xFFAA, kVirtualKeyKeypadMultiply },
    { 0xFFAB, kVirtualKeyKeypadPlus },
    { 0xFFAD, kVirtualKeyKeypadMinus },
    { 0xFFAE, kVirtualKeyKeypadDecimal },
    { 0xFFAC, kVirtualKeyKeypadDecimal },
    { 0xFFAF, kVirtualKeyKeypadDivide },
    { 0xFFB0, kVirtualKeyKeypad0 },
    { 0xFFB1, kVirtualKeyKeypad1 },
    { 0xFFB2, kVirtualKeyKeypad2 },
    { 0xFFB3, kVirtualKeyKeypad3 },
    { 0xFFB4, kVirtualKeyKeypad4 },
    { 0xFFB5, kVirtualKeyKeypad5 },
    { 0xFFB6, kVirtualKeyKeypad6 },
    { 0xFFB7, kVirtualKeyKeypad7 },
    { 0xFFB8, kVirtualKeyKeypad8 },
    { 0xFFB9, kVirtualKeyKeypad9 },
    { 0xFFBE, kVirtualKeyF1 },
    { 0xFFBF, kVirtualKeyF2 },
    { 0xFFC0, kVirtualKeyF3 },
    { 0xFFC1, kVirtualKeyF4 },
    { 0xFFC2, kVirtualKeyF5 },
    { 0xFFC3, kVirtualKeyF6 },
    { 0xFFC4, kVirtualKeyF7 },
    { 0xFFC5, kVirtualKeyF8 },
    { 0xFFC6, kVirtualKeyF9 },
    { 0xFFC7, kVirtualKeyF10 },
    { 0xFFC8, kVirtualKeyF11 },
    { 0xFFC9, kVirtualKeyF12 },
    { 0xFFCA, kVirtualKeyF13 },
    { 0xFFCB, kVirtualKeyF14 },
    { 0xFFCC, kVirtualKeyF15 },
    { 0xFFCD, kVirtualKeyF16 },
    { 0xFFE1, kVirtualKeyShift },
    { 0xFFE2, kVirtualKeyRightShift },
    { 0xFFE3, kVirtualKeyCommand },
    { 0xFFE4, kVirtualKeyRightCommand },
    { 0xFFE9, kVirtualKeyOption },
    { 0xFFEA, kVirtualKeyRightOption },
    { 0xFFEB, kVirtualKeyControl },
    { 0xFFEC, kVirtualKeyRightControl },
    { 0xFE03, kVirtualKeyRightOption },
    { 0xFF7E, kVirtualKeyRightOption },
};

// The place of a symbol in kSymbolsByKey is its virtual key code: 'b' stands at 11, so it gives
// 11. That table holds unshifted symbols only, so 'A' gives nothing.
std::optional<UInt16> KeyForSymbol(xcb_keysym_t inSymbol)
{
    if (const auto named = NamedKeyFor(inSymbol))
        return named;
    // The range is checked before the symbol is narrowed to a char: 0x0161 would otherwise become
    // 0x61 and pass for 'a'. It also keeps 0 out, which would match the gap at 10 in the table.
    const size_t key = inSymbol >= ' ' && inSymbol <= '~' ? kSymbolsByKey.find(char(inSymbol)) : kSymbolsByKey.npos;
    return key != kSymbolsByKey.npos ? std::optional(UInt16(key)) : std::nullopt;
}

}

std::optional<UInt16> NamedKeyFor(xcb_keysym_t inSymbol)
{
    for (const auto& [symbol, key] : kNamedKeys) {
        if (symbol == inSymbol)
            return key;
    }
    return std::nullopt;
}

void Keys::Load(xcb_connection_t* inConnection)
{
    const xcb_setup_t* setup = xcb_get_setup(inConnection);
    const auto mapping = Reply(xcb_get_keyboard_mapping_reply(inConnection,
        xcb_get_keyboard_mapping(inConnection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr));
    // Without a reply the keys stay as they were. With fewer than two symbols to a key, symbols[1]
    // below would belong to the next key.
    if (!mapping || mapping->keysyms_per_keycode < 2)
        return;

    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    const xcb_keysym_t* const end = symbols + xcb_get_keyboard_mapping_keysyms_length(mapping);
    // The reply starts at min_keycode, so the code and the pointer move together, one key's
    // symbols at a time. A short reply ends the loop early and leaves the later keys untouched.
    for (size_t code = setup->min_keycode; code < fKeys.size() && symbols < end;
         ++code, symbols += mapping->keysyms_per_keycode) {
        // The keypad's digits, and those of some layouts, are the second symbol of their key.
        const bool hasDigitSecond = symbols[1] >= '0' && symbols[1] <= '9';
        // The bool is the index: a key with '&' and then '1' is read by its '1' and gives 18.
        fKeys[code] = KeyForSymbol(symbols[hasDigitSecond]);
        // A key with a Cyrillic letter at code 38 is taken by its place as 'a', key 0. The places
        // end at code 61; past them the second symbol is tried, so code 87 with 0xFF9C and then
        // 0xFFB1 becomes keypad 1. A zero in the places finds no key.
        if (!fKeys[code])
            fKeys[code] = KeyForSymbol(code < kSymbolsByPlace.size() ? kSymbolsByPlace[code] : symbols[1]);
    }
}

// Bits without a row, such as the second and third modifiers and the pointer buttons, are dropped.
// A state of 0x44, Control with the fourth modifier, gives the command and control flags together.
DwSEventFlags ModifiersFor(uint16_t inState)
{
    constexpr std::pair<uint16_t, DwSEventFlags> kModifiers[] = {
        { XCB_MOD_MASK_SHIFT, kDwSFlagShift },
        { XCB_MOD_MASK_LOCK, kDwSFlagCapsLock },
        { XCB_MOD_MASK_CONTROL, kDwSFlagCommand },
        { XCB_MOD_MASK_1, kDwSFlagOption },
        { XCB_MOD_MASK_4, kDwSFlagControl },
        { XCB_MOD_MASK_5, kDwSFlagOption },
    };
    DwSEventFlags flags = 0;
    // Two masks lead to the option flag, so it is set while either of them is.
    for (const auto& [mask, flag] : kModifiers) {
        if ((inState & mask) != 0)
            flags |= flag;
    }
    return flags;
}

}
