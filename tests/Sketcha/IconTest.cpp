// Icon references, families and suites.
#include "Support/ByteStream.h"
#include "Support/PortFixture.h"
#include "ToolboxUtils/Drawing/IconReference.h"

#include <gtest/gtest.h>

#include <set>

using namespace PortTest;

namespace {

// Plots icons into small offscreen worlds and judges them by their pixels, by the regions of their
// masks and by whether two references are the same. System icons are looked up by type, while a
// family built by hand, one red icon with a small mask, feeds the suite and registration tests,
// where its edges can be predicted. Ref holds the references that calls hand out through a
// parameter, and Adopted takes over those that calls return. Damaged families and flat icons must
// be refused with an error.
constexpr Rect kLarge = MakeRect(4, 4, 36, 36);
constexpr Rect kSmall = MakeRect(0, 0, 16, 16);
using OwnedHandle = Owned<Handle, DisposeHandle>;

Ref<IconRef> SystemIcon(OSType inType)
{
    Ref<IconRef> icon;
    // ASSERT cannot be used in a function that returns a value, so after a failed lookup the
    // caller goes on with whatever Out received.
    EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, inType, icon.Out()), noErr);
    return icon;
}

/// A small red icon, run-length coded, whose mask is its top left 8 by 4 pixels.
OwnedHandle RedCorner()
{
    // Each length includes its own 8-byte header: 20 is 8 plus 12 bytes of colour, 72 is 8 plus 64
    // bytes of one-bit data, and the family is 8 + 20 + 72 = 100. Changed data needs changed
    // lengths.
    BigEndianWriter writer;
    writer.Write<OSType>(kIconFamilyType).Write<UInt32>(100).Write<OSType>(kSmall32BitData).Write<UInt32>(20);
    // Red is full, green and blue are zero. A count byte of 0xFD repeats the next byte 0xFD - 125
    // = 128 times, so two runs fill the 16 * 16 = 256 pixels of a channel.
    for (const UInt8 level : {
             0xFF,
             0,
             0,
         })
        writer.Write<UInt8>(0xFD).Write<UInt8>(level).Write<UInt8>(0xFD).Write<UInt8>(level);
    // The one-bit image comes first, 32 clear bytes, then its mask. The 8-byte word sets the left
    // half of rows 0 to 3, FF00 for each, and the 24 zeros clear the other twelve rows.
    writer.Write<OSType>(kSmall1BitMask)
        .Write<UInt32>(72)
        .WriteZeros(32)
        .Write<UInt64>(0xFF00FF00FF00FF00)
        .WriteZeros(24);
    OwnedHandle family;
    PtrToHand(writer.Bytes().data(), family.Out(), writer.Position());
    return family;
}

TEST(IconTest, SystemIconsAreSharedDistinctAndHitWhereDrawn)
{
    std::set<std::vector<UInt32>> looks;
    const OSType types[] = { kAlertStopIcon, kAlertNoteIcon, kAlertCautionIcon, kHelpIcon, kQuestionMarkIcon,
        kLockedIcon, kUnlockedIcon, kBackwardArrowIcon, kForwardArrowIcon, kAlternateBackwardArrowIcon,
        kGenericApplicationIcon, kGenericDocumentIcon, kGenericFolderIcon, kGenericFileServerIcon };
    for (const OSType type : types) {
        const Ref<IconRef> icon = SystemIcon(type);
        EXPECT_EQ(icon.Get(), SystemIcon(type).Get());
        const World world;
        PlotIconRef(&kLarge, kAlignNone, kTransformSelected, 0, icon);
        looks.insert(ColorsIn(world.bounds));
        const OwnedRegion mask;
        IconRefToRgn(mask, &kLarge, kAlignNone, 0, icon);
        EXPECT_FALSE(EmptyRgn(mask));
        // Takes the drawn pixels away from the mask. Anything left over would be a place that hits
        // the icon but shows nothing. An empty mask would pass here, so it is ruled out first.
        DiffRgn(mask, Marked(), mask);
        EXPECT_TRUE(EmptyRgn(mask)) << FourCharText(type).chars;
    }
    EXPECT_EQ(looks.size(), std::size(types));
    IconRef none = nullptr;
    EXPECT_EQ(GetIconRef(0, kSystemIconsCreator, 'none', &none), noSuchIconErr);
}

