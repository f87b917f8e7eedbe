// The layout engine on layouts made by hand: boundaries, parts, fills, regions and hits.
#include "Appearance/Layouts/LayoutEngine.h"
#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeDataTable.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Appearance/Layouts/LayoutResolution.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/ThemeColors.h>

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// References below zero name the four edges of the rectangle that a layout is resolved in, and
// references from 1 up name the layout's own boundaries in the order they are listed. A boundary
// can therefore start from either kind, and a part can hang on either kind; -5 names nothing and
// is refused as kLayoutBadBoundaryErr.
enum : SInt16 {
    kTop = -1,
    kLeft = -2,
    kBottom = -3,
    kRight = -4
};

// The offset type decides how value is read: 0 adds it to the start, 1 takes it as the number of a
// meta value, counted from 1 and subtracted when negative, and 2 ignores it and lies halfway
// between start and limitBoundary. With limitType left at 0 the position is not adjusted
// afterwards.
struct Boundary {
    UInt16 offsetType;
    SInt16 value;
    SInt16 start;
    UInt16 limitType = 0;
    SInt16 limit = 0;
    SInt16 limitBoundary = 0;
};

// The meaning of subID depends on type and flags: the index of an image in a list, the period of a
// computed position, or the offset of a baseline. An anchor of 0 is accepted, while the tests use
// 5 as one that is refused.
struct Fill {
    UInt32 flags;
    OSType type;
    SInt16 id;
    UInt16 anchor = 0;
    SInt16 subID = 0;
};

// regionSet has one bit for each region that the part belongs to. The part is left out unless the
// request's attributes satisfy inclusionSet, and stateIndex says which of the request's states
// picks the fill. The edges are boundary references, not coordinates.
struct Part {
    UInt32 regionSet;
    SInt16 top, left, bottom, right;
    std::optional<Fill> fill;
    UInt32 inclusionSet = 0;
    UInt32 exclusionSet = 0;
    UInt32 stateIndex = 0;
};

/// The bytes of a 'layo' resource, which the layout reads where they lie.
class LayoutBytes {
public:
    // Writes header, boundaries, part count, parts and fills in one run, with nothing between
    // them. Fills come last because each part refers to its fill by a byte offset from the start
    // of the resource, which has to be known before the fill itself is written.
    LayoutBytes(const std::vector<Boundary>& inBoundaries, const std::vector<Part>& inParts)
    {
        constexpr UInt16 kVersion = 2;
        // These sizes repeat what the Put calls below write, so a field added there must be added
        // here too. A part is 16 bytes of longs, 10 of half words, 8 for the state index and first
        // fill offset, and 84 for the remaining 21 states: 118 in all.
        constexpr size_t kHeaderSize = 8, kBoundarySize = 16, kPartSize = 118, kFillSize = 20, kStates = 22;
        Put({ kVersion, 0, 0, static_cast<SInt32>(inBoundaries.size()) });
        for (const Boundary& b : inBoundaries)
            Put({ b.offsetType, b.value, b.start, b.limitType, b.limit, b.limitBoundary, 0, 0 });
        Put({ static_cast<SInt32>(inParts.size()) });

        // The first fill begins right after the last part. With one boundary and two parts that is
        // 8 + 16 + 2 + 236 = 262, and each filled part moves the offset on by 20.
        size_t fillOffset =
            kHeaderSize + kBoundarySize * inBoundaries.size() + sizeof(UInt16) + kPartSize * inParts.size();
        for (const Part& p : inParts) {
            PutLong({ 'part', p.inclusionSet, p.exclusionSet, p.regionSet });
            Put({ 0, p.top, p.left, p.bottom, p.right });
            // An offset of 0 stands for no fill, which cannot be mistaken for a real one because
            // the header lies there. This is the entry of state 0; the other 21 are written as
            // zeros, so a part made here has a fill in its first state only.
            PutLong({ p.stateIndex, p.fill ? static_cast<UInt32>(fillOffset) : 0 });
            PutLong(std::vector<UInt32>(kStates - 1));
            fillOffset += p.fill ? kFillSize : 0;
        }
        // The fills must be written in the same order, and with the same parts passed over, as
        // when their offsets were counted above; otherwise a part would point into another part's
        // fill.
        for (const Part& p : inParts) {
            if (!p.fill)
                continue;
            PutLong({ p.fill->flags, p.fill->type });
            Put({ p.fill->id, p.fill->anchor, p.fill->subID, 0, 0, 0 });
        }
    }

    // The reference only views fBytes, so this object has to outlive the layout reference and each
    // request made from it.
    ThemeLayoutRef Layout() const { return ThemeLayoutRef(ByteSpan(fBytes.data(), fBytes.size())); }
    const std::vector<UInt8>& Bytes() const { return fBytes; }

private:
    // Each value becomes two bytes, high byte first. Negative numbers come out in two's
    // complement, so -2 is written as FF FE, and taking SInt32 lets a count of 32768 through as 80
    // 00 without narrowing.
    void Put(std::initializer_list<SInt32> inHalfWords)
    {
        for (const SInt32 value : inHalfWords) {
            fBytes.push_back(static_cast<UInt8>(value >> 8));
            fBytes.push_back(static_cast<UInt8>(value));
        }
    }
    void PutLong(const std::vector<UInt32>& inWords)
    {
        for (const UInt32 word : inWords)
            Put({ static_cast<SInt32>(word >> 16), static_cast<SInt32>(word & 0xFFFF) });
    }

    std::vector<UInt8> fBytes;
};

// Origin first, then size: the right edge lies at 100 and the bottom edge at 50, which the
// expected positions throughout these tests are worked out from.
constexpr DwRect kRect { { 0, 0 }, { 100, 50 } };
constexpr UInt32 kStructure = 1u << kLayoutRegionStructure;

/// Where each boundary lies, read through parts that start on it.
std::vector<float> Positions(const LayoutRequest& inRequest)
{
    // The expectations here do not stop the function, since it returns a value and the fatal
    // assertions need a void one. The horizontal origin is what is collected, so a boundary to be
    // measured must be the left edge of a part.
    std::vector<float> positions;
    EXPECT_EQ(gLayoutCache.ResolveEverything(inRequest), noErr);
    for (const ThemePart& part : inRequest.layout.Parts()) {
        DwRect rect {};
        EXPECT_EQ(gLayoutCache.CalculatePartRectDw(part, &rect), noErr);
        positions.push_back(rect.origin.x);
    }
    return positions;
}

