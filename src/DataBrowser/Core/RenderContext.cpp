// The data browser's drawing state guards, render context and offscreen worlds.

#include "DataBrowser/Core/RenderContext.h"

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwSRegions.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaText.h>

#include <cstdio>
#include <cstring>

namespace {

void ClipContextTo(DwContextRef inContext, RgnHandle inClip)
{
    // A region that cannot be converted is reported and leaves the context's clip as it was.
    const auto* dwsRegion = KivRegionToNativeRegion(inClip);
    if (!PX_CHECK(dwsRegion != NULL))
        return;
    auto* shape = const_cast<DwSRegionObj>(dwsRegion);
    DwContextReplacePathWithShapePath(inContext, shape);
    // Clipping intersects the context's present clip with the path, so this can only narrow it.
    // The path set just before replaces whatever path the context was holding.
    DwContextClip(inContext);
    // Balances the conversion above; the context has already taken the shape's outline as its
    // path.
    DwSReleaseRegion(shape);
}

} // namespace

// The other constructors delegate to this one, directly or through another, so each object has a
// handle of its own for the destructor to dispose of.
TRegion::TRegion()
    : fRgnHandle(NewRgn())
{
}

TRegion::TRegion(const Rect& inRect)
    : TRegion()
{
    RectRgn(fRgnHandle, &inRect);
}

TRegion::TRegion(RgnHandle inRgn)
    : TRegion()
{
    if (inRgn != nullptr)
        CopyRgn(inRgn, fRgnHandle);
}

TRegion::TRegion(const TRegion& inOther)
    : TRegion(inOther.fRgnHandle)
{
}

TRegion::~TRegion()
{
    DisposeRgn(fRgnHandle);
}

TRegion& TRegion::operator=(RgnHandle inRgn)
{
    // Assigning the region to itself is skipped, which also covers self-assignment of a TRegion,
    // since that operator comes through here.
    if (inRgn != nullptr && inRgn != fRgnHandle)
        CopyRgn(inRgn, fRgnHandle);
    return *this;
}

TRegion& TRegion::operator=(const Rect& inRect)
{
    RectRgn(fRgnHandle, &inRect);
    return *this;
}

TRegion& TRegion::operator=(const TRegion& inOther)
{
    return *this = inOther.fRgnHandle;
}

Rect GetRegionBoundsHack(const TRegion& inRegion)
{
    return BoundsOf(inRegion.AsConst());
}

TRegionSaver::TRegionSaver(RgnHandle inRegion)
    : fRegion(inRegion)
    , fBackup(inRegion)
{
    PX_CHECK(inRegion != NULL);
}

TRegionSaver::~TRegionSaver()
{
    // The contents go back into the same handle, so others who hold it see the old area again. The
    // handle must therefore outlive this guard.
    if (fRegion != nullptr)
        CopyRgn(fBackup, fRegion);
}

TClipRegionSaver::TClipRegionSaver(CGrafPtr inPort, DwContextRef inContext)
{
    Save(inPort, inContext);
}

void TClipRegionSaver::Save(CGrafPtr inPort, DwContextRef inContext)
{
    // The port doubles as the mark that guarding has begun: while it is null, the destructor
    // restores nothing.
    fPort = inPort;
    fDwSContext = inContext;
    if (fPort == nullptr)
        return;
    if (fDwSContext != nullptr)
        DwContextSaveGState(fDwSContext);
    GetPortClipRegion(fPort, fSavedClip);
}

TClipRegionSaver::~TClipRegionSaver()
{
    if (fPort == nullptr)
        return;
    SetPortClipRegion(fPort, fSavedClip);
    // This pops the whole graphics state pushed in Save, so changes to colour, transform or line
    // width made in the context meanwhile are undone along with the clip.
    if (fDwSContext != nullptr)
        DwContextRestoreGState(fDwSContext);
}

TClipRegionSetter::TClipRegionSetter(CGrafPtr inPort, RgnHandle inNewClip)
    : TClipRegionSaver(inPort)
{
    // The new clip replaces the old one without being intersected, so it may reach beyond it. With
    // a null clip the port keeps its clip, which is still put back at the end.
    if (inPort != nullptr && inNewClip != nullptr)
        SetPortClipRegion(inPort, inNewClip);
}

