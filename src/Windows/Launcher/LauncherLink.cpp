// Minimising windows to the launcher bar and restoring them, and the space that the bar takes.

#include "Windows/Launcher/LauncherLink.h"

#include "Events/Application/PxApplication.h"
#include "Events/EventDispatcher.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Launcher/LauncherMessages.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/KyRunLoop.h>
#include <Platform/Processes.h>
#include <Platform/SketchaPorts.h>
#include <Platform/Sound.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/WindowOrder.h>

namespace {

/// A bar that is no thicker than this is hiding.
constexpr float kHiddenBarThickness = 4;
constexpr SInt16 kBeepDuration = 10;

// The bar's rectangle as the last query gave it, and so the previous one in the next change event.
// It is empty until the first query.
DwRect sLastQuayloRect {};

void ComeToTheFront()
{
    const ProcessSerialNumber self { 0, kCurrentProcess };
    TPSSetFrontProcess(&self);
}

// Tests what a click on the window's content would meet, though nobody has clicked.
// BlocksSelection interprets the answer.
PxModalClickResult ModalityOfContentClick(WindowRef inWindow)
{
    return GetWindowClickModality(inWindow, inContent, 0, nullptr, nullptr, nullptr);
}

// An answer of 0 means that nothing modal is in the way. Any other answer blocks the window unless
// it carries the raise bit: kPxModalClickAnnounce alone gives true, and with the raise bit added
// the result is false.
bool BlocksSelection(PxModalClickResult inModality)
{
    return inModality != 0 && (inModality & kPxModalClickRaiseWindow) == 0;
}

// The windows are gathered before any is minimised, because hiding windows can change what this
// walk would find. They are kept as watches, since a handler that runs for an early window may
// dispose of a later one.
std::vector<WindowWatch> MinimizableDocuments()
{
    std::vector<WindowWatch> windows;
    for (WindowRef window = GetFrontWindowOfClass(kDocumentWindowClass, true); window != nullptr;
         window = GetNextWindowOfClass(window, kDocumentWindowClass, true)) {
        if (IsWindowCollapsable(window))
            windows.emplace_back(GetWindowData(window));
    }
    return windows;
}

/// False for a window that has left the screen, as one that went with an earlier window has.
bool PrepareToMinimize(const WindowWatch& inWatch)
{
    WindowData* const data = inWatch.Get();
    if (data == nullptr || !IsWindowOnScreen(data))
        return false;
    const WindowRef window = data->GetWindowRef();
    // Handlers run here and may dispose of the window, so data must not be used again until the
    // watch has been asked. The same goes for the hiding below.
    SendSimpleWindowEvent(data, kEventWindowCollapsing, kEventTargetSendToAllHandlers);
    if (inWatch.IsGone())
        return false;
    UpdateRotatableWindowList(data, kWindowListCollapsed, kWindowActivationScopeNone);
    HideOwnedWindows(window);
    HideGroupedWindows(window);
    if (inWatch.IsGone())
        return false;
    // The window's pixels have to outlast its leaving the screen, so this comes before the
    // launcher is asked for a tile. RestoreFromQuaylo switches the release on again.
    ReleasePlatformWindowBackingStoreOnOrderOut(data, false);
    // Set before the launcher is asked: NoteMinimizedByLauncher passes over a window that is
    // already collapsed, and so does not mark this one as minimised by the launcher.
    data->SetCollapsed(true);
    return true;
}

// Each watch must still have its window, because Get() is used here without a test; the caller
// drops the lost ones just before. All the windows go in one request, so a single status answers
// for the lot.
OSStatus RequestTiles(const std::vector<WindowWatch>& inWindows)
{
    const Ref<KyMutableArrayRef> request = MakeMutableArray();
    for (const WindowWatch& watch : inWindows) {
        const Ref<KyMutableDictionaryRef> entry = MakeMutableDictionary();
        KyDictionarySetValue(entry, kCoreQuayloTitleKey, GetTitleForQuaylo(watch.Get()));
        // The platform window's number serves as the launcher's item reference, which
        // FindWindowFromItem turns back into a window when a message names the item.
        KyDictionarySetValue(
            entry, kCoreQuayloItemKey, MakeNumber(static_cast<SInt32>(watch.Get()->GetPlatformWindow())));
        KyArrayAppendValue(request, entry);
    }
    return CoreQuayloMinimizeItemsWithTitle(request);
}

}

void RegisterAsQuayloClient()
{
    static bool sIsRegistered = false;
    // The flag is set before the other tests, so a process that must not register is not examined
    // again. Daemons and the launcher itself are left out. Messages are delivered through the main
    // run loop.
    if (!std::exchange(sIsRegistered, true) && !GetApplicationIsDaemon()
        && !KyEqual(PlexkitGetProcessID(), KYSTR("orvel.quaylo")))
        CoreQuayloRegisterClientWithRunLoop(QuayloCallback, nullptr, KyRunLoopGetMain());
}

