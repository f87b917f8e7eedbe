// Bringing windows, ports and other processes up to date when the appearance changes.

#include "Appearance/Settings/AppearanceRuntime.h"

#include "Appearance/DataEngine/DataEngine.h"
#include "Events/EventParameters.h"
#include "Menus/Source/MenuCaches.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/KyPreferences.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Plexa/Application.h>
#include <Plexa/Controls.h>
#include <Plexa/OrvelEvents.h>
#include <Plexa/Views.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

namespace {

// Carries a change of appearance to whatever still shows the old one: ports with the old highlight
// colour, scroll bars in visible windows, the desktop region beside the menu bar, and other
// processes, which are told by Orvel event. AppearanceToolboxListener rereads the preference
// before it invalidates the scroll bars and sends its event, so that handlers find the new style
// in place. A change of theme comes as a pair of calls: DisconnectTheme records the old menu bar
// height, and ReconnectTheme compares it with the new one.
constexpr OSType kScrollBarKind = 'sbar';

void SetHighlightColorInternal(const RGBColor& inOld, const RGBColor& inNew)
{
    LMSetHiliteRGB(&inNew);
    NewHiliteColor();
    const SkPortList& list = **LMGetPortList();
    // The list lies in a relocatable block, so the ports are copied out first and the loop does
    // not depend on the block staying where it is.
    for (const GrafPtr port : std::vector<GrafPtr>(list.ports, list.ports + list.count)) {
        // A port whose highlight differs from the old colour was given one of its own, and keeps
        // it.
        if (RGBColor color {}; IsSameColor(*GetPortHiliteColor(port, &color), inOld)) {
            const SavedPort saved(port);
            HiliteColor(&inNew);
        }
    }
}

OSStatus InvalidateScrollBar(ControlRef inScrollBar)
{
    if (PxViewIsCompositingEnabled(inScrollBar))
        return PxViewSetNeedsDisplay(inScrollBar, true);

    const WindowRef window = GetControlOwner(inScrollBar);
    const SavedPort saved(GetWindowPort(window));
    const Point origin = TopLeftOf(BoundsOf(GetWindowPort(window)));
    // The control's bounds are taken with the window's corner at (0, 0). With the origin left at
    // (0, 100), say, the invalidated area would be off by 100. The status is held until the origin
    // is back, so a failure restores it too.
    SetOrigin(0, 0);
    Rect bounds {};
    const OSStatus status = InvalWindowRect(window, GetControlBounds(inScrollBar, &bounds));
    SetOrigin(origin.h, origin.v);
    return PX_VERIFY(status, "CantInvalWindowRect");
}

OSStatus NotifySubControlsOfScrollBarChange(ControlRef inParent)
{
    UInt16 count = 0;
    PX_TRY(CountSubControls(inParent, &count), "CantCountSubControls");
    // The index is wider than the count on purpose: with 65535 children it reaches 65536 and the
    // loop ends, where a UInt16 would wrap to 0 and go on.
    for (UInt32 index = 1; index <= count; ++index) {
        ControlRef child = nullptr;
        PX_TRY(GetIndexedSubControl(inParent, static_cast<UInt16>(index), &child), "CantGetIndexedSubControl");
        ControlKind kind {};
        PX_TRY(GetControlKind(child, &kind), "CantGetControlKind");
        // A scroll bar is invalidated whole, so its own children are not searched. Other controls
        // are entered when they support embedding.
        if (kind.signature == kControlKindSignatureOrvel && kind.kind == kScrollBarKind) {
            PX_PROPAGATE(InvalidateScrollBar(child));
            continue;
        }
        UInt32 features = 0;
        PX_TRY(GetControlFeatures(child, &features), "CantGetControlFeatures");
        if (features & kControlSupportsEmbedding)
            PX_TRY(NotifySubControlsOfScrollBarChange(child), "CantNotifySubControlsOfScrollBarChange");
    }
    return noErr;
}

OSStatus NotifyVisibleWindowsOfScrollBarChange()
{
    // A window without a root view is reported and passed over: stopping there would leave the scroll bars of every
    // window behind it drawn in the old style.
    for (WindowRef window = FrontWindow(); window != nullptr; window = GetNextWindow(window)) {
        ControlRef root = nullptr;
        // The result of the walk is dropped, so an error among one window's controls does not keep
        // the next window from being updated.
        if (IsWindowVisible(window) && PX_VERIFY(GetRootControl(window, &root), "CantGetRootControl") == noErr)
            NotifySubControlsOfScrollBarChange(root);
    }
    return noErr;
}

OSStatus SendOrvelEventNotification(const ProcessSerialNumber& inProcess, OSType inNotification)
{
    constexpr SInt32 kNoTimeOut = -2;
    OvDesc target {};
    OrvelEvent event {};
    // Set up before either descriptor is made, so that the early returns of PX_TRY dispose of them
    // as well.
    const ScopeExit dispose([&] {
        OvDisposeDesc(&event);
        OvDisposeDesc(&target);
    });
    PX_TRY(OvCreateDesc(typeProcessSerialNumber, &inProcess, sizeof(inProcess), &target), "CreateTargetFailed");
    PX_TRY(OvCreateOrvelEvent(
               kAppearanceEventClass, inNotification, &target, kAutoGenerateReturnID, kAnyTransactionID, &event),
        "CreateOrvelEventFailed");
    // No reply is asked for, so the sender does not wait for the other process to handle the
    // event.
    PX_TRY(OvSend(&event, nullptr, kOvNoReply, kOvHighPriority, kNoTimeOut, nullptr, nullptr), "SendOrvelEventFailed");
    return noErr;
}

}

