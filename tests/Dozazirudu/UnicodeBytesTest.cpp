// UTF-16 between the engine's stored form, most significant byte first, and the form it holds in memory.

#include "Dozazirudu/IO/UnicodeBytes.h"

#include <gtest/gtest.h>

#include <vector>

TEST(UnicodeBytesTest, UnitsAreStoredMostSignificantByteFirstAtAnyLengthAndComeBackWhole)
{
    // Long enough for whole blocks of units and for the few that follow them.
    constexpr SInt32 kLongest = 37;
    std::vector<UniChar> units;
    for (SInt32 index = 0; index < kLongest; ++index)
        units.push_back(static_cast<UniChar>(0x1F2E + index * 0x0101));
    for (SInt32 count = 0; count <= kLongest; ++count) {
        const std::vector<UInt8> stored = StoredUnicode(units.data(), count);
        ASSERT_EQ(stored.size(), 2 * static_cast<size_t>(count));
        for (SInt32 index = 0; index < count; ++index) {
            EXPECT_EQ(stored[2 * index], units[index] >> 8) << index << " of " << count;
            EXPECT_EQ(stored[2 * index + 1], units[index] & 0xFF) << index << " of " << count;
        }
        EXPECT_EQ(NativeUnicode(stored.data(), count), std::vector<UniChar>(units.begin(), units.begin() + count));
    }
}