// The nine boundaries come out one by one through nine parts, each with its left edge on the
// boundary of the same number. A boundary may use the results of earlier ones, as the third does:
// halfway between 10 and 90 is 50.
TEST(LayoutResolutionTest, BoundariesFollowOffsetsMetaValuesAndLimits)
{
    const LayoutBytes bytes(
        {
            { 1, 1, kLeft },                // the left edge plus meta value 0
            { 1, -1, kRight },              // the right edge less meta value 0
            { 2, 0, 1, 0, 0, 2 },           // halfway between the first two
            { 0, 30, kLeft, 3, 4, kRight }, // whole steps from the limit, towards it
            { 1, 7, kLeft },                // meta value 6
            { 0, 95, kLeft, 1, 8, kRight }, // too near the limit: on it
            { 0, 91, kLeft, 1, 8, kRight }, // far enough
            { 0, 95, kLeft, 2, 8, kRight }, // too near the limit: back to the start
            { 0, 30, kLeft, 4, 4, kRight }, // whole steps from the limit, towards the start
        },
        { { kStructure, kTop, 1, kBottom, kRight }, { kStructure, kTop, 2, kBottom, kRight },
            { kStructure, kTop, 3, kBottom, kRight }, { kStructure, kTop, 4, kBottom, kRight },
            { kStructure, kTop, 5, kBottom, kRight }, { kStructure, kTop, 6, kBottom, kRight },
            { kStructure, kTop, 7, kBottom, kRight }, { kStructure, kTop, 8, kBottom, kRight },
            { kStructure, kTop, 9, kBottom, kRight } });
    // The fourth boundary starts at 30, which is 70 short of the limit at 100; 17 whole steps of 4
    // fit, giving 100 - 68 = 32. The ninth rounds the other way, 18 steps, giving 28. At 95 the
    // distance of 5 is below the limit of 8, so the sixth snaps to 100 and the eighth to 0, while
    // 91 is 9 away and stays.
    LayoutRequest request { bytes.Layout(), kRect, 0, {}, { 10, 0, 0, 0, 0, 0, 20, 0 } };
    EXPECT_EQ(Positions(request), (std::vector<float> { 10, 90, 50, 32, 20, 100, 91, 0, 28 }));

    // Every meta value that the layout reads is remembered, the seventh too.
    request.metaValues[6] = 25;
    // Index 6 is read by the fifth boundary, whose selector is 7, so a change there makes the
    // remembered resolution stale. Index 7 is read by no boundary of this layout, and changing it
    // later must leave the resolution usable.
    EXPECT_FALSE(gLayoutCache.SameAsLastState(request));
    EXPECT_EQ(Positions(request)[4], 25);
    request.metaValues[7] = 99;
    EXPECT_TRUE(gLayoutCache.SameAsLastState(request));
}

// Both layouts are copied to the same address, so a cache that knew its layout by address alone
// would answer 7 from the first. The second layout has one more boundary, placed at 7 + 1 = 8.
TEST(LayoutResolutionTest, ANewLayoutWhereAnOldOneLayMeetsNoneOfItsResolution)
{
    const LayoutBytes first({ { 0, 7, kLeft } }, { { kStructure, kTop, 1, kBottom, kRight } });
    const LayoutBytes second({ { 0, 7, kLeft }, { 0, 1, 1 } }, { { kStructure, kTop, 2, kBottom, kRight } });
    // The buffer is sized for the longer layout at once, because growing it between the copies
    // could move it and the two layouts would no longer share an address.
    std::vector<UInt8> place(std::max(first.Bytes().size(), second.Bytes().size()));
    std::ranges::copy(first.Bytes(), place.begin());
    const LayoutRequest old { ThemeLayoutRef(ByteSpan(place.data(), first.Bytes().size())), kRect };
    EXPECT_EQ(Positions(old), std::vector<float> { 7 });

    std::ranges::copy(second.Bytes(), place.begin());
    const LayoutRequest request { ThemeLayoutRef(ByteSpan(place.data(), second.Bytes().size())), kRect };
    EXPECT_FALSE(gLayoutCache.SameAsLastState(request));
    EXPECT_EQ(Positions(request), std::vector<float> { 8 });
}

// Each bad boundary comes second, after one that resolves, so the failure arrives when the work is
// already partly done. The good request is resolved anew before each case, which makes its absence
// from the cache afterwards the doing of the bad layout.
TEST(LayoutResolutionTest, ABadBoundaryEndsTheResolutionAndIsNotRemembered)
{
    // Selectors count from 1 in both directions, so the last valid one equals the number of meta
    // values, and this is the first beyond it. Selector 0 names none and is refused as well.
    constexpr SInt16 kPastMetaValues = std::tuple_size_v<LayoutMetaValues> + 1;
    // A step of 0 under limit types 3 and 4 could not be counted in, and is an error rather than a
    // division. The boundary { 0, 1, 2 } is itself number 2: a boundary cannot start from itself.
    const struct {
        Boundary boundary;
        OSStatus status;
    } cases[] = {
        { { 9, 1, kLeft }, kLayoutBadOffsetTypeErr },
        { { 1, 0, kLeft }, kLayoutBadMetaSelectorErr },
        { { 1, kPastMetaValues, kLeft }, kLayoutBadMetaSelectorErr },
        { { 1, -kPastMetaValues, kLeft }, kLayoutBadMetaSelectorErr },
        { { 0, 1, kLeft, 3, 0, kRight }, kLayoutBadLimitErr },
        { { 0, 1, kLeft, 4, 0, kRight }, kLayoutBadLimitErr },
        { { 0, 95, kLeft, 5, 8, kRight }, kLayoutBadLimitErr },
        { { 0, 1, 2 }, kLayoutBadBoundaryErr },
        { { 0, 1, -5 }, kLayoutBadBoundaryErr },
    };
    const LayoutBytes good({ { 0, 7, kLeft } }, { { kStructure, kTop, 1, kBottom, kRight } });
    const LayoutRequest request { good.Layout(), kRect };
    for (const auto& c : cases) {
        EXPECT_EQ(Positions(request), std::vector<float> { 7 });
        const LayoutBytes bad({ { 0, 3, kLeft }, c.boundary }, {});
        EXPECT_EQ(gLayoutCache.ResolveEverything({ bad.Layout(), kRect }), c.status) << c.boundary.offsetType;
        EXPECT_FALSE(gLayoutCache.SameAsLastState(request));
    }
}

