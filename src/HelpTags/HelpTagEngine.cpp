// The help-tag engine: an observer of every posted event, a show timer that fires when the mouse has rested, and the
// one tag on screen with its exit, close and fade.

#include "HelpTags/HelpTagEngine.h"
#include "Events/EventParameters.h"
#include "HelpTags/HelpTagWindow.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"

#include <Platform/Memory.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Views.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/Windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// Watches posted events and decides when a help tag appears, changes and goes. HelpEventObserver
// either takes the current tag away or restarts the show timer through ResetTimer; when that
// fires, CheckForHelpTag asks a menu item, a menu title, or the views and then the window under
// the mouse for content, and OfferContent passes it to ShowHelpTag. A tag moves from open to
// closing or straight to closed, with a fading state on the way if asked, and DisposeHelpTag frees
// it. The state is file-wide and unlocked, and disposal clears the targeted menu item, so that
// item must be set after disposing.
constexpr Duration kDefaultTagDelay = 1500;
// Seconds, as for the two delays below. This one replaces the normal delay in quick mode, so that
// moving from one tagged object to the next shows the next tag almost at once.
constexpr EventTimerInterval kQuickDelay = 0.02;
constexpr EventTimerInterval kExitDelay = 10.0;
// How long a closing tag stays on screen before CloseTimer takes it away.
constexpr EventTimerInterval kCloseDelay = 0.75;
constexpr double kMillisecondsPerSecond = 1000;
constexpr double kMicrosecondsPerSecond = 1e6;
constexpr OptionBits kHideOptions = kHMHideTagOptionFade | kHMHideTagOptionImmediate;
/// The most characters that a tag shows: wrapped at a tag's width they stand taller than any screen, and laying out
/// the rest, which no one could see, would cost the memory of a layout for every character of it.
constexpr KyIndex kMostTagCharacters = 8192;

// What the last ResetTimer call knew about the mouse. Without a valid location the mouse is read
// when the timer fires, and without a window the window is looked up then.
struct HelpTagTimerData {
    Point location;
    Boolean locationValid;
    WindowRef window;
    WindowPartCode part;
};

bool gAreTagsOn = true;
Duration gTagDelay = kDefaultTagDelay;
bool sObserving = false;
HelpTag* sCurrentHelpTag = nullptr;
// Set once offered content has become a tag. Cleared when the show timer is removed, when menu
// tracking ends and when the current tag has faded out.
bool sQuickMode = false;
Point sInitialMouse {};
// The slot to show: 1 while the command key is down, 0 otherwise.
UInt32 sHelpContentIndex = 0;
HelpTagTimerData sTimerData {};
EventLoopTimerRef sHelpEventTimerRef = nullptr;
EventLoopTimerRef sExitTimerRef = nullptr;
EventLoopTimerRef sCloseTimerRef = nullptr;
EventHandlerRef sWindowClosedHandler = nullptr;
// An itemUnderMouse of 0 means that no menu item is targeted, and CheckForHelpTag then looks at
// windows and the menu bar.
MenuTrackingData gCurrentMenuTrackingData {};

OSStatus DisposeHelpTag(HelpTag* ioTag, OptionBits inOptions);
void ResetTimer(const Point* inLocation, WindowRef inWindow, WindowPartCode inPart);

/// A positive delay counts milliseconds, a negative one microseconds.
EventTimerInterval DurationToEventTimerInterval(Duration inDelay)
{
    // 1500 gives 1.5 seconds, and -500 gives 0.0005 seconds.
    if (inDelay > 0)
        return inDelay / kMillisecondsPerSecond;
    // Widened before the sign changes, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    if (inDelay < 0)
        return double(-SInt64(inDelay)) / kMicrosecondsPerSecond;
    return 0;
}

/// Arms a one-shot timer, installing it the first time.
void Arm(EventLoopTimerRef& ioTimer, EventTimerInterval inDelay, EventLoopTimerProcPtr inProc, void* inData)
{
    // A timer that exists keeps its procedure and data; only its fire time moves. Each variable
    // must therefore always be armed with the same procedure.
    if (ioTimer != nullptr)
        SetEventLoopTimerNextFireTime(ioTimer, inDelay);
    else
        InstallEventLoopTimer(GetMainEventLoop(), inDelay, 0, inProc, inData, &ioTimer);
}

