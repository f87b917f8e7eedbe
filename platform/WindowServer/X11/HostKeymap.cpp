// The host's keymap through xkbcommon. A key is known by its place on the keyboard, which the keymap names the same
// way for every layout; keys that have no usual place get spare key codes.

#include "WindowServer/X11/HostKeymap.h"

#include "WindowServer/X11/KeyboardDocument.h"
#include "WindowServer/X11/Keys.h"
#include "WindowServer/X11/Reply.h"

#include <Platform/VirtualKeys.h>

#include "WindowServer/X11/Xkb.h"
#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xkbcommon/xkbcommon-x11.h>

namespace WindowServer::X11 {

namespace {

/// The keys by the names of their places.
constexpr std::pair<const char*, UInt16> kPlaces[] = {
    { "TLDE", kVirtualKeyGrave },
    { "AE01", kVirtualKey1 },
    { "AE02", kVirtualKey2 },
    { "AE03", kVirtualKey3 },
    { "AE04", kVirtualKey4 },
    { "AE05", kVirtualKey5 },
    { "AE06", kVirtualKey6 },
    { "AE07", kVirtualKey7 },
    { "AE08", kVirtualKey8 },
    { "AE09", kVirtualKey9 },
    { "AE10", kVirtualKey0 },
    { "AE11", kVirtualKeyMinus },
    { "AE12", kVirtualKeyEqual },
    { "AD01", kVirtualKeyQ },
    { "AD02", kVirtualKeyW },
    { "AD03", kVirtualKeyE },
    { "AD04", kVirtualKeyR },
    { "AD05", kVirtualKeyT },
    { "AD06", kVirtualKeyY },
    { "AD07", kVirtualKeyU },
    { "AD08", kVirtualKeyI },
    { "AD09", kVirtualKeyO },
    { "AD10", kVirtualKeyP },
    { "AD11", kVirtualKeyLeftBracket },
    { "AD12", kVirtualKeyRightBracket },
    { "AC01", kVirtualKeyA },
    { "AC02", kVirtualKeyS },
    { "AC03", kVirtualKeyD },
    { "AC04", kVirtualKeyF },
    { "AC05", kVirtualKeyG },
    { "AC06", kVirtualKeyH },
    { "AC07", kVirtualKeyJ },
    { "AC08", kVirtualKeyK },
    { "AC09", kVirtualKeyL },
    { "AC10", kVirtualKeySemicolon },
    { "AC11", kVirtualKeyQuote },
    { "AC12", kVirtualKeyBackslash },
    { "BKSL", kVirtualKeyBackslash },
    { "LSGT", kVirtualKeySection },
    { "AB01", kVirtualKeyZ },
    { "AB02", kVirtualKeyX },
    { "AB03", kVirtualKeyC },
    { "AB04", kVirtualKeyV },
    { "AB05", kVirtualKeyB },
    { "AB06", kVirtualKeyN },
    { "AB07", kVirtualKeyM },
    { "AB08", kVirtualKeyComma },
    { "AB09", kVirtualKeyPeriod },
    { "AB10", kVirtualKeySlash },
    { "SPCE", kVirtualKeySpace },
    { "KP0", kVirtualKeyKeypad0 },
    { "KP1", kVirtualKeyKeypad1 },
    { "KP2", kVirtualKeyKeypad2 },
    { "KP3", kVirtualKeyKeypad3 },
    { "KP4", kVirtualKeyKeypad4 },
    { "KP5", kVirtualKeyKeypad5 },
    { "KP6", kVirtualKeyKeypad6 },
    { "KP7", kVirtualKeyKeypad7 },
    { "KP8", kVirtualKeyKeypad8 },
    { "KP9", kVirtualKeyKeypad9 },
    { "KPDL", kVirtualKeyKeypadDecimal },
    { "KPAD", kVirtualKeyKeypadPlus },
    { "KPSU", kVirtualKeyKeypadMinus },
    { "KPMU", kVirtualKeyKeypadMultiply },
    { "KPDV", kVirtualKeyKeypadDivide },
    { "KPEQ", kVirtualKeyKeypadEquals },
};

/// Key codes that no key of the usual keyboards has, for keys that type and have no usual place.
constexpr UInt16 kSpareKeys[] = { 0x34, 0x40, 0x42, 0x44, 0x46, 0x48, 0x49, 0x4A, 0x4D, 0x4F, 0x50, 0x5A, 0x5D, 0x5E,
    0x5F, 0x6C, 0x6E, 0x70 };

constexpr uint16_t kNotices =
    XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
constexpr uint16_t kMapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP
    | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS
    | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;

std::optional<UInt16> KeyOfPlace(const char* inName)
{
    for (const auto& [name, key] : kPlaces) {
        if (inName != nullptr && std::strcmp(name, inName) == 0)
            return key;
    }
    return std::nullopt;
}

/// Whether a key without a usual place types or starts a sequence, and so needs a code; media keys and the like
/// do neither.
bool TakesPart(xkb_keysym_t inSymbol)
{
    const char32_t character = xkb_keysym_to_utf32(inSymbol);
    return (character >= U' ' && character != U'\x7F') || inSymbol == XKB_KEY_Multi_key
        || (inSymbol >= XKB_KEY_dead_grave && inSymbol <= XKB_KEY_dead_longsolidusoverlay);
}

/// The levels of a key whose symbols the core protocol gives, so many to a key.
KeyLevels LevelsIn(size_t inPerKey, const xcb_keysym_t* inSymbols)
{
    return KeyLevels::Of(inSymbols[0], inPerKey > 1 ? inSymbols[1] : XKB_KEY_NoSymbol);
}

/// The levels of one layout among a key's symbols in the core protocol, which begin with the first two levels of the
/// first layout and then of the second; none for a later layout, whose are not among them.
std::optional<KeyLevels> LevelsOfLayout(size_t inPerKey, const xcb_keysym_t* inSymbols, xkb_layout_index_t inLayout)
{
    constexpr size_t kCoreLayouts = 2, kCoreLevels = 2;
    if (inLayout >= kCoreLayouts || inPerKey < inLayout * kCoreLevels + 1)
        return std::nullopt;
    const size_t first = inLayout * kCoreLevels;
    return LevelsIn(inPerKey - first, inSymbols + first);
}

std::atomic<bool> gIgnoresExtension = false;

bool SetUpExtension(xcb_connection_t* inConnection, uint8_t* outFirstEvent)
{
    return xkb_x11_setup_xkb_extension(inConnection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, outFirstEvent, nullptr);
}

}

void IgnoreKeyboardExtension()
{
    gIgnoresExtension = true;
}

// The keymap is read through a connection of its own, which no large picture on its way to the server holds up. The
// compose sequences are read only when a layout's document is first made.
HostKeymap::HostKeymap(xcb_connection_t* inConnection, const char* inDisplay)
    : fConnection(inConnection)
    , fQueries(xcb_connect(inDisplay, nullptr))
    , fContext(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
{
    uint8_t firstEvent = 0;
    if (gIgnoresExtension || fContext == nullptr || !SetUpExtension(fConnection, &firstEvent))
        return;
    if (xcb_connection_has_error(fQueries) || !SetUpExtension(fQueries, nullptr))
        fQueries.Reset(nullptr);
    fDevice = xkb_x11_get_core_keyboard_device_id(fConnection);
    if (fDevice < 0)
        return;
    // The witness sees every notice that the reader does, since it asks for them first.
    fWitness = std::make_unique<KeymapWitness>(inDisplay, fDevice, Queries());
    fEventType = firstEvent;
    xcb_xkb_select_events(fConnection, fDevice, kNotices, 0, kNotices, kMapParts, kMapParts, nullptr);
    Reload();
    fCompose = std::make_shared<ComposeSequences>();
}

xcb_connection_t* HostKeymap::Queries() const
{
    return fQueries != nullptr ? fQueries.Get() : fConnection;
}

bool HostKeymap::Reload(const std::optional<NoticedSymbols>& inNoticed)
{
    SharedKeymap keymap(xkb_x11_keymap_new_from_device(fContext, Queries(), fDevice, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (keymap == nullptr)
        return false;
    const Owned<xkb_state*, xkb_state_unref> state(xkb_x11_state_new_from_device(keymap, Queries(), fDevice));
    fKeymap = std::move(keymap);
    fLayout = state != nullptr ? xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    PlaceKeys(inNoticed);
    NotePressedBindings(inNoticed);
    fHasRead = true;
    return true;
}

// A keymap that stands only for a moment, as a program's layout for a burst of typing, may be gone by the time the
// reader follows its notice: the keymap read then has the bindings of the one after it, whose notice comes next.
// The keys pressed between the two mean what the notice found, their first two levels in each of the first two layouts
// as the core protocol gives them.
void HostKeymap::NotePressedBindings(const std::optional<NoticedSymbols>& inNoticed)
{
    if (!inNoticed || inNoticed->symbols.perKey == 0)
        return;
    ForgetPressedBindings(inNoticed->first, inNoticed->count);
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(fKeymap), fKeys.size() - 1);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(fKeymap); code <= last; ++code) {
        const xcb_keysym_t* noticed = inNoticed->Of(code);
        const std::optional<UInt16> place = KeyOfPlace(xkb_keymap_key_get_name(fKeymap, code));
        if (noticed == nullptr || !place || fKeys[code] != place)
            continue;
        const size_t perKey = inNoticed->symbols.perKey;
        if (!BindsAsNoticed(code, perKey, noticed))
            fPressedBindings.push_back({ xcb_keycode_t(code), *place, std::vector(noticed, noticed + perKey) });
    }
}

bool HostKeymap::BindsAsNoticed(xkb_keycode_t inCode, size_t inPerKey, const xcb_keysym_t* inSymbols) const
{
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(fKeymap, inCode);
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const std::optional<KeyLevels> noticed = LevelsOfLayout(inPerKey, inSymbols, layout);
        if (!noticed)
            return true;
        if (*noticed != KeyLevels::Of(SymbolAtLevel(inCode, layout, 0), SymbolAtLevel(inCode, layout, 1)))
            return false;
    }
    return true;
}

void HostKeymap::ForgetPressedBindings(xcb_keycode_t inFirst, uint8_t inCount)
{
    std::erase_if(fPressedBindings, [&](const PressedBinding& inBinding) {
        return inBinding.code >= inFirst && inBinding.code < inFirst + inCount;
    });
}

void HostKeymap::Ask(const xcb_generic_event_t& inNotice)
{
    const auto& map = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(inNotice);
    if (map.deviceID != fDevice || map.xkbType != XCB_XKB_MAP_NOTIFY || map.nKeySyms == 0)
        return;
    fQuestions.push_back({ map.firstKeySym, map.nKeySyms, map.time,
        xcb_get_keyboard_mapping(Queries(), map.firstKeySym, map.nKeySyms) });
    xcb_flush(Queries());
}

void HostKeymap::AwaitQuestions() const
{
    // The server answers one connection's requests in turn: the answer to this one comes after every question's.
    Reply(xcb_get_input_focus_reply(Queries(), xcb_get_input_focus(Queries()), nullptr));
}

// The witness's mapping is taken at the first press after the notice, or when the notice is followed where none came
// yet: a binding that no press came in and that has gone is known only by the question asked as its notice was read.
std::optional<HostKeymap::NoticedSymbols> HostKeymap::Answer(xcb_keycode_t inFirst, uint8_t inCount)
{
    std::optional<KeySymbols> witnessed =
        fWitness->IsUsable() ? fWitness->Answer(fNoticeTime, inFirst, inCount) : std::nullopt;
    std::optional<KeySymbols> asked = AnswerAsked(inFirst, inCount);
    const auto bindsAny = [](const KeySymbols& inSymbols) {
        return std::ranges::any_of(
            inSymbols.symbols, [](xcb_keysym_t inSymbol) { return inSymbol != XKB_KEY_NoSymbol; });
    };
    std::optional<KeySymbols> symbols =
        witnessed && (!asked || bindsAny(*witnessed)) ? std::move(witnessed) : std::move(asked);
    return symbols ? std::optional(NoticedSymbols { inFirst, inCount, std::move(*symbols) }) : std::nullopt;
}

// The witness takes a new keymap down as the bindings of every code that the server has. Where it has no answer, as on
// a server without what it needs, or while it is kept from running for too long, the keymap is read as it stands, which
// a program may have bound anew since: nothing else keeps the bindings as they stood at a press.
std::optional<HostKeymap::NoticedSymbols> HostKeymap::WitnessedKeymap()
{
    const xcb_setup_t* setup = xcb_get_setup(fConnection);
    const auto count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    std::optional<KeySymbols> witnessed =
        fWitness->IsUsable() ? fWitness->Answer(fNoticeTime, setup->min_keycode, count) : std::nullopt;
    return witnessed ? std::optional(NoticedSymbols { setup->min_keycode, count, std::move(*witnessed) })
                     : std::nullopt;
}

std::optional<KeySymbols> HostKeymap::AnswerAsked(xcb_keycode_t inFirst, uint8_t inCount)
{
    // A question whose notice is not followed, as one of another device, is dropped on the way.
    Owned<xcb_get_keyboard_mapping_reply_t*, std::free> mapping;
    while (!fQuestions.empty() && !mapping) {
        const Question question = fQuestions.front();
        fQuestions.pop_front();
        if (question.first == inFirst && question.count == inCount && question.time == fNoticeTime)
            mapping = Reply(xcb_get_keyboard_mapping_reply(Queries(), question.cookie, nullptr));
        else
            xcb_discard_reply(Queries(), question.cookie.sequence);
    }
    if (!mapping)
        mapping = Reply(
            xcb_get_keyboard_mapping_reply(Queries(), xcb_get_keyboard_mapping(Queries(), inFirst, inCount), nullptr));
    if (!mapping)
        return std::nullopt;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    return KeySymbols { mapping->keysyms_per_keycode,
        std::vector(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(mapping)) };
}

bool HostKeymap::Follow(const xcb_generic_event_t& inNotice)
{
    // The kind is in the second byte; the notices of the devices behind the core keyboard repeat its own.
    const auto& map = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(inNotice);
    if (map.deviceID != fDevice)
        return false;
    fNoticeTime = map.time;
    switch (map.xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
        // The server gives the keyboard one when a press first comes from another device, and the press means what
        // the keys were bound to then.
        if ((reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t&>(inNotice).changed
                & XCB_XKB_NKN_DETAIL_KEYCODES)
            == 0)
            return false;
        const std::optional<NoticedSymbols> witnessed = WitnessedKeymap();
        if (!witnessed)
            fPressedBindings.clear();
        return Reload(witnessed);
    }
    case XCB_XKB_MAP_NOTIFY: {
        if (map.nKeySyms == 0)
            return Reload();
        // A program that binds a key for a moment has unbound it again soon, so the new symbols are read first.
        const std::optional<NoticedSymbols> noticed = Answer(map.firstKeySym, map.nKeySyms);
        if (!noticed)
            ForgetPressedBindings(map.firstKeySym, map.nKeySyms);
        return FollowBindings(noticed) || Reload(noticed);
    }
    case XCB_XKB_STATE_NOTIFY:
        return FollowLayout(reinterpret_cast<const xcb_xkb_state_notify_event_t&>(inNotice).group);
    default: return false;
    }
}

