// The Unicode text run: its style follows the classic attributes and back, and its stream records.

#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"

#include <gtest/gtest.h>

namespace {

/// The Unicode run with a line protocol that measures nothing: these tests look at attributes and streams.
class SampleUnicodeRun : public CUnicodeTextRun {
public:
    // Initialises in two steps after construction: the run is set up without an owner, then given
    // default attributes, so a test starts with a usable style. The caller owns the result and
    // ends it with Free.
    static SampleUnicodeRun* Make()
    {
        auto* run = new SampleUnicodeRun;
        run->IUnicodeTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        return run;
    }
    // Going through Make gives the new object this same class with its defaults already in place.
    CAttrObject* CreateNew() const override { return Make(); }
    void PixelToCharacter(const LineRunDisplayInfo&, Fixed, TCharOffsetRange*) override { }
    Fixed CharacterToPixel(const LineRunDisplayInfo&, SInt32, void*) override { return 0; }
    void Draw(const LineRunDisplayInfo&, Fixed, const Rect&, SInt16) override { }
    Fixed MeasureWidth(const LineRunDisplayInfo&) override { return 0; }
    SInt16 BreakLine(const UniChar*, SInt32, SInt32, Fixed*, Boolean, SInt32*) override { return kBreakAtBoundary; }
};

// Reads one tag from the run's style. T must have the size of the stored value, since sizeof(T) is
// the buffer size passed. The value starts zeroed, so a caller that must tell an unset tag from a
// stored zero or false has to pass outStatus.
template<typename T>
T StyleValue(const CUnicodeTextRun* inRun, RunaAttributeTag inTag, OSStatus* outStatus = nullptr)
{
    T value {};
    ByteCount size = 0;
    const OSStatus status = RunaGetAttribute(inRun->GetRunaiStyle(), inTag, sizeof(T), &value, &size);
    if (outStatus != nullptr)
        *outStatus = status;
    return value;
}

struct UnicodeRunFixture : ::testing::Test {
    void SetUp() override
    {
        fStream.IHandleStream();
        fRun = SampleUnicodeRun::Make();
    }
    // GoogleTest calls this even after a fatal assertion in the test body, so the fixture's run
    // and stream are released on that path too.
    void TearDown() override
    {
        fRun->Free();
        fStream.Free();
    }
    // T decides how many bytes the modifier describes, which is why callers spell it out instead
    // of letting a literal choose it. The modifier gets the address of the parameter, which stays
    // valid until the run's Update returns.
    template<typename T>
    void Update(UInt32 inTag, T inValue, SInt32 inMessage = 0)
    {
        AttrObjModifier modifier(inTag, &inValue, sizeof(inValue), inMessage);
        fRun->Update(modifier, nullptr);
    }

    CHandleStream fStream;
    SampleUnicodeRun* fRun = nullptr;
};

}

TEST_F(UnicodeRunFixture, TheStyleFollowsTheClassicAttributes)
{
    ASSERT_NE(fRun->GetRunaiStyle(), nullptr);
    EXPECT_TRUE(fRun->IsAttributeON(kAttrRunaStyle));
    // The style holds the size as 16.16 fixed point while the run holds whole points: 12 points
    // would be 12 << 16, or 786432. Deriving the expectation from the run keeps the test
    // independent of the default size.
    EXPECT_EQ(StyleValue<Fixed>(fRun, kRunaSizeTag), Fixed(fRun->GetFontSize()) << 16);

    // With kUpdateAddSize the 4 is an increment, not a new size of four points.
    Update<SInt16>(kAttrSize, 4, kUpdateAddSize);
    EXPECT_EQ(StyleValue<Fixed>(fRun, kRunaSizeTag), Fixed(fRun->GetFontSize()) << 16);
    Update<SInt32>(kAttrFace, kFaceBold | kFaceItalic);
    EXPECT_TRUE(StyleValue<Boolean>(fRun, kRunaSkBoldfaceTag));
    EXPECT_TRUE(StyleValue<Boolean>(fRun, kRunaSkItalicTag));

    // Outline has no counterpart: the style keeps what it had.
    Update<SInt32>(kAttrFace, kFaceOutline);
    EXPECT_EQ(fRun->GetFace(), kFaceOutline);
    EXPECT_TRUE(StyleValue<Boolean>(fRun, kRunaSkBoldfaceTag));
    Update<SInt32>(kAttrFace, 0);
    OSStatus status = noErr;
    // Clearing the face removes the bold tag from the style instead of storing false in it, so the
    // status is what counts and the value is ignored.
    StyleValue<Boolean>(fRun, kRunaSkBoldfaceTag, &status);
    EXPECT_EQ(status, kRunaNotSetErr);

    const RGBColor red { 0xFFFF, 0, 0 };
    Update<RGBColor>(kAttrColor, red);
    EXPECT_EQ(StyleValue<RGBColor>(fRun, kRunaColorTag).red, 0xFFFF);
}

