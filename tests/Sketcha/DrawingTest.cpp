// Pens, modes, copies, pictures and text, in offscreen worlds.
#include "Foundation/FailingAllocations.h"
#include "Support/ByteStream.h"
#include "Support/KyValues.h"
#include "Support/PortFixture.h"
#include "Support/SystemResources.h"

#include <Plexa/ThemeText.h>

#include <gtest/gtest.h>

using namespace PortTest;

namespace {

// Draws through the port calls into small offscreen worlds and judges the result by reading pixels
// back, as colours or as the region that drawing has marked. A World becomes the port that the
// calls after it draw in, so the tests paint and read without naming it, and a new World in each
// loop pass starts that pass blank. Other tests hand flattened patterns, colour tables and cursors
// to their loaders, both whole and damaged, and check the error that comes back.
constexpr Rect kSquare = MakeRect(4, 4, 20, 20);

TEST(DrawingTest, ModesTreatSetAndClearBitsAsNamed)
{
    constexpr UInt32 kUnder = 0xFFFF00;
    // Yellow lies underneath, and the background blue is its inverse: xor on a set bit gives
    // 0xFFFF00 ^ 0xFFFFFF = 0x0000FF. Blending averages each channel, so red over yellow is FF,
    // (00 + FF) / 2 = 7F, 00. Blue and yellow share no channel, so their minimum is black.
    const struct {
        SInt16 mode;
        UInt32 set;
        UInt32 clear;
    } cases[] = {
        { patCopy, kRed, kBlue },
        { patOr, kRed, kUnder },
        { patXor, kBlue, kUnder },
        { patBic, kBlue, kUnder },
        { notPatCopy, kBlue, kRed },
        { notPatXor, kUnder, kBlue },
        { kSkModeTransparent, kRed, kUnder },
        { kSkModeBlend, 0xFF7F00, 0x7F7F80 },
        { kSkModeMin, kRed, kBlack },
    };
    for (const auto& c : cases) {
        const World world;
        PaintWith(yellowColor, world.bounds);
        Pattern gray;
        PenPat(GetSkGlobalsGray(&gray));
        ForeColor(redColor);
        BackColor(blueColor);
        const RGBColor half { 0x8000, 0x8000, 0x8000 };
        OpColor(&half);
        PenMode(c.mode);
        PaintRect(&kSquare);
        // The grey pattern alternates its bits along a row: column 4 falls on a set bit, column 5
        // on a clear one.
        EXPECT_EQ(ColorAt(4, 4), c.set) << "mode " << c.mode;
        EXPECT_EQ(ColorAt(5, 4), c.clear) << "mode " << c.mode;
    }
}

TEST(DrawingTest, InversionUndoesItselfAtEveryDepth)
{
    for (const SInt16 depth : { 1, 16, 32 }) {
        const World world(40, 40, depth);
        PaintOval(&kSquare);
        const auto before = ColorsIn(world.bounds);
        PenMode(notPatXor);
        Pattern gray;
        PenPat(GetSkGlobalsGray(&gray));
        // The first pass must change the picture and the second must bring it back exactly.
        // Without the check after the first pass, the test would also pass if nothing were drawn.
        for (const bool isRestored : { false, true }) {
            FrameRoundRect(&kSquare, 6, 6);
            InvertRgn(OwnedRegion(MakeRect(0, 10, 40, 12)));
            EXPECT_EQ(ColorsIn(world.bounds) == before, isRestored) << "depth " << depth;
        }
    }
}

TEST(DrawingTest, HighlightingSwapsTheBackgroundOnce)
{
    const World world;
    const RGBColor red { 0xFFFF, 0, 0 };
    HiliteColor(&red);
    PaintWith(blueColor, kSquare);
    // Clearing this bit turns the next inversion into a highlight, which swaps the background with
    // the highlight colour: white becomes red, while blue is neither and stays.
    LMSetHiliteMode(LMGetHiliteMode() & ~kSkHiliteModeOffMask);
    InvertRect(&world.bounds);
    EXPECT_EQ(ColorAt(0, 0), kRed);
    EXPECT_EQ(ColorAt(5, 5), kBlue);
    // The highlight used up the cleared bit, so this is a plain inversion: red 0xFF0000 becomes
    // 0x00FFFF.
    InvertRect(&world.bounds);
    EXPECT_EQ(ColorAt(0, 0), kRed ^ kWhite);
}

TEST(DrawingTest, TheOriginMovesDrawingButNotTheClip)
{
    const World world;
    ClipRect(&kSquare);
    // The clip keeps its local numbers while the origin moves, so local 4 to 20 now covers pixels
    // 4 + 10 = 14 to 20 + 10 = 30.
    SetOrigin(-10, -10);
    PaintRect(&kWideOpenRect);
    SetOrigin(0, 0);
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(MakeRect(14, 14, 30, 30))));
}

