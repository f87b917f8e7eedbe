// Writes one layout of the host's keymap as a keyboard-layout document. Each modifier table asks xkbcommon what every
// key types with those modifiers; the compose table is walked from the symbols that the keys type, so that a dead
// key or the compose key leads into states whose keys finish the sequence.

#include "WindowServer/X11/KeyboardDocument.h"

#include "Support/Ref.h"
#include "WindowServer/X11/Keys.h"

#include <Platform/DwSEventRecord.h>
#include <Platform/VirtualKeys.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>

namespace WindowServer::X11 {

namespace {

enum ModifierBit : UInt8 {
    kShiftBit = 1,
    kCapsBit = 2,
    kThirdLevelBit = 4,
    kControlBit = 8,
};

/// A modifier table: the modifier keys that choose it, the host's modifiers that it stands for, and whether it is
/// the command key's, which types the base letters.
struct Table {
    const char* keys;
    UInt8 modifiers;
    bool isCommand;
};

/// The tables of the plain and the shifted keys, which the command key's follow.
constexpr size_t kPlainTable = 0, kShiftedTable = 1;

constexpr Table kTables[] = {
    { "", 0, false },
    { "anyShift", kShiftBit, false },
    { "caps", kCapsBit, false },
    { "anyShift caps", kShiftBit | kCapsBit, false },
    { "anyOption", kThirdLevelBit, false },
    { "anyOption anyShift", kThirdLevelBit | kShiftBit, false },
    { "anyOption caps", kThirdLevelBit | kCapsBit, false },
    { "anyOption anyShift caps", kThirdLevelBit | kShiftBit | kCapsBit, false },
    { "anyControl anyShift? caps? anyOption? command?", kControlBit, false },
    { "command caps? anyOption?", 0, true },
    { "command anyShift caps? anyOption?", kShiftBit, true },
};

/// The host's modifier that each bit stands for.
constexpr std::pair<UInt8, const char*> kModifierNames[] = {
    { kShiftBit, XKB_MOD_NAME_SHIFT },
    { kCapsBit, XKB_MOD_NAME_CAPS },
    { kThirdLevelBit, "Mod5" },
    { kControlBit, XKB_MOD_NAME_CTRL },
};

/// What the keys without a printable symbol type, whatever the modifiers.
constexpr std::pair<UInt16, char32_t> kFixedKeys[] = {
    { kVirtualKeyReturn, U'\r' },
    { kVirtualKeyTab, U'\t' },
    { kVirtualKeyDelete, U'\b' },
    { kVirtualKeyEscape, U'\x1B' },
    { kVirtualKeyForwardDelete, U'\x7F' },
    { kVirtualKeyHome, U'\x01' },
    { kVirtualKeyEnd, U'\x04' },
    { kVirtualKeyHelp, U'\x05' },
    { kVirtualKeyPageUp, U'\x0B' },
    { kVirtualKeyPageDown, U'\x0C' },
    { kVirtualKeyLeftArrow, U'\x1C' },
    { kVirtualKeyRightArrow, U'\x1D' },
    { kVirtualKeyUpArrow, U'\x1E' },
    { kVirtualKeyDownArrow, U'\x1F' },
    { kVirtualKeyKeypadClear, U'\x1B' },
    { kVirtualKeyKeypadEnter, U'\x03' },
};

constexpr UInt16 kFunctionKeys[] = { kVirtualKeyF1, kVirtualKeyF2, kVirtualKeyF3, kVirtualKeyF4, kVirtualKeyF5,
    kVirtualKeyF6, kVirtualKeyF7, kVirtualKeyF8, kVirtualKeyF9, kVirtualKeyF10, kVirtualKeyF11, kVirtualKeyF12,
    kVirtualKeyF13, kVirtualKeyF14, kVirtualKeyF15, kVirtualKeyF16 };
constexpr char32_t kFunctionKeyCharacter = U'\x10';

/// What a dead key types on its own: before a blank, or before a key that it does not go with.
constexpr std::pair<xkb_keysym_t, char32_t> kSpacingAccents[] = {
    { XKB_KEY_dead_grave, U'`' },
    { XKB_KEY_dead_acute, U'\u00B4' },
    { XKB_KEY_dead_circumflex, U'^' },
    { XKB_KEY_dead_tilde, U'~' },
    { XKB_KEY_dead_macron, U'\u00AF' },
    { XKB_KEY_dead_breve, U'\u02D8' },
    { XKB_KEY_dead_abovedot, U'\u02D9' },
    { XKB_KEY_dead_diaeresis, U'\u00A8' },
    { XKB_KEY_dead_abovering, U'\u02DA' },
    { XKB_KEY_dead_doubleacute, U'\u02DD' },
    { XKB_KEY_dead_caron, U'\u02C7' },
    { XKB_KEY_dead_cedilla, U'\u00B8' },
    { XKB_KEY_dead_ogonek, U'\u02DB' },
    { XKB_KEY_dead_iota, U'\u037A' },
};

/// The option key's dead keys of the built-in layout, by their keys' places, for a host layout that gives those keys
/// no option level of their own.
constexpr std::pair<UInt16, xkb_keysym_t> kOptionDeadKeys[] = {
    { kVirtualKeyE, XKB_KEY_dead_acute },
    { kVirtualKeyGrave, XKB_KEY_dead_grave },
    { kVirtualKeyI, XKB_KEY_dead_circumflex },
    { kVirtualKeyU, XKB_KEY_dead_diaeresis },
    { kVirtualKeyN, XKB_KEY_dead_tilde },
};

/// Sequences longer than this, or more states than this, are not followed.
constexpr size_t kLongestSequence = 6;
constexpr size_t kMostStates = 8000;
constexpr size_t kSymbolTextSize = 64;

/// The language whose sequences stand in for those of a language that has none.
constexpr const char* kFallbackLocale = "en_US.UTF-8";

/// Every reference to a keymap or a compose table that more than one thread may see is taken and given up under it;
/// it outlives the layouts that are left at exit.
constinit std::mutex sReferences;

std::string Utf8(char32_t inCharacter)
{
    std::string text;
    const auto add = [&](UInt32 inBits) { text += char(inBits); };
    if (inCharacter < 0x80) {
        add(inCharacter);
    } else if (inCharacter < 0x800) {
        add(0xC0 | inCharacter >> 6), add(0x80 | (inCharacter & 0x3F));
    } else if (inCharacter < 0x10000) {
        add(0xE0 | inCharacter >> 12), add(0x80 | (inCharacter >> 6 & 0x3F)), add(0x80 | (inCharacter & 0x3F));
    } else {
        add(0xF0 | inCharacter >> 18), add(0x80 | (inCharacter >> 12 & 0x3F)), add(0x80 | (inCharacter >> 6 & 0x3F));
        add(0x80 | (inCharacter & 0x3F));
    }
    return text;
}

std::string TextOfSymbol(xkb_keysym_t inSymbol)
{
    char text[kSymbolTextSize] {};
    return xkb_keysym_to_utf8(inSymbol, text, sizeof text) > 0 ? std::string(text) : std::string();
}

bool IsDeadKey(xkb_keysym_t inSymbol)
{
    return inSymbol >= XKB_KEY_dead_grave && inSymbol <= XKB_KEY_dead_longsolidusoverlay;
}

/// The accent of a dead key as a character of its own; for a dead key without one, what the sequences give for it
/// and a blank.
std::string SpacingAccent(xkb_keysym_t inDeadKey, xkb_compose_state* ioCompose)
{
    for (const auto& [symbol, accent] : kSpacingAccents) {
        if (symbol == inDeadKey)
            return Utf8(accent);
    }
    if (ioCompose == nullptr)
        return {};
    xkb_compose_state_reset(ioCompose);
    xkb_compose_state_feed(ioCompose, inDeadKey);
    xkb_compose_state_feed(ioCompose, XKB_KEY_space);
    char text[kSymbolTextSize] {};
    if (xkb_compose_state_get_status(ioCompose) == XKB_COMPOSE_COMPOSED)
        xkb_compose_state_get_utf8(ioCompose, text, sizeof text);
    return text;
}

/// The length in UTF-16 units of UTF-8 text.
size_t Utf16Length(std::string_view inText)
{
    size_t length = 0;
    for (const char byte : inText) {
        const auto unit = UInt8(byte);
        length += (unit & 0xC0) != 0x80;
        length += unit >= 0xF0;
    }
    return length;
}

/// Text for an attribute: markup characters and control characters as references, the rest as it is.
std::string Escaped(std::string_view inText)
{
    std::string escaped;
    for (const char byte : inText) {
        const auto unit = UInt8(byte);
        if (unit < 0x20 || unit == 0x7F || byte == '&' || byte == '<' || byte == '>' || byte == '"' || byte == '\'') {
            char reference[8];
            std::snprintf(reference, sizeof reference, "&#x%02X;", unit);
            escaped += reference;
        } else {
            escaped += byte;
        }
    }
    return escaped;
}

/// One step of a sequence: from a state, with a symbol, into another state or to the text that ends it.
struct Step {
    size_t from;
    size_t next;
    std::string output;
};

/// The states of the dead keys' and compose key's sequences, state 0 being none, and each symbol's steps.
struct Sequences {
    std::vector<std::vector<xkb_keysym_t>> states { {} };
    std::map<xkb_keysym_t, std::vector<Step>> steps;
    /// What each state types when a key that does not go on with it comes, as the keys so far typed on their own.
    std::map<size_t, std::string> terminators;
};

/// The text of the keys that led into a state, each dead key as its accent; the compose key types nothing.
std::string TerminatorOf(const std::vector<xkb_keysym_t>& inPrefix, xkb_compose_state* ioCompose)
{
    std::string text;
    for (const xkb_keysym_t symbol : inPrefix)
        text += IsDeadKey(symbol)         ? SpacingAccent(symbol, ioCompose)
            : symbol == XKB_KEY_Multi_key ? std::string()
                                          : TextOfSymbol(symbol);
    return text;
}

/// Takes away the steps into states that lead nowhere, as those that the limits left unwalked.
void DropDeadEnds(Sequences& ioSequences)
{
    for (bool dropped = true; dropped;) {
        std::vector<bool> leadsOn(ioSequences.states.size(), false);
        for (const auto& [symbol, steps] : ioSequences.steps) {
            for (const Step& step : steps)
                leadsOn[step.from] = true;
        }
        dropped = false;
        for (auto& [symbol, steps] : ioSequences.steps)
            dropped |= std::erase_if(steps, [&](const Step& inStep) {
                return inStep.next != 0 && !leadsOn[inStep.next];
            }) != 0;
        std::erase_if(ioSequences.steps, [](const auto& inEntry) { return inEntry.second.empty(); });
    }
}

/// The sequences of the symbols; those that begin with one of the borrowed symbols are followed for one key only, as
/// the built-in layout's dead keys take one.
Sequences WalkCompose(
    xkb_compose_table* inTable, const std::set<xkb_keysym_t>& inSymbols, const std::set<xkb_keysym_t>& inBorrowed)
{
    Sequences sequences;
    if (inTable == nullptr)
        return sequences;
    const Owned<xkb_compose_state*, xkb_compose_state_unref> state(
        xkb_compose_state_new(inTable, XKB_COMPOSE_STATE_NO_FLAGS));
    std::deque<size_t> pending { 0 };
    while (!pending.empty() && sequences.states.size() < kMostStates) {
        const size_t from = pending.front();
        pending.pop_front();
        for (const xkb_keysym_t symbol : inSymbols) {
            xkb_compose_state_reset(state);
            for (const xkb_keysym_t earlier : sequences.states[from])
                xkb_compose_state_feed(state, earlier);
            xkb_compose_state_feed(state, symbol);
            switch (xkb_compose_state_get_status(state)) {
            case XKB_COMPOSE_COMPOSING: {
                std::vector<xkb_keysym_t> prefix = sequences.states[from];
                prefix.push_back(symbol);
                if (prefix.size() > kLongestSequence || (prefix.size() > 1 && inBorrowed.contains(prefix.front())))
                    break;
                sequences.steps[symbol].push_back({ from, sequences.states.size(), {} });
                pending.push_back(sequences.states.size());
                sequences.states.push_back(std::move(prefix));
                break;
            }
            case XKB_COMPOSE_COMPOSED: {
                char text[kSymbolTextSize] {};
                xkb_compose_state_get_utf8(state, text, sizeof text);
                std::string output = *text != '\0' ? text : TextOfSymbol(xkb_compose_state_get_one_sym(state));
                // A blank after a dead key types its accent, whatever other sequences of blanks give.
                const std::vector<xkb_keysym_t>& prefix = sequences.states[from];
                if (symbol == XKB_KEY_space && prefix.size() == 1 && IsDeadKey(prefix.front())) {
                    if (std::string accent = SpacingAccent(prefix.front(), nullptr); !accent.empty())
                        output = std::move(accent);
                }
                if (!output.empty())
                    sequences.steps[symbol].push_back({ from, 0, std::move(output) });
                break;
            }
            default: break;
            }
        }
    }
    DropDeadEnds(sequences);
    std::set<size_t> entered;
    for (const auto& [symbol, steps] : sequences.steps) {
        for (const Step& step : steps)
            entered.insert(step.next);
    }
    for (const size_t entry : entered) {
        if (std::string text = TerminatorOf(sequences.states[entry], state); entry != 0 && !text.empty())
            sequences.terminators[entry] = std::move(text);
    }
    return sequences;
}

std::string StateName(size_t inState)
{
    return inState == 0 ? "none" : "s" + std::to_string(inState);
}

std::string ActionName(xkb_keysym_t inSymbol)
{
    char name[16];
    std::snprintf(name, sizeof name, "k%X", unsigned(inSymbol));
    return name;
}

/// What one key gives in one table: a symbol that sequences go through, or text.
struct KeyOutput {
    xkb_keysym_t symbol = XKB_KEY_NoSymbol;
    std::string text;
};

class DocumentWriter {
public:
    explicit DocumentWriter(const KeyboardSource& inSource)
        : fSource(inSource)
    {
    }