void Disarm(EventLoopTimerRef& ioTimer)
{
    // The variable is cleared before the timer is removed, so it never names a removed timer and a
    // second call does nothing.
    if (ioTimer != nullptr)
        RemoveEventLoopTimer(std::exchange(ioTimer, nullptr));
}

void RemoveWindowClosedHandler()
{
    if (sWindowClosedHandler != nullptr)
        RemoveEventHandler(std::exchange(sWindowClosedHandler, nullptr));
}

// Cancels the pending show and ends quick mode, so the next tag waits the full delay. It leaves
// the tag on screen and its exit and close timers alone.
void RemoveTimer()
{
    Disarm(sHelpEventTimerRef);
    RemoveWindowClosedHandler();
    sQuickMode = false;
}

void ClearTargetedMenuItem()
{
    gCurrentMenuTrackingData.itemUnderMouse = 0;
}

// Forgets the window when it closes during the wait, so the show timer does not use a dead
// reference. The event is passed on for other handlers.
OSStatus TimerWindowClosed(EventHandlerCallRef, EventRef, void*)
{
    RemoveWindowClosedHandler();
    sTimerData.window = nullptr;
    return eventNotHandledErr;
}

/// Whether a global point lies in the content's hot rectangle.
bool InHotRect(Point inMouse, const HMHelpContentRec& inContent)
{
    // The top and left edges belong to the rectangle, the bottom and right edges do not.
    return PtInRect(inMouse, &inContent.absHotRect);
}

/// The text of a slot as a tag shows it: cut before the character that would pass the most a tag shows.
KyStringRef CreateTagText(const HMHelpContentRec& inContent, UInt32 inIndex)
{
    return CopyLeadingPart(Adopted(CreateHelpText(&inContent, inIndex)), kMostTagCharacters).Leak();
}

/// The text of the slot, or of the normal slot when the extended one has none.
KyStringRef TextFor(const HMHelpContentRec& inContent, UInt32& ioIndex)
{
    // On return ioIndex names the slot that was really used: asked for 1 with only a normal text,
    // it comes back as 0. UpdateTextForModifiers compares against this value.
    if (KyStringRef text = CreateTagText(inContent, ioIndex))
        return text;
    if (ioIndex != kHMMaximumContentIndex)
        return nullptr;
    ioIndex = kHMMinimumContentIndex;
    return CreateTagText(inContent, ioIndex);
}

/// The tag keeps strings of its own: the object's may go while the tag still fades.
/// A tag that memory runs short for on the way is undone whole, and the caller keeps the content it gave.
OSStatus CreateHelpTag(HMContentProviderRef inProvider, const HMHelpContentRec& inContent, HelpTag** outTag)
try {
    // Zeroed memory gives the fields not set below a defined start. It comes from calloc, so it
    // must go back through free, as DisposeHelpTag does.
    auto* tag = static_cast<HelpTag*>(calloc(1, sizeof(HelpTag)));
    if (tag == nullptr)
        return memFullErr;
    // The guards undo in reverse order on any early return or exception: content strings, then the
    // text, then the memory.
    ScopeExit freeTag([tag] { free(tag); });
    tag->provider = inProvider;
    // Copies the record with its string references but adds no hold on them; RetainContentStrings
    // below does that.
    memcpy(&tag->content, &inContent, sizeof(tag->content));
    tag->contentIndex = sHelpContentIndex;
    // Must start before the text is made, or a shortage during that would go unseen and be
    // reported as paramErr.
    const MemoryShortageWatch shortage;
    tag->string = TextFor(tag->content, tag->contentIndex);
    // Content without a text is the caller's fault; a text that memory was too short to make is not.
    if (tag->string == nullptr)
        return shortage.Happened() ? memFullErr : paramErr;
    ScopeExit releaseText([tag] { KyRelease(tag->string); });
    RetainContentStrings(tag->content);
    ScopeExit releaseStrings([tag] { ReleaseContentStrings(tag->content); });
    if (const OSStatus status = CreateHelpTagWindow(tag); status != noErr) {
        PX_REPORT("CreateHelpTag_NoWindow", nullptr, status);
        return status;
    }
    // From here the tag owns all it holds, and DisposeHelpTag is what releases it.
    releaseStrings.Dismiss();
    releaseText.Dismiss();
    freeTag.Dismiss();
    *outTag = tag;
    return noErr;
}
PX_CATCH(OSStatus { memFullErr })

