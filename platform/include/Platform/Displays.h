// The display that the window server draws on, the standard window levels, and pictures of the screen.
#pragma once

#include <Platform/DwSTypes.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

typedef UInt32 DwDirectDisplayID;
enum PX_TYPED(DwDirectDisplayID) {
    kDwNullDirectDisplay = 0
};

PLEXA_EXPORT DwDirectDisplayID DwMainDisplayID(void);
/// In pixels; the zero rectangle for an unknown display.
PLEXA_EXPORT DwRect DwDisplayBounds(DwDirectDisplayID inDisplay);

#define kDwDisplayWidth KYSTR("Width")
#define kDwDisplayHeight KYSTR("Height")
#define kDwDisplayBitsPerPixel KYSTR("BitsPerPixel")
#define kDwDisplayRefreshRate KYSTR("RefreshRate")

/// Numbers under the keys above; borrowed until the display changes. Null for an unknown display.
PLEXA_EXPORT KyDictionaryRef DwDisplayCurrentMode(DwDirectDisplayID inDisplay);
/// Whether a process has taken the display for itself, which none can.
PLEXA_EXPORT Boolean DwDisplayIsCaptured(DwDirectDisplayID inDisplay);
/// Flashes the screen.
PLEXA_EXPORT void DwDisplayDefaultVisualBell(void);

typedef void (*DwDisplayReconfigurationCallBack)(DwDirectDisplayID inDisplay, void* inUserData);

/// The callback runs from the main run loop after the display's size changed, in the order of registration.
PLEXA_EXPORT DwSError DwDisplayRegisterReconfigurationCallback(
    DwDisplayReconfigurationCallBack inCallback, void* inUserData);

/// Copies a rectangle of the screen into rows of opaque pixels, alpha in the high byte. What is off the screen is 0.
PLEXA_EXPORT DwSError DwSReadScreenPixels(
    SInt32 inLeft, SInt32 inTop, SInt32 inWidth, SInt32 inHeight, UInt32* outPixels);
/// Writes the screen as a PNG file; kDwSErrorFailure when the file cannot be written.
PLEXA_EXPORT DwSError DwSWriteScreenToPNG(const char* inPath);

/// Returns once all that was flushed is on the display.
PLEXA_EXPORT void DwSSynchronizeDisplay(void);

typedef SInt32 DwWindowLevel;
typedef SInt32 DwWindowLevelKey;
enum PX_TYPED(DwWindowLevelKey) {
    kDwBaseWindowLevelKey = 0,
    kDwMinimumWindowLevelKey = 1,
    kDwDesktopWindowLevelKey = 2,
    kDwBackstopMenuLevelKey = 3,
    kDwNormalWindowLevelKey = 4,
    kDwFloatingWindowLevelKey = 5,
    kDwTornOffMenuWindowLevelKey = 6,
    kDwQuayloWindowLevelKey = 7,
    kDwMainMenuWindowLevelKey = 8,
    kDwStatusWindowLevelKey = 9,
    kDwModalPanelWindowLevelKey = 10,
    kDwPopUpMenuWindowLevelKey = 11,
    kDwDraggingWindowLevelKey = 12,
    kDwScreenSaverWindowLevelKey = 13,
    kDwMaximumWindowLevelKey = 14,
    kDwOverlayWindowLevelKey = 15,
    kDwHelpWindowLevelKey = 16,
    kDwUtilityWindowLevelKey = 17,
};

/// Needs no connection. An unknown key gives the normal level, which is 0.
PLEXA_EXPORT DwWindowLevel DwWindowLevelForKey(DwWindowLevelKey inKey);

PX_END_C
