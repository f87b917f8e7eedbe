// Dragging the ruler's bitmaps with the mouse: exclusive-or images that follow the mouse inside their limits.
#include "Dozazirudu/Ruler/RulerUI.h"

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include <Platform/SketchaCursors.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/InputState.h>

namespace {

/// How far below the top row a rectangle moving up may be and still snap onto it.
constexpr SInt16 kSnapDistance = 5;

/// Draws, or with a second call takes away, a dragged image.
void ToggleImage(const DragBitsData& inData)
{
    if (inData.bits == nullptr || inData.bits->baseAddr == nullptr)
        return;
    GrafPtr port = nullptr;
    GetPort(&port);
    CopyBits(inData.bits, GetPortBitMapForCopyBits(port), &inData.bits->bounds, &inData.destRect, srcXor, nullptr);
}

/// Moves every image by the mouse's move; the first that ends where it began holds the rest.
void FollowMouse(DragBitsData* ioData, SInt16 inCountBits, Boolean inShown, Point inMove)
{
    for (SInt16 index = 0; index < inCountBits; ++index) {
        DragBitsData& data = ioData[index];
        if (inShown)
            ToggleImage(data);
        OffsetRect(&data.destRect, inMove.h, inMove.v);
        ConstrainDragDestRect(&data.destRect, data.constrainRect, inMove.v < 0);
        ToggleImage(data);
        data.offset = { static_cast<SInt16>(data.destRect.top - data.bitsRect.top),
            static_cast<SInt16>(data.destRect.left - data.bitsRect.left) };
        if (data.offset.h == 0 && data.offset.v == 0)
            break;
    }
}

}

void ConstrainDragDestRect(Rect* ioDestRect, const Rect& inConstrainRect, Boolean inSnap)
{
    SInt16 dh = 0, dv = 0;
    if (ioDestRect->left < inConstrainRect.left)
        dh = static_cast<SInt16>(inConstrainRect.left - ioDestRect->left);
    else if (ioDestRect->right > inConstrainRect.right)
        dh = static_cast<SInt16>(inConstrainRect.right - ioDestRect->right);
    if (ioDestRect->top < inConstrainRect.top)
        dv = static_cast<SInt16>(inConstrainRect.top - ioDestRect->top);
    else if (ioDestRect->bottom > inConstrainRect.bottom)
        dv = static_cast<SInt16>(inConstrainRect.bottom - ioDestRect->bottom);
    OffsetRect(ioDestRect, dh, dv);
    if (inSnap && ioDestRect->top > inConstrainRect.top && ioDestRect->top - inConstrainRect.top <= kSnapDistance)
        OffsetRect(ioDestRect, 0, static_cast<SInt16>(inConstrainRect.top - ioDestRect->top));
}

// The images go into the current port, the text's: the window server composites every window, so there are no
// screen bits of its own to draw on.
Boolean DragBits(DragBitsData* ioData, SInt16 inCountBits, Boolean inDragSameBits)
{
    HideCursor();
    Point last {};
    GetMouse(&last);
    for (SInt16 index = 0; index < inCountBits; ++index) {
        ioData[index].destRect = ioData[index].bitsRect;
        ioData[index].offset = {};
    }
    Boolean shown = inDragSameBits;
    bool moved = false;
    while (MouseButtonDown()) {
        Point mouse {};
        GetMouse(&mouse);
        if (mouse.h == last.h && mouse.v == last.v)
            continue;
        FollowMouse(ioData, inCountBits, shown,
            { static_cast<SInt16>(mouse.v - last.v), static_cast<SInt16>(mouse.h - last.h) });
        last = mouse;
        moved = true;
        shown = true;
    }
    ShowCursor();
    if (ioData[0].destRect.top == ioData[0].constrainRect.top)
        return true;
    if (moved)
        ToggleImage(ioData[0]);
    return false;
}