void ExitTimer(EventLoopTimerRef, void*)
{
    // Begins closing rather than removing: after 10 seconds open, the tag stays for another 0.75
    // seconds and then fades.
    DisposeCurrentHelpTag(false, kHMHideTagOptionFade);
    RemoveTimer();
    Disarm(sExitTimerRef);
}

void CloseTimer(EventLoopTimerRef, void*)
{
    // DisposeCurrentHelpTag sets fadeOnClose anew from its options, so the wish recorded when
    // closing began has to be handed back to it here.
    if (sCurrentHelpTag != nullptr)
        DisposeCurrentHelpTag(true, sCurrentHelpTag->fadeOnClose ? OptionBits(kHMHideTagOptionFade) : 0u);
}

/// A null provider shows new content or text for the tag on screen.
OSStatus ShowHelpTag(Point inMouse, HMContentProviderRef inProvider, const HMHelpContentRec& inContent)
{
    const bool sameProvider = inProvider == nullptr;
    if (sameProvider) {
        PX_REQUIRE(sCurrentHelpTag != nullptr, "ShowHelpTag_NoCurrentTag", OSStatus { paramErr });
        // A tag already fading out is left to finish; the new content is not shown, and that is no
        // error.
        if (sCurrentHelpTag->state == kHelpTagFading)
            return noErr;
        // The new tag needs a reference of its own, because disposing of the old tag below
        // releases the one it holds.
        inProvider = _HMRetainProvider(sCurrentHelpTag->provider);
    }
    HelpTag* tag = nullptr;
    // The new tag is made before the old one is touched, so a failure leaves the old one on
    // screen. Only the reference added above is given back; a provider passed in stays the
    // caller's.
    if (const OSStatus status = CreateHelpTag(inProvider, inContent, &tag); status != noErr) {
        if (sameProvider)
            _HMReleaseProvider(inProvider);
        return status;
    }
    // New content does not reopen a closing tag: the replacement carries on with the same state
    // and fade.
    if (sameProvider) {
        tag->state = sCurrentHelpTag->state;
        tag->fadeOnClose = sCurrentHelpTag->fadeOnClose;
    }
    // Goes without a fade, so the old tag is freed here, or merely hidden and detached if it was
    // fading. When content is replaced, the running close timer is kept and will close the new
    // tag.
    DisposeCurrentHelpTag(true, sameProvider ? kHelpTagKeepCloseTimer : 0);
    ResizeAndShowHelpTag(inMouse, tag);
    PX_CHECK(sCurrentHelpTag == nullptr);
    sCurrentHelpTag = tag;
    if (tag->state == kHelpTagOpen) // one that takes over a closing tag is already on its way out
        Arm(sExitTimerRef, kExitDelay, ExitTimer, nullptr);
    return noErr;
}

/// Shows the content when the mouse is in its hot rectangle, and gives it back unless the tag took its provider.
void OfferContent(Point inMouse, HMContentProviderRef inProvider, HMHelpContentRec& ioContent, bool inTestHotRect)
{
    if ((!inTestHotRect || InHotRect(inMouse, ioContent)) && ShowHelpTag(inMouse, inProvider, ioContent) == noErr)
        sQuickMode = true;
    // If the tag on screen does not hold this provider, the content was refused or failed and must
    // be released here. Otherwise the tag releases it later.
    if (sCurrentHelpTag == nullptr || sCurrentHelpTag->provider != inProvider)
        _HMReleaseHelpContent(inProvider, &ioContent);
}