TEST(DrawingTest, AFrameEqualsItsFourLines)
{
    const World world;
    PenSize(2, 3);
    FrameRect(&kSquare);
    const OwnedRegion framed = Marked();
    world.Clear();
    MoveTo(4, 4);
    // The pen hangs below and to the right of its point, so the far lines start at 20 - 2 = 18
    // across and 20 - 3 = 17 down. Point lists v before h: { 4, 18 } is the top right corner.
    for (const Point corner : { Point { 4, 18 }, { 17, 18 }, { 17, 4 }, { 4, 4 } })
        LineTo(corner.h, corner.v);
    // Two blank drawings would be equal as well.
    EXPECT_FALSE(EmptyRgn(framed));
    EXPECT_TRUE(EqualRgn(Marked(), framed));
}

TEST(DrawingTest, APixelPatternTilesUntilItIsDisposedOf)
{
    BigEndianWriter flat;
    // Width 2, height 1, eight bytes of ones, then two pixels: 20 bytes. One byte fewer counts as
    // corrupt.
    flat.Write<UInt16>(2).Write<UInt16>(1).Write<UInt64>(~UInt64 { 0 }).Write<UInt32>(kRed).Write<UInt32>(kBlue);
    PixPatHandle pattern = nullptr;
    EXPECT_EQ(SkUnflattenPixPat(flat.Bytes().data(), flat.Position() - 1, &pattern), kSkCorruptDataErr);
    ASSERT_EQ(SkUnflattenPixPat(flat.Bytes().data(), flat.Position(), &pattern), noErr);

    const World world;
    PenPixPat(pattern);
    // Shifts the tiling one column to the right, as h is 1. Column 4 then shows pattern column (4
    // - 1) mod 2 = 1, which is blue.
    SkSetPatternOrigin({ 0, 1 });
    PaintRect(&kSquare);
    EXPECT_EQ(ColorsIn(MakeRect(4, 4, 7, 5)), (std::vector { kBlue, kRed, kBlue }));
    // The pen still has this pattern set. From here on painting must not depend on it and falls
    // back to black.
    DisposePixPat(pattern);
    PaintRect(&kSquare);
    EXPECT_EQ(ColorAt(4, 4), kBlack);
}

TEST(CopyBitsTest, CopiesOntoItselfThroughAMask)
{
    const World world;
    PaintWith(redColor, MakeRect(0, 0, 40, 1));
    PaintWith(blueColor, MakeRect(0, 1, 40, 2));
    const Rect from = MakeRect(0, 0, 40, 3), to = MakeRect(0, 1, 40, 4);
    // Source and destination overlap, one row apart. A plain copy from the top down would write
    // red over row 1 before reading it, and rows 2 and 3 would turn red too. The mask ends after
    // column 4, so column 5 keeps its old rows.
    CopyBits(world.Bits(), world.Bits(), &from, &to, srcCopy, OwnedRegion(MakeRect(0, 0, 5, 40)));
    EXPECT_EQ(ColorsIn(MakeRect(4, 0, 5, 4)), (std::vector { kRed, kRed, kBlue, kWhite }));
    EXPECT_EQ(ColorsIn(MakeRect(5, 0, 6, 4)), (std::vector { kRed, kBlue, kWhite, kWhite }));
}

