// The classic text run: its attributes, updates, stream data and pre-link style, and its line protocol at a zoom and
// a scale.

#include "Dozazirudu/Attributes/SkTextRun.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Support/PortFixture.h"

#include <gtest/gtest.h>

#include <Platform/Fonts.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>

#include <string>

namespace {

/// The classic run with a line protocol that measures nothing: the tests look at attributes only.
class SampleTextRun : public CSkTextRun {
public:
    // Returns a run with its defaults already set for script 0 and no font mapping. The caller
    // owns it and ends it with Free.
    static SampleTextRun* Make()
    {
        auto* run = new SampleTextRun;
        run->ISkTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        return run;
    }
    // A new object made through the base class is a sample run too, so it has the same stubs.
    CAttrObject* CreateNew() const override { return Make(); }
    void PixelToCharacter(const LineRunDisplayInfo&, Fixed, TCharOffsetRange*) override { }
    Fixed CharacterToPixel(const LineRunDisplayInfo&, SInt32, void*) override { return 0; }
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
    // A new size changes both the widths and the heights of characters, so the line has to be laid
    // out and its height worked out again.
    EXPECT_EQ(run->GetAttributeFlags(kAttrSize), kAttrAltersLineLayout | kAttrAltersLineHeights);
    run->Free();
}

TEST(SkTextRunTest, DefaultsTakeTheFontAndSizeThatAPerScriptMappingGives)
{
    // The shared script mappings are set up before MapScriptToEncoding is used below.
    CScriptFontMappingArray::InitScriptMappings();
    CScriptFontMappingArray mapping;
    mapping.IArray(sizeof(RUVKivOSPreferredFontDescription), 2);
    // The mapping holds the size as a Fixed, 17 << 16, while the run gives it back as the whole
    // number 17.
    const RUVKivOSPreferredFontDescription greek { 42, Fixed { 17 } << 16,
        CScriptFontMappingArray::MapScriptToEncoding(smGreek), 0 };
    mapping.AddFontDescriptions(&greek, 1);
    SampleTextRun* run = SampleTextRun::Make();
    // Replaces the defaults that Make had set for script 0 without a mapping.
    run->SetDefaults(smGreek, &mapping);
    // GetAttributeValue writes through an untyped pointer, so the variables must have the width of
    // the attribute: 16 bits for font and size, 32 bits for a face.
    SInt16 font = 0, size = 0;
    run->GetAttributeValue(kAttrFont, &font);
    run->GetAttributeValue(kAttrSize, &size);
    EXPECT_EQ(font, 42);
    EXPECT_EQ(size, 17);
    run->Free();
}

TEST(SkTextRunTest, UpdatesAddSizesAndAddRemoveOrToggleFaces)
{
    SampleTextRun* run = SampleTextRun::Make();
    // Far more than the default size, so the sum would be negative; the size stops at 1.
    const SInt16 shrink = -500;
    run->Update(kAttrSize, &shrink, kUpdateAddSize, nullptr);
    EXPECT_EQ(run->GetFontSize(), 1);

    // Condense and extend exclude each other: adding one clears the other and leaves bold alone. A
    // toggle looks at the continuous run, not at the run itself: bold set there is removed, bold
    // missing there is added. Message 0 replaces the whole face.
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
        // Only the toggle rows carry a continuous face; the others pass null to Update.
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
    // Common narrows the run it is called on: bold and italic against italic leaves italic in a.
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
    // The pre-link style is a snapshot of the current attributes, so it is taken after they are
    // set; its size of 18 is checked at the end.
    run->SavePreLinkStyleSettings();
    ASSERT_EQ(run->WriteToStream(&stream), noErr);
    ASSERT_EQ(run->WritePreLinkStyle(&stream), noErr);

    // Reading starts at the beginning and must follow the order of writing: first the run's own
    // data, then the pre-link style.
    stream.SetPosition(0);
    SampleTextRun* copy = SampleTextRun::Make();
    ASSERT_EQ(copy->ReadFromStream(&stream), noErr);
    ASSERT_EQ(copy->ReadPreLinkStyle(&stream), noErr);
    // Both reads together must use up exactly what was written; a field read at another width
    // would leave the position elsewhere.
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    // Fonts are compared by name, as the stream holds a name. These are Pascal strings: byte 0 is
    // the length and the text starts at byte 1.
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
    // A record written by hand in the order that ReadFromStream expects: two shorts, the font name
    // with its length byte, the size, the face as a long and three colour components.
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
    // A font that cannot be found is not a read error; the run falls back to the application font
    // of the Roman script.
    ASSERT_EQ(run->ReadFromStream(&stream), noErr);
    EXPECT_EQ(run->GetFont(), GetScriptVariable(smRoman, smScriptAppFond));
    run->Free();
    stream.Free();
}

TEST(SkTextRunTest, OnlyEditingControlCharactersPassTheFilter)
{
    SampleTextRun* run = SampleTextRun::Make();
    // The filter answers true for a character to be dropped, so the kept ones expect false.
    for (const UInt8 kept : { 8, 10, 13, 28, 31 })
        EXPECT_FALSE(run->FilterControlChar(kept)) << int(kept);
    for (const UInt8 dropped : { 1, 9, 27 })
        EXPECT_TRUE(run->FilterControlChar(dropped)) << int(dropped);
    run->Free();
}

namespace {

/// A classic run in a port of its own, with the run's text settings in force.
struct SkLineFixture : ::testing::Test {
    // The new port is made current before SetRunEnv, because text settings go to the current port.
    // The old port is saved first so that TearDown can put it back.
    void SetUp() override
    {
        GetPort(&fSaved);
        fPort = CreateNewPort();
        SetPort(fPort);
        fRun = CSkTextRun::Make();
        fRun->SetDefaults(0, nullptr);
        fRun->SetRunEnv(false);
    }
    void TearDown() override
    {
        fRun->Free();
        // The saved port is restored before the fixture's port is disposed of, so that the current
        // port is never a dead one.
        SetPort(fSaved);
        DisposePort(fPort);
    }
    // The result points into the caller's text and copies nothing, so the text must outlive it.
    // Zoom is 1/1 in both directions, and the slop is a Fixed in pixels.
    LineRunDisplayInfo Info(std::u16string_view inText, Fixed inSlop = 0) const
    {
        return { reinterpret_cast<const UniChar*>(inText.data()), static_cast<SInt32>(inText.size()), 0, 0, 0, inSlop,
            { 1, 1 }, { 1, 1 }, nullptr };
    }
    Fixed Width(std::u16string_view inText) { return fRun->MeasureWidth(Info(inText)); }
    // The percentage is absolute: 100 is the natural size, and a second call replaces the first
    // instead of multiplying it.
    void SetScale(UInt32 inTag, SInt16 inPercent) { fRun->SetAttributeValue(inTag, &inPercent); }

