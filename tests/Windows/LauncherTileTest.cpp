// The application's tile and the tiles of minimised windows: images set on them, and ports and contexts that draw
// into them, as the bar shows them.

#include "Support/Ref.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "WindowObjectFixture.h"
#include "Windows/Launcher/LauncherLink.h"

#include <Platform/LauncherBar.h>
#include <Platform/Platform.h>

#include <optional>

namespace {

// Alpha, red, green and blue from the highest byte down, all opaque, in the form that the pixels
// read from the desk are compared with.
constexpr UInt32 kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;
constexpr Rect kTile { 0, 0, kCoreQuayloTileSize, kCoreQuayloTileSize };
constexpr CoreQuayloItemRef kApplicationTile = 0;

/// An image whose left half and right half each have a colour; a clear half stays clear.
Ref<DwImageRef> HalvesImage(size_t inSide, std::optional<UInt32> inLeft, std::optional<UInt32> inRight)
{
    // With no memory passed in, the context allocates its own. A pixel takes four bytes, so a side
    // of 128 gives rows of 512. The alpha channel is what allows a half that is not filled to stay
    // clear.
    const auto context = Adopted(DwBitmapContextCreate(
        nullptr, inSide, inSide, 8, inSide * 4, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
    const float half = float(inSide) / 2;
    const auto fill = [&](UInt32 inColor, float inX) {
        // The cast keeps the lowest byte after the shift. For kBlue a shift of 16 leaves 0xFF00,
        // whose low byte is 0, and a shift of 0 leaves 0xFF, which becomes 1.0.
        const auto channel = [&](int inShift) { return UInt8(inColor >> inShift) / 255.0f; };
        DwContextSetRGBFillColor(context, channel(16), channel(8), channel(0), 1);
        DwContextFillRect(context, DwRectMake(inX, 0, half, float(inSide)));
    };
    if (inLeft)
        fill(*inLeft, 0);
    if (inRight)
        fill(*inRight, half);
    return Adopted(DwBitmapContextCreateImage(context));
}

// Keeps the bar in view for the length of a test, since these tests read the tiles' pixels off the
// screen, and puts both the icon and the hiding back afterwards.
class LauncherTileTest : public WindowObjectFixture {
protected:
    LauncherTileTest() { CoreQuayloSetAutoHideEnabled(false); }
    ~LauncherTileTest() override
    {
        RestoreApplicationQuayloTileImage();
        CoreQuayloSetAutoHideEnabled(fAutoHides);
        // The bar is given its turn to redraw, so that the next test does not begin with this
        // one's tile. The desk belongs to the base class and is still there at this point.
        fDesk.Run();
    }

    /// A point a quarter of the way across a tile from its left, or from its right, at half its height.
    static Point InTile(CoreQuayloItemRef inItem, bool inLeft)
    {
        // The rectangle is asked for at each call, as tiles can move when others come and go. A
        // tile at x 100 that is 64 wide gives 116 on the left and 148 on the right, each the
        // middle of its half and clear of the seam where scaling may mix the colours.
        DwRect tile {};
        EXPECT_EQ(CoreQuayloGetItemRect(inItem, &tile), noErr);
        const float quarter = tile.size.width / 4;
        const float x = inLeft ? tile.origin.x + quarter : tile.origin.x + tile.size.width - quarter;
        // A Point takes the vertical coordinate first.
        return Point { SInt16(tile.origin.y + tile.size.height / 2), SInt16(x) };
    }

    static void PaintPort(CGrafPtr inPort, UInt16 inGreen)
    {
        // Drawing goes to the current port, so the old one is kept and set again. Otherwise it
        // would stay on a tile's port that the caller is about to give back.
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPort(inPort);
        // Channels have 16 bits here: 0xFFFF is full green and shows up as kGreen.
        const RGBColor color { 0, inGreen, 0 };
        RGBForeColor(&color);
        PaintRect(&kTile);
        SetPort(saved);
    }

    // Members are initialised before the constructor's body runs, so this holds the setting as it
    // was before the body switched hiding off.
    const Boolean fAutoHides = CoreQuayloGetAutoHideEnabled();
};

TEST_F(LauncherTileTest, AnImageFillsTheApplicationsTileScaledAndAnOverlayDrawsOverItUntilTheIconIsRestored)
{
    // The bar has to have drawn the icon before its pixel is taken for the comparison at the end.
    fDesk.Run();
    const Point left = InTile(kApplicationTile, true), right = InTile(kApplicationTile, false);
    const UInt32 iconLeft = Desk::Pixel(left);

    EXPECT_EQ(SetApplicationQuayloTileImage(nullptr), paramErr);
    EXPECT_EQ(OverlayApplicationQuayloTileImage(nullptr), paramErr);
    // Four times the tile's size: drawn at its own size, only its left half would show.
    EXPECT_EQ(SetApplicationQuayloTileImage(HalvesImage(4 * kCoreQuayloTileSize, kRed, kBlue)), noErr);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(left), kRed);
    EXPECT_EQ(Desk::Pixel(right), kBlue);

    EXPECT_EQ(OverlayApplicationQuayloTileImage(HalvesImage(kCoreQuayloTileSize, std::nullopt, kGreen)), noErr);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(left), kRed) << "the clear half of the overlay leaves the tile as it was";
    EXPECT_EQ(Desk::Pixel(right), kGreen);

    // Restoring must remove the image and the overlay together.
    EXPECT_EQ(RestoreApplicationQuayloTileImage(), noErr);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(left), iconLeft);
}

