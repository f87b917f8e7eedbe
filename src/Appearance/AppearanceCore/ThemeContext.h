// What lets one drawing routine serve ports and contexts in either orientation, and the checks that all share.
#pragma once

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/DwContext.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/PxShape.h>

#include <optional>

inline bool IsValidDwRect(const DwRect* inRect)
{
    return inRect != nullptr && !(inRect->size.width < 0) && !(inRect->size.height < 0);
}

#define PX_REQUIRE_RECT(rect) PX_REQUIRE_AS(IsValidDwRect(rect), "VALID_DwRECT( " #rect " )", "InvalidRect", paramErr)
#define PX_REQUIRE_INFO(info) PX_REQUIRE_AS(info != nullptr, #info " != NULL", "InvalidDrawInfo", paramErr)
#define PX_REQUIRE_CONTEXT(context) PX_REQUIRE_AS(context != nullptr, #context " != NULL", "InvalidContext", paramErr)

/// A classic call's argument as its Px call takes it, null staying null. It lasts as long as the expression.
template<typename T>
class Converted {
public:
    template<typename Source, typename Convert>
    Converted(const Source* inSource, Convert inConvert)
    {
        if (inSource != nullptr)
            fValue = inConvert(*inSource);
    }

    operator const T*() const { return fValue ? &*fValue : nullptr; }

private:
    std::optional<T> fValue;
};

inline Converted<DwRect> RectToDwRect(const Rect* inRect)
{
    return { inRect, ToPxRect };
}

/// Truncates each edge.
Rect DwRectToRect(const DwRect& inRect);

enum : UInt32 {
    kPortContextWithAlpha = 1 << 1,
    kPortContextSynchronizes = 1 << 5,
    kPortContextUsualOptions = 0x3C,
};

OSStatus _PxThemeCreatePortContext(GrafPtr inPort, UInt32 inOptions, DwContextRef* outContext);
OSStatus _PxThemeReleasePortContext(DwContextRef inContext, UInt32 inOptions);

/// A context in the coordinates of the current port.
OSStatus _PxThemeCreateContext(DwContextRef* outContext);
OSStatus _PxThemeReleaseContext(DwContextRef inContext);
using PortContext = Owned<DwContextRef, _PxThemeReleaseContext>;

OSStatus _PxThemeFlipContext(DwContextRef inContext, float inFlipHeight);
OSStatus _PxThemeUnflipContext(DwContextRef inContext, float inFlipHeight);
void _PxThemeFlipIfRequired(DwContextRef inContext, bool inRequired, const DwRect& inRect);
void _PxThemeUnflipIfRequired(DwContextRef inContext, bool inRequired, const DwRect& inRect);

/// Mirrors a context about a rectangle, for a scope, if its y axis points the wrong way.
class [[nodiscard]] Flipped {
public:
    /// Images are drawn with y up, layouts with y down.
    static Flipped Upward(DwContextRef inContext, PxThemeOrientation inOrientation, const DwRect& inRect)
    {
        return { inContext, inOrientation == kPxThemeOrientationNormal, inRect };
    }
    static Flipped Downward(DwContextRef inContext, PxThemeOrientation inOrientation, const DwRect& inRect)
    {
        return { inContext, inOrientation != kPxThemeOrientationNormal, inRect };
    }

    Flipped(const Flipped&) = delete;
    ~Flipped() { _PxThemeUnflipIfRequired(fContext, fRequired, fRect); }

private:
    Flipped(DwContextRef inContext, bool inRequired, const DwRect& inRect)
        : fContext(inContext)
        , fRequired(inRequired)
        , fRect(inRect)
    {
        _PxThemeFlipIfRequired(fContext, fRequired, fRect);
    }

    DwContextRef fContext;
    bool fRequired;
    DwRect fRect;
};

/// One focus ring around all that is drawn in a scope, if it is wanted.
class [[nodiscard]] FocusRing {
public:
    FocusRing(DwContextRef inContext, bool inWanted, DwFocusRingOrdering inOrdering, UInt32 inDrawCalls);
    FocusRing(const FocusRing&) = delete;
    ~FocusRing();

    /// memFullErr where the ring's style could not be made, so that what is drawn would have no ring.
    OSStatus Status() const { return fStatus; }

private:
    DwContextRef fContext;
    UInt32 fDrawCalls;
    OSStatus fStatus = noErr;
};

/// Paints on the context, `inPaint()`: memFullErr where memory cuts any of that painting short, else noErr.
template<typename Paint>
OSStatus PaintWhole(DwContextRef inContext, Paint inPaint)
{
    const size_t cutShort = DwContextGetCutShortCount(inContext);
    inPaint();
    return DwContextGetCutShortCount(inContext) == cutShort ? noErr : memFullErr;
}

/// Fills the context as a focus ring, `inFill()`: memFullErr where memory keeps the ring's style from being made, as
/// the fill would then be a shape and not a ring, and nothing is drawn; or where it cuts the fill short.
template<typename Fill>
OSStatus FillAsFocusRing(DwContextRef inContext, Fill inFill)
{
    const FocusRing ring(inContext, true, kDwFocusRingOrderingNone, kNoAccumulate);
    PX_PROPAGATE(ring.Status());
    return PaintWhole(inContext, inFill);
}