TEST(CopyBitsTest, ScalesAndTintsAndSkipsWhatTheSourceLacks)
{
    UInt8 row = 0x80;
    const BitMap bits { reinterpret_cast<Ptr>(&row), 1, MakeRect(0, 0, 2, 1) };
    const World world(8, 1, 8);
    ForeColor(redColor);
    BackColor(blueColor);
    // Asks for four columns where the source has two. Stretched to eight pixels, each column
    // covers two: the set bit gives red at 0 and 1, the clear bit blue at 2 and 3, and the pixels
    // from 4 on stay as they were.
    const Rect from = MakeRect(0, 0, 4, 1);
    CopyBits(&bits, world.Bits(), &from, &world.bounds, srcCopy, nullptr);
    EXPECT_EQ(ColorsIn(MakeRect(0, 0, 5, 1)), (std::vector { kRed, kRed, kBlue, kBlue, kWhite }));
}

TEST(CopyBitsTest, ScrollingErasesAndReportsWhatItVacates)
{
    const World world;
    PaintRect(&kSquare);
    const OwnedRegion update;
    // The content moves six rows down inside the square, and what passes row 20 is cut off. Rows 4
    // to 9 are vacated.
    ScrollRect(&kSquare, 0, 6, update);
    EXPECT_TRUE(EqualRgn(update, OwnedRegion(MakeRect(4, 4, 20, 10))));
    EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(MakeRect(4, 10, 20, 20))));
}

TEST(WorldTest, RefusesBadRequestsAndKeepsPixelsWhenUpdated)
{
    GWorldPtr none = nullptr;
    const Rect empty {}, tooWide = MakeRect(0, 0, 30000, 1), larger = MakeRect(0, 0, 60, 60);
    EXPECT_EQ(NewGWorld(&none, 32, &empty, nullptr, nullptr, 0), paramErr);
    EXPECT_EQ(NewGWorld(&none, 32, &tooWide, nullptr, nullptr, 0), paramErr);
    EXPECT_EQ(NewGWorld(&none, 3, &kSquare, nullptr, nullptr, 0), kSkInvalidDepthErr);

    const World world;
    PaintWith(redColor, kSquare);
    GWorldPtr port = world.port;
    // No flag asks for clipping or stretching, yet the old pixels must survive the new size and
    // depth. The answer reallocPix is not an error: it reports that the pixel memory was allocated
    // anew.
    EXPECT_EQ(UpdateGWorld(&port, 16, &larger, nullptr, nullptr, 0), reallocPix);
    EXPECT_EQ(ColorAt(5, 5), kRed);
    EXPECT_TRUE(Same(BoundsOf(port), larger));
}

TEST(WorldTest, AWorldKeepsAndAnswersItsPurgeMarkButKeepsItsPixels)
{
    const World world;
    PaintWith(redColor, kSquare);
    const PixMapHandle pixels = GetGWorldPixMap(world.port);
    const Ptr base = GetPixBaseAddr(pixels);
    // The pixels count as locked although the test never locks them.
    EXPECT_EQ(GetPixelsState(pixels), GWorldFlags { pixelsLocked });
    AllowPurgePixels(pixels);
    EXPECT_EQ(GetPixelsState(pixels), GWorldFlags { pixelsLocked | pixelsPurgeable });
    NoPurgePixels(pixels);
    EXPECT_EQ(GetPixelsState(pixels), GWorldFlags { pixelsLocked });
    EXPECT_EQ(GetPixBaseAddr(pixels), base);
    EXPECT_EQ(ColorAt(5, 5), kRed);

    // A pixel map of the caller's own describes pixels that are not the system's to purge.
    const Owned<PixMapHandle, DisposePixMap> own(NewPixMap());
    AllowPurgePixels(own);
    EXPECT_EQ(GetPixelsState(own) & pixelsPurgeable, 0u);
}

