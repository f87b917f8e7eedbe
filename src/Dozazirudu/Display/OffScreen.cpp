// The shared offscreen buffer: sizing by the average of recent requests, entering, leaving and copying over.

#include "Dozazirudu/Display/OffScreen.h"

#include "Support/Report.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>

// Drawing meant for a screen rectangle is diverted into one kept pixel buffer and then copied to
// the screen in a single step. BeginOffScreen sizes and locks the buffer, saves the current port,
// device and colours, and makes the buffer current. EndOffScreen puts the port back and, when
// asked, copies the pixels and leaves them purgeable until the next use. The two calls must be
// paired and not nested, because there is room for one set of saved values.
COffScreen gOffScreen;

namespace {

// A depth of 0 asks NewGWorld to take the depth of the deepest screen that the bounds touch.
constexpr SInt16 kDeepestDevice = 0;
constexpr RGBColor gRGBBlack { 0, 0, 0 };
constexpr RGBColor gRGBWhite { 0xFFFF, 0xFFFF, 0xFFFF };

}

void COffScreen::IOffScreen(Boolean permitOffscreen)
{
    // A start that comes again lets go of the world that the one before made.
    Free();
    fHasOffScreen = permitOffscreen;
    fOnScreenPort = nullptr;
    fOnScreenDev = nullptr;
    fOffScreenLocked = false;
    fOffScrWidth = fOffScrHeight = 0;
    ResetAverage();
    fInUse = false;
    fMaskRgn = nullptr;
}

void COffScreen::ResetAverage()
{
    fSumWidth = fSumHeight = 0;
    fAverageCount = 0;
}

bool COffScreen::NewOffScrWorld(SInt16 inWidth, SInt16 inHeight)
{
    if (fOffScrWorld != nullptr)
        DisposeGWorld(fOffScrWorld);
    // The fields are cleared before the allocation, so a failure leaves a null world of size 0 by
    // 0 and the next request tries again.
    fOffScrWorld = nullptr;
    fOffScrPixMap = nullptr;
    fOffScreenLocked = false;
    fOffScrWidth = fOffScrHeight = 0;
    const Rect bounds { 0, 0, inHeight, inWidth };
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, kDeepestDevice, &bounds, nullptr, nullptr, useTempMem) != noErr || world == nullptr)
        return false;
    fOffScrWorld = world;
    fOffScrPixMap = GetGWorldPixMap(world);
    fOffScrWidth = inWidth;
    fOffScrHeight = inHeight;
    LockPixels(fOffScrPixMap);
    fOffScreenLocked = true;
    return true;
}

bool COffScreen::UpdateOffScrWorld(SInt16 inWidth, SInt16 inHeight)
{
    bool rebuild = false;
    if (inWidth > fOffScrWidth || inHeight > fOffScrHeight || fOffScrWorld == nullptr) {
        ResetAverage();
        rebuild = true;
    } else {
        fSumWidth += inWidth;
        fSumHeight += inHeight;
        if (++fAverageCount >= kAverageCount) {
            const auto averageWidth = static_cast<SInt16>(fSumWidth / fAverageCount);
            const auto averageHeight = static_cast<SInt16>(fSumHeight / fAverageCount);
            // The buffer shrinks only to a size that still holds the current request. With a
            // buffer 400 wide and thirty requests of 100, the sum 3000 gives an average of 100, so
            // the new width is 100. Had the thirtieth request been 150, it would exceed the
            // average and the width would not start a rebuild.
            if (fOffScrWidth > averageWidth && inWidth <= averageWidth) {
                inWidth = averageWidth;
                rebuild = true;
            }
            if (fOffScrHeight > averageHeight && inHeight <= averageHeight) {
                inHeight = averageHeight;
                rebuild = true;
            }
            ResetAverage();
        }
    }
    if (rebuild)
        return NewOffScrWorld(inWidth, inHeight);
    if (fOffScreenLocked)
        return true;
    // Unlocked pixels may have been purged since the last copy, and a null base address shows it.
    // Pixels that survived are made unpurgeable first and then locked.
    if (GetPixBaseAddr(fOffScrPixMap) == nullptr)
        return NewOffScrWorld(inWidth, inHeight);
    NoPurgePixels(fOffScrPixMap);
    LockPixels(fOffScrPixMap);
    fOffScreenLocked = true;
    return true;
}

bool COffScreen::BeginOffScreen(const Rect& onScrRect)
{
    if (!fHasOffScreen)
        return false;
    PX_CHECK(!(fInUse));
    if (!UpdateOffScrWorld(static_cast<SInt16>(onScrRect.right - onScrRect.left),
            static_cast<SInt16>(onScrRect.bottom - onScrRect.top)))
        return false;
    PX_CHECK(fOffScreenLocked);
    GetGWorld(&fOnScreenPort, &fOnScreenDev);
    // The colours belong to the current port, so they are read before SetGWorld switches to the
    // buffer.
    GetForeColor(&fOnScreenForeRGB);
    GetBackColor(&fOnScreenBackRGB);
    SetGWorld(fOffScrWorld, nullptr);
    fOnScrRect = onScrRect;
    // With the origin moved, drawing code keeps its screen coordinates: for a rectangle at left
    // 40, top 100, that point is the buffer's first pixel.
    SetOrigin(onScrRect.left, onScrRect.top);
    fInUse = true;
    return true;
}

void COffScreen::EndOffScreen(Boolean copyOver)
{
    fInUse = false;
    PX_CHECK(fOffScreenLocked);
    SetGWorld(fOnScreenPort, fOnScreenDev);
    // Without a copy the buffer stays locked, and the next request that fits uses it at once.
    if (!copyOver || fOffScrWorld == nullptr)
        return;
    // CopyBits tints its result with the port's colours unless they are black on white.
    RGBForeColor(&gRGBBlack);
    RGBBackColor(&gRGBWhite);
    Rect source {};
    GetPortBounds(fOffScrWorld, &source);
    // The buffer may be larger than the rectangle, so only the part that was asked for is copied.
    source.right = static_cast<SInt16>(source.left + (fOnScrRect.right - fOnScrRect.left));
    source.bottom = static_cast<SInt16>(source.top + (fOnScrRect.bottom - fOnScrRect.top));
    PixMapHandle screen = fOnScreenPort != nullptr ? GetPortPixMap(fOnScreenPort) : nullptr;
    LockPixels(fOffScrPixMap);
    if (screen != nullptr)
        LockPixels(screen);
    CopyBits(GetPortBitMapForCopyBits(fOffScrWorld), GetPortBitMapForCopyBits(fOnScreenPort), &source, &fOnScrRect,
        srcCopy, nullptr);
    if (screen != nullptr)
        UnlockPixels(screen);
    RGBForeColor(&fOnScreenForeRGB);
    RGBBackColor(&fOnScreenBackRGB);
    PurgeOffScreen();
}

void COffScreen::PurgeOffScreen()
{
    if (fOffScrWorld == nullptr)
        return;
    fOffScreenLocked = false;
    UnlockPixels(fOffScrPixMap);
    AllowPurgePixels(fOffScrPixMap);
}

void COffScreen::Free()
{
    if (fOffScrWorld != nullptr)
        DisposeGWorld(fOffScrWorld);
    fOffScrWorld = nullptr;
    fOffScrPixMap = nullptr;
    fOffScreenLocked = false;
}