// A null layout is an assertion report and not an error: the status stays noErr, yet the request
// does not count as the last state afterwards.
TEST(LayoutResolutionTest, NoLayoutIsReportedAndResolvesNothing)
{
    const ReportLog log;
    EXPECT_EQ(gLayoutCache.ResolveEverything({ {}, kRect }), noErr);
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports().front().text, "Plexa: inLayout != NULL");
    EXPECT_FALSE(gLayoutCache.SameAsLastState({ {}, kRect }));
}

// References are signed 16-bit numbers, so 32767 is the last boundary that a part can name. One
// more is reported once and resolved all the same, and the parts behind the longer table are still
// found.
TEST(LayoutResolutionTest, MoreBoundariesThanAReferenceCanNameAreReportedAndStillResolved)
{
    constexpr SInt16 kLastNameable = 0x7FFF;
    // The cache keeps the room it grew to; the tests after this one start without room for so many.
    const ScopeExit emptyCache(ReleaseLayoutGlobals);
    const struct {
        size_t count;
        size_t reports;
    } cases[] = { { kLastNameable, 0 }, { kLastNameable + 1, 1 } };
    for (const auto& c : cases) {
        const LayoutBytes bytes(
            std::vector<Boundary>(c.count, { 0, 1, kLeft }), { { kStructure, kTop, kLastNameable, kBottom, kRight } });
        // A fresh log for each count keeps the single report of the second case from being counted
        // with the first.
        const ReportLog log;
        EXPECT_EQ(Positions({ bytes.Layout(), kRect }), std::vector<float> { 1 }) << c.count;
        ASSERT_EQ(log.Reports().size(), c.reports) << c.count;
        for (const auto& report : log.Reports())
            EXPECT_EQ(report.text, "Plexa: boundaryCount <= 0x7FFF");
    }
}

// Parts are numbered from 0 here, unlike boundaries. The first part has its edges the wrong way
// round, with its top on the boundary at 40 and its bottom on the layout's top edge.
TEST(LayoutResolutionTest, PartsSpanTheirBoundariesAndPickTheirFillByState)
{
    const Fill fill { 0, kTypePatternManager, 1 };
    const LayoutBytes bytes({ { 0, 40, kTop } },
        { { kStructure, 1, kLeft, kTop, kRight, fill }, { kStructure, kTop, kLeft, kBottom, kRight } });
    const ThemeLayoutRef layout = bytes.Layout();
    ASSERT_EQ(gLayoutCache.ResolveEverything({ layout, kRect }), noErr);
    DwRect rect {};
    ASSERT_EQ(gLayoutCache.CalculatePartRectDw(layout.Part(0), &rect), noErr);
    // The origin stays on the boundary named as top, and the height is the distance between the
    // two without its sign: top 40 and bottom 0 give y 40 and height 40, not -40.
    EXPECT_EQ(rect.origin.y, 40);
    EXPECT_EQ(rect.size.height, 40);

    // Empty states mean state 0, the one entry with a fill offset. State 1 exists but has offset
    // 0, and kLayoutStateCount lies one past the table; both come back as no fill, as does a part
    // made without one.
    EXPECT_TRUE(layout.GetThemePartThemeStateData(layout.Part(0), {}).has_value());
    EXPECT_FALSE(layout.GetThemePartThemeStateData(layout.Part(0), { 1 }).has_value());
    EXPECT_FALSE(layout.GetThemePartThemeStateData(layout.Part(0), { kLayoutStateCount }).has_value());
    EXPECT_FALSE(layout.GetThemePartThemeStateData(layout.Part(1), {}).has_value());
}

// The part follows a state index beyond the end of the request's states, so a lookup by state
// would find nothing. The baseline is found nevertheless, and its offset is the 7 held in the
// fill's subID.
TEST(LayoutResolutionTest, ABaselineIsTheFirstStatesWhicheverStateThePartFollows)
{
    constexpr LayoutRegion kTitle = 1;
    constexpr UInt32 kBeyondTheStates = std::tuple_size_v<LayoutStates> + 2;
    const Fill baseline { 0, kFillTypeBaseline, 0, 0, 7 };
    const LayoutBytes bytes({}, { { 1u << kTitle, kTop, kLeft, kBottom, kRight, baseline, 0, 0, kBeyondTheStates } });
    Boolean found = false;
    float offset = 0;
    EXPECT_EQ(LayoutEngine::GetLabelBaselineOffset(bytes.Layout(), kTitle, 0, &found, &offset), noErr);
    EXPECT_TRUE(found);
    EXPECT_EQ(offset, 7);
}

// A part's region set has 32 bits, but the walk takes region numbers modulo 64: 95 becomes 31 and
// matches, whereas 33 and 63 stay beyond the set and must not wrap to bits 1 and 31. RectLayout
// does no such reduction, so 95 gives it no rectangle.
TEST(LayoutRegionsTest, TheWalkCountsRegionsModuloSixtyFourAndTheRectangleOfPartsTakesTheNumberAsItStands)
{
    const Fill baseline { 0, kFillTypeBaseline, 0, 0, 7 };
    const LayoutBytes bytes({}, { { 1u << 1 | kStructure | 1u << 31, kTop, kLeft, kBottom, kRight, baseline } });
    const LayoutRequest request { bytes.Layout(), kRect };
    const struct {
        LayoutRegion region;
        bool walked;
        bool rectangle;
    } cases[] = {
        { 1, true, true },
        { kLayoutRegionStructure, true, true },
        { 64 + kLayoutRegionStructure, true, false },
        { 95, true, false },
        { 33, false, false },
        { 63, false, false },
        { 127, false, false },
    };
    for (const auto& c : cases) {
        Boolean found = false;
        float offset = 0;
        const OSStatus status = LayoutEngine::GetLabelBaselineOffset(bytes.Layout(), c.region, 0, &found, &offset);
        // A region without parts is an error for the baseline only; the region and rectangle calls
        // answer noErr with an empty result. A part filled with a baseline still adds its whole
        // rectangle to the region.
        EXPECT_EQ(status, c.walked ? noErr : kLayoutEmptyErr) << c.region;
        EXPECT_EQ(found, c.walked) << c.region;

        const OwnedRegion region;
        ASSERT_EQ(LayoutEngine::RegionLayout(request, c.region, false, region), noErr) << c.region;
        EXPECT_EQ(EqualRgn(region, OwnedRegion(MakeRect(0, 0, 100, 50))), c.walked) << c.region;

        DwRect bounds {};
        EXPECT_EQ(LayoutEngine::RectLayout(request, c.region, &bounds), noErr) << c.region;
        EXPECT_TRUE(DwRectEqualToRect(bounds, c.rectangle ? kRect : DwRect {})) << c.region;
    }
}

