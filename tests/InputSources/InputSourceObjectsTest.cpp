// Input-source objects over the process's list: counting, properties, flattening, and the enabled and selected
// sets that the preferences keep.

#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "LayoutFiles.h"
#include "StoredSources.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <functional>

namespace {

// SetUp installs the extra layout under this id, while the built-in layout answers 0, so the tests
// can tell the two apart by identifier alone.
constexpr SInt32 kSecondID = 300;

// Values go in as given, so an expected set has to be written in stored order. The result is an
// owning reference, which lets a temporary from this helper be passed straight to KyEqual or
// Store.
Ref<KyArrayRef> ArrayOf(std::initializer_list<KyTypeRef> inValues)
{
    auto array = MakeMutableArray();
    for (const KyTypeRef value : inValues)
        KyArrayAppendValue(array, value);
    return Ref<KyArrayRef>(array);
}

// Each call makes a new object for the position and hands it over to the caller. The index has to
// lie in the list as it stands at that moment, which is shorter while access is restricted to the
// enabled sources; a wrong index fails the test here and yields a null reference.
Ref<TSMInputSourceRef> SourceAt(KyIndex inIndex)
{
    TSMInputSourceRef source = nullptr;
    EXPECT_EQ(TSMCreateInputSourceRefForIndex(inIndex, &source), noErr);
    return Adopted(source);
}

SInt32 IdentifierOf(TSMInputSourceRef inSource)
{
    // A source without a numeric identifier gives -1, which differs from both ids used in this
    // fixture, 0 and 300, so a missing property cannot pass for the built-in layout.
    return NumberValue<SInt32>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIdentifier)).value_or(-1);
}

class InputSourceObjectsTest : public testing::Test {
protected:
    // Returning early from SetUp does not stop gtest from running the test body. The flag
    // therefore carries the answer of RanInFreshProcess on, and each body has to return on it
    // before it touches any source.
    void SetUp() override
    {
        // The input-source table, the layout folders and the preferences are the process's own.
        if ((fHandedOver = RanInFreshProcess()))
            return;
        // Installed only where the body really runs, and before that body asks for its first
        // source, so the list already has this layout when it is counted.
        InstallLayoutCopy("second.rsrc", kSecondID, "Second");
    }

    // Stays false in the process that does the checking; a new TEST_F here has to test it first,
    // as the others do.
    bool fHandedOver = false;
};

}

