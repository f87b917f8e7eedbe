// The engine's offsets, ranges, rectangles and small routines.

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Dozazirudu/Common/TempRegions.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DozaziruduCommonTest, NumbersAreHeldAndRounded)
{
    EXPECT_EQ(ClipToInt(40000), 32767);
    // The lower limit is -32767 and not -32768, so a held value can be negated within 16 bits.
    EXPECT_EQ(ClipToInt(-40000), -32767);
    EXPECT_EQ(Clip(5, 10, 20), 10);
    EXPECT_EQ(Clip(25, 10, 20), 20);
    const struct {
        SInt32 value;
        SInt16 divisor;
        SInt32 result;
    } roundings[] = {
        { 7, 2, 4 },
        { -7, 2, -2 },
        { 6, 2, 3 },
    };
    for (const auto& c : roundings)
        EXPECT_EQ(LongRoundUp(c.value, c.divisor), c.result) << c.value;
    EXPECT_EQ(ScaleVal(12, 3, 2, false), 18);
    EXPECT_EQ(ScaleVal(13, 5, 5, true), 13);
    // 7 times 1/2 is 3.5, which the rounding flag takes up to 4.
    EXPECT_EQ(ScaleVal(7, 1, 2, true), 4);
    EXPECT_EQ(LongScaleVal(40000, 1, 3, true), 13333);
    // Doubling 0x40000000 gives one more than the largest signed 32-bit value, so the result is
    // held at that maximum instead of wrapping to a negative number.
    EXPECT_EQ(LongScaleVal(0x40000000, 2, 1, false), INT32_MAX);
    // In 16.16 fixed point this is 3.0 halved to 1.5.
    EXPECT_EQ(FixScaleVal(0x30000, 1, 2), 0x18000);
}

TEST(DozaziruduCommonTest, LineTerminatorsAndControlCharacters)
{
    const UniChar crlf[] = { 13, 10, 'a' };
    // With the flag set, a return followed by a line feed does not count and the line feed does,
    // so the pair ends one line and not two. Without the flag the return counts by itself.
    EXPECT_FALSE(IsCharSequenceLineTerminator(&crlf[0], true));
    EXPECT_TRUE(IsCharSequenceLineTerminator(&crlf[1], true));
    EXPECT_TRUE(IsCharSequenceLineTerminator(&crlf[0], false));
    EXPECT_FALSE(IsCharSequenceLineTerminator(&crlf[2], false));
    EXPECT_FALSE(IsCharSequenceLineTerminator(nullptr, false));
    const UniChar separators[] = { 0x2028, 0x2029, 9 };
    EXPECT_TRUE(IsLayoutTerminator(&separators[0]));
    EXPECT_TRUE(IsLayoutTerminator(&separators[1]));
    EXPECT_FALSE(IsLayoutTerminator(&separators[2]));

    const UniChar text[] = { 'a', 9, 'b', 11, 13 };
    UniChar found = 0;
    // The tab at 1 is passed over and the character 11 at 3 is found. In the first three
    // characters there is only the tab, hence -1 below.
    EXPECT_EQ(GetUniCtrlCharOffset(text, 5, &found), 3);
    EXPECT_EQ(found, 11);
    EXPECT_EQ(GetUniCtrlCharOffset(text, 3, &found), -1);
    EXPECT_EQ(SearchUniChar('b', text, 5), 2);
    EXPECT_EQ(SearchUniChar('z', text, 5), -1);

    const UniChar lines[] = { 'x', 10, 'y', 'z' };
    // The pointer stands just past the text and the result is the distance back from it. The line
    // feed at index 1 is 4 - 1 = 3 back, and it is found although a return was asked for.
    EXPECT_EQ(SearchUniCharBack(13, lines + 4, 4), 3);
    // The x lies 4 back, outside the 3 characters that may be searched.
    EXPECT_EQ(SearchUniCharBack('x', lines + 4, 3), -1);
    EXPECT_EQ(SearchUniCharBack('z', lines + 4, 4), 1);
}