    std::string Write()
    {
        ReadTables();
        fSequences = WalkCompose(fSource.compose != nullptr ? fSource.compose->Table() : nullptr, fSymbols, fBorrowed);
        return Header() + ModifierMap() + KeyMaps() + Actions() + Terminators() + "</keyboard>\n";
    }

private:
    xkb_mod_mask_t MaskOf(UInt8 inModifiers) const
    {
        xkb_mod_mask_t mask = 0;
        for (const auto& [bit, name] : kModifierNames) {
            const xkb_mod_index_t index = xkb_keymap_mod_get_index(fSource.keymap, name);
            if ((inModifiers & bit) != 0 && index != XKB_MOD_INVALID)
                mask |= xkb_mod_mask_t(1) << index;
        }
        return mask;
    }

    /// The command key types the key's base letter, or, where the layout has no Latin one, the usual English one.
    static std::string CommandText(UInt16 inKey, const KeyOutput& inBase, bool inIsShifted)
    {
        if (inBase.text.size() == 1 && inBase.text[0] > ' ' && inBase.text[0] < 0x7F)
            return inBase.text;
        const std::string_view symbols = inIsShifted ? kShiftedSymbolsByKey : kSymbolsByKey;
        return inKey < symbols.size() && symbols[inKey] != '\0' ? std::string(1, symbols[inKey]) : inBase.text;
    }

