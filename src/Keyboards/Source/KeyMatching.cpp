// The rule by which a key press matches a command character, and the key translation that it needs.

#include "Keyboards/Source/KeyMatching.h"

#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/InputRouting.h"

#include <Platform/KyString.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/InputState.h>
#include <Plexa/International.h>

#include <cctype>
#include <unordered_map>

namespace {

// Decides whether a key press means a given command character, by translating the key again under
// different modifiers and comparing the results. The menu path goes through
// KeyEventMatchesMenuItem, which normalises the item and prepares alternative characters, and then
// KeyEventMatchesMenuItemInternal, which applies the tests in a fixed order. IsCmdChar and
// TestLetter take a simpler path through KeyTranslate and try both shift states. Results depend on
// the current layout and script settings at the time of the call; the one thing kept between calls
// is the cache of layout kinds.
constexpr UInt32 kModifierByteMask = 0xFF00;
constexpr UInt32 kHighModifierBits = 0xFFFFFF00;
constexpr UInt32 kShiftOptionControl = shiftKey | optionKey | controlKey;
constexpr UInt32 kLastAsciiCharacter = 0x7F;
constexpr UInt32 kLastControlCharacter = 0x1F;
constexpr UInt32 kNoDeadKeysOption = 1;
constexpr UInt16 kKeyDownAction = 0;
constexpr SInt16 kSystemEncoding = -1;
constexpr ScriptCode kSimplifiedChineseScript = 25;
constexpr SInt16 kScriptKeysKindVariable = 100;
constexpr UInt16 kCommandKeyCode = 55;
constexpr UInt16 kLastModifierKeyCode = 62;
constexpr size_t kKeyMapBytesRead = 8;
constexpr int kBitsPerByte = 8;

/// Layout id to kind bits; 0 is an id like any other.
std::unordered_map<SInt32, UInt32>& KeyKindsCache()
{
    // Allocated once and never destroyed, so the reference stays usable even while the process is
    // shutting down.
    static auto* sCache = new std::unordered_map<SInt32, UInt32>;
    return *sCache;
}

Ref<KyStringRef> TranslatedString(UInt16 inKeycode, UInt32 inModifiers)
{
    Ref<KyStringRef> typed;
    if (TSMKeyTranslate(nullptr, inKeycode, kKeyDownAction, inModifiers, kNoDeadKeysOption, nullptr, typed.Out())
        != noErr)
        return nullptr;
    return typed;
}

// The first UTF-16 unit that the key types. A failed translation and an empty string both give 0,
// so callers can't tell them apart.
UniChar FirstUnit(UInt16 inKeycode, UInt32 inModifiers)
{
    const auto typed = TranslatedString(inKeycode, inModifiers);
    return typed != nullptr && KyStringGetLength(typed) > 0 ? KyStringGetCharacterAtIndex(typed, 0) : 0;
}

SInt32 ItemScript(SInt32 inEncoding)
{
    return inEncoding == kSystemEncoding ? SInt32(GetScriptManagerVariable(smSysScript)) : inEncoding;
}

/// The key value of a classic event record: the modifier byte over the key code.
bool TranslatesTo(UInt16 inKeyValue, SInt16 inCharacter)
{
    // The script variable holds the address of the layout table as an integer. The state starts at
    // 0 for each call, so no dead key carries over from an earlier one.
    const void* table = reinterpret_cast<const void*>(GetScriptManagerVariable(smKCHRCache));
    UInt32 state = 0;
    // Only the low byte of the result is compared, and both sides are narrowed alike, so a
    // character above 127 matches whether it arrives as 233 or as -23.
    return static_cast<SInt8>(KeyTranslate(table, inKeyValue, &state)) == static_cast<SInt8>(inCharacter);
}

bool KeyValueTypes(UInt16 inKeyValue, SInt16 inCharacter)
{
    // Tries the key as pressed, then without command, then without command and with shift
    // reversed, then with command and shift reversed. For key 12 with command, 0x010C, these are
    // 0x010C, 0x000C, 0x020C and 0x030C. Shift therefore never decides the answer, while option
    // and control stay as they were.
    const UInt16 withoutCommand = inKeyValue & ~cmdKey;
    return TranslatesTo(inKeyValue, inCharacter) || TranslatesTo(withoutCommand, inCharacter)
        || TranslatesTo(withoutCommand ^ shiftKey, inCharacter)
        || TranslatesTo((inKeyValue ^ shiftKey) | cmdKey, inCharacter);
}

/// The key held down among codes 0 to 63, modifier keys aside; -1 when none is.
SInt16 KeyHeldDown()
{
    KeyMap keys {};
    GetKeys(keys);
    UInt8 bytes[sizeof(keys)];
    // Copied into bytes because the map is numbered by byte: code 55 is bit 7 of byte 6, whatever
    // the element type of KeyMap.
    std::memcpy(bytes, keys, sizeof(keys));
    for (size_t index = 0; index < kKeyMapBytesRead; ++index) {
        UInt8 byte = bytes[index];
        // Clears codes 55 to 62, so that a held modifier doesn't hide the letter pressed with it.
        for (UInt16 code = kCommandKeyCode; code <= kLastModifierKeyCode; ++code) {
            if (code / kBitsPerByte == index)
                byte &= ~UInt8(1u << (code % kBitsPerByte));
        }
        // Takes the lowest byte with a key in it, and the highest bit within that byte. With codes
        // 8 and 10 down, byte 1 is 0x05, which has five leading zeros, and the result is 8 + (7 -
        // 5) = 10.
        if (byte != 0)
            return static_cast<SInt16>(index * kBitsPerByte + (kBitsPerByte - 1 - std::countl_zero(byte)));
    }
    return -1;
}

UInt32 LowercasedItemCharacter(UInt8 inCharacter, ScriptCode inScript)
{
    if (inScript == smRoman && inCharacter <= kLastAsciiCharacter)
        return static_cast<UInt32>(std::tolower(inCharacter));
    // Only A to Z change for this script; other bytes are returned as they are. Roman bytes above
    // 0x7F go on to LowercaseText instead, with the remaining scripts.
    if (inScript == kSimplifiedChineseScript)
        return inCharacter >= 'A' && inCharacter <= 'Z' ? inCharacter + ('a' - 'A') : inCharacter;
    UInt8 text = inCharacter;
    LowercaseText(&text, 1, inScript);
    return text;
}

}