    /// The size of the ink that the run draws from a pen on the baseline of a white world.
    Point DrawnInk(const LineRunDisplayInfo& inInfo)
    {
        // The baseline leaves 60 pixels above it and 20 below in a world 80 high, room for text at
        // twice its height; ink cut off at an edge would measure too small.
        constexpr SInt16 kBaseline = 60;
        const PortTest::World world(400, 80);
        // The run's settings were made in the fixture's port, so they are applied again for the
        // world before drawing.
        fRun->SetRunEnv(true);
        MoveTo(0, kBaseline);
        fRun->Draw(inInfo, 0, world.bounds, 0);
        Rect ink {};
        GetRegionBounds(PortTest::Marked(), &ink);
        // Goes back to the fixture's port before the world is destroyed on return, so later
        // measuring uses the port that SetUp prepared.
        SetPort(fPort);
        // Point takes the vertical value first, so height comes before width.
        return { static_cast<SInt16>(ink.bottom - ink.top), static_cast<SInt16>(ink.right - ink.left) };
    }

    GrafPtr fSaved = nullptr;
    CGrafPtr fPort = nullptr;
    CSkTextRun* fRun = nullptr;
};

}

TEST_F(SkLineFixture, ACopyIsANewClassicRunWithTheSameLook)
{
    const SInt32 face = kFaceItalic;
    fRun->SetAttributeValue(kAttrFace, &face);
    CAttrObject* copy = fRun->CreateNew();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassId(), kSkTextRunClassID);
    // CreateNew gives a run of the same class but not the same attributes; the italic face arrives
    // only with Assign.
    copy->Assign(fRun, true);
    EXPECT_TRUE(copy->IsEqual(fRun));
    copy->Free();
}