TEST_F(LauncherTileTest, APortAndAContextDrawIntoTheApplicationsTile)
{
    fDesk.Run();
    const Point left = InTile(kApplicationTile, true);
    const CGrafPtr port = BeginSkContextForApplicationQuayloTile();
    ASSERT_NE(port, nullptr);
    Rect bounds {};
    GetPortBounds(port, &bounds);
    EXPECT_TRUE(EqualRect(&bounds, &kTile));
    // The port begins at 0, 0 like kTile, so PaintPort covers the whole tile.
    PaintPort(port, 0xFFFF);
    SkFlushPortBuffer(port, nullptr);
    EndSkContextForApplicationQuayloTile(port);
    // Null is passed to see that ending nothing does no damage: the green drawn before it must
    // still reach the tile.
    EndSkContextForApplicationQuayloTile(nullptr);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(left), kGreen);

    const DwContextRef context = BeginDwContextForApplicationQuayloTile();
    ASSERT_NE(context, nullptr);
    // The tile is green by now, so blue can only come from this second drawing.
    DwContextSetRGBFillColor(context, 0, 0, 1, 1);
    DwContextFillRect(context, DwRectMake(0, 0, kCoreQuayloTileSize, kCoreQuayloTileSize));
    DwContextFlush(context);
    EndDwContextForApplicationQuayloTile(context);
    EndDwContextForApplicationQuayloTile(nullptr);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(left), kBlue);
}

TEST_F(LauncherTileTest, OnlyAMinimisedWindowHasAPortOnItsTileAndUpdatingShowsTheWindowAgain)
{
    const WindowRef window = Make(kDocumentWindowClass, kWindowCollapseBoxAttribute);
    ShowWindow(window);
    fDesk.Run();
    // The variable starts with an address that is not null, so finding null afterwards proves that
    // the failing call cleared it.
    CGrafPtr port = reinterpret_cast<CGrafPtr>(this);
    EXPECT_EQ(CreateSkContextForCollapsedWindowQuayloTile(window, &port), windowWrongStateErr);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(CreateSkContextForCollapsedWindowQuayloTile(window, nullptr), paramErr);
    // The fixture's own address is a pointer that no window has, and the calls must recognise that
    // instead of using it.
    const auto notAWindow = reinterpret_cast<WindowRef>(this);
    EXPECT_EQ(CreateSkContextForCollapsedWindowQuayloTile(notAWindow, &port), errInvalidWindowRef);
    EXPECT_EQ(UpdateCollapsedWindowQuayloTile(notAWindow), errInvalidWindowRef);

    ASSERT_EQ(CollapseWindow(window, true), noErr);
    fDesk.Wait(2).Run();
    const auto tile = CoreQuayloItemRef(GetNativeWindowFromWindowRef(window));
    const Point left = InTile(tile, true);
    // The pixel of the window's picture, taken before the port paints over it, since the update
    // must bring exactly this back.
    const UInt32 likeness = Desk::Pixel(left);
    ASSERT_EQ(_CreateSkContextForCollapsedWindowQuayloTile(window, &port), noErr);
    ASSERT_NE(port, nullptr);
    Rect bounds {};
    GetPortBounds(port, &bounds);
    EXPECT_TRUE(EqualRect(&bounds, &kTile));
    PaintPort(port, 0xFFFF);
    // A refused release leaves the port with the caller, so the next line still has to give it
    // back.
    EXPECT_EQ(ReleaseSkContextForCollapsedWindowQuayloTile(window, nullptr), paramErr);
    EXPECT_EQ(ReleaseSkContextForCollapsedWindowQuayloTile(window, port), noErr);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(left), kGreen);

    EXPECT_EQ(UpdateCollapsedWindowQuayloTile(window), noErr);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(left), likeness);
}

TEST(TilePatternTest, APatternGivesOneOpaqueTileOfItsColours)
{
    const PixPatHandle pattern = NewPixPat();
    ASSERT_NE(pattern, nullptr);
    const RGBColor color { 0xFFFF, 0, 0 };
    MakeRGBPat(pattern, &color);
    // The pattern decides its own size, and the image must follow it.
    const Rect bounds = (*(*pattern)->patMap)->bounds;
    RGBA32Image image {};
    ASSERT_EQ(CreateRGBA32ImageFromPixPat(pattern, &image), noErr);
    EXPECT_EQ(image.width, UInt32(bounds.right - bounds.left));
    EXPECT_EQ(image.height, UInt32(bounds.bottom - bounds.top));
    for (UInt32 row = 0; row < image.height; ++row) {
        for (UInt32 column = 0; column < image.width; ++column) {
            // Rows are rowBytes apart, which may be more than four times the width. Reading single
            // bytes gives the order in memory, red first and alpha last, whatever the processor's
            // byte order.
            const auto* pixel = reinterpret_cast<const UInt8*>(image.baseAddr + row * image.rowBytes + column * 4);
            EXPECT_EQ(pixel[0], 0xFF) << row << ", " << column;
            EXPECT_EQ(pixel[3], 0xFF) << row << ", " << column;
        }
    }
    // The pixels belong to the caller and are freed apart from the pattern they came from.
    DisposeRGBA32ImageData(image.baseAddr);
    DisposePixPat(pattern);
}

}
