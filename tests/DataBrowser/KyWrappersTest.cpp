// The typed array and dictionary wrappers: bounds, cut counts, moves and number conversions.
#include "DataBrowser/Core/KyWrappers.h"
#include "Support/KyValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the array and dictionary wrappers through small arrays of counted numbers and a single
// dictionary key. Counting builds an array whose entries equal their indexes, and Entries reads
// one back in full, so each change shows as a plain list of numbers.
std::vector<SInt32> Entries(const TKyLongArray& inArray)
{
    std::vector<SInt32> entries;
    for (SInt32 index = 0; index < inArray.NumElements(); ++index) {
        SInt32 value = -1;
        EXPECT_TRUE(inArray.GetEntry(index, &value));
        entries.push_back(value);
    }
    return entries;
}

// Counting(5) holds 0, 1, 2, 3, 4; a count of 0 gives an empty array.
TKyLongArray Counting(SInt32 inCount)
{
    TKyLongArray array;
    for (SInt32 value = 0; value < inCount; ++value)
        array.Append(value);
    return array;
}

} // namespace

TEST(KyWrappersTest, ArraysCutCountsToTheirEndsAndMoveElementsWhole)
{
    TKyLongArray array = Counting(5);
    KyTypeRef element = nullptr;
    // The valid indexes end at 4, and a failed read leaves the null in place.
    EXPECT_FALSE(array.GetData(5, &element));
    EXPECT_EQ(element, nullptr);
    // The count comes first, then the index: two elements from index 1 on, so 1 and 2 go.
    EXPECT_EQ(array.RemoveElements(2, 1), 2);
    EXPECT_EQ(Entries(array), (std::vector<SInt32> { 0, 3, 4 }));
    // Ten are asked for from index 2, where only the 4 is left.
    EXPECT_EQ(array.RemoveElements(10, 2), 1) << "fewer when the array ends first";

    const Ref<KyNumberRef> seven = MakeNumber(SInt32(7));
    EXPECT_EQ(array.AddElements(2, 100, seven), 2) << "an index past the end appends";
    EXPECT_EQ(Entries(array), (std::vector<SInt32> { 0, 3, 7, 7 }));

    TKyLongArray moved = Counting(4);
    EXPECT_FALSE(moved.MoveElement(1, 1));
    // The second index is the place in the finished array: the 0 ends up last, at index 3.
    EXPECT_TRUE(moved.MoveElement(0, 3));
    EXPECT_EQ(Entries(moved), (std::vector<SInt32> { 1, 2, 3, 0 }));
    EXPECT_FALSE(moved.MoveElement(9, 0));

    // A copy is an array of its own.
    TKyLongArray copy(moved.Array());
    // Writes 42 to the copy; the source must still begin with 1.
    copy.SetEntry(0, 42);
    EXPECT_EQ(Entries(moved).front(), 1);
    TKyShortArray shorts(moved.Array());
    SInt16 value = 0;
    EXPECT_TRUE(shorts.GetEntry(1, &value));
    EXPECT_EQ(value, 2);
}

TEST(KyWrappersTest, DictionaryPropertiesAreReadByTypeAndExactness)
{
    TKyDictionary dictionary;
    const TKyKey key("KEY", kKyStringEncodingASCII);
    SInt32 number = 0;
    dictionary.SetStringProperty(key, MakeString("text"));
    EXPECT_FALSE(dictionary.GetLongProperty(key, &number)) << "a string is not a number";
    KyStringRef text = nullptr;
    EXPECT_TRUE(dictionary.GetStringProperty(key, &text));

    dictionary.SetShortProperty(key, -300);
    EXPECT_TRUE(dictionary.GetLongProperty(key, &number)) << "a 16-bit number widens exactly";
    EXPECT_EQ(number, -300);
    SInt8 narrow = 0;
    // A number is given out only when it fits the type asked for; 8 bits end at -128.
    EXPECT_FALSE(dictionary.GetByteProperty(key, &narrow)) << "-300 does not fit in 8 bits";

    dictionary.SetBooleanProperty(key, true);
    Boolean flag = false;
    EXPECT_TRUE(dictionary.GetBooleanProperty(key, &flag));
    EXPECT_TRUE(flag);
    // Setting null removes the entry instead of storing an empty one.
    dictionary.SetProperty(key, nullptr);
    EXPECT_FALSE(dictionary.HasProperty(key));

    // The dictionary given to the constructor is copied, not changed.
    dictionary.SetLongProperty(key, 5);
    TKyDictionary copy(dictionary.Dictionary());
    copy.RemoveProperty(key);
    EXPECT_TRUE(dictionary.HasProperty(key));
    KyTypeID type = 0;
    KyTypeRef value = nullptr;
    EXPECT_TRUE(dictionary.GetPropertyWithType(key, &type, &value));
    EXPECT_EQ(type, KyNumberGetTypeID());
}