bool HostKeymap::FollowLayout(xkb_layout_index_t inLayout)
{
    if (fKeymap == nullptr || inLayout == fLayout)
        return false;
    fLayout = inLayout;
    PlaceKeys();
    return true;
}

bool HostKeymap::FollowBindings(const std::optional<NoticedSymbols>& inNoticed)
{
    if (!inNoticed || inNoticed->symbols.perKey == 0)
        return false;
    const xcb_keycode_t first = inNoticed->first;
    // Only keys that have no usual place are followed so; any other change takes the whole keymap.
    for (xkb_keycode_t code = first; code < xkb_keycode_t(first + inNoticed->count); ++code) {
        const xcb_keysym_t* own = inNoticed->Of(code);
        if (own == nullptr || code >= fKeys.size() || NamedKeyFor(own[0])
            || KeyOfPlace(xkb_keymap_key_get_name(fKeymap, code)))
            return false;
    }
    for (xkb_keycode_t code = first; code < xkb_keycode_t(first + inNoticed->count); ++code)
        Bind(xcb_keycode_t(code), LevelsIn(inNoticed->symbols.perKey, inNoticed->Of(code)));
    return true;
}

const xcb_keysym_t* HostKeymap::NoticedSymbols::Of(xkb_keycode_t inCode) const
{
    const size_t perKey = symbols.perKey;
    if (perKey == 0 || inCode < first || inCode >= xkb_keycode_t(first + count)
        || (inCode - first + 1) * perKey > symbols.symbols.size())
        return nullptr;
    return symbols.symbols.data() + (inCode - first) * perKey;
}