WindowData* FindWindowFromItem(CoreQuayloItemRef inItem)
{
    // Item 0 stands for no window, as in messages that concern the whole application.
    return inItem != 0 ? GetWindowObjectFromPlatformWindow(inItem) : nullptr;
}

KyStringRef GetTitleForQuaylo(const WindowData* inWindow)
{
    return inWindow->GetAlternateTitle() != nullptr ? inWindow->GetAlternateTitle() : inWindow->GetTitle();
}

OSStatus UpdateQuayloTitle(WindowData* inWindow)
{
    RegisterAsQuayloClient();
    SyncPlatformWindowTitle(inWindow, GetTitleForQuaylo(inWindow));
    // The platform window has its new title by now. Only a collapsed window has a tile to rename
    // as well.
    if (!inWindow->IsCollapsed())
        return noErr;
    return CoreQuayloSetItemTitle(inWindow->GetPlatformWindow(), GetTitleForQuaylo(inWindow));
}

OSStatus MinimizeToQuaylo(WindowData* inWindow, bool)
{
    RegisterAsQuayloClient();
    // Keeps the pixels while the window is ordered out. If the launcher refuses, the window stays
    // where it was and the setting is put back below.
    ReleasePlatformWindowBackingStoreOnOrderOut(inWindow, false);
    const OSStatus status = CoreQuayloMinimizeItemWithTitle(inWindow->GetPlatformWindow(), GetTitleForQuaylo(inWindow));
    if (status != noErr)
        ReleasePlatformWindowBackingStoreOnOrderOut(inWindow, true);
    return status;
}

OSStatus RestoreFromQuaylo(WindowData* inWindow, bool, bool inSelect)
{
    RegisterAsQuayloClient();
    // Painting and selecting can both run code that disposes of the window, hence the test of the
    // watch after each of them.
    const WindowWatch watch(inWindow);
    // Such a window was minimised by the launcher without a request from here. It is painted in
    // full and flushed, so that it has current contents before it is ordered in. The mark is
    // cleared first, so one restore does this once.
    if (inWindow->WasCollapseForcedByQuaylo()) {
        inWindow->SetCollapseForcedByQuaylo(false);
        PaintWindow(inWindow, nullptr, kPaintReasonJustBecause, true);
        if (!watch.IsGone())
            SkFlushPortBuffer(inWindow->GetGrafPort(), nullptr);
    }
    // The launcher orders the window in, so the selection must change only the list.
    if (inSelect && !watch.IsGone()) {
        inWindow->SetDwOrderingEnabled(false);
        SelectWindow(inWindow->GetWindowRef());
        if (!watch.IsGone())
            inWindow->SetDwOrderingEnabled(true);
    }
    if (watch.IsGone())
        return noErr;

    DwSOrderOp operation = kDwSOrderAbove;
    DwSWindowID neighbor = kDwSNullWindowID;
    // Looks up where the window belongs among the others, so that the launcher puts it back at
    // that level. It has to follow the selection, which may have moved the window in the list.
    DetermineDwSOrderOpAndWindow(inWindow, nullptr, &operation, &neighbor);
    const bool isRefused = CoreQuayloRestoreItemWithOrder(inWindow->GetPlatformWindow(), operation, neighbor) != noErr;
    ReleasePlatformWindowBackingStoreOnOrderOut(inWindow, true);
    // If the launcher will not restore the window, it is ordered in from here. The owned and
    // grouped windows are then shown directly, by the function that otherwise runs when the
    // launcher reports the item restored.
    if (isRefused) {
        ReorderPlatformWindow(inWindow);
        FinishUncollapseFromQuaylo(inWindow->GetPlatformWindow());
    }
    return noErr;
}

