// What a window object asks of its server window.
#pragma once

#include <Plexa/WindowTypes.h>

class WindowData;

OSStatus CreatePlatformWindow(WindowData* inWindow, const Rect* inGlobalBounds, UInt32 inAttributes);
OSStatus AttachPlatformWindow(WindowData* inWindow, UInt32 inServerWindow);
void DisposePlatformWindow(WindowData* inWindow);

void GetPlatformWindowBounds(UInt32 inServerWindow, Rect* outBounds);
void GetPlatformWindowBoundsAsSkRect(WindowData* inWindow, Rect* outBounds);
WindowData* GetWindowObjectFromPlatformWindow(UInt32 inServerWindow);
WindowRef GetWindowFromPlatformWindow(UInt32 inServerWindow);

/// The window of the process under a global point and, when asked for, the part.
void FindPlatformWindow(Point inGlobalPoint, WindowRef* outWindow, WindowPartCode* outPart);

/// Make the server's order follow the list and the windows' visibility.
OSStatus ShowHidePlatformWindows(ItemCount inCount, WindowData* const* inWindows);
OSStatus ReorderPlatformWindow(WindowData* inWindow);
bool IsWindowOrderedIn(WindowData* inWindow);

/// Suspends ordering on the server. The calls nest.
void DisableDwOrdering();
void EnableDwOrdering();
bool IsDwOrderingEnabled();
bool IsDwOrderingEnabledForWindow(WindowData* inWindow);

void MovePlatformWindow(WindowData* inWindow, SInt16 inGlobalH, SInt16 inGlobalV, bool inStructureRelative);
void ActivatePlatformWindow(WindowData* inWindow, bool inActive);

/// Null stands for the best window of the list.
void SetFrontPlatformWindow(WindowData* inWindow, bool inAllowNull);

bool IsAppHidden();
void HandleAppShowHide(bool inShow);

/// Sends the shapes after the regions have changed. The point is the structure's top left.
OSStatus ResetPlatformWindowShape(WindowData* inWindow, SInt16 inGlobalLeft, SInt16 inGlobalTop);
void SetPlatformWindowOpaqueShape(WindowData* inWindow);
void ClipPlatformWindow(WindowData* inWindow, RgnHandle inGlobalRegion);
OSStatus FigLeafPlatformWindow(WindowData* inWindow);
OSStatus CalculatePlatformWindowVisibleRegion(WindowData* inWindow);
OSStatus SyncPlatformWindowAsyncDragRegion(WindowData* inWindow);

void AdjustPlatformWindowShadows(WindowData* inWindow, bool inHilited);
void SetWindowShadowEnabled(WindowData* inWindow, bool inEnabled);
void SyncPlatformWindowTitle(WindowData* inWindow, KyStringRef inTitle);
void SetPlatformWindowOpacity(WindowData* inWindow, bool inOpaque);
bool IsPlatformWindowOpaque(WindowData* inWindow);
void SetPlatformWindowAvailability(WindowData* inWindow);
void SetWindowUtilityBehavior(WindowData* inWindow, bool inUtility);
void SetWindowOpaqueForEvents(WindowData* inWindow, bool inOpaque);
void SetWindowIgnoredForEvents(WindowData* inWindow, bool inIgnored);
void SetWindowCycles(WindowData* inWindow, bool inCycles);
OSStatus ReleasePlatformWindowBackingStoreOnOrderOut(WindowData* inWindow, bool inRelease);

/// The server drags a window by itself between these two.
void HandleWindowWillMove(WindowRef inWindow);
void HandleWindowMoveCompleted(WindowRef inWindow);

/// The shortest time between two flushes.
void SetPlatformFlushTimeout(EventTime inTimeout);

/// While set, a pass of the run loop does not put its flush off. Returns the old value.
bool SwapPlatformFlushRequired(bool inRequired);