UInt32 TranslateKey(UInt32 inKeycode, UInt32 inModifiers, TextEncoding inAppEncoding)
{
    const auto typed = TranslatedString(static_cast<UInt16>(inKeycode), inModifiers);
    if (typed == nullptr)
        return 0;
    // There is room for a single byte, so the result lies between 0 and 255 and can be compared
    // directly with an item character.
    UInt8 byte = 0;
    KyIndex used = 0;
    KyStringGetBytes(typed, WholeRange(typed), inAppEncoding, 0, false, &byte, sizeof(byte), &used);
    return used > 0 ? byte : 0;
}

bool KeyLayoutRequiresCommandKey(UInt16 inKeycode)
{
    // If both translations fail, both sides are 0 and the layout counts as not needing command.
    return FirstUnit(inKeycode, cmdKey) != FirstUnit(inKeycode, 0);
}

bool CurrentKeyLayoutRequiresCommandKey(UInt32 inModifiers, UInt32 inKeycode)
{
    return (inModifiers & cmdKey) != 0 && KeyLayoutRequiresCommandKey(static_cast<UInt16>(inKeycode));
}

bool KeyEventMatchesMenuItemInternal(SInt32 inItemEncoding, UInt32 inItemCharacter, UInt32 inItemModifiers,
    UInt16 inKeycode, UInt32 inCharacter, UInt32 inAltCharacter, UInt32 inModifiers, UInt32 inCharWithoutCmd,
    UInt32 inCharWithoutShift, bool inRequiresCmdKey)
{
    const SInt32 itemScript = ItemScript(inItemEncoding);
    // Only the bits above the low byte count. An item that asks for a modifier outside
    // kKeyEquivalentModifiers can't match, because "down" never contains it.
    const UInt32 needed = inItemModifiers & kHighModifierBits;
    // Wider than "down": caps lock, for instance, counts here but not in "down".
    const bool anyModifier = (inModifiers & kHighModifierBits) != 0;
    const UInt32 down = inModifiers & kHighModifierBits & kKeyEquivalentModifiers;
    // Every modifier that the item needs has to be held. Extra ones are let through here and
    // judged by the later tests.
    if ((needed & down) != needed)
        return false;
    // Above ASCII the same byte means different characters in different scripts, so the keyboard
    // has to be in the item's script or in Unicode.
    if (inItemCharacter > kLastAsciiCharacter) {
        const intptr_t keyScript = GetScriptManagerVariable(smKeyScript);
        if (keyScript != smUnicodeScript && keyScript != itemScript)
            return false;
    }
    if ((inItemCharacter == inCharacter || inItemCharacter == inAltCharacter) && needed == down)
        return true;
    // Control characters, delete, key codes above 127 and presses without a modifier have only the
    // exact comparison above; translating them again is not tried.
    if (inItemCharacter <= kLastControlCharacter || inItemCharacter == kDeleteCharCode
        || inKeycode > kLastAsciiCharacter || !anyModifier)
        return false;

    // Example for the next two tests: command, shift and the slash key on a US layout. For an item
    // "/" with command, the key types "/" without shift, so shift makes it another shortcut and
    // the answer is no. For an item "?" with command, that test doesn't apply, and the character
    // without command is "?", so it matches.
    const TextEncoding encoding = GetApplicationTextEncoding();
    // Modifiers that the character can be typed without make it another shortcut.
    if ((down & cmdKey) && ((down ^ needed) & kShiftOptionControl)
        && TranslateKey(inKeycode, needed | cmdKey, encoding) == inItemCharacter)
        return false;
    if ((needed & cmdKey) && !inRequiresCmdKey && inItemCharacter == inCharWithoutCmd)
        return true;
    // An item that names shift may give the unshifted character, as command-shift with "a" does.
    if ((needed & shiftKey) && inItemCharacter == inCharWithoutShift)
        return true;

    // Modifiers beyond the item's own are taken as part of typing the character. With command
    // needed and command and option down, the key is translated with option alone.
    UInt32 rest = down & ~needed;
    if (inAltCharacter != 0) {
        PX_CHECK_AS(down & controlKey, "( keyEventModifiers & controlKey ) != 0");
        rest |= controlKey;
    }
    // On a layout that changes under command, the character has to be looked up with command down,
    // even though the item already accounts for it.
    if (inRequiresCmdKey)
        rest |= cmdKey;
    return TranslateKey(inKeycode, rest, encoding) == inItemCharacter;
}

