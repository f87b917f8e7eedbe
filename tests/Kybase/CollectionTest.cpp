// Arrays, dictionaries and sets.

#include "Foundation/FailingAllocations.h"
#include "Kybase/Fixtures.h"

#include <map>
#include <random>

namespace {

// Checks the collections' contents against known answers or a standard map, and their ownership
// through retain counts and a release callback. Plain integers dressed as pointers serve as keys
// and values where no object is needed; strings serve where equality or retaining matters. The
// failing-memory test also requires that nothing stays retained.
const void* Word(intptr_t inValue)
{
    return reinterpret_cast<const void*>(inValue);
}

}

TEST(ArrayTest, OwnsItsValuesThroughEveryEdit)
{
    const auto value = String("b");
    auto array = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    KyArrayAppendValue(array, value);
    KyArrayInsertValueAtIndex(array, 0, KYSTR("c"));
    // Appending the array to itself reads from the storage that is growing: (c, b) becomes (c, b,
    // c, b). The value then has three holds, the test's own and two from the array. Removing at
    // index 9 changes nothing.
    KyArrayAppendArray(array, array, { 0, 2 });
    KyArrayRemoveValueAtIndex(array, 9);
    EXPECT_EQ(KyGetRetainCount(value), 3);
    EXPECT_EQ(Text(array), "(c, b, c, b)");
    // The range starts at 1 and has three entries, yet the answer, 2, counts from the start of the
    // array.
    EXPECT_EQ(KyArrayGetFirstIndexOfValue(array, { 1, 3 }, KYSTR("c")), 2);
    EXPECT_EQ(KyArrayGetValueAtIndex(array, 4), nullptr);
    array.Reset();
    EXPECT_EQ(KyGetRetainCount(value), 1);
}

TEST(DictionaryTest, AgreesWithAMapThroughRandomChanges)
{
    const auto dictionary = Adopted(KyDictionaryCreateMutable(nullptr, 0, nullptr, nullptr));
    std::map<intptr_t, intptr_t> model;
    // The fixed seed repeats the same changes in each run. With only 300 keys in 20,000 steps,
    // pairs are often replaced, and removals often meet an absent key.
    std::mt19937 random(1);
    for (int step = 0; step < 20000; ++step) {
        const intptr_t key = random() % 300;
        const intptr_t value = random() % 4;
        if (step % 2 == 0) {
            KyDictionarySetValue(dictionary, Word(key), Word(value));
            model[key] = value;
        } else {
            KyDictionaryRemoveValue(dictionary, Word(key));
            model.erase(key);
        }
        ASSERT_EQ(KyDictionaryGetCount(dictionary), std::ssize(model));
    }
    for (const auto& [key, value] : model) {
        // -1 is no stored value. Null would not do as a start, because a stored 0 is itself a null
        // pointer.
        const void* found = Word(-1);
        EXPECT_TRUE(KyDictionaryGetValueIfPresent(dictionary, Word(key), &found));
        EXPECT_EQ(found, Word(value));
    }
}

TEST(DictionaryTest, ADictionaryThatMemoryRunsShortForIsNullOrWholeAndHoldsNothingBack)
{
    FailingAllocations::LoadTheUnwinder();
    const auto first = String("first");
    const auto second = String("second");
    // Each string is a key once and a value once, so a hold left over on either side shows in the
    // counts below.
    const void* keys[] = { first.Get(), second.Get() };
    const void* values[] = { second.Get(), first.Get() };
    constexpr std::size_t kMostAllowed = 100;
    SweepFailingAllocations("a dictionary", kMostAllowed, [&](FailingRun& inRun) {
        {
            // The block ends the dictionary's life before the counts are read.
            const auto made = Adopted(inRun.During([&] {
                return KyDictionaryCreate(
                    nullptr, keys, values, 2, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
            }));
            if (made != nullptr) {
                EXPECT_EQ(KyDictionaryGetCount(made), 2);
                EXPECT_EQ(KyDictionaryGetValue(made, first), second.Get());
            }
        }
        EXPECT_EQ(KyGetRetainCount(first), 1) << "after " << inRun.Allowed() << " allocations";
        EXPECT_EQ(KyGetRetainCount(second), 1) << "after " << inRun.Allowed() << " allocations";
    });
}

TEST(DictionaryTest, ReleasesEachValueThatLeavesAndSkipsRemovedPairs)
{
    // Static, because a lambda that serves as a C callback can capture nothing; hence also the
    // clearing for a repeated run.
    static std::vector<const void*> sReleased;
    static int sVisits;
    sReleased.clear();
    sVisits = 0;
    const KyDictionaryValueCallBacks callBacks = { .release = [](KyAllocatorRef, const void* inValue) {
        sReleased.push_back(inValue);
    } };
    const auto dictionary =
        Adopted(KyDictionaryCreateMutable(nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &callBacks));
    const auto key = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("a")));
    KyDictionarySetValue(dictionary, key, Word(1));
    // The dictionary copied its key, so this change does not reach the stored "a". The next call
    // adds "ab", and the one after it replaces the value 1.
    KyStringAppend(key, KYSTR("b"));
    KyDictionarySetValue(dictionary, key, Word(2));
    KyDictionarySetValue(dictionary, KYSTR("a"), Word(3));

    KyDictionaryApplyFunction(
        dictionary,
        [](const void*, const void*, void* ioDictionary) {
            ++sVisits;
            KyDictionaryRemoveAllValues(static_cast<KyMutableDictionaryRef>(ioDictionary));
        },
        dictionary.Get());
    EXPECT_EQ(sVisits, 1);
    // 1 leaves when it is replaced; 3 and 2 leave when the first visit empties the dictionary,
    // which must also end the walk.
    EXPECT_EQ(sReleased, (std::vector { Word(1), Word(3), Word(2) }));
}

TEST(SetTest, ASetKeepsOneOfEqualValues)
{
    const auto first = String("a");
    const auto set = Adopted(KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks));
    for (const KyStringRef value : { first.Get(), KYSTR("a"), KYSTR("a"), KYSTR("b") })
        KySetAddValue(set, value);
    EXPECT_EQ(KySetGetCount(set), 2);
    // Later equal values do not replace the one already held.
    EXPECT_EQ(KySetGetValue(set, KYSTR("a")), first.Get());
}
