// Runa styles: attributes and their defaults, comparing, features, and flattening to bytes and back.

#include "Foundation/FailingAllocations.h"
#include "Support/Ref.h"

#include <Platform/Platform.h>

#include <gtest/gtest.h>

namespace {

using OwnedStyle = Owned<RunaStyle, RunaDisposeStyle>;

// Fixed holds 16 whole bits and 16 of fraction, so 1.0 is 65536 and 18 * kOne is 18.0. Whole
// numbers up to 32767 fit.
constexpr Fixed kOne = 1 << 16;

// The checks here are EXPECT and not ASSERT because a fatal assertion returns void, which a
// function with a result can't do. A failed create is reported and the test runs on.
OwnedStyle NewStyle()
{
    OwnedStyle style;
    EXPECT_EQ(RunaCreateStyle(style.Out()), noErr);
    return style;
}

// Sets one attribute by passing arrays of length one. Callers name T where a literal would deduce
// another width: Set<Boolean> sends one byte, Set<Fixed> four. A test can pass inSize itself to
// claim a size that isn't T's.
template<typename T>
OSStatus Set(RunaStyle inStyle, RunaAttributeTag inTag, const T& inValue, ByteCount inSize = sizeof(T))
{
    // This points at the caller's argument. A temporary bound to inValue lives until the whole
    // call expression ends, so the pointer holds for the call.
    const ConstRunaAttributeValuePtr value = &inValue;
    return RunaSetAttributes(inStyle, 1, &inTag, &inSize, &value);
}

// Gives the status and the value together, since an unset attribute reports kRunaNotSetErr and
// still yields its default. The value starts as zero, so a call that writes nothing reads as zero
// and not as garbage.
template<typename T>
std::pair<OSStatus, T> Get(RunaStyle inStyle, RunaAttributeTag inTag)
{
    T value {};
    const OSStatus status = RunaGetAttribute(inStyle, inTag, sizeof value, &value, nullptr);
    return { status, value };
}

// The answer describes inFirst in terms of inSecond, so swapping the arguments turns Contains into
// ContainedBy. It starts as unequal, so a call that fails to write can't pass for a match.
RunaStyleComparison Compare(RunaStyle inFirst, RunaStyle inSecond)
{
    RunaStyleComparison comparison = kRunaStyleUnequal;
    EXPECT_EQ(RunaCompareStyles(inFirst, inSecond, &comparison), noErr);
    return comparison;
}

/// A style with something of every kind: a font, a size, a colour, a Boolean, a feature and a variation.
OwnedStyle RichStyle()
{
    OwnedStyle style = NewStyle();
    RunaFontID font = kInvalidFont;
    RunaFONDtoFontID(kOrvelSansFontFamily, kFaceBold, &font);
    Set(style, kRunaFontTag, font);
    Set<Fixed>(style, kRunaSizeTag, 18 * kOne);
    // All six bytes differ, so swapped channels or swapped bytes give a different colour.
    Set(style, kRunaColorTag, RGBColor { 0x1234, 0x5678, 0x9ABC });
    Set<Boolean>(style, kRunaSkUnderlineTag, true);
    Set(style, kRunaGlyphSelectorTag, RunaGlyphSelector { 0, 42 });
    const RunaFontFeatureType type = 1;
    const RunaFontFeatureSelector selector = 3;
    RunaSetFontFeatures(style, 1, &type, &selector);
    const RunaFontVariationAxis axis = 'wght';
    const RunaFontVariationValue weight = 600 * kOne;
    RunaSetVariations(style, 1, &axis, &weight);
    return style;
}

TEST(RunaStyleTest, UnsetAttributesGiveTheirDefaultsWithNotSet)
{
    const OwnedStyle style = NewStyle();
    const auto [sizeStatus, size] = Get<Fixed>(style, kRunaSizeTag);
    EXPECT_EQ(sizeStatus, kRunaNotSetErr);
    // The status says unset, yet the value is the real default, 12.0 points.
    EXPECT_EQ(size, 12 * kOne);
    const auto [ascentStatus, ascent] = Get<Fixed>(style, kRunaAscentTag);
    EXPECT_EQ(ascentStatus, kRunaNotSetErr);
    // Only a lower bound, since the exact ascent comes from the font and not from the style.
    EXPECT_GT(ascent, 8 * kOne);
    EXPECT_EQ(Get<Boolean>(style, kRunaSkBoldfaceTag), (std::pair<OSStatus, Boolean>(kRunaNotSetErr, 0)));
    // A tag of no known kind has no default: nothing is copied and its size is 0.
    constexpr RunaAttributeTag kUnknownTag = 290;
    // Both start with values the call could not leave by chance: 7 must survive, and 1 must be
    // overwritten with 0.
    UInt16 untouched = 7;
    ByteCount actual = 1;
    EXPECT_EQ(RunaGetAttribute(style, kUnknownTag, sizeof(untouched), &untouched, &actual), kRunaNotSetErr);
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(actual, 0U);

    // Ascent follows the size until it is set itself.
    Set<Fixed>(style, kRunaSizeTag, 24 * kOne);
    // The size went from the default 12 to 24, so the derived ascent doubles. The slack of 2 is in
    // units of 1/65536 and covers rounding in the two results.
    EXPECT_NEAR(Get<Fixed>(style, kRunaAscentTag).second, 2 * ascent, 2);
    // 5.0 lies well below the derived ascent, which is above 16.0 here, so reading it back proves
    // the set value wins.
    Set<Fixed>(style, kRunaAscentTag, 5 * kOne);
    EXPECT_EQ(Get<Fixed>(style, kRunaAscentTag), (std::pair<OSStatus, Fixed>(noErr, 5 * kOne)));
    Boolean empty = true;
    RunaStyleIsEmpty(style, &empty);
    EXPECT_FALSE(empty);
}

TEST(RunaStyleTest, AValueOfTheWrongSizeOrAFontThatDoesNotExistSetsNothing)
{
    const OwnedStyle style = NewStyle();
    // Each value sits in four bytes and no row claims more than four, so the setter never reads
    // past it. The rows give two bytes for a Fixed, four for a one-byte Boolean, four for a
    // six-byte colour, a size of zero, a font ID that doesn't exist, and an unknown tag, which is
    // accepted.
    const struct {
        RunaAttributeTag tag;
        UInt32 value;
        ByteCount size;
        OSStatus status;
    } cases[] = {
        { kRunaSizeTag, UInt32(10 * kOne), 2, paramErr },
        { kRunaSkBoldfaceTag, 1, 4, paramErr },
        { kRunaColorTag, 0, 4, paramErr },
        { kRunaSizeTag, 0, 4, paramErr },
        { kRunaFontTag, 0x7FFFFFF0, 4, kRunaInvalidFontErr },
        { 300, 7, 4, noErr },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Set(style, c.tag, c.value, c.size), c.status) << c.tag;
    // Only tag 300 went in. A null buffer with room for 0 asks for the count alone.
    ItemCount count = 0;
    RunaGetAllAttributes(style, nullptr, 0, &count);
    EXPECT_EQ(count, 1u);

    // Several at once are all set or none.
    const Fixed size = 9 * kOne;
    const RunaFontID noFont = 0x7FFFFFF0;
    // The good size comes before the bad font. A setter that stored values as it went would leave
    // the size behind when it reached the font.
    const RunaAttributeTag tags[] = { kRunaSizeTag, kRunaFontTag };
    const ByteCount sizes[] = { sizeof size, sizeof noFont };
    const ConstRunaAttributeValuePtr values[] = { &size, &noFont };
    EXPECT_EQ(RunaSetAttributes(style, 2, tags, sizes, values), kRunaInvalidFontErr);
    EXPECT_EQ(Get<Fixed>(style, kRunaSizeTag).first, kRunaNotSetErr);
}

TEST(RunaStyleTest, ComparingSaysEqualContainsOrContainedBy)
{
    const OwnedStyle small = NewStyle();
    const OwnedStyle large = NewStyle();
    EXPECT_EQ(Compare(small, large), kRunaStyleEquals);
    Set<Fixed>(large, kRunaSizeTag, 20 * kOne);
    EXPECT_EQ(Compare(large, small), kRunaStyleContains);
    EXPECT_EQ(Compare(small, large), kRunaStyleContainedBy);
    // Both styles now set the same tag to different values, so neither contains the other.
    Set<Fixed>(small, kRunaSizeTag, 10 * kOne);
    EXPECT_EQ(Compare(small, large), kRunaStyleUnequal);

    OwnedStyle copy;
    ASSERT_EQ(RunaCreateAndCopyStyle(large, copy.Out()), noErr);
    EXPECT_EQ(Compare(copy, large), kRunaStyleEquals);
    const RunaAttributeTag tag = kRunaSizeTag;
    // The size was the copy's only attribute, so the copy is now empty. That large still holds its
    // size shows the two share no state.
    RunaClearAttributes(copy, 1, &tag);
    EXPECT_EQ(Compare(copy, large), kRunaStyleContainedBy);

    // Overwriting keeps what the source leaves unset; copying does not.
    Set<Boolean>(copy, kRunaSkItalicTag, true);
    // The source comes first and the destination second. The copy gains the size of 20 and keeps
    // its italic, which the plain copy below then drops.
    RunaOverwriteAttributes(large, copy);
    EXPECT_EQ(Get<Boolean>(copy, kRunaSkItalicTag).second, 1);
    EXPECT_EQ(Get<Fixed>(copy, kRunaSizeTag).second, 20 * kOne);
    RunaCopyAttributes(large, copy);
    EXPECT_EQ(Compare(copy, large), kRunaStyleEquals);
}

TEST(RunaStyleTest, ACopyOrOverwriteThatRunsOutOfMemoryLeavesTheDestinationAsItWas)
{
    constexpr std::size_t kMostAllocations = 200;
    const OwnedStyle source = RichStyle();
    // Both calls take source then destination, so one body can test either through a pointer.
    const struct {
        OSStatus (*change)(RunaStyle, RunaStyle);
        const char* what;
    } cases[] = { { RunaCopyAttributes, "copy" }, { RunaOverwriteAttributes, "overwrite" } };
    for (const auto& c : cases) {
        SweepFailingAllocations(c.what, kMostAllocations, [&](FailingRun& inRun) {
            const std::size_t allowed = inRun.Allowed();
            const OwnedStyle destination = NewStyle();
            // The source sets a size of 18 and no italic. A change that stopped halfway would show
            // as a lost italic or a replaced size.
            Set<Boolean>(destination, kRunaSkItalicTag, true);
            Set<Fixed>(destination, kRunaSizeTag, 10 * kOne);
            OwnedStyle before;
            // This snapshot is taken before the run under During, so it records the destination
            // untouched by any failure. ASSERT leaves only this lambda, not the test.
            ASSERT_EQ(RunaCreateAndCopyStyle(destination, before.Out()), noErr);
            const OSStatus status = inRun.During([&] { return c.change(source, destination); });
            // Either outcome is allowed in a run, but nothing in between: all of the change, or
            // memFullErr and no change.
            if (status == noErr) {
                EXPECT_EQ(Get<Fixed>(destination, kRunaSizeTag).second, 18 * kOne) << c.what << " after " << allowed;
            } else {
                EXPECT_EQ(status, memFullErr) << c.what << " after " << allowed;
                EXPECT_EQ(Compare(destination, before), kRunaStyleEquals) << c.what << " after " << allowed;
                EXPECT_EQ(Get<Fixed>(destination, kRunaSizeTag).second, 10 * kOne) << c.what << " after " << allowed;
            }
        });
    }
}

TEST(RunaStyleTest, FeaturesAreSetOnceATypeAndClearedByPairOrAll)
{
    const OwnedStyle style = NewStyle();
    // Type 1 is given twice, with selectors 2 and 3. The later one replaces the earlier in place,
    // leaving 1 with 3 and then 6 with 0, so the count is 2.
    const RunaFontFeatureType types[] = { 1, 6, 1 };
    const RunaFontFeatureSelector selectors[] = { 2, 0, 3 };
    ASSERT_EQ(RunaSetFontFeatures(style, 3, types, selectors), noErr);
    ItemCount count = 0;
    RunaFontFeatureType readTypes[4];
    RunaFontFeatureSelector readSelectors[4];
    RunaGetAllFontFeatures(style, 4, readTypes, readSelectors, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(readSelectors[0], 3);
    // This names the second pair, type 6 with selector 0, and leaves type 1 alone.
    RunaClearFontFeatures(style, 1, &types[1], &selectors[1]);
    RunaGetAllFontFeatures(style, 0, nullptr, nullptr, &count);
    EXPECT_EQ(count, 1u);
    // kRunaClearAll stands in the place of the count, so no arrays are needed. Empty starts false
    // below, so the call has to write true.
    RunaClearFontFeatures(style, kRunaClearAll, nullptr, nullptr);
    Boolean empty = false;
    RunaStyleIsEmpty(style, &empty);
    EXPECT_TRUE(empty);
}

TEST(RunaStyleTest, AStyleComesBackFromItsHandleAndItsStreamAlike)
{
    const OwnedStyle style = RichStyle();
    // The handle starts with no bytes, so the copy has to grow it.
    const Owned<Handle, DisposeHandle> handle(NewHandle(0));
    ASSERT_EQ(RunaCopyToHandle(style, handle), noErr);
    const OwnedStyle pasted = NewStyle();
    ASSERT_EQ(RunaPasteFromHandle(pasted, handle), noErr);
    EXPECT_EQ(Compare(pasted, style), kRunaStyleEquals);

    const OwnedStyle plain = NewStyle();
    const RunaStyle styles[] = { style, plain };
    // Each run is a length and an index into styles: 5 of plain, 7 of the rich style, 2 of plain.
    // Plain serves two runs but is written once, so three runs come back with two styles.
    const RunaStyleRunInfo runs[] = { { 5, 1 }, { 7, 0 }, { 2, 1 } };
    ByteCount size = 0;
    // With no buffer this call only measures. The next fills a vector of just that size.
    ASSERT_EQ(
        RunaFlattenStyleRunsToStream(kRunaFlattenedStyleRunsFormat, 0, 3, runs, 2, styles, 0, nullptr, &size), noErr);
    std::vector<UInt8> bytes(size);
    ASSERT_EQ(
        RunaFlattenStyleRunsToStream(kRunaFlattenedStyleRunsFormat, 0, 3, runs, 2, styles, size, bytes.data(), &size),
        noErr);
    // One byte too few is refused outright rather than cut short.
    EXPECT_EQ(RunaFlattenStyleRunsToStream(
                  kRunaFlattenedStyleRunsFormat, 0, 3, runs, 2, styles, size - 1, bytes.data(), nullptr),
        paramErr);

    RunaStyleRunInfo readRuns[3] {};
    RunaStyle readStyles[2] {};
    ItemCount runCount = 0, styleCount = 0;
    ASSERT_EQ(RunaUnflattenStyleRunsFromStream(kRunaFlattenedStyleRunsFormat, 0, size, bytes.data(), 3, 2, readRuns,
                  readStyles, &runCount, &styleCount),
        noErr);
    ASSERT_EQ(styleCount, 2u);
    // The styles read back belong to the caller. These owners dispose of them even when a later
    // check fails.
    const OwnedStyle first(readStyles[0]), second(readStyles[1]);
    EXPECT_EQ(runCount, 3u);
    EXPECT_EQ(readRuns[1].runLength, 7u);
    EXPECT_EQ(readRuns[2].styleObjectIndex, 1u);
    EXPECT_EQ(Compare(first, style), kRunaStyleEquals);
    EXPECT_EQ(Compare(second, plain), kRunaStyleEquals);
}

TEST(RunaStyleTest, BytesThatAreNoStreamMakeNoStyle)
{
    const OwnedStyle style = RichStyle();
    ByteCount size = 0;
    const RunaStyle styles[] = { style.Get() };
    // This format carries styles alone, so the run count is 0 and the runs are null.
    RunaFlattenStyleRunsToStream(kRunaFlattenedStylesFormat, 0, 0, nullptr, 1, styles, 0, nullptr, &size);
    std::vector<UInt8> good(size);
    RunaFlattenStyleRunsToStream(kRunaFlattenedStylesFormat, 0, 0, nullptr, 1, styles, size, good.data(), nullptr);

    std::vector<std::vector<UInt8>> bad;
    // Cuts at nothing, at two early points and one byte short of the end, so the reader must check
    // the length all the way through.
    for (const size_t cut : { size_t(0), size_t(4), size_t(14), size_t(size - 1) })
        bad.emplace_back(good.begin(), good.begin() + cut);
    auto hugeCount = good;
    // The good stream holds one style, and this byte makes it claim at least 127. The offsets here
    // and below depend on the stream's layout and must move with it.
    hugeCount[17] = 0x7F; // the style count
    bad.push_back(hugeCount);
    auto longValue = good;
    longValue[26] = 0x40; // the first value's size
    bad.push_back(longValue);
    // Every byte is valid here except one left over, so a stream has to end exactly where its last
    // style does.
    auto trailing = good;
    trailing.push_back(0);
    bad.push_back(trailing);
    for (const auto& bytes : bad) {
        RunaStyle made = nullptr;
        ItemCount count = 0;
        // The length printed tells the cut streams and the trailing one apart. The two with a
        // changed byte are both as long as the good one.
        EXPECT_EQ(RunaUnflattenStyleRunsFromStream(
                      kRunaFlattenedStylesFormat, 0, bytes.size(), bytes.data(), 0, 1, nullptr, &made, nullptr, &count),
            paramErr)
            << bytes.size();
        EXPECT_EQ(made, nullptr);
    }
    // A stream of the other format is refused too, and a handle of no style leaves the style as it was.
    EXPECT_EQ(RunaUnflattenStyleRunsFromStream(
                  kRunaFlattenedStyleRunsFormat, 0, good.size(), good.data(), 0, 0, nullptr, nullptr, nullptr, nullptr),
        paramErr);
    const Owned<Handle, DisposeHandle> handle(NewHandle(3));
    EXPECT_EQ(RunaPasteFromHandle(style, handle), paramErr);
    EXPECT_EQ(Get<Fixed>(style, kRunaSizeTag).second, 18 * kOne);
}

TEST(RunaStyleTest, TheSystemFontIsFoundByItsFullName)
{
    constexpr char kName[] = "Orvel Sans";
    RunaFontID found = kInvalidFont;
    // sizeof counts the closing zero, so one is taken off to give the 10 characters of the name.
    ASSERT_EQ(RunaFindFontFromName(kName, sizeof kName - 1, kFontFullName, kFontNoPlatformCode, kFontNoScriptCode,
                  kFontNoLanguageCode, &found),
        noErr);
    RunaFontID plain = kInvalidFont;
    RunaFONDtoFontID(kOrvelSansFontFamily, kFacePlain, &plain);
    EXPECT_EQ(found, plain);
    SInt16 family = 0;
    // 0xFF is no plain face, so the check below passes only if the call wrote the face.
    Style face = 0xFF;
    EXPECT_EQ(RunaFontIDtoFOND(found, &family, &face), noErr);
    EXPECT_EQ(family, kOrvelSansFontFamily);
    EXPECT_EQ(face, kFacePlain);
    EXPECT_EQ(RunaFindFontFromName("No Such Face", 12, kFontFullName, kFontNoPlatformCode, kFontNoScriptCode,
                  kFontNoLanguageCode, &found),
        kRunaInvalidFontErr);
}

TEST(RunaStyleTest, AFaceOffersTheFeaturesItsTablesHave)
{
    RunaFontID font = kInvalidFont;
    RunaFONDtoFontID(kOrvelSansFontFamily, kFacePlain, &font);
    ItemCount count = 0;
    ASSERT_EQ(RunaCountFontFeatureTypes(font, &count), noErr);
    std::vector<RunaFontFeatureType> types(count);
    ASSERT_EQ(RunaGetFontFeatureTypes(font, count, types.data(), &count), noErr);
    constexpr RunaFontFeatureType kLigatures = 1;
    // Fatal, because the selectors read further down are those of this type.
    ASSERT_NE(std::ranges::find(types, kLigatures), types.end());
    for (const RunaFontFeatureType type : types) {
        ItemCount selectors = 0;
        EXPECT_EQ(RunaCountFontFeatureSelectors(font, type, &selectors), noErr);
        EXPECT_GT(selectors, 0u) << type;
    }
    // Ligatures are offered as selectors that turn them on and off, in pairs.
    RunaFontFeatureSelector selectors[8];
    RunaGetFontFeatureSelectors(font, kLigatures, 8, selectors, &count);
    ASSERT_GT(count, 0u);
    EXPECT_EQ(count % 2, 0u);
    // The two of a pair are neighbours, such as 2 for on and 3 for off.
    EXPECT_EQ(selectors[1], selectors[0] + 1);
    EXPECT_EQ(RunaCountFontFeatureTypes(kInvalidFont, &count), kRunaInvalidFontErr);
}

TEST(RunaStyleTest, ARetainedStyleOutlivesOneDisposal)
{
    // A bare reference and not an OwnedStyle, because the test counts the disposals itself and an
    // owner would add one more.
    RunaStyle style = nullptr;
    RunaCreateStyle(&style);
    ASSERT_EQ(RunaRetainStyle(style), noErr);
    ASSERT_EQ(RunaDisposeStyle(style), noErr);
    // Create and retain make two references and one disposal leaves one, so the style must still
    // take a value. The disposal after this gives up the last reference, and the style must not be
    // used again.
    EXPECT_EQ(Set<Fixed>(style, kRunaSizeTag, 16 * kOne), noErr);
    EXPECT_EQ(RunaDisposeStyle(style), noErr);
    EXPECT_EQ(RunaRetainStyle(nullptr), kRunaInvalidStyleErr);
}

}
