// The classic inline-input run: its class, whether ranges share it, and the underline it draws under highlighted text.

#include "Dozazirudu/Attributes/TSMRun.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/Bitmap.h"
#include "UnicodeEngineFixture.h"

#include <algorithm>

namespace {

// These measure both the bitmap and the view rectangle, so a position given to Draw can be
// compared directly with a pixel's column and row.
constexpr int kWidth = 200;
constexpr int kHeight = 60;

struct TSMRunTest : UnicodeEngineFixture {
    /// A run of this engine with the face bits added.
    CTSMRun* RunWithFace(SInt32 inFace)
    {
        // Make can return null, and the helper passes that on, so the tests assert on the result
        // before they use the run. Each caller frees the run it gets.
        CTSMRun* run = CTSMRun::Make(fEngine);
        if (run == nullptr)
            return nullptr;
        // The face goes through the general attribute update, packed into a value buffer. The
        // modifier adds face bits to those the run has, so passing 0 leaves the face unchanged.
        TAttrValueBuffer value {};
        SetAttrBufferValue<SInt32>(value.data(), inFace);
        run->Update(
            AttrObjModifier(kAttrFace, value.data(), static_cast<UInt32>(value.size()), kUpdateAddFace), nullptr);
        return run;
    }
};

/// What a run drew into a bitmap whose rows are the legacy rows.
struct Ink {
    // The starting values describe an empty box with its right edge left of its left one. The
    // first inked pixel replaces them; a blank bitmap keeps them, and its thickness stays 0.
    int left = kWidth;
    int right = -1;
    int top = -1;
    /// In pixels, from the coverage of the middle column.
    double thickness = 0;
    /// The brightest colour channel where it covers most: 0 for black.
    int level = 0;
};

Ink InkOf(const Bitmap& inBitmap)
{
    Ink ink;
    int strongest = 0;
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            // A pixel counts as ink with even the faintest coverage, so the edges can lie a pixel
            // outside the nominal line. The right edge is exclusive, one past the last inked
            // column.
            if (inBitmap.Pixels()[static_cast<size_t>(row * kWidth + x)] != 0) {
                ink.top = ink.top < 0 ? row : ink.top;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
            }
        }
    }
    // Coverage is summed down one column, so a line that falls between pixel rows still measures
    // right: two rows of alpha 128 and 127 add up to a thickness of 1. Taking the middle column
    // keeps clear of the line's ends.
    const int middle = (ink.left + ink.right) / 2;
    for (int row = 0; ink.right > ink.left && row < kHeight; ++row) {
        const UInt32 pixel = inBitmap.Pixels()[static_cast<size_t>(row * kWidth + middle)];
        const int alpha = static_cast<int>(pixel >> 24);
        ink.thickness += alpha / 255.0;
        if (alpha > strongest) {
            strongest = alpha;
            // The channel is stored multiplied by coverage, so it is divided by alpha again: 64 at
            // alpha 128 becomes 127. Alpha is above zero here because it has just exceeded the
            // strongest value so far.
            ink.level = static_cast<int>((pixel >> 16) & 0xFF) * 255 / alpha;
        }
    }
    return ink;
}

}

TEST_F(TSMRunTest, ItIsARunOfItsOwnClassThatNoRangeSharesWhileItShowsAHighlight)
{
    CTSMRun* plain = RunWithFace(0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetClassId(), kTSMRunClassID);
    EXPECT_EQ(plain->GetObjFlags() & kObjFlagNotShared, 0U);
    // CreateNew hands back the base type, so the dynamic cast is what shows that the new object is
    // of the same class. It is an object of its own and is freed apart from the run that made it.
    CAttrObject* made = plain->CreateNew();
    EXPECT_NE(dynamic_cast<CTSMRun*>(made), nullptr);
    made->Free();
    plain->Free();
    CTSMRun* highlighted = RunWithFace(kFaceInlineConvertedText);
    ASSERT_NE(highlighted, nullptr);
    // The flag follows the face: the run without a highlight had it clear, and this one, made the
    // same way but with a highlight bit, must have it set.
    EXPECT_NE(highlighted->GetObjFlags() & kObjFlagNotShared, 0U);
    highlighted->Free();
}