    /// The key's tables from what xkbcommon says, then the remembered keys, then the command key's tables, which
    /// follow the plain and shifted ones.
    void ReadTables()
    {
        const Owned<xkb_state*, xkb_state_unref> state(xkb_state_new(fSource.keymap));
        for (size_t table = 0; table < std::size(kTables); ++table) {
            if (!kTables[table].isCommand)
                ReadTable(state, table);
        }
        TakeBuiltInOptionDeadKeys();
        for (const RememberedKey& remembered : fSource.remembered) {
            for (size_t table = 0; table < std::size(kTables); ++table) {
                if (kTables[table].isCommand || fOutputs[table].contains(remembered.key))
                    continue;
                const xkb_keysym_t symbol = SymbolWithModifiers(remembered.levels, kTables[table].modifiers);
                fOutputs[table][remembered.key] = { symbol, TextOfSymbol(symbol) };
            }
            fSymbols.insert({ remembered.levels.plain, remembered.levels.shifted });
        }
        for (size_t table = 0; table < std::size(kTables); ++table) {
            const bool isShifted = kTables[table].modifiers != 0;
            if (kTables[table].isCommand) {
                for (const auto& [key, base] : fOutputs[isShifted ? kShiftedTable : kPlainTable])
                    fOutputs[table][key].text = CommandText(key, base, isShifted);
            }
        }
    }

