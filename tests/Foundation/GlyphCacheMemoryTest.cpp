// Drawing text when memory runs out: a glyph that memory ran short for while it was rendered is rendered again at its
// next use, and shows whole.

#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"

#include <Platform/Platform.h>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstddef>

namespace {

/// More than drawing a line of one glyph in a size not drawn before asks for.
constexpr std::size_t kMostAllowed = 1000;
constexpr int kWidth = 80;
constexpr int kHeight = 60;
/// Each run draws in a size of its own, so that no glyph of it is rendered before.
constexpr float kFirstSize = 20;
constexpr float kSizeStep = 1.0f / 16;

Ref<LxLineRef> LineOf(const char* inText, float inSize)
{
    const auto font = Adopted(LxFontCreateWithPlatformFont(0, inSize, nullptr, nullptr));
    const void* keys[] = { kLxFontAttributeName };
    const void* values[] = { font.Get() };
    const auto attributes = Adopted(
        KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    return Adopted(LxLineCreateWithAttributedString(Adopted(KyAttributedStringCreate(
        nullptr, Adopted(KyStringCreateWithCString(nullptr, inText, kKyStringEncodingUTF8)), attributes))));
}

/// A white bitmap with the text matrix where a line starts.
struct Page {
    Page()
    {
        DwContextSetRGBFillColor(bitmap, 1, 1, 1, 1);
        DwContextFillRect(bitmap, DwRectMake(0, 0, kWidth, kHeight));
        DwContextSetTextMatrix(bitmap, { 1, 0, 0, 1, 10, 20 });
    }

    /// The pixels that show a colour, when the wanted is a colour glyph's, or else ink.
    int Drawn(bool inColoured) const
    {
        int drawn = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const UInt32 pixel = bitmap.At(x, y);
                const int red = int(pixel >> 16 & 0xFF), green = int(pixel >> 8 & 0xFF), blue = int(pixel & 0xFF);
                constexpr int kLeastSpread = 96;
                drawn += inColoured ? std::max({ red, green, blue }) - std::min({ red, green, blue }) >= kLeastSpread
                                    : pixel != 0xFFFFFFFF;
            }
        }
        return drawn;
    }

    Bitmap bitmap { kWidth, kHeight };
};

bool HasColourEmoji()
{
    const Owned<FcCharSet*, FcCharSetDestroy> characters(FcCharSetCreate());
    FcCharSetAddChar(characters, 0x1F600);
    const Owned<FcPattern*, FcPatternDestroy> wanted(FcPatternBuild(nullptr, FC_CHARSET, FcTypeCharSet,
        characters.Get(), FC_COLOR, FcTypeBool, FcTrue, FC_OUTLINE, FcTypeBool, FcFalse, nullptr));
    const Owned<FcObjectSet*, FcObjectSetDestroy> keys(FcObjectSetBuild(FC_FILE, nullptr));
    const Owned<FcFontSet*, FcFontSetDestroy> found(FcFontList(nullptr, wanted, keys));
    return found != nullptr && found->nfont > 0;
}

}

TEST(GlyphCacheMemoryTest, AGlyphThatMemoryRanShortForShowsWholeTheNextTime)
{
    FailingAllocations::LoadTheUnwinder();
    struct Case {
        const char* text;
        bool isColour;
    };
    std::vector<Case> cases { { "W", false } };
    if (HasColourEmoji())
        cases.push_back({ "\U0001F600", true });
    for (const Case& c : cases) {
        Page whole;
        LxLineDraw(LineOf(c.text, kFirstSize - 1), whole.bitmap);
        ASSERT_GT(whole.Drawn(c.isColour), 20) << c.text;
        float size = kFirstSize;
        SweepFailingAllocations("drawing a line", kMostAllowed, [&](FailingRun& inRun) {
            size += kSizeStep;
            const auto line = LineOf(c.text, size);
            ASSERT_NE(line.Get(), nullptr);
            {
                Page during;
                inRun.During([&] { LxLineDraw(line, during.bitmap); });
            }
            Page again;
            LxLineDraw(LineOf(c.text, size), again.bitmap);
            EXPECT_GT(again.Drawn(c.isColour), whole.Drawn(c.isColour) / 2)
                << c.text << " at " << size << " after " << inRun.Allowed() << " allocations";
        });
    }
}
