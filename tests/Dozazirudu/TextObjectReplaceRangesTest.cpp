// The replace of many ranges by one text as one change: the same text, style runs, paragraph formats, selection,
// undo and change counts as replacing each range alone from the last in one action group, undone and redone exactly,
// and done in one edit whose undo record holds the stretch once.

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Unicode/TextLayoutRanges.h"
#include "TextObjectFixture.h"

#include <gtest/gtest.h>

#include <Platform/KyString.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// A half-open stretch of text: start is included and end is not. In "one two one two one" the span
// { 4, 7 } covers the first "two" and leaves the space at 7 out.
struct Span {
    RUVOffset start;
    RUVOffset end;
};

/// A paragraph's alignment, set over a range of it.
struct Alignment {
    // Taken to the end of a paragraph with its line feed counted in. In "one café\ntwo café
    // café\nthree café" the first paragraph is { 0, 9 }, eight letters and the line feed, and the
    // second is { 9, 23 }.
    Span range;
    // One of the kJust constants narrowed to a char, because Prepare hands it to the modifier by
    // address with a length of one byte.
    char justification;
};

/// The places of the sought text, found as the editor's Find panel finds them: one after another, never overlapping,
/// whatever the composition of the letters, with or without regard to case.
std::vector<KyRange> Places(std::u16string_view inText, std::u16string_view inSought, bool inIgnoreCase)
{
    // Both strings are created here, so this function owns them and must release them before it
    // returns; the loop below has no early way out that would skip that.
    const KyStringRef text = KyStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(inText.data()), static_cast<KyIndex>(inText.size()));
    const KyStringRef sought = KyStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(inSought.data()), static_cast<KyIndex>(inSought.size()));
    const KyStringCompareFlags flags =
        kKyCompareNonliteral | (inIgnoreCase ? KyStringCompareFlags(kKyCompareCaseInsensitive) : 0);
    std::vector<KyRange> places;
    const auto length = static_cast<KyIndex>(inText.size());
    KyRange found {};
    // Each search starts where the last place ended, which keeps places apart and in ascending
    // order, as RUVSetDataInRanges requires. In "aaaa aaa\naa" the text "aa" is found at 0, 2, 5
    // and 9: the candidate at 1 overlaps the place at 0 and is passed over.
    for (KyIndex from = 0; KyStringFindWithOptions(text, sought, { from, length - from }, flags, &found);
         from = found.location + found.length)
        places.push_back(found);
    KyRelease(text);
    KyRelease(sought);
    return places;
}