TEST_F(SkLineFixture, PixelsAndCharactersMeetAtTheSameEdges)
{
    const std::u16string_view text = u"Wide words";
    const LineRunDisplayInfo info = Info(text);
    // Measuring the run and asking for the caret after its last character must agree, or the caret
    // would stand apart from the end of the text.
    const Fixed whole = fRun->MeasureWidth(info);
    EXPECT_GT(whole, 0);
    EXPECT_EQ(whole, fRun->CharacterToPixel(info, static_cast<SInt16>(text.size()), nullptr));
    const Fixed fourth = fRun->CharacterToPixel(info, 4, nullptr);
    EXPECT_EQ(fourth, Width(text.substr(0, 4)));

    TCharOffsetRange hit;
    // 1 << 16 is one pixel in Fixed. One pixel past the edge after "Wide" falls in the blank,
    // whose leading edge is offset 4.
    fRun->PixelToCharacter(info, fourth + (1 << 16), &hit);
    EXPECT_EQ(hit.Start(), 4);
    EXPECT_EQ(hit, TCharOffsetRange(4, 4, false, false)) << "just past an edge is the leading edge of the next";
    // Ten pixels beyond the end still gives offset 10, but as the trailing edge of the last
    // character, which the two true flags show.
    fRun->PixelToCharacter(info, whole + (10 << 16), &hit);
    EXPECT_EQ(hit, TCharOffsetRange(10, 10, true, true));
    fRun->PixelToCharacter(info, 0, &hit);
    EXPECT_EQ(hit, TCharOffsetRange(0, 0, false, false));

    const LineRunDisplayInfo justified = Info(text, 9 << 16);
    // The portion is the number of blanks as a Fixed. With one blank in the text, all 9 pixels of
    // slop go to it.
    EXPECT_EQ(fRun->FullJustifPortion(justified), 1 << 16);
    EXPECT_EQ(fRun->CharacterToPixel(justified, 10, nullptr), whole + (9 << 16)) << "the one blank takes the slop";

    const LineRunDisplayInfo zoomed { info.runChars, info.runLen, 0, 0, 0, 0, { 2, 2 }, { 1, 1 }, nullptr };
    EXPECT_EQ(fRun->MeasureWidth(zoomed), 2 * whole);
}

TEST_F(SkLineFixture, LinesBreakAfterBlanksInsideLongWordsAndNotAtAll)
{
    const std::u16string_view text = u"one two three";
    const auto chars = reinterpret_cast<const UniChar*>(text.data());
    const SInt32 length = static_cast<SInt32>(text.size());
    // With room for "one tw" the break falls back to the blank after "one", giving 4. Without a
    // blank to fall back to, force cuts the word at what fits, and takes one character even if
    // none fits, so that a line always advances. Without force the length is 0 and the word is
    // left for the next line. Lengths count from the offset, not from the start of the text.
    const struct {
        std::u16string_view fitting;
        SInt32 offset;
        Boolean force;
        SInt16 code;
        SInt32 breakLength;
    } cases[] = {
        { u"one two three", 0, false, kBreakFitsAndContinues, 13 },
        { u"one tw", 0, false, kBreakAtBoundary, 4 },
        { u"one two ", 0, true, kBreakAtBoundary, 8 },
        { u"on", 0, true, kBreakForced, 2 },
        { u"", 0, true, kBreakForced, 1 },
        { u"tw", 4, false, kBreakAtBoundary, 0 },
    };
    for (const auto& c : cases) {
        // Half a pixel of extra room keeps rounding from pushing out text that just fits, and is
        // too little for another character.
        Fixed width = Width(c.fitting) + (1 << 15);
        // A value no break can give, so an output left unset is noticed.
        SInt32 breakLength = -99;
        EXPECT_EQ(fRun->BreakLine(chars, length, c.offset, &width, c.force, &breakLength), c.code)
            << std::string(c.fitting.begin(), c.fitting.end());
        EXPECT_EQ(breakLength, c.breakLength) << std::string(c.fitting.begin(), c.fitting.end());
        // The width goes in as the room available and comes back as the room left, here the half
        // pixel added above.
        if (c.code == kBreakFitsAndContinues) {
            EXPECT_EQ(width, 1 << 15) << "the width left is what the text did not take";
        }
    }
}

