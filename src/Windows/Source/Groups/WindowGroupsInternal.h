// What the rest of the library asks of window groups, beyond their public calls.
#pragma once

#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/WindowGroups.h>

#include <string>

class WindowData;

enum : WindowGroupAttributes {
    kWindowGroupAttrCollapsed = 1u << 31, ///< The public calls neither show nor change it.
    kWindowGroupAttrPlexaCommon = kWindowGroupAttrMoveTogether | kWindowGroupAttrLayerTogether
        | kWindowGroupAttrSharedActivation | kWindowGroupAttrHideOnCollapse,
};

bool IsRootGroup(WindowGroupRef inGroup);

/// The top of the unbroken chain of groups with these attributes, or the group that ends it if that has the name.
WindowGroupRef FindContainingWindowGroup(
    WindowGroupRef inGroup, KyStringRef inGroupName, WindowGroupAttributes inAttributes);

/// Whether a group lies below another. The output, which may be null, gets the last group passed on the way up.
bool IsGroupContainedInGroup(WindowGroupRef inGroup, WindowGroupRef inSomeGroup, WindowGroupRef* outTopmostContained);

/// Whether the window lies directly in the group.
bool IsWindowInGroup(WindowRef inWindow, WindowGroupRef inGroup);

/// These take in the groups below as well.
ItemCount CountWindowsInGroup(WindowGroupRef inGroup);
WindowRef GetFrontWindowOfGroup(WindowGroupRef inGroup, bool inMustBeVisible);
WindowRef GetLastWindowOfGroup(WindowGroupRef inGroup);

/// The first window of a group's section; null for an empty section.
WindowRef SectionHeadOfWindowGroup(WindowGroupRef inGroup);
/// The same for the tier group of a class, which goes to `outGroup` unless that is null.
WindowRef SectionHeadOfWindowClass(WindowClass inClass, WindowGroupRef* outGroup);

/// The place in the whole list, from 1; 0 for a window that is not in it.
UInt32 GetWindowRootIndex(WindowRef inWindow);

/// Whether the owner owns a group that encloses the window.
bool IsWindowOwnedByWindow(WindowRef inWindow, WindowRef inOwner);

/// Whether the window is foremost in the group. The output, which may be null, gets the group that was judged.
bool WindowIsFront(WindowRef inWindow, WindowGroupRef inGroup, WindowGroupRef* outToFrontOfGroup);

/// Hide the windows that go with a window that collapses, and bring them back.
void HideOwnedWindows(WindowRef inWindow);
void ShowOwnedWindows(WindowRef inWindow);
void HideGroupedWindows(WindowRef inWindow);
void ShowGroupedWindows(WindowRef inWindow);

/// The window that the others of a move-together group follow on the server.
OSStatus SetWindowGroupMovementParent(WindowGroupRef inGroup, WindowRef inParent);
WindowRef GetWindowGroupMovementParent(WindowGroupRef inGroup);

/// The group's reference and quoted name; the second call prints them after a label, to the standard error stream.
std::string GetGroupDescription(WindowGroupRef inGroup);
void PrintGroupAndName(WindowGroupRef inGroup, const char* inLabel);