void HostKeymap::Bind(xcb_keycode_t inCode, const KeyLevels& inLevels)
{
    const auto before = fKeys[inCode];
    if (TakesPart(inLevels.plain)) {
        fKeys[inCode] = SpareKeyFor(inCode, inLevels);
        // Bindings that no press takes, as a program's that binds keys for good, are not kept for ever.
        std::vector<Binding>& bindings = fBindings[inCode];
        if (fKeys[inCode] && fKeys[inCode] != before) {
            if (bindings.size() == std::size(kSpareKeys))
                bindings.erase(bindings.begin());
            bindings.push_back({ *fKeys[inCode], fNoticeTime });
        }
    } else {
        fKeys[inCode] = inLevels.plain == XKB_KEY_NoSymbol ? LastSpareKeyOf(inCode) : std::nullopt;
    }
}

std::shared_ptr<const KeyboardSource> HostKeymap::Source() const
{
    auto source = std::make_shared<KeyboardSource>(
        KeyboardSource { SharedKeymap(RetainKeymap(fKeymap)), fLayout, fCompose, fKeys, {} });
    // A spare key types its symbols by shift and caps lock alone, and the keymap may not have its binding yet.
    const auto remember = [&](const RememberedKey& inKey) {
        source->remembered.push_back(inKey);
        for (auto& key : source->keys) {
            if (key == inKey.key)
                key.reset();
        }
    };
    for (const SpareKey& spare : fSpareKeys)
        remember({ spare.key, spare.levels });
    // A key pressed under a keymap that is gone types what it was bound to in the layout in force, where the core
    // protocol gave that layout's symbols and they type.
    for (const PressedBinding& pressed : fPressedBindings) {
        const std::optional<KeyLevels> levels = LevelsOfLayout(pressed.symbols.size(), pressed.symbols.data(), fLayout);
        if (levels && TakesPart(levels->plain))
            remember({ pressed.key, *levels });
    }
    return source;
}