TEST(PictureTest, PlaysBackWhatWasDrawnAndSurvivesBeingCutShort)
{
    const auto draw = [] {
        PaintWith(redColor, kSquare);
        InvertOval(&kSquare);
        MoveTo(2, 34);
        DrawText("Hi", 0, 2);
    };
    const World world;
    const Owned<PicHandle, KillPicture> picture(OpenPicture(&world.bounds));
    // While the picture is open, drawing is recorded and leaves no mark, so the same calls are
    // made again afterwards to get an image to compare with.
    draw();
    ClosePicture();
    EXPECT_TRUE(EmptyRgn(Marked()));
    draw();
    const auto direct = ColorsIn(world.bounds);
    world.Clear();
    DrawPicture(picture, &world.bounds);
    EXPECT_EQ(ColorsIn(world.bounds), direct);

    const World large(80, 80);
    const auto handle = reinterpret_cast<Handle>(picture.Get());
    // Cuts into the end of the recording, where the text lies because it was drawn last. What
    // comes before must still play, scaled by 80 / 40 = 2, so the square from 4 to 20 lands on 8
    // to 40. Text at the baseline 34 * 2 = 68 would widen these bounds.
    SetHandleSize(handle, GetHandleSize(handle) - 5);
    DrawPicture(picture, &large.bounds);
    EXPECT_TRUE(Same(BoundsOf(Marked()), MakeRect(8, 8, 40, 40)));
}

TEST(PortTextTest, TextLiesWhereItIsMeasuredAndMovesThePen)
{
    const World world(100, 40);
    FontInfo info;
    GetFontInfo(&info);
    MoveTo(10, 25);
    DrawText("Hg Ho", 0, 5);
    const SInt16 width = TextWidth("Hg Ho", 0, 5);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 10 + width);
    EXPECT_EQ(width, TextWidth("Hg Ho", 0, 2) + TextWidth("Hg Ho", 2, 3));

    const Rect ink = BoundsOf(Marked());
    EXPECT_NEAR(ink.left, 10, 2);
    EXPECT_NEAR(ink.right, pen.h, 2);
    // The capitals must rise more than five pixels above the baseline at 25 and the tail of the g
    // must fall below it, within the font's ascent and descent.
    EXPECT_TRUE(ink.top >= 25 - info.ascent && ink.top < 20 && ink.bottom > 25 && ink.bottom <= 25 + info.descent);
}

/// The width of characters in the port's font, measured as Unicode text.
SInt16 WidthOfCharacters(std::u16string_view inCharacters)
{
    const auto text = Adopted(KyStringCreateWithCharacters(
        nullptr, reinterpret_cast<const UniChar*>(inCharacters.data()), std::ssize(inCharacters)));
    Point size {};
    SInt16 baseline = 0;
    // Measures in the current port's font, so the caller must have set up the port, its font and
    // its size beforehand.
    GetThemeTextDimensions(text, kThemeCurrentPortFont, kThemeStateActive, false, &size, &baseline);
    return size.h;
}

TEST(PortTextTest, BytesDrawTheCharactersOfTheFontsScript)
{
    constexpr SInt16 kHebrewFont = 0x4800;
    constexpr SInt16 kJapaneseFont = 0x4000;
    constexpr SInt16 kSystemFont = 0;
    // The first two rows hold the same bytes, which mean different characters in fonts of
    // different scripts. They must stay first, since the last check compares inks[0] with inks[1].
    // In the third row two bytes make one character.
    const struct {
        SInt16 font;
        std::string_view bytes;
        std::u16string_view characters;
    } cases[] = {
        { kSystemFont, "\xE0\xE1\xE2", u"\u2021\u00B7\u201A" },
        { kHebrewFont, "\xE0\xE1\xE2", u"\u05D0\u05D1\u05D2" },
        { kJapaneseFont, "\x82\xA0\x82\xA2", u"\u3042\u3044" },
    };
    std::vector<OwnedRegion> inks;
    for (const auto& c : cases) {
        const World world(120, 40);
        TextFont(c.font);
        TextSize(24);
        const auto length = static_cast<SInt16>(c.bytes.size());
        const SInt16 width = TextWidth(c.bytes.data(), 0, length);
        // Each character's advance is rounded on its own.
        EXPECT_NEAR(width, WidthOfCharacters(c.characters), c.characters.size()) << c.font;
        MoveTo(10, 30);
        DrawText(c.bytes.data(), 0, length);
        const Rect ink = BoundsOf(Marked());
        EXPECT_NEAR(ink.left, 10, 3) << c.font;
        EXPECT_NEAR(ink.right, 10 + width, 3) << c.font;
        inks.push_back(Marked());
    }
    EXPECT_FALSE(EqualRgn(inks[0], inks[1])) << "the same bytes are other letters in a Hebrew font";
}

