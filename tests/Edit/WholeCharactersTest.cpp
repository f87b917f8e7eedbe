// A long random session in a document window, typing accented letters, a Greek letter and an emoji between the arrows,
// the page and line keys, both deletions, styles, cut and paste, undo and redo: after every step the text holds whole
// characters, with no half of a surrogate pair alone and no style run beginning between its halves, and undoing the
// steps since the undo list was last cleared, then redoing them, gives back the same text in the same styles.

#include "EditorFixture.h"

#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>

#include <array>
#include <random>
#include <sstream>

namespace {

/// The words typed, as the user types them: a character at a time.
constexpr const char16_t* kWords[] = { u"alpha ", u"\u03A9mega ", u"na\u00EFve ", u"x", u"\U0001F600 ",
    u"long words and more words ", u"\u00E9", u"\"quoted\" " };

struct Press {
    const char* name;
    UInt16 key;
    DwSEventFlags modifiers;
};
constexpr DwSEventFlags kShift = kDwSFlagShift;
constexpr DwSEventFlags kCommand = kDwSFlagCommand;
constexpr DwSEventFlags kOption = kDwSFlagOption;
constexpr Press kPresses[] = {
    { "Return", kVirtualKeyReturn, 0 },
    { "BackSpace", kVirtualKeyDelete, 0 },
    { "Delete", kVirtualKeyForwardDelete, 0 },
    { "Tab", kVirtualKeyTab, 0 },
    { "Left", kVirtualKeyLeftArrow, 0 },
    { "Right", kVirtualKeyRightArrow, 0 },
    { "Up", kVirtualKeyUpArrow, 0 },
    { "Down", kVirtualKeyDownArrow, 0 },
    { "shift-Left", kVirtualKeyLeftArrow, kShift },
    { "shift-Right", kVirtualKeyRightArrow, kShift },
    { "shift-Up", kVirtualKeyUpArrow, kShift },
    { "shift-Down", kVirtualKeyDownArrow, kShift },
    { "option-Left", kVirtualKeyLeftArrow, kOption },
    { "option-shift-Right", kVirtualKeyRightArrow, DwSEventFlags(kOption | kShift) },
    { "command-Left", kVirtualKeyLeftArrow, kCommand },
    { "command-Right", kVirtualKeyRightArrow, kCommand },
    { "Home", kVirtualKeyHome, 0 },
    { "End", kVirtualKeyEnd, 0 },
    { "shift-End", kVirtualKeyEnd, kShift },
    { "command-Home", kVirtualKeyHome, kCommand },
    { "command-End", kVirtualKeyEnd, kCommand },
    { "Page Up", kVirtualKeyPageUp, 0 },
    { "Page Down", kVirtualKeyPageDown, 0 },
    { "Cut", kVirtualKeyX, kCommand },
    { "Copy", kVirtualKeyC, kCommand },
    { "Paste", kVirtualKeyV, kCommand },
    { "Bold", kVirtualKeyB, kCommand },
    { "Italic", kVirtualKeyI, kCommand },
    { "Underline", kVirtualKeyU, kCommand },
    { "Select All", kVirtualKeyA, kCommand },
    { "Undo", kVirtualKeyZ, kCommand },
    { "Redo", kVirtualKeyZ, DwSEventFlags(kCommand | kShift) },
};

/// Steps taken between two clearings of the undo list: fewer than the list's levels, since a step adds one at most.
constexpr int kStepsPerRound = 24;
constexpr int kRounds = 6;
/// A session whose first round already deletes a character of two units forward and undoes it.
constexpr unsigned kSeed = 27;
/// Any undo or redo beyond this many in a row is one too many.
constexpr int kMostInARow = 64;

bool IsHigh(char16_t inUnit)
{
    return inUnit >= 0xD800 && inUnit <= 0xDBFF;
}

bool IsLow(char16_t inUnit)
{
    return inUnit >= 0xDC00 && inUnit <= 0xDFFF;
}

/// The text and, for each of its units, its font, size and style.
struct State {
    std::u16string text;
    std::vector<std::array<UInt32, 3>> looks;
};

class WholeCharactersTest : public EditorFixture {
protected:
    int Below(size_t inLimit) { return static_cast<int>(fRandom() % inLimit); }