// Compares two ways to the same result. fObject, which comes from the base fixture, takes the
// replaces one at a time and is the reference; fAtOnce takes them in one call. fOriginal is the
// yardstick for an undo, except in the vocabulary test, where it is refilled to give a fresh
// layout. Contents are compared down to single lines, so the three objects must wrap at the same
// width.
struct ReplaceRangesFixture : TextObjectFixtureBase {
    void SetUp() override
    {
        TextObjectFixtureBase::SetUp();
        const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
        // The two further objects share one frame and the same wrapping options; a difference
        // there would show up as different lines even when the replace is right.
        for (RUVObject* object : { &fAtOnce, &fOriginal })
            ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, object), noErr);
    }
    void TearDown() override
    {
        // The objects made here go before the base fixture takes down what it set up first, the
        // reverse of the order in SetUp.
        RUVDeleteObject(fAtOnce);
        RUVDeleteObject(fOriginal);
        TextObjectFixtureBase::TearDown();
    }

    /// The objects with the same text, bold spans and paragraph alignments, and nothing to undo.
    void Prepare(std::u16string_view inText, const std::vector<Span>& inBold, const std::vector<Alignment>& inAligned)
    {
        // All three objects go through the same calls in the same order, so a difference seen
        // later comes from the replace and not from the preparation.
        for (const RUVObject object : { fObject, fAtOnce, fOriginal }) {
            ASSERT_EQ(
                RUVSetData(object, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
            RUVTypeAttributes bold {};
            bold.tag = kRUVStyleAttribute;
            bold.size = sizeof(UInt32);
            bold.data.dataValue = kBold;
            for (const Span& span : inBold)
                ASSERT_EQ(RUVSetTypeAttributes(object, 1, &bold, span.start, span.end), noErr);
            for (const Alignment& aligned : inAligned) {
                // The modifier carries one attribute, the justification, as a pointer to a single
                // byte.
                const AttrObjModifier modifier(kAttrJustification, &aligned.justification, 1, 0);
                ASSERT_EQ(
                    object->fDozazirudu->UpdateRangeRulers(TCharOffsetRange(static_cast<SInt32>(aligned.range.start),
                                                               static_cast<SInt32>(aligned.range.end), false, true),
                        modifier, false),
                    noErr);
            }
            // Emptying the history makes the replace the first command in it. LastChangeWasOneEdit
            // relies on that when it expects no previous command, and so do the tests that expect
            // nothing to undo after one undo or after a refusal.
            ASSERT_EQ(RUVClearUndo(object), noErr);
        }
        // Taken last, after the text, styles and alignments have been set, so that those changes
        // do not count as part of the replace. fOriginal is left out because its counts are not
        // compared.
        fCountsBefore = { Counts(fObject), Counts(fAtOnce) };
    }
    /// The change count and the count of text and style changes.
    static std::pair<ItemCount, ItemCount> Counts(RUVObject inObject)
    {
        // Starts at zero so that the pair has a defined value even if the call leaves the count
        // alone; its status is not looked at.
        ItemCount changes = 0;
        RUVGetActionChangeCount(inObject, kAllChanges, &changes);
        return { RUVGetChangeCount(inObject), changes };
    }

    /// The reference: each place replaced alone, from the last, in one action group.
    void ReplaceOneByOne(const std::vector<KyRange>& inPlaces, std::u16string_view inReplacement)
    {
        // The group turns the separate replaces into one step for the user, so that a single
        // RUVUndo on fObject matches a single RUVUndo on fAtOnce.
        ASSERT_EQ(RUVBeginActionGroup(fObject, KYSTR("Replace All")), noErr);
        // Going backwards keeps the offsets of the places still to come valid. In "a, b, c" the
        // places are at 1 and 4; replacing the one at 1 first with a single unit would move the
        // other to 3, while replacing the one at 4 first leaves 1 where it was.
        for (auto place = inPlaces.rbegin(); place != inPlaces.rend(); ++place)
            ASSERT_EQ(
                RUVSetData(fObject, 'utxt', inReplacement.data(), inReplacement.size() * sizeof(char16_t),
                    static_cast<RUVOffset>(place->location), static_cast<RUVOffset>(place->location + place->length)),
                noErr);
        ASSERT_EQ(RUVEndActionGroup(fObject), noErr);
    }

    /// The two tables give every character equal objects, however they cut the text into ranges.
    static void ExpectSameTable(CObjectsRanges* inExpected, CObjectsRanges* inActual, const std::string& inWhat)
    {
        // The walk below is bounded by the expected table alone and reads both, so it needs tables
        // of equal length; the assertion leaves this function when they differ.
        ASSERT_EQ(inActual->GetLastRangeEnd(), inExpected->GetLastRangeEnd()) << inWhat;
        SInt32 expected = 0, actual = 0;
        // Walks both tables at once, comparing one pair of objects for each stretch in which
        // neither table changes range. With expected ends 4 and 10 and actual ends 7 and 10, the
        // comparisons are made at offsets 0, 4 and 7.
        for (SInt32 offset = 0; offset < inExpected->GetLastRangeEnd();) {
            EXPECT_TRUE(inActual->RangeIndexToObject(actual)->IsEqual(inExpected->RangeIndexToObject(expected)))
                << inWhat << " at " << offset;
            // The nearer of the two range ends is the next offset at which either object can
            // change.
            offset = std::min(inExpected->GetRangeEnd(expected), inActual->GetRangeEnd(actual));
            // A table moves to its next range only when its current one ends at the new offset;
            // when both end there, both move.
            expected += inExpected->GetRangeEnd(expected) == offset ? 1 : 0;
            actual += inActual->GetRangeEnd(actual) == offset ? 1 : 0;
        }
    }
    /// Where each range of a table ends.
    static std::vector<SInt32> RangeEnds(CObjectsRanges* inTable)
    {
        // Used for paragraphs, where the cuts themselves must agree. ExpectSameTable would not do
        // for that, since it accepts different cuts around equal objects.
        std::vector<SInt32> ends;
        for (SInt32 range = 0; range < inTable->CountRanges(); ++range)
            ends.push_back(inTable->GetRangeEnd(range));
        return ends;
    }
    /// The text, style runs, paragraph formats, paragraphs and lines of the two objects are the same.
    static void ExpectSameContents(RUVObject inExpected, RUVObject inActual, const std::string& inStep)
    {
        // These checks expect rather than assert, so one failing step still reports whether runs,
        // rulers, paragraphs and lines differ too.
        EXPECT_EQ(TextOf(inActual), TextOf(inExpected)) << inStep;
        CDozazirudu* expected = inExpected->fDozazirudu;
        CDozazirudu* actual = inActual->fDozazirudu;
        ExpectSameTable(expected->GetRunsRanges(), actual->GetRunsRanges(), inStep + " runs");
        ExpectSameTable(expected->GetRulersRanges(), actual->GetRulersRanges(), inStep + " rulers");
        EXPECT_EQ(RangeEnds(actual->GetLayoutRanges()), RangeEnds(expected->GetLayoutRanges()))
            << inStep << " paragraphs";
        // Each line by its start, its end, its height and its ascent.
        const auto lines = [](const CDozazirudu* inEngine) {
            // Every line is gathered before anything is compared, so a missing or extra line makes
            // the vectors unequal just as a changed number does.
            const CFormatter* formatter = inEngine->GetFormatter();
            std::vector<std::array<SInt32, 4>> lines;
            for (SInt32 line = 0; line < formatter->CountLines(); ++line) {
                TLineHeightInfo height {};
                inEngine->GetFrameFormatter()->GetLineHeightInfo(line, &height, false);
                lines.push_back({ formatter->GetLineStart(line), formatter->GetLineEnd(line), height.lineHeight,
                    height.lineAscent });
            }
            return lines;
        };
        EXPECT_EQ(lines(actual), lines(expected)) << inStep << " lines";
    }
    /// Everything a client sees of the two objects is the same.
    void ExpectSame(const std::string& inStep)
    {
        ExpectSameContents(fObject, fAtOnce, inStep);
        // Index 0 is the reference object and index 1 is the one changed at once, in both arrays.
        RUVOffset starts[2] {}, ends[2] {};
        RUVGetSelection(fObject, &starts[0], &ends[0]);
        RUVGetSelection(fAtOnce, &starts[1], &ends[1]);
        EXPECT_EQ(starts[1], starts[0]) << inStep << " selection start";
        EXPECT_EQ(ends[1], ends[0]) << inStep << " selection end";
        const auto [changes, actions] = Counts(fObject);
        const auto [changesAtOnce, actionsAtOnce] = Counts(fAtOnce);
        // Differences from the counts before the replace are compared, not the counts themselves,
        // because the two objects need not have reached this point with equal totals.
        EXPECT_EQ(changesAtOnce - fCountsBefore.second.first, changes - fCountsBefore.first.first) << inStep;
        EXPECT_EQ(actionsAtOnce - fCountsBefore.second.second, actions - fCountsBefore.first.second) << inStep;
        // The first two entries are the undo keys and the last two the redo keys, with the
        // reference first in each pair. They start at zero so that keys which a call leaves alone
        // compare equal.
        UInt32 keys[4] {};
        EXPECT_EQ(RUVCanUndo(fAtOnce, &keys[1]), RUVCanUndo(fObject, &keys[0])) << inStep;
        EXPECT_EQ(RUVCanRedo(fAtOnce, &keys[3]), RUVCanRedo(fObject, &keys[2])) << inStep;
        EXPECT_EQ(keys[1], keys[0]) << inStep;
        EXPECT_EQ(keys[3], keys[2]) << inStep;
    }
    bool LastChangeWasOneEdit() const
    {
        // The cast gives null both for another kind of command and for no command at all, and the
        // condition then stops before it follows the pointer. The second half tells one edit from
        // a chain: after Prepare has cleared the history, a lone command has none before it.
        return dynamic_cast<CReplaceRangesCommand*>(fAtOnce->GetTheLastCommand()) != nullptr
            && fAtOnce->GetTheLastCommand()->fPreviousCmd == nullptr;
    }

    /// The style bit of bold.
    static constexpr UInt32 kBold = 1;
    /// Text and style changes together.
    static constexpr UInt32 kAllChanges = 3;
    RUVObject fAtOnce = nullptr;
    /// As both were before the replace.
    RUVObject fOriginal = nullptr;
    // The outer pair is the object, fObject first and fAtOnce second; each inner pair is what
    // Counts returns.
    std::pair<std::pair<ItemCount, ItemCount>, std::pair<ItemCount, ItemCount>> fCountsBefore;
};

}