TEST_F(InputSourceObjectsTest, WithNothingStoredTheDefaultLayoutIsEnabledAndEverySourceCanBeListed)
{
    if (fHandedOver)
        return;
    // The same call counts different lists. While access is restricted it counts the one enabled
    // source; after TSMUnrestrictInputSourceAccess it counts everything, 2 layouts + 1 keyboard
    // input method + 2 palettes = 5. The restricted count has to come first, because nothing in
    // this test restricts the list again.
    KyIndex count = 0;
    ASSERT_EQ(TSMGetInputSourceCount(&count), noErr);
    ASSERT_EQ(count, 1) << "the keyboard menu's default layout is the one enabled";
    EXPECT_FALSE(TSMIsInputSourceAccessUnrestricted());
    TSMUnrestrictInputSourceAccess();
    ASSERT_EQ(TSMGetInputSourceCount(&count), noErr);
    ASSERT_EQ(count, 5) << "the two layouts, the library's keyboard input method and its two palettes";
    const auto first = SourceAt(0);
    const auto again = SourceAt(0);
    // Two requests for one position give two objects, so equality and hash must come from the
    // source they stand for and not from the address. Equal objects need equal hashes, or lookups
    // in hashed collections would miss them.
    EXPECT_NE(first.Get(), again.Get());
    EXPECT_TRUE(KyEqual(first, again));
    EXPECT_EQ(KyHash(first), KyHash(again));
    EXPECT_FALSE(KyEqual(first, SourceAt(1)));

    // The valid positions are 0 to count - 1, so with 5 sources the loop tries 5, the first one
    // past the end, and -1, the one before the start.
    for (const KyIndex outside : { count, KyIndex(-1) }) {
        // Starting from a real source instead of null shows that the failing call itself clears
        // the result, and that a caller is not left with an old pointer.
        TSMInputSourceRef none = first;
        EXPECT_EQ(TSMCreateInputSourceRefForIndex(outside, &none), paramErr);
        EXPECT_EQ(none, nullptr);
    }

    EXPECT_TRUE(
        KyEqual(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyKind), kTSMInputSourceKindKeyboardLayout));
    EXPECT_EQ(IdentifierOf(first), 0);
    EXPECT_TRUE(
        KyEqual(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyLocalizedName), KYSTR("Plexa Standard")));
    EXPECT_EQ(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyIsEnabled), kKyBooleanTrue);
    EXPECT_EQ(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyIsSelectable), kKyBooleanTrue);
    // Being listed does not mean being enabled: unrestricted access makes the source at position 1
    // reachable but leaves its state alone.
    EXPECT_EQ(TSMGetInputSourceProperty(SourceAt(1), kTSMInputSourcePropertyIsEnabled), kKyBooleanFalse);
    EXPECT_EQ(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyDictionary), nullptr);
    {
        // Only an input mode has one.
        const ReportLog log;
        // The null answer comes with a report of the failed check, unlike a plain lookup. The log
        // is opened before the call, so the report falls within its lifetime.
        EXPECT_EQ(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyInputMode), nullptr);
        EXPECT_TRUE(std::ranges::any_of(log.Reports(),
            [](const ReportLog::Report& inReport) { return inReport.text == "Plexa: inputMode != NULL"; }));
    }
    EXPECT_TRUE(TSMIsInputSourceAsciiCapable(first));
    // The optional is compared directly, so a missing script code fails here instead of passing as
    // 0. The icon on the next line works the other way round: value_or(0) turns a missing one into
    // the very value that is refused.
    EXPECT_EQ(NumberValue<SInt32>(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyScriptCode)), 0);
    EXPECT_NE(NumberValue<SInt64>(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyIcon)).value_or(0), 0);
}

TEST_F(InputSourceObjectsTest, AFlattenedSourceIsItsDescriptorAndComesBack)
{
    if (fHandedOver)
        return;
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kSecondID));
    ASSERT_NE(source, nullptr);
    KyDictionaryRef flat = nullptr;
    // The call answers whether it succeeded and hands the dictionary over through the pointer; the
    // caller owns it, hence the adoption on the next line.
    ASSERT_TRUE(_CreateFlattenedInputSource(source, &flat));
    const auto owned = Adopted(flat);
    EXPECT_TRUE(KyEqual(flat, LayoutDescriptor(kSecondID, "Second")));
    // Unflattening looks the source up again from its descriptor and makes a new object, so the
    // round trip is checked with KyEqual and not by address.
    const auto back = Adopted(_CreateUnflattenedInputSource(flat));
    EXPECT_TRUE(KyEqual(back, source));
    // What is no dictionary gives null, and so does the marker for a source that does not exist,
    // although the marker has a descriptor's type. A caller has to test the result in both cases.
    EXPECT_EQ(_CreateUnflattenedInputSource(KYSTR("not a dictionary")), nullptr);
    const auto marker = Adopted(islCreateNonExistentInputSourcePrefsDescriptor());
    EXPECT_EQ(_CreateUnflattenedInputSource(marker), nullptr);
    // The marker is one shared object: a second request returns the same pointer. Each request
    // still hands over a reference, so both results are adopted.
    EXPECT_EQ(marker.Get(), Adopted(islCreateNonExistentInputSourcePrefsDescriptor()).Get());
}