TEST_F(SkLineFixture, AZoomedOrScaledRunPlacesCaretsAndSlopWithinTheWidthItMeasures)
{
    const std::u16string_view text = u"Wide words";
    constexpr Fixed kSlop = 9 << 16;
    LineRunDisplayInfo zoomed = Info(text, kSlop);
    zoomed.zoomNumer = { 2, 2 };
    // The measured width leaves out the slop, so the caret at the end stands 9 pixels further on,
    // not 18 as it would if the zoom applied to the slop too.
    const Fixed measured = fRun->MeasureWidth(zoomed);
    EXPECT_EQ(fRun->CharacterToPixel(zoomed, static_cast<SInt16>(text.size()), nullptr), measured + kSlop)
        << "the slop is in the line's pixels, already zoomed";
    // Every inner caret has to lead back to its own offset, including those after the widened
    // blank. The end is left out because a hit there is a trailing edge.
    for (SInt16 offset = 1; offset < static_cast<SInt16>(text.size()); ++offset) {
        TCharOffsetRange hit;
        fRun->PixelToCharacter(zoomed, fRun->CharacterToPixel(zoomed, offset, nullptr) + (1 << 16), &hit);
        EXPECT_EQ(hit.Start(), offset) << "just past the caret at " << offset;
    }

    // Taken before the scale is set, as the value to compare with.
    const Fixed plain = fRun->CharacterToPixel(Info(text), 4, nullptr);
    SetScale(kAttrHorizontalScale, 200);
    EXPECT_EQ(fRun->CharacterToPixel(Info(text), 4, nullptr), 2 * plain);
}

TEST_F(SkLineFixture, TheInkOfAScaledRunIsScaledAsItsWidth)
{
    const std::u16string_view text = u"Wide words";
    const Point plain = DrawnInk(Info(text));
    // Without any ink the comparisons below would hold for zeros, so the test stops here if
    // nothing was drawn.
    ASSERT_GT(plain.h, 20);
    SetScale(kAttrHorizontalScale, 200);
    const Point wide = DrawnInk(Info(text));
    // Ink is counted in whole pixels and glyph edges round differently at each scale, hence the
    // tolerances.
    EXPECT_NEAR(wide.h, 2 * plain.h, 3);
    EXPECT_NEAR(wide.v, plain.v, 1);
    // The horizontal scale goes back to 100 so that only the vertical one acts on the next
    // drawing.
    SetScale(kAttrHorizontalScale, 100);
    SetScale(kAttrVerticalScale, 200);
    const Point tall = DrawnInk(Info(text));
    EXPECT_NEAR(tall.v, 2 * plain.v, 2);
    EXPECT_NEAR(tall.h, plain.h, 1);

    SetScale(kAttrVerticalScale, 100);
    // The only blank lies between the two words, so 20 pixels of slop move the second word and
    // widen the ink by 20.
    LineRunDisplayInfo justified = Info(text, 20 << 16);
    EXPECT_NEAR(DrawnInk(justified).h, plain.h + 20, 1) << "the slop goes to the blank";
    // Zoom doubles the glyphs but not the slop: ink 60 pixels wide would become 140, not 160.
    justified.zoomNumer = { 2, 2 };
    EXPECT_NEAR(DrawnInk(justified).h, 2 * plain.h + 20, 3);
}

TEST_F(SkLineFixture, TheBlanksOfARunLongerThanAShortAreAllCounted)
{
    // The blanks start at offset 40000, beyond 32767, the largest signed 16-bit value; a count
    // with a short index would not reach them. Ten blanks give 10 << 16.
    std::u16string text(40000, u'a');
    text.append(10, u' ');
    EXPECT_EQ(fRun->FullJustifPortion(Info(text)), 10 << 16);
}
