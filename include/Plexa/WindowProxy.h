// The icon in a window's title bar that stands for its document: setting it, dragging it, and showing its path.
#pragma once

#include <Platform/Aliases.h>
#include <Platform/Files.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/WindowTypes.h>

PX_BEGIN_C

/// Set the icon alone; a proxy file stays. The window acquires the icon.
PLEXA_EXPORT OSStatus SetWindowProxyIcon(WindowRef inWindow, IconRef inIcon);
PLEXA_EXPORT OSStatus SetWindowProxyCreatorAndType(
    WindowRef inWindow, OSType inCreator, OSType inType, SInt16 inVolume);

/// The icon that was set, or else the file's, borrowed. errWindowPropertyNotFound when there is neither.
PLEXA_EXPORT OSStatus GetWindowProxyIcon(WindowRef inWindow, IconRef* outIcon);

/// Set the file, whose icon replaces any other. The window keeps its own copy of the alias.
PLEXA_EXPORT OSStatus SetWindowProxyAlias(WindowRef inWindow, AliasHandle inAlias);
PLEXA_EXPORT OSStatus PxWindowSetProxyFSRef(WindowRef inWindow, const FSRef* inRef);
PLEXA_EXPORT OSStatus SetWindowProxyFSSpec(WindowRef inWindow, const FSSpec* inFile);

/// These answer errWindowDoesNotHaveProxy when there is no file. The caller disposes of the alias.
PLEXA_EXPORT OSStatus GetWindowProxyAlias(WindowRef inWindow, AliasHandle* outAlias);
PLEXA_EXPORT OSStatus PxWindowGetProxyFSRef(WindowRef inWindow, FSRef* outRef);
PLEXA_EXPORT OSStatus GetWindowProxyFSSpec(WindowRef inWindow, FSSpec* outFile);

/// Removes the icon and the file.
PLEXA_EXPORT OSStatus RemoveWindowProxy(WindowRef inWindow);

/// Drags the proxy file. errUserWantsToDragWindow when the mouse moves off at once, windowWrongStateErr while the
/// document has unsaved changes, userCanceledErr when the button is released first.
PLEXA_EXPORT OSStatus TrackWindowProxyDrag(WindowRef inWindow, Point inStart);

/// The same in three steps. The region receives the icon's outline; the last step disposes of the drag.
PLEXA_EXPORT OSStatus BeginWindowProxyDrag(WindowRef inWindow, DragRef* outNewDrag, RgnHandle outRgn);
PLEXA_EXPORT OSStatus TrackWindowProxyFromExistingDrag(
    WindowRef inWindow, Point inStart, DragRef inDrag, RgnHandle inDragRgn);
PLEXA_EXPORT OSStatus EndWindowProxyDrag(WindowRef inWindow, DragRef inDrag);

/// Whether a press is a command-click on the title's text.
PLEXA_EXPORT Boolean IsWindowPathSelectClick(WindowRef inWindow, const EventRecord* inEvent);
PLEXA_EXPORT Boolean IsWindowPathSelectEvent(WindowRef inWindow, EventRef inEvent);

/// Pops up the caller's menu, or with NULL the proxy file's path, over the title. userCanceledErr when nothing is
/// chosen. The result, which may be left NULL, has the menu's id in its high half and the item in its low half.
PLEXA_EXPORT OSStatus WindowPathSelect(WindowRef inWindow, MenuRef inMenu, SInt32* outMenuResult);

PX_END_C