// The part's origin is (7, 10) and the list is taken to hold 5 images. A frame of 7 wraps to 7 mod
// 5 = 2. By position, a positive subID is a period across, 7 mod 3 = 1, and a negative one a
// period down, 10 mod 4 = 2.
TEST(LayoutResolutionTest, ImageIndexComesFromTheFrameThePositionOrTheFill)
{
    const DwRect start { { 0, 0 }, { 100, 50 } };
    const DwRect part { { 7, 10 }, { 20, 30 } };
    const struct {
        Fill fill;
        std::optional<SInt16> frame;
        SInt16 index;
        DwPoint offset;
    } cases[] = {
        { { ThemeStateData::kComputedIndex, kTypePixMapList, 1, 0, 3 }, 7, 2, {} },
        { { ThemeStateData::kComputedIndex, kTypePixMapList, 1, 0, 3 }, std::nullopt, 3, {} },
        { { ThemeStateData::kIndexByPosition, kTypePixMapList, 1, 0, 3 }, std::nullopt, 1, {} },
        { { ThemeStateData::kIndexByPosition, kTypePixMapList, 1, 0, -4 }, std::nullopt, 2, {} },
        { { ThemeStateData::kRunsOnFromLayout, kTypePixMapList, 1, 0, 5 }, std::nullopt, 0, { -2, 0 } },
        { { ThemeStateData::kRunsOnFromLayout, kTypePixMapList, 1, 0, -4 }, std::nullopt, 0, { 0, -2 } },
        { { 0, kTypePixMapList, 1, 0, 6 }, std::nullopt, 6, {} },
    };
    for (const auto& c : cases) {
        LayoutEngine::SetComputedPixMapIndex(c.frame);
        const ThemeStateData fill { c.fill.flags, c.fill.type, c.fill.id, c.fill.anchor, c.fill.subID };
        EXPECT_EQ(CalculateSubIDDw(part, start, fill, 5), c.index) << c.fill.flags << " " << c.fill.subID;
        const DwPoint offset = PatternOriginOffset(part, start, fill);
        EXPECT_EQ(offset.x, c.offset.x) << c.fill.subID;
        EXPECT_EQ(offset.y, c.offset.y) << c.fill.subID;
    }
    // The computed index is shared by later calls, so it is cleared here; a frame left set would
    // change which image other tests get.
    LayoutEngine::SetComputedPixMapIndex(std::nullopt);
}

/// A brush of the theme's table that is a plain colour.
SInt16 PlainBrush(RGBColor* outColor)
{
    // The drawing tests compare a pixel with the colour returned here, which works only for a
    // brush without images or pattern. The record is looked at only after GetBrush succeeds. If no
    // brush qualifies, the failure is recorded and the caller goes on with ID 0.
    for (SInt16 id = 1; id <= kThemeBrushLastPublic; ++id) {
        ThemeBrushRec brush;
        if (TTheme::GetCurrent()->GetBrush(id, &brush) == noErr && !brush.pixmapListP && brush.ppat == nullptr) {
            *outColor = brush.rgb;
            return id;
        }
    }
    ADD_FAILURE() << "no plain brush";
    return 0;
}

// Boundaries 1, 2 and 5 are the verticals at 10, 30 and 60; 3 and 4 are the horizontals at 10 and
// 20. The first part spans 10 to 30, the second 30 to 60 when attribute bit 2 is set, and the
// third has no width.
TEST(LayoutRegionsTest, RegionsRectanglesAndHitsFollowTheAdmittedParts)
{
    constexpr UInt32 kOther = 1u << 3;
    constexpr UInt32 kNeedsTwo = 2;
    RGBColor color {};
    const Fill fill { 0, kTypePatternManager, PlainBrush(&color) };
    const LayoutBytes bytes({ { 0, 10, kLeft }, { 0, 30, kLeft }, { 0, 10, kTop }, { 0, 20, kTop }, { 0, 60, kLeft } },
        { { kStructure | kOther, 3, 1, 4, 2, fill }, { kStructure, 3, 2, 4, 5, std::nullopt, kNeedsTwo },
            { kStructure, 3, 5, 4, 5, fill } });
    LayoutRequest request { bytes.Layout(), kRect };

    const OwnedRegion region;
    ASSERT_EQ(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, false, region), noErr);
    EXPECT_TRUE(EqualRgn(region, OwnedRegion(MakeRect(10, 10, 30, 20))));
    // With the attribute set the second part joins the first, so the region reaches 60. It has no
    // fill, and still counts as its rectangle. The attribute stays set for all the checks that
    // follow.
    request.attributes = kNeedsTwo;
    ASSERT_EQ(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, false, region), noErr);
    EXPECT_TRUE(EqualRgn(region, OwnedRegion(MakeRect(10, 10, 60, 20))));
    // The filter drops parts that belong to any region of the given set: the first part is also in
    // kOther, which leaves the piece from 30 to 60.
    ASSERT_EQ(LayoutEngine::RegionLayoutFiltered(request, kLayoutRegionStructure, kOther, false, region), noErr);
    EXPECT_TRUE(EqualRgn(region, OwnedRegion(MakeRect(30, 10, 60, 20))));

    // The rectangle starts with values of its own, so the empty result for a region that no part
    // belongs to is seen to be written and not merely left.
    DwRect bounds { { 1, 1 }, { 1, 1 } };
    EXPECT_EQ(LayoutEngine::RectLayout(request, 5, &bounds), noErr);
    EXPECT_TRUE(DwRectEqualToRect(bounds, DwRect {}));
    // Of the bits in the first set, a part must have exactly those in the second. The first part
    // has both and is passed over; the part without width, at 60, does not alter the union.
    EXPECT_EQ(LayoutEngine::RectLayoutExactParts(request, kStructure | kOther, kStructure, &bounds), noErr);
    EXPECT_TRUE(DwRectEqualToRect(bounds, DwRect { { 30, 10 }, { 30, 10 } }));

    // Left and top edges belong to a part, right and bottom edges do not. The point (30, 15)
    // therefore falls to the second part alone, and (20, 20) and (60, 15) hit nothing, which is
    // reported as 0 with noErr.
    const struct {
        DwPoint point;
        UInt32 regions;
    } hits[] = {
        { { 10, 10 }, kStructure | kOther },
        { { 29.5f, 19.5f }, kStructure | kOther },
        { { 30, 15 }, kStructure },
        { { 20, 20 }, 0 },
        { { 60, 15 }, 0 },
    };
    for (const auto& hit : hits) {
        UInt32 regions = 0xFFFF;
        EXPECT_EQ(LayoutEngine::HitLayout(request, hit.point, &regions), noErr);
        EXPECT_EQ(regions, hit.regions) << hit.point.x << ", " << hit.point.y;
    }
}