TEST(IconTest, TransformsDifferAndAContextMatchesAPort)
{
    const Ref<IconRef> icon = SystemIcon(kAlertCautionIcon);
    std::set<std::vector<UInt32>> looks;
    for (const SInt32 transform : { kTransformNone, kTransformDisabled, kTransformSelected, kTransformShadow }) {
        const World world;
        PlotIconRef(&kLarge, kAlignNone, transform, 0, icon);
        const UInt32 low = ColorAt(12, 30);
        looks.insert(ColorsIn(world.bounds));
        world.Clear();
        Ref<DwContextRef> context;
        CreateDwContextForPort(world.port, context.Out());
        const DwRect rect = ToPxRect(kLarge);
        PlotIconRefInContext(context, &rect, kAlignNone, transform, nullptr, 0, icon);
        EXPECT_NEAR(ColorAt(12, 30) >> 16, low >> 16, 1);
        // Row 9 mirrors row 30 within the rectangle (4 + 35 - 30 = 9), so an icon plotted upside
        // down in the context would show here.
        EXPECT_EQ(ColorAt(12, 9), kWhite);
    }
    EXPECT_EQ(looks.size(), 4u);
}

TEST(IconTest, APlainIconPlotsInThePortAndTheDeepestScreenHoldsIt)
{
    const World world;
    constexpr SInt16 kCautionAlertIconID = 2;
    const Handle plain = GetIcon(kCautionAlertIconID);
    ASSERT_NE(plain, nullptr);
    PlotIcon(&kLarge, plain);
    const std::vector<UInt32> plotted = ColorsIn(world.bounds);
    world.Clear();
    EXPECT_EQ(PlotIconHandle(&kLarge, kAlignNone, kTransformDisabled, plain), noErr);
    EXPECT_NE(ColorsIn(world.bounds), plotted);
    world.Clear();
    // The world is blank now, so this proves that PlotIcon drew something at all.
    EXPECT_NE(ColorsIn(world.bounds), plotted);

    const Rect onScreen = MakeRect(10, 10, 20, 20), offScreen = MakeRect(-500, -500, -400, -400);
    EXPECT_EQ(GetMaxDevice(&onScreen), GetMainDevice());
    EXPECT_EQ(GetMaxDevice(&offScreen), nullptr);
}

TEST(IconTest, BytesThatAreNotAColourIconsRecordAreDrawnAsNothingAndNotDisposedOf)
{
    const World world;
    const std::vector<UInt32> blank = ColorsIn(world.bounds);
    constexpr UInt8 kAllOnes = 0xFF;
    // One byte short of the fixed record, exactly the record, and a size with room for data behind
    // it.
    for (const size_t size : { sizeof(CIcon) - 1, sizeof(CIcon), size_t { 4000 } }) {
        const std::vector<UInt8> bytes(size, kAllOnes);
        OwnedHandle notAnIcon;
        PtrToHand(bytes.data(), notAnIcon.Out(), static_cast<Size>(size));
        const auto icon = reinterpret_cast<CIconHandle>(notAnIcon.Get());
        PlotCIcon(&kLarge, icon);
        PlotCIconHandle(&kLarge, kAlignNone, kTransformDisabled, icon);
        EXPECT_EQ(ColorsIn(world.bounds), blank) << size << " bytes";
        // The call must leave a handle that is no icon alone: notAnIcon still owns it and disposes
        // of it at the end of the pass, so freeing it here would free it twice.
        DisposeCIcon(icon);
        EXPECT_TRUE(IsHandleValid(notAnIcon)) << size << " bytes";
    }
}

TEST(IconTest, ASuiteIsAlignedByItsMask)
{
    IconSuiteRef suite = nullptr;
    // The handle from RedCorner is a temporary that is gone after this statement, so the suite
    // must not depend on it.
    ASSERT_EQ(
        IconFamilyToIconSuite(reinterpret_cast<IconFamilyHandle>(RedCorner().Get()), kSelectorAllAvailableData, &suite),
        noErr);
    // The 8 by 4 mask is aligned, not the 16 by 16 image. Centred, it starts at (16 - 8) / 2 = 4
    // across and (16 - 4) / 2 = 6 down; at the bottom right, at 8 and 12.
    const struct {
        IconAlignmentType align;
        Rect shown;
    } cases[] = {
        { kAlignNone, MakeRect(0, 0, 8, 4) },
        { kAlignAbsoluteCenter, MakeRect(4, 6, 12, 10) },
        { kAlignBottomRight, MakeRect(8, 12, 16, 16) },
    };
    for (const auto& c : cases) {
        const World world;
        EXPECT_EQ(PlotIconSuite(&kSmall, c.align, kTransformNone, suite), noErr);
        EXPECT_TRUE(EqualRgn(Marked(), OwnedRegion(c.shown))) << c.align;
        EXPECT_EQ(ColorAt(c.shown.left, c.shown.top), kRed);
        EXPECT_TRUE(PtInIconSuite(TopLeftOf(c.shown), &kSmall, c.align, suite));
        EXPECT_FALSE(PtInIconSuite(BottomRightOf(c.shown), &kSmall, c.align, suite));
    }
    DisposeIconSuite(suite, true);
}

