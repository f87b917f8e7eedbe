// COffScreen, the one offscreen pixel buffer that lines redrawn in place are erased and drawn into before they are
// copied to the screen in one step. It is kept between uses and rebuilt only when a request outgrows it, when its
// pixels went, or when the last requests show it larger than needed.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include <Platform/SketchaPixels.h>

/// The number of fitting requests averaged before the buffer may shrink.
constexpr SInt16 kAverageCount = 30;

class COffScreen {
public:
    void IOffScreen(Boolean permitOffscreen);
    void UseOffscreen(Boolean inUse) { fHasOffScreen = inUse; }
    /// True when what follows draws into the buffer, which then has the screen rectangle's coordinates.
    bool BeginOffScreen(const Rect& onScrRect);
    /// Back to the screen; with copyOver the buffer goes to the rectangle.
    void EndOffScreen(Boolean copyOver);
    void PurgeOffScreen();
    void Free();

    SInt16 GetWidth() const { return fOffScrWidth; }
    SInt16 GetHeight() const { return fOffScrHeight; }
    Boolean IsLocked() const { return fOffScreenLocked; }

private:
    bool UpdateOffScrWorld(SInt16 inWidth, SInt16 inHeight);
    bool NewOffScrWorld(SInt16 inWidth, SInt16 inHeight);
    void ResetAverage();

    Boolean fHasOffScreen = false;
    CGrafPtr fOnScreenPort = nullptr;
    GDHandle fOnScreenDev = nullptr;
    GWorldPtr fOffScrWorld = nullptr;
    PixMapHandle fOffScrPixMap = nullptr;
    Boolean fOffScreenLocked = false;
    RGBColor fOnScreenForeRGB {};
    RGBColor fOnScreenBackRGB {};
    Rect fOnScrRect {};
    SInt32 fOnScrCtr = 0;
    RgnHandle fMaskRgn = nullptr;
    SInt16 fOffScrHeight = 0;
    SInt16 fOffScrWidth = 0;
    // Thirty requests of large rectangles would pass 16 bits.
    SInt32 fSumWidth = 0;
    SInt32 fSumHeight = 0;
    SInt16 fAverageCount = 0;
    SInt8 fInUse = false;
};

/// The buffer that every engine shares.
extern COffScreen gOffScreen;