// The calls on which the text services and their sibling libraries build theirs are calls of the interface, found
// by their names.
TEST(InputSourceCallsTest, TheObjectCallsOfTheTextServicesAreCallsOfTheInterface)
{
    // With RTLD_DEFAULT, dlsym searches the symbols visible in the process by their exact names. A
    // call that loses its C linkage or its visibility would come back as null here, even if code
    // that includes the header still compiled.
    for (const char* name : { "CreateInputMethodRefFromBundleID", "_TSMParentInputMethodInputSourceForInputModeCreate",
             "_CreateFlattenedInputSource", "_CreateUnflattenedInputSource" })
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

TEST_F(InputSourceObjectsTest, WhatIsNoInputSourceIsReportedAndRefused)
{
    if (fHandedOver)
        return;
    // A live object of another type, so that the refusal has to come from a look at the object's
    // type and not merely from a test for null.
    const auto notASource =
        reinterpret_cast<TSMInputSourceRef>(const_cast<void*>(static_cast<const void*>(KYSTR("x"))));
    // The calls are stored and not made here, because each one must run while its own ReportLog is
    // open in the loop below.
    const std::function<bool()> refusals[] = {
        [] { return TSMGetInputSourceProperty(nullptr, kTSMInputSourcePropertyKind) == nullptr; },
        [&] { return TSMGetInputSourceProperty(notASource, kTSMInputSourcePropertyKind) == nullptr; },
        [&] { return !TSMIsInputSourceAsciiCapable(notASource); },
    };
    for (std::size_t index = 0; index < std::size(refusals); ++index) {
        const ReportLog log;
        EXPECT_TRUE(refusals[index]()) << index;
        // Exactly one report for each refusal: none would hide the wrong argument, and a second
        // would mean that the call went on past its first check.
        EXPECT_EQ(log.Reports().size(), 1u) << index;
    }
}

TEST_F(InputSourceObjectsTest, TheEnabledSetRestrictsTheList)
{
    if (fHandedOver)
        return;
    // The stored id is stale: the layout is found again by its name.
    Store(kOrvelEnabledInputSourcesKey, ArrayOf({ LayoutDescriptor(999, "Second"), LayoutDescriptor(5, "Gone") }));
    // Of the two stored descriptors, id 999 with the name "Second" leads to the installed layout
    // 300, and id 5 with the name "Gone" leads nowhere and is left out. The default layout joins
    // the list without being stored, which makes 2.
    KyIndex count = 0;
    ASSERT_EQ(TSMGetInputSourceCount(&count), noErr);
    ASSERT_EQ(count, 2) << "the stored one and the keyboard menu's default layout";
    EXPECT_FALSE(TSMIsInputSourceAccessUnrestricted());
    // The stored source comes before the default layout that is added to it, so position 0 answers
    // 300, the id in use now, and not the stale 999.
    const auto enabled = SourceAt(0);
    EXPECT_EQ(IdentifierOf(enabled), kSecondID);
    EXPECT_EQ(TSMGetInputSourceProperty(enabled, kTSMInputSourcePropertyIsEnabled), kKyBooleanTrue);
    EXPECT_EQ(TSMGetInputSourceProperty(enabled, kTSMInputSourcePropertyIsSelectable), kKyBooleanTrue);

    const auto found = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kSecondID));
    const auto builtIn = Adopted(TSMCreateInputSourceForKeyboardLayoutID(0));
    ASSERT_NE(builtIn, nullptr);
    EXPECT_FALSE(TSMIsInputSourceAccessUnrestricted()) << "both are in the list already";
    EXPECT_EQ(IdentifierOf(builtIn), 0);
}

TEST_F(InputSourceObjectsTest, EnablingAndSelectingAreKeptInThePreferences)
{
    if (fHandedOver)
        return;
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kSecondID));
    // The isl calls below work on the element of the process's list that stands behind a source
    // object, so the element is fetched once and used for every change.
    const KyMutableDictionaryRef element = InputSourceElement(source);
    ASSERT_NE(element, nullptr);
    // The first change writes the whole enabled set. The built-in layout was enabled without being
    // stored; it now goes into the preferences ahead of the second one, and it stays there when
    // the second is disabled again.
    EXPECT_EQ(islSetInputSourceEnabled(element, true, false), noErr);
    const auto builtIn = LayoutDescriptor(0, "Plexa Standard");
    EXPECT_TRUE(
        KyEqual(Stored(kOrvelEnabledInputSourcesKey), ArrayOf({ builtIn, LayoutDescriptor(kSecondID, "Second") })));
    EXPECT_EQ(islSetInputSourceEnabled(element, false, false), noErr);
    EXPECT_TRUE(KyEqual(Stored(kOrvelEnabledInputSourcesKey), ArrayOf({ builtIn })));

    const auto methodDescriptor =
        Adopted(islCreateInputSourcePrefsDescriptor_Compatibility('scrv', KYSTR("orvel.hand"), nullptr));
    // A descriptor that is no keyboard source is selected first. The built-in layout and then the
    // second layout are selected after it, and the second takes the place of the built-in one
    // while this entry keeps its own, so the stored set ends as this descriptor and layout 300.
    isPrefsSetInputSourceSelected(methodDescriptor, true, true);
    EXPECT_EQ(islSetInputSourceSelected(InputSourceElement(SourceAt(0)), true, false), noErr);
    EXPECT_EQ(islSetInputSourceSelected(element, true, false), noErr);
    EXPECT_TRUE(KyEqual(
        Stored(kOrvelSelectedInputSourcesKey), ArrayOf({ methodDescriptor, LayoutDescriptor(kSecondID, "Second") })));
}