TEST_F(ReplaceRangesFixture, ReplacingAllPlacesAtOnceGivesWhatReplacingEachAloneGivesAndUndoesAndRedoesExactly)
{
    constexpr char kCentre = kJustCenter, kRight = kJustRight;
    // Each paragraph is longer than a line of the object; the second, the fourth and the last hold no place, and the
    // fourth is partly bold.
    constexpr std::u16string_view kParagraphs[] = {
        u"a caf\u00e9 of many words that run on past the edge of the frame and wrap onto a second line and a third",
        u"no place in this one, which runs on past the edge of the frame too and so wraps onto a second line",
        u"caf\u00e9 at the start, caf\u00e9 in the middle of this paragraph that wraps as others do, caf\u00e9 last",
        u"none here either, but some of it is bold and so takes more room than the same words in plain letters",
        u"the last place is here: caf\u00e9, in a paragraph that wraps once or twice before its own line end",
        u"and a last paragraph without a place that wraps onto a second line of its own at the end of the text",
    };
    // Joined with line feeds between the paragraphs and none after the last. The table of cases
    // keeps views into this string, so it must not change or go away while the cases run.
    std::u16string wrapped;
    for (const std::u16string_view paragraph : kParagraphs)
        wrapped.append(wrapped.empty() ? u"" : u"\n").append(paragraph);
    const std::u16string_view kWrapped = wrapped;
    const struct {
        const char* name;
        std::u16string_view text;
        std::u16string_view sought;
        bool ignoreCase;
        std::u16string_view replacement;
        std::vector<Span> bold;
        std::vector<Alignment> aligned;
        bool selectLastPlace;
        // False where a paragraph boundary is touched from outside the replaced text: a place that
        // spans a line end, or a return and a line feed that come to stand side by side, as when
        // "a\rX\nb" loses its X and becomes "a\r\nb". Such a replace must still give the same
        // result, but is not expected to be a single CReplaceRangesCommand.
        bool inOneEdit;
    } cases[] = {
        { "longer", u"a caf\u00e9 b\nthe caf\u00e9\ncaf\u00e9 at the end caf\u00e9", u"caf\u00e9", false,
            u"coffee house", {}, {}, false, true },
        { "shorter, candidates overlapping", u"aaaa aaa\naa", u"aa", false, u"b", {}, {}, false, true },
        { "empty, places side by side", u"axxxxb xx\nxxc", u"xx", false, u"", {}, {}, false, true },
        { "across style runs", u"caf\u00e9 and caf\u00e9, cafe too", u"caf\u00e9", false, u"tea",
            { { 0, 2 }, { 9, 13 }, { 15, 20 } }, {}, false, true },
        { "a whole bold run", u"one two one two one", u"two", false, u"three", { { 4, 7 } }, {}, false, true },
        { "ignoring case", u"Caf\u00e9 CAF\u00c9 caf\u00e9 cafe", u"caf\u00e9", true, u"bar", {}, {}, false, true },
        { "composed either way", u"cafe\u0301 and caf\u00e9", u"caf\u00e9", false, u"x", {}, {}, false, true },
        { "paragraphs of their own alignments", u"one caf\u00e9\ntwo caf\u00e9 caf\u00e9\nthree caf\u00e9",
            u"caf\u00e9", false, u"tea room", {}, { { { 0, 9 }, kCentre }, { { 9, 23 }, kRight } }, false, true },
        { "the last place selected", u"word word word", u"word", false, u"letter", {}, {}, true, true },
        { "a place across the end of a paragraph", u"end\nnext end\nnext", u"d\nn", false, u"-", {}, {}, false, false },
        { "a removal that joins a return to a line feed", u"a\rX\nb\rX\nc", u"X", false, u"", {}, {}, false, false },
        { "a line break in the replacement", u"a, b, c", u", ", false, u"\n", {}, {}, false, true },
        { "returns in the replacement, in paragraphs of their own alignments", u"one, two\nthree, four, five", u", ",
            false, u"\r", {}, { { { 0, 9 }, kCentre }, { { 9, 26 }, kRight } }, false, true },
        { "a return and line feed in the replacement, across bold", u"a, b, c, d", u", ", false, u"\r\n", { { 2, 8 } },
            {}, false, true },
        { "paragraph separators in the replacement, the last place selected", u"a; b; c", u"; ", false, u"x\u2029y", {},
            {}, true, true },
        { "a line feed put right after a return", u"a\rX b\rX c", u"X", false, u"\nY", {}, {}, false, false },
        { "a return put right before a line feed", u"aX\nb X\nc", u"X", false, u"Y\r", {}, {}, false, false },
        // Paragraphs that wrap, between which some hold no place: theirs keep their lines and move with them, in
        // text of one style and format as in text of several.
        { "wrapped paragraphs, some without a place", kWrapped, u"caf\u00e9", false, u"tea", {}, {}, false, true },
        { "wrapped paragraphs, some without a place, in styles and formats", kWrapped, u"caf\u00e9", false, u"tea",
            { { 320, 380 } }, { { { 110, 115 }, kCentre } }, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.text, c.bold, c.aligned);
        const std::vector<KyRange> places = Places(c.text, c.sought, c.ignoreCase);
        // With a single place the two ways would hardly differ, and the last place is read below,
        // so a case whose search finds too little stops here.
        ASSERT_GE(places.size(), 2U);
        // The selection is set on both objects before the replace, so that ExpectSame checks where
        // each way leaves a selection whose text has been replaced.
        if (c.selectLastPlace)
            for (const RUVObject object : { fObject, fAtOnce })
                RUVSetSelection(object, static_cast<RUVOffset>(places.back().location),
                    static_cast<RUVOffset>(places.back().location + places.back().length));
        ReplaceOneByOne(places, c.replacement);
        ASSERT_EQ(RUVSetDataInRanges(fAtOnce, reinterpret_cast<const UniChar*>(c.replacement.data()),
                      c.replacement.size(), places.data(), places.size()),
            noErr);
        EXPECT_EQ(LastChangeWasOneEdit(), c.inOneEdit);
        ExpectSame("replaced");
        RUVUndo(fObject);
        RUVUndo(fAtOnce);
        // The untouched object is compared by contents only, since its selection, counts and undo
        // state never followed the replace. Comparing with it catches an undo that goes wrong in
        // the same way on both edited objects.
        ExpectSameContents(fOriginal, fAtOnce, "undone, against the original");
        ExpectSame("undone");
        RUVRedo(fObject);
        RUVRedo(fAtOnce);
        ExpectSame("redone");
        // The second undo runs on what the redo left behind, so it shows that redoing keeps enough
        // to go back exactly once more.
        RUVUndo(fObject);
        RUVUndo(fAtOnce);
        ExpectSame("undone again");
        ExpectSameContents(fOriginal, fAtOnce, "undone again, against the original");
        // One undo has used up the whole history, so the replace was one step for the user, also
        // in the cases that are not one edit.
        EXPECT_FALSE(RUVCanUndo(fAtOnce, nullptr));
    }
}

