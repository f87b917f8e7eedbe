// The built-in keyboard layout: the usual English keys, with five accents as dead keys under the option key.

#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/ByteStream.h"

#include <Platform/VirtualKeys.h>
#include <Plexa/KeyCodes.h>

#include <array>
#include <string_view>

using namespace std::literals;

namespace {

enum Table : UInt8 {
    kPlain,
    kShifted,
    kCapitals,
    kOption,
    kControl,
    kTableCount
};

// By virtual key code, from kVirtualKeyA to kVirtualKeyGrave. Here and below, text is in the 8-bit Roman encoding.
constexpr auto kPlainKeys = "asdfhgzxcv\xA4"
                            "bqweryt123465=97-80]ou[ip\rlj'k;\\,/nm.\t `"sv;
constexpr auto kShiftedKeys = "ASDFHGZXCV\xB1"
                              "BQWERYT!@#$^%+(&_*)}OU{IP\rLJ\"K:|<?NM>\t ~"sv;

/// The keys that no modifier changes.
constexpr std::pair<UInt8, UInt8> kFixedKeys[] = {
    { kVirtualKeyDelete, kBackspaceCharCode },
    { kVirtualKeyEscape, kEscapeCharCode },
    { kVirtualKeyHelp, kHelpCharCode },
    { kVirtualKeyHome, kHomeCharCode },
    { kVirtualKeyEnd, kEndCharCode },
    { kVirtualKeyPageUp, kPageUpCharCode },
    { kVirtualKeyPageDown, kPageDownCharCode },
    { kVirtualKeyForwardDelete, kDeleteCharCode },
    { kVirtualKeyLeftArrow, kLeftArrowCharCode },
    { kVirtualKeyRightArrow, kRightArrowCharCode },
    { kVirtualKeyUpArrow, kUpArrowCharCode },
    { kVirtualKeyDownArrow, kDownArrowCharCode },
    { kVirtualKeyKeypadClear, kClearCharCode },
    { kVirtualKeyKeypadEnter, kEnterCharCode },
    { kVirtualKeyKeypadDecimal, '.' },
    { kVirtualKeyKeypadMultiply, '*' },
    { kVirtualKeyKeypadPlus, '+' },
    { kVirtualKeyKeypadDivide, '/' },
    { kVirtualKeyKeypadMinus, '-' },
    { kVirtualKeyKeypadEquals, '=' },
    { kVirtualKeyKeypad0, '0' },
    { kVirtualKeyKeypad1, '1' },
    { kVirtualKeyKeypad2, '2' },
    { kVirtualKeyKeypad3, '3' },
    { kVirtualKeyKeypad4, '4' },
    { kVirtualKeyKeypad5, '5' },
    { kVirtualKeyKeypad6, '6' },
    { kVirtualKeyKeypad7, '7' },
    { kVirtualKeyKeypad8, '8' },
    { kVirtualKeyKeypad9, '9' },
};

constexpr UInt8 kFunctionKeys[] = { kVirtualKeyF1, kVirtualKeyF2, kVirtualKeyF3, kVirtualKeyF4, kVirtualKeyF5,
    kVirtualKeyF6, kVirtualKeyF7, kVirtualKeyF8, kVirtualKeyF9, kVirtualKeyF10, kVirtualKeyF11, kVirtualKeyF12,
    kVirtualKeyF13, kVirtualKeyF14, kVirtualKeyF15, kVirtualKeyF16 };

constexpr struct {
    UInt8 key;
    UInt8 accent; ///< What it types before a blank, or before a letter that it does not go with.
    std::string_view letters;
    std::string_view accented;
} kDeadKeys[] = {
    { kVirtualKeyE, 0xAB, "aeiouAEIOU", "\x87\x8E\x92\x97\x9C\xE7\x83\xEA\xEE\xF2" },
    { kVirtualKeyGrave, '`', "aeiouAEIOU", "\x88\x8F\x93\x98\x9D\xCB\xE9\xED\xF1\xF4" },
    { kVirtualKeyI, '^', "aeiouAEIOU", "\x89\x90\x94\x99\x9E\xE5\xE6\xEB\xEF\xF3" },
    { kVirtualKeyU, 0xAC, "aeiouyAEIOUY", "\x8A\x91\x95\x9A\x9F\xD8\x80\xE8\xEC\x85\x86\xD9" },
    { kVirtualKeyN, '~', "anoANO", "\x8B\x96\x9B\xCC\x84\xCD" },
};

Table TableFor(UInt32 inModifiers)
{
    if (inModifiers & (controlKey | rightControlKey))
        return kControl;
    if (inModifiers & cmdKey)
        return kPlain;
    if (inModifiers & (shiftKey | rightShiftKey))
        return kShifted;
    if (inModifiers & (optionKey | rightOptionKey))
        return kOption;
    return inModifiers & alphaLock ? kCapitals : kPlain;
}

std::array<UInt8, kKCHRKeyCount> CharactersOf(Table inTable)
{
    std::array<UInt8, kKCHRKeyCount> characters {};
    for (size_t key = 0; key < kPlainKeys.size(); ++key) {
        const bool isLetter = kPlainKeys[key] >= 'a' && kPlainKeys[key] <= 'z';
        const bool isShifted = inTable == kShifted || (inTable == kCapitals && isLetter);
        characters[key] = isShifted ? kShiftedKeys[key] : kPlainKeys[key];
        if (inTable == kControl && isLetter)
            characters[key] -= 'a' - 1;
    }
    for (const auto& [key, character] : kFixedKeys)
        characters[key] = character;
    for (const UInt8 key : kFunctionKeys)
        characters[key] = kFunctionKeyCharCode;
    if (inTable == kOption) {
        for (const auto& deadKey : kDeadKeys)
            characters[deadKey.key] = 0;
    }
    return characters;
}

}

std::vector<UInt8> MakeDefaultKeyLayout()
{
    constexpr UInt16 kVersion = 2;
    BigEndianWriter data;
    data.Write<UInt16>(kVersion);
    for (UInt32 modifiers = 0; modifiers < kKCHRModifierCount; ++modifiers)
        data.Write<UInt8>(TableFor(modifiers * cmdKey));

    data.Write<UInt16>(kTableCount);
    for (const Table table : { kPlain, kShifted, kCapitals, kOption, kControl })
        data.WriteBytes(CharactersOf(table));

    data.Write<UInt16>(std::size(kDeadKeys));
    for (const auto& [key, accent, letters, accented] : kDeadKeys) {
        data.Write<UInt8>(kOption).Write<UInt8>(key).Write<UInt16>(letters.size() + 1);
        data.Write<UInt8>(kSpaceCharCode).Write<UInt8>(accent);
        for (size_t i = 0; i < letters.size(); ++i)
            data.Write<UInt8>(letters[i]).Write<UInt8>(accented[i]);
        data.Write<UInt16>(accent);
    }
    return data.Take();
}
