// The front window of a class, and showing and hiding windows in a batch for a latent reason.
#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowVisibility.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/WindowOrder.h>

namespace {

// Finds the first window in list order that fits a class and, if asked, counts as shown, and shows
// or hides all windows of a class together. The searches share this test. A batch records a latent
// reason on each window it hides, and the opposite batch shows only the windows that carry that
// reason, so a window the application hid itself stays hidden. The floating windows use this with
// a flag kept in the window context.
bool Matches(const WindowData* inWindow, WindowClass inClass, bool inMustBeVisible)
{
    return (inClass == kAllWindowClasses || inWindow->GetClass() == inClass)
        && (!inMustBeVisible || WindowCountsAsShown(inWindow));
}

WindowData* FindWindowOfClassFrom(WindowData* inStart, WindowClass inClass, bool inMustBeVisible)
{
    return FindWindowFrom(
        inStart, [&](const WindowData* inWindow) { return Matches(inWindow, inClass, inMustBeVisible); });
}

/// These two change the latent reasons, and tell whether the window has to be shown or hidden.
bool LiftReason(WindowData* ioWindow, WindowLatentVisibility inReason, bool inHasAttribute)
{
    // A window without the reason was not hidden by this batch, so it is left alone.
    if ((ioWindow->GetLatentVisible() & inReason) != inReason)
        return false;
    ioWindow->ChangeLatentVisible(0, inReason);
    return inHasAttribute;
}

bool AddReason(WindowData* ioWindow, WindowLatentVisibility inReason, bool inHasAttribute)
{
    // A window that is hidden without any latent reason was hidden on purpose. Giving it one would
    // make the next showing bring it up.
    if (!inHasAttribute || (!ioWindow->IsVisible() && ioWindow->GetLatentVisible() == 0))
        return false;
    ioWindow->ChangeLatentVisible(inReason, 0);
    // A window already hidden for another reason gets this one as well, but needs no hiding.
    return ioWindow->IsVisible();
}

}

bool WindowCountsAsShown(const WindowData* inWindow)
{
    // Hiding the application therefore doesn't change which window counts as front. A window that
    // also has another reason, such as a hidden floater's, does not count.
    return inWindow->IsVisible()
        || WindowIsInvisibleOnlyForThisReason(inWindow->GetLatentVisible(), kWindowLatentVisibleAppHidden);
}

WindowRef FrontWindow()
try {
    // The menu bar is passed over, but menu windows are not.
    return GetWindowRefOrNULL(FindWindowFrom(GetFirstWindowData(), [](const WindowData* inWindow) {
        return inWindow->GetClass() != kMenuBarWindowClass && WindowCountsAsShown(inWindow);
    }));
}
PX_CATCH(nullptr)

WindowData* FrontWindowOfClassIn(WindowClass inClass, WindowContext* inContext, bool inMustBeVisible)
{
    PX_CHECK(ValidWindowClass(inClass));
    return FindWindowOfClassFrom(inContext->GetWindowListHead(), inClass, inMustBeVisible);
}

WindowRef GetFrontWindowOfClass(WindowClass inClass, Boolean inMustBeVisible)
try {
    // A particular class is looked for in the current context's list only, while the search
    // through all classes starts at the first window data.
    if (inClass != kAllWindowClasses)
        return GetWindowRefOrNULL(FrontWindowOfClassIn(inClass, GetCurrentWindowContext(), inMustBeVisible));

    const bool skipsMenus = ShouldIgnoreMenuWindowsInGetFrontWindowOfClass();
    return GetWindowRefOrNULL(FindWindowFrom(GetFirstWindowData(), [&](const WindowData* inWindow) {
        const bool isMenu = inWindow->GetClass() == kMenuWindowClass || inWindow->GetClass() == kMenuBarWindowClass;
        return !(skipsMenus && isMenu) && Matches(inWindow, inClass, inMustBeVisible);
    }));
}
PX_CATCH(nullptr)

WindowRef GetNextWindowOfClass(WindowRef inWindow, WindowClass inClass, Boolean inMustBeVisible)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetNextWindowOfClass_InvalidWindowPtr", nullptr);
    return GetWindowRefOrNULL(FindWindowOfClassFrom(data->GetNextWindow(), inClass, inMustBeVisible));
}
PX_CATCH(nullptr)

OSStatus ShowHideWindows(WindowClass inClass, bool inCurrentVisibility, WindowAttributes inHideAttribute,
    WindowLatentVisibility inReason, bool inShow)
{
    // A repeated request ends here, before it can add or lift a reason twice.
    if (inCurrentVisibility == inShow)
        return noErr;

    UpdateHold hold;
    ForEachSurvivingWindow([&](WindowData* ioWindow) {
        // With kWindowNoAttributes this compares 0 with 0, so all windows of the class qualify.
        const bool hasAttribute = (ioWindow->GetAttributes() & inHideAttribute) == inHideAttribute;
        // Visibility is not asked for here, since a showing batch has to find hidden windows.
        if (Matches(ioWindow, inClass, false) && (inShow ? LiftReason : AddReason)(ioWindow, inReason, hasAttribute)) {
            // The hold begins at the first window that really changes, so a batch that changes
            // nothing holds no updates.
            hold.Begin();
            ShowHide(ioWindow->GetWindowRef(), inShow);
        }
    });
    return noErr;
}

OSStatus ShowFloatingWindows()
try {
    // The exchange sets the flag and yields its old value, which tells ShowHideWindows whether
    // there is anything to do.
    const bool wereVisible = std::exchange(GetCurrentWindowContext()->floatingWindowsVisible, true);
    ShowHideWindows(kFloatingWindowClass, wereVisible, kWindowNoAttributes, kWindowLatentVisibleFloater, true);
    ActivateFloatingWindows();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus HideFloatingWindows()
try {
    bool& areVisible = GetCurrentWindowContext()->floatingWindowsVisible;
    // The flag is cleared only after the hiding, as its old value is needed here, but before the
    // activation that follows.
    ShowHideWindows(kFloatingWindowClass, areVisible, kWindowNoAttributes, kWindowLatentVisibleFloater, false);
    areVisible = false;
    ActivateFloatingWindows();
    return noErr;
}
PX_CATCH(memFullErr)

Boolean AreFloatingWindowsVisible()
try {
    return GetCurrentWindowContext()->floatingWindowsVisible;
}
PX_CATCH(false)

Boolean AreFloatingWindowsActive()
{
    return false;
}
