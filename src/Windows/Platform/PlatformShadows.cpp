// Choosing the shadow that the server draws under a window.
#include "Support/CallGuard.h"
#include "Windows/Platform/PlatformWindow.h"

#include <Plexa/Private/WindowFramesPrivate.h>

namespace {

struct Shadow {
    float spread;
    float density;
    SInt32 drop;
};

constexpr Shadow kAbsentShadow { 0, 0, 0 };
constexpr Shadow kFloatingShadow { 4.0f, 0.6f, 4 };
constexpr Shadow kActiveShadow { 9.0f, 0.8f, 8 };
constexpr Shadow kInactiveShadow { 3.0f, 0.7f, 3 };

void SendShadow(const WindowData* inWindow, const Shadow& inShadow, DwSShadowFlags inFlags)
{
    DwSSetWindowShadowAndRimParameters(GetDwSConnectionID(), inWindow->GetPlatformWindow(), inShadow.spread,
        inShadow.density, 0, inShadow.drop, inFlags);
}

bool CanWindowUseStandardShadowStyle(const WindowData* inWindow)
{
    Boolean rounded = inWindow->HasAttribute(kWindowMetalAttribute);
    if (rounded)
        PX_VERIFY_AS(GetWindowHasRoundedCorners(inWindow->GetWindowRef(), &rounded),
            "GetWindowHasRoundedCorners( data->GetWindowRef(), &rounded ) == 0 ");
    return !rounded;
}

bool IsWhollyOpaque(const WindowData* inWindow)
{
    float alpha = 0;
    DwSGetWindowAlpha(GetDwSConnectionID(), inWindow->GetPlatformWindow(), &alpha);
    return alpha == 1;
}

}

DwSShadowFlags ShadowFlags(const WindowData* inWindow, bool inHilited, bool inAllowFullShadow)
{
    DwSShadowFlags flags = 0;
    if (inWindow->GetShadowStyle() == kWindowShadowWithRim)
        flags |= kDwSShadowRim;
    else
        PX_CHECK_AS(inWindow->GetShadowStyle() == kWindowShadowWithoutRim,
            "windowObject->GetShadowStyle() == kWindowShadowWithoutRim");
    if (!CanWindowUseFullShadowStyle(inWindow))
        return flags;

    if (CanWindowUseStandardShadowStyle(inWindow))
        flags |= inHilited ? kDwSShadowStandardActive : kDwSShadowStandardInactive;
    if (inHilited && inAllowFullShadow && IsWhollyOpaque(inWindow))
        flags |= kDwSShadowFullStyle;
    return flags;
}

bool CanWindowUseFullShadowStyle(const WindowData* inWindow)
{
    return inWindow->GetClass() == kDocumentWindowClass && inWindow->IsDocumentDefProc();
}

void AdjustPlatformWindowShadowsInternal(WindowData* ioWindow, bool inHilited, bool inAllowFullShadow)
{
    // Without a window there is nothing to go on with.
    PX_REQUIRE_AS(ioWindow != nullptr, "windowObject != NULL", nullptr);
    PX_CHECK_AS(ioWindow->GetPlatformWindow() != kDwSNullWindowID, "platWindow != NULL");
    PX_CHECK_AS(GetDwSConnectionID() != kDwSNullConnectionID, "connectionID != NULL");
    ioWindow->SetShadowNeedsUpdate(false);
    if (IsWindowBufferExternal(ioWindow) || ioWindow->GetShadowStyle() == kWindowNoShadow
        || ioWindow->HasAttribute(kWindowNoShadowAttribute))
        return;

    const UInt8 weight = ioWindow->GetShadowWeight();
    if (weight == kWindowFloatingShadow)
        return SendShadow(ioWindow, kFloatingShadow, kDwSShadowRim);

    PX_CHECK_AS(weight == kWindowNormalShadow || weight == kWindowMenuShadow,
        "windowObject->GetShadowWeight() == kWindowNormalShadow || windowObject->GetShadowWeight() == "
        "kWindowMenuShadow");
    SendShadow(
        ioWindow, inHilited ? kActiveShadow : kInactiveShadow, ShadowFlags(ioWindow, inHilited, inAllowFullShadow));
}

void AdjustPlatformWindowShadows(WindowData* inWindow, bool inHilited)
{
    AdjustPlatformWindowShadowsInternal(inWindow, inHilited, true);
}

void SetWindowShadowEnabled(WindowData* inWindow, bool inEnabled)
{
    if (IsWindowBufferExternal(inWindow) || inWindow->GetPlatformWindow() == kDwSNullWindowID)
        return;
    if (inEnabled)
        AdjustPlatformWindowShadows(inWindow, inWindow->IsHighlighted());
    else
        SendShadow(inWindow, kAbsentShadow, kDwSShadowNone);
}

OSStatus PxWindowInvalidateShadow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_PxWindowInvalidateShadow_InvalidWindowRef", errInvalidWindowRef);
    data->SetShadowNeedsInvalidate(false);
    return DwSInvalidateWindowShadow(GetDwSConnectionID(), data->GetPlatformWindow());
}
PX_CATCH(memFullErr)

OSStatus InvalidateWindowShadow(WindowRef inWindow)
try {
    return PxWindowInvalidateShadow(inWindow);
}
PX_CATCH(memFullErr)
