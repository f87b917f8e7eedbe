// What the parts of the menu bar ask of each other.
#pragma once

#include "Menus/Source/MenuBarInternal.h"

#include <Platform/Processes.h>
#include <Plexa/WindowTypes.h>

/// The window server's tags that the bar and the menus give their windows.
enum : UInt32 {
    kWindowTagOpenMenu = 13,
    kWindowTagHiddenInBackground = 14,
    kWindowTagMenuBar = 16,
    kWindowTagOfBackgroundProcess = 23,
    kWindowTagMenuSystem = 26,
};

constexpr WindowAttributes kViewMenuWindowAttributes =
    kWindowNoConstrainAttribute | kWindowFrameworkScaledAttribute | kWindowCompositingAttribute;

inline constexpr ProcessSerialNumber kThisProcess { 0, kCurrentProcess };

/// The strip at the top of the main screen, whether or not the bar shows.
Rect GetMenuBarRect();

/// Whether the bar is drawn only while this process owns it, as it must be in a window that processes share.
bool UseSharedMenuBar();

/// Tells the window server of the bar's window, once. Returns whether it had been told before.
bool RegisterMenuBar();
bool IsMenuBarRegistered();

/// Tells the window server where status items may stand.
void SetMenuBarLimits();

void InitializeMenuBarValidationLate();
void InvalMenuBarLayout();
void _SetMenuBarValid();

/// Whether the bar's view exists and waits to be drawn.
bool IsMenuBarViewInvalid();

/// Draws the bar if it was made invalid since, unless a validation is under way already.
void ValidateMenuBar();
void ClearMenuBarObscured();

/// While any process tracks a menu, a bar that shows itself automatically stays up.
extern bool sPreventHidingMenuBar;
void EnsureTrackingListeners();
void RemoveTrackingListeners();

bool IsMenuBarWindowOrderedIn();
void HideMenuBarWindow(bool inAnimate);

/// Slides the bar's window down onto the screen, or up and off it, and returns when it is there.
void AnimateBar(UInt32 inServerWindow, bool inShow, bool inFast);

void EnableBarAutoShow();
void DisableBarAutoShow();

constexpr bool IsMenuBarHiddenInMode(SystemUIMode inMode)
{
    return inMode == kUIModeAllHidden || inMode == kUIModeAllSuppressed;
}

inline SystemUIOptions CurrentUIOptions()
{
    SystemUIOptions options = 0;
    GetSystemUIMode(nullptr, &options);
    return options;
}

/// Whether a root that a caller names is null, or a menu that a bar view shows.
bool IsValidBarRoot(MenuRef inRootMenu);

bool AreStandardSystemMenusAllowed();
bool FindAndAddAppMenuItems(MenuData* inMenuList);