xkb_keysym_t HostKeymap::SymbolAtLevel(xkb_keycode_t inCode, xkb_level_index_t inLevel) const
{
    return SymbolAtLevel(inCode, fLayout, inLevel);
}

xkb_keysym_t HostKeymap::SymbolAtLevel(
    xkb_keycode_t inCode, xkb_layout_index_t inLayout, xkb_level_index_t inLevel) const
{
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(fKeymap, inCode, inLayout, inLevel, &symbols);
    return count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
}

// The core protocol's symbols of a key begin with the first layout's two levels, and a keymap read since a program
// bound the key anew has that program's there.
KeyLevels HostKeymap::LevelsOf(xkb_keycode_t inCode, const std::optional<NoticedSymbols>& inNoticed) const
{
    const xcb_keysym_t* noticed = inNoticed ? inNoticed->Of(inCode) : nullptr;
    const xkb_keysym_t* own = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(fKeymap, inCode, 0, 0, &own);
    if (noticed != nullptr && noticed[0] != (count > 0 ? own[0] : XKB_KEY_NoSymbol))
        return LevelsIn(inNoticed->symbols.perKey, noticed);
    return KeyLevels::Of(SymbolAtLevel(inCode, 0), SymbolAtLevel(inCode, 1));
}

void HostKeymap::PlaceKeys(const std::optional<NoticedSymbols>& inNoticed)
{
    const auto before = fKeys;
    fKeys.fill(std::nullopt);
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(fKeymap), fKeys.size() - 1);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(fKeymap); code <= last; ++code) {
        const xkb_keysym_t first = SymbolAtLevel(code, 0);
        fKeys[code] = NamedKeyFor(first);
        if (!fKeys[code])
            fKeys[code] = KeyOfPlace(xkb_keymap_key_get_name(fKeymap, code));
        if (!fKeys[code]) {
            fKeys[code] = before[code];
            Bind(xcb_keycode_t(code), LevelsOf(code, inNoticed));
        }
    }
}