TEST_F(InputSourceObjectsTest, StoredSetsAreRepairedWhenReadAndAnEmptyEnabledSetIsRemoved)
{
    if (fHandedOver)
        return;
    // A value that is no array is removed from the current user's preferences when it is first read.
    Store(kOrvelEnabledInputSourcesKey, KYSTR("not a set"));
    // The library holds on to the set that it has read. Without dropping it after each direct
    // Store, the next reader could answer from the earlier set and the repair would not run.
    isPrefsInvalidateEnabledInputSources();
    // The reader still hands out a set after it has thrown the unusable value away, so a broken
    // preference does not leave the caller with null.
    ASSERT_NE(GetInputSourceEnabledPrefs(), nullptr);
    EXPECT_EQ(Stored(kOrvelEnabledInputSourcesKey), nullptr);

    // Of the keyboard sources stored as selected only the last stays; the other kinds all stay.
    const auto method =
        Adopted(islCreateInputSourcePrefsDescriptor_Compatibility('scrv', KYSTR("orvel.hand"), nullptr));
    const auto builtIn = LayoutDescriptor(0, "Plexa Standard");
    const auto second = LayoutDescriptor(kSecondID, "Second");
    Store(kOrvelSelectedInputSourcesKey, ArrayOf({ builtIn, method, second }));
    isPrefsInvalidateSelectedInputSources();
    // Traced: stored are the built-in layout, the method and the second layout; the built-in one
    // is an earlier keyboard source and goes, and the other two keep their order.
    EXPECT_TRUE(KyEqual(GetInputSourceSelectedPrefs(), ArrayOf({ method, second })));

    // Disabling the last enabled source removes the set instead of storing it empty.
    Store(kOrvelEnabledInputSourcesKey, ArrayOf({ builtIn }));
    isPrefsInvalidateEnabledInputSources();
    ASSERT_TRUE(isPrefsGetInputSourceIsEnabled(builtIn));
    isPrefsSetInputSourceEnabled(builtIn, false);
    EXPECT_EQ(Stored(kOrvelEnabledInputSourcesKey), nullptr);
    // With the key gone the layout still reads as disabled: the removal does not bring the default
    // back for this lookup.
    EXPECT_FALSE(isPrefsGetInputSourceIsEnabled(builtIn));
}