bool IsCurrentTagOf(UInt32 inKind, void* inObject)
{
    // A closing or fading tag does not count, so its object can be asked again and get a new tag.
    if (sCurrentHelpTag == nullptr || sCurrentHelpTag->state != kHelpTagOpen)
        return false;
    const HMContentProviderRef provider = sCurrentHelpTag->provider;
    const UInt32 kind = ProviderBaseKind(provider);
    if (kind != inKind)
        return false;
    switch (kind) {
    case kHelpProviderControl: return provider->data.control == inObject;
    case kHelpProviderWindow: return provider->data.window == inObject;
    // The window and control cases are handled above; both menu kinds keep their menu in the same
    // union member.
    default: return provider->data.menuProvider.menu == inObject;
    }
}

void CheckForWindowHelpTag(WindowRef inWindow, Point inMouse)
{
    if (GetMenuTrackingMode() != 0)
        return;
    PxPoint where { float(inMouse.h), float(inMouse.v) };
    if (PlexkitGlobalToWindowPxPoint(inWindow, &where) != noErr)
        return;
    PxViewRef view = nullptr;
    PxViewGetSubviewHit(PxViewGetRoot(inWindow), &where, true, &view);

    HMContentProvidedType provided = kHMContentNotProvided;
    // Starts at the view hit by the mouse and climbs to its parents, so an inner view's content
    // wins over that of the views around it.
    for (PxViewRef current = view; current != nullptr;) {
        if (IsCurrentTagOf(kHelpProviderControl, current))
            return;
        HMContentProviderRef provider = nullptr;
        HMHelpContentRec content {};
        // Either a failure or an explicit stop ends the whole search, including the question to
        // the window.
        if (_HMRequestControlHelpContent(current, inMouse, &provider, &provided, &content) != noErr
            || provided == kHMContentNotProvidedStopSearch)
            return;
        if (provided == kHMContentProvided) {
            // Worked out before the offer, which may release the content. Content whose hot
            // rectangle misses the mouse does not end the climb.
            const bool shows = InHotRect(inMouse, content);
            OfferContent(inMouse, provider, content, true);
            if (shows)
                return;
        }
        ControlRef parent = nullptr;
        // No further parent can be had, so the climb ends and the window may still be asked.
        if (GetSuperControl(current, &parent) != noErr)
            break;
        current = parent;
    }
    // The variable still holds the answer of the last view asked. Unless that view had nothing to
    // provide, the window is left out; it is also left out if its own tag is already open.
    if ((view != nullptr && provided != kHMContentNotProvided) || IsCurrentTagOf(kHelpProviderWindow, inWindow))
        return;
    HMContentProviderRef provider = nullptr;
    HMHelpContentRec content {};
    if (_HMRequestWindowHelpContent(inWindow, inMouse, &provider, &provided, &content) == noErr
        && provided == kHMContentProvided)
        OfferContent(inMouse, provider, content, true);
}

void CheckForMenuTitleHelpTag()
{
    Point mouse {};
    GetGlobalMouse(&mouse);
    Boolean inBar = false;
    MenuRef menu = nullptr;
    if (MBarHit(mouse, &inBar, &menu) != noErr || menu == nullptr || IsCurrentTagOf(kHelpProviderMenuTitle, menu))
        return;
    HMContentProviderRef provider = nullptr;
    HMContentProvidedType provided = kHMContentNotProvided;
    HMHelpContentRec content {};
    // MBarHit has already placed the mouse on this title, so the hot rectangle is not tested.
    if (_HMRequestMenuTitleHelpContent(menu, &provider, &provided, &content) == noErr && provided == kHMContentProvided)
        OfferContent(mouse, provider, content, false);
}

