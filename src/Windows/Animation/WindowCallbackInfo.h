// How a transition reaches a window, which need not be one of the library's.
#pragma once

#include <Platform/DwSTypes.h>
#include <Plexa/Private/WindowTransitionsPrivate.h>

class WindowData;

/// The procedure for the library's own windows.
OSStatus TransitionWindowRef(
    TransitionWindowMessage inMessage, TransitionWindowData* ioData, void* inWindow, void* inRefCon);

struct WindowCallbackInfo {
    static WindowCallbackInfo For(WindowRef inWindow) { return { TransitionWindowRef, inWindow, nullptr }; }

    Rect GetStructureBounds() const;
    void SetStructureBounds(const Rect& inBounds) const;

    /// A sheet hangs from the top of these, centred.
    Rect GetSheetAlignBounds() const;
    void RecordPosition(const Rect& inStructure) const;

    /// The part that windows may use of the screen that holds most of this one.
    Rect GetScreenBounds() const;

    /// The structure bounds that would fit into an area. The window stays where it is.
    Rect ConstrainedTo(const Rect& inArea) const;

    bool IsVisible() const;
    bool IsMetal() const;
    DwSWindowID GetParentIDForAnimation() const;

    /// Null for a window that is not the library's.
    WindowData* GetData() const;
    void Retain() const { Send(kTransitionRetainWindow, nullptr); }
    void Release() const { Send(kTransitionReleaseWindow, nullptr); }

    TransitionWindowProc windowProc;
    void* window;
    void* refcon;

private:
    OSStatus Send(TransitionWindowMessage inMessage, TransitionWindowData* ioData) const;
    TransitionWindowData Ask(TransitionWindowMessage inMessage, const Rect& inBounds = {}) const;
};
