// The listeners for the system's interface mode, which exist only while a window needs them.

#include "Windows/Source/WindowListeners.h"

#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowVisibility.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/MenuBar.h>
#include <Plexa/SystemUIMode.h>

namespace {

/// A handler on the application that is installed while its count is above 0.
class ModeListener {
public:
    explicit constexpr ModeListener(EventHandlerUPP inHandler)
        : fHandler(inHandler)
    {
    }

    bool IsInstalled() const { return fInstalled != nullptr; }

    void Count(bool inAdded)
    {
        static constexpr EventTypeSpec kEvents[] = { { kEventClassApplication, kEventAppSystemUIModeChanged } };
        // A removal that was never counted is reported and refused: a count left below 0 would keep the handler
        // away from the next window that needs it.
        PX_REQUIRE_AS(inAdded || fCount > 0, "sCount >= 0", nullptr);
        fCount += inAdded ? 1 : -1;
        if (fCount == 0)
            PX_VERIFY(RemoveEventHandler(std::exchange(fInstalled, nullptr)));
        else if (!IsInstalled())
            InstallToolboxHandler(GetApplicationEventTarget(), fHandler, kEvents, nullptr, &fInstalled);
    }

private:
    const EventHandlerUPP fHandler;
    EventHandlerRef fInstalled = nullptr;
    SInt32 fCount = 0;
};

bool sFullScreenMode = false;

OSStatus FullScreenHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    const auto mode = GetParamOrZero<UInt32>(inEvent, kEventParamSystemUIMode);
    const bool isFullScreen = mode == kUIModeAllHidden || mode == kUIModeAllSuppressed;

    // The flag is off while the windows change, so that its reason neither holds them back nor is taken from them.
    const bool wasFullScreen = std::exchange(sFullScreenMode, false);
    ShowHideWindows(kAllWindowClasses, !wasFullScreen, kWindowHideOnFullScreenAttribute, kWindowLatentVisibleFullScreen,
        !isFullScreen);
    sFullScreenMode = isFullScreen;
    return noErr;
}

OSStatus UIModeChangedHandler(EventHandlerCallRef, EventRef, void*)
{
    NewEvent event(kEventClassWindow, kEventWindowCollapsableChanged);
    PX_REQUIRE_AS(event.Status() == noErr,
        "CreateEvent( NULL, kEventClassWindow, kEventWindowCollapsableChanged, 0, 0, &event ) == 0 ",
        "CouldntCreateEvent", eventNotHandledErr);
    event.With(kEventParamCollapsingAllowed, _PxWindowIsCollapsingAllowed());
    ForEachSurvivingWindow([&](WindowData* inWindow) {
        if (inWindow->IsBackedByView() && inWindow->HasAttribute(kWindowCollapseBoxAttribute))
            event.Notify(inWindow->GetEventTarget());
    });
    return eventNotHandledErr;
}

constinit ModeListener sFullScreenListener(FullScreenHandler);
constinit ModeListener sCollapsableListener(UIModeChangedHandler);

}

void InstallMenuBarListeners()
{
    if (!sFullScreenListener.IsInstalled())
        sFullScreenMode = !IsMenuBarVisible();
    sFullScreenListener.Count(true);
}

void RemoveMenuBarListeners()
{
    sFullScreenListener.Count(false);
}

bool InFullScreenMode()
{
    return sFullScreenMode;
}

void UpdateCollapsableCount(bool inAdded)
{
    sCollapsableListener.Count(inAdded);
}