    /// What a remembered key types with the modifiers, as the host reads a key of two levels: the option key and
    /// the control key choose no level of their own.
    static xkb_keysym_t SymbolWithModifiers(const KeyLevels& inLevels, UInt8 inModifiers)
    {
        const bool isLetter =
            inLevels.plain != inLevels.shifted && xkb_keysym_to_upper(inLevels.plain) == inLevels.shifted;
        const bool isShifted = ((inModifiers & kShiftBit) != 0) != (isLetter && (inModifiers & kCapsBit) != 0);
        return isShifted ? inLevels.shifted : inLevels.plain;
    }

    /// The option key's dead keys of the built-in layout, on those of their keys that the host's layout gives no
    /// option level of their own, where shift does not choose the key's second level.
    void TakeBuiltInOptionDeadKeys()
    {
        for (size_t table = 0; table < std::size(kTables); ++table) {
            const UInt8 modifiers = kTables[table].modifiers;
            if ((modifiers & kThirdLevelBit) == 0 || (modifiers & kShiftBit) != 0 || kTables[table].isCommand)
                continue;
            const auto& without = fOutputs[TableOf(modifiers & ~kThirdLevelBit)];
            for (const auto& [key, deadKey] : kOptionDeadKeys) {
                const auto own = fOutputs[table].find(key);
                const auto plain = without.find(key);
                if (own != fOutputs[table].end() && plain != without.end()
                    && own->second.symbol != plain->second.symbol)
                    continue;
                fOutputs[table][key] = { deadKey, {} };
                if (!fSymbols.contains(deadKey))
                    fBorrowed.insert(deadKey);
            }
        }
        fSymbols.insert(fBorrowed.begin(), fBorrowed.end());
    }