SInt16 AppearanceStartup()
{
    // Japanese text is smoothed from a smaller size up.
    constexpr UInt16 kJapaneseSmoothingMinSize = 11;
    // Both sizes lie within the 11 to 24 that SetThemeFontSmoothingInternal accepts; 10 would be
    // refused with paramErr.
    constexpr UInt16 kSmoothingMinSize = 12;
    return static_cast<SInt16>(SetThemeFontSmoothingInternal(
        true, GetScriptManagerVariable(smSysScript) == smJapanese ? kJapaneseSmoothingMinSize : kSmoothingMinSize));
}

OSStatus INIT_Appearance()
{
    static const SInt16 sStartup = AppearanceStartup();
    // The fonts are set up at most once; one that memory cut short is set up whole by the next start.
    PX_VERIFY(InitAppearanceFonts());
    // This is the status of the smoothing step alone; a failure of the fonts is reported above but
    // not returned.
    return sStartup;
}

OSStatus SetHighlightColor(const RGBColor* inColor, Boolean inRefreshScreen)
try {
    constexpr OSType kHighlightPreference = 'hili';
    if (!PX_CHECK(inColor != NULL))
        return paramErr;
    RGBColor old {};
    LMGetHiliteRGB(&old);
    // An unchanged colour ends here, with no repainting, no broadcast and no write to the
    // preferences.
    if (IsSameColor(old, *inColor))
        return noErr;
    SetHighlightColorInternal(old, *inColor);
    if (inRefreshScreen)
        PaintBehind(nullptr, GetGrayRgn());
    BroadcastToolboxMessage(kToolboxMessageColorPreferencesChanged, nullptr);
    return SetAppearancePref(kAppearancePrefsGeneral, kHighlightPreference, 0, sizeof(*inColor), inColor);
}
PX_CATCH(memFullErr)

void AppearanceToolboxListener(ToolboxMessage inMessage, void*, void*)
{
    if (inMessage != kToolboxMessageScrollBarVariantChanged)
        return;
    // Without this the read below could answer the cached, older variant.
    KyPreferencesSynchronize(kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    const ThemeScrollBarArrowStyle style = SetScrollBarVariantFromPrefs();
    NotifyVisibleWindowsOfScrollBarChange();
    NewEvent(kEventClassAppearance, kEventAppearanceScrollBarVariantChanged)
        .With(kEventParamDirectObject, typeShortInteger, style)
        .Send(GetApplicationEventTarget(), kEventTargetSendToAllHandlers);
}

// No list of clients is kept: registering and unregistering just succeed, and each process counts
// as a client.
OSStatus RegisterAppearanceClient()
{
    return noErr;
}

OSStatus UnregisterAppearanceClient()
{
    return noErr;
}

Boolean IsAppearanceClient(const ProcessSerialNumber*)
{
    return true;
}

OSStatus NotifyThisClient(OSType inEvent)
{
    return SendOrvelEventNotification({ 0, kCurrentProcess }, inEvent);
}

OSStatus NotifyAllClients(OSType inEvent)
{
    // The zeroed serial number stands for no process, which makes GetNextProcess begin with the
    // first. A failed send does not stop the loop.
    for (ProcessSerialNumber process {}; GetNextProcess(&process) == noErr;)
        SendOrvelEventNotification(process, inEvent);
    return noErr;
}

void ResetMenuBarHeight(SInt16 inOldHeight, SInt16 inNewHeight)
{
    if (inOldHeight == inNewHeight)
        return;
    Rect band = (*GetMainDevice())->gdRect;
    // The bottom is worked out first because it needs the top that the next line overwrites. With
    // the screen's top at 0, going from 22 to 30 gives a band from 22 to 30, which is cut out of
    // the desktop region; going from 30 to 22 gives the same band, which is added back.
    band.bottom = ToCoordinate(band.top + std::max(inOldHeight, inNewHeight));
    band.top = ToCoordinate(band.top + std::min(inOldHeight, inNewHeight));
    (inNewHeight > inOldHeight ? DiffRgn : UnionRgn)(GetGrayRgn(), OwnedRegion(band), GetGrayRgn());
    InvalidateAllMenuSizes();
}

OSStatus DisconnectTheme(ThemeTransferData* outData)
{
    // To be called while the old theme is still in use; taken later, the height would equal the
    // new one and ResetMenuBarHeight would do nothing.
    outData->oldMenuBarHeight = DataEngine::GetMenuBarHeight();
    return noErr;
}

OSStatus ReconnectTheme(const ThemeTransferData& inData)
{
    ResetMenuBarHeight(inData.oldMenuBarHeight, DataEngine::GetMenuBarHeight());
    // Needed even at an equal height, where ResetMenuBarHeight returns early, and done before
    // anyone is told of the new theme.
    InvalidateAllCachedMenuPixels();
    NotifyAllClients(kOvThemeReconnected);
    return BroadcastToolboxMessage(kOvThemeReconnected, nullptr);
}