TEST(IconTest, AMemberThatCannotHoldItsPixelsRefusesTheFamily)
{
    constexpr size_t kLargePixels = 32 * 32;
    // One or two bytes cannot cover an image, 4 * 1024 + 1 is one byte more than the raw pixels
    // take, 1023 is one pixel short of a mask, and 1024 / 8 = 128 bytes hold a one-bit image
    // without the mask that follows it.
    const struct {
        OSType type;
        size_t size;
    } members[] = { { kLarge32BitData, 2 }, { kHuge32BitData, 1 }, { kLarge32BitData, 4 * kLargePixels + 1 },
        { kLarge8BitMask, kLargePixels - 1 }, { kLarge1BitMask, kLargePixels / 8 } };
    for (const auto& m : members) {
        BigEndianWriter family;
        // Both lengths match the data, counting 8 bytes for each header, so the refusal has to
        // come from the member's own size.
        family.Write<OSType>(kIconFamilyType).Write<UInt32>(UInt32(16 + m.size));
        family.Write<OSType>(m.type).Write<UInt32>(UInt32(8 + m.size)).WriteZeros(m.size);
        IconRef icon = nullptr;
        EXPECT_EQ(GetIconRefFromIconFamilyPtr(reinterpret_cast<const IconFamilyResource*>(family.Bytes().data()),
                      Size(family.Position()), &icon),
            noIconDataAvailableErr)
            << m.size;
        EXPECT_EQ(icon, nullptr);
    }
}

TEST(IconTest, ARegisteredIconFlattensAndGoesWithItsLastReference)
{
    const OwnedHandle family = RedCorner();
    Ref<IconRef> icon, found, copy;
    ASSERT_EQ(
        RegisterIconRefFromIconFamily('test', 'icon', reinterpret_cast<IconFamilyHandle>(family.Get()), icon.Out()),
        noErr);
    GetIconRef(0, 'test', 'icon', found.Out());
    EXPECT_EQ(found.Get(), icon.Get());

    OwnedHandle flat;
    ASSERT_EQ(_FlattenIconRef(icon, flat.Out()), noErr);
    ASSERT_EQ(_UnlattenIconRef(flat, copy.Out()), noErr);
    IconSelectorValue sizes = 0;
    GetIconSizesFromIconRef(kSelectorAll1BitData, &sizes, 0, copy);
    EXPECT_EQ(sizes, kSelectorSmall1Bit);

    // A bare pointer holds no reference. Once icon and found let go, neither the registration nor
    // copy, an icon of its own, keeps this one alive.
    const IconRef gone = icon;
    icon = found = nullptr;
    EXPECT_FALSE(IsValidIconRef(gone));
    SetHandleSize(flat, GetHandleSize(flat) - 1);
    EXPECT_EQ(_UnlattenIconRef(flat, copy.Out()), noIconDataAvailableErr);
}

}

TEST(IconTest, RectanglesHitTheShapeAndTheOpenLookIsAVariantOrATransform)
{
    const Ref<IconRef> arrow = SystemIcon(kRightContainerArrowIcon);
    const Rect corner = MakeRect(kLarge.left, kLarge.top, kLarge.left + 3, kLarge.top + 3);
    EXPECT_FALSE(RectInIconRef(&corner, &kLarge, kAlignNone, 0, arrow)) << "the arrow leaves its corners clear";
    const Rect middle = MakeRect(18, 18, 22, 22);
    EXPECT_TRUE(RectInIconRef(&middle, &kLarge, kAlignNone, 0, arrow));
    EXPECT_FALSE(RectInIconRef(nullptr, &kLarge, kAlignNone, 0, arrow));

    // Starts at a value that is no answer, so the check below proves that the call wrote the
    // transform.
    IconTransformType transform = -1;
    const auto open = Adopted(GetIconRefVariant(arrow, kOpenIconVariant, &transform));
    ASSERT_NE(open.Get(), nullptr);
    EXPECT_NE(open.Get(), arrow.Get()) << "the arrow has an open look of its own";
    EXPECT_EQ(transform, kTransformNone);
    const auto again = Adopted(GetIconRefVariant(arrow, kOpenIconVariant, nullptr));
    EXPECT_EQ(again.Get(), open.Get());

    const Ref<IconRef> folder = SystemIcon(kGenericFolderIcon);
    // The folder has no separate open icon: the same one comes back, and the transform tells the
    // caller to draw it open.
    const auto openFolder = Adopted(GetIconRefVariant(folder, kOpenIconVariant, &transform));
    EXPECT_EQ(openFolder.Get(), folder.Get());
    EXPECT_EQ(transform, kTransformOpen);
    EXPECT_EQ(GetIconRefVariant(nullptr, kOpenIconVariant, &transform), nullptr);
}