// An unknown fill type or anchor ends the work with an error. A frame that does not exist adds
// nothing but lets the other part count: the status is resNotFound when the frame is the later of
// the two parts and noErr when a good part follows it.
TEST(LayoutRegionsTest, UnknownFillsAndAnchorsStopTheRegionAndAMissingFrameIsLeftOut)
{
    constexpr SInt16 kNoSuchFrame = 999;
    const Fill plain { 0, kTypePatternManager, 1 };
    const Fill frame { 0, kFillTypeFrame, kNoSuchFrame };
    const struct {
        Fill first;
        std::optional<Fill> second;
        OSStatus status;
        bool empty;
    } cases[] = {
        { { 0, 'junk', 1 }, std::nullopt, kLayoutBadFillTypeErr, true },
        { { 0, kTypePatternManager, 1, 5 }, std::nullopt, kLayoutBadAnchorErr, true },
        { frame, std::nullopt, resNotFound, true },
        { frame, plain, noErr, false },
        { plain, frame, resNotFound, false },
    };
    for (const auto& c : cases) {
        const LayoutBytes one({}, { { kStructure, kTop, kLeft, kBottom, kRight, c.first } });
        const LayoutBytes two({},
            { { kStructure, kTop, kLeft, kBottom, kRight, c.first },
                { kStructure, kTop, kLeft, kBottom, kRight, c.second } });
        const OwnedRegion region;
        const ThemeLayoutRef layout = c.second ? two.Layout() : one.Layout();
        EXPECT_EQ(LayoutEngine::RegionLayout({ layout, kRect }, kLayoutRegionStructure, false, region), c.status)
            << c.first.type;
        EXPECT_EQ(EmptyRgn(region), c.empty) << c.first.type;
    }
}

