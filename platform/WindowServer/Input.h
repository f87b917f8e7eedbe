// The mouse and the keyboard: their state, and the records that their changes become.
#pragma once

#include "WindowServer/Window.h"

#include <Platform/VirtualKeys.h>

#include <array>
#include <bitset>

namespace WindowServer {

class Server;

/// A modifier, and the left and right keys that give it.
struct ModifierKeys {
    DwSEventFlags flag;
    UInt16 left;
    UInt16 right;
};

constexpr ModifierKeys kModifierKeys[] = {
    { kDwSFlagShift, kVirtualKeyShift, kVirtualKeyRightShift },
    { kDwSFlagControl, kVirtualKeyControl, kVirtualKeyRightControl },
    { kDwSFlagOption, kVirtualKeyOption, kVirtualKeyRightOption },
    { kDwSFlagCommand, kVirtualKeyCommand, kVirtualKeyRightCommand },
    { kDwSFlagFunction, kVirtualKeyFunction, kVirtualKeyFunction },
    { kDwSFlagCapsLock, kVirtualKeyCapsLock, kVirtualKeyCapsLock },
};

class Input {
public:
    static constexpr UInt32 kButtonCount = 32;

    struct Capture {
        DwSWindowID window = kDwSNullWindowID;
        /// The types that go to the window at all times.
        DwSEventMask mask = 0;
        /// The types between which all mouse input does.
        DwSEventMask startMask = 0;
        DwSEventMask endMask = 0;
        bool isActive = false;
    };

    explicit Input(Server& ioServer)
        : fServer(ioServer)
    {
    }

    void MoveMouse(DwPoint inWhere);
    /// A click count of 0 has the server count.
    void SetButton(UInt32 inButton, bool inDown, int inClickCount = 0);
    void Scroll(int inUp, int inLeft, bool inIsContinuous);
    /// Pressing a key that is down repeats it.
    void SetKey(UInt16 inKeyCode, bool inDown, UInt16 inCharacter = 0);
    /// Presses and releases modifier keys until exactly these are in force.
    void SetModifiers(DwSEventFlags inModifiers);
    void ReleaseAllKeys();

    DwPoint Pointer() const { return fPointer; }
    bool IsButtonDown(UInt32 inButton) const { return inButton < kButtonCount && fButtons[inButton]; }
    bool IsKeyDown(UInt16 inKeyCode) const { return fKeys[inKeyCode]; }
    DwSEventFlags Modifiers() const;
    double SecondsSinceLast(DwSEventType inType) const;
    bool IsSecure() const;

    /// Reports the tracking areas that the pointer has entered or left, however that came about.
    void UpdateTracking();

    /// A record with the present time, place and modifiers.
    DwSEventRecord MakeRecord(DwSEventType inType, const Window* inWindow = nullptr) const;
    void PostCompound(DwSEventType inType, SInt16 inSubtype, const Window* inWindow = nullptr);

    Capture capture;

private:
    /// A press in a drag region, which moves the window once the pointer does.
    struct WindowDrag {
        DwSWindowID window;
        DwPoint start;
        PixelBox startBounds;
        bool hasMoved = false;
    };

    struct LastClick {
        UInt32 button = 0;
        DwPoint where {};
        double time = 0;
        int count = 0;
    };

    void Press(UInt32 inButton, int inClickCount);
    void Release(UInt32 inButton);
    int CountClick(UInt32 inButton) const;
    bool ActivateForClick(const Window* inWindow);
    Window* TargetOf(DwSEventType inType, DwSWindowID inUsual);
    DwSEventRecord MakeMouseRecord(DwSEventType inType, UInt32 inButton, DwSWindowID inUsualWindow);
    DwSWindowID WindowUnderPointer();
    void BeginDrag(const Window& inWindow);
    void ContinueDrag();
    void EndDrag();
    bool ReportHotKeys(UInt16 inKeyCode, bool inDown);
    void Deliver(DwSEventRecord inRecord, bool inIsForClient);
    void DeliverMouse(const DwSEventRecord& inRecord);

    Server& fServer;
    /// It starts away from the menu bar and from where windows tend to open.
    DwPoint fPointer { Screen::kDefaultWidth * 0.95f, Screen::kDefaultHeight * 0.9f };
    std::bitset<kButtonCount> fButtons;
    std::bitset<kVirtualKeyCount> fKeys;
    /// Keys whose press was a hot key's, and so make no key records until they are released.
    std::bitset<kVirtualKeyCount> fHotKeysDown;
    DwSWindowID fPressedWindow = kDwSNullWindowID;
    bool fIsPressInLauncher = false;
    SInt16 fEventNumber = 0;
    LastClick fLastClick;
    std::optional<WindowDrag> fDrag;
    std::array<double, kDwSNumBitsInMask> fLastInputTimes {};
};

}