// A round button plots its arrow at the button's size, which is no size that the icon is stored in: the straight
// side of the triangle still ends in a whole pixel, not a half-covered column.
TEST(IconTest, AnArrowKeepsItsStraightSideSharpAtAnySize)
{
    constexpr int kOrigin = 4;
    // A column half covered by black on white reads about 0x80, which is above this limit.
    const auto isDark = [](UInt32 inColor) { return (inColor >> 16) < 0x60; };
    const auto isPaper = [](UInt32 inColor) { return inColor == kWhite; };
    for (const bool backward : { true, false }) {
        const Ref<IconRef> arrow = SystemIcon(backward ? kBackwardArrowIcon : kForwardArrowIcon);
        for (const int side : { 16, 22, 26, 32 }) {
            const World world(kOrigin * 2 + side, kOrigin * 2 + side);
            Ref<DwContextRef> context;
            CreateDwContextForPort(world.port, context.Out());
            const DwRect rect = ToPxRect(MakeRect(kOrigin, kOrigin, kOrigin + side, kOrigin + side));
            ASSERT_EQ(
                PlotIconRefInContext(context, &rect, kAlignAbsoluteCenter, kTransformNone, nullptr, 0, arrow), noErr);
            DwContextSynchronize(context);
            // The straight side is the last column that the rows across the middle reach, on its side.
            for (int v = kOrigin + side * 2 / 5; v < kOrigin + side * 3 / 5; ++v) {
                // Starts at the outermost column on the straight side and walks inwards over blank
                // pixels. At side 22 the rows are 12 to 16, and a backward arrow starts at column
                // 4 + 22 - 1 = 25.
                int edge = backward ? kOrigin + side - 1 : kOrigin;
                const int step = backward ? -1 : 1;
                // The colour is read before the range is checked, so a blank row reads one column
                // outside the rectangle, which the margin of kOrigin pixels allows. The walk then
                // stops on white and the expectation fails.
                while (isPaper(ColorAt(edge, v)) && edge >= kOrigin && edge < kOrigin + side)
                    edge += step;
                EXPECT_TRUE(isDark(ColorAt(edge, v))) << (backward ? "backward" : "forward") << " at " << side
                                                      << ": row " << v << " ends in " << std::hex << ColorAt(edge, v);
            }
        }
    }
}

// The open look of the container arrow is white, for the strong colour of a selected row: drawn selected, it stays
// as light as it is, where a plain icon darkens.
TEST(IconTest, TheSelectedLookLeavesTheArrowMadeForASelectionAlone)
{
    const Ref<IconRef> arrow = SystemIcon(kRightContainerArrowIcon);
    const auto open = Adopted(GetIconRefVariant(arrow, kOpenIconVariant, nullptr));
    ASSERT_NE(open.Get(), nullptr);
    const auto plotted = [](IconRef inIcon, IconTransformType inTransform) {
        const World world;
        // On a white world the white arrow would leave nothing to compare, hence the grey ground.
        RGBColor grey { 0x8000, 0x8000, 0x8000 };
        RGBForeColor(&grey);
        PaintRect(&world.bounds);
        PlotIconRef(&kLarge, kAlignNone, inTransform, 0, inIcon);
        return ColorsIn(world.bounds);
    };
    EXPECT_EQ(plotted(open, kTransformSelected), plotted(open, kTransformNone));
    EXPECT_NE(plotted(arrow, kTransformSelected), plotted(arrow, kTransformNone));
    EXPECT_NE(plotted(open, kTransformSelectedDisabled), plotted(open, kTransformNone)) << "it still dims";
}
