// Theme transitions: the frames of a state change, shown in order against the clock.

#include "Appearance/DataEngine/ThemeTransition.h"
#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/PixMapList.h"
#include "Appearance/AppearanceCore/ThemeAnimationTimeout.h"
#include "Appearance/Layouts/ThemeLayout.h"
#include "Appearance/Settings/AppearanceRuntime.h"
#include "Support/Bitmap.h"
#include "Support/PortFixture.h"

#include <Platform/Clock.h>
#include <Platform/KyDate.h>

#include <gtest/gtest.h>

namespace {

constexpr SInt16 kFramesList = 1026;
constexpr int kSide = 40;
constexpr DwRect kPlace { { 4, 4 }, { 20, 20 } };

/// Each frame is erased first, so the erase callback sees what the frame before it left.
class TransitionTest : public testing::Test {
protected:
    // The pixels belong to the frame before the erase call and the time to the frame about to be
    // drawn, because both are taken when the erase callback runs.
    struct Shown {
        double time;
        std::vector<UInt32> pixels;
    };

    void SetUp() override
    {
        ASSERT_EQ(GetPixMapList(kFramesList, &fFrames.list, &fTable), noErr);
        fFrames.listID = kFramesList;
        SimulatedClockStart();
        RecordAnimationTimeout();
    }

    /// What the context holds after each frame, and when the next one began or the transition ended.
    std::vector<Shown> Run(UInt16 inFirst, UInt16 inLast, UInt16 inMilliseconds)
    {
        // Run asks for the change from 1 to 0, which the second row describes. The first row
        // covers the opposite change with frames 7 and 8, so a wrong choice of row would show in
        // the pixels.
        const sTransitionSpec specs[] = {
            { 0, 1, 7, 8, kTypePixMapList, kFramesList, 0, inMilliseconds },
            { 1, 0, inFirst, inLast, kTypePixMapList, kFramesList, 0, inMilliseconds },
        };
        // The lambda captures nothing so that it converts to a plain callback. The test object
        // reaches it through the callback's data argument.
        const auto erase = [](const Rect*, PxRefCon inTest, SInt16, Boolean) {
            auto* test = reinterpret_cast<TransitionTest*>(inTest);
            test->fShown.push_back({ SimulatedClockPeek(), test->fBitmap.Pixels() });
            DwContextClearRect(test->fBitmap, { {}, { kSide, kSide } });
            // One second is far more than the 90 ms the tests give a transition, so no later frame
            // is still due after it.
            if (test->fStallsFirstFrame && test->fShown.size() == 1)
                DelaySeconds(1);
        };
        fShown.clear();
        fStart = SimulatedClockPeek();
        const sThemeTransitionData data { .port = fWorld.port,
            .rIndicator = kPlace,
            .erase = { erase, reinterpret_cast<PxRefCon>(this) },
            .context = fBitmap };
        EXPECT_EQ(DoThemeTransition(specs, 1, 0, data), noErr);
        // No erase call follows the last frame, so its pixels are taken here. The first entry
        // predates all drawing and is dropped: frames 2 to 4 make three erase calls, four entries
        // and three results.
        fShown.push_back({ SimulatedClockPeek(), fBitmap.Pixels() });
        fShown.erase(fShown.begin());
        return fShown;
    }

    std::vector<UInt32> Frame(SInt32 inIndex)
    {
        const Bitmap alone(kSide, kSide);
        ListImage image = fFrames;
        image.index = inIndex;
        EXPECT_EQ(PlotPixMapList(DwRectToRect(kPlace), image, fTable, alone), noErr);
        return alone.Pixels();
    }

    const PortTest::World fWorld { kSide, kSide };
    Bitmap fBitmap { kSide, kSide };
    ListImage fFrames;
    CTabHandle fTable = nullptr;
    std::vector<Shown> fShown;
    double fStart = 0;
    bool fStallsFirstFrame = false;
};

TEST_F(TransitionTest, FramesRunInTheSpecsDirectionAndKeepTheDuration)
{
    // If neighbouring images were alike, the comparisons below could not tell which frame was
    // shown.
    ASSERT_TRUE(Frame(2) != Frame(3));
    ASSERT_TRUE(Frame(3) != Frame(4));
    for (const auto& [first, last] : { std::pair { 2, 4 }, std::pair { 4, 2 } }) {
        const auto shown = Run(UInt16(first), UInt16(last), 90);
        ASSERT_EQ(shown.size(), 3u) << first;
        const int step = last > first ? 1 : -1;
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(shown[k].pixels == Frame(first + k * step)) << first << " " << k;
            // Three frames in 90 ms start 45 ms apart: entry 0 carries the start of the second
            // frame, 0.045, and entry 1 that of the third, 0.09. The last entry's time is the end
            // of the transition and is not checked.
            if (k < 2) {
                EXPECT_NEAR(shown[k].time - fStart, 0.045 * (k + 1), 0.01) << "each frame waits for its time";
            }
        }
    }

    const auto single = Run(3, 3, 90);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0].pixels == Frame(3));
    EXPECT_LT(single[0].time - fStart, 0.01) << "one frame does not wait";
}

TEST_F(TransitionTest, ALateFrameSkipsTheRestAndAnExpiredTimeoutShowsNothing)
{
    fStallsFirstFrame = true;
    const auto late = Run(2, 5, 90);
    ASSERT_EQ(late.size(), 1u) << "only the first frame";
    EXPECT_TRUE(late[0].pixels == Frame(2));

    fStallsFirstFrame = false;
    // With the timeout already past no erase call is made, so Run records just its closing entry
    // and then drops it, which leaves none.
    GetAppearanceGlobals()->animTimeout = KyAbsoluteTimeGetCurrent() - 1;
    const std::vector<UInt32> before = fBitmap.Pixels();
    EXPECT_EQ(Run(2, 5, 90).size(), 0u);
    EXPECT_TRUE(fBitmap.Pixels() == before) << "nothing is drawn";
}

}
