// The keyboard-layout compiler: documents become key-translation data that types what they say, and every fault
// in a document is reported and fails the compilation.

#include "TestLayouts.h"

#include "Foundation/FailingAllocations.h"
#include "Keyboards/Source/Compiler/UchrElements.h"
#include "Support/Growth.h"
#include "Support/TestFolder.h"

#include <Platform/KyURL.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

using namespace KeyboardTests;

namespace {

// The header takes 12 bytes: two UInt16 fields at 0 and 2, then the feature-info offset at 4 and
// the number of type headers at 8. A type header is 28 bytes, so with two of them the next section
// starts at 12 + 2 × 28 = 68.
constexpr size_t kTypeHeaders = 12, kTypeHeaderSize = 28;
// Positions within a type header. The values found there are offsets from the start of the whole
// data, and 0 means that the section is absent.
constexpr size_t kStatesField = 16, kTerminatorsField = 20, kSequencesField = 24;

/// A keyboard around the given parts; the defaults make a document that compiles.
std::string Document(std::string_view inKeyMapSets =
                         R"(<keyMapSet id="k"><keyMap index="0"><key code="0" output="a"/></keyMap></keyMapSet>)",
    std::string_view inAfter = "",
    std::string_view inModifierMaps =
        R"(<modifierMap id="m" defaultIndex="0"><keyMapSelect mapIndex="0"><modifier keys=""/></keyMapSelect></modifierMap>)",
    std::string_view inAttributes = R"(group="0" id="7" name="T")")
{
    std::string text = "<keyboard ";
    text += inAttributes;
    // The layout names the modifier map "m" and the key-map set "k", so parts passed in must use
    // these ids unless a test wants the reference to fail.
    text += R"(><layouts><layout first="0" last="255" modifiers="m" mapSet="k"/></layouts>)";
    // The modifier maps go before the key-map sets although they are a later parameter: the
    // compiler refuses a modifierMap that follows a keyMapSet.
    text += inModifierMaps;
    text += inKeyMapSets;
    text += inAfter;
    text += "</keyboard>";
    return text;
}

// A set "k" with the single table 0, which fits the mapSet reference in Document.
std::string KeyMap(std::string_view inKeys)
{
    return std::string(R"(<keyMapSet id="k"><keyMap index="0">)") + std::string(inKeys) + "</keyMap></keyMapSet>";
}

/// What the compiler prints for a document, and the status.
std::pair<SInt32, std::string> Messages(const std::string& inXML)
{
    testing::internal::CaptureStderr();
    const Compiled compiled = Compile(inXML);
    // The messages are fetched after the compilation has ended, and fetching them also ends the
    // capture, so each call must finish before another starts one.
    return { compiled.status, testing::internal::GetCapturedStderr() };
}

// Follows the offsets of the first type header: at 12 the table set, at 8 within the set a UInt32
// offset for each table, then two bytes for each key code. Code 50 in table 1 is thus read 100
// bytes into the table whose offset stands at set + 12. The raw value is returned, with its
// sequence or action bits still in place.
UInt16 KeyValue(const std::vector<UInt8>& inData, UInt16 inCode, UInt32 inTable = 0)
{
    const size_t set = Field<UInt32>(inData, kTypeHeaders + 12);
    const size_t table = Field<UInt32>(inData, set + 8 + inTable * 4);
    return Field<UInt16>(inData, table + inCode * 2);
}

TEST(CompilerTest, CompiledLayoutTypesItsKeysAndDeadKeys)
{
    const Compiled compiled = Compile(kAccentLayout);
    ASSERT_EQ(compiled.status, 0);
    EXPECT_EQ(Field<UInt16>(compiled.data, 0), 0x1002);
    EXPECT_EQ(Field<UInt16>(compiled.data, 2), 0x0100);
    EXPECT_EQ(compiled.group, 0);
    EXPECT_EQ(compiled.id, 5000);
    EXPECT_EQ(compiled.name, "Accent Keys");
    ASSERT_EQ(UCKeyboardLayoutCheck(compiled.data.data(), compiled.data.size()), noErr);
    // The size worked out from the offsets must be the whole of the data, with no bytes left over
    // at the end.
    EXPECT_EQ(UCKeyboardLayoutGetSize(LayoutOf(compiled.data), compiled.data.size()), compiled.data.size());
    // Told a size short of the data, the calls read nothing past it and refuse it.
    const size_t cut = compiled.data.size() - 2;
    EXPECT_EQ(UCKeyboardLayoutGetSize(LayoutOf(compiled.data), cut), 0u);
    UniChar unit = 0;
    UniCharCount length = 0;
    UInt32 cutState = 0;
    // The same cut is tried on translation, which has to check the size itself and not rely on the
    // caller having asked UCKeyboardLayoutCheck first.
    EXPECT_EQ(UCKeyTranslate(LayoutOf(compiled.data), cut, 0, kUCKeyActionDown, 0, 0, 0, &cutState, 1, &length, &unit),
        kUCInvalidKeyLayoutErr);

    // The keys of a case are pressed in order, each with its own modifiers. A dead key followed by
    // a key it combines with gives one character; followed by any other key here, it gives the
    // accent first, as with option-E and then shift-A, "´A". Pressed twice, it gives the accent
    // once.
    const struct {
        std::vector<std::pair<UInt16, UInt32>> keys;
        std::u16string typed;
    } cases[] = {
        { { { kKeyA, 0 } }, u"a" },
        { { { kKeyA, kShift } }, u"A" },
        { { { kKeyA, kRightShift } }, u"A" },
        { { { kKeyA, kShift | kCaps } }, u"A" },
        { { { kKeyA, kCaps } }, u"a" },
        { { { kKeyS, 0 } }, u"\b" },
        { { { kKeyD, 0 } }, u"\U0001F600" },
        { { { kKeyA, kOption } }, u"a" },
        { { { kKeyE, kOption }, { kKeyE, 0 } }, u"\u00E9" },
        { { { kKeyE, kOption }, { kKeyA, 0 } }, u"\u00E1" },
        { { { kKeyE, kOption }, { kKeySpace, 0 } }, u"\u00B4 " },
        { { { kKeyE, kOption }, { kKeyE, kOption } }, u"\u00B4" },
        { { { kKeyE, kOption }, { kKeyA, kShift } }, u"\u00B4A" },
    };
    for (const auto& c : cases) {
        // Shared by the keys of one case, because the pending accent lives in it between presses,
        // and fresh for the next case so that nothing leaks over.
        UInt32 state = 0;
        std::u16string typed;
        // A failed translation adds a visible marker, so the comparison below shows which part
        // went wrong instead of a shorter string.
        for (const auto& [key, modifiers] : c.keys)
            typed += Type(compiled.data, key, modifiers, state).value_or(u"<failed>");
        EXPECT_EQ(typed, c.typed) << "after " << c.keys.size() << " keys, the first " << c.keys[0].first;
        // Each sequence here ends with the dead key used up, including the one that presses it
        // twice.
        EXPECT_EQ(state, 0u);
    }
}

TEST(CompilerTest, DeadKeyStateLastsUntilTheNextKeyDown)
{
    const Compiled compiled = Compile(kAccentLayout);
    ASSERT_EQ(compiled.status, 0);
    UInt32 state = 0;
    EXPECT_EQ(Type(compiled.data, kKeyE, kOption, state), u"");
    // Kept to compare with later: the calls that follow must neither use up nor change the pending
    // accent.
    const UInt32 pending = state;
    EXPECT_NE(pending, 0u);
    // A key going up gives its own characters, and a dead key its accent, without using or changing the state.
    EXPECT_EQ(Type(compiled.data, kKeyE, kOption, state, 0, kUCKeyActionUp), u"\u00B4");
    EXPECT_EQ(Type(compiled.data, kKeyA, 0, state, 0, kUCKeyActionUp), u"a");
    // With the no-dead-keys option the key types a plain "a", where a normal press in this state
    // would give "á", and the pending accent stays.
    EXPECT_EQ(Type(compiled.data, kKeyA, 0, state, kUCKeyTranslateNoDeadKeysMask), u"a");
    EXPECT_EQ(Type(compiled.data, kKeyE, kOption, state, 0, kUCKeyActionDisplay), u"\u00B4");
    EXPECT_EQ(state, pending);
    // The last argument leaves room for one unit, while the accent and the space need two. Since
    // the state survives the failure, the same press succeeds below once there is room.
    EXPECT_EQ(Type(compiled.data, kKeySpace, 0, state, 0, kUCKeyActionDown, 1), std::nullopt);
    EXPECT_EQ(state, pending) << "output that does not fit changes nothing";
    EXPECT_EQ(Type(compiled.data, kKeySpace, 0, state), u"\u00B4 ");
    EXPECT_EQ(state, 0u);

    UniCharCount longest = 0;
    EXPECT_EQ(UCKeyboardLayoutStringMax(LayoutOf(compiled.data), compiled.data.size(), &longest), noErr);
    // U+1F600 on the D key takes two UTF-16 units by itself, so the count is in units and not in
    // characters.
    EXPECT_EQ(longest, 2u);
}

TEST(CompilerTest, BlockWithoutActionsHasNoSharedSections)
{
    const Compiled compiled = Compile(Document());
    ASSERT_EQ(compiled.status, 0);
    EXPECT_EQ(Field<UInt32>(compiled.data, 4), 0u) << "no feature info without maxout";
    EXPECT_EQ(Field<UInt32>(compiled.data, 8), 1u);
    // Without actions, terminators or multi-unit outputs, the three offsets stay 0 instead of
    // pointing to empty sections.
    for (const size_t field : { kStatesField, kTerminatorsField, kSequencesField })
        EXPECT_EQ(Field<UInt32>(compiled.data, kTypeHeaders + field), 0u);
    UniCharCount longest = 0;
    EXPECT_EQ(UCKeyboardLayoutStringMax(LayoutOf(compiled.data), compiled.data.size(), &longest), noErr);
    EXPECT_EQ(longest, 1u);
}

TEST(CompilerTest, FeatureInfoFollowsTheTypeHeaders)
{
    // The map and set parts are left empty here and put in below, so that the single default
    // layout can be exchanged for two.
    std::string xml = Document("", "", "", R"(group="0" id="7" name="T" maxout="4")");
    const std::string layouts =
        R"(<layouts><layout first="0" last="9" modifiers="m" mapSet="k"/><layout first="10" last="20" modifiers="m" mapSet="k"/></layouts>)";
    // The 10 is the length of "</layouts>", so the closing tag is replaced along with the rest of
    // the element.
    xml.replace(xml.find("<layouts>"), xml.find("</layouts>") + 10 - xml.find("<layouts>"), layouts);
    // The modifier map is placed before the key-map set, as the compiler demands, and both go
    // after the new layouts.
    xml.insert(xml.find("</keyboard>"),
        R"(<modifierMap id="m" defaultIndex="0"><keyMapSelect mapIndex="0"><modifier keys="shift"/></keyMapSelect></modifierMap>)"
        R"(<keyMapSet id="k"><keyMap index="0"><key code="50" output="x"/></keyMap><keyMap index="1"><key code="127" output="y"/></keyMap></keyMapSet>)");
    const Compiled compiled = Compile(xml);
    ASSERT_EQ(compiled.status, 0);
    // 68 is 12 bytes of header and two type headers of 28 bytes each.
    EXPECT_EQ(Field<UInt32>(compiled.data, 4), 68u);
    EXPECT_EQ(Field<UInt16>(compiled.data, 68), 0x2001);
    // The maxout attribute's 4 stands 4 bytes into the feature info, at 68 + 4.
    EXPECT_EQ(Field<UInt32>(compiled.data, 72), 4u);

    const size_t set = Field<UInt32>(compiled.data, kTypeHeaders + 12);
    // The highest key code in either table is 127, so both get 128 entries, although the first
    // defines nothing beyond 50.
    EXPECT_EQ(Field<UInt16>(compiled.data, set + 2), 128) << "every table as long as the longest";
    EXPECT_EQ(KeyValue(compiled.data, 50), u'x');
    // The filling after the last key of the shorter table is 0xFFFF, which types nothing.
    EXPECT_EQ(KeyValue(compiled.data, 51), 0xFFFF);
    EXPECT_EQ(KeyValue(compiled.data, 127, 1), u'y');

    const size_t map = Field<UInt32>(compiled.data, kTypeHeaders + 8);
    // The table runs from combination 0 to the highest one named. Shift is 2, which makes three
    // entries, and its own is the byte at 8 + 2.
    EXPECT_EQ(Field<UInt32>(compiled.data, map + 4), 3u) << "shift alone is combination 2";
    EXPECT_EQ(Field<UInt8>(compiled.data, map + 8 + 2), 0);
}

TEST(CompilerTest, ModifierKeywordsExpandToTheirCombinations)
{
    // The expected numbers add up single modifiers: command 1, shift 2, caps 4, option 8, right
    // shift 32, right option 64. A question mark allows the modifier without requiring it, so
    // "command anyOption?" gives 1, 1 + 8, 1 + 64 and 1 + 8 + 64. The count is the highest
    // combination plus one: 73 gives 74.
    const struct {
        std::string_view keys;
        std::vector<UInt32> combinations;
        UInt32 count;
    } cases[] = {
        { "shift", { 2 }, 3 },
        { "anyShift", { 2, 32, 34 }, 35 },
        { "shift caps?", { 2, 6 }, 7 },
        { "shift  caps?", { 2, 6 }, 7 },
        { "command anyOption?", { 1, 9, 65, 73 }, 74 },
    };
    for (const auto& c : cases) {
        const std::string maps =
            std::string(R"(<modifierMap id="m" defaultIndex="0"><keyMapSelect mapIndex="1"><modifier keys=")")
            + std::string(c.keys) + R"("/></keyMapSelect></modifierMap>)";
        // Two tables are needed so that the combinations named in the case, sent to table 1, can
        // be told from the rest, which fall to the default index 0.
        const Compiled compiled = Compile(Document(
            R"(<keyMapSet id="k"><keyMap index="0"><key code="0" output="a"/></keyMap><keyMap index="1"><key code="0" output="b"/></keyMap></keyMapSet>)",
            "", maps));
        ASSERT_EQ(compiled.status, 0) << c.keys;
        const size_t map = Field<UInt32>(compiled.data, kTypeHeaders + 8);
        ASSERT_EQ(Field<UInt32>(compiled.data, map + 4), c.count) << c.keys;
        for (UInt32 combination = 0; combination < c.count; ++combination) {
            const bool mapped = std::ranges::find(c.combinations, combination) != c.combinations.end();
            // The unnamed combinations are checked as well, since a keyword that expanded too far
            // would show up there.
            EXPECT_EQ(Field<UInt8>(compiled.data, map + 8 + combination), mapped ? 1 : 0)
                << c.keys << " at " << combination;
        }
    }
}

