// Keeping a window's ports, and the desktop's region, in step with the screen.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/Private/WindowObjectPrivate.h>

class WindowData;

/// To be called after the window's regions or bounds have changed.
void SyncStructurePort(WindowData* inWindow);

void OpenPortClipAndVisRgn(CGrafPtr inPort);

/// Leaves the rectangle alone for a null device.
void GetDeviceBounds(GDHandle inDevice, Rect* ioBounds);

/// Makes the desktop's region the union of the screens again.
void BuildGrayRgn();

/// For SkRegisterPlexkitCallback.
void WindowDisplayNotifyProc(UInt32 inMessage, void* inUserData);