// Without a port nothing is saved, so nothing may be narrowed: the context's clip would outlive the guard.
TClipRegionIntersector::TClipRegionIntersector(CGrafPtr inPort, RgnHandle inNewClip, DwContextRef inContext)
{
    // Both tests come before Save, so the port member stays null and the destructor has nothing to
    // undo.
    if (inPort == nullptr || inNewClip == nullptr)
        return;
    Save(inPort, inContext);
    const OwnedRegion narrowed;
    // The result goes into a separate region because fSavedClip must stay intact for the
    // destructor. A saved clip from 0 to 100 and a new one from 50 to 200 leave 50 to 100.
    SectRgn(fSavedClip, inNewClip, narrowed);
    SetPortClipRegion(fPort, narrowed);
    // The context gets the area itself, not the narrowed region, since clipping intersects it with
    // the context's own clip.
    if (inContext != nullptr)
        ClipContextTo(inContext, inNewClip);
}

TClipRegionIntersector::TClipRegionIntersector(CGrafPtr inPort, const Rect* inNewClip, DwContextRef inContext)
{
    if (inPort == nullptr || inNewClip == nullptr)
        return;
    Save(inPort, inContext);
    const OwnedRegion narrowed;
    SectRgn(fSavedClip, OwnedRegion(*inNewClip), narrowed);
    SetPortClipRegion(fPort, narrowed);
    if (inContext != nullptr) {
        // A rectangle needs no conversion to a shape: the context clips to it directly, within the
        // clip it already has.
        PxRect clip {};
        PxRectFromSkRect(inNewClip, &clip);
        DwContextClipToRect(inContext, clip);
    }
}

TGrafPortSaver::TGrafPortSaver()
{
    GetGWorld(&fSavedPort, &fSavedDevice);
}

TGrafPortSaver::~TGrafPortSaver()
{
    CGrafPtr current = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&current, &device);
    if (current != fSavedPort)
        SetGWorld(fSavedPort, fSavedDevice);
}

TGrafPortSetter::TGrafPortSetter(CGrafPtr inPort)
{
    // The base class has already saved the current port, so a null port just leaves that one
    // current.
    if (!PX_CHECK(inPort != NULL))
        return;
    if (inPort != Port())
        SetPort(inPort);
}

LockThePixels::LockThePixels(PixMapHandle inPix)
    : pixMap(inPix)
    , wereLocked((GetPixelsState(inPix) & pixelsLocked) != 0)
{
    // With two guards on one pixel map, the inner one finds it locked and leaves both locking and
    // unlocking to the outer, so the pixels stay locked until the outer scope ends.
    if (!wereLocked)
        PX_CHECK_AS(LockPixels(pixMap), "::LockPixels(pix)");
}

LockThePixels::~LockThePixels()
{
    if (!wereLocked)
        UnlockPixels(pixMap);
}

TOffscreenGWorld::TOffscreenGWorld(const Rect& inBounds, bool inCopyBack, SInt16 inPixelDepth)
    : fCopyBack(inCopyBack)
{
    if (EmptyRect(&inBounds))
        return;
    // Saved before the new world becomes current: the depth, the text settings and the copy back
    // are all taken from this port.
    GetGWorld(&fOffscreen.savePort, &fOffscreen.saveDevice);
    fOffscreen.bounds = inBounds;
    SInt16 depth = inPixelDepth;
    // Depth 0 follows the current port's pixel map, or falls back to 32 bits when the port has
    // none.
    if (depth == 0) {
        const PixMapHandle pixMap = GetPortPixMap(fOffscreen.savePort);
        depth = PX_CHECK(pixMap != NULL) ? GetPixDepth(pixMap) : kBrowserDrawingDepth;
    }
    if (NewGWorld(&fOffscreen.offWorld, depth, &inBounds, nullptr, nullptr, useTempMem) != noErr) {
        // A null world is what the other methods test for before they do anything. The saved port
        // stays recorded.
        fOffscreen.offWorld = nullptr;
        return;
    }
    SetGWorld(fOffscreen.offWorld, nullptr);
    // The world takes on the coordinates of the bounds, so drawing code needs no offset: with left
    // 40 and top 20, the point (40, 20) is its top left pixel. The copies use the same bounds as
    // their offscreen rectangle.
    SetOrigin(inBounds.left, inBounds.top);
    // Locked until the destructor unlocks them, so LockThePixels in CopyTo and ClearAlpha normally
    // finds them locked and leaves them so.
    PX_CHECK_AS(
        LockPixels(GetGWorldPixMap(fOffscreen.offWorld)), "::LockPixels( ::GetGWorldPixMap(fOffscreen.offWorld))");
    // A new world's pixels have no defined contents, so they are erased before the first drawing.
    EraseRect(&fOffscreen.bounds);
    // Text settings belong to a port, and a new world starts with its own; copying the four makes
    // text look and measure the same offscreen.
    TextFont(GetPortTextFont(fOffscreen.savePort));
    TextSize(GetPortTextSize(fOffscreen.savePort));
    TextFace(GetPortTextFace(fOffscreen.savePort));
    TextMode(GetPortTextMode(fOffscreen.savePort));
}