TEST(PortTextTest, AScriptWrittenRightToLeftShowsFromRightToLeftWithOrWithoutFractionalWidths)
{
    constexpr SInt16 kHebrewFont = 0x4800;
    constexpr SInt16 kRomanFont = 0;
    // Pieces drawn one after the other from the left, each in its font.
    using Pieces = std::vector<std::pair<SInt16, std::string_view>>;
    // Sets the fractional choice on every call, so that none carries over from an earlier one. The
    // pen runs on from piece to piece.
    const auto inkOf = [](const Pieces& inPieces, bool inFractional) {
        const World world(160, 40);
        SetFractEnable(inFractional);
        TextSize(24);
        MoveTo(10, 30);
        for (const auto& [font, bytes] : inPieces) {
            TextFont(font);
            DrawText(bytes.data(), 0, static_cast<SInt16>(bytes.size()));
        }
        // The columns that hold a dark pixel: fractional widths move the glyphs by less than a pixel.
        std::vector<bool> columns;
        for (int h = 0; h < world.bounds.right; ++h) {
            bool isInked = false;
            for (int v = 0; v < world.bounds.bottom; ++v)
                isInked = isInked || (ColorAt(h, v) >> 16) < 0x80;
            columns.push_back(isInked);
        }
        return columns;
    };
    // The bytes are in reading order, while the pieces run from left to right as they must appear:
    // the first letter, E0, stands furthest right.
    const struct {
        std::string_view bytes;
        Pieces shown;
        bool isAlsoFractional = true;
    } cases[] = {
        { "\xE0\xE1\xE2", { { kHebrewFont, "\xE2" }, { kHebrewFont, "\xE1" }, { kHebrewFont, "\xE0" } } },
        // The digits keep their order. The brackets turn to face the letter they hold; set whole with fractional
        // widths they round a pixel differently from brackets set alone.
        { "\xE0\xE1 12", { { kRomanFont, "12 " }, { kHebrewFont, "\xE1" }, { kHebrewFont, "\xE0" } } },
        { "(\xE0)", { { kRomanFont, "(" }, { kHebrewFont, "\xE0" }, { kRomanFont, ")" } }, false },
    };
    for (const auto& c : cases) {
        // The expected columns are drawn with whole widths, in pieces already put in order by
        // hand. Both settings are compared with this one picture.
        const auto shown = inkOf(c.shown, false);
        for (const bool fractional : { false, true }) {
            if (fractional && !c.isAlsoFractional)
                continue;
            EXPECT_EQ(inkOf({ { kHebrewFont, c.bytes } }, fractional), shown)
                << c.bytes << (fractional ? " fractional" : "");
        }
    }
}

}

TEST(DrawingTest, SavedRegionBitsComeBackOnlyWithinTheRegion)
{
    const World world;
    PaintWith(redColor, world.bounds);
    const OwnedRegion ring(MakeRect(2, 2, 30, 30));
    // Takes the hole from 6 to 26 out of the square from 2 to 30. The point (10, 10) is then
    // inside the ring's bounds but not in the region, so a restore by bounding box would wrongly
    // turn it red.
    DiffRgn(ring, OwnedRegion(MakeRect(6, 6, 26, 26)), ring);
    const SkRegionBitsRef bits = SkSaveRegionBits(ring);
    ASSERT_NE(bits, nullptr);
    PaintWith(blueColor, world.bounds);
    EXPECT_EQ(SkRestoreRegionBits(ring, bits), noErr);
    EXPECT_EQ(ColorAt(3, 3), kRed) << "inside the ring";
    EXPECT_EQ(ColorAt(10, 10), kBlue) << "the hole keeps what was painted since";
    EXPECT_EQ(ColorAt(35, 35), kBlue) << "outside the region";
    // An empty region answers null. Null cannot be restored, but it can be disposed of without a
    // check.
    EXPECT_EQ(SkSaveRegionBits(OwnedRegion()), nullptr) << "nothing to save";
    EXPECT_EQ(SkRestoreRegionBits(ring, nullptr), paramErr);
    SkDisposeRegionBits(nullptr);
}