OSStatus MinimizeAllWindowsToQuaylo(bool)
{
    // Both are noted before anything is minimised, because the collapsing events may move the
    // activation and the focus. The focus is kept as a bare reference, which is compared but not
    // dereferenced.
    const WindowWatch active(GetWindowData(ActiveNonFloatingWindow()));
    const WindowRef focus = GetUserFocusWindow();
    RegisterAsQuayloClient();
    PX_REQUIRE(
        _PxWindowIsCollapsingAllowed(), "exception_MinimizeAllWindowsToQuaylo_QuayloIsHidden", kMessageNotSupportedErr);

    std::vector<WindowWatch> windows;
    bool takesActive = false;
    bool takesFocus = false;
    for (const WindowWatch& watch : MinimizableDocuments()) {
        if (!PrepareToMinimize(watch))
            continue;
        const WindowRef window = watch.Get()->GetWindowRef();
        // Read afresh in each round, since the active window may have gone with an earlier one.
        const WindowRef activeWindow = GetWindowRefOrNULL(active.Get());
        // A window that merely shares its activation with the active window counts too: minimising
        // it also means that the activation must move on.
        takesActive = takesActive || window == activeWindow
            || (activeWindow != nullptr && SharedActivation(window, activeWindow));
        takesFocus = takesFocus || window == focus;
        windows.push_back(watch);
    }
    // A window that was prepared early can be disposed of by the handlers of a later one, and
    // RequestTiles would then use a null pointer.
    std::erase_if(windows, std::mem_fn(&WindowWatch::IsGone));
    if (windows.empty())
        return noErr;

    const OSStatus status = RequestTiles(windows);
    // One status decides for all: on success each surviving window hears that it has collapsed,
    // and on failure each is marked expanded and restored. The watches are asked again because
    // these events and restores run handlers too.
    for (const WindowWatch& watch : windows) {
        if (WindowData* const data = watch.Get(); data != nullptr && status == noErr) {
            SendSimpleWindowEvent(data, kEventWindowCollapsed, kEventTargetSendToAllHandlers);
        } else if (data != nullptr) {
            data->SetCollapsed(false);
            RestoreFromQuaylo(data, false, true);
        }
    }
    // The activation passes on from the old active window's place in the list, starting with the
    // window after it. This is done once, after all the windows have gone, so that it does not
    // move to one that is about to be minimised.
    if (WindowData* const data = active.Get(); status == noErr && takesActive && data != nullptr)
        AdjustToNewWindowActivation(data, data->GetContext(), nullptr, data->GetNextWindow());
    if (status == noErr && takesFocus)
        SetUserFocusWindow(kUserFocusAuto);
    return status;
}

OSStatus RemoveFromQuaylo(WindowData* inWindow)
{
    RegisterAsQuayloClient();
    return CoreQuayloRemoveItem(inWindow->GetPlatformWindow(), 0);
}

OSStatus RestoreWindowFromQuaylo(WindowRef inWindow)
{
    RegisterAsQuayloClient();
    ComeToTheFront();
    // The application has come forward by now, which stands even if the window no longer exists.
    if (!IsValidWindowPtr(inWindow))
        return noErr;

    // Selecting a minimised window expands it.
    if (BlocksSelection(ModalityOfContentClick(inWindow)))
        CollapseWindow(inWindow, false);
    else
        SelectWindow(inWindow);
    return noErr;
}

OSStatus SelectWindowFromQuaylo(CoreQuayloItemRef inItem)
{
    WindowData* const data = FindWindowFromItem(inItem);
    if (data == nullptr)
        return noErr;
    // The event lets the window decide how to come back; RestoreWindowFromQuaylo is the standard
    // answer.
    if (data->IsCollapsed()) {
        SendSimpleWindowEvent(data, kEventWindowRestoreFromQuaylo, kEventTargetDontPropagate);
        return noErr;
    }

    const WindowRef window = data->GetWindowRef();
    ComeToTheFront();
    // There are three outcomes. A window that is not blocked is selected, a blocked one beeps if
    // the answer has the announce bit, and otherwise nothing happens.
    const PxModalClickResult modality = ModalityOfContentClick(window);
    if (!BlocksSelection(modality))
        _RequestWindowSelection(window, inContent, 0);
    else if ((modality & kPxModalClickAnnounce) != 0)
        SysBeep(kBeepDuration);
    return noErr;
}

void FinishUncollapseFromQuaylo(CoreQuayloItemRef inItem)
{
    const WindowData* const data = FindWindowFromItem(inItem);
    PX_REQUIRE(data != NULL, "exception_FinishUncollapse_NoWindow");
    const WindowWatch watch(data);
    // Undoes the hiding in PrepareToMinimize. Showing the owned windows may dispose of this one,
    // so the watch is asked before the group is shown.
    ShowOwnedWindows(data->GetWindowRef());
    if (!watch.IsGone())
        ShowGroupedWindows(data->GetWindowRef());
}

void GetQuayloRectAndReason(DwRect* outRect, CoreQuayloRectChangedReason* outReason)
{
    PX_REQUIRE(outRect != NULL, nullptr);
    RegisterAsQuayloClient();
    CoreQuayloRectChangedReason reason = kCoreQuayloRectChangedUnknown;
    CoreQuayloGetRectAndReason(outRect, &reason);
    StoreIfWanted(outReason, reason);
    // Each query moves the remembered rectangle, whoever asks. A later change event therefore
    // compares with the last answer given, not with the last event sent.
    sLastQuayloRect = *outRect;
}

void GetQuayloRect(DwRect* outRect)
{
    GetQuayloRectAndReason(outRect, nullptr);
}