TOffscreenGWorld::~TOffscreenGWorld()
{
    // The old port becomes current first, so the world is not the current port when it is disposed
    // of.
    if (fOffscreen.savePort != nullptr)
        SetGWorld(fOffscreen.savePort, fOffscreen.saveDevice);
    if (fOffscreen.offWorld == nullptr)
        return;
    // The copy has to come before the unlocking and disposal below, while the pixels still exist.
    if (fCopyBack)
        CopyBack();
    UnlockPixels(GetGWorldPixMap(fOffscreen.offWorld));
    DisposeGWorld(fOffscreen.offWorld);
    if (fOffscreen.alphaWorld != nullptr)
        DisposeGWorld(fOffscreen.alphaWorld);
    fOffscreen = {};
}

void TOffscreenGWorld::CopyTo(CGrafPtr inPort, const Rect& inRect) const
{
    if (inPort == nullptr || fOffscreen.offWorld == nullptr || inPort == fOffscreen.offWorld)
        return;
    const TGrafPortSetter setter(inPort);
    // Made after the port setter, because it saves the colours and pen of the current port.
    // CopyBits tints the image with the fore and back colours, hence the normalised ones during
    // the copy.
    const StSaveColorPenState colors;
    colors.Normalize();
    const LockThePixels locked(GetGWorldPixMap(fOffscreen.offWorld));
    // The source is the whole world, so a target rectangle of another size scales the image.
    CopyBits(GetPortBitMap(fOffscreen.offWorld), GetPortBitMap(inPort), &fOffscreen.bounds, &inRect, srcCopy, nullptr);
    // In a buffered port the copy lands in the buffer; flushing brings just this rectangle to the
    // screen.
    if (SkIsPortBuffered(inPort))
        SkFlushPortBuffer(inPort, OwnedRegion(inRect));
}

void TOffscreenGWorld::CopyFrom(CGrafPtr inPort, const Rect* inRect) const
{
    if (fOffscreen.offWorld == nullptr || inPort == fOffscreen.offWorld)
        return;
    CGrafPtr port = inPort != nullptr ? inPort : fOffscreen.savePort;
    if (port == nullptr)
        return;
    const Rect& source = inRect != nullptr ? *inRect : fOffscreen.bounds;
    const TGrafPortSetter setter(port);
    const StSaveColorPenState colors;
    colors.Normalize();
    // The source port's pixels are the ones locked here; those of the world have been locked since
    // its constructor.
    const LockThePixels locked(GetPortPixMap(port));
    CopyBits(GetPortBitMap(port), GetPortBitMap(fOffscreen.offWorld), &source, &fOffscreen.bounds, srcCopy, nullptr);
}

void TOffscreenGWorld::ClearAlpha() const
{
    if (fOffscreen.offWorld == nullptr)
        return;
    const PixMapHandle pixMap = GetGWorldPixMap(fOffscreen.offWorld);
    const LockThePixels locked(pixMap);
    // The platform answers the row bytes without the flag bits that the pixel map's own field carries.
    const SInt32 rowBytes = GetPixRowBytes(pixMap);
    // Whole rows are cleared, padding included: 48 row bytes and a height of 5 clear 240 bytes,
    // even if the visible width takes only 40 bytes of each row.
    std::memset(
        GetPixBaseAddr(pixMap), 0, static_cast<size_t>(rowBytes) * static_cast<size_t>(RectHeight(fOffscreen.bounds)));
}