TEST_F(TSMRunTest, AHighlightIsUnderlinedThreePixelsShortGreyForRawTextAndTwiceAsThickWhenSelected)
{
    fEngine->GetDisplayHandler()->SetViewRect({ 0, 0, kHeight, kWidth });
    constexpr SInt16 kLeft = 10, kRunWidth = 40, kLineTop = 10, kAscent = 12;
    const struct {
        SInt32 face;
        double thickness;
        bool grey;
    } cases[] = {
        { kFaceInlineRawText, 1, true },
        { kFaceInlineSelectedRawText, 2, true },
        { kFaceInlineConvertedText, 1, false },
        { kFaceInlineSelectedConvertedText, 2, false },
        { 0, 0, false },
    };
    for (const auto& c : cases) {
        const Bitmap bitmap(kWidth, kHeight);
        // The display handler draws into the bitmap of the current pass, which is destroyed when
        // the pass ends. Each pass sets its own, and the context is cleared after the loop so that
        // the handler is not left with a dead one.
        fEngine->GetDisplayHandler()->SetDwContextRef(bitmap);
        CTSMRun* run = RunWithFace(c.face);
        ASSERT_NE(run, nullptr);
        LineRunDisplayInfo info {};
        // The run is given a single null character and an otherwise zeroed record, so any ink
        // comes from the underline. The case with face 0 confirms it by expecting none at all.
        const UniChar none = 0;
        info.runChars = &none;
        // Widths and horizontal positions are 16.16 fixed-point numbers, hence the shifts, while
        // the line rectangle and the ascent are whole pixels.
        info.runWidth = kRunWidth << 16;
        run->Draw(info, kLeft << 16, Rect { kLineTop, 0, kLineTop + 20, kWidth }, kAscent);
        const Ink ink = InkOf(bitmap);
        SInt16 ascent = 0, descent = 0, leading = 0;
        run->CalcHeightInfo(&ascent, &descent, &leading);
        EXPECT_NEAR(ink.thickness, c.thickness, 0.25) << c.face;
        // The baseline is at 10 + 12 = 22, and descent and leading lead down to the edge that the
        // underline rests on. Across, it runs from 10 to 10 + 40 - 3 = 47. Without a highlight
        // there is no ink whose position could be checked.
        if (c.face != 0) {
            // It ends on the line's bottom edge, under the run's descent.
            EXPECT_NEAR(ink.top, kLineTop + kAscent + descent + leading - c.thickness, 1) << c.face;
            EXPECT_NEAR(ink.left, kLeft, 1) << c.face;
            EXPECT_NEAR(ink.right, kLeft + kRunWidth - 3, 1) << c.face;
            // Black gives a level near 0, so anything above 0x40 counts as grey, which leaves room
            // for rounding in the division by alpha.
            EXPECT_EQ(ink.level > 0x40, c.grey) << c.face;
        }
        run->Free();
    }
    fEngine->GetDisplayHandler()->SetDwContextRef(nullptr);
}

TEST_F(TSMRunTest, TheUnderlineStandsUnderTheRunsDescentAsItsVerticalScaleMakesIt)
{
    fEngine->GetDisplayHandler()->SetViewRect({ 0, 0, kHeight, kWidth });
    constexpr SInt16 kLeft = 10, kRunWidth = 40, kLineTop = 4, kAscent = 12;
    for (const SInt16 scale : { SInt16 { 100 }, SInt16 { 200 } }) {
        const Bitmap bitmap(kWidth, kHeight);
        fEngine->GetDisplayHandler()->SetDwContextRef(bitmap);
        CTSMRun* run = RunWithFace(kFaceInlineConvertedText);
        ASSERT_NE(run, nullptr);
        // The scale is set before drawing and before the heights are read, so both work with the
        // same descent.
        run->SetAttributeValue(kAttrVerticalScale, &scale);
        LineRunDisplayInfo info {};
        const UniChar none = 0;
        info.runChars = &none;
        info.runWidth = kRunWidth << 16;
        // The line starts at row 4 and is 40 pixels tall, so it ends at row 44, still inside the
        // bitmap's 60 rows.
        run->Draw(info, kLeft << 16, Rect { kLineTop, 0, kLineTop + 40, kWidth }, kAscent);
        SInt16 ascent = 0, descent = 0, leading = 0;
        // The expected position comes from the run's own answer at this scale and not from a
        // constant. If the underline used the unscaled descent, the pass at 200 would miss it.
        run->GetHeightInfo(TCharOffsetRange(0, 1), &ascent, &descent, &leading, nullptr);
        EXPECT_NEAR(InkOf(bitmap).top, kLineTop + kAscent + descent + leading - 1, 1) << "scale " << scale;
        run->Free();
    }
    fEngine->GetDisplayHandler()->SetDwContextRef(nullptr);
}
