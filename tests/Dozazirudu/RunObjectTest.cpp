// The run base: scales and cached heights, stream forms, hyperlinks and indivisible content.

#include "Dozazirudu/Attributes/RunObject.h"
#include "Dozazirudu/Attributes/HyperLink.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <Platform/KyString.h>
#include <Platform/KyURL.h>

namespace {

/// A run of fixed metrics: ascent 10, descent 3, leading 1.
class FixedRun : public CRunObject {
public:
    // Construction takes two steps: IRunObject has to follow new before the defaults are set. The
    // caller owns one reference and gives it up with Free.
    static FixedRun* Make()
    {
        auto* run = new FixedRun;
        run->IRunObject(nullptr);
        run->SetDefaults(0, nullptr);
        return run;
    }
    CAttrObject* CreateNew() const override { return Make(); }
    OSType GetClassId() const override { return 'fxrn'; }
    bool IsTextRun() const override { return false; }
    bool IsUnicodeTextRun() const override { return false; }
    // The drawing and measuring overrides do nothing, so the tests see the behaviour of the base
    // class alone.
    void PixelToCharacter(const LineRunDisplayInfo&, Fixed, TCharOffsetRange*) override { }
    Fixed CharacterToPixel(const LineRunDisplayInfo&, SInt32, void*) override { return 0; }
    void Draw(const LineRunDisplayInfo&, Fixed, const Rect&, SInt16) override { }
    Fixed MeasureWidth(const LineRunDisplayInfo&) override { return 0; }
    SInt16 BreakLine(const UniChar*, SInt32, SInt32, Fixed*, Boolean, SInt32*) override { return kBreakAtBoundary; }
    // Reports unscaled metrics; the base applies the vertical scale. Counting the calls lets a
    // test tell a cached height from a recalculated one.
    void CalcHeightInfo(SInt16* outAscent, SInt16* outDescent, SInt16* outLeading) override
    {
        ++fCalculations;
        *outAscent = 10;
        *outDescent = 3;
        *outLeading = 1;
    }

    int fCalculations = 0;
};

struct StreamFixture : ::testing::Test {
    void SetUp() override { fStream.IHandleStream(); }
    void TearDown() override { fStream.Free(); }
    CHandleStream fStream;
};

// Adopted releases the string and the URL on return, so the link has to keep what it needs by
// itself. The caller gets one reference, to drop with DeReference or hand over to a run.
CHyperLink* MakeLink(const char* inURL)
{
    const auto text = Adopted(KyStringCreateWithCString(nullptr, inURL, kKyStringEncodingUTF8));
    const auto url = Adopted(KyURLCreateWithString(nullptr, text.Get(), nullptr));
    return CHyperLink::Make(url.Get());
}

}

TEST(RunObjectTest, DefaultsAndTheVerticalScaleSizeTheCachedHeight)
{
    FixedRun* run = FixedRun::Make();
    EXPECT_TRUE(run->IsAttributeON(kAttrHorizontalScale));
    EXPECT_EQ(run->GetHScale(), kScaleUnity);
    SInt16 ascent = 0, descent = 0, leading = 0;
    run->GetHeightInfo({ 0, 1 }, &ascent, &descent, &leading, nullptr);
    // The second request must be answered from the cache, so the count stays at 1.
    run->GetHeightInfo({ 0, 1 }, &ascent, &descent, &leading, nullptr);
    EXPECT_EQ(run->fCalculations, 1);
    EXPECT_EQ(ascent, 10);

    const SInt16 scale = 250;
    EXPECT_EQ(run->GetAttributeFlags(kAttrVerticalScale), kAttrAltersLineHeights);
    // A new vertical scale has to discard the cached height. At 250 percent, 10 becomes 25, 3
    // becomes 7.5 and rounds to 8, and 1 becomes 2.5 and rounds to 3.
    run->SetAttributeValue(kAttrVerticalScale, &scale);
    run->GetHeightInfo({ 0, 1 }, &ascent, &descent, &leading, nullptr);
    EXPECT_EQ(run->fCalculations, 2);
    EXPECT_EQ(ascent, 25);
    EXPECT_EQ(descent, 8);
    EXPECT_EQ(leading, 3);
    run->Free();
}

