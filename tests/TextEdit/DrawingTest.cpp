// Drawing a record leaves the port as it found it.

#include "TextEditTest.h"

TEST_F(TextEditTest, DrawingOnWhiteLeavesThePortsBackgroundPattern)
{
    const RGBColor red { 0xFFFF, 0, 0 };
    const PixPatHandle background = NewPixPat();
    MakeRGBPat(background, &red);
    for (const bool white : { false, true }) {
        const OwnedTE record = Make("on white");
        BackPixPat(background);
        TEFeatureFlag(teFeatureWhiteBackground, white ? kTEFeatureSet : kTEFeatureClear, record);
        TEUpdate(&kView, record);
        GrafPtr port = nullptr;
        GetPort(&port);
        EXPECT_EQ(SkPeekPortBackPixPat(port), background) << "white " << white;
        // Erasing outside the record still paints the port's own background.
        const Rect outside { 200, 300, 210, 310 };
        EraseRect(&outside);
        EXPECT_EQ(PortTest::ColorAt(305, 205), PortTest::kRed) << "white " << white;
    }
    DisposePixPat(background);
}

TEST_F(TextEditTest, OnlyADrawingThatReachesTheLastLineErasesTheViewBelowTheText)
{
    const OwnedTE record = Make("one\rtwo\rthree");
    TEActivate(record);
    const SInt16 line = (**record).lineHeight;
    const int belowText = kView.top + 3 * line + 5;
    const auto paintBelow = [&] {
        const Rect below { static_cast<SInt16>(kView.top + 3 * line), kView.left, kView.bottom, kView.right };
        PaintRect(&below);
        ASSERT_EQ(PortTest::ColorAt(kView.left + 50, belowText), PortTest::kBlack);
    };
    // A key in the first line redraws that line and the next, not what lies below the text.
    paintBelow();
    TESetSelect(1, 1, record);
    TEKey('x', record);
    EXPECT_EQ(PortTest::ColorAt(kView.left + 50, belowText), PortTest::kBlack);
    // A key in the last line takes the drawing down to the view's bottom.
    TESetSelect(15, 15, record);
    TEKey('x', record);
    EXPECT_EQ(PortTest::ColorAt(kView.left + 50, belowText), PortTest::kWhite);
}
