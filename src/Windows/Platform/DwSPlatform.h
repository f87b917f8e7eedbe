// What a window object asks of its server window.
#pragma once

#include <Platform/DwSTypes.h>
#include <Plexa/Windows.h>

#include <span>
#include <vector>

class WindowData;

/// Holds screen updates back until the end of the scope: from the start, or from the first call of Begin.
class [[nodiscard]] UpdateHold {
public:
    enum When {
        kWhenNeeded,
        kNow
    };

    explicit UpdateHold(When inWhen = kWhenNeeded)
    {
        if (inWhen == kNow)
            Begin();
    }
    UpdateHold(const UpdateHold&) = delete;
    ~UpdateHold()
    {
        if (fIsHolding)
            EnableScreenUpdates();
    }

    void Begin()
    {
        if (!fIsHolding)
            DisableScreenUpdates();
        fIsHolding = true;
    }

private:
    bool fIsHolding = false;
};

/// Reserved: a platform window takes no attributes yet.
typedef UInt32 PlatformWindowAttributes;
constexpr PlatformWindowAttributes kPlatformWindowNoAttributes = 0;

/// Makes the server window of the port's bounds: memFullErr when the server could not hold its pixels.
OSStatus CreatePlatformWindow(WindowData* inWindow, const Rect* inGlobalBounds, PlatformWindowAttributes inAttributes);
/// Whether the server can hold the pixels of a window whose structure has that size in points.
bool CanServerHoldWindow(const WindowData* inWindow, PxSize inStructureSize);
OSStatus AttachPlatformWindow(WindowData* inWindow, UInt32 inServerWindow);
void DisposePlatformWindow(WindowData* inWindow);
/// The window keeps no server window, and its ports stay where they are on the screen. One that the window made for
/// itself is released; one that came from elsewhere is left to its owner.
void LeavePlatformWindow(WindowData* inWindow);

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

/// Orders that go to the server in one call.
class OrderBatch {
public:
    /// Takes the room for this many orders at once, so that adding them cannot run out of memory.
    void Reserve(size_t inCount);
    void Add(DwSWindowID inWindow, DwSOrderOp inOp, DwSWindowID inOther = kDwSNullWindowID);

    /// Adds the order that puts a window in its place, counting the windows of this batch as ordered in already.
    /// False when the window does not belong on the screen.
    bool AddInPlace(WindowData* inWindow);

    bool IsEmpty() const { return fWindows.empty(); }
    bool OrdersIn(DwSWindowID inWindow) const;
    /// Sends the orders and empties the batch, which keeps its room.
    void Send();

private:
    std::vector<DwSWindowID> fWindows;
    std::vector<DwSOrderOp> fOps;
    std::vector<DwSWindowID> fOthers;
};

/// The most orders that showing or hiding one window adds to a batch.
constexpr size_t kShowHideOrdersPerWindow = 2;

/// ShowHidePlatformWindows with a batch that already holds the room for the windows' orders, so that a change of
/// visibility made in the list first cannot be kept off the screen for lack of memory.
OSStatus ShowHidePlatformWindows(std::span<WindowData* const> inWindows, OrderBatch& ioBatch);

/// Orders a run of the list behind a window, or for null at the front. A move of the list takes the room for the
/// run's orders in a batch before it changes the list, so that the server cannot be left behind for lack of memory.
OSStatus ReorderPlatformWindows(std::span<WindowData* const> inWindows, WindowData* inBehind, bool inUpdateRotatable);
OSStatus ReorderPlatformWindows(
    std::span<WindowData* const> inWindows, WindowData* inBehind, bool inUpdateRotatable, OrderBatch& ioBatch);

/// The order that puts a window in its place, or false when it does not belong on the screen. With no window above
/// given, the list supplies it.
bool DetermineDwSOrderOpAndWindow(
    WindowData* inWindow, WindowData* inWindowAbove, DwSOrderOp* outOp, DwSWindowID* outWindowID);
OSStatus SortWindowIntoGlobalList(DwSConnectionID inConnection, WindowData* inWindow);
OSStatus RemoveWindowFromGlobalList(DwSConnectionID inConnection, WindowData* inWindow);

/// Fades windows in or out. When the time is up, the procedure is called for each that has a server window, from a
/// timer in the given mode; answers how many calls are still to come. A fade that memory is too short to start
/// orders the windows without fading them and makes its calls at once: then none is to come.
using FadeCompleteProc = void (*)(DwSWindowID inWindow, void* inUserData);
UInt16 FadePlatformWindows(UInt16 inCount, const WindowRef* inWindows, float inSeconds, UInt32 inFramesPerSecond,
    KyStringRef inMode, bool inShow, FadeCompleteProc inProc, void* inUserData);

/// Give server windows the levels of a group. The first tells whether the level in use changed.
bool SyncPlatformWindowLevel(WindowData* inWindow, WindowGroupRef inGroup, bool inCurrentLevelOnly);
void SyncWindowLevelsInGroup(WindowGroupRef inGroup, bool inCurrentLevelOnly);
void SyncWindowGroupLevelsOnActivationChange();
DwSWindowLevel GetWindowLevelFromWindow(const WindowData* inWindow);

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
/// Puts the content port of a window whose ports draw into its server window where its content lies in the structure.
void PlacePortInStructure(const WindowData* inWindow);
void SetPlatformWindowOpaqueShape(WindowData* inWindow);
void ClipPlatformWindow(WindowData* inWindow, RgnHandle inWindowRegion);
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

/// Whether any part of the window starts a drag.
bool IsWindowDraggable(WindowData* inWindow);

/// Marks a window as following a parent on the server, or for null as standing alone.
void SetPlatformWindowAttached(WindowData* inWindow, WindowData* inParent);
void SetPlatformWindowTag(WindowData* inWindow, UInt32 inTag);
void ClearPlatformWindowTag(WindowData* inWindow, UInt32 inTag);
void SetWindowIgnoredForFrontWindow(WindowData* inWindow);

/// Makes every pixel of the window black, with this alpha.
OSStatus FillWindowAlphaChannel(WindowRef inWindow, float inAlpha);

/// From pixels to points, for a window that the library scales.
void UnscaleWindowRect(WindowRef inWindow, Rect* ioRect);

/// Brings the window object to where the server has the window. The output may be null.
OSStatus SyncWindowDataWithDwAfterMove(WindowData* inWindow, bool* outDidMove);

void BindPortToDwWindow(CGrafPtr inPort, DwSWindowID inWindow, Point inOrigin);
void UnbindFromPlatformWindow(WindowData* inWindow);
void SetPortLocation(CGrafPtr inPort, SInt16 inX, SInt16 inY);

/// The server's counters for the whole connection, as rates since the last call.
void GetPlatformWindowPerformanceData(
    WindowData* inWindow, float* outUpdateRate, float* outPixelRate, float* outContextSwitches, float* outCalls);