    static size_t TableOf(UInt8 inModifiers)
    {
        for (size_t table = 0; table < std::size(kTables); ++table) {
            if (!kTables[table].isCommand && kTables[table].modifiers == inModifiers)
                return table;
        }
        return kPlainTable;
    }

    void ReadTable(xkb_state* ioState, size_t inTable)
    {
        const UInt8 modifiers = kTables[inTable].modifiers;
        xkb_state_update_mask(ioState, MaskOf(modifiers), 0, 0, 0, 0, fSource.layout);
        for (size_t code = 0; code < fSource.keys.size(); ++code) {
            const auto key = fSource.keys[code];
            if (!key || IsFixed(*key))
                continue;
            KeyOutput output;
            output.symbol = xkb_state_key_get_one_sym(ioState, xkb_keycode_t(code));
            char text[kSymbolTextSize] {};
            xkb_state_key_get_utf8(ioState, xkb_keycode_t(code), text, sizeof text);
            output.text = text;
            if (output.symbol != XKB_KEY_NoSymbol && (modifiers & kControlBit) == 0)
                fSymbols.insert(output.symbol);
            if (output.symbol != XKB_KEY_NoSymbol || !output.text.empty())
                fOutputs[inTable][*key] = std::move(output);
        }
    }

    static bool IsFixed(UInt16 inKey)
    {
        return std::ranges::any_of(kFixedKeys, [&](const auto& inFixed) { return inFixed.first == inKey; })
            || std::ranges::find(kFunctionKeys, inKey) != std::end(kFunctionKeys);
    }

    std::string Header()
    {
        const char* name = xkb_keymap_layout_get_name(fSource.keymap, fSource.layout);
        size_t longest = 1;
        for (const auto& outputs : fOutputs) {
            for (const auto& [key, output] : outputs)
                longest = std::max(longest, Utf16Length(output.text));
        }
        for (const auto& [symbol, steps] : fSequences.steps) {
            for (const Step& step : steps)
                longest = std::max(longest, Utf16Length(step.output));
        }
        // A pending state's own text comes before what the key that ends it types.
        size_t longestTerminator = 0;
        for (const auto& [state, text] : fSequences.terminators)
            longestTerminator = std::max(longestTerminator, Utf16Length(text));
        longest += longestTerminator;
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<keyboard group=\"0\" id=\""
            + std::to_string(kDwSHostKeyboardLayoutID) + "\" name=\"" + Escaped(name != nullptr ? name : "Keyboard")
            + "\" maxout=\"" + std::to_string(longest) + "\">\n"
            + "  <layouts><layout first=\"0\" last=\"255\" modifiers=\"m\" mapSet=\"k\"/></layouts>\n";
    }

    static std::string ModifierMap()
    {
        std::string map = "  <modifierMap id=\"m\" defaultIndex=\"0\">\n";
        for (size_t table = 0; table < std::size(kTables); ++table)
            map += "    <keyMapSelect mapIndex=\"" + std::to_string(table) + "\"><modifier keys=\""
                + kTables[table].keys + "\"/></keyMapSelect>\n";
        return map + "  </modifierMap>\n";
    }

