// Type-select: keys build a prefix that times out, and the prefix finds the item whose name answers it.

#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/TypeSelection.h>

#include <Platform/Scripts.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives type-select from both ends: synthetic key events build a prefix record, and a callback
// feeds item names to the search. Typed makes the record, and Find passes it with a List to
// TypeSelectFindItem, which calls NameOf for names by item number, counted from 1. The List
// travels as the callback's data pointer and also notes requests outside its range. Key timing and
// the key script decide whether a prefix grows or restarts, so the tests control both.
struct List {
    std::vector<std::string> names; ///< An empty one is an item without a name.
    // Holds a length byte and the characters for each item. NameOf returns pointers into these
    // buffers, so they must outlive the callback; separate buffers keep one name intact while
    // another is fetched.
    std::vector<std::vector<UInt8>> counted;
    bool askedOutside = false; ///< Whether the search asked for an item that the list lacks.
};

Boolean NameOf(SInt16 inItem, ScriptCode* outScript, StringPtr* outName, void* inData)
{
    auto& list = *static_cast<List*>(inData);
    if (inItem < 1 || inItem > static_cast<SInt16>(list.names.size())) {
        list.askedOutside = true;
        return false;
    }
    *outScript = smRoman;
    const std::string& name = list.names[inItem - 1];
    // An unnamed item still succeeds, with a null name; false is kept for numbers outside the
    // list.
    if (name.empty()) {
        *outName = nullptr;
        return true;
    }
    auto& bytes = list.counted[inItem - 1];
    // The length must fit in one byte, so names may have at most 255 characters. "Banana" becomes
    // 6 followed by its six letters.
    bytes.assign(1, static_cast<UInt8>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    *outName = bytes.data();
    return true;
}

EventRecord Key(char inCharacter, UInt32 inWhen, EventModifiers inModifiers = 0)
{
    // The cast to UInt8 keeps a negative char from spreading its sign into the upper bytes of the
    // message.
    return { keyDown, static_cast<UInt8>(inCharacter), inWhen, {}, inModifiers };
}

TypeSelectRecord Typed(std::string_view inText)
{
    TypeSelectRecord record {};
    TypeSelectClear(&record);
    // Keys come one tick apart, which stays within the allowed pause whenever the key threshold is
    // at least 1.
    UInt32 when = 1000;
    for (const char character : inText) {
        const EventRecord event = Key(character, when++);
        TypeSelectNewKey(&event, &record);
    }
    return record;
}

SInt16 Find(std::string_view inTyped, SInt16 inMode, List& ioList)
{
    // NameOf indexes counted without a check of its own, so it needs an entry for every name
    // before the search starts.
    ioList.counted.resize(ioList.names.size());
    const TypeSelectRecord record = Typed(inTyped);
    const IndexToStringUPP proc = NewIndexToStringUPP(NameOf);
    const SInt16 item = TypeSelectFindItem(&record, static_cast<SInt16>(ioList.names.size()), inMode, proc, &ioList);
    DisposeIndexToStringUPP(proc);
    return item;
}

TEST(TypeSelectTest, TypedTextFindsTheItemThatAnswersIt)
{
    // Ignoring case, the names sort as apricot (4), Banana (3), bandit (6), cherry (1), date (5).
    // "BAND" falls after Banana, so the next item is 6; "d" falls just before date, so the
    // previous one is 1. Nothing follows "z", which therefore gives the last name, 5.
    List list { { "cherry", "", "Banana", "apricot", "date", "bandit" } };
    const struct {
        std::string_view typed;
        SInt16 mode;
        SInt16 item;
    } cases[] = {
        { "b", selectNextItem, 3 },
        { "banana", selectNextItem, 3 },
        { "BAND", selectNextItem, 6 },
        { "c", selectNextItem, 1 },
        { "z", selectNextItem, 5 },
        { "", selectNextItem, 5 },
        { "", selectPrevItem, 5 },
        { "", selectFirstItem, 4 },
        { "d", selectPrevItem, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find(c.typed, c.mode, list), c.item) << "'" << c.typed << "' in mode " << c.mode;

    List unnamed { { "", "" } };
    EXPECT_EQ(Find("a", selectNextItem, unnamed), 0);
}

TEST(TypeSelectTest, SearchOfTheLargestListEndsAfterItsLastItem)
{
    // 32767 is the largest SInt16, so an item number stepped past it no longer fits. NameOf would
    // record such a request in askedOutside, even if the search still returned the right item.
    List list { std::vector<std::string>(32767, "a") };
    list.names.back() = "b";
    EXPECT_EQ(Find("b", selectNextItem, list), 32767);
    EXPECT_EQ(Find("z", selectNextItem, list), 32767);
    EXPECT_FALSE(list.askedOutside);
}

TEST(TypeSelectTest, KeysBuildAPrefixUntilAPauseOrAClearingKey)
{
    TypeSelectRecord record = Typed("ab");
    ASSERT_EQ(record.tsrKeyStrokes[0], 2);
    // The threshold is held to 0 through 60 and doubled: 24 allows 48 ticks, while 90 allows 120.
    const UInt32 pause = 2u * std::clamp<SInt16>(LMGetKeyThresh(), 0, 60);
    EventRecord event = Key('c', record.tsrLastKeyTime + pause);
    EXPECT_TRUE(TypeSelectNewKey(&event, &record));
    EXPECT_EQ(record.tsrKeyStrokes[0], 3) << "a pause of twice the threshold keeps the prefix";
    event = Key('d', record.tsrLastKeyTime + pause + 1);
    EXPECT_TRUE(TypeSelectNewKey(&event, &record));
    EXPECT_EQ(record.tsrKeyStrokes[0], 1) << "a longer one starts again";

    for (const EventRecord clearing :
        { Key(kBackspaceCharCode, event.when), Key(kEscapeCharCode, event.when), Key('x', event.when, cmdKey) }) {
        // A fresh prefix is needed each time, since the previous clearing key emptied the record.
        // Command-x must leave length 0, not 1: it clears without being added.
        record = Typed("ab");
        EXPECT_FALSE(TypeSelectNewKey(&clearing, &record));
        EXPECT_EQ(record.tsrKeyStrokes[0], 0);
    }
    record = Typed("ab");
    const intptr_t keyScript = GetScriptManagerVariable(smKeyScript);
    SetScriptManagerVariable(smKeyScript, smJapanese);
    // One tick is too short a gap to restart the prefix by time, so the script change accounts for
    // the restart.
    event = Key('c', record.tsrLastKeyTime + 1);
    EXPECT_TRUE(TypeSelectNewKey(&event, &record));
    // Put back before further typing, because the record takes its script from this process-wide
    // variable.
    SetScriptManagerVariable(smKeyScript, keyScript);
    EXPECT_EQ(record.tsrKeyStrokes[0], 1) << "a key in another key script starts again";
    EXPECT_EQ(record.tsrScript, smJapanese);

    EventRecord mouse = Key('a', 0);
    mouse.what = mouseDown;
    EXPECT_FALSE(TypeSelectNewKey(&mouse, &record));

    // 63 characters fill the prefix. One more is refused and changes neither the length nor the
    // last character, rather than replacing it or starting again.
    record = Typed(std::string(63, 'q'));
    EXPECT_EQ(record.tsrKeyStrokes[0], 63);
    event = Key('r', record.tsrLastKeyTime + 1);
    EXPECT_FALSE(TypeSelectNewKey(&event, &record));
    EXPECT_EQ(record.tsrKeyStrokes[0], 63);
    EXPECT_EQ(record.tsrKeyStrokes[63], 'q');
}

TEST(TypeSelectTest, ComparisonGoesByScriptThenBySorting)
{
    const TypeSelectRecord record = Typed("abc");
    // The literals are split after the length byte because a, b, c and their capitals are hex
    // digits, which would otherwise be read as part of the \x escape.
    Str255 same = "\x03"
                  "abc",
           later = "\x03"
                   "ABD",
           earlier = "\x02"
                     "ab";
    EXPECT_EQ(TypeSelectCompare(&record, smRoman, same), 0);
    // The sign describes the typed text relative to the name: "abc" sorts before "ABD", giving -1,
    // and after "ab", giving 1.
    EXPECT_EQ(TypeSelectCompare(&record, smRoman, later), -1);
    EXPECT_EQ(TypeSelectCompare(&record, smRoman, earlier), 1);
    EXPECT_NE(TypeSelectCompare(&record, smJapanese, same), 0) << "another script sorts apart";
}

}
