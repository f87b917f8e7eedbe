// The palettes of windows, and the desktop's pattern.
#pragma once

#include <Platform/SketchaPalettes.h>
#include <Plexa/WindowTypes.h>

PX_BEGIN_C

/// Stands for a window where the application's default palette is meant.
#define kDefaultPaletteWindow ((WindowRef)(intptr_t)-1)

/// The window's palette or NULL. From now on it is the caller's to dispose of.
PLEXA_EXPORT PaletteHandle GetPalette(WindowRef inWindow);

/// The palette that the window draws with, borrowed.
PLEXA_EXPORT PaletteHandle WhatPal(WindowRef inWindow);

/// Give a window a palette and activate it. The second takes pmNoUpdates or one of its kin.
PLEXA_EXPORT void SetPalette(WindowRef inWindow, PaletteHandle inPalette, Boolean inUpdates);
PLEXA_EXPORT void NSetPalette(WindowRef inWindow, PaletteHandle inPalette, SInt16 inUpdates);

/// When the window's palette has changed, has the visible windows redrawn.
PLEXA_EXPORT void ActivatePalette(WindowRef inWindow);

/// Change the animated entries of the window's palette.
PLEXA_EXPORT void AnimateEntry(WindowRef inWindow, SInt16 inEntry, const RGBColor* inColor);
PLEXA_EXPORT void AnimatePalette(
    WindowRef inWindow, CTabHandle inColors, SInt16 inSourceIndex, SInt16 inEntry, SInt16 inLength);

/// Takes the palette from every window and disposes of it.
PLEXA_EXPORT void DisposePalette(PaletteHandle inPalette);

/// The flattened pattern, which the caller disposes of, and its name. Either may be left NULL.
PLEXA_EXPORT OSStatus GetDesktopPattern(Handle* outFlattenedPixPat, StringPtr outName);

/// Stores a copy. A pattern that cannot be unflattened is refused, and the old one stays.
PLEXA_EXPORT OSStatus SetDesktopPattern(Handle inFlattenedPixPat, ConstStr255Param inName);

PX_END_C
