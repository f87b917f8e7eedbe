// The debug printers write one line each, in their fixed forms.

#include "Support/PortFixture.h"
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printed(c.print), c.line);

    const OwnedRegion region(rect);
    EXPECT_EQ(Printed([&] { PlexkitPrintRegion("g", region); }), "g TLBR 10 20 30 50 WH 30 20 [rect]\n");
}

}