TEST_F(ReplaceRangesFixture, RangesOutOfOrderOverlappingOrBeyondTheTextAreRefusedAndChangeNothing)
{
    Prepare(u"abcdef", {}, {});
    const UniChar replacement[] = { 'x' };
    // In turn: descending places; [0, 3) and [2, 4), which share offset 2; a range ending at 7 in
    // a text of 6 units; a negative start; and a negative length.
    const std::vector<KyRange> refused[] = {
        { { 3, 1 }, { 1, 1 } },
        { { 0, 3 }, { 2, 2 } },
        { { 4, 3 } },
        { { -1, 2 } },
        { { 1, -1 } },
    };
    for (const auto& ranges : refused) {
        EXPECT_EQ(RUVSetDataInRanges(fAtOnce, replacement, 1, ranges.data(), ranges.size()), paramErr);
        EXPECT_EQ(TextOf(fAtOnce), u"abcdef");
    }
    // A refused call must not leave an empty step in the history either.
    EXPECT_FALSE(RUVCanUndo(fAtOnce, nullptr));
    // No ranges is not an error, even with a null pointer to them; there is simply nothing to
    // replace.
    EXPECT_EQ(RUVSetDataInRanges(fAtOnce, replacement, 1, nullptr, 0), noErr);
    EXPECT_EQ(RUVSetDataInRanges(fAtOnce, nullptr, 1, refused[2].data(), 1), paramErr);
    EXPECT_EQ(RUVSetDataInRanges(nullptr, replacement, 1, refused[2].data(), 1), paramErr);
    ASSERT_EQ(SetPrivileges(kRUVReadOnly), noErr);
    // This range is valid in itself, so the error expected below comes from the read-only
    // privilege and not from the check of the ranges.
    const KyRange one { 0, 1 };
    EXPECT_EQ(RUVSetDataInRanges(fObject, replacement, 1, &one, 1), kRUVErrReadOnlyText);
    EXPECT_EQ(Text(), u"abcdef");
}