TEST_F(InputSourceObjectsTest, ASourceThatLeavesTheCacheKeepsItsPlaceAndStillAnswersWhatItIs)
{
    if (fHandedOver)
        return;
    TSMUnrestrictInputSourceAccess();
    KyIndex count = 0;
    ASSERT_EQ(TSMGetInputSourceCount(&count), noErr);
    // The position is searched by identifier, since the order of the list is not assumed. If the
    // layout is missing, -1 remains and the assertion after the loop ends the test before the
    // value is used as an index.
    KyIndex second = -1;
    for (KyIndex index = 0; index < count; ++index) {
        if (IdentifierOf(SourceAt(index)) == kSecondID)
            second = index;
    }
    ASSERT_GE(second, 0);

    // The order matters: the file has to be gone and the cache dropped before the rebuild, or the
    // rebuild would find the layout again and nothing would have left.
    std::filesystem::remove(UserLayoutsFolder() / "second.rsrc");
    islcInputSourceCacheInvalidate();
    islcRebuildInputSourceCache(0);
    KyIndex after = 0;
    ASSERT_EQ(TSMGetInputSourceCount(&after), noErr);
    EXPECT_EQ(after, count) << "no element goes";
    // Positions are stable, so the index found before the rebuild still leads to the same source,
    // now without an entry in the cache behind it.
    const auto gone = SourceAt(second);
    EXPECT_EQ(IdentifierOf(gone), kSecondID);
    // The kind was never asked for before, so it comes from the descriptor that the element was made from.
    EXPECT_TRUE(
        KyEqual(TSMGetInputSourceProperty(gone, kTSMInputSourcePropertyKind), kTSMInputSourceKindKeyboardLayout));
    const auto element =
        static_cast<KyMutableDictionaryRef>(const_cast<void*>(KyArrayGetValueAtIndex(islGetInputSourceList(), second)));
    // Starts at 0, a possible index, so the -1 checked below shows that the failing call wrote its
    // own mark for a source that is not in the cache.
    SInt32 cacheIndex = 0;
    EXPECT_FALSE(islGetInputSourceCacheIndex(element, &cacheIndex));
    EXPECT_EQ(cacheIndex, -1);
}

TEST_F(InputSourceObjectsTest, StoredDescriptorsMustBeWellFormed)
{
    if (fHandedOver)
        return;
    // Each of the next three dictionaries has a single fault: one key too many, an id that is text
    // instead of a number, and a kind in the cache's wording, which the preferences do not accept.
    auto extra = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, LayoutDescriptor(1, "One")));
    KyDictionarySetValue(extra, KYSTR("More"), KYSTR("x"));
    auto textID = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, LayoutDescriptor(1, "One")));
    KyDictionarySetValue(textID, kInpSrcPrefsLayoutIDKey, KYSTR("1"));
    auto cacheKind = MakeMutableDictionary();
    KyDictionarySetValue(cacheKind, kInpSrcPrefsKindKey, KYSTR("NonKeyboard Input Method"));
    KyDictionarySetValue(cacheKind, kInpSrcPrefsBundleIDKey, KYSTR("orvel.x"));
    const auto mode =
        Adopted(islCreateInputSourcePrefsDescriptor_Compatibility('inpm', KYSTR("orvel.im"), KYSTR("orvel.im.mode")));
    EXPECT_TRUE(KyEqual(KyDictionaryGetValue(mode, kInpSrcPrefsKindKey), kInpSrcPrefsInputModeKind));
    const auto layout = LayoutDescriptor(1, "One");
    const auto marker = Adopted(islCreateResyncPasteboardInputSourcePrefsDescriptor());
    const struct {
        KyTypeRef value;
        bool valid;
    } cases[] = {
        { layout, true },
        { extra, false },
        { textID, false },
        { cacheKind, false },
        { mode, true },
        { marker, false },
        { KYSTR("text"), false },
    };
    // The position in the table, worked out from the addresses, names the failing case, since the
    // values themselves have no label.
    for (const auto& c : cases)
        EXPECT_EQ(IsInputSourceDictValid(c.value), c.valid) << &c - cases;

    // Each fault is reported in the words of its own test.
    const struct {
        KyTypeRef value;
        const char* text;
    } reports[] = {
        { extra, "valueCount == kInpSrcPrefsKBLayoutKindItemCount" },
        { textID, "KyGetTypeID( (KyTypeRef) value ) == KyNumberGetTypeID()" },
    };
    for (const auto& r : reports) {
        const ReportLog log;
        IsInputSourceDictValid(r.value);
        // One fault gives one report. The extra key is caught by the count of items and the text
        // id by its type, so the wording tells a maintainer which rule was broken.
        ASSERT_EQ(log.Reports().size(), 1u) << r.text;
        EXPECT_EQ(log.Reports()[0].text, std::string("Plexa: ") + r.text);
    }

    // A stored source that only the current user keeps is reported by its own reader.
    Store(kOrvelPreviousInputSourceKey, KYSTR("not a source"));
    // The two stored values fail at different depths. The text is refused by the type test alone;
    // the dictionary passes that test and fails the check of its contents, which first reports the
    // extra key itself. That is why at least two reports are expected, and why the reader's own
    // one is looked for at the end.
    Store(kOrvelSavedCurrentInputSourceKey, extra);
    const ReportLog log;
    EXPECT_EQ(Adopted(isPrefsCopyPreviousInputSource()), nullptr);
    EXPECT_EQ(Adopted(isPrefsCopySavedCurrentInputSource()), nullptr);
    ASSERT_GE(log.Reports().size(), 2u);
    EXPECT_TRUE(log.HasLabel("isPrefsGetPreviousInputSource_BadData"));
    EXPECT_TRUE(log.HasLabel("isPrefsCopySavedCurrentInputSource_BadData"));
    EXPECT_EQ(log.Reports()[0].text, "Plexa: KyGetTypeID( previousInputSource ) == KyDictionaryGetTypeID()");
    EXPECT_EQ(log.Reports().back().text, "Plexa: IsInputSourceDictValid( savedCurrentInputSource )");

    const auto stored = ArrayOf({ layout, extra, mode });
    // On a bad entry the check answers false and hands out a new array without it, which the
    // caller owns. Here the first and third of three entries remain, in their order.
    KyArrayRef repaired = nullptr;
    EXPECT_FALSE(IsInputSourceArrayValid(stored, &repaired));
    EXPECT_TRUE(KyEqual(Adopted(repaired), ArrayOf({ layout, mode })));
}