// The rectangle and the offset are stored vertical coordinate first, but the offset is printed as
// XY, so { 5, 6 } appears as 6 5. The expected text goes through the same %p conversion because
// the spelling of pointers, null ones included, differs between C libraries.
TEST(LayoutRegionsTest, AStencilListIsPrintedEntryByEntry)
{
    BitMap bits {};
    RGBA32Image rgba {};
    const SkStencil stencils[] = { { { 1, 2, 30, 40 }, { 5, 6 }, &bits, nullptr, nullptr },
        { { -7, -8, 9, 10 }, {}, nullptr, nullptr, &rgba } };
    char expected[512];
    std::snprintf(expected, sizeof expected,
        "----- Stencil list start (2 stencils) -------------------\n"
        "0: Rect TLBR:      1      2     30     40   Bitmap: %p PixMap: %p rgba: %p Offset XY: 6 5\n"
        "1: Rect TLBR:     -7     -8      9     10   Bitmap: %p PixMap: %p rgba: %p Offset XY: 0 0\n"
        " ----- End of Stencil List ------------------------------\n",
        static_cast<void*>(&bits), nullptr, nullptr, nullptr, nullptr, static_cast<void*>(&rgba));
    testing::internal::CaptureStderr();
    DebugPrintStencilList(std::size(stencils), stencils);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

TEST(LayoutDrawingTest, BrushPartsFillOpaquelyAndEmptyPartsAreSkipped)
{
    RGBColor color {};
    const Fill fill { 0, kTypePatternManager, PlainBrush(&color) };
    const LayoutBytes bytes({ { 0, 10, kLeft }, { 0, 30, kLeft }, { 0, 10, kTop }, { 0, 20, kTop } },
        { { kStructure, 3, 1, 4, 2, fill }, { kStructure, 3, 2, 4, 2, fill } });
    const LayoutRequest request { bytes.Layout(), kRect };

    // One bitmap serves all the drawings, so those that must leave no ink have to come before the
    // one that does.
    const Bitmap picture(kRect.size.width, kRect.size.height);
    // Drawing counts no region modulo anything: from 32 on, the mask is empty.
    for (const LayoutRegion region : { LayoutRegion { 32 }, LayoutRegion { 64 + kLayoutRegionStructure } }) {
        ASSERT_EQ(LayoutEngine::DrawLayout(request, region, picture), noErr) << region;
        EXPECT_TRUE(DwRectIsNull(picture.Inked())) << region;
    }
    ASSERT_EQ(LayoutEngine::DrawLayout(request, kLayoutRegionStructure, picture), noErr);
    EXPECT_TRUE(DwRectEqualToRect(picture.Inked(), DwRect { { 10, 10 }, { 20, 10 } }));
    EXPECT_EQ(picture.AlphaAt(15, 15), 255);
    // The theme's colour components have 16 bits and the bitmap's 8, so the red is shifted down
    // before comparing; the tolerance of 1 allows for rounding on the way through the drawing
    // context.
    EXPECT_NEAR((picture.At(15, 15) >> 16) & 0xFF, color.red >> 8, 1);

    EXPECT_EQ(LayoutEngine::DrawLayout({}, kLayoutRegionStructure, picture), paramErr);
    EXPECT_EQ(LayoutEngine::DrawLayout(request, kLayoutRegionStructure, nullptr), paramErr);
}

// A brush fill that memory cuts short ends the drawing with memFullErr, reported under the part's failure.
TEST(LayoutDrawingTest, ABrushFillThatMemoryCutsShortIsNoSuccess)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "a path's fill is cut short by the C allocator, which fails only without a sanitiser";
    RGBColor color {};
    const Fill fill { 0, kTypePatternManager, PlainBrush(&color) };
    const LayoutBytes bytes(
        { { 0, 10, kLeft }, { 0, 30, kLeft }, { 0, 10, kTop }, { 0, 20, kTop } }, { { kStructure, 3, 1, 4, 2, fill } });
    const LayoutRequest request { bytes.Layout(), kRect };
    FailingAllocations::LoadTheUnwinder();
    bool cutShort = false;
    // The bitmap and its rotation are set up outside During, so that a failing allocation strikes
    // the drawing and not the preparation. Each run gets a new bitmap, and runs in which no fill
    // was cut short return without a check.
    SweepFailingAllocations(
        "a brush part", 400,
        [&](FailingRun& inRun) {
            // Turned, so that the fill is a path that memory can cut short.
            constexpr float kTurn = 0.1f;
            const Bitmap picture(kRect.size.width, kRect.size.height);
            DwContextRotateCTM(picture, kTurn);
            const size_t before = DwContextGetCutShortCount(picture);
            // The engine's own allocations throw, as they do up to the theme call that asked.
            const OSStatus status = inRun.During([&] {
                try {
                    return LayoutEngine::DrawLayout(request, kLayoutRegionStructure, picture);
                } catch (const std::bad_alloc&) {
                    return OSStatus { memFullErr };
                }
            });
            if (DwContextGetCutShortCount(picture) == before)
                return;
            cutShort = true;
            EXPECT_EQ(status, memFullErr) << inRun.Allowed();
            ASSERT_NE(inRun.LastLabel(), nullptr) << inRun.Allowed();
            EXPECT_STREQ(inRun.LastLabel(), "DrawPartFailed") << inRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    // The checks above run only when a fill was cut short, so without this the test would pass
    // even if that never happened.
    EXPECT_TRUE(cutShort);
}

// Memory too short to resolve a layout ends the drawing before any part is drawn, and leaves nothing resolved.
TEST(LayoutDrawingTest, ALayoutThatMemoryCannotResolveDrawsNothing)
{
    RGBColor color {};
    const Fill fill { 0, kTypePatternManager, PlainBrush(&color) };
    // Room that an earlier resolution left in the cache would spare the allocation that is to fail.
    ReleaseLayoutGlobals();
    // Enough boundaries that the emptied cache has to allocate room for them. All lie at 10, so
    // the part runs from there to the right edge.
    constexpr size_t kManyBoundaries = 500;
    const LayoutBytes bytes(std::vector<Boundary>(kManyBoundaries, Boundary { 0, 10, kLeft }),
        { { kStructure, kTop, 1, kBottom, kRight, fill } });
    const LayoutRequest request { bytes.Layout(), kRect };
    const Bitmap picture(kRect.size.width, kRect.size.height);
    FailingAllocations::LoadTheUnwinder();
    // The failure is confined to this lambda: the status and label are taken before the failing
    // object goes away, and the assertions, which may allocate themselves, run when memory works
    // again.
    const auto [status, label] = [&] {
        const FailingAllocations failing(0, FailingAllocations::Failures::kOne);
        const OSStatus drawn = LayoutEngine::DrawLayout(request, kLayoutRegionStructure, picture);
        return std::pair(drawn, failing.LastLabel());
    }();
    EXPECT_EQ(status, memFullErr);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label, "LayoutEngine_DrawLayout_CantResolveLayoutBoundaries");
    EXPECT_TRUE(DwRectIsNull(picture.Inked()));

    // The same request succeeds once memory is back, so the failed attempt left nothing behind
    // that blocks a later resolution. The part covers 10 to 100 across and the full height.
    ASSERT_EQ(LayoutEngine::DrawLayout(request, kLayoutRegionStructure, picture), noErr);
    EXPECT_TRUE(DwRectEqualToRect(picture.Inked(), DwRect { { 10, 0 }, { 90, 50 } }));
}

// Each unusable type gives paramErr and exactly one report. The null second argument is not the
// cause of that status, since the test below passes the same and gets others.
TEST(LayoutDrawingTest, ABackgroundThatIsNoBrushOrPatternIsRefusedWithItsOwnMessage)
{
    constexpr UInt32 kBackground = 1u << kLayoutRegionBackground;
    const struct {
        OSType type;
        const char* message;
    } cases[] = {
        { kTypePixMapList, "Appearance: Cant use a PixMapList as a background! As if." },
        { kFillTypeFrame, "Someone is requesting a frame!" },
        { 'junk', "Appearance:Invalid fill type in layout!" },
    };
    for (const auto& c : cases) {
        const LayoutBytes bytes({}, { { kBackground, kTop, kLeft, kBottom, kRight, Fill { 0, c.type, 1 } } });
        const ReportLog log;
        EXPECT_EQ(LayoutEngine::ApplyLayoutBackground({ bytes.Layout(), kRect }, nullptr), paramErr) << c.message;
        ASSERT_EQ(log.Reports().size(), 1U) << c.message;
        EXPECT_EQ(log.Reports().front().message, c.message);
    }
}

// The first case has a fill that a background would refuse, but in a part of another region: it is
// never considered, and a layout without a background part gives noErr.
TEST(LayoutDrawingTest, ABackgroundNeedsAKnownAnchorAndAPatternThatExistsAndWithoutOneNothingIsApplied)
{
    constexpr UInt32 kBackground = 1u << kLayoutRegionBackground;
    constexpr SInt16 kNoSuchPattern = 32000;
    const struct {
        UInt32 regions;
        Fill fill;
        OSStatus status;
    } cases[] = {
        { kStructure, { 0, kTypePixMapList, 1 }, noErr },
        { kBackground, { 0, kTypePatternManager, 1, 5 }, kLayoutBadAnchorErr },
        { kBackground, { 0, kTypePixelPattern, kNoSuchPattern }, resNotFound },
    };
    for (const auto& c : cases) {
        const LayoutBytes bytes({}, { { c.regions, kTop, kLeft, kBottom, kRight, c.fill } });
        EXPECT_EQ(LayoutEngine::ApplyLayoutBackground({ bytes.Layout(), kRect }, nullptr), c.status) << c.fill.type;
    }
}

TEST(LayoutRegionsTest, TheStructureOfAWindowIsKeptForTheSameRequest)
{
    constexpr SInt16 kDocumentLayout = 128;
    const LayoutRequest request { ThemeLayoutRef::BuiltIn(kDocumentLayout), { { 5, 5 }, { 300, 200 } } };
    ASSERT_TRUE(request.layout);

    // Only a request in the rectangle of the last resolution is kept, so the second one is.
    const OwnedRegion built;
    ASSERT_EQ(gLayoutCache.ResolveEverything(request), noErr);
    ASSERT_EQ(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, false, built), noErr);
    ASSERT_FALSE(EmptyRgn(built));
    // The theme holds one cache entry for each layout ID, and the region in it is a handle that
    // the test can alter from outside.
    LayoutDataCache* cache = TTheme::GetCurrent()->GetDataCache(kTypeLayout, kDocumentLayout);
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(cache->structCache.Get(), nullptr);

    // Marking the kept region shows where an answer comes from.
    SetEmptyRgn(cache->structCache);
    const OwnedRegion answer;
    ASSERT_EQ(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, false, answer), noErr);
    EXPECT_TRUE(EmptyRgn(answer));

    // Another resolution in between, or drawing instead, builds it again.
    const LayoutBytes other({ { 0, 7, kLeft } }, {});
    ASSERT_EQ(gLayoutCache.ResolveEverything({ other.Layout(), kRect }), noErr);
    ASSERT_EQ(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, false, answer), noErr);
    EXPECT_TRUE(EqualRgn(answer, built));
    // The answer was built while another layout held the last resolution, so it was not stored
    // either: the cached region is still the emptied one.
    EXPECT_TRUE(EmptyRgn(cache->structCache));
    ASSERT_EQ(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, true, answer), noErr);
    EXPECT_FALSE(EmptyRgn(answer));
}

}