    /// Types a character that no key of the built-in layout has, as the input services hand it to the window.
    static void SendText(std::u16string_view inUnits)
    {
        EventRef key = nullptr, text = nullptr;
        // The key of a character outside the keyboard's script has no classic character code of its own.
        ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, GetCurrentEventTime(), '?', 0, 0, &key), noErr);
        ASSERT_EQ(CreateTextInputEvent(kEventTextInputUnicodeForKeyEvent, GetCurrentEventTime(), &text), noErr);
        SetTextInputEventKeyboardEvent(text, key);
        SetEventParameter(
            text, kEventParamTextInputSendText, typeUnicodeText, inUnits.size() * sizeof(char16_t), inUnits.data());
        SendEventToEventTarget(text, GetEventDispatcherTarget());
        ReleaseEvent(text);
        ReleaseEvent(key);
    }

    void Type(std::u16string_view inWord)
    {
        for (size_t at = 0; at < inWord.size(); ++at) {
            const size_t units = IsHigh(inWord[at]) ? 2 : 1;
            const std::u16string character(inWord.substr(at, units));
            if (character[0] < 0x80)
                fDesk.Type(std::string(1, char(character[0])));
            else
                fDesk.Then([character] { SendText(character); });
            at += units - 1;
        }
        fDesk.Run();
    }

    State Now() const
    {
        State state { TextOf(), {} };
        state.looks.resize(state.text.size());
        ItemCount count = 0;
        RUVCountRunsInRange(Object(), 0, kRUVEndOffset, &count);
        for (ItemCount index = 0; index < count; ++index) {
            RUVOffset start = 0, end = 0;
            RUVDataType type = 0;
            RUVTypeAttributes attributes[] = { Attribute(kRUVFontAttribute, 0), Attribute(kRUVSizeAttribute, 0),
                Attribute(kRUVStyleAttribute, 0) };
            RUVGetIndexedRunInfoFromRange(
                Object(), index, 0, kRUVEndOffset, &start, &end, &type, std::size(attributes), attributes);
            for (RUVOffset at = start; at < std::min<RUVOffset>(end, state.looks.size()); ++at)
                state.looks[at] = { attributes[0].data.dataValue, attributes[1].data.dataValue,
                    attributes[2].data.dataValue };
        }
        return state;
    }

    /// Where, if anywhere, the text holds half a character, or a style run starts inside one.
    std::string BrokenCharacter() const
    {
        const std::u16string text = TextOf();
        for (size_t at = 0; at < text.size(); ++at) {
            const bool highAlone = IsHigh(text[at]) && (at + 1 == text.size() || !IsLow(text[at + 1]));
            const bool lowAlone = IsLow(text[at]) && (at == 0 || !IsHigh(text[at - 1]));
            if (highAlone || lowAlone)
                return "half a pair alone at " + std::to_string(at);
        }
        ItemCount count = 0;
        RUVCountRunsInRange(Object(), 0, kRUVEndOffset, &count);
        for (ItemCount index = 0; index < count; ++index) {
            RUVOffset start = 0, end = 0;
            RUVDataType type = 0;
            RUVGetIndexedRunInfoFromRange(Object(), index, 0, kRUVEndOffset, &start, &end, &type, 0, nullptr);
            if (start > 0 && start < text.size() && IsLow(text[start]))
                return "a run starts inside a pair at " + std::to_string(start);
        }
        auto [selectionStart, selectionEnd] = Selection();
        for (const RUVOffset edge : { selectionStart, selectionEnd }) {
            if (edge > 0 && edge < text.size() && IsLow(text[edge]))
                return "the selection ends inside a pair at " + std::to_string(edge);
        }
        return {};
    }

    void Step()
    {
        if (Below(3) == 0) {
            const int word = Below(std::size(kWords));
            fLog << " type" << word;
            Type(kWords[word]);
        } else {
            const Press& press = kPresses[Below(std::size(kPresses))];
            fLog << " [" << press.name << "]";
            fDesk.Key(press.key, press.modifiers).Run();
        }
        Check();
    }

    void Check()
    {
        const std::string broken = BrokenCharacter();
        if (!broken.empty())
            ADD_FAILURE() << broken << " in round " << fRound << " after" << fLog.str();
    }

    /// Undoes or redoes by the Edit menu's commands while it can; the state after each step must hold whole
    /// characters.
    void UndoOrRedoAll(bool inRedo)
    {
        for (int count = 0; inRedo ? RUVCanRedo(Object(), nullptr) : RUVCanUndo(Object(), nullptr); ++count) {
            ASSERT_LT(count, kMostInARow) << (inRedo ? "redo" : "undo") << " after" << fLog.str();
            Command(inRedo ? kRedoCommand : kUndoCommand);
            fLog << (inRedo ? " [Redo]" : " [Undo]");
            Check();
        }
    }

    void ExpectNow(const State& inState, const std::string& inWhen) const
    {
        const State now = Now();
        EXPECT_EQ(now.text, inState.text) << inWhen << ":" << fLog.str();
        EXPECT_EQ(now.looks, inState.looks) << inWhen << ":" << fLog.str();
    }

    std::mt19937 fRandom { kSeed };
    int fRound = 0;
    std::ostringstream fLog;
};

}

TEST_F(WholeCharactersTest, EveryStepAndItsUndoAndRedoKeepWholeCharacters)
{
    for (int& round = fRound; round < kRounds && !HasFailure(); ++round) {
        RUVClearUndo(Object());
        fLog.str({});
        const State before = Now();
        for (int step = 0; step < kStepsPerRound && !HasFailure(); ++step)
            Step();
        // Steps that were undone last are done again first, so that undoing from there goes back to the start.
        UndoOrRedoAll(true);
        const State after = Now();
        UndoOrRedoAll(false);
        ExpectNow(before, "undone, round " + std::to_string(round));
        UndoOrRedoAll(true);
        ExpectNow(after, "redone, round " + std::to_string(round));
    }
}