TEST(CompilerTest, LaterModifierElementsOverrideAndAnonymousActionsAllowMoreKeyMapSets)
{
    // Both selections cover shift alone, combination 2, and the second also covers shift with
    // caps, 2 + 4 = 6. Where they overlap, the later one wins.
    const std::string maps =
        R"(<modifierMap id="m" defaultIndex="0"><keyMapSelect mapIndex="1"><modifier keys="shift"/></keyMapSelect>)"
        R"(<keyMapSelect mapIndex="2"><modifier keys="shift caps?"/></keyMapSelect></modifierMap>)";
    // The action stands inside the key element, and a second keyMapSet may still follow it. After
    // a global actions element, a keyMapSet is refused; FaultsAreReportedAndFail has that case.
    const Compiled compiled =
        Compile(Document(KeyMap(R"(<key code="0"><action><when state="none" output="q"/></action></key>)")
                + R"(<keyMapSet id="l"><keyMap index="0"><key code="0" output="l"/></keyMap></keyMapSet>)",
            "", maps));
    ASSERT_EQ(compiled.status, 0);
    const size_t map = Field<UInt32>(compiled.data, kTypeHeaders + 8);
    EXPECT_EQ(Field<UInt32>(compiled.data, map + 4), 7u);
    EXPECT_EQ(Field<UInt8>(compiled.data, map + 8 + 2), 2) << "the later modifier decides shift alone";
    EXPECT_EQ(Field<UInt8>(compiled.data, map + 8 + 6), 2);
    EXPECT_EQ(Field<UInt8>(compiled.data, map + 8 + 4), 0) << "caps alone is no combination of either";
    // 0x4000 marks an action and the low bits hold its number, so this is action 0.
    EXPECT_EQ(KeyValue(compiled.data, 0), 0x4000);
}