namespace {

// A structure that memory cuts short is answered as a failure or whole, and never leaves the structure cache a region
// that later requests would be answered with: whether the cache is being filled or read.
TEST(LayoutRegionsTest, AStructureThatMemoryCutsShortIsNeitherAnsweredNorKeptAsWhole)
{
    constexpr DwRect kBounds { { 5, 5 }, { 120, 40 } };
    // A structure of more than one rectangle, which takes memory to copy.
    const auto shaped = [&](const ThemeDataTableRsrc& inRow) {
        const LayoutRequest request { ThemeLayoutRef::WithID(inRow.localID), kBounds };
        const OwnedRegion structure;
        // The layout is tested before its ID is asked for, and ID 0 is passed over because the
        // cache entry used below is looked up by that ID.
        return inRow.dataType == kTypeLayout && request.layout && request.layout.GetLayoutID() != 0
            && LayoutEngine::RegionLayout(request, kLayoutRegionStructure, true, structure) == noErr
            && !IsRegionRectangular(structure);
    };
    const auto rows = DirectThemeDataEntries();
    const auto row = std::ranges::find_if(rows, shaped);
    ASSERT_NE(row, rows.end());
    const LayoutRequest request { ThemeLayoutRef::WithID(row->localID), kBounds };
    LayoutDataCache* cache = TTheme::GetCurrent()->GetDataCache(kTypeLayout, request.layout.GetLayoutID());
    ASSERT_NE(cache, nullptr);
    // The engine reports some shortages as a status and throws for others; both become memFullErr
    // here, so the sweep has one failure to compare with.
    const auto build = [&](RgnHandle outRegion) {
        try {
            return LayoutEngine::RegionLayout(request, kLayoutRegionStructure, true, outRegion);
        } catch (const std::bad_alloc&) {
            return OSStatus { memFullErr };
        }
    };
    const OwnedRegion whole;
    *cache = {};
    ASSERT_EQ(gLayoutCache.ResolveEverything(request), noErr);
    ASSERT_EQ(build(whole), noErr);
    FailingAllocations::LoadTheUnwinder();

    for (const bool isKept : { false, true }) {
        SCOPED_TRACE(isKept ? "read from the cache" : "kept in the cache");
        SweepFailingAllocations(
            "a structure", 200,
            [&](FailingRun& inRun) {
                ASSERT_EQ(gLayoutCache.ResolveEverything(request), noErr);
                ASSERT_EQ(build(OwnedRegion()), noErr);
                if (!isKept)
                    *cache = {};
                // The answer starts as a small rectangle that differs from the expected structure,
                // so a call that returned noErr without filling it would be noticed.
                const OwnedRegion answer(MakeRect(0, 0, 1, 1));
                const OSStatus status = inRun.During([&] { return build(answer); });
                if (status == noErr) {
                    EXPECT_TRUE(EqualRgn(answer, whole)) << inRun.Allowed();
                } else {
                    EXPECT_EQ(status, memFullErr) << inRun.Allowed();
                }
                const OwnedRegion again;
                // Once memory works again, the same request must give the whole structure,
                // whatever the interrupted run did before it.
                ASSERT_EQ(build(again), noErr);
                EXPECT_TRUE(EqualRgn(again, whole)) << inRun.Allowed();
            },
            FailingAllocations::Failures::kOne);
    }
}

}

