// The text cell's content object and the geometry that every cell type shares.
#include "DataBrowser/Table/TextObj.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Ref.h"
#include "Windows/Geometry/WindowRects.h"

#include <Platform/Clock.h>
#include <Platform/KyString.h>

#include <gtest/gtest.h>

namespace {

// Lays strings out in cells of several sizes and checks the rectangle, the truncation and the
// selection that result, then checks the functions that place icons, text and plain rectangles.
// LaidOut makes an object, gives it its string and lays it out with the current tick; the test
// that asked for the object deletes it. A layout is accepted or refused by comparing its tick with
// the object's TimeStamp, so tests that need a newer one call Delay first.
constexpr Rect kCell { 0, 0, 18, 60 };
const ExtraUncachedLayoutInfo kLayoutInfo {};

class TextObjTest : public testing::Test {
protected:
    // Every layout is stamped with TickCount, so the clock is started before a test makes its
    // first object.
    void SetUp() override { SimulatedClockStart(); }

    /// A text object laid out over a string, as the table cell makes one.
    static TextObj* LaidOut(const char* inText, UInt8 inOptions, const Rect& inBounds, Alignment inAlignment)
    {
        auto* object = new TextObj(inOptions);
        KyStringRef string = KyStringCreateWithCString(nullptr, inText, kKyStringEncodingUTF8);
        // Data() is cast to be writable because the test puts the string straight into the object.
        // The local reference is given up before the layout, so from then on the data has to hold
        // the text by itself.
        static_cast<BrowserTextData&>(const_cast<TItemData&>(object->Data()))._KyStringRef(string);
        KyRelease(string);
        FontCache::FontStyle font;
        font.Just(inAlignment);
        object->AcceptDataIfNewerThanCache(inBounds, font, kLayoutInfo, TickCount());
        return object;
    }
};

} // namespace

// A stamp one tick older than the stored one is refused, while an equal stamp is accepted, so that
// a second change of geometry within the same tick is not lost.
TEST_F(TextObjTest, LayoutIsRedoneOnlyWhenTheGeometryIsNotOlder)
{
    TextObj* object = LaidOut("kiwi", 0, kCell, kFlushLeft);
    const UInt32 laidOut = object->TimeStamp();
    EXPECT_FALSE(object->AcceptDataIfNewerThanCache(Rect { 0, 0, 18, 90 }, kFlushLeft, kLayoutInfo, laidOut - 1));
    EXPECT_TRUE(object->AcceptDataIfNewerThanCache(Rect { 0, 0, 18, 20 }, kFlushLeft, kLayoutInfo, laidOut));
    delete object;
}

TEST_F(TextObjTest, WiderCellsMoveUntruncatedTextWithoutMeasuring)
{
    TextObj* left = LaidOut("kiwi", 0, Rect { 0, 0, 18, 200 }, kFlushLeft);
    const Rect leftRect = left->const_Bounds();
    // One tick passes, so that the next layout counts as newer than the first.
    Delay(1, nullptr);
    left->AcceptDataIfNewerThanCache(Rect { 0, 0, 18, 300 }, kFlushLeft, kLayoutInfo, TickCount());
    EXPECT_EQ(left->const_Bounds(), leftRect);

    // Flush right, the text has to follow the cell's edge: its right side comes to 300 while its
    // width stays the one measured in the narrower cell.
    TextObj* right = LaidOut("kiwi", 0, Rect { 0, 0, 18, 200 }, kFlushRight);
    const SInt16 width = right->const_Bounds().right - right->const_Bounds().left;
    Delay(1, nullptr);
    EXPECT_TRUE(right->AcceptDataIfNewerThanCache(Rect { 0, 0, 18, 300 }, kFlushRight, kLayoutInfo, TickCount()));
    EXPECT_EQ(right->const_Bounds().right, 300);
    EXPECT_EQ(right->const_Bounds().right - right->const_Bounds().left, width);
    delete left;
    delete right;
}

// Bit 0 alone decides whether the text is cut: options 0 and 2 truncate, 1 and 3 do not.
TEST_F(TextObjTest, TruncationFollowsTheOptionByte)
{
    const char* text = "a string far too long for the narrow cell";
    const struct {
        UInt8 options;
        bool truncated;
    } cases[] = { { 0, true }, { 2, true }, { 1, false }, { 3, false } };
    for (const auto& c : cases) {
        TextObj* object = LaidOut(text, c.options, kCell, kFlushLeft);
        EXPECT_EQ(object->Truncated(), c.truncated) << "options " << int(c.options);
        // Truncated text may pass the cell's edge by one pixel at most, so a right side of up to
        // 61 is accepted for the cell of 60.
        EXPECT_EQ(object->const_Bounds().right > kCell.right + 1, !c.truncated) << "options " << int(c.options);
        delete object;
    }
}

TEST_F(TextObjTest, ATruncatedStringComesBackWholeInAWideCell)
{
    TextObj* object = LaidOut("a string far too long for the narrow cell", 0, kCell, kFlushLeft);
    ASSERT_TRUE(object->Truncated());
    Delay(1, nullptr);
    // The string is not handed over again, so the object must have kept the full text behind the
    // truncated one.
    EXPECT_TRUE(object->AcceptDataIfNewerThanCache(Rect { 0, 0, 18, 2000 }, kFlushLeft, kLayoutInfo, TickCount()));
    EXPECT_FALSE(object->Truncated());
    delete object;
}