    std::string KeyElement(UInt16 inKey, const KeyOutput& inOutput) const
    {
        const std::string code = "      <key code=\"" + std::to_string(inKey) + "\" ";
        if (fSequences.steps.contains(inOutput.symbol))
            return code + "action=\"" + ActionName(inOutput.symbol) + "\"/>\n";
        return inOutput.text.empty() ? std::string() : code + "output=\"" + Escaped(inOutput.text) + "\"/>\n";
    }

    std::string KeyMaps() const
    {
        std::string maps = "  <keyMapSet id=\"k\">\n";
        for (size_t table = 0; table < std::size(kTables); ++table) {
            maps += "    <keyMap index=\"" + std::to_string(table) + "\">\n";
            for (const auto& [key, character] : kFixedKeys)
                maps += KeyElement(key, { XKB_KEY_NoSymbol, Utf8(character) });
            for (const UInt16 key : kFunctionKeys)
                maps += KeyElement(key, { XKB_KEY_NoSymbol, Utf8(kFunctionKeyCharacter) });
            for (const auto& [key, output] : fOutputs[table])
                maps +=
                    KeyElement(key, kTables[table].modifiers & kControlBit ? KeyOutput { {}, output.text } : output);
            maps += "    </keyMap>\n";
        }
        return maps + "  </keyMapSet>\n";
    }

    std::string Actions() const
    {
        if (fSequences.steps.empty())
            return {};
        std::string actions = "  <actions>\n";
        for (const auto& [symbol, steps] : fSequences.steps) {
            actions += "    <action id=\"" + ActionName(symbol) + "\">";
            const bool startsSequence = std::ranges::any_of(steps, [](const Step& inStep) { return inStep.from == 0; });
            if (!startsSequence)
                actions += "<when state=\"none\" output=\"" + Escaped(TextOfSymbol(symbol)) + "\"/>";
            for (const Step& step : steps) {
                actions += "<when state=\"" + StateName(step.from) + "\" ";
                actions += step.next != 0 ? "next=\"" + StateName(step.next) + "\"/>"
                                          : "output=\"" + Escaped(step.output) + "\"/>";
            }
            actions += "</action>\n";
        }
        return actions + "  </actions>\n";
    }

    std::string Terminators() const
    {
        if (fSequences.terminators.empty())
            return {};
        std::string terminators = "  <terminators>\n";
        for (const auto& [state, text] : fSequences.terminators)
            terminators += "    <when state=\"" + StateName(state) + "\" output=\"" + Escaped(text) + "\"/>\n";
        return terminators + "  </terminators>\n";
    }

    const KeyboardSource& fSource;
    std::array<std::map<UInt16, KeyOutput>, std::size(kTables)> fOutputs;
    std::set<xkb_keysym_t> fSymbols;
    /// The built-in layout's dead keys that the host's layout has none of.
    std::set<xkb_keysym_t> fBorrowed;
    Sequences fSequences;
};

}

xkb_keymap* RetainKeymap(xkb_keymap* inKeymap)
{
    const std::lock_guard lock(sReferences);
    return xkb_keymap_ref(inKeymap);
}

void ReleaseKeymap(xkb_keymap* inKeymap)
{
    const std::lock_guard lock(sReferences);
    xkb_keymap_unref(inKeymap);
}

ComposeSequences::ComposeSequences()
{
    for (const char* name : { "LC_ALL", "LC_CTYPE", "LANG" }) {
        const char* value = std::getenv(name);
        if (fLocale.empty() && value != nullptr)
            fLocale = value;
    }
}

xkb_compose_table* ComposeSequences::Table() const
{
    std::call_once(fRead, [this] {
        // A context serves one thread at a time, and the documents are made on more than one.
        const Owned<xkb_context*, xkb_context_unref> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        if (context == nullptr)
            return;
        if (!fLocale.empty())
            fTable.Reset(xkb_compose_table_new_from_locale(context, fLocale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
        if (fTable == nullptr)
            fTable.Reset(xkb_compose_table_new_from_locale(context, kFallbackLocale, XKB_COMPOSE_COMPILE_NO_FLAGS));
    });
    return fTable;
}

// The writer's states take references to the keymap and the compose table, so documents are made one at a time.
std::string MakeKeyboardDocument(const KeyboardSource& inSource)
{
    const std::lock_guard lock(sReferences);
    return DocumentWriter(inSource).Write();
}

}
