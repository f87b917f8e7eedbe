// Following the mouse while the user drags or resizes a window.
#pragma once

#include "Windows/Source/WindowData.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/DwSEventRecord.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/ThemeVariants.h>

#include <optional>

/// Lives for one tracking, and sends the started event as it is made. Bounds are those of the structure.
class TWindowTracker {
public:
    TWindowTracker(const TWindowTracker&) = delete;
    virtual ~TWindowTracker();

    /// Returns when the button is released; userCanceledErr when the user has cancelled.
    OSStatus TrackWindow();

    /// Otherwise an outline follows the mouse, and the window only at the end.
    bool LiveTracking() const { return fLiveTracking; }
    void SetNoFinalBoundsChange() { fNoFinalBoundsChange = true; }
    Rect GetCurrentBounds() const { return fBounds.current; }

    /// The sounds that belong to this tracking; the tracker chooses them, and plays none.
    struct ThemeSounds {
        ThemeDragSoundKind dragBoundary = 0;
        ThemeDragSoundKind dragWindow = 0;
    };
    ThemeSounds GetThemeSounds() const { return fThemeSounds; }

protected:
    /// What sets a drag and a resize apart.
    struct Kind {
        UInt32 startedEvent;
        UInt32 completedEvent;
        KyStringRef completedNotification;
        UInt32 eventAttributes;
        OptionBits trackingOptions;
        bool disableUpdates;
    };

    /// The limit, which may be null, must outlive the tracker.
    TWindowTracker(WindowData* inWindow, Point inStartMouse, const Kind& inKind, const Rect* inLimit);

    /// Where the mouse counts as being, given that the grip has to stay on the screen.
    virtual Point PinMouse(Point inMouse);

    /// The bounds for a mouse that is this far from where it started.
    virtual Rect BoundsForOffset(Point inOffset) const = 0;

    OSStatus CalculateLimitRegion();
    /// Chooses the sounds by the window's class, those of a resize when inGrow is set.
    void CalcWindowDragSound(bool inGrow);

    /// Returns whether the window or its outline has changed.
    bool FollowMouse(Point inMouse);
    void SendStartedEvent();
    void Finish(bool inCancelled);

    const Ref<WindowData> fWindowObject;
    const WindowRef fWindow;
    const Point fStartMouse;
    Point fCurrentMouse;
    Rect fGrip {}; ///< As it lies at the start. When it has no size, only the mouse is pinned.
    bool fLiveTracking = true;

    struct {
        Rect original;
        Rect previous;
        Rect current;
    } fBounds {};

private:
    struct Input;
    struct Loop;

    void AllowDragLockIfWanted();
    bool TakeInput(Loop& ioLoop, Input& ioInput);
    bool BeginDragLock(Loop& ioLoop, const Input& inRelease);
    Point WheelLocation(EventRef inEvent) const;
    void HandleLocation(Loop& ioLoop, Point inLocation);
    void CaptureMouseDowns(bool inCapture);

    Rect AvailableBoundsNear(Point inMouse) const;
    void SendBoundsChangingEvent();
    void RelocateWindowImage();
    void UpdateWindowBounds();

    const Kind fKind;
    const Rect* const fLimitRect;
    const WorkRegion fLimitRegion;
    bool fNoFinalBoundsChange = false;
    bool fAllowSticky = false;
    bool fShowsOutline = false;
    std::optional<DwSEventMask> fOldEventMask;
    ThemeSounds fThemeSounds;
};