TEST(RunObjectTest, MulRatioCombinesRatiosAsPercent)
{
    // The pair is both input and output, so each call builds on the one before: 1/1 times 200/100
    // is 200/100, and times 150/100 is 300/100. A ratio of equal parts, such as 7/7, changes
    // nothing.
    SInt16 numer = 1, denom = 1;
    MulRatio(200, 100, &numer, &denom);
    EXPECT_EQ(numer, 200);
    EXPECT_EQ(denom, 100);
    MulRatio(150, 100, &numer, &denom);
    EXPECT_EQ(numer, 300);
    EXPECT_EQ(denom, 100);
    MulRatio(7, 7, &numer, &denom);
    EXPECT_EQ(numer, 300);
}

TEST_F(StreamFixture, ScalesAndLinksComeBackFromTheStream)
{
    FixedRun* run = FixedRun::Make();
    const SInt16 scale = 150;
    run->SetAttributeValue(kAttrHorizontalScale, &scale);
    CHyperLink* link = MakeLink("https://example.org/a");
    link->Reference(); // the run's reference goes with it; the comparison below needs the link after that
    // The attribute's value is the link pointer itself, so its address is passed. The run takes
    // over one reference instead of adding its own.
    run->SetAttributeValue(kAttrHyperLink, &link);
    ASSERT_EQ(run->WriteToStream(&fStream), noErr);
    // The link is written apart from the run's other data, so reading must make the same two calls
    // in the same order. Ending exactly at the stream's size shows that both halves agree.
    ASSERT_EQ(run->WriteLink(&fStream), noErr);
    run->Free();

    fStream.SetPosition(0);
    FixedRun* copy = FixedRun::Make();
    ASSERT_EQ(copy->ReadFromStream(&fStream), noErr);
    ASSERT_EQ(copy->ReadLink(&fStream), noErr);
    EXPECT_EQ(fStream.GetPosition(), fStream.GetSize());
    EXPECT_EQ(copy->GetHScale(), 150);
    ASSERT_NE(copy->GetHyperLink(), nullptr);
    EXPECT_EQ(copy->GetHyperLink()->CompareWithURL(link->GetURL()), kKyCompareEqualTo);
    copy->Free();
    link->DeReference();
}

TEST_F(StreamFixture, ALinkLengthOfZeroOrPastTheDataReadsNoLink)
{
    // A length of zero means no link: it succeeds and consumes just its 4 bytes. The second length
    // promises 1000 bytes where 2 remain, so it must fail and leave the run without a link.
    fStream.WriteLong(0);
    fStream.WriteLong(1000);
    fStream.WriteShort('h');
    fStream.SetPosition(0);
    FixedRun* run = FixedRun::Make();
    EXPECT_EQ(run->ReadLink(&fStream), noErr);
    EXPECT_EQ(fStream.GetPosition(), 4);
    EXPECT_EQ(run->ReadLink(&fStream), paramErr);
    EXPECT_EQ(run->GetHyperLink(), nullptr);
    run->Free();
}

TEST(RunObjectTest, EachReferenceOfARunHoldsItsLink)
{
    CHyperLink* link = MakeLink("mailto:someone@example.org");
    // The extra reference keeps the link alive for the checks. Setting the attribute hands one
    // over, so the count stays at 2; a second reference to the run makes it 3, and two calls of
    // Free bring it back to the test's own 1.
    link->Reference();
    FixedRun* run = FixedRun::Make();
    run->SetAttributeValue(kAttrHyperLink, &link);
    EXPECT_EQ(link->GetReferenceCount(), 2);
    run->Reference();
    EXPECT_EQ(link->GetReferenceCount(), 3);
    run->Free();
    run->Free();
    EXPECT_EQ(link->GetReferenceCount(), 1);
    CHyperLink* other = MakeLink("mailto:someone@example.org");
    // Equal is no plain comparison of address text: two links made separately from the same
    // address differ.
    EXPECT_FALSE(link->Equal(other));
    other->DeReference();
    link->DeReference();
}

TEST(RunObjectTest, ALinkGivenToASharedRunIsHeldByEachOfItsReferences)
{
    CHyperLink* link = MakeLink("https://example.org/shared");
    link->Reference();
    FixedRun* run = FixedRun::Make();
    // Here the run is shared before it gets the link. The setter takes over one reference and must
    // add another for the second holder, going from 2 to 3. Otherwise the two calls of Free would
    // release more than the run holds.
    run->Reference();
    run->SetAttributeValue(kAttrHyperLink, &link);
    EXPECT_EQ(link->GetReferenceCount(), 3);
    run->Free();
    EXPECT_EQ(link->GetReferenceCount(), 2);
    EXPECT_EQ(run->GetHyperLink(), link);
    run->Free();
    EXPECT_EQ(link->GetReferenceCount(), 1);
    link->DeReference();
}