TEST(DozaziruduCommonTest, TheFirstLineTerminatorIsFoundWhereverItLies)
{
    // The terminators, and characters that share all but a bit or two with one of them, each followed by nothing
    // or by a line feed further on.
    constexpr UniChar kProbes[] = { 10, 13, 0x2028, 0x2029, 0, 9, 11, 12, 14, 0x7F, 0x2027, 0x202A, 0x800A, 0x800D,
        0xA028, 0xA029, 0xFFFF };
    constexpr UniChar kFillers[] = { 'x', 0x4E00, 0xFFFE };
    constexpr SInt32 kLongest = 19;
    for (const UniChar filler : kFillers)
        for (SInt32 length = 0; length <= kLongest; ++length)
            for (SInt32 at = 0; at < length; ++at)
                for (SInt32 then = at + 1; then <= length; ++then)
                    for (const UniChar probe : kProbes) {
                        std::vector<UniChar> text(static_cast<size_t>(length), filler);
                        text[static_cast<size_t>(at)] = probe;
                        // When then equals the length, there is no second terminator in the text.
                        if (then < length)
                            text[static_cast<size_t>(then)] = kLineFeedChar;
                        // A probe that is no terminator must be passed over for the line feed, or
                        // for the end: with nothing found the answer is the length, which then
                        // equals in that case.
                        const SInt32 expected = IsLineTerminatorChar(probe) ? at : then;
                        EXPECT_EQ(FindLineTerminator(text.data(), length), expected)
                            << "probe " << probe << " at " << at << ", then a line feed at " << then << " of "
                            << length;
                    }
    const UniChar two[] = { 'a', 'b', 'c', 'd', 'e', 0x2029, 'g', 10 };
    EXPECT_EQ(FindLineTerminator(two, 8), 5);
    // The answer counts from the pointer passed in, so the line feed at index 7 is at 1 from here.
    EXPECT_EQ(FindLineTerminator(two + 6, 2), 1);
    EXPECT_EQ(FindLineTerminator(two, 0), 0);
}

TEST(DozaziruduCommonTest, RangesAndRectangles)
{
    // Ranges that meet at a single offset, here 5, already intersect.
    EXPECT_TRUE(TCharOffsetRange(0, 5).IntersectOffsetRange(TCharOffsetRange(5, 9)));
    EXPECT_FALSE(TCharOffsetRange(0, 4).IntersectOffsetRange(TCharOffsetRange(5, 9)));
    EXPECT_TRUE(TCharOffsetRange(2, 3).IntersectOffsetRange(TCharOffsetRange(0, 9)));
    TCharOffsetRange reversed(9, 2, true, false);
    // CheckBounds puts the two offsets in order but leaves the two flags in their places.
    reversed.CheckBounds();
    EXPECT_EQ(reversed, TCharOffsetRange(2, 9, true, false));
    EXPECT_NE(TCharOffset(4, true), TCharOffset(4, false));

    const TLongRect box(0, 0, 10, 20);
    // The right and bottom edges count as inside for a point.
    EXPECT_TRUE(box.IsPointInside({ 10, 20 }));
    EXPECT_FALSE(box.IsPointInside({ 11, 20 }));
    TLongRect result;
    EXPECT_TRUE(box.Sect({ 5, 5, 30, 30 }, &result));
    EXPECT_EQ(result, TLongRect(5, 5, 10, 20));
    // For an intersection, touching along the edge at 10 is not enough, and the result is cleared
    // to zeros instead of keeping its former value.
    EXPECT_FALSE(box.Sect({ 10, 0, 30, 30 }, &result));
    EXPECT_EQ(result, TLongRect(0, 0, 0, 0));
    box.Union({ -5, 3, 4, 4 }, &result);
    EXPECT_EQ(result, TLongRect(-5, 0, 10, 20));
}

namespace {

/// A pool of counted objects, the first few of which cannot be made.
class CountedPool : public CTempReferences {
public:
    explicit CountedPool(int inFailures)
        : fFailures(inFailures)
    {
        // The base class is set up here, once this class is in place, and not by its own
        // constructor.
        ITempReferences();
    }
    // Free has to be called from this destructor. By the time the base destructor runs, the
    // override of FreeReference can no longer be reached.
    ~CountedPool() override { Free(); }
    int Made() const { return fMade; }

protected:
    void* CreateNewReference() override
    {
        // A failed attempt returns null and is not counted in fMade, so Made tells only of objects
        // that exist.
        if (fFailures > 0) {
            --fFailures;
            return nullptr;
        }
        ++fMade;
        return new int(0);
    }
    void FreeReference(void* inReference) override { delete static_cast<int*>(inReference); }

private:
    int fFailures;
    int fMade = 0;
};

}

TEST(DozaziruduCommonTest, APooledObjectThatCannotBeMadeLeavesItsSlotToTheNextRequest)
{
    CountedPool pool(1);
    EXPECT_EQ(pool.Get(), nullptr);
    // A caller may hand back the null it was given without upsetting the pool.
    pool.Done(nullptr);
    for (int round = 0; round < 2; ++round) {
        std::vector<void*> lent;
        // A whole round is borrowed before anything is returned, so the pool has to fill each
        // slot, including the one whose first attempt failed. The second round then finds them
        // filled and makes nothing new.
        for (size_t count = 0; count < kTempReferenceCount; ++count)
            lent.push_back(pool.Get());
        for (void* reference : lent)
            pool.Done(reference);
    }
    EXPECT_EQ(pool.Made(), static_cast<int>(kTempReferenceCount)) << "the second round is lent from the pool alone";
}
