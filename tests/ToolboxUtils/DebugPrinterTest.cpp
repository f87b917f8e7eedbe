// The debug printers write one line each, in their fixed forms.

#include "Support/Bitmap.h"
#include "Support/PortFixture.h"
#include "TBObjects/Shape.h"
#include "ToolboxUtils/Drawing/DebugPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::string Printed(const std::function<void()>& inPrint)
{
    testing::internal::CaptureStdout();
    inPrint();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(DebugPrinterTest, EachValuePrintsItsFixedLine)
{
    const Rect rect = MakeRect(20, 10, 50, 30);
    const PxRect pxRect { { 1.5, 2 }, { 3, 4 } };
    const PxSize size { 7, 8.25 };
    const struct {
        std::function<void()> print;
        const char* line;
    } cases[] = {
        { [&] { PlexkitPrintRect("r", &rect); }, "r TLBR 10 20 30 50 WH 30 20\n" },
        { [&] { PlexkitPrintPoint("p", MakePoint(-3, 4)); }, "p (h,v) -3 4\n" },
        { [&] { PlexkitPrintRegion("g", nullptr); }, "g (null)\n" },
        { [&] { PlexkitPrintPxShape("s", nullptr); }, "s (null)\n" },
        { [&] { PlexkitPrintPxRect("x", &pxRect); }, "x XYWH 1.5 2 3 4  (t,l,b,r) 2 1.5 6 4.5\n" },
        { [&] { PlexkitPrintDwRect("d", &pxRect); }, "d 2 1.5 6 4.5\n" },
        { [&] { PlexkitPrintPxSize("z", &size); }, "z 7w 8.25h\n" },
        { [&] { PlexkitPrintFourCharCode("c", 'mous'); }, "c 'mous'\n" },
        { [&] { PlexkitPrintPxPoint("q", &pxRect.origin); }, "q (h,v) 1.5 2\n" },
        { [&] {
             PlexkitPrintTransform("t", { 1, 0, 0, -1, 2.5, 7 });
         },
            "t ABCDTxTy = (1 0 0 -1 2.5 7)\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printed(c.print), c.line);

    const OwnedRegion region(rect);
    EXPECT_EQ(Printed([&] { PlexkitPrintRegion("g", region); }), "g TLBR 10 20 30 50 WH 30 20 [rect]\n");
    const OwnedRegion other(MakeRect(60, 40, 70, 45));
    UnionRgn(region, other, region);
    EXPECT_EQ(Printed([&] { PlexkitPrintRegion("g", region); }), "g TLBR 10 20 45 70 WH 50 35 [non-rect]\n");

    const Shape box(pxRect);
    EXPECT_EQ(Printed([&] { PlexkitPrintPxShape("s", box); }), "s TLBR 2 1.5 6 4.5 WH 3 4 [rect]\n");
    const Shape two = box | Shape(PxRect { { 10, 10 }, { 2, 2 } });
    EXPECT_EQ(Printed([&] { PlexkitPrintPxShape("s", two); }), "s TLBR 2 1.5 12 12 WH 10.5 10 [non-rect]\n");

    const Bitmap bitmap(10, 10);
    const DwAffineTransform before = DwContextGetCTM(bitmap);
    DwContextTranslateCTM(bitmap, 3, 4);
    char expected[128];
    std::snprintf(expected, sizeof(expected), "m ABCDTxTy = (%g %g %g %g %g %g)\n", before.a, before.b, before.c,
        before.d, before.tx + 3 * before.a + 4 * before.c, before.ty + 3 * before.b + 4 * before.d);
    EXPECT_EQ(Printed([&] { PlexkitPrintCTM("m", bitmap); }), expected);
}

TEST(DebugPrinterTest, AnOutlineTakesItsColourByIndexAndLeavesTheContextAsItWas)
{
    constexpr UInt32 kRed = 0xFFFF0000;
    constexpr UInt32 kYellow = 0xFFFFFF00;
    constexpr UInt32 kBlack = 0xFF000000;
    const Bitmap bitmap(30, 30);
    const PxRect box { { 2, 2 }, { 10, 10 } };
    PlexkitShowPxRect(bitmap, &box, 9);
    EXPECT_EQ(bitmap.At(2, 6), kYellow) << "the outline lies just inside the rect";
    EXPECT_EQ(bitmap.At(11, 6), kYellow);
    EXPECT_EQ(bitmap.At(6, 6), 0U) << "only the outline is drawn";
    EXPECT_EQ(bitmap.At(1, 6), 0U);

    const PxRect next { { 16, 16 }, { 10, 10 } };
    PlexkitShowPxRect(bitmap, &next, 7);
    EXPECT_EQ(bitmap.At(16, 20), kRed);
    DwContextStrokeRect(bitmap, DwRectMake(0.5, 20.5, 10, 5));
    EXPECT_EQ(bitmap.At(0, 22), kBlack) << "the context's own stroke colour is back";
}

}