TEST(CompilerTest, OutputsBecomeSequencesWhereTheirValuesWouldCollide)
{
    // The top two bits of a key's value tell its kind: 0x8000 a sequence, 0x4000 an action. U+4001
    // stored as it is would therefore read as action 1, so it has to become a sequence of one
    // unit.
    const Compiled compiled =
        Compile(Document(KeyMap(R"(<key code="0" output="abc"/><key code="1" output="abc"/>)"
                                R"(<key code="2" output="&#x4001;"/><key code="3" output="&amp;"/>)"
                                R"(<key code="4" output="&#x1F600;"/><key code="5" output=""/>)"),
            R"(<actions><action id="x"><when state="none" output="&#x4001;"/></action></actions>)"));
    ASSERT_EQ(compiled.status, 0);
    EXPECT_EQ(KeyValue(compiled.data, 0) & 0xC000, 0x8000);
    // Equal outputs must share one entry, which keeps the number of sequences down; that number is
    // limited.
    EXPECT_EQ(KeyValue(compiled.data, 0), KeyValue(compiled.data, 1)) << "one sequence for one string";
    EXPECT_EQ(KeyValue(compiled.data, 2) & 0xC000, 0x8000);
    EXPECT_EQ(KeyValue(compiled.data, 3), 0xFFFF) << "a named entity gives U+FFFF";
    EXPECT_EQ(KeyValue(compiled.data, 5), 0xFFFF);

    // The states section holds the number of records at 2 and their offsets from 4 on. This
    // follows the first of them, action "x".
    const size_t records = Field<UInt32>(compiled.data, kTypeHeaders + kStatesField);
    const size_t record = Field<UInt32>(compiled.data, records + 4);
    EXPECT_EQ(Field<UInt16>(compiled.data, record), 0x4001) << "in a state record the code unit itself";
    EXPECT_EQ(Field<UInt16>(compiled.data, record + 6), 0) << "no other states";

    const size_t sequences = Field<UInt32>(compiled.data, kTypeHeaders + kSequencesField);
    // The low 14 bits are the number of the sequence.
    const UInt16 face = KeyValue(compiled.data, 4) & 0x3FFF;
    // Sequence offsets are 16 bits wide and count from the start of their own section, unlike the
    // section offsets, which count from the start of the data.
    const size_t start = Field<UInt16>(compiled.data, sequences + 4 + face * 2);
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    EXPECT_EQ(Field<UInt16>(compiled.data, sequences + start), 0xD83D);
    EXPECT_EQ(Field<UInt16>(compiled.data, sequences + start + 2), 0xDE00);
    UInt32 state = 0;
    EXPECT_EQ(Type(compiled.data, 0, 0, state), u"abc");
}

TEST(CompilerTest, LiteralsInTheSequenceRangeAreForcedIntoSequencesWhenTooMany)
{
    // The first three outputs need sequences, and numbers 0 to 2 take the values 0x8000 to 0x8002.
    // The character U+8002, stored as it is, would then read as the third sequence and type "ef".
    const Compiled compiled = Compile(Document(KeyMap(
        R"(<key code="0" output="ab"/><key code="1" output="cd"/><key code="2" output="ef"/><key code="3" output="&#x8002;"/>)")));
    ASSERT_EQ(compiled.status, 0);
    EXPECT_NE(KeyValue(compiled.data, 3), 0x8002);
    UInt32 state = 0;
    // Whatever value the key was given, typing has to bring back the character itself.
    EXPECT_EQ(Type(compiled.data, 3, 0, state), u"\x8002");
    // Moving the character into a sequence must not disturb the sequences that were there before
    // it.
    EXPECT_EQ(Type(compiled.data, 2, 0, state), u"ef");
}

TEST(CompilerTest, ActionsAreNumberedInTheOrderTheyAreMet)
{
    const Compiled compiled = Compile(Document(
        KeyMap(R"(<key code="0"><action><when state="none" output="q"/></action></key><key code="1" action="named"/>)"),
        R"(<actions><action id="named"><when state="none" output="n"/><when state="2" through="4" output="r" next="10" multiplier="3"/><when state="7" output="s"/></action></actions>)"
        R"(<terminators><when state="2" output="t"/><when state="4" output="u"/></terminators>)"));
    ASSERT_EQ(compiled.status, 0);
    // The action embedded in key 0 is met first and becomes action 0; "named", met at key 1,
    // becomes action 1, although its definition comes later in the document.
    EXPECT_EQ(KeyValue(compiled.data, 0), 0x4000);
    EXPECT_EQ(KeyValue(compiled.data, 1), 0x4001);

    const size_t records = Field<UInt32>(compiled.data, kTypeHeaders + kStatesField);
    EXPECT_EQ(Field<UInt16>(compiled.data, records + 2), 2);
    // Offsets start at 4 and take 4 bytes each, so that of action 1 stands at 8.
    const size_t named = Field<UInt32>(compiled.data, records + 8);
    EXPECT_EQ(Field<UInt16>(compiled.data, named + 4), 2) << "two entries besides state none";
    // The entry for states 2 through 4 needs the range form, so the entry for the single state 7
    // is written in it too: one record has one form for all its entries.
    EXPECT_EQ(Field<UInt16>(compiled.data, named + 6), 2) << "all in range form";
    // Entries start at 8 within the record, each with its state first. The byte at 2 is the length
    // of the range, 4 - 2, and the byte at 3 is its multiplier.
    EXPECT_EQ(Field<UInt8>(compiled.data, named + 8 + 2), 2);
    EXPECT_EQ(Field<UInt8>(compiled.data, named + 8 + 3), 3);

    const size_t terminators = Field<UInt32>(compiled.data, kTypeHeaders + kTerminatorsField);
    // The table reaches up to the highest state with a terminator, here 4, and state n stands at n
    // - 1, since state 0 has none.
    EXPECT_EQ(Field<UInt16>(compiled.data, terminators + 2), 4);
    // States 1 and 3 have no terminator and are filled with 0xFFFF.
    const UInt16 expected[] = { 0xFFFF, u't', 0xFFFF, u'u' };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Field<UInt16>(compiled.data, terminators + 4 + i * 2), expected[i]) << "state " << i + 1;

    // The state is set by hand, as no key of this layout leads into the range. State 3 is one step
    // past the range's start, so its next state is 10 + (3 - 2) × 3 = 13, and the output is given
    // at the same time.
    UInt32 state = 3;
    EXPECT_EQ(Type(compiled.data, 1, 0, state), u"r");
    EXPECT_EQ(state, 13u) << "next 10 plus one step of three";
    // Action 0 has no entry for state 4, so the dead key is closed by its terminator "u" and the
    // key then types what it does in state none.
    state = 4;
    EXPECT_EQ(Type(compiled.data, 0, 0, state), u"uq") << "the terminator before the key's own output";
}

TEST(CompilerTest, NamedStatesFollowEveryNumberedOne)
{
    const Compiled compiled = Compile(Document(KeyMap(R"(<key code="0" action="go"/><key code="1" action="land"/>)"),
        R"(<actions><action id="go"><when state="none" next="named"/><when state="1" next="5"/></action>)"
        R"(<action id="land"><when state="none" output="x"/><when state="named" output="y"/><when state="5" output="z"/></action></actions>)"));
    ASSERT_EQ(compiled.status, 0);
    UInt32 state = 0;
    EXPECT_EQ(Type(compiled.data, 0, 0, state), u"");
    // The highest number used in the document is 5, and it appears only as a next state, yet it
    // counts: "named" must not share a number with it.
    EXPECT_EQ(state, 6u);
    EXPECT_EQ(Type(compiled.data, 1, 0, state), u"y");
    // Starts from the numbered state directly, to show that 5 and "named" lead to different
    // outputs.
    state = 5;
    EXPECT_EQ(Type(compiled.data, 1, 0, state), u"z");

    // A range's next states run up to next + (through - state) × multiplier: 10 + 2 × 3.
    const Compiled ranged = Compile(Document(KeyMap(R"(<key code="0" action="go"/><key code="1" action="land"/>)"),
        R"(<actions><action id="go"><when state="none" next="named"/><when state="2" through="4" next="10" multiplier="3"/></action>)"
        R"(<action id="land"><when state="none" output="x"/><when state="named" output="y"/></action></actions>)"));
    ASSERT_EQ(ranged.status, 0);
    state = 0;
    EXPECT_EQ(Type(ranged.data, 0, 0, state), u"");
    // The range's last next state is 16, so the first free number is 17. Counting just the written
    // 10 would give "named" a number that the range also reaches.
    EXPECT_EQ(state, 17u);
}

TEST(CompilerTest, RelativeKeyMapTakesWhatItLacksFromItsBase)
{
    // The set "base" is used by no layout itself; it is there for the relative map to draw on.
    // Code 12 is taken from it, code 13 is replaced, and code 14, which neither defines, types
    // nothing.
    const Compiled compiled = Compile(Document(
        R"(<keyMapSet id="base"><keyMap index="0"><key code="12" output="b"/><key code="13" output="c"/></keyMap></keyMapSet>)"
        R"(<keyMapSet id="k"><keyMap index="0" baseMapSet="base" baseIndex="0"><key code="13" output="o"/></keyMap></keyMapSet>)"));
    ASSERT_EQ(compiled.status, 0);
    UInt32 state = 0;
    EXPECT_EQ(Type(compiled.data, 12, 0, state), u"b");
    EXPECT_EQ(Type(compiled.data, 13, 0, state), u"o");
    EXPECT_EQ(Type(compiled.data, 14, 0, state), u"");
}

TEST(CompilerTest, CommentsAndInstructionsBeforeTheKeyboardChangeNothing)
{
    const Compiled plain = Compile(Document());
    ASSERT_EQ(plain.status, 0);
    const Compiled dressed = Compile("<!-- made by hand --><?layout-tool version=\"2\"?>" + Document());
    ASSERT_EQ(dressed.status, 0);
    // The whole data is compared, so not even an offset or a count may differ.
    EXPECT_EQ(dressed.data, plain.data);
    EXPECT_EQ(dressed.name, plain.name);
}

TEST(CompilerTest, FaultsAreReportedAndFail)
{
    // Spelled out although it equals Document's default, because some cases need it after the key
    // maps, where it is out of place.
    const std::string mods =
        R"(<modifierMap id="m" defaultIndex="0"><keyMapSelect mapIndex="0"><modifier keys=""/></keyMapSelect></modifierMap>)";
    const std::string keys = KeyMap(R"(<key code="0" output="a"/>)");
    // The action starts with a correct entry for state none, and its key refers to it, so a fault
    // can come just from the entries that a case adds.
    const auto action = [&](std::string_view inWhens) {
        return Document(KeyMap(R"(<key code="0" action="x"/>)"),
            std::string(R"(<actions><action id="x"><when state="none" output="a"/>)") + std::string(inWhens)
                + "</action></actions>");
    };
    // Limits are tried one step beyond: 1 through 257 spans 256 where 255 is the most, and state
    // 65536 follows the last permitted 65,535. An element counts as empty by its form: a when
    // written with a separate closing tag is refused as not empty, while a keyMap closed that way
    // gets past "cannot be empty" and fails on its base reference instead.
    const struct {
        std::string xml;
        std::string_view message;
    } cases[] = {
        { "not xml at all", "XML parse error (" },
        { R"(<layouts/>)", "Unexpected tag \"layouts\" in XML file\n" },
        { Document() + Document(), "XML parse error (" },
        { "<!-- nothing -->", "XML parse error (" },
        { Document("", "", mods), "keyboard element missing required subelements\n" },
        { Document(keys, "", mods, R"(group="0" name="T")"), "keyboard element missing required attribute\n" },
        { Document(keys + mods), "modifierMap element in illegal position\n" },
        { Document(
              R"(<keyMapSet id="k"><keyMap index="0"><key code="0" output="a"/></keyMap><keyMap index="2"><key code="0" output="a"/></keyMap></keyMapSet>)"),
            "keyMapSet: gap in table numbers\n" },
        { Document(KeyMap(R"(<key code="255" output="a"/><key code="255" output="b"/>)")),
            "More than one key with keycode 255\n" },
        { Document(KeyMap(R"(<key code="1" action="x" output="a"/>)")), "key has both output and action attributes\n" },
        { Document(KeyMap(R"(<key code="-5" output="a"/>)")), "Negative virtual key code -5 for key\n" },
        { Document(KeyMap(R"(<key output="a"/>)")), "No virtual key code specified for key\n" },
        { Document(R"(<keyMapSet id="k"><keyMap index="0" baseMapSet="k" baseIndex="0"/></keyMapSet>)"),
            "keyMap cannot be empty\n" },
        { Document(R"(<keyMapSet id="k"><keyMap index="0" baseMapSet="k" baseIndex="7"></keyMap></keyMapSet>)"),
            "Relative keyMap references undefined table index 7\n" },
        { Document(keys, "",
              R"(<modifierMap id="m" defaultIndex="0"><keyMapSelect mapIndex="0"><modifier keys="shft"/></keyMapSelect></modifierMap>)"),
            "Illegal modifier \"shft\" in modifier element\n" },
        { Document(keys, R"(<actions><action id="x"><when state="none" output="a"/></action></actions>)" + keys),
            "keyMapSet element in illegal position\n" },
        { action(R"(<when state="none" through="3"/>)"),
            "when element specifies state \"none\" (zero) and is a range\n" },
        { action(R"(<when state="" through="2"/>)"), "when element specifies state \"none\" (zero) and is a range\n" },
        { action(R"(<when state="named" through="3" output="a"/>)"),
            "when element specifying a range must specify state numerically\n" },
        { action(R"(<when output="a"/>)"), "when element must have state attribute\n" },
        { action(R"(<when state="1" output="a"></when>)"), "when element must be empty\n" },
        { action(R"(<when state="1" colour="red"/>)"), "Unknown attribute \"colour\" on when element\n" },
        { action(R"(<key code="1"/>)"), "Unexpected element \"key\" in action element\n" },
        { Document(KeyMap(R"(<key code="0" action="x"/>)"), R"(<actions><action id="x"></action></actions>)"),
            "action element cannot be empty\n" },
        { Document(KeyMap(R"(<key code="0" action="x"/>)"), R"(<actions><action id="x"/></actions>)"),
            "action element cannot be empty\n" },
        { Document(keys, R"(<actions><action><when state="none" output="a"/></action></actions>)"),
            "Global action must have a name\n" },
        { Document(keys, R"(<actions/>)"), "actions element cannot be empty\n" },
        { Document(keys, R"(<terminators/>)"), "terminators element cannot be empty\n" },
        { Document(keys, R"(<terminators><when state="1" next="2" output="a"/></terminators>)"),
            "non-terminal or state 0 when element in terminators section\n" },
        { Document(keys, R"(<terminators><when state="1" through="2" output="a"/></terminators>)"),
            "non-terminal or state 0 when element in terminators section\n" },
        { Document(keys, R"(<terminators><when state="1"/></terminators>)"),
            "non-terminal or state 0 when element in terminators section\n" },
        { action(R"(<when state="3" through="1"/>)"), "when element has invalid range\n" },
        { action(R"(<when state="1" next="nowhere"/>)"), "Reference to undefined next state \"nowhere\"\n" },
        { action(R"(<when state="1" next="none"/>)"), "Reference to undefined next state \"none\"\n" },
        { action(R"(<when state="1" through="3" next="named"/><when state="named" output="q"/>)"),
            "when element specifying range must have numeric next state\n" },
        { action(R"(<when state="2" through="4" multiplier="2" output="ab"/>)"),
            "when element with range or multiplier cannot have anonymous character sequence\n" },
        { action(R"(<when state="2" through="4" multiplier="-2" output="a"/>)"),
            "when element has a negative multiplier\n" },
        { action(R"(<when state="3" output="a"/><when state="3" output="b"/>)"),
            "Duplicate or overlapping when states for action \"x\"\n" },
        { action(R"(<when state="2" through="4" output="a"/><when state="3" output="b"/>)"),
            "Duplicate or overlapping when states for action \"x\"\n" },
        { action(R"(<when state="1" through="257" output="a"/>)"), "Range exceeds 255 in when entry\n" },
        { action(R"(<when state="65536" output="a"/>)"),
            "Highest state number referenced (65536) exceeds implementation limit of 65,535\n" },
        { Document(KeyMap(R"(<key code="0" action="x"/>)"),
              R"(<actions><action id="x"><when state="none"/></action><action id="x"><when state="none"/></action></actions>)"),
            "More than one action with name \"x\"\n" },
        { Document(KeyMap(R"(<key code="0"><action id="y"><when state="none"/></action></key>)")),
            "Named actions cannot be embedded in a key element\n" },
        { Document(KeyMap(R"(<key code="0" action="missing"/>)")), "Reference to undefined action \"missing\"\n" },
        { Document(KeyMap(R"(<key code="0" action="x"/>)"),
              R"(<actions><action id="x"><when state="1" output="a"/></action></actions>)"),
            "Action does not have correct when entry for state \"none\" (zero)\n" },
        { action(R"(<when state="2" through="4" multiplier="300" output="a"/>)"),
            "Multiplier exceeds 255 in when entry\n" },
        { Document(KeyMap(R"(<key code="1" output="a" action="x"/>)")), "key has both output and action attributes\n" },
        { Document(KeyMap(R"(<key code="1" output="a"><action><when state="none"/></action></key>)")),
            "key specifies both result and anonymous action\n" },
        { [&] {
             std::string xml = Document();
             // The first match is the one in the layout element, since the layouts come first in
             // the document. The 10 is the length of mapSet="k", so the set itself keeps its id
             // and only the reference breaks.
             xml.replace(xml.find(R"(mapSet="k")"), 10, R"(mapSet="nowhere")");
             return xml;
         }(),
            "Reference to undefined keyMapSet \"nowhere\"\n" },
        { Document(R"(<keyMapSet id="k"><keyMap index="0" baseMapSet="gone" baseIndex="0"></keyMap></keyMapSet>)"),
            "Relative keyMap references undefined mapSet \"gone\"\n" },
        { Document(
              R"(<keyMapSet id="k"><keyMap index="0" baseIndex="0"><key code="0" output="a"/></keyMap></keyMapSet>)"),
            "baseKeyMap and baseIndex attributes must appear together\n" },
        { Document(keys, R"(<terminators><when state="none" output="a"/></terminators>)"),
            "non-terminal or state 0 when element in terminators section\n" },
        { Document(keys, R"(<terminators><when state="1" output="a"/><when state="1" output="b"/></terminators>)"),
            "More than one terminator for the same state\n" },
        { Document(keys, "",
              R"(<modifierMap id="zz" defaultIndex="0"><keyMapSelect mapIndex="0"><modifier keys=""/></keyMapSelect></modifierMap>)"),
            "Reference to undefined modifierMap \"m\"\n" },
        { [&] {
             std::string xml = Document();
             // Takes out the 12 characters up to the end of the self-closing tag and closes the
             // element separately. It still has no content, but the compiler asks for the
             // self-closing form.
             xml.replace(xml.find(R"(mapSet="k"/>)"), 12, R"(mapSet="k"></layout>)");
             return xml;
         }(),
            "layout element must be empty\n" },
    };
    for (const auto& c : cases) {
        const auto [status, messages] = Messages(c.xml);
        EXPECT_EQ(status, -1) << c.xml;
        // The message is searched for together with the compiler's prefix but need not stand
        // alone, so further messages about the same document do not fail a case.
        EXPECT_NE(messages.find(std::string("uchr XML compiler: ") + std::string(c.message)), std::string::npos)
            << c.xml << "\nprinted: " << messages;
    }
}

TEST(CompilerTest, FailureLeavesTheOutputsAlone)
{
    KyDataRef data = nullptr;
    // Neither number is what the document holds, group 0 and id 7, so a write to either would be
    // noticed.
    SInt32 group = 11, id = 12;
    KyStringRef name = nullptr;
    testing::internal::CaptureStderr();
    // The document is well formed and its keyboard attributes are valid; the fault is an action
    // that is never defined. By then the compiler can know the group, id and name, yet it must not
    // hand them out.
    const std::string xml = Document(KeyMap(R"(<key code="0" action="missing"/>)"));
    EXPECT_EQ(CompileuchrData(MakeData(xml.data(), xml.size()).Get(), &data, &group, &id, &name), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(group, 11);
    EXPECT_EQ(id, 12);
}

TEST(CompilerTest, MemoryTooShortForTheCompilationFailsItAndLeavesTheOutputsAlone)
{
    constexpr std::size_t kMostAllocations = 4000;
    FailingAllocations::LoadTheUnwinder();
    const std::string xml = Document();
    // Made before the sweep, so that the failing allocations fall on the compilation and not on
    // its input.
    const Ref<KyDataRef> input = MakeData(xml.data(), xml.size());
    // The text libraries that the compiler's first run loads are loaded before memory runs short.
    ASSERT_EQ(Compile(xml).status, 0);
    SweepFailingAllocations("compiling a layout", kMostAllocations, [&](FailingRun& ioRun) {
        KyDataRef data = nullptr;
        SInt32 group = 11, id = 12;
        KyStringRef name = nullptr;
        // Neither success nor failure as the compiler reports them, so a status that was never set
        // ends in the failure branch below and is caught there.
        SInt32 status = 1;
        bool escaped = false;
        // The capture begins before memory runs short and is collected after it, which keeps the
        // capture's own needs out of the run.
        testing::internal::CaptureStderr();
        ioRun.During([&] {
            // An exception is caught within the run and only noted, so the capture is still ended
            // and the failure is reported with the number of allocations allowed.
            try {
                status = CompileuchrData(input, &data, &group, &id, &name);
            } catch (...) {
                escaped = true;
            }
            return status;
        });
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(escaped) << "after " << ioRun.Allowed();
        // There are two permitted outcomes: everything handed over, or status -1 with all four
        // outputs as they were. A success without a name, or a failure that had already set the
        // id, breaks one of the checks.
        if (status == 0) {
            EXPECT_NE(data, nullptr) << "after " << ioRun.Allowed();
            EXPECT_NE(name, nullptr) << "after " << ioRun.Allowed();
            EXPECT_EQ(id, 7) << "after " << ioRun.Allowed();
        } else {
            EXPECT_EQ(status, -1) << "after " << ioRun.Allowed();
            EXPECT_EQ(data, nullptr) << "after " << ioRun.Allowed();
            EXPECT_EQ(name, nullptr) << "after " << ioRun.Allowed();
            EXPECT_EQ(group, 11) << "after " << ioRun.Allowed();
            EXPECT_EQ(id, 12) << "after " << ioRun.Allowed();
        }
        // The results belong to the caller. They are released in whichever branch the run ended,
        // so that a failed check does not also leak.
        if (data != nullptr)
            KyRelease(data);
        if (name != nullptr)
            KyRelease(name);
    });
}

TEST(CompilerTest, TranslationRefusesDataThatIsCutShort)
{
    const Compiled compiled = Compile(kAccentLayout);
    ASSERT_EQ(compiled.status, 0);
    // Goes through each shorter length from 0 on, so that a cut falling inside a header, a table
    // or a section's offsets is refused wherever it lands.
    for (size_t size = 0; size < compiled.data.size(); ++size)
        EXPECT_EQ(UCKeyboardLayoutCheck(compiled.data.data(), size), kUCInvalidKeyLayoutErr) << size;
    std::vector<UInt8> twisted = compiled.data;
    // Changes the first byte of the key-table offset in the first type header. The length stays
    // right, so it is the offset that has to be found wrong.
    twisted[kTypeHeaders + 12] = 0xF0;
    EXPECT_EQ(UCKeyboardLayoutCheck(twisted.data(), twisted.size()), kUCInvalidKeyLayoutErr);
}

}

namespace {

TEST(CompilerTest, TreeDumpShowsEveryNodeByDepth)
{
    const std::string_view xml = R"(<keyboard group="3"><layouts/></keyboard>)";
    KyXMLNodeRef tree = KyXMLTreeCreateWithData(MakeData(xml.data(), xml.size()).Get(), kKyXMLTreeNoOptions, nullptr);
    ASSERT_NE(tree, nullptr);
    testing::internal::CaptureStderr();
    Uchr::DumpTree(tree);
    const std::string dump = testing::internal::GetCapturedStderr();
    // The dump is text of its own by now, so the tree can be released before the checks.
    KyXMLTreeRelease(tree);
    // Each node takes a line that is indented by one space for each level: the document node has
    // none, keyboard one and layouts two. Finding this one at position 0 shows that nothing is
    // printed before it.
    EXPECT_EQ(dump.rfind("Node type 1: ", 0), 0u) << dump;
    EXPECT_NE(dump.find("\n Node type 2: keyboard "), std::string::npos) << dump;
    EXPECT_NE(dump.find("group"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n  Node type 2: layouts"), std::string::npos) << dump;
}

}

namespace {

TEST(CompilerTest, LimitsOfTheDataAreRefusedWithAMessage)
{
    // 16384 actions are one more than the 16383 permitted. A single key refers to a single action,
    // so actions count by being defined and not by being used.
    const auto manyActions = [] {
        std::string actions = "<actions>";
        for (int i = 0; i < 16384; ++i)
            actions += "<action id=\"a" + std::to_string(i) + "\"><when state=\"none\" output=\"x\"/></action>";
        return Document(KeyMap(R"(<key code="0" action="a0"/>)"), actions + "</actions>");
    };
    // The outputs are the numbers from 100000 up, six units each and all different. Equal strings
    // would share one sequence and the limit would not be reached.
    const auto manySequences = [] {
        std::string keys;
        for (int i = 0; i < 16385; ++i)
            keys += "<key code=\"" + std::to_string(i) + "\" output=\"" + std::to_string(100000 + i) + "\"/>";
        return Document(KeyMap(keys));
    };
    // Key code 32767 makes a table of 32768 entries, 65536 bytes. One set of 255 such tables takes
    // 16,711,680 bytes and stays below the limit; the second set goes over it, so the sizes must
    // be summed across sets.
    const auto hugeTables = [] {
        std::string maps;
        for (const char* set : { "k", "l" }) {
            maps += std::string("<keyMapSet id=\"") + set + "\">";
            for (int i = 0; i < 255; ++i)
                maps += "<keyMap index=\"" + std::to_string(i) + "\"><key code=\"32767\" output=\"a\"/></keyMap>";
            maps += "</keyMapSet>";
        }
        return Document(maps);
    };
    // Each set defines one key but takes a table of 65536 bytes, so 256 of them already fill
    // 16777216 bytes and 300 are well past it.
    const auto manySets = [] {
        std::string sets;
        for (int i = 0; i < 300; ++i)
            sets += "<keyMapSet id=\"s" + std::to_string(i)
                + "\"><keyMap index=\"0\"><key code=\"32767\" output=\"a\"/>"
                  "</keyMap></keyMapSet>";
        return Document(sets + "<keyMapSet id=\"s0\"><bogus/></keyMapSet>");
    };
    const struct {
        std::string xml;
        std::string_view message;
    } cases[] = {
        { manyActions(), "Too many actions (more than 16383)\n" },
        { manySequences(), "Too many character sequences (more than 16383)\n" },
        { hugeTables(), "Key tables exceed 16777216 bytes\n" },
        // Many one-key sets: refused on reaching the limit, before the fault further on is ever read.
        { manySets(), "Key tables exceed 16777216 bytes\n" },
    };
    for (const auto& c : cases) {
        const auto [status, messages] = Messages(c.xml);
        EXPECT_EQ(status, -1) << c.message;
        // A failure prints just the start of the messages, since these documents can draw very
        // long output.
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages.substr(0, 500);
    }
}

}

namespace {

TEST(CompilerTest, AFileCompilesByItsURL)
{
    const std::string path = TestFolder() + "/Accents.keylayout";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the compiler opens it.
    std::ofstream(path) << kAccentLayout;
    const auto url = [](const std::string& inPath) {
        return Adopted(KyURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(inPath.data()), static_cast<KyIndex>(inPath.size()), false));
    };
    KyDataRef data = nullptr;
    KyStringRef name = nullptr;
    SInt32 group = 0, id = 0;
    ASSERT_EQ(Compileuchr(url(path).Get(), &data, &group, &id, &name), 0);
    EXPECT_EQ(id, 5000);
    EXPECT_EQ(ToStdString(name), "Accent Keys");
    // The compiler hands over references of the caller's own, so both are released here.
    KyRelease(data);
    KyRelease(name);

    testing::internal::CaptureStderr();
    // A file that cannot be read fails like a faulty document, with status -1 and a message under
    // the same prefix.
    EXPECT_EQ(Compileuchr(url(path + ".missing").Get(), &data, &group, &id, &name), -1);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("uchr XML compiler: Cannot read the file"), std::string::npos);
}

}

TEST(CompilerTest, TenTimesTheKeysActionsAndStatesCostAtMostTheirShareOfTimeAndMemory)
{
    constexpr size_t kKeys = 200;
    constexpr int kRuns = 3;
    // Each key starts a dead-key state of its own, which the next key ends or the terminator closes.
    const auto layout = [](size_t inKeys) {
        // Key 0 thus leads from state none to "s0", where the same key types "x"; any other key
        // ends that state with its terminator "y". Keys, actions, states and terminators all grow
        // together with inKeys.
        std::string keys, actions, terminators;
        for (size_t key = 0; key < inKeys; ++key) {
            const std::string number = std::to_string(key);
            keys += R"(<key code=")" + number + R"(" action="a)" + number + R"("/>)";
            actions += R"(<action id="a)" + number + R"("><when state="none" next="s)" + number + R"("/><when state="s)"
                + number + R"(" output="x"/></action>)";
            terminators += R"(<when state="s)" + number + R"(" output="y"/>)";
        }
        return Document(
            KeyMap(keys), "<actions>" + actions + "</actions><terminators>" + terminators + "</terminators>");
    };
    // The inner function keeps a reference to the document, not a copy, so the document must
    // outlive it. That is why few and many are named variables; a temporary passed in would be
    // gone before the measured runs.
    const auto compile = [](const std::string& inDocument) {
        return [&inDocument] { ASSERT_EQ(Compile(inDocument).status, 0); };
    };
    const std::string few = layout(kKeys), many = layout(kKeys * kTenTimes);
    // Compares 200 keys with ten times as many. A search through all actions or states for each
    // reference would grow with the square, about a hundredfold, and stand out here.
    ExpectLinearGrowth(GrowthOf<kRuns>(compile(few), compile(many)), "a keyboard layout");
}