namespace {

// A part filled from an image list takes the image's opaque pixels, tiled across it from its anchor: from the part's
// corner, or from the layout's origin, which here lies off the grid of the part.
TEST(LayoutRegionsTest, AnImagePartIsItsMaskTiledFromItsAnchorAndCutAtItsEdges)
{
    SInt16 listID = 0;
    UInt16 index = 0;
    ASSERT_EQ(
        _ThemeImageMapToActual(kThemeImageWindowCloseBox, kThemeImageSizeSmall, kThemeStateActive, &listID, &index),
        noErr);
    PixMapListRec list;
    ASSERT_EQ(GetPixMapList(listID, &list), noErr);
    BitMap mask {};
    ASSERT_EQ(GetPixMapListMask(list, index, &mask), noErr);
    const OwnedRegion image;
    ASSERT_EQ(BitMapToRegion(image, &mask), noErr);
    // An image that is opaque all over would tile to the plain rectangle of the part, and the test
    // could not tell the mask from it. The last check also needs a clear pixel.
    ASSERT_FALSE(IsRegionRectangular(image));
    const SInt16 width = list.Width();
    const SInt16 height = list.Height();

    // Two and a half images across and one and a half down, 3 units right of the layout's origin.
    constexpr SInt16 kInset = 3;
    // With an image 10 wide the part would run from 3 to 28. Tiles counted from its corner start
    // at 3, 13 and 23, those counted from the layout at 0, 10 and 20, so the wrong anchor gives a
    // visibly different region.
    const Rect part = MakeRect(kInset, 0, kInset + width * 5 / 2, height * 3 / 2);
    const struct {
        UInt16 anchor;
        Point gridOrigin;
    } cases[] = { { kAnchorTopLeft, { part.top, part.left } }, { kAnchorLayout, { 0, 0 } } };
    for (const auto& c : cases) {
        const Fill fill { 0, kTypePixMapList, listID, c.anchor, static_cast<SInt16>(index) };
        const LayoutBytes bytes({ { 0, part.left, kLeft }, { 0, part.right, kLeft }, { 0, part.bottom, kTop } },
            { { kStructure, kTop, 1, 3, 2, fill } });
        const OwnedRegion region;
        ASSERT_EQ(LayoutEngine::RegionLayout({ bytes.Layout(), kRect }, kLayoutRegionStructure, false, region), noErr);

        const OwnedRegion expected;
        // The tiling begins one image before the grid's origin and runs past the far edges; what
        // lies outside the part is cut off afterwards, so the surplus tiles do no harm.
        for (SInt16 y = c.gridOrigin.v - height; y < part.bottom; y += height) {
            for (SInt16 x = c.gridOrigin.h - width; x < part.right; x += width) {
                const OwnedRegion tile = OwnedRegion::CopyOf(image);
                OffsetRgn(tile, x, y);
                UnionRgn(expected, tile, expected);
            }
        }
        SectRgn(expected, OwnedRegion(part), expected);
        // Two empty regions would compare as equal, so an expectation that came out empty must not
        // pass for a match.
        ASSERT_FALSE(EmptyRgn(expected));
        EXPECT_TRUE(EqualRgn(region, expected)) << c.anchor;
    }

    // A point of a part of the image's size hits the part only where the image is opaque.
    const Fill fill { 0, kTypePixMapList, listID, kAnchorTopLeft, static_cast<SInt16>(index) };
    const LayoutBytes bytes(
        { { 0, part.left, kLeft }, { 0, static_cast<SInt16>(part.left + width), kLeft }, { 0, height, kTop } },
        { { kStructure, kTop, 1, 3, 2, fill } });
    std::optional<Point> opaque, clear;
    // Each pixel overwrites the earlier one of its kind, which leaves the last opaque and the last
    // clear pixel of the image.
    for (SInt16 v = 0; v < height; ++v) {
        for (SInt16 h = 0; h < width; ++h)
            (PtInRgn({ v, h }, image) ? opaque : clear) = Point { v, h };
    }
    ASSERT_TRUE(opaque && clear);
    for (const auto& [point, regions] : { std::pair { *opaque, kStructure }, std::pair { *clear, 0u } }) {
        UInt32 hit = 0xFFFF;
        // The image begins at the part's left edge, so that is added to the pixel's column. Half a
        // unit moves the point to the middle of the pixel, away from edges shared with its
        // neighbours.
        const DwPoint where { static_cast<float>(part.left + point.h) + 0.5f, static_cast<float>(point.v) + 0.5f };
        EXPECT_EQ(LayoutEngine::HitLayout({ bytes.Layout(), kRect }, where, &hit), noErr);
        EXPECT_EQ(hit, regions) << point.h << ", " << point.v;
    }
}

}

namespace {

// A layout whose flags fix its structure keeps it whatever attributes and states are asked for; another keeps it only
// for those it was built with.
TEST(LayoutRegionsTest, AFixedStructureIsKeptWhateverTheAttributesAndStatesAsked)
{
    // The theme keeps a structure for each of its layouts by id: this one is given the id of the document window's.
    constexpr SInt16 kKeptID = 128;
    constexpr size_t kIDOffset = 2, kFlagsOffset = 4;
    ASSERT_TRUE(ThemeLayoutRef::BuiltIn(kKeptID));
    // This entry belongs to the theme and outlives the test. It is emptied before each pass, so
    // that one pass cannot answer for the other, and at the end, so that this made-up structure
    // never answers for the real layout of that ID.
    LayoutDataCache* cache = TTheme::GetCurrent()->GetDataCache(kTypeLayout, kKeptID);
    ASSERT_NE(cache, nullptr);
    const LayoutBytes made({}, { { kStructure, kTop, kLeft, kBottom, kRight } });
    for (const bool isFixed : { false, true }) {
        // A copy is patched on each pass. Fields are stored high byte first, so the ID goes into
        // the second byte of its half word, where 128 fits while the first stays 0; the flag goes
        // into the second byte of the next half word. The request views this copy, which lives
        // until the pass ends.
        std::vector<UInt8> bytes = made.Bytes();
        bytes[kIDOffset + 1] = kKeptID;
        bytes[kFlagsOffset + 1] = isFixed ? 1 : 0;
        LayoutRequest request { ThemeLayoutRef(ByteSpan(bytes.data(), bytes.size())), kRect };
        ASSERT_EQ(request.layout.GetLayoutID(), kKeptID);
        *cache = {};
        ASSERT_EQ(gLayoutCache.ResolveEverything(request), noErr);
        ASSERT_EQ(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, false, OwnedRegion()), noErr);
        ASSERT_NE(cache->structCache.Get(), nullptr);

        // Marking the kept region shows where an answer comes from.
        SetEmptyRgn(cache->structCache);
        request.attributes = kThemeWindowAttrTitleText;
        request.states[0] = kLayoutStatePressed;
        const OwnedRegion answer;
        ASSERT_EQ(LayoutEngine::RegionLayout(request, kLayoutRegionStructure, false, answer), noErr);
        // The emptied region comes back only if the cache answered. With the flag set it does,
        // despite the changed attributes and state; without it the structure is built again and is
        // the full 100 by 50 rectangle.
        EXPECT_EQ(EmptyRgn(answer), isFixed) << isFixed;
        EXPECT_EQ(EqualRgn(answer, OwnedRegion(MakeRect(0, 0, 100, 50))), !isFixed) << isFixed;
    }
    *cache = {};
}

}