TEST_F(UnicodeRunFixture, LayoutTagsReachTheClassicSideToo)
{
    Update<Fixed>(kRunaSizeTag, 30 << 16);
    EXPECT_EQ(fRun->GetFontSize(), 30);
    // The Boolean follows the face that results: a removal turns it off.
    Update<UInt32>(kRunaSkUnderlineTag, 1);
    EXPECT_TRUE(StyleValue<Boolean>(fRun, kRunaSkUnderlineTag));
    // The value is still 1; the message alone makes this a removal. A style that merely copied the
    // value would stay underlined.
    Update<UInt32>(kRunaSkUnderlineTag, 1, kUpdateRemoveFace);
    EXPECT_EQ(fRun->GetFace() & kFaceUnderline, 0);
    EXPECT_FALSE(StyleValue<Boolean>(fRun, kRunaSkUnderlineTag));
    // A four-byte 5 goes in and a one-byte true comes out: any nonzero number has to be turned
    // into a proper Boolean.
    Update<UInt32>(kRunaNoFontSubstitutionTag, 5);
    EXPECT_TRUE(StyleValue<Boolean>(fRun, kRunaNoFontSubstitutionTag));
    Update<UInt32>(kRunaTrackingTag, 2 << 16);
    EXPECT_EQ(StyleValue<Fixed>(fRun, kRunaTrackingTag), 2 << 16);
}

TEST_F(UnicodeRunFixture, ADuplicateHasAnEqualStyleOfItsOwn)
{
    Update<SInt32>(kAttrFace, kFaceBold);
    SampleUnicodeRun* copy = SampleUnicodeRun::Make();
    copy->Assign(fRun, true);
    EXPECT_NE(copy->GetRunaiStyle(), fRun->GetRunaiStyle());
    EXPECT_TRUE(copy->IsEqual(fRun));
    // Only the source changes here. If both runs shared one style or face, they would still
    // compare equal.
    Update<SInt32>(kAttrFace, kFaceItalic);
    EXPECT_FALSE(copy->IsEqual(fRun));
    copy->Free();
}

TEST_F(UnicodeRunFixture, TheStyleRecordComesBackAndOtherTagsMeanNone)
{
    Update<Fixed>(kRunaTrackingTag, 3 << 16);
    ASSERT_EQ(fRun->WriteToStream(&fStream), noErr);
    fStream.SetPosition(0);
    SampleUnicodeRun* copy = SampleUnicodeRun::Make();
    ASSERT_EQ(copy->ReadFromStream(&fStream), noErr);
    // The reader must consume exactly what the writer produced, or whatever follows the run in a
    // longer stream would be read from the wrong place.
    EXPECT_EQ(fStream.GetPosition(), fStream.GetSize());
    EXPECT_EQ(StyleValue<Fixed>(copy, kRunaTrackingTag), 3 << 16);
    copy->Free();

    CHandleStream classic;
    classic.IHandleStream();
    // The qualified call skips the virtual override and writes just the base class part. The tag
    // after it is not the style record's, and the reader must take that as "no style" and still
    // succeed.
    fRun->CSkTextRun::WriteToStream(&classic);
    classic.WriteLong('none');
    classic.SetPosition(0);
    SampleUnicodeRun* plain = SampleUnicodeRun::Make();
    EXPECT_EQ(plain->ReadFromStream(&classic), noErr);
    plain->Free();
    classic.Free();
}