void CheckForMenuItemHelpTag()
{
    // A copy, because replacing a tag clears the targeted item in the shared record while this
    // function is at work.
    const MenuTrackingData tracking = gCurrentMenuTrackingData;
    if (IsCurrentTagOf(kHelpProviderMenuItem, tracking.menu)
        && sCurrentHelpTag->provider->data.menuProvider.item == tracking.itemUnderMouse)
        return;
    HMContentProviderRef provider = nullptr;
    HMContentProvidedType provided = kHMContentNotProvided;
    HMHelpContentRec content {};
    if (_HMRequestMenuItemHelpContent(&tracking, &provider, &provided, &content) != noErr
        || provided != kHMContentProvided)
        return;
    // Unless the mouse is doing the tracking, it may rest anywhere. The top left corner of the hot
    // rectangle stands in for it and passes the test for any rectangle that is not empty.
    Point mouse { content.absHotRect.top, content.absHotRect.left };
    if (GetMenuTrackingMode() == kMenuTrackingModeMouse)
        GetGlobalMouse(&mouse);
    OfferContent(mouse, provider, content, true);
}

void CheckForHelpTag()
{
    Point mouse = sTimerData.location;
    if (!sTimerData.locationValid)
        GetGlobalMouse(&mouse);
    // A targeted menu item takes precedence over whatever window lies under the mouse.
    if (gCurrentMenuTrackingData.itemUnderMouse != 0) {
        CheckForMenuItemHelpTag();
        return;
    }
    WindowRef window = nullptr;
    WindowPartCode part = 0;
    // The event's part counts only where it came with one: a mouse-moved event may name its window without a part
    // (none could be found for it, or whoever posted it gave none), and part 0 would keep every tag of that window
    // from showing, so the part is then found anew, as for an event without a window.
    if (sTimerData.window != nullptr && IsWindowVisible(sTimerData.window) && sTimerData.part != 0) {
        WindowRef found = nullptr;
        WindowPartCode foundPart = 0;
        window = sTimerData.window;
        // The window may have been covered or moved since the event. If it is no longer the one
        // found at the point, the part stays 0 and no tag is offered.
        if (FindWindowOfClass(&mouse, kAllWindowClasses, &found, &foundPart) == noErr && found == window)
            part = sTimerData.part;
    } else {
        part = FindWindow(mouse, &window);
    }
    if ((part == inContent || part == inStructure) && window != nullptr)
        CheckForWindowHelpTag(window, mouse);
    else if (part == inMenuBar)
        CheckForMenuTitleHelpTag();
}

void HelpTagTimer(EventLoopTimerRef, void*)
{
    CheckForHelpTag();
    // The wait is over, so the window need not be watched any longer; the next ResetTimer installs
    // the handler again.
    RemoveWindowClosedHandler();
}

void ResetTimer(const Point* inLocation, WindowRef inWindow, WindowPartCode inPart)
{
    const EventTimerInterval delay = sQuickMode ? kQuickDelay : DurationToEventTimerInterval(gTagDelay);
    // The handler is bound to one window, so it has to go before another window is recorded.
    if (sTimerData.window != inWindow)
        RemoveWindowClosedHandler();
    sTimerData = { inLocation != nullptr ? *inLocation : Point {}, inLocation != nullptr, inWindow, inPart };
    // The handler can be missing even for an unchanged window, since HelpTagTimer removes it after
    // each check.
    if (inWindow != nullptr && sWindowClosedHandler == nullptr) {
        static constexpr EventTypeSpec kClosed { kEventClassWindow, kEventWindowClosed };
        InstallEventHandler(
            GetWindowEventTarget(inWindow), TimerWindowClosed, 1, &kClosed, nullptr, &sWindowClosedHandler);
    }
    // Every call moves the fire time, so a mouse that keeps moving puts off the check until it
    // rests.
    Arm(sHelpEventTimerRef, delay, HelpTagTimer, &sTimerData);
}

void DisposeAtOnce()
{
    DisposeCurrentHelpTag(true, 0);
}

void UpdateTextForModifiers()
{
    HelpTag* tag = sCurrentHelpTag;
    if (tag == nullptr || tag->contentIndex == sHelpContentIndex)
        return;
    // Asks for this slot alone, without falling back. If the command key goes down over a tag that
    // has only a normal text, the tag keeps showing that text.
    KyStringRef text = CreateTagText(tag->content, sHelpContentIndex);
    if (text == nullptr)
        return;
    KyRelease(tag->string);
    tag->string = text;
    tag->contentIndex = sHelpContentIndex;
    ResizeAndShowHelpTag(sInitialMouse, tag);
}

