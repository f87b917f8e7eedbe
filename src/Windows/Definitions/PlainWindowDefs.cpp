// The definitions of windows that do not composite and have at most a line for a frame.

#include "Windows/Definitions/PlainWindowDefs.h"

#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/WindowGeometry.h>

namespace {

// Draws simple windows straight into the current port. The two dialogs widen the structure region
// beyond the content and then draw their line, and for one a shadow, inside the structure bounds,
// so GetRegion and DrawFrame must agree on the same thicknesses. The overlay and the selection
// clear the port instead and report nothing as opaque. Other requests fall to OrvelWindowDef.
constexpr SInt16 kFrameThickness = 1;
constexpr SInt16 kShadowThickness = 2;

Rect StructureBounds(WindowRef inWindow)
{
    Rect bounds {};
    GetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
    return bounds;
}

/// Makes the current port transparent, and returns the context that did so.
Ref<DwContextRef> ClearCurrentPort()
{
    const GrafPtr port = GetSkGlobalsThePort();
    const PxSize size = ToPxRect(BoundsOf(port)).size;
    Ref<DwContextRef> context;
    CreateDwContextForPort(port, context.Out());
    // Clears from the context's own zero origin, and only then takes on the port's origin. The
    // caller can therefore draw with port coordinates, as the selection does.
    DwContextClearRect(context, { DwPointZero, size });
    SyncDwContextOriginWithPort(context, port);
    return context;
}

OSStatus AnswerNothingOpaque(RgnHandle outRegion)
{
    SetEmptyRgn(outRegion);
    return noErr;
}

}

KyStringRef PlainDialogDef::GetClassID()
{
    return RegisteredClassID<PlainDialogDef, WindowData>(KYSTR("orvel.plexa.window.plain"));
}

OSStatus PlainDialogDef::GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect)
{
    if (inCode != kWindowStructureRgn)
        return OrvelWindowDef::GetRegion(inCode, outRegion, inGlobalPortRect);
    Rect bounds = PortRectOrGiven(inGlobalPortRect);
    // A negative inset grows the rectangle: content from 10 to 110 across gives a structure from 9
    // to 111.
    InsetRect(&bounds, -kFrameThickness, -kFrameThickness);
    RectRgn(outRegion, &bounds);
    return noErr;
}

void PlainDialogDef::DrawFrame()
{
    const Rect bounds = StructureBounds(GetWindowRef());
    FrameRect(&bounds);
}

KyStringRef AltPlainDialogDef::GetClassID()
{
    return RegisteredClassID<AltPlainDialogDef, WindowData>(KYSTR("orvel.plexa.window.altplain"));
}

OSStatus AltPlainDialogDef::GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect)
{
    const OSStatus status = PlainDialogDef::GetRegion(inCode, outRegion, inGlobalPortRect);
    if (inCode == kWindowStructureRgn) {
        // The shadow is the framed rectangle moved right and down. A frame from 9 to 111 across
        // adds 11 to 113, so the union's bounds are 9 to 113, while the top right and bottom left
        // corners stay outside the window.
        Rect shadow = BoundsOf(outRegion);
        OffsetRect(&shadow, kShadowThickness, kShadowThickness);
        UnionRgn(outRegion, OwnedRegion(shadow), outRegion);
    }
    return status;
}

void AltPlainDialogDef::DrawFrame()
{
    Rect frame = StructureBounds(GetWindowRef());
    // Takes the shadow off the structure bounds again, which leaves the rectangle that the base
    // class would frame.
    frame.bottom -= kShadowThickness;
    frame.right -= kShadowThickness;
    FrameRect(&frame);
    // Each pass draws one L along the bottom and up the right side. With frame.right at 111 the
    // upright lines fall on 111 and 112, just inside a structure that ends at 113. Both start
    // kShadowThickness in, to leave the two corners free.
    for (SInt16 line = 0; line < kShadowThickness; ++line) {
        MoveTo(frame.left + kShadowThickness, frame.bottom + line);
        LineTo(frame.right + line, frame.bottom + line);
        LineTo(frame.right + line, frame.top + kShadowThickness);
    }
}

KyStringRef OverlayWindowDef::GetClassID()
{
    return RegisteredClassID<OverlayWindowDef, WindowData>(KYSTR("orvel.plexa.window.overlay"));
}

bool OverlayWindowDef::Paint()
{
    DwContextFlush(ClearCurrentPort());
    // Reports the window as painted even though it was only cleared.
    return true;
}

OSStatus OverlayWindowDef::GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect)
{
    return inCode == kWindowOpaqueRgn ? AnswerNothingOpaque(outRegion)
                                      : OrvelWindowDef::GetRegion(inCode, outRegion, inGlobalPortRect);
}

KyStringRef SelectionWindowDef::GetClassID()
{
    return RegisteredClassID<SelectionWindowDef, WindowData>(KYSTR("orvel.plexa.window.selection"));
}

OSStatus SelectionWindowDef::InitWithEvent(EventRef)
{
    // Asks for complete repaints, which suits a Paint that clears the whole port and draws the
    // marquee afresh each time.
    _PxWindowSetCompleteRepaint(GetWindowRef(), true);
    return noErr;
}

bool SelectionWindowDef::Paint()
{
    const Rect bounds = BoundsOf(GetSkGlobalsThePort());
    // The bounds keep the port's own origin, which the returned context has already been matched
    // to.
    _DrawThemeSelectionMarqueeWithContext(&bounds, ClearCurrentPort());
    return true;
}

OSStatus SelectionWindowDef::GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect)
{
    return inCode == kWindowOpaqueRgn ? AnswerNothingOpaque(outRegion)
                                      : OrvelWindowDef::GetRegion(inCode, outRegion, inGlobalPortRect);
}

KyStringRef SimpleFrameDef::GetClassID()
{
    // As with the other definitions here, WindowData is the second argument, not the C++ base
    // OrvelWindowDef.
    return RegisteredClassID<SimpleFrameDef, WindowData>(KYSTR("orvel.plexa.window.simple"));
}