// A string that memory is too short to copy for truncating keeps its whole text, rather than leaving the cell blank.
TEST_F(TextObjTest, AStringThatMemoryIsTooShortToTruncateIsShownWhole)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllowed = 200;
    const char* text = "far too long for its cell";
    // Measured once beforehand, so that the measuring has what it keeps and the copy is what memory runs short for.
    delete LaidOut(text, 0, kCell, kFlushLeft);
    const FontCache::FontStyle font;
    bool refused = true;
    // Each round allows one allocation more than the last, which moves the failure through the
    // layout step by step. The loop ends with the first round in which nothing was refused;
    // reaching the limit of 200 instead fails the last expectation, as the layout was then never
    // seen to succeed.
    for (std::size_t allowed = 0; refused && allowed < kMostAllowed; ++allowed) {
        auto* object = new TextObj(0);
        const auto whole = Adopted(KyStringCreateWithCString(nullptr, text, kKyStringEncodingUTF8));
        static_cast<BrowserTextData&>(const_cast<TItemData&>(object->Data()))._KyStringRef(whole);
        {
            // The block confines the shortage to the layout: the string is made before it and the
            // expectations run after it.
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            object->AcceptDataIfNewerThanCache(kCell, font, kLayoutInfo, TickCount());
            refused = failing.Refused();
        }
        const KyStringRef shown = static_cast<const BrowserTextData&>(object->Data())._KyStringRef();
        EXPECT_NE(shown, nullptr) << "with " << allowed << " allocations allowed";
        // Pointers are compared here, not characters: text that was not truncated must be the very
        // string put in.
        EXPECT_TRUE(object->Truncated() || shown == whole.Get()) << "with " << allowed << " allocations allowed";
        delete object;
    }
    EXPECT_FALSE(refused);
}

TEST_F(TextObjTest, ANullStringHasAnEmptyRectangleAndASelectionAroundIt)
{
    auto* object = new TextObj(0);
    FontCache::FontStyle font;
    object->AcceptDataIfNewerThanCache(kCell, font, kLayoutInfo, TickCount());
    EXPECT_EQ(object->const_Bounds(), Rect {});
    Rect selection;
    object->SelectionRect(selection);
    // Around the empty rectangle the selection reaches two pixels to each side and one down. The
    // hit rectangle below has no area and lies on the bottom right corner of the selection, at 1
    // down and 2 across.
    EXPECT_EQ(selection, (Rect { 0, -2, 1, 2 }));
    EXPECT_TRUE(object->HitTest(Rect { 1, 2, 1, 2 })) << "touching counts";
    delete object;
}

TEST(CellGeometryFunctionsTest, IconRectanglesFollowTheCellHeight)
{
    // The icon is centred in the height of the cell: at 40 it is 32 high and starts at (40 - 32) /
    // 2 = 4, at 70 it is 64 high and starts at 3. A cell of 14 gives an icon 12 high but 16 wide.
    // When the cell is too narrow, as with 10 across for an icon of 32, the width becomes 0 and
    // the height stays.
    const struct {
        Rect cell;
        Rect icon;
    } cases[] = {
        { { 0, 0, 14, 100 }, { 1, 0, 13, 16 } },
        { { 0, 0, 40, 100 }, { 4, 0, 36, 32 } },
        { { 0, 0, 40, 10 }, { 4, 0, 36, 0 } },
        { { 0, 0, 70, 100 }, { 3, 0, 67, 64 } },
    };
    for (const auto& c : cases) {
        Rect rect = c.cell;
        CalcIconRect(&rect);
        EXPECT_EQ(rect, c.icon) << "cell height " << c.cell.bottom;
    }
}

TEST(CellGeometryFunctionsTest, PartsOutsideTheTypeAreRefusedAfterTheInset)
{
    Rect rect { 0, 0, 20, 100 };
    // An icon cell has no text part, but the inset of 6 on both sides has already been applied
    // when the error comes back, so a caller cannot count on an unchanged rectangle after a
    // failure.
    EXPECT_EQ(CalcHorizontalLayout(&rect, kDataBrowserIconType, kDataBrowserTextType, 6, 6), -4973);
    EXPECT_EQ(rect, (Rect { 0, 6, 20, 94 }));
    rect = Rect { 0, 0, 20, 100 };
    EXPECT_EQ(CalcHorizontalLayout(&rect, kDataBrowserIconAndTextType, kDataBrowserTextType, 6, 4), noErr);
    // The text starts behind the inset, the icon and the gap: 6 + 16 + 4 = 26.
    EXPECT_EQ(rect, (Rect { 0, 26, 20, 94 }));
    rect = Rect { 0, 0, 20, 100 };
    // Part 0 succeeds without touching the rectangle, not even for the inset.
    EXPECT_EQ(CalcHorizontalLayout(&rect, kDataBrowserTextType, 0, 6, 4), noErr);
    EXPECT_EQ(rect, (Rect { 0, 0, 20, 100 }));
}

TEST(CellGeometryFunctionsTest, TruncationOptionsAndAlignment)
{
    EXPECT_EQ(TruncOptions(0), kTruncateMiddle);
    EXPECT_EQ(TruncOptions(1), kDontTruncate);
    EXPECT_EQ(TruncOptions(2), kTruncateAtEnd);
    Rect r { 0, 0, 10, 10 };
    // Flush right puts the left side at 50 - 10 = 40. Centring works in both directions: (30 - 10)
    // / 2 = 10 down and (50 - 10) / 2 = 20 across.
    AlignRect(Rect { 0, 0, 10, 50 }, &r, kFlushRight);
    EXPECT_EQ(r, (Rect { 0, 40, 10, 50 }));
    r = Rect { 0, 0, 10, 10 };
    AlignRect(Rect { 0, 0, 30, 50 }, &r, kCenter);
    EXPECT_EQ(r, (Rect { 10, 20, 20, 30 }));
}