// A program that types a symbol that no key has binds a spare key to it for a moment. The key goes on typing it after
// the binding has gone: its presses may reach us only after, as when the keymap of the device that sends them lacks
// the binding.
std::optional<UInt16> HostKeymap::LastSpareKeyOf(xcb_keycode_t inCode) const
{
    const auto last = std::ranges::find_if(
        fSpareKeys.rbegin(), fSpareKeys.rend(), [&](const SpareKey& inKey) { return inKey.code == inCode; });
    return last != fSpareKeys.rend() ? std::optional(last->key) : std::nullopt;
}

// A program that types a symbol bound for a moment binds, presses and unbinds in turn, and its presses may reach us
// after it has bound the key anew: each press takes the oldest binding that no press took. Its presses go to the
// program in front, while every program sees its bindings: a binding that the code was bound anew after, before the
// press, was pressed for another program.
std::optional<UInt16> HostKeymap::KeyFor(xcb_keycode_t inCode, bool inIsPress, xcb_timestamp_t inTime)
{
    if (!inIsPress) {
        const auto pressed = std::exchange(fPressed[inCode], std::nullopt);
        return pressed ? pressed : fKeys[inCode];
    }
    std::vector<Binding>& bindings = fBindings[inCode];
    const auto isBefore = [](xcb_timestamp_t inEarlier, xcb_timestamp_t inLater) {
        return static_cast<int32_t>(inLater - inEarlier) > 0;
    };
    // The binding in force at the press is the last one made by then; those of the same moment stay, in their turn.
    const auto later =
        std::ranges::find_if(bindings, [&](const Binding& inBinding) { return isBefore(inTime, inBinding.time); });
    if (later != bindings.begin()) {
        const xcb_timestamp_t inForce = std::prev(later)->time;
        std::erase_if(bindings, [&](const Binding& inBinding) { return isBefore(inBinding.time, inForce); });
    }
    fPressed[inCode] = bindings.empty() ? fKeys[inCode] : std::optional(bindings.front().key);
    if (!bindings.empty())
        bindings.erase(bindings.begin());
    return fPressed[inCode];
}