Boolean KeyEventMatchesMenuItem(SInt32 inMenuItemCmdEncoding, UInt32 inMenuItemCmdCharacter,
    UInt32 inMenuItemCmdModifiers, UInt16 inKeyEventKeycode, UInt32 inKeyEventCharacter, UInt32 inKeyEventModifiers)
try {
    const TextEncoding encoding = GetApplicationTextEncoding();
    const SInt32 itemEncoding = ItemScript(inMenuItemCmdEncoding);
    // The low 16 bits serve as the script unless the encoding converts to one, which then takes
    // precedence.
    ScriptCode itemScript = static_cast<ScriptCode>(itemEncoding & 0xFFFF);
    if (ScriptCode reverted = 0; RevertTextEncodingToScriptInfo(itemEncoding, &reverted, nullptr, nullptr) == noErr)
        itemScript = reverted;
    // Affects only how the item is lowercased; the encoding handed on below stays as it was.
    if (itemScript == smUnicodeScript)
        itemScript = smRoman;
    // Widened without its sign, so that a character above 127 can match the byte that a key types.
    const UInt32 item = LowercasedItemCharacter(static_cast<UInt8>(inMenuItemCmdCharacter), itemScript);
    // No alternative character exists on this path, so 0 is passed and the control rule for it
    // stays out of play. The two translations drop command and shift in turn, for the tests that
    // use them.
    return KeyEventMatchesMenuItemInternal(itemEncoding, item, inMenuItemCmdModifiers, inKeyEventKeycode,
        inKeyEventCharacter, 0, inKeyEventModifiers,
        TranslateKey(inKeyEventKeycode, inKeyEventModifiers & ~cmdKey, encoding),
        TranslateKey(inKeyEventKeycode, inKeyEventModifiers & ~shiftKey, encoding),
        CurrentKeyLayoutRequiresCommandKey(inKeyEventModifiers, inKeyEventKeycode));
}
PX_CATCH(false)

UInt32 GetScriptKeysKindInfo(ScriptCode inKeyboardScript)
{
    // Kind bits that the script reports itself are used directly and bypass the cache.
    if (const auto kinds = static_cast<UInt32>(GetScriptVariable(inKeyboardScript, kScriptKeysKindVariable));
        kinds & (kScriptKeysKCHR | kScriptKeysUchr))
        return kinds;
    const auto identifier = static_cast<SInt16>(GetScriptVariable(inKeyboardScript, smScriptKeys));
    auto& cache = KeyKindsCache();
    if (const auto hit = cache.find(identifier); hit != cache.end())
        return hit->second;
    UInt32 kinds = 0;
    KeyboardLayoutRef layout = nullptr;
    const void* data = nullptr;
    if (KLGetKeyboardLayoutWithIdentifier(identifier, &layout) == noErr && layout != nullptr) {
        // The two kinds are tested separately, so a layout with both gives 1 | 4 = 5.
        if (KLGetKeyboardLayoutProperty(layout, kKLKCHRData, &data) == noErr && data != nullptr)
            kinds |= kScriptKeysKCHR;
        if (KLGetKeyboardLayoutProperty(layout, kKLuchrData, &data) == noErr && data != nullptr)
            kinds |= kScriptKeysUchr;
    }
    // A layout that wasn't found is stored as 0 too, and later calls for its id return that
    // without asking again.
    cache.emplace(identifier, kinds);
    return kinds;
}

Boolean IsCmdChar(const EventRecord* inEvent, SInt16 inTest)
try {
    if (inEvent == nullptr)
        return false;
    // The key code is the second byte of the message: 0x0C71 gives 0x0C. The character in the low
    // byte is ignored, since the key is translated afresh.
    const auto keyCode = static_cast<UInt16>((inEvent->message & keyCodeMask) >> kBitsPerByte);
    return KeyValueTypes(static_cast<UInt16>((inEvent->modifiers & kModifierByteMask) | (keyCode & 0xFF)), inTest);
}
PX_CATCH(false)

bool TestLetter(SInt16 inTestChar)
{
    // Reads the keyboard as it is at the time of the call, not an event. Code 0 is a real key, so
    // only a negative result means that none is held.
    const SInt16 key = KeyHeldDown();
    if (key < 0)
        return false;
    // The held key comes without modifiers. The first call covers it plain, with shift, and with
    // command and shift; the second adds command alone.
    return KeyValueTypes(static_cast<UInt16>(key), inTestChar)
        || KeyValueTypes(static_cast<UInt16>(key | cmdKey), inTestChar);
}
