// The puff of smoke where an item dragged out of a toolbar vanishes: the five frames of a strip, one after the
// other, in a small window of its own.

#include "Events/EventsCore/EventLoopInternal.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/Clock.h>
#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Platform/SketchaContexts.h>
#include <Plexa/Private/ToolbarPrivate.h>
#include <Plexa/Windows.h>

namespace {

constexpr int kPoofFrames = 5;
constexpr EventTime kFrameDuration = 1.0 / 15;

}

// Blocks the caller while it plays: five frames of a fifteenth of a second take about a third of a
// second.
void _PxToolbarPoof(Point inCenter)
try {
    const auto image = Adopted(PlexkitGetFrameworkImage(KYSTR("ToolbarPoof"), KYSTR("png")));
    PX_REQUIRE(image != nullptr, "NoPoofImage");
    const auto width = static_cast<SInt16>(DwImageGetWidth(image));
    const auto height = static_cast<SInt16>(DwImageGetHeight(image));
    // The strip holds its frames side by side, so a picture 500 wide gives a window 100 wide.
    const SInt16 frameWidth = width / kPoofFrames;
    Rect bounds {};
    bounds.top = static_cast<SInt16>(inCenter.v - height / 2);
    bounds.left = static_cast<SInt16>(inCenter.h - frameWidth / 2);
    bounds.bottom = static_cast<SInt16>(bounds.top + height);
    bounds.right = static_cast<SInt16>(bounds.left + frameWidth);
    WindowRef window = nullptr;
    PX_REQUIRE(CreateNewWindow(kOverlayWindowClass, kWindowNoAttributes, &bounds, &window) == noErr, "CantMakeWindow");
    {
        // The inner scope lets go of the context before the window that it draws into is disposed
        // of.
        Ref<DwContextRef> context;
        CreateDwContextForPort(GetWindowPort(window), context.Out());
        ShowWindow(window);
        DwRect strip = DwRectMake(0, 0, width, height);
        // Without a context no frame is drawn, but the window is still disposed of.
        for (int frame = 0; context != nullptr && frame < kPoofFrames; ++frame) {
            // Wipes the last frame, which would otherwise show through the clear parts of the
            // next.
            DwContextClearRect(context, strip);
            DwContextDrawImage(context, strip, image);
            // The drawing must reach the screen before the wait begins.
            DwContextFlush(context);
            UInt32 ticks = 0;
            Delay(EventTimeToTicks(kFrameDuration), &ticks);
            // The whole strip is drawn each time and slides left by one frame, so the window's
            // edges cut out the current one.
            strip.origin.x -= frameWidth;
        }
    }
    DisposeWindow(window);
}
PX_CATCH()
