// Pictures: recorded drawing that can be stored, and played back at any size.
#pragma once

#include <Platform/SketchaTypes.h>

PX_BEGIN_C

/// A handle of big-endian bytes that may be stored as they are, as in a 'PICT' resource.
typedef struct Picture **PicHandle, *PicPtr;

/// Hides the current port's pen and records what is drawn there until ClosePicture. The caller kills the picture.
PLEXA_EXPORT PicHandle OpenPicture(const Rect* inFrame);
PLEXA_EXPORT void ClosePicture(void);
PLEXA_EXPORT void KillPicture(PicHandle inPicture);
/// The 'PICT' resource itself, or null.
PLEXA_EXPORT PicHandle GetPicture(SInt16 inResourceID);
/// The frame, which is empty for anything but a picture. Returns `outBounds`.
PLEXA_EXPORT Rect* SkGetPictureBounds(PicHandle inPicture, Rect* outBounds);
/// Plays the picture into the current port, with its frame mapped to the rectangle.
PLEXA_EXPORT void DrawPicture(PicHandle inPicture, const Rect* inRect);

PX_END_C