TEST_F(UnicodeRunFixture, AStyleLengthPastTheDataFailsWithoutReading)
{
    fRun->CSkTextRun::WriteToStream(&fStream);
    fStream.WriteLong(static_cast<SInt32>(kUnicodeStyleRecordTag));
    // The length is 2147483632, positive and only 16 below the largest SInt32, so a test for
    // negative values would not catch it and adding 16 would overflow. Just four bytes follow it.
    fStream.WriteLong(0x7FFFFFF0);
    fStream.WriteLong(0);
    fStream.SetPosition(0);
    SampleUnicodeRun* copy = SampleUnicodeRun::Make();
    EXPECT_EQ(copy->ReadFromStream(&fStream), paramErr);
    copy->Free();
}

TEST_F(UnicodeRunFixture, ThePreLinkStyleIsSavedWrittenAndRestored)
{
    EXPECT_TRUE(fRun->NeedToSavePreLinkStyle());
    Update<SInt32>(kAttrFace, kFaceItalic);
    fRun->SavePreLinkStyleSettings();
    EXPECT_FALSE(fRun->NeedToSavePreLinkStyle());
    ASSERT_EQ(fRun->WritePreLinkStyle(&fStream), noErr);
    // Bold replaces the italic after the snapshot was taken, so italic can come back only from the
    // saved style.
    Update<SInt32>(kAttrFace, kFaceBold);
    fRun->RestorePreLinkRunStyleSettings();
    EXPECT_TRUE(StyleValue<Boolean>(fRun, kRunaSkItalicTag));

    fStream.SetPosition(0);
    SampleUnicodeRun* copy = SampleUnicodeRun::Make();
    ASSERT_EQ(copy->ReadPreLinkStyle(&fStream), noErr);
    ASSERT_NE(copy->GetPreLinkStyle(), nullptr);
    Boolean italic = false;
    ByteCount size = 0;
    // Read directly because StyleValue looks at the run's current style, not the saved one. The 1
    // is the buffer size in bytes.
    EXPECT_EQ(RunaGetAttribute(copy->GetPreLinkStyle(), kRunaSkItalicTag, 1, &italic, &size), noErr);
    EXPECT_TRUE(italic);
    copy->Free();
}

TEST(UnicodeTextRunCopyTest, ANewRunIsAUnicodeRunWithoutAnOwner)
{
    // This one is a plain CUnicodeTextRun, so its own CreateNew runs and not the sample's
    // override. It lives on the stack and is therefore emptied with FreeData, while the heap copy
    // is ended with Free.
    CUnicodeTextRun prototype;
    prototype.IUnicodeTextRun(nullptr);
    CAttrObject* copy = prototype.CreateNew();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassId(), kUnicodeTextRunClassID);
    EXPECT_EQ(static_cast<CUnicodeTextRun*>(copy)->GetOwner(), nullptr);
    copy->Free();
    prototype.FreeData();
}