namespace TDeviceRenderer {

// An empty update area limits nothing, as RectInUpdateRgn answers: the port's clip is left as it is, where limiting
// it to the empty area would draw nothing of what every part is told to draw.

Context::Context(bool inCompositing, DwContextRef inContext, RgnHandle inClipRgn, CGrafPtr inPort, bool inWithAlpha)
    : _port(inPort != nullptr ? inPort : GetSkGlobalsThePort())
    , _updateRgn(inClipRgn)
    , _updateRgnBounds(BoundsOf(_updateRgn.AsConst()))
    , _updateRgnEmpty(EmptyRgn(_updateRgn))
    , fWeCreatedTheContext(inContext == nullptr)
    , fCompositing(inCompositing)
    , _clip(_port, _updateRgnEmpty ? nullptr : inClipRgn)
    , _dwsContextObj(InitDwSContext(inContext, inWithAlpha))
{
    // Members are initialised in the order of their declaration, which puts the port first: the
    // clip guard and InitDwSContext both read it. The guard is given only the port, so a context
    // passed in keeps its own clip.
    PX_CHECK(_port != NULL);
}

Context::Context(bool inCompositing, DwContextRef inContext, const Rect& inClipRect, CGrafPtr inPort, bool inWithAlpha)
    : _port(inPort != nullptr ? inPort : GetSkGlobalsThePort())
    , _updateRgn(inClipRect)
    , _updateRgnBounds(inClipRect)
    , _updateRgnEmpty(EmptyRect(&inClipRect))
    , fWeCreatedTheContext(inContext == nullptr)
    , fCompositing(inCompositing)
    , _clip(_port, _updateRgnEmpty ? nullptr : &inClipRect)
    , _dwsContextObj(InitDwSContext(inContext, inWithAlpha))
{
    PX_CHECK(_port != NULL);
}

Context::~Context()
{
    // A context passed in belongs to the caller and is neither synchronised nor released. This
    // body runs before the members are destroyed, so the port's clip is still narrowed here and is
    // put back afterwards.
    if (fWeCreatedTheContext && _dwsContextObj != nullptr) {
        DwContextSynchronize(_dwsContextObj);
        DwContextRelease(_dwsContextObj);
    }
}

DwContextRef Context::InitDwSContext(DwContextRef inContext, bool inWithAlpha)
{
    if (!PX_CHECK(_port != NULL)) {
        std::printf("Unable to get the current port\n");
        return inContext;
    }
    // A given context is used with the transform it has; only one made below is flipped.
    if (inContext != nullptr)
        return inContext;
    DwContextRef context = nullptr;
    const OSStatus status =
        inWithAlpha ? BeginDwSContextForPortWithAlpha(_port, &context) : BeginDwSContextForPort(_port, &context);
    // On failure the context stays null, and so does what dwsContext() answers; the destructor
    // then has nothing to release.
    if (!PX_CHECK(status == noErr && context != NULL))
        return nullptr;
    const Rect portBounds = BoundsOf(_port);
    // The new context measures y upward from the bottom, the port downward from the top. In a port
    // 200 high, y 30 is mirrored to -30 and shifted to 170 from the bottom, which is 30 below the
    // top.
    DwContextTranslateCTM(context, 0, static_cast<float>(RectHeight(portBounds)));
    DwContextScaleCTM(context, 1, -1);
    return context;
}

bool Context::RectInUpdateRgn(const Rect& inRect) const
{
    if (_updateRgnEmpty)
        return true;
    Rect section {};
    // The bounds rule out distant rectangles cheaply. One inside the bounds may still miss a
    // region with gaps or notches, so the region itself is asked next.
    return SectRect(&inRect, &_updateRgnBounds, &section) && RectInRgn(&inRect, _updateRgn);
}

} // namespace TDeviceRenderer
