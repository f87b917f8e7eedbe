// Bevelled frames, from a description made by hand.
#include "Appearance/Layouts/FrameSpec.h"

#include "Support/PortFixture.h"

#include <gtest/gtest.h>

namespace {

// One black ring at inset 0, whole but for the middle of its left side, around a face without a colour.
constexpr UInt8 kFrame[] = { 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF };
constexpr Rect kRect { 0, 0, 40, 16 };

TEST(FrameSpecTest, DrawingMaskAndHitsAgree)
{
    const PortTest::World world;
    const FrameSpec frame(kFrame);
    ASSERT_EQ(frame.Draw(kRect, false), noErr);
    const OwnedRegion drawn = PortTest::Marked();
    for (int v = 0; v < kRect.bottom; ++v) {
        EXPECT_EQ(PtInRgn(MakePoint(0, v), drawn), v < 4 || v > 35) << v;
        for (int h = 0; h < kRect.right; ++h)
            EXPECT_EQ(frame.HitTest(kRect, MakePoint(h, v)), PtInRgn(MakePoint(h, v), drawn)) << h << ", " << v;
    }

    BitMap* mask = nullptr;
    ASSERT_EQ(frame.GetMask(kRect, false, &mask), noErr);
    EXPECT_EQ(mask->rowBytes, 3);
    const OwnedRegion masked;
    BitMapToRegion(masked, mask);
    DisposePtr(reinterpret_cast<Ptr>(mask));
    EXPECT_TRUE(EqualRgn(masked, drawn));

    frame.Erase(kRect, false);
    EXPECT_TRUE(EmptyRgn(PortTest::Marked()));
    EXPECT_EQ(FrameSpec(ByteSpan(kFrame).first(15)).Draw(kRect, false), paramErr);
}

}