/// Run a classic call's drawing, `inDraw(context)`: in the current port, in a caller's context of that port, or in
/// whichever of the two the caller chose.
template<typename Draw>
OSStatus DrawInPort(Draw inDraw)
{
    PortContext context;
    PX_TRY_AS(_PxThemeCreateContext(context.Out()), "err == 0 ", "CantCreateDwContext");
    return inDraw(context.Get());
}

template<typename Draw>
OSStatus DrawInPortContext(DwContextRef inContext, Draw inDraw)
{
    _PxThemePrepareContext(nullptr, inContext);
    const OSStatus status = inDraw(inContext);
    _PxThemeRestoreContext(inContext, nullptr);
    return status;
}

template<typename Draw>
OSStatus DrawInPortOrContext(DwContextRef inContext, Draw inDraw)
{
    return inContext != nullptr ? DrawInPortContext(inContext, inDraw) : DrawInPort(inDraw);
}

/// The drawing of a classic call that only hands a rectangle and a request to its Px call.
template<typename Info>
auto Forwarding(OSStatus (*inDraw)(const DwRect*, const Info*, DwContextRef, PxThemeOrientation), const Rect* inRect,
    std::type_identity_t<Info> inInfo)
{
    return [=](DwContextRef inContext) {
        return inDraw(RectToDwRect(inRect), &inInfo, inContext, kPxThemeOrientationNormal);
    };
}

/// Hands out the shape of a region that `inFill(region)` fills, even when that fails. Without memory for the region
/// there is nothing to fill, and no shape.
template<typename Fill>
OSStatus CreateShapeFromRegion(PxShapeRef* outShape, Fill inFill)
{
    PX_REQUIRE(outShape != NULL, "InvalidShapePtr", paramErr);
    const OwnedRegion region;
    PX_REQUIRE(region != NULL, "CantCreateShape", memFullErr);
    const OSStatus status = inFill(region.Get());
    *outShape = PxShapeCreateWithSkRgn(region);
    return *outShape != nullptr ? status : memFullErr;
}

/// A callback of either generation, or none: the classic kind, or the kind that also takes the context.
template<typename Classic, typename WithContext>
struct ThemeCallback {
    Classic classic = nullptr;
    WithContext withContext = nullptr;

    explicit operator bool() const { return classic != nullptr || withContext != nullptr; }

    template<typename... Arguments>
    void operator()(DwContextRef inContext, Arguments... inArguments) const
    {
        if (classic != nullptr)
            classic(inArguments...);
        else if (withContext != nullptr)
            withContext(inArguments..., inContext);
    }
};

using ThemeButtonDrawXUPP = ThemeCallback<ThemeButtonDrawUPP, ThemeButtonDrawWithContextUPP>;
using ThemeTabTitleDrawXUPP = ThemeCallback<ThemeTabTitleDrawUPP, ThemeTabTitleDrawWithContextUPP>;
using MenuItemDrawingXUPP = ThemeCallback<MenuItemDrawingUPP, MenuItemDrawingWithContextUPP>;
using MenuTitleDrawingXUPP = ThemeCallback<MenuTitleDrawingUPP, MenuTitleDrawingWithContextUPP>;
using WindowTitleDrawingXUPP = ThemeCallback<WindowTitleDrawingUPP, WindowTitleDrawingWithContextUPP>;

/// What callbacks are told of the depth: that of the screen, or that it is the context's own.
constexpr SInt16 kThemeDrawingDepth = 32;
constexpr SInt16 kDepthOfContext = -1;

/// An erase callback, or none, with its data.
struct ThemeEraseXUPP {
    ThemeEraseUPP proc = nullptr;
    PxRefCon data = 0;

    void operator()(const DwRect& inArea, SInt16 inDepth, bool inIsColorDevice = true) const;
};

struct RGBAColor {
    float red, green, blue, alpha;
};

RGBAColor RGBToRGBAColor(const RGBColor& inColor);
RGBColor RGBAColorToRGBColor(const RGBAColor& inColor);

/// The colour as it looks over white.
RGBColor RGBAColorWithAlphaToApproximateRGBColor(const RGBAColor& inColor);

enum : UInt8 {
    kAlignToRight = 0x40,
    kAlignToBottom = 0x80
};

constexpr Point AlignedCorner(UInt8 inFlags, const Rect& inRect)
{
    return { inFlags & kAlignToBottom ? inRect.bottom : inRect.top,
        inFlags & kAlignToRight ? inRect.right : inRect.left };
}

/// The region is in the context's own coordinates. memFullErr where memory cut the clip short: then nothing is drawn.
OSStatus ClipToRegion(DwContextRef inContext, RgnHandle inRegion);

void SetupPatternOrigin(CGrafPtr inPort, Point inOrigin);
void AlignPatToRect(CGrafPtr inPort, UInt8 inFlags, const Rect& inFrame);

/// Outlines a rectangle, when the preference "PlexkitShowThemeBounds" asks for it.
void _PxThemeShowBounds(
    const char* inDescription, DwContextRef inContext, const RGBAColor& inColor, const DwRect& inRect);
void DebugDumpCTM(DwContextRef inContext, const char* inPrefix);

/// Set by _PxThemeSetDrawingCallback. Each is cast to its own type before it is called.
extern PxThemeDrawingCallback gMetalBackgroundDrawCallback;
extern PxThemeDrawingCallback gButtonDrawCallback;
