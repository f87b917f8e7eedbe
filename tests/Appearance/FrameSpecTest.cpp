// Bevelled frames, from a description made by hand.
#include "Appearance/Layouts/FrameSpec.h"

#include "Support/PortFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// One black ring at inset 0, whole but for the middle of its left side, around a face without a colour.
constexpr UInt8 kFrame[] = { 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF };
// A Rect lists top, left, bottom, right, so this is 16 wide and 40 high. It starts at 0, 0, which
// lets the loops below use its right and bottom as counts.
constexpr Rect kRect { 0, 0, 40, 16 };

TEST(FrameSpecTest, DrawingMaskAndHitsAgree)
{
    const PortTest::World world;
    const FrameSpec frame(kFrame);
    ASSERT_EQ(frame.Draw(kRect, false), noErr);
    // Taken before the erase further down, which empties what Marked reports. The hit test and the
    // mask are both compared with this kept region.
    const OwnedRegion drawn = PortTest::Marked();
    for (int v = 0; v < kRect.bottom; ++v) {
        // The gap in the left side, seen in column 0: rows 0 to 3 and 36 to 39 are marked, and the
        // 32 rows between them are not.
        EXPECT_EQ(PtInRgn(MakePoint(0, v), drawn), v < 4 || v > 35) << v;
        for (int h = 0; h < kRect.right; ++h)
            EXPECT_EQ(frame.HitTest(kRect, MakePoint(h, v)), PtInRgn(MakePoint(h, v), drawn)) << h << ", " << v;
    }

    // GetMask hands over a bitmap that the caller must release with DisposePtr.
    BitMap* mask = nullptr;
    ASSERT_EQ(frame.GetMask(kRect, false, &mask), noErr);
    // 16 pixels would fill two bytes exactly; the row is expected to be one byte longer.
    EXPECT_EQ(mask->rowBytes, 3);
    const OwnedRegion masked;
    // The region holds its own copy of the shape, so the mask can be released before the
    // comparison.
    BitMapToRegion(masked, mask);
    DisposePtr(reinterpret_cast<Ptr>(mask));
    EXPECT_TRUE(EqualRgn(masked, drawn));

    frame.Erase(kRect, false);
    EXPECT_TRUE(EmptyRgn(PortTest::Marked()));
    // The description is 20 bytes long. Cut to 15 it ends too early, and drawing must report that
    // instead of reading on.
    EXPECT_EQ(FrameSpec(ByteSpan(kFrame).first(15)).Draw(kRect, false), paramErr);
}

TEST(FrameSpecTest, ErasingPaintsTheBackgroundPatternOfThePort)
{
    const PortTest::World world;
    const FrameSpec frame(kFrame);
    ASSERT_EQ(frame.Draw(kRect, false), noErr);
    constexpr Pattern kChecked { { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 } };
    // Set after the frame is drawn, so the pattern can only reach the pixels through the erase.
    BackPat(&kChecked);
    ASSERT_EQ(frame.Erase(kRect, false), noErr);
    // MakeRect takes left, top, right, bottom, unlike the initializer of a Rect. This is the top
    // row from column 1 to 14, without its corners.
    const Rect top = MakeRect(1, 0, kRect.right - 1, 1);
    const auto erased = PortTest::ColorsIn(top);
    // The port's own erase of the same strip is the reference, so the first colours must be read
    // before it paints over them.
    EraseRect(&top);
    EXPECT_EQ(erased, PortTest::ColorsIn(top));
    // Without this check, a background of one plain colour could satisfy the comparison above and
    // prove nothing about the pattern.
    EXPECT_NE(std::set(erased.begin(), erased.end()).size(), 1U) << "the pattern has two colours";
}

// The size clipping tables for sides of 2 to 16 pixels, and the pixels of a ring as the walk over its sides lays
// them out: each side has 9 positions from its start and 8 from its end (the horizontal sides leave out the corners,
// so 8 and 7), and the pixels between take the last position from the start.
constexpr UInt16 kClipMSB[] = { 0x8000, 0x8001, 0xC001, 0xC003, 0xE003, 0xE007, 0xF007, 0xF00F, 0xF80F, 0xF81F, 0xFC1F,
    0xFC3F, 0xFE3F, 0xFE7F, 0xFF7F };
// Only the low 15 bits of an entry are used, and the entry for size n keeps n - 2 of them, one for
// each pixel between the two ends. These are the entries of the other table with those 15 bits in
// reverse order, for the sides whose bits run the other way.
constexpr UInt16 kClipLSB[] = { 0x8000, 0xC000, 0xC001, 0xE001, 0xE003, 0xF003, 0xF007, 0xF807, 0xF80F, 0xFC0F, 0xFC1F,
    0xFE1F, 0xFE3F, 0xFF3F, 0xFF7F };
// The tables serve sizes 2 to 16. Size 1 has rules of its own, and from 17 on all 15 inner bits
// have a pixel, so nothing is clipped.
constexpr int kFirstClippedSize = 2;
constexpr int kLastClippedSize = 16;

