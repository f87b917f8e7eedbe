// The calls on the display, its picture and the standard window levels.

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "WindowServer/Dictionaries.h"
#include "WindowServer/Server.h"
#include "WindowServer/WindowSurface.h"

#include <cstring>

using namespace WindowServer;

namespace {

// Answers for the one main display: its bounds, its mode, its pixels and the window levels.
// DisplayBox and ScreenSurface connect to the host before they ask the screen, so that the host's
// size counts. They lock the server themselves and are also called by functions that already hold
// the lock, so LockedServer has to let a thread lock again.
constexpr SInt32 kBitsPerPixel = 32;

/// By key. Room is left between neighbours for the levels that window groups make up.
constexpr DwWindowLevel kLevels[] = {
    -4000, // base
    -3000, // minimum
    -2000, // desktop
    -20,   // backstop menu
    0,     // normal
    4,     // floating
    10,    // torn-off menu
    30,    // launcher bar
    40,    // main menu
    44,    // status
    8,     // modal panel
    100,   // pop-up menu
    400,   // dragging
    1000,  // screen saver
    4000,  // maximum
    300,   // overlay
    200,   // help
    20,    // utility
};

/// The display's size is the host's to say.
PixelBox DisplayBox()
{
    const LockedServer server;
    server->ConnectToHost();
    return server->screen.Bounds();
}

}

std::shared_ptr<Surface> WindowServer::ScreenSurface()
{
    const LockedServer server;
    server->ConnectToHost();
    return server->screen.Picture();
}

DwDirectDisplayID DwMainDisplayID()
{
    return kMainDisplay;
}

DwRect DwDisplayBounds(DwDirectDisplayID inDisplay)
try {
    return ToRect(inDisplay == kMainDisplay ? DisplayBox() : PixelBox {});
}
PX_CATCH(DwRect {})

KyDictionaryRef DwDisplayCurrentMode(DwDirectDisplayID inDisplay)
try {
    static Immortal<std::pair<PixelBox, Ref<KyDictionaryRef>>> sMode;
    if (inDisplay != kMainDisplay)
        return nullptr;
    const LockedServer lock;
    // The dictionary is rebuilt only when the box changes. The caller gets it without a reference
    // of its own, and the next change of size releases it here.
    if (const PixelBox box = DisplayBox(); box != sMode->first) {
        *sMode = { box,
            MakeDictionary({ { kDwDisplayWidth, MakeNumber(box.Width()) },
                { kDwDisplayHeight, MakeNumber(box.Height()) }, { kDwDisplayBitsPerPixel, MakeNumber(kBitsPerPixel) },
                { kDwDisplayRefreshRate, MakeNumber(Screen::kRefreshRate) } }) };
    }
    return sMode->second;
}
PX_CATCH(nullptr)

Boolean DwDisplayIsCaptured(DwDirectDisplayID)
{
    return false;
}

void DwDisplayDefaultVisualBell()
try {
    constexpr double kSeconds = 0.3;
    constexpr float kBrightness = 0.6f;
    const LockedServer server;
    const Region everything = server->screen.Bounds();
    // The flash is an ordinary layer over the whole screen that carries the start and length of
    // its fade, so the call returns without waiting for it to end.
    const Layer flash { .level = kLevels[kDwMaximumWindowLevelKey],
        .shape = everything,
        .backed = everything,
        .alpha = kBrightness,
        .fade = Fade { Now(), kSeconds } };
    server->screen.Insert(std::make_shared<Layer>(flash), kDwSOrderAbove);
}
PX_CATCH()

DwSError DwDisplayRegisterReconfigurationCallback(DwDisplayReconfigurationCallBack inCallback, void* inUserData)
try {
    if (inCallback == nullptr)
        return kDwSErrorIllegalArgument;
    LockedServer()->displayListeners.emplace_back(inCallback, inUserData);
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSReadScreenPixels(SInt32 inLeft, SInt32 inTop, SInt32 inWidth, SInt32 inHeight, UInt32* outPixels)
try {
    // The sides are checked before they are multiplied or used to fill the buffer.
    if (outPixels == nullptr || std::min(inWidth, inHeight) < 0 || std::max(inWidth, inHeight) > Surface::kMaximumSide)
        return kDwSErrorIllegalArgument;
    // Whatever part of the box lies off the screen keeps this 0.
    std::fill_n(outPixels, size_t(inWidth) * inHeight, 0);

    const LockedServer lock;
    const auto picture = ScreenSurface();
    // With a left of -10 and a width of 100, wanted spans -10 to 90 and box 0 to 90, so each row
    // is copied from column 0 of the screen to column 10 of the output.
    const PixelBox wanted = PixelBox { 0, 0, inWidth, inHeight }.Offset(ToPixel(inLeft), ToPixel(inTop));
    const PixelBox box = wanted.Intersection(picture->Bounds());
    for (int y = box.top; y < box.bottom && !box.IsEmpty(); ++y)
        std::copy_n(picture->Row(y) + box.left, box.Width(),
            outPixels + size_t(y - wanted.top) * inWidth + (box.left - wanted.left));
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSWriteScreenToPNG(const char* inPath)
try {
    if (inPath == nullptr)
        return kDwSErrorIllegalArgument;
    // Held until the file is written, so that the picture does not change while cairo reads it.
    const LockedServer lock;
    return SuccessIf(Cairo::cairo_surface_write_to_png(WrapForCairo(*ScreenSurface()), inPath) == CAIRO_STATUS_SUCCESS,
        kDwSErrorFailure);
}
PX_CATCH(kDwSErrorFailure)

void DwSSynchronizeDisplay()
try {
    Host* const host = LockedServer()->host.get();
    if (host != nullptr)
        host->ShowFrame();
    else
        LockedServer()->screen.Picture();
}
PX_CATCH()

DwWindowLevel DwWindowLevelForKey(DwWindowLevelKey inKey)
try {
    // A key outside the table, such as -1, gets the normal level.
    return kLevels[inKey >= 0 && inKey < std::ssize(kLevels) ? inKey : kDwNormalWindowLevelKey];
}
PX_CATCH(DwWindowLevel {})
