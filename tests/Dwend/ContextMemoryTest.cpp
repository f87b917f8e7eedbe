// Drawing while memory runs short: what a painting call draws stays inside the clip, however little memory it has.

#include "Dwend/DwendTest.h"
#include "Foundation/FailingAllocations.h"

namespace {

constexpr std::size_t kMostAllowed = 200;

TEST(ContextMemoryTest, APatternFilledThroughAClipOfSeveralBoxesPaintsOnlyInsideThem)
{
    FailingAllocations::LoadTheUnwinder();
    const float opaque = 1;
    const DwRect boxes[] = { DwRectMake(0, 0, 10, 10), DwRectMake(20, 20, 10, 10) };
    const Ref<DwPatternRef> pattern = Adopted(DwPatternCreateWithImage(MakeQuarters(), kDwPatternTilingNoDistortion));
    const auto prepare = [&](Bitmap& ioBitmap) {
        DwContextClipToRects(ioBitmap, boxes, std::size(boxes));
        DwContextSetFillColorSpace(ioBitmap, Adopted(DwColorSpaceCreatePattern(nullptr)));
        DwContextSetFillPattern(ioBitmap, pattern, &opaque);
    };
    Bitmap whole(40, 40);
    prepare(whole);
    DwContextFillRect(whole, kWhole);
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "a pattern filled through two boxes", kMostAllowed,
            [&](FailingRun& ioRun) {
                Bitmap bitmap(40, 40);
                prepare(bitmap);
                ioRun.During([&] { DwContextFillRect(bitmap, kWhole); });
                // cairo may leave out what it has no memory for without a word, but it paints nothing outside.
                size_t outside = 0;
                for (size_t i = 0; i < whole.Pixels().size(); ++i)
                    outside += whole.Pixels()[i] == 0 && bitmap.Pixels()[i] != 0;
                EXPECT_EQ(outside, 0u) << ioRun.Allowed() << " allowed";
            },
            failures);
    }
}

}