TEST(RunObjectTest, ALinkWritesItsWholeURLAsBigEndianUnitsWhateverItsLength)
{
    // The first fits the link's own buffer, the others do not.
    for (const size_t units : { size_t { 128 }, size_t { 129 }, size_t { 600 } }) {
        const std::string prefix = "https://example.org/";
        // Pads the address to the exact length wanted. It is plain ASCII, so one character is one
        // 16-bit unit, and 128 units give 4 + 256 = 260 bytes with the length in front.
        const std::string text = prefix + std::string(units - prefix.size(), 'p');
        CHyperLink* link = MakeLink(text.c_str());
        CHandleStream stream;
        stream.IHandleStream();
        EXPECT_EQ(link->Write(&stream), noErr);
        // The link can go before the stream is read, since the bytes are already written.
        link->DeReference();
        EXPECT_EQ(stream.GetSize(), SInt32(4 + units * 2)) << units;
        stream.SetPosition(0);
        SInt32 length = 0;
        EXPECT_EQ(stream.ReadLong(&length), noErr);
        // The stored length counts bytes, not units.
        EXPECT_EQ(length, SInt32(units * 2));
        std::string read;
        // The position check ends the loop early if the stream is shorter than expected, and the
        // text comparison then reports the difference.
        for (size_t i = 0; i < units && stream.GetPosition() < stream.GetSize(); ++i) {
            SInt16 unit = 0;
            stream.ReadShort(&unit);
            read += char(unit);
        }
        EXPECT_EQ(read, text) << units;
        stream.Free();
    }
}

TEST(RunObjectTest, ALinkComparesItsURLWithoutRegardToCase)
{
    CHyperLink* link = MakeLink("https://Example.org/Page");
    const auto text = Adopted(KyStringCreateWithCString(nullptr, "HTTPS://example.ORG/page", kKyStringEncodingUTF8));
    const auto same = Adopted(KyURLCreateWithString(nullptr, text.Get(), nullptr));
    EXPECT_EQ(link->CompareWithURL(same.Get()), kKyCompareEqualTo);
    link->DeReference();
    // A link without a URL ranks above null, yet compares equal to a real URL. A result of equal
    // is therefore no proof that the link has one.
    CHyperLink* empty = CHyperLink::Make(nullptr);
    EXPECT_EQ(empty->CompareWithURL(nullptr), kKyCompareGreaterThan);
    EXPECT_EQ(empty->CompareWithURL(same.Get()), kKyCompareEqualTo);
    empty->DeReference();
}

TEST(RunObjectTest, AnIndivisibleRunIsHitWholeBetweenItsMargins)
{
    // U+FFFC is the Unicode object replacement character, one unit standing for the whole embedded
    // object.
    const UniChar object[] = { 0xFFFC };
    LineRunDisplayInfo info {};
    info.runChars = object;
    info.runLen = 1;
    info.runWidth = 20 << 16;
    // The run is 20 wide. A hit near an edge picks the offset on that side, while one in the
    // middle at 10 covers the object from 0 to 1. Right to left, the left edge is the end of the
    // run, so pixel 1 gives offset 1 where left to right gives 0.
    const struct {
        char direction;
        SInt32 pixel;
        TCharOffsetRange range;
    } cases[] = {
        { 0, 1, { 0, 0, false, false } },
        { 0, 10, { 0, 1, false, true } },
        { 0, 19, { 1, 1, true, true } },
        { -1, 1, { 1, 1, true, true } },
    };
    for (const auto& c : cases) {
        info.lineDirection = c.direction;
        TCharOffsetRange range;
        IndivisiblePixelToChar(info, c.pixel << 16, &range);
        EXPECT_EQ(range, c.range) << c.pixel << " " << int(c.direction);
    }
    // The loop leaves the direction at -1, so it is reset first. Left to right, offsets 0 and 1
    // lie at 0 and 20; right to left mirrors this and puts offset 0 at 20.
    info.lineDirection = 0;
    EXPECT_EQ(IndivisibleCharToPixel(info, 0), 0);
    EXPECT_EQ(IndivisibleCharToPixel(info, 1), 20 << 16);
    info.lineDirection = -1;
    EXPECT_EQ(IndivisibleCharToPixel(info, 0), 20 << 16);
}