TEST_F(ReplaceRangesFixture, ThousandsOfPlacesAreOneEditWhoseUndoKeepsTheStretchOnce)
{
    constexpr int kPlaces = 3000;
    const std::u16string line = u"a line with caf\u00e9 in it\n";
    std::u16string text;
    std::vector<KyRange> places;
    for (int index = 0; index < kPlaces; ++index) {
        // The places are worked out, not searched for. The first c of the line is at 12 and a line
        // has 23 units, so place number n starts at 23 * n + 12 and has the four units of the
        // composed word.
        places.push_back({ static_cast<KyIndex>(text.size() + line.find(u'c')), 4 });
        text += line;
    }
    Prepare(text, {}, {});
    const std::u16string_view replacement = u"coffee house";
    ASSERT_EQ(RUVSetDataInRanges(fAtOnce, reinterpret_cast<const UniChar*>(replacement.data()), replacement.size(),
                  places.data(), places.size()),
        noErr);
    ASSERT_TRUE(LastChangeWasOneEdit());
    const CDozaziruduIOSuite* kept = fAtOnce->GetTheLastCommand()->GetOldIOSuite();
    ASSERT_NE(kept, nullptr);
    // The characters of the stretch and a little for its runs and paragraph formats, not a record a place.
    const auto stretch = static_cast<SInt32>((places.back().location + places.back().length - places.front().location)
        * static_cast<KyIndex>(sizeof(UniChar)));
    // The stretch runs from 12 to 68993, which is 68981 units or 137962 bytes. The eighth allowed
    // on top is 17245 bytes, under six for each of the 3000 places, too little for a record of
    // each.
    EXPECT_LT(kept->GetSize(), stretch + stretch / 8);
    // The text has one style throughout, so the inserted pieces must join the runs around them and
    // not leave a run for each place.
    EXPECT_EQ(fAtOnce->fDozazirudu->GetRunsRanges()->CountRanges(), 1);
    RUVUndo(fAtOnce);
    EXPECT_EQ(TextOf(fAtOnce), text);
}

