// What the windows of the process share: the head of their list, and which of them is active.
#pragma once

#include <Plexa/EventQueue.h>

class WindowData;

class WindowContext {
public:
    WindowData* GetWindowListHead() const { return fWindowListHead; }
    void SetWindowListHead(WindowData* inWindow) { fWindowListHead = inWindow; }

    WindowData* GetActiveWindow() const { return fActiveWindow; }
    void _SetActiveWindow(WindowData* inWindow) { fActiveWindow = inWindow; }

    /// Stores the active window and tells the application.
    void SetActiveWindow(WindowData* inWindow);
    EventRef GetActiveWindowChangedEvent(bool inCreate);

    WindowData* GetPrevActiveWindow() const { return fPrevActiveWindow; }
    void SetPrevActiveWindow(WindowData* inWindow) { fPrevActiveWindow = inWindow; }

    /// Where the search for a window that needs an update goes on; null starts it at the head.
    WindowData* GetUpdateSearchPosition() const { return fUpdateSearchPosition; }
    void SetUpdateSearchPosition(WindowData* inWindow) { fUpdateSearchPosition = inWindow; }
    void InvalidateUpdateSearchPosition() { fUpdateSearchPosition = nullptr; }

    EventQueueRef GetMainEventQueue() const { return fMainEventQueue; }

    bool floatingWindowsVisible = true;
    bool floatingWindowsActive = true;

private:
    WindowData* fWindowListHead = nullptr;
    WindowData* fActiveWindow = nullptr;
    EventRef fActiveWindowChangedEvent = nullptr;
    WindowData* fPrevActiveWindow = nullptr;
    WindowData* fUpdateSearchPosition = nullptr;
    EventQueueRef fMainEventQueue = ::GetMainEventQueue();
};

WindowContext* GetCurrentWindowContext();
