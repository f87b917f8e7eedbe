// The background and the text colour that suit a view, and its theme drawing state.
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Plexa/Events.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

namespace {

constexpr float kGrayTextAlpha = 0.5f;

/// Asks each ancestor in turn until one answers. A root leaves it to the window.
template<typename AskView, typename AskWindow>
OSStatus AskAncestors(const PxView& inView, AskView inAskView, AskWindow inAskWindow)
{
    OSStatus status = noErr;
    for (ViewWatch ancestor(inView.GetParent()); ancestor; ancestor = ViewWatch(ancestor->GetParent())) {
        if (ancestor->GetIsRoot())
            return inAskWindow(ancestor->GetWindowRef());
        status = inAskView(ancestor.Get());
        if (status != eventNotHandledErr || !ancestor)
            break;
    }
    return status;
}

}

OSStatus PxView::ApplyBackColor(DwContextRef inContext)
{
    return ApplyBackColorForDepthAndDevice(
        GetCurrentDepth(GetSkGlobalsThePort()), TestDeviceAttribute(GetGDevice(), gdDevType), inContext);
}

OSStatus PxView::ApplyBackColorForDepthAndDevice(SInt16 inDepth, bool inColorDevice, DwContextRef inContext)
{
    const ControlRef control = GetControlRef();
    return AskAncestors(
        *this,
        [&](PxView* inAncestor) {
            return SendControlDefApplyBackground(inAncestor, control, nullptr, inDepth, inColorDevice, inContext);
        },
        [&](WindowRef inWindow) { return SetThemeBackgroundForWindow(inWindow, inDepth, inColorDevice); });
}

OSStatus PxView::ApplyTextColorForDepthAndDevice(SInt16 inDepth, bool inColorDevice, DwContextRef inContext)
{
    const ControlRef control = GetControlRef();
    const bool active = IsActive() && IsEnabled();
    const auto askWindow = [&](WindowRef inWindow) {
        ThemeBrush brush = 0;
        ThemeTextColor color = 0;
        PX_PROPAGATE(_GetWindowThemeBrush(inWindow, &brush));
        PX_PROPAGATE(_GetThemeTextColorForThemeBrush(brush, active, &color));
        return _SetThemeTextColorWithContext(color, inDepth, inColorDevice, inContext);
    };
    return AskAncestors(
        *this,
        [&](PxView* inAncestor) {
            return SendControlDefApplyTextColor(inAncestor, control, nullptr, inContext, inDepth, inColorDevice);
        },
        askWindow);
}

void PxView::SetUpTextColorForAnything(DwContextRef inContext, bool inCallColorProc)
{
    const bool gray = !ShouldAcceptInput();
    if (SetupControlContextTextColorWithColorProc(GetControlRef(), inContext, inCallColorProc, kViewDrawingDepth, true)
        == noErr)
        return;
    RGBForeColor(&kBlackRGB);
    if (gray)
        TextMode(grayishTextOr);
    if (inContext != nullptr)
        PxDwContextSetRGBFillColor(inContext, 0, 0, 0, gray ? kGrayTextAlpha : 1);
}

ThemeDrawState PxView::GetThemeDrawState(ControlPartCode inPressablePart) const
{
    const bool pressed = inPressablePart != kControlNoPart && GetSyntheticHilite() == inPressablePart;
    return CalculateThemeDrawStateForControlState(
        IsActive(), IsEnabled(), pressed, fClickThrough, GetWindowRef() == GetUserFocusWindow());
}

void ApplyCurrentPortForeColorToContext(DwContextRef inContext)
{
    if (inContext == nullptr)
        return;
    constexpr float kFull = UINT16_MAX;
    RGBColor color {};
    GetForeColor(&color);
    const float alpha = GetPortTextMode(GetSkGlobalsThePort()) == grayishTextOr ? kGrayTextAlpha : 1;
    PxDwContextSetRGBFillColor(inContext, color.red / kFull, color.green / kFull, color.blue / kFull, alpha);
}

OSStatus GetAndCallControlColorProc(ControlRef inControl, SInt16 inMessage, SInt16 inDepth, bool inColorDevice)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", paramErr);
    const ControlColorUPP proc = view->GetColorProc();
    return proc != nullptr ? InvokeControlColorUPP(inControl, inMessage, inDepth, inColorDevice, proc) : paramErr;
}

OSStatus SetupControlContextTextColorWithColorProc(
    ControlRef inControl, DwContextRef inContext, Boolean inCallColorProc, SInt16 inDepth, Boolean inColorDevice)
try {
    if (inCallColorProc && IsValidControlHandle(inControl)
        && static_cast<OSErr>(GetAndCallControlColorProc(inControl, kControlMsgApplyTextColor, inDepth, inColorDevice))
            == noErr) {
        ApplyCurrentPortForeColorToContext(inContext);
        return noErr;
    }
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    return view->ApplyTextColorForDepthAndDevice(inDepth, inColorDevice, inContext);
}
PX_CATCH(memFullErr)

OSStatus _SetUpControlTextColorWithContext(
    ControlRef inControl, SInt16 inDepth, Boolean inIsColorDevice, DwContextRef inContext)
try {
    return SetupControlContextTextColorWithColorProc(inControl, inContext, true, inDepth, inIsColorDevice);
}
PX_CATCH(memFullErr)

OSErr SetUpControlTextColor(ControlRef inControl, SInt16 inDepth, Boolean inIsColorDevice)
try {
    return static_cast<OSErr>(_SetUpControlTextColorWithContext(inControl, inDepth, inIsColorDevice, nullptr));
}
PX_CATCH(memFullErr)

OSStatus SetUpControlBackground(ControlRef inControl, SInt16 inDepth, Boolean inIsColorDevice)
try {
    if (IsValidControlHandle(inControl)
        && GetAndCallControlColorProc(inControl, kControlMsgSetUpBackground, inDepth, inIsColorDevice) == noErr)
        return noErr;
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    return view->ApplyBackColorForDepthAndDevice(inDepth, inIsColorDevice, nullptr);
}
PX_CATCH(memFullErr)

OSStatus SetControlColorProc(ControlRef inControl, ControlColorUPP inProc)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", paramErr);
    view->SetColorProc(inProc);
    return noErr;
}
PX_CATCH(memFullErr)