void MouseMoved(EventRef inEvent)
{
    Point where {};
    ReadParam(inEvent, kEventParamMouseLocation, typeSkPoint, where);
    WindowRef window = nullptr;
    ReadParam(inEvent, kEventParamWindowRef, typeWindowRef, window);
    WindowPartCode part = 0;
    ReadParam(inEvent, kEventParamWindowPartCode, typeWindowPartCode, part);
    HelpTag* tag = sCurrentHelpTag;
    // A closing tag is not waited for: the search for the next one starts while it is still on
    // screen.
    if (tag == nullptr || tag->state != kHelpTagOpen) {
        ResetTimer(&where, window, part);
        return;
    }
    // Being inside the rectangle is not enough for a tag with an owning window: another window
    // lying over it at that point also ends the tag.
    bool inside = InHotRect(where, tag->content);
    if (inside && tag->owningWindow != nullptr) {
        WindowRef under = nullptr;
        WindowPartCode underPart = 0;
        inside =
            FindWindowOfClass(&where, kAllWindowClasses, &under, &underPart) == noErr && under == tag->owningWindow;
    }
    if (!inside) {
        // The tag lingers for the close delay and then fades. Quick mode is still on, so the next
        // tag can come up meanwhile after 0.02 seconds.
        DisposeCurrentHelpTag(false, kHMHideTagOptionFade);
        ResetTimer(&where, window, part);
        return;
    }
    // The mouse may have reached an inner view with content of its own, so the check runs again.
    // If it meets the same object, IsCurrentTagOf leaves the tag alone.
    const UInt32 kind = ProviderBaseKind(tag->provider);
    if (kind == kHelpProviderWindow || kind == kHelpProviderControl)
        ResetTimer(&where, window, part);
}

void HelpEventObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    if (!gAreTagsOn || inEvent == nullptr)
        return;
    const UInt32 kind = GetEventKind(inEvent);
    switch (GetEventClass(inEvent)) {
    case kEventClassApplication:
        if (kind == kEventAppActivated) {
            // No location is passed on, so the mouse is read when the timer fires.
            ResetTimer(nullptr, nullptr, 0);
        } else if (kind == kEventAppDeactivated) {
            DisposeAtOnce();
            RemoveTimer();
        }
        break;
    case kEventClassKeyboard:
        if (kind == kEventRawKeyDown) {
            DisposeAtOnce();
            // Typing ends the wait altogether; a later event, such as a mouse move, has to start
            // it again.
            RemoveTimer();
        } else if (kind == kEventRawKeyModifiersChanged) {
            UInt32 modifiers = 0;
            ReadParam(inEvent, kEventParamKeyModifiers, typeUInt32, modifiers);
            sHelpContentIndex = (modifiers & cmdKey) != 0 ? 1 : 0;
            UpdateTextForModifiers();
        }
        break;
    case kEventClassMenu:
        if (kind == kEventMenuEndTracking) {
            sQuickMode = false;
            DisposeAtOnce();
            ClearTargetedMenuItem();
            ResetTimer(nullptr, nullptr, 0);
        } else if (kind == kEventMenuTargetItem) {
            // Must come before the tracking data is read: disposing clears the targeted item,
            // which would wipe out what was just stored.
            DisposeAtOnce();
            MenuRef menu = nullptr;
            if (ReadParam(inEvent, kEventParamDirectObject, typeMenuRef, menu) == noErr && menu != nullptr)
                GetMenuTrackingData(menu, &gCurrentMenuTrackingData);
            ResetTimer(nullptr, nullptr, 0);
        }
        break;
    case kEventClassMouse:
        switch (kind) {
        case kEventMouseDown:
        case kEventMouseWheelMoved:
            DisposeAtOnce();
            RemoveTimer();
            break;
        case kEventMouseUp: {
            DisposeAtOnce();
            Point where {};
            ReadParam(inEvent, kEventParamMouseLocation, typeSkPoint, where);
            // The window is left open, so it is looked up when the timer fires, after the click
            // has had its effect.
            ResetTimer(&where, nullptr, 0);
            ClearTargetedMenuItem();
            break;
        }
        case kEventMouseMoved: MouseMoved(inEvent); break;
        default: break;
        }
        break;
    default: break;
    }
}