// Works out the expected ring as column and row pairs. The upper 17 bits of A are the left side
// and its lower 15 the top; B holds the right side and the bottom in the same way. The upright
// sides own the corners. Clipping must come before placing: at height 2 an unclipped bit at index
// 9 would land on row 1 - 7 = -6.
std::set<std::pair<int, int>> RingPixels(int inWidth, int inHeight, UInt32 inA, UInt32 inB)
{
    // Changes only the 15 bits at the shift. With a shift of 16 these are bits 16 to 30, so the
    // corner bits 15 and 31 stay. Example: width 3 takes 0x4000 from kClipLSB, which leaves bit 14
    // of the top side, the pixel in column 1.
    const auto clip = [](UInt32& ioWord, int inShift, UInt16 inTable) {
        const UInt32 kept = UInt32 { inTable & 0x7FFFu } << inShift;
        ioWord &= kept | ~(UInt32 { 0x7FFF } << inShift);
    };
    // With one column the left and right sides coincide. A keeps its left side and loses the top,
    // and B is dropped whole.
    if (inWidth == 1) {
        inA &= 0xFFFF8000;
        inB = 0;
    } else if (inWidth >= kFirstClippedSize && inWidth <= kLastClippedSize) {
        clip(inA, 0, kClipLSB[inWidth - kFirstClippedSize]);
        clip(inB, 0, kClipMSB[inWidth - kFirstClippedSize]);
    }
    // With one row, A keeps the top side and its corner bit 15, and B keeps only bit 31, the top
    // right corner.
    if (inHeight == 1) {
        inA &= 0x0000FFFF;
        inB &= 0x80000000;
    } else if (inHeight >= kFirstClippedSize && inHeight <= kLastClippedSize) {
        clip(inA, 16, kClipMSB[inHeight - kFirstClippedSize]);
        clip(inB, 16, kClipLSB[inHeight - kFirstClippedSize]);
    }

    std::set<std::pair<int, int>> pixels;
    const int right = inWidth - 1, bottom = inHeight - 1;
    const auto side = [&](UInt32 inWord, int inLowBit, bool inFromLow, bool inUpright, auto inPlace) {
        constexpr int kStarts = 9;
        const int bits = inUpright ? 17 : 15;
        const int starts = inUpright ? kStarts : kStarts - 1;
        const int first = inUpright ? 0 : 1;
        const int last = inUpright ? bottom : right - 1;
        for (int index = 0; index < bits; ++index) {
            // The index counts positions from the top or the left, while the bits of a side may
            // run either way, so the bit is found from the low or the high end.
            const int bit = inFromLow ? inLowBit + index : inLowBit + bits - 1 - index;
            if ((inWord >> bit & 1) == 0)
                continue;
            if (index < starts)
                inPlace(first + index);
            else
                inPlace(last - (bits - 1 - index));
            // The last position from the start is repeated over the pixels that no bit covers. At
            // height 20 the rows 0 to 8 come from the start and 12 to 19 from the end, so index 8
            // also fills 9 to 11. At 17 the loop is empty.
            for (int middle = first + starts; index == starts - 1 && middle <= last - (bits - starts); ++middle)
                inPlace(middle);
        }
    };
    side(inA, 15, true, true, [&](int inRow) { pixels.insert({ 0, inRow }); });
    side(inA, 0, false, false, [&](int inColumn) { pixels.insert({ inColumn, 0 }); });
    side(inB, 15, false, true, [&](int inRow) { pixels.insert({ right, inRow }); });
    side(inB, 0, true, false, [&](int inColumn) { pixels.insert({ inColumn, bottom }); });
    return pixels;
}

TEST(FrameSpecTest, ShortSidesKeepThePixelsThatTheClippingTablesChoose)
{
    // With all bits set, a side read backwards would look the same; the uneven words also show the
    // order of the bits.
    const std::pair<UInt32, UInt32> words[] = { { 0xFFFFFFFF, 0xFFFFFFFF }, { 0xAAAAAAAA, 0x55555555 },
        { 0x12345678, 0x9ABCDEF0 }, { 0xF0F0F0F0, 0x0F0F0F0F }, { 0x00808001, 0x80010080 },
        { 0x7FFF7FFF, 0xFFFEFFFE } };
    for (const auto& [a, b] : words) {
        // One extended ring at inset 0, no face.
        std::vector<UInt8> spec { 0, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0 };
        for (const UInt32 word : { a, b }) {
            // Each word goes in with its high byte first, A before B.
            for (int shift = 24; shift >= 0; shift -= 8)
                spec.push_back(static_cast<UInt8>(word >> shift));
        }
        const FrameSpec frame(spec);
        // Up to 20, so that the run takes in size 1, the whole range of the tables, the exact fit
        // at 17 and sides with a repeated middle.
        for (int width = 1; width <= 20; ++width) {
            for (int height = 1; height <= 20; ++height) {
                const Rect rect = MakeRect(0, 0, width, height);
                BitMap* mask = nullptr;
                ASSERT_EQ(frame.GetMask(rect, false, &mask), noErr);
                const OwnedRegion masked;
                BitMapToRegion(masked, mask);
                DisposePtr(reinterpret_cast<Ptr>(mask));
                std::set<std::pair<int, int>> drawn;
                for (int v = 0; v < height; ++v) {
                    for (int h = 0; h < width; ++h) {
                        if (PtInRgn(MakePoint(h, v), masked))
                            drawn.insert({ h, v });
                    }
                }
                EXPECT_EQ(drawn, RingPixels(width, height, a, b))
                    << std::hex << a << " " << b << std::dec << " at " << width << " by " << height;
            }
        }
    }
}

}
