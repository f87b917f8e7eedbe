// Bevelled frames, which the current theme describes as rings of one pixel around a face. They are drawn in the current
// port.
#pragma once

#include <Platform/SketchaTypes.h>

/// A frame that the theme does not have gives resNotFound, or false; one of an unknown version gives paramErr.
namespace BevelEngine {

OSStatus DrawFrame(const Rect& inRect, SInt16 inID, bool inDrawFace);
OSStatus EraseFrame(const Rect& inRect, SInt16 inID, bool inEraseFace);

/// Draws or erases the focus frame around the outer edge of the other one.
OSStatus DrawFrameFocus(const Rect& inRect, SInt16 inID, SInt16 inFocusID, bool inFocused);

/// The caller disposes of the mask.
OSStatus GetFrameMask(const Rect& inRect, SInt16 inID, bool inWithFace, BitMap** outMask);
OSStatus DisposeFrameMask(BitMap** ioMask);
OSStatus GetFrameRegion(const Rect& inRect, SInt16 inID, bool inWithFace, RgnHandle ioRegion);

OSStatus GetFrameBounds(const Rect& inRect, SInt16 inID, Rect* outBounds);

/// Whether the frame leaves any room for a face.
bool GetFrameFaceRect(const Rect& inRect, SInt16 inID, Rect* outFace);
bool HitTestFrame(const Rect& inRect, SInt16 inID, Point inPoint);

/// Makes the face's brush the port's background.
OSStatus ApplyFrameBackground(const Rect& inRect, SInt16 inID);

}

/// What a placard's frame leaves for its content.
bool __GetThemePlacardContentBounds(const Rect* inPlacard, Rect* outContent);