// Called when a fade has ended. Turning fadeOnClose off makes DisposeHelpTag free the tag instead
// of starting another fade.
void TagFaded(HelpTag* ioTag)
{
    // A tag that was replaced or hidden during its fade is no longer current and must not end the
    // quick mode of its successor.
    if (ioTag == sCurrentHelpTag)
        sQuickMode = false;
    ioTag->fadeOnClose = false;
    ioTag->state = kHelpTagClosed;
    DisposeHelpTag(ioTag, 0);
}

// Frees a closed tag, or first starts its fade and returns with the tag still alive. TagFaded then
// comes back here to free it, so a caller must not use the tag afterwards.
OSStatus DisposeHelpTag(HelpTag* ioTag, OptionBits inOptions)
{
    PX_CHECK(ioTag->state == kHelpTagClosed);
    if (ioTag == sCurrentHelpTag && (inOptions & kHelpTagKeepCloseTimer) == 0)
        Disarm(sCloseTimerRef);
    if (ioTag->fadeOnClose) {
        ioTag->state = kHelpTagFading;
        FadeHelpTagWindow(ioTag, TagFaded);
        return noErr;
    }
    if (ioTag->window != nullptr)
        ReleaseWindow(ioTag->window);
    _HMReleaseHelpContent(ioTag->provider, &ioTag->content);
    // Balances the RetainContentStrings in CreateHelpTag.
    ReleaseContentStrings(ioTag->content);
    KyRelease(ioTag->string);
    ClearTargetedMenuItem();
    // A fading tag that was detached earlier ends here too; the test keeps it from clearing the
    // pointer to a newer tag.
    if (ioTag == sCurrentHelpTag)
        sCurrentHelpTag = nullptr;
    free(ioTag);
    return noErr;
}

} // namespace

void StartObservingEvents()
{
    if (sObserving)
        return;
    InitHelpTagInfo();
    // The command key may already be down, and the observer hears only of changes from now on.
    sHelpContentIndex = (GetCurrentKeyModifiers() & cmdKey) != 0 ? 1 : 0;
    // An observer that memory has no room for is installed by the next call that sets content: marked as watching,
    // the events would go unseen, and no tag would ever show.
    sObserving =
        PX_VERIFY(_InstallEventLoopObserver(HelpEventObserver, kEventLoopObserveEventPosted, nullptr)) == noErr;
}

void InitHelpTagInfo()
{
    ClearTargetedMenuItem();
}

void TERM_HelpTags() { }

HelpTag* CurrentHelpTag()
{
    return sCurrentHelpTag;
}

// The provider is lent without an added reference and may go with the tag, so a caller who keeps
// it must retain it.
HMContentProviderRef HMGetCurrentTagProvider()
{
    return sCurrentHelpTag != nullptr ? sCurrentHelpTag->provider : nullptr;
}

Point GetHelpTagMouse()
{
    return sInitialMouse;
}

void SetHelpTagMouse(Point inMouse)
{
    sInitialMouse = inMouse;
}

// The null provider makes this replace the tag on screen; with no tag there the answer is
// paramErr.
OSStatus UpdateCurrentHelpTagContent(const HMHelpContentRec& inContent)
{
    return ShowHelpTag(sInitialMouse, nullptr, inContent);
}