TEST_F(ReplaceRangesFixture, AReplaceThatWouldMakeTheTextTooLongForItsStoreIsRefusedAndChangesNothing)
{
    // Sixty-five thousand places each taking sixteen thousand units: past the store's billion units.
    constexpr int kPlaces = 65536;
    std::u16string text;
    std::vector<KyRange> places;
    for (int index = 0; index < kPlaces; ++index) {
        places.push_back({ static_cast<KyIndex>(text.size()), 1 });
        text += u"x\n";
    }
    Prepare(text, {}, {});
    // 65536 places times 16384 units is 1073741824 units, while the text before the replace has
    // only 131072. The refusal therefore has to come from working out the resulting length, with
    // each range valid in itself.
    const std::u16string replacement(16384, u'y');
    EXPECT_EQ(RUVSetDataInRanges(fAtOnce, reinterpret_cast<const UniChar*>(replacement.data()), replacement.size(),
                  places.data(), places.size()),
        memFullErr);
    EXPECT_EQ(TextOf(fAtOnce), text);
    EXPECT_FALSE(RUVCanUndo(fAtOnce, nullptr));
}

TEST_F(ReplaceRangesFixture, LinesAfterReplacingAllPlacesInAVastVocabularyAreThoseOfTheSameTextLaidOutAfresh)
{
    // Made-up words, each used once: more of them than the shaping keeps, so that what it keeps turns over while the
    // paragraphs are broken, and a word shaped again must set its line as it did before.
    constexpr std::u16string_view kSyllables[] = { u"ba", u"ce", u"di", u"fo", u"gu", u"ha", u"je", u"ki", u"lo", u"mu",
        u"na", u"pe", u"ri", u"so", u"tu", u"va", u"we", u"xi", u"yo", u"zu" };
    constexpr int kWords = 60000;
    constexpr int kWordsAParagraph = 30;
    constexpr int kOneSoughtIn = 7;
    const std::u16string_view sought = u"caf\u00e9", replacement = u"coffee house";
    std::u16string text, replaced;
    std::vector<KyRange> places;
    // Builds the text and the expected result side by side, so that the result does not depend on
    // the replace under test.
    for (int word = 0; word < kWords; ++word) {
        std::u16string made;
        // Spells the word's number in base twenty, lowest digit first, one syllable a digit. Word
        // 0 has index 1 and becomes "ce"; word 19 has index 20 and becomes "bace". Starting from 1
        // keeps the last digit from being zero, so no two words are the same.
        for (int index = word + 1; index > 0; index /= static_cast<int>(std::size(kSyllables)))
            made.append(kSyllables[static_cast<size_t>(index) % std::size(kSyllables)]);
        // Words 0, 7, 14 and so on get the sought text in front, 8572 places in all. As 7 does not
        // divide the 30 words of a paragraph, the places fall at different points in different
        // paragraphs.
        if (word % kOneSoughtIn == 0) {
            places.push_back({ static_cast<KyIndex>(text.size()), static_cast<KyIndex>(sought.size()) });
            text.append(sought).append(u" ");
            replaced.append(replacement).append(u" ");
        }
        const char16_t* after = (word + 1) % kWordsAParagraph == 0 ? u"\n" : u" ";
        text.append(made).append(after);
        replaced.append(made).append(after);
    }
    // Setting the whole text makes fOriginal lay everything out anew, which gives lines that owe
    // nothing to the edit being checked.
    const auto setFresh = [&](std::u16string_view inText) {
        ASSERT_EQ(
            RUVSetData(fOriginal, 'utxt', inText.data(), inText.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    };
    ASSERT_EQ(RUVSetData(fAtOnce, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    ASSERT_EQ(RUVSetDataInRanges(fAtOnce, reinterpret_cast<const UniChar*>(replacement.data()), replacement.size(),
                  places.data(), places.size()),
        noErr);
    setFresh(replaced);
    ExpectSameContents(fOriginal, fAtOnce, "replaced");
    // The layout after undo and after redo is also held against a fresh one, because each of them
    // breaks changed paragraphs again with whatever shaping is kept by then.
    RUVUndo(fAtOnce);
    setFresh(text);
    ExpectSameContents(fOriginal, fAtOnce, "undone");
    RUVRedo(fAtOnce);
    setFresh(replaced);
    ExpectSameContents(fOriginal, fAtOnce, "redone");
}