std::optional<UInt16> HostKeymap::SpareKeyFor(xcb_keycode_t inCode, const KeyLevels& inLevels)
{
    // A key bound anew to other symbols takes another code: presses made under the old binding may not have been
    // translated yet.
    const auto known = std::ranges::find_if(
        fSpareKeys, [&](const SpareKey& inKey) { return inKey.code == inCode && inKey.levels == inLevels; });
    if (known != fSpareKeys.end()) {
        const UInt16 key = known->key;
        if (!known->isLasting)
            std::rotate(known, known + 1, fSpareKeys.end());
        return key;
    }
    const std::pair binding(inCode, inLevels);
    if (std::ranges::find(fRetired, binding) != fRetired.end())
        return std::nullopt;
    // The keymap's own keys come first, and go first when all codes are taken: such keys are seldom on a keyboard,
    // while a program may bind many symbols in a burst.
    const bool isLasting = !fHasRead;
    const auto place = isLasting ? fSpareKeys.begin() : fSpareKeys.end();
    for (const UInt16 key : kSpareKeys) {
        if (std::ranges::none_of(fSpareKeys, [&](const SpareKey& inKey) { return inKey.key == key; })) {
            fSpareKeys.insert(place, { inCode, inLevels, key, isLasting });
            return key;
        }
    }
    const SpareKey oldest = fSpareKeys.front();
    if (oldest.isLasting)
        fRetired.emplace_back(oldest.code, oldest.levels);
    fSpareKeys.erase(fSpareKeys.begin());
    fSpareKeys.insert(isLasting ? fSpareKeys.begin() : fSpareKeys.end(), { inCode, inLevels, oldest.key, isLasting });
    return oldest.key;
}

}