TEST_F(InputSourceObjectsTest, AnEnabledSourceThatLeavesTheCacheIsNotListedTwice)
{
    if (fHandedOver)
        return;
    // The layout is enabled by a stored descriptor, so it can reach the list by two ways: from the
    // cache and from the preferences.
    Store(kOrvelEnabledInputSourcesKey, ArrayOf({ LayoutDescriptor(kSecondID, "Second") }));
    KyIndex count = 0;
    ASSERT_EQ(TSMGetInputSourceCount(&count), noErr);
    ASSERT_FALSE(TSMIsInputSourceAccessUnrestricted());

    std::filesystem::remove(UserLayoutsFolder() / "second.rsrc");
    islcInputSourceCacheInvalidate();
    islcRebuildInputSourceCache(0);
    // Each invalidation makes the next count go over the list again. The stored descriptor no
    // longer matches anything in the cache, and a second element made for it would raise the count
    // on one of the two passes.
    for (int growth = 0; growth < 2; ++growth) {
        KyIndex after = 0;
        ASSERT_EQ(TSMGetInputSourceCount(&after), noErr);
        EXPECT_EQ(after, count) << "growth " << growth;
        InvalidateInputSourceArray();
    }
}

// A stored layout is known by its name: one whose id has gone to another layout takes the id its name has now, and
// one whose name is nowhere is dropped.
TEST_F(InputSourceObjectsTest, StoredLayoutsAreFoundAgainByTheirNames)
{
    if (fHandedOver)
        return;
    const auto builtIn = LayoutDescriptor(0, "Plexa Standard");
    // Id 0 belongs to "Plexa Standard", so the pair of 0 and "Second" is a conflict that the name
    // wins: it becomes 300. Id 301 with the name "Nowhere" matches neither way and is dropped, so
    // three stored entries become two.
    Store(kOrvelEnabledInputSourcesKey,
        ArrayOf({ builtIn, LayoutDescriptor(0, "Second"), LayoutDescriptor(kSecondID + 1, "Nowhere") }));
    isPrefsInvalidateEnabledInputSources();
    EXPECT_TRUE(KyEqual(GetInputSourceEnabledPrefs(), ArrayOf({ builtIn, LayoutDescriptor(kSecondID, "Second") })));

    // The cache built from the enabled set follows the repaired set, with 2 entries, and not the 3
    // that were stored.
    const auto cache = Adopted(isPrefsCreateCacheFromEnabledInputSources());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(KyArrayGetCount(cache), 2);
}
