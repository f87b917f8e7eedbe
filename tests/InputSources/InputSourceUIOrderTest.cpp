// The menu order of the input sources is a strict order for every set of sources, as the sort requires.

#include "InputSources/InputSourceUIOrderKey.h"
#include "Support/KyValues.h"

#include <Plexa/Private/InputSourcesPrivate.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Key = InputSourceSortKey;

/// A sort that first checks that its comparison is a strict weak order over every triple of its input, so that a
/// comparison that is not one fails here instead of leaving the standard sort free to write past its array.
std::vector<Key> CheckedSort(std::vector<Key> inKeys, bool (*inLess)(const Key&, const Key&))
{
    // The checks below visit each ordered triple, repeats included, so the cost grows with the
    // cube of the input: 24 keys make 13,824 rounds. Keep the inputs small.
    const size_t count = inKeys.size();
    for (size_t a = 0; a < count; ++a) {
        EXPECT_FALSE(inLess(inKeys[a], inKeys[a])) << "irreflexive at " << inKeys[a].listIndex;
        for (size_t b = 0; b < count; ++b) {
            const bool ab = inLess(inKeys[a], inKeys[b]);
            EXPECT_FALSE(ab && inLess(inKeys[b], inKeys[a])) << "asymmetric at " << a << ", " << b;
            for (size_t c = 0; c < count; ++c) {
                const bool bc = inLess(inKeys[b], inKeys[c]);
                const bool ac = inLess(inKeys[a], inKeys[c]);
                EXPECT_FALSE(ab && bc && !ac) << "transitive at " << inKeys[a].listIndex << " < " << inKeys[b].listIndex
                                              << " < " << inKeys[c].listIndex;
                // Two keys tie when neither comes before the other, and ties must carry over as
                // well. If a mode without a position tied with every mode, position 0 would tie
                // with it and it with position 1, yet 0 comes before 1. Transitivity of "before"
                // alone would not catch that.
                const bool aEquivB = !ab && !inLess(inKeys[b], inKeys[a]);
                const bool bEquivC = !bc && !inLess(inKeys[c], inKeys[b]);
                const bool aEquivC = !ac && !inLess(inKeys[c], inKeys[a]);
                EXPECT_FALSE(aEquivB && bEquivC && !aEquivC) << "ties transitive at " << a << ", " << b << ", " << c;
            }
        }
    }
    std::ranges::sort(inKeys, inLess);
    return inKeys;
}

// The language is the same for each mode and the kind starts out the same, so bundle, position and
// name are left to decide. An empty position stands for a mode that its method's order doesn't
// list.
Key Mode(KyIndex inListIndex, std::optional<KyIndex> inModePosition, const char* inBundle = "com.example.kana",
    const char* inName = "Kana")
{
    Key key;
    key.listIndex = inListIndex;
    key.language = MakeString("ja");
    key.kindRank = kInputModeKindRank;
    key.bundleID = MakeString(inBundle);
    key.modePosition = inModePosition;
    key.name = MakeString(inName);
    return key;
}

// A null language leaves both language fields unset, which is how a source without a language is
// made. Otherwise the code doubles as the language name, so languages without a position can still
// be told apart by name.
Key Source(KyIndex inListIndex, const char* inLanguage, std::optional<KyIndex> inLanguagePosition, bool inASCII,
    int inKindRank, const char* inName)
{
    Key key;
    key.listIndex = inListIndex;
    if (inLanguage != nullptr) {
        key.language = MakeString(inLanguage);
        key.languageName = MakeString(inLanguage);
    }
    key.languagePosition = inLanguagePosition;
    key.ascii = inASCII;
    key.kindRank = inKindRank;
    key.name = MakeString(inName);
    return key;
}

// The list index serves as each key's identity, so an expected order can be written as plain
// numbers.
std::vector<KyIndex> ListIndices(const std::vector<Key>& inKeys)
{
    std::vector<KyIndex> indices;
    for (const Key& key : inKeys)
        indices.push_back(key.listIndex);
    return indices;
}

}

TEST(InputSourceUIOrderTest, ModesMissingFromTheirMethodsOrderComeAfterTheNamedOnes)
{
    // A is first in the method's order, C second and B not in it; their list places are C 10, B 11, A 12.
    const std::vector<Key> modes = { Mode(10, 1), Mode(11, std::nullopt), Mode(12, 0) };
    // Positions 0 and 1 put 12 before 10, and 11 follows because it has none. Were 11 placed by
    // list index instead, 10 would precede 11, 11 precede 12 and 12 precede 10, a cycle that no
    // sort can satisfy.
    EXPECT_EQ(ListIndices(CheckedSort(modes, InputSourceComesBefore)), (std::vector<KyIndex> { 12, 10, 11 }));
    EXPECT_EQ(ListIndices(CheckedSort(modes, InputModeComesBefore)), (std::vector<KyIndex> { 12, 10, 11 }));
}

TEST(InputSourceUIOrderTest, ModesOfTwoMethodsThatShareANameStayInTheirMethodsOrder)
{
    // All four share the name "Kana", so the bundle has to keep the methods apart. By position
    // alone, 3 and 4 would tie at 0 and the two methods would interleave.
    const std::vector<Key> modes = {
        Mode(1, 1, "com.example.first"),
        Mode(2, std::nullopt, "com.example.second"),
        Mode(3, 0, "com.example.first"),
        Mode(4, 0, "com.example.second"),
    };
    EXPECT_EQ(ListIndices(CheckedSort(modes, InputSourceComesBefore)), (std::vector<KyIndex> { 3, 1, 4, 2 }));
}

