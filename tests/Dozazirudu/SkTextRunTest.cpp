// The classic text run's attributes, updates, stream data and pre-link style.

#include "Dozazirudu/Attributes/SkTextRun.h"
#include "Dozazirudu/Storage/Stream.h"

#include <gtest/gtest.h>

#include <Platform/Fonts.h>
#include <Platform/Scripts.h>

namespace {

/// The classic run with a line protocol that measures nothing: the tests look at attributes only.
class SampleTextRun : public CSkTextRun {
public:
    static SampleTextRun* Make()
    {
        auto* run = new SampleTextRun;
        run->ISkTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        return run;
    }
    CAttrObject* CreateNew() const override { return Make(); }
    void PixelToCharacter(const LineRunDisplayInfo&, Fixed, TCharOffsetRange*) override { }
    Fixed CharacterToPixel(const LineRunDisplayInfo&, SInt16, void*) override { return 0; }
    void Draw(const LineRunDisplayInfo&, Fixed, const Rect&, SInt16) override { }
    Fixed MeasureWidth(const LineRunDisplayInfo&) override { return 0; }
    SInt16 BreakLine(const UniChar*, SInt32, SInt32, Fixed*, Boolean, SInt32*) override { return kBreakAtBoundary; }
};

}

TEST(SkTextRunTest, DefaultsGiveTheScriptsFontPlainAndBlack)
{
    SampleTextRun* run = SampleTextRun::Make();
    EXPECT_TRUE(run->IsAttributeON(kAttrFont));
    EXPECT_TRUE(run->IsAttributeON(kAttrColor));
    EXPECT_EQ(run->GetFace(), 0);
    EXPECT_GT(run->GetFontSize(), 0);
    EXPECT_EQ(run->GetRunScript(), 0);
    EXPECT_EQ(run->GetAttributeFlags(kAttrSize), kAttrAltersLineLayout | kAttrAltersLineHeights);
    run->Free();
}

TEST(SkTextRunTest, UpdatesAddSizesAndAddRemoveOrToggleFaces)
{
    SampleTextRun* run = SampleTextRun::Make();
    const SInt16 shrink = -500;
    run->Update(kAttrSize, &shrink, kUpdateAddSize, nullptr);
    EXPECT_EQ(run->GetFontSize(), 1);

    const struct {
        SInt32 before, change, message;
        std::optional<SInt32> continuous;
        SInt32 after;
    } cases[] = {
        { kFaceCondense, kFaceExtend, kUpdateAddFace, {}, kFaceExtend },
        { kFaceExtend | kFaceBold, kFaceCondense, kUpdateAddFace, {}, kFaceCondense | kFaceBold },
        { kFaceBold | kFaceItalic, kFaceBold, kUpdateRemoveFace, {}, kFaceItalic },
        { kFaceBold | kFaceItalic, kFaceBold, kUpdateToggleFace, kFaceBold, kFaceItalic },
        { kFaceItalic, kFaceBold, kUpdateToggleFace, kFaceItalic, kFaceBold | kFaceItalic },
        { kFaceItalic, kFaceBold, 0, {}, kFaceBold },
    };
    for (const auto& c : cases) {
        run->SetAttributeValue(kAttrFace, &c.before);
        SampleTextRun* continuous = nullptr;
        if (c.continuous) {
            continuous = SampleTextRun::Make();
            continuous->SetAttributeValue(kAttrFace, &*c.continuous);
        }
        run->Update(kAttrFace, &c.change, c.message, continuous);
        EXPECT_EQ(run->GetFace(), c.after) << c.before << " " << c.change << " " << c.message;
        if (continuous != nullptr)
            continuous->Free();
    }
    run->Free();
}

TEST(SkTextRunTest, CommonFacesAreTheSharedBits)
{
    SampleTextRun* a = SampleTextRun::Make();
    SampleTextRun* b = SampleTextRun::Make();
    const SInt32 boldItalic = kFaceBold | kFaceItalic, italic = kFaceItalic;
    a->SetAttributeValue(kAttrFace, &boldItalic);
    b->SetAttributeValue(kAttrFace, &italic);
    EXPECT_TRUE(a->Common(b));
    EXPECT_EQ(a->GetFace(), kFaceItalic);
    a->Free();
    b->Free();
}

TEST(SkTextRunTest, StreamDataAndPreLinkStyleComeBack)
{
    CHandleStream stream;
    stream.IHandleStream();
    SampleTextRun* run = SampleTextRun::Make();
    const SInt16 size = 18;
    const SInt32 face = kFaceBold;
    const RGBColor color { 0x1111, 0x2222, 0x3333 };
    run->SetAttributeValue(kAttrSize, &size);
    run->SetAttributeValue(kAttrFace, &face);
    run->SetAttributeValue(kAttrColor, &color);
    run->SavePreLinkStyleSettings();
    ASSERT_EQ(run->WriteToStream(&stream), noErr);
    ASSERT_EQ(run->WritePreLinkStyle(&stream), noErr);

    stream.SetPosition(0);
    SampleTextRun* copy = SampleTextRun::Make();
    ASSERT_EQ(copy->ReadFromStream(&stream), noErr);
    ASSERT_EQ(copy->ReadPreLinkStyle(&stream), noErr);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    Str255 written {}, read {};
    GetFontName(run->GetFont(), written);
    GetFontName(copy->GetFont(), read);
    EXPECT_EQ(std::string(written + 1, written + 1 + written[0]), std::string(read + 1, read + 1 + read[0]));
    EXPECT_EQ(copy->GetFontSize(), 18);
    EXPECT_EQ(copy->GetFace(), kFaceBold);
    EXPECT_TRUE(EqualRGB(copy->GetForeColor(), color));
    ASSERT_NE(copy->GetPreLinkStyle(), nullptr);
    EXPECT_EQ(copy->GetPreLinkStyle()->size, 18);
    run->Free();
    copy->Free();
    stream.Free();
}

TEST(SkTextRunTest, AnUnknownFontNameReadsAsTheScriptsDefaultFont)
{
    CHandleStream stream;
    stream.IHandleStream();
    stream.WriteShort(100);
    stream.WriteShort(100);
    const UInt8 name[] = { 9, 'N', 'o', ' ', 'S', 'u', 'c', 'h', 'F', 'F' };
    stream.WriteBytes(name, sizeof(name));
    stream.WriteShort(12);
    stream.WriteLong(0);
    for (int component = 0; component < 3; ++component)
        stream.WriteShort(0);
    stream.SetPosition(0);
    SampleTextRun* run = SampleTextRun::Make();
    ASSERT_EQ(run->ReadFromStream(&stream), noErr);
    EXPECT_EQ(run->GetFont(), GetScriptVariable(smRoman, smScriptAppFond));
    run->Free();
    stream.Free();
}

TEST(SkTextRunTest, OnlyEditingControlCharactersPassTheFilter)
{
    SampleTextRun* run = SampleTextRun::Make();
    for (const UInt8 kept : { 8, 10, 13, 28, 31 })
        EXPECT_FALSE(run->FilterControlChar(kept)) << int(kept);
    for (const UInt8 dropped : { 1, 9, 27 })
        EXPECT_TRUE(run->FilterControlChar(dropped)) << int(dropped);
    run->Free();
}