bool IsQuayloHorizontal()
{
    // The bottom is assumed beforehand, so a query that writes nothing answers true.
    CoreQuayloOrientation orientation = kCoreQuayloOrientationBottom;
    CoreQuayloGetOrientationAndPinning(&orientation, nullptr);
    return orientation == kCoreQuayloOrientationBottom;
}

GDHandle _FindDeviceForDwRect(const DwRect* inRect)
try {
    const Point topLeft = ToSkPoint(inRect->origin);
    // Turns an origin and a size into edges. An origin of (100, 800) and a size of 1000 by 80 give
    // left 100, top 800, right 1100 and bottom 880.
    const Rect bounds = MakeRect(topLeft.h, topLeft.v, topLeft.h + ToCoordinate(inRect->size.width),
        topLeft.v + ToCoordinate(inRect->size.height));
    GDHandle device = nullptr;
    PlexkitGetGreatestAreaDevice(&bounds, &device);
    return device;
}
PX_CATCH(nullptr)

GDHandle _GetQuayloDevice()
try {
    DwRect bar {};
    GetQuayloRect(&bar);
    return _FindDeviceForDwRect(&bar);
}
PX_CATCH(nullptr)

void AnnounceQuayloRectChange()
{
    // Everything about the old rectangle must be worked out before GetQuayloRectAndReason runs,
    // because that call overwrites it.
    const GDHandle oldDevice = _FindDeviceForDwRect(&sLastQuayloRect);
    // The thickness is the shorter side, whichever way the bar lies. A bar of 1000 by 4 was hiding
    // and is reported as an empty previous rectangle; one of 1000 by 80 is reported as it was. The
    // old device still comes from the real rectangle.
    const bool wasHiding = std::min(sLastQuayloRect.size.width, sLastQuayloRect.size.height) <= kHiddenBarThickness;
    const DwRect oldRect = wasHiding ? DwRect {} : sLastQuayloRect;
    DwRect newRect {};
    CoreQuayloRectChangedReason reason = kCoreQuayloRectChangedUnknown;
    GetQuayloRectAndReason(&newRect, &reason);
    const GDHandle newDevice = _FindDeviceForDwRect(&newRect);

    NewEvent event(kEventClassApplication, kEventAppAvailableWindowBoundsChanged);
    event.With(kEventParamReason, kAvailBoundsChangedForQuaylo)
        .With(kEventParamTransactionID, PxApplication::GetNextTransactionID())
        .With(kEventParamQuayloChangedReason, reason)
        .With(kEventParamPreviousQuayloRect, oldRect)
        .With(kEventParamPreviousQuayloDevice, typeGDHandle, oldDevice)
        .With(kEventParamCurrentQuayloRect, newRect)
        .With(kEventParamCurrentQuayloDevice, typeGDHandle, newDevice);
    // Sends the event once for each screen affected. If the bar moved from one screen to another
    // there are two sends with the same transaction ID; if it stayed, the second entry is null and
    // is skipped.
    for (const GDHandle device : { oldDevice, newDevice != oldDevice ? newDevice : nullptr }) {
        if (device != nullptr)
            event.With(kEventParamGDevice, typeGDHandle, device)
                .Send(GetApplicationEventTarget(), kEventTargetSendToAllHandlers);
    }
}

void CheckForResizing(WindowRef inWindow, const Rect* inAvailableRect, WindowConstrainOptions* ioOptions)
{
    const OwnedRegion growRegion;
    if (!_TestWindowAttribute(inWindow, kWindowStandardHandlerAttribute)
        || GetWindowRegion(inWindow, kWindowGrowRgn, growRegion) != noErr || EmptyRgn(growRegion))
        return;
    Rect structure {};
    PX_VERIFY_AS(GetWindowBounds(inWindow, kWindowStructureRgn, &structure),
        "GetWindowBounds( window, kWindowStructureRgn, &bounds ) == 0 ");
    const Rect growBox = BoundsOf(growRegion);
    // Measures how far the grow box reaches from the window's top left corner, which is
    // independent of where the window stands. With the structure's left at 50 and the grow box's
    // right at 1050, the reach is 1000; in an available width of 800 the box could not be reached,
    // so resizing is allowed and partial visibility is not.
    if (growBox.right - structure.left > RectWidth(*inAvailableRect)
        || growBox.bottom - structure.top > RectHeight(*inAvailableRect))
        *ioOptions = (*ioOptions & ~kWindowConstrainAllowPartial) | kWindowConstrainMayResize
            | kWindowConstrainIncludeGrowRegion;
}

Boolean IsSingleDocumentModeEnabled()
{
    return false;
}

OSStatus EnableSingleDocumentMode()
{
    return noErr;
}

OSStatus DisableSingleDocumentMode()
{
    return noErr;
}