OSStatus DisposeCurrentHelpTag(bool inImmediately, OptionBits inOptions)
{
    HelpTag* tag = sCurrentHelpTag;
    if (tag == nullptr)
        return noErr;
    // A fading tag cannot be freed, since the fade still has to call TagFaded with it. It is
    // hidden and detached, and TagFaded frees it later.
    if (tag->state == kHelpTagFading) {
        if (inImmediately) {
            HideWindow(tag->window);
            sCurrentHelpTag = nullptr;
        }
        return noErr;
    }
    // Asking again does not extend the closing time that is already running.
    if (tag->state == kHelpTagClosing && !inImmediately)
        return noErr;
    tag->state = inImmediately ? kHelpTagClosed : kHelpTagClosing;
    tag->fadeOnClose = (inOptions & kHMHideTagOptionFade) != 0;
    // The exit timer is the open tag's alone. Left running once the tag has begun to go, it would fire only to take
    // away the show timer of the next tag, which would then never show.
    Disarm(sExitTimerRef);
    if (tag->state == kHelpTagClosed)
        return DisposeHelpTag(tag, inOptions);
    if ((inOptions & kHelpTagKeepCloseTimer) == 0) {
        PX_CHECK(sCloseTimerRef == nullptr);
        Arm(sCloseTimerRef, kCloseDelay, CloseTimer, nullptr);
    }
    return noErr;
}

OSStatus HMSetHelpTagsDisplayed(Boolean inDisplayTags)
try {
    OSStatus status = noErr;
    if (inDisplayTags) {
        ClearTargetedMenuItem();
    } else {
        // Hides the tag and cancels the wait. Switching tags on arms nothing: the next observed
        // event does that.
        status = DisposeCurrentHelpTag(true, 0);
        RemoveTimer();
    }
    gAreTagsOn = inDisplayTags;
    return status;
}
PX_CATCH(memFullErr)

Boolean HMAreHelpTagsDisplayed()
{
    return gAreTagsOn;
}

OSStatus HMSetTagDelay(Duration inDelay)
try {
    gTagDelay = inDelay;
    // Restarts the wait so that the new delay applies at once, though quick mode still goes before
    // it.
    if (gAreTagsOn)
        ResetTimer(nullptr, nullptr, 0);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus HMGetTagDelay(Duration* outDelay)
try {
    if (outDelay == nullptr)
        return paramErr;
    *outDelay = gTagDelay;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus HMDisplayTag(const HMHelpContentRec* inContent)
try {
    if (inContent == nullptr)
        return paramErr;
    HMHelpContentRec copy {};
    // The tag gets copies of the strings, so the caller may release its own as soon as this call
    // returns.
    if (!CopyHelpContent(*inContent, copy))
        return memFullErr;
    Point mouse {};
    GetGlobalMouse(&mouse);
    const HMContentProviderRef provider = CreateDisplayTagProvider();
    if (provider == nullptr) {
        // With no provider to release them through, the copied strings are given back directly.
        ReleaseContentStrings(copy);
        return memFullErr;
    }
    // Shows at once, without the timer or a hot rectangle test. On success the tag owns both
    // provider and copy; on failure both are still ours to release.
    const OSStatus status = ShowHelpTag(mouse, provider, copy);
    if (status != noErr)
        _HMReleaseHelpContent(provider, &copy);
    return status;
}
PX_CATCH(memFullErr)

OSStatus HMHideTag()
try {
    return DisposeCurrentHelpTag(true, 0);
}
PX_CATCH(memFullErr)

OSStatus HMHideTagWithOptions(OptionBits inOptions)
try {
    PX_REQUIRE((inOptions & ~kHideOptions) == 0, "HMHideTagWithOptions_BadOptions", OSStatus { paramErr });
    // Without the immediate option the tag stays for the close delay first. Only the fade bit is
    // passed on, so a caller cannot set the engine's internal options.
    return DisposeCurrentHelpTag((inOptions & kHMHideTagOptionImmediate) != 0, inOptions & kHMHideTagOptionFade);
}
PX_CATCH(memFullErr)

OSStatus HMSetMenuItem(const MenuTrackingData* inItem)
try {
    if (inItem == nullptr)
        return paramErr;
    // Naming the item already targeted changes nothing, so its tag or its running wait is not
    // disturbed.
    if (inItem->itemUnderMouse == gCurrentMenuTrackingData.itemUnderMouse)
        return noErr;
    // Comes before the new item is stored, because disposing of a tag resets the targeted item to
    // 0.
    DisposeCurrentHelpTag(true, 0);
    gCurrentMenuTrackingData = *inItem;
    ResetTimer(nullptr, nullptr, 0);
    return noErr;
}
PX_CATCH(memFullErr)