TEST(InputSourceUIOrderTest, LanguageThenASCIIThenKindThenName)
{
    // The preferred languages are "ja" then "en"; "de" is not among them and a source without a language is last.
    const std::vector<Key> sources = {
        Source(0, nullptr, std::nullopt, true, kLayoutKindRank, "A"),
        Source(1, "en", 1, true, kLayoutKindRank, "B"),
        Source(2, "ja", 0, false, kLayoutKindRank, "Z"),
        Source(3, "ja", 0, true, kInputMethodKindRank, "A"),
        Source(4, "ja", 0, true, kLayoutKindRank, "Y"),
        Source(5, "de", std::nullopt, true, kLayoutKindRank, "A"),
        Source(6, "ja", 0, true, kLayoutKindRank, "X"),
        Source(7, "ja", 0, true, kInputModeKindRank, "A"),
        Source(8, "en", 1, true, kLayoutKindRank, "A"),
    };
    // Among the "ja" sources, 2 is last for not being ASCII, although it is a layout. Kind then
    // puts layouts 6 and 4 before mode 7 and method 3, whose name "A" doesn't help them, and name
    // puts X before Y. English follows with 8 before 1, then 5, then 0.
    EXPECT_EQ(ListIndices(CheckedSort(sources, InputSourceComesBefore)),
        (std::vector<KyIndex> { 6, 4, 7, 3, 2, 8, 1, 5, 0 }));
}

TEST(InputSourceUIOrderTest, AnyMixOfSourcesIsStrictlyOrdered)
{
    // More than the sort's small-array threshold, with every key tying somewhere.
    const char* const names[] = { "Kana", "kana", "Roman" };
    const char* const bundles[] = { "com.example.first", "com.example.second" };
    std::vector<Key> keys;
    for (KyIndex i = 0; i < 24; ++i) {
        // Every fourth key has no position, and those indices are odd, so they all fall in the
        // second bundle, among keys that do have one. For example, 6 gets position 2 in the first
        // bundle, while 7 gets none in the second; both are named "Kana".
        Key key = Mode(
            i, i % 4 == 3 ? std::nullopt : std::optional<KyIndex>((i * 7) % 5), bundles[i % 2], names[(i / 2) % 3]);
        key.kindRank = (i % 5 == 0) ? kInputMethodKindRank : kInputModeKindRank;
        key.ascii = i % 3 == 0;
        keys.push_back(std::move(key));
    }
    // The order itself is judged inside the checked sort, which works on its own copy; the size
    // comparison after it only confirms that no key was lost.
    const auto sorted = CheckedSort(keys, InputSourceComesBefore);
    EXPECT_EQ(sorted.size(), keys.size());
}

TEST(InputSourceUIOrderTest, ASourcesLanguageIsTheLanguageOfItsCanonicalLocale)
{
    // As the preferred languages spell them, which are compared exactly.
    const struct {
        const char* locale;
        const char* language;
    } cases[] = { { "en", "en" }, { "EN", "en" }, { "ru-RU", "ru" }, { "pt_BR", "pt" }, { "zh-TW", "zh" },
        { "ja@calendar=japanese", "ja" } };
    for (const auto& c : cases) {
        const auto language = InputSourceLanguageOfLocale(MakeString(c.locale));
        // This has to be fatal, since the next line converts the string and must not be given
        // null.
        ASSERT_NE(language, nullptr) << c.locale;
        EXPECT_EQ(ToStdString(language), c.language) << c.locale;
    }
    EXPECT_EQ(InputSourceLanguageOfLocale(nullptr), nullptr);
}

TEST(InputSourceUIOrderTest, TheDebugDumpNamesEachSourceBetweenItsLines)
{
    const auto sources = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    ASSERT_NE(sources, nullptr);
    // The array hands out const pointers while the property call takes a mutable reference, hence
    // the two casts. Index 0 requires at least one selectable source.
    const auto first = static_cast<TSMInputSourceRef>(const_cast<void*>(KyArrayGetValueAtIndex(sources, 0)));
    const std::string name =
        ToStdString(KyCast<KyStringRef>(TSMGetInputSourceProperty(first, kTSMInputSourcePropertyLocalizedName)));
    // The cast gives both list elements the same type; a bare nullptr beside a string would leave
    // the list's type impossible to deduce.
    for (const char* message : { "menu", static_cast<const char*>(nullptr) }) {
        testing::internal::CaptureStdout();
        DebugDumpUIOrderArray(sources, message);
        const std::string shown = testing::internal::GetCapturedStdout();
        const std::string heading = message != nullptr ? "--- menu ----\n" : "---------------\n";
        // Only the two ends of the output are compared, so the test holds however many sources are
        // installed. The newline that opens the expected ending shows that the last source's line
        // is finished before the closing rule.
        EXPECT_TRUE(shown.starts_with(heading + name + "\n")) << shown;
        EXPECT_TRUE(shown.ends_with("\n-------------------\n")) << shown;
    }
}
