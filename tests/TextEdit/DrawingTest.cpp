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