TEST_F(UnicodeRunFixture, ANewFontDropsTheGlyphSelectorOfTheOld)
{
    FMFontFamilyIterator families {};
    ASSERT_EQ(FMCreateFontFamilyIterator(&families), noErr);
    FMFontFamily other = 0;
    for (FMFontFamily family = 0; FMGetNextFontFamily(&families, &family) == noErr;) {
        if (family != fRun->GetFont()) {
            other = family;
            break;
        }
    }
    // Disposed before the assertion, which would otherwise leave the test with the iterator still
    // open.
    FMDisposeFontFamilyIterator(&families);
    ASSERT_NE(other, 0);

    const RunaGlyphSelector glyph {};
    const RunaAttributeTag tag = kRunaGlyphSelectorTag;
    const ByteCount size = sizeof(glyph);
    const ConstRunaAttributeValuePtr value = &glyph;
    // Tags, sizes and values are parallel arrays; with a count of 1, the addresses of single
    // variables serve. The selector goes straight into the style, past the run's Update.
    ASSERT_EQ(RunaSetAttributes(fRun->GetRunaiStyle(), 1, &tag, &size, &value), noErr);
    Update<SInt16>(kAttrFont, fRun->GetFont(), kUpdateAnyScriptFont);
    RunaGlyphSelector read {};
    ByteCount actual = 0;
    EXPECT_EQ(RunaGetAttribute(fRun->GetRunaiStyle(), tag, sizeof(read), &read, &actual), noErr)
        << "the same font keeps its glyph";

    // A glyph number has meaning only within its own font, so changing the family must remove the
    // selector, whereas setting the same font again left it alone.
    Update<SInt16>(kAttrFont, other, kUpdateAnyScriptFont);
    EXPECT_EQ(fRun->GetFont(), other);
    EXPECT_EQ(RunaGetAttribute(fRun->GetRunaiStyle(), tag, sizeof(read), &read, &actual), kRunaNotSetErr);
}

TEST_F(UnicodeRunFixture, AStyleWithoutFontOrSizeTakesTheSystemScriptsDefaultsFromTheFontMap)
{
    CScriptFontMappingArray map;
    ASSERT_EQ(map.IScriptFontMappingArray(false), noErr);
    RUVKivOSPreferredFontDescription description {};
    ASSERT_NE(map.FindPreferredFontDescriptionForScript(kSystemScriptInMap, &description), nullptr);
    // Only the size of the found description changes, to a value that is easy to recognise; the
    // font stays the one the map chose.
    description.pointSize = 27 << 16;
    ASSERT_EQ(map.AddFontDescriptions(&description, 1), noErr);
    CScriptFontMappingArray* const saved = gFontMappings;
    gFontMappings = &map;
    RunaStyle empty = nullptr;
    ASSERT_EQ(RunaCreateStyle(&empty), noErr);
    fRun->MapRunoAttributesToSkAttributes(empty);
    // The map is a local object, so the global must not keep pointing at it once the test is over.
    gFontMappings = saved;
    SInt16 size = 0, font = -1;
    EXPECT_TRUE(fRun->GetAttributeValue(kAttrSize, &size));
    EXPECT_EQ(size, 27);
    EXPECT_TRUE(fRun->GetAttributeValue(kAttrFont, &font));
    EXPECT_EQ(font, map.FindSkFontForScript(kSystemScriptInMap));
    RunaDisposeStyle(empty);
    map.Free();
}

TEST_F(UnicodeRunFixture, ARunAssignedWithoutACopyStillKeepsAStyleOfItsOwn)
{
    Update<SInt16>(kAttrSize, 14);
    SampleUnicodeRun* other = SampleUnicodeRun::Make();
    // Even with false the style pointers differ. With a shared style, the later change to 30
    // points would show up in the other run, which must stay at 14 << 16.
    other->Assign(fRun, false);
    EXPECT_NE(other->GetRunaiStyle(), fRun->GetRunaiStyle());
    EXPECT_EQ(StyleValue<Fixed>(other, kRunaSizeTag), 14 << 16);
    // A change made to one run in place reaches no other.
    Update<SInt16>(kAttrSize, 30);
    EXPECT_EQ(StyleValue<Fixed>(fRun, kRunaSizeTag), 30 << 16);
    EXPECT_EQ(StyleValue<Fixed>(other, kRunaSizeTag), 14 << 16);
    other->Free();
}
