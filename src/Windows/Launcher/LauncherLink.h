// The library's side of its link to the launcher bar: minimising, restoring, and the space that the bar takes.
#pragma once

#include <Platform/LauncherBar.h>
#include <Platform/SketchaTypes.h>
#include <Plexa/WindowGeometry.h>

class WindowData;

/// Only the first call does anything.
void RegisterAsQuayloClient();

/// The alternate title if there is one, else the title. Borrowed.
KyStringRef GetTitleForQuaylo(const WindowData* inWindow);
OSStatus UpdateQuayloTitle(WindowData* inWindow);

/// These answer with the launcher's status. None of them waits, whatever it is asked.
OSStatus MinimizeToQuaylo(WindowData* inWindow, bool inWait);
OSStatus RestoreFromQuaylo(WindowData* inWindow, bool inWait, bool inSelect);
OSStatus MinimizeAllWindowsToQuaylo(bool inWait);
OSStatus RemoveFromQuaylo(WindowData* inWindow);

/// The standard answer to kEventWindowRestoreFromQuaylo.
OSStatus RestoreWindowFromQuaylo(WindowRef inWindow);

/// Brings a window forward as a click on its tile does.
OSStatus SelectWindowFromQuaylo(CoreQuayloItemRef inItem);
void FinishUncollapseFromQuaylo(CoreQuayloItemRef inItem);
WindowData* FindWindowFromItem(CoreQuayloItemRef inItem);

/// The reason may be left null.
void GetQuayloRect(DwRect* outRect);
/// Whether the bar stands on the bottom of its screen rather than on a side.
bool IsQuayloHorizontal();
void GetQuayloRectAndReason(DwRect* outRect, CoreQuayloRectChangedReason* outReason);

/// Lets a window be resized as it is constrained, if its grow box could not otherwise be reached.
void CheckForResizing(WindowRef inWindow, const Rect* inAvailableRect, WindowConstrainOptions* ioOptions);

/// One tile of a pattern, opaque. The caller frees its pixels with DisposeRGBA32ImageData.
OSStatus CreateRGBA32ImageFromPixPat(PixPatHandle inPixPat, RGBA32Image* outImage);

/// A data provider's release procedure for the pixels of an RGBA32Image.
void ReleaseImageData(void* inInfo, const void* inData, size_t inSize);