TEST(DrawingTest, AColourTableOfNegativeSizeIsRefused)
{
    // Seed, flags, then the size: the last entry's index, so -1 for an empty table and nothing below it.
    const auto flat = [](SInt16 inSize) {
        BigEndianWriter writer;
        writer.Write<UInt32>(0x12345678).Write<UInt16>(0).Write<SInt16>(inSize);
        return writer.Take();
    };
    ResID damagedID = 1300;
    // The table holds size + 1 entries, so -2 would mean -1 of them. 0x9198 - 0x10000 is -28264,
    // and -32768 is the lowest value that the field can hold.
    for (const SInt16 size : { SInt16(-2), SInt16(0x9198 - 0x10000), SInt16(-32768) }) {
        CTabHandle table = nullptr;
        const auto bytes = flat(size);
        EXPECT_EQ(SkUnflattenCTable(bytes.data(), Size(bytes.size()), &table), kSkCorruptDataErr) << size;
        EXPECT_EQ(table, nullptr);
        // Each damaged table gets an ID of its own, so no lookup can be answered by an earlier
        // one.
        const ResID id = damagedID++;
        AddResource('clut', id, bytes.data(), bytes.size());
        EXPECT_EQ(GetCTable(id), nullptr) << size;
    }
    CTabHandle empty = nullptr;
    const auto none = flat(-1);
    ASSERT_EQ(SkUnflattenCTable(none.data(), Size(none.size()), &empty), noErr);
    EXPECT_EQ((**empty).ctSize, -1);
    DisposeCTable(empty);
}

// A theme asks for a table again after a shortage, but never again for one that is damaged.
TEST(DrawingTest, AColourTableThatMemoryCannotHoldIsAShortageNotDamage)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr SInt16 kLastEntry = 3;
    BigEndianWriter flat;
    flat.Write<UInt32>(0).Write<UInt16>(0).Write<SInt16>(kLastEntry);
    // The size field holds the last index, so the loop includes it: 3 gives four entries of 8
    // bytes each.
    for (SInt16 entry = 0; entry <= kLastEntry; ++entry)
        flat.Write<SInt16>(entry).Write<UInt16>(0).Write<UInt16>(0x8000).Write<UInt16>(0xFFFF);
    const auto bytes = flat.Take();
    CTabHandle table = nullptr;
    const OSStatus shortage =
        FailingAllocations::During(0, [&] { return SkUnflattenCTable(bytes.data(), Size(bytes.size()), &table); });
    EXPECT_EQ(shortage, memFullErr);
    EXPECT_EQ(table, nullptr);
    // The same bytes load once memory is back, so the failure above did not come from the data.
    ASSERT_EQ(SkUnflattenCTable(bytes.data(), Size(bytes.size()), &table), noErr);
    EXPECT_EQ((**table).ctSize, kLastEntry);
    DisposeCTable(table);
}

TEST(DrawingTest, ACursorsHotSpotLiesOnItsImage)
{
    constexpr UInt16 kSide = 16;
    // The hot spot must lie within 0 to 15 both ways on a 16 by 16 image. With v first, { 0, 15 }
    // is the last column, { 16, 0 } is one row too low and { 0, -1 } one column too far left.
    const struct {
        Point hotSpot;
        OSStatus status;
    } cases[] = { { { 8, 8 }, noErr }, { { 0, 15 }, noErr }, { { -32768, 32767 }, kSkCorruptDataErr },
        { { 16, 0 }, kSkCorruptDataErr }, { { 0, -1 }, kSkCorruptDataErr } };
    for (const auto& c : cases) {
        BigEndianWriter flat;
        flat.Write<SInt16>(c.hotSpot.v).Write<SInt16>(c.hotSpot.h).Write<UInt16>(kSide).Write<UInt16>(kSide);
        // The pixels are complete, so the hot spot alone decides the outcome.
        flat.WriteZeros(kSide * kSide * sizeof(UInt32));
        CCrsrHandle cursor = nullptr;
        EXPECT_EQ(SkUnflattenCCursor(flat.Bytes().data(), Size(flat.Position()), &cursor), c.status)
            << c.hotSpot.v << "," << c.hotSpot.h;
        EXPECT_EQ(cursor != nullptr, c.status == noErr);
        DisposeCCursor(cursor);
    }
}
