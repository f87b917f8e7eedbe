// The browser's two event handlers: the class handler for its object's lifecycle and the control, mouse, text,
// command and accessibility events that reach it, and the window handler that ends edit sessions on a resize.
#include "DataBrowser/Browser/Browser.h"

#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/View/BrowserView.h"
#include "Events/EventParameters.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/SketchaPorts.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuList.h>
#include <Plexa/Menus.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/PxObject.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Views.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

#include <array>
#include <memory>
#include <new>
#include <span>

namespace {

constexpr UInt16 kCommandKeyModifier = 0x0100;
constexpr UniChar kTabCharacter = 9;
// In column view, Command with this key or the next one acts as the left or right arrow;
// HandleTextInput makes the exchange.
constexpr UniChar kPreviousColumnKey = '[';
constexpr UniChar kNextColumnKey = ']';
constexpr EventMouseWheelAxis kVerticalWheelAxis = kEventMouseWheelAxisY;
constexpr UInt32 kWindowSizeChangedBit = kWindowBoundsChangeSizeChanged;

/// The edit commands that the browser carries out.
constexpr std::array<UInt32, 7> kBrowserCommands { kPxCommandCut, kPxCommandCopy, kPxCommandPaste, kPxCommandClear,
    'sall', 'undo', 'redo' };

bool IsBrowserCommand(UInt32 inCommand)
{
    return std::ranges::find(kBrowserCommands, inCommand) != kBrowserCommands.end();
}

/// A parameter's value, or zero when it cannot be read. The failure is reported with the text of the call.
template<typename T>
T ReadOrZeroReported(EventRef inEvent, EventParamName inName, EventParamType inType, const char* inText)
{
    T value {};
    CheckStatus(ReadParam(inEvent, inName, inType, value), inText, __FILE__, __LINE__);
    return value;
}

/// Takes the running handler off its target.
void TakeOffRunningHandler(EventHandlerCallRef inCall)
{
    EventHandlerRef handler = nullptr;
    if (GetEventHandlerFromCallRef(inCall, &handler) == noErr)
        RemoveEventHandler(handler);
}

// Construction makes the browser and does not use ioBrowser; the other kinds work on the browser
// passed in.
OSStatus HandleObjectEvent(EventHandlerCallRef inCall, EventRef inEvent, TBrowser* ioBrowser)
{
    switch (GetEventKind(inEvent)) {
    case kEventPxObjectConstruct: {
        ControlRef control = nullptr;
        // The same parameter carries the control in and the browser's pointer out, so it must be
        // read here before it is overwritten below.
        PX_VERIFY(ReadParam(inEvent, kEventParamPxObjectInstance, typePxObjectRef, control));
        // A browser that cannot be handed back goes: the object's construction fails, and nothing else would.
        auto browser = std::make_unique<TBrowser>(control, nullptr, 0);
        TBrowser* const made = browser.get();
        // The control's data handle holds the plain address of the browser. It is not a memory
        // handle and must not be dereferenced or disposed of as one.
        SetControlDataHandle(control, reinterpret_cast<Handle>(made));
        PX_PROPAGATE(SetEventParameter(inEvent, kEventParamPxObjectInstance, typeVoidPtr, sizeof(made), &made));
        // Only now that the event carries the pointer does the unique pointer let go. From here
        // the browser lives until the destruct event deletes it.
        browser.release();
        return noErr;
    }
    case kEventPxObjectInitialize: {
        if (ioBrowser == nullptr)
            return eventNotHandledErr;
        const auto archive = GetParam<PxArchiveRef>(inEvent, kEventParamPxArchive, typeKyTypeRef).value_or(nullptr);
        // An object made from an archive takes its state from there; without a readable archive
        // parameter the ordinary initialization runs.
        return archive == nullptr ? ioBrowser->Initialize(inCall, inEvent)
                                  : ioBrowser->InitializeFromArchive(inCall, inEvent, archive);
    }
    case kEventPxObjectDestruct:
        delete ioBrowser;
        // The view is torn down after this, and tells its handlers of each subview that it still holds as it goes:
        // this one would reach the browser that is gone.
        TakeOffRunningHandler(inCall);
        // Not handled, so that the rest of the object's destruction goes on.
        return eventNotHandledErr;
    case kEventPxObjectEncode: {
        if (ioBrowser == nullptr)
            return eventNotHandledErr;
        const auto archive = GetParam<PxArchiveRef>(inEvent, kEventParamPxArchive, typeKyTypeRef).value_or(nullptr);
        return ioBrowser->Encode(inCall, inEvent, archive);
    }
    default: return eventNotHandledErr;
    }
}

}

// The entry point for every event of the class handler. It sorts by event class and leaves the
// kinds to the methods below, whose result becomes the handler's answer.
OSStatus TBrowser::EventHandlerProc(EventHandlerCallRef inCall, EventRef inEvent, void* inBrowser)
{
    auto* browser = static_cast<TBrowser*>(inBrowser);
    // Object events must be split off before the port is prepared: at construction there may be no
    // browser yet, and after destruction the prepared port would refer to a deleted one.
    if (GetEventClass(inEvent) == kEventClassPxObject)
        return HandleObjectEvent(inCall, inEvent, browser);
    if (!PX_CHECK(browser != NULL))
        return eventNotHandledErr;
    // This stays in force until the chosen method returns, so all of them run with the port
    // prepared for this browser.
    const PrepPort prepared(*browser, true);
    switch (GetEventClass(inEvent)) {
    case kEventClassTextInput: return browser->HandleTextInput(inEvent);
    case kEventClassMouse: return browser->HandleMouse(inEvent);
    case kEventClassCommand: return browser->HandleCommand(inEvent);
    case kEventClassControl: return browser->HandleControl(inCall, inEvent);
    case kEventClassAccessibility:
        return browser->fBrowserView != nullptr ? browser->fBrowserView->HandleAccessibilityEvent(inCall, inEvent)
                                                : eventNotHandledErr;
    default: return eventNotHandledErr;
    }
}

// Turns typed text into KeyDown calls for type selection. It answers noErr only if at least one
// character was used; otherwise the event goes on to other handlers.
OSStatus TBrowser::HandleTextInput(EventRef inEvent)
{
    if (GetEventKind(inEvent) != kEventTextInputUnicodeForKeyEvent || fBrowserView == nullptr
        || !fBrowserView->CanTypeSelect())
        return eventNotHandledErr;
    // Declared outside the block so that the wider clip lasts through the KeyDown calls at the
    // end. A composited browser leaves it empty and its clip alone.
    std::optional<TClipRegionSetter> clip;
    if (!CompositingEnabled()) {
        const CGrafPtr port = GetWindowPort(GetWindow());
        Rect bounds {};
        GetPortBounds(port, &bounds);
        const TRegion whole(bounds);
        clip.emplace(port, whole);
    }
    // The modifiers come from the keyboard event nested in the text event. Text that arrives
    // without one is taken as typed with no modifiers.
    UInt16 modifiers = 0;
    if (const auto keyEvent = GetParamOrZero<EventRef>(inEvent, kEventParamTextInputSendKeyboardEvent))
        modifiers = static_cast<UInt16>(GetParamOrZero<UInt32>(keyEvent, kEventParamKeyModifiers));

    UInt32 size = 0;
    // This first call passes no buffer and asks only for the size in bytes. Six bytes make three
    // characters of two bytes each.
    PX_VERIFY_AS(GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr),
        "GetEventParameter( inEvent, kEventParamTextInputSendText, typeUnicodeText, NULL, 0, &byteCount, NULL ) == 0 ");
    const UInt32 count = size / sizeof(UniChar);
    if (!PX_CHECK_AS(count > 0, "charCount > 0"))
        return eventNotHandledErr;
    // One character is read into a local, more into a buffer made for the event.
    UniChar single = 0;
    // The buffer belongs to this pointer, so every early return below frees it. The allocation
    // does not throw, and its failure is answered with memFullErr.
    std::unique_ptr<UniChar[]> buffer;
    if (count > 1) {
        buffer.reset(new (std::nothrow) UniChar[count]);
        if (!PX_CHECK_AS(buffer != nullptr, "charBuffer != NULL"))
            return memFullErr;
    }
    // Gives both cases one form, so the code below need not know whether the text is in the local
    // or in the buffer.
    const std::span<UniChar> characters(count > 1 ? buffer.get() : &single, count);
    if (PX_VERIFY_AS(GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr,
                         count * sizeof(UniChar), nullptr, characters.data()),
            "GetEventParameter( inEvent, kEventParamTextInputSendText, typeUnicodeText, NULL, byteCount, NULL, "
            "chars ) == 0 ")
        != noErr)
        // Characters that could not be read are not typed: zeros in their place would be keys nobody pressed.
        return eventNotHandledErr;
    // A lone tab is left to other handlers. A tab within longer text is still passed to KeyDown.
    if (count == 1 && characters[0] == kTabCharacter)
        return eventNotHandledErr;
    // Only a single character can be the shortcut; brackets in longer text are typed as they are.
    if (count == 1 && ViewStyle() == kDataBrowserColumnView && (modifiers & kCommandKeyModifier) != 0) {
        if (characters[0] == kPreviousColumnKey || characters[0] == kNextColumnKey) {
            characters[0] = characters[0] == kPreviousColumnKey ? kLeftArrowCharCode : kRightArrowCharCode;
            // Command is removed so that KeyDown sees a plain arrow key. Modifiers of 0x0300
            // become 0x0200, and the others are kept.
            modifiers = static_cast<UInt16>(modifiers & ~kCommandKeyModifier);
        }
    }
    const EventTime when = GetEventTime(inEvent);
    bool used = false;
    // KeyDown stands to the left of the test on purpose: with the operands swapped, the first
    // character used would keep all later ones from being sent.
    for (const UniChar character : characters)
        used = KeyDown(0, static_cast<SInt16>(character), modifiers, when, true) != kControlNoPart || used;
    return used ? OSStatus { noErr } : eventNotHandledErr;
}

// Handles two kinds of scrolling: a wheel event, which moves along one axis, and a smooth scroll
// event, which has a delta for each axis. Both are answered with noErr whether or not the view
// moved.
OSStatus TBrowser::HandleMouse(EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    if (fBrowserView == nullptr || (kind != kEventMouseWheelMoved && kind != kEventMouseScroll))
        return eventNotHandledErr;
    auto where = ReadOrZeroReported<Point>(inEvent, kEventParamMouseLocation, typeSkPoint,
        PX_REPORT_PREFIX "::GetEventParameter( inEvent, kEventParamMouseLocation, typeSkPoint, NULL, sizeof( where ), "
                         "NULL, &where ) == 0 ");
    // The event gives a global point, while the view is asked to scroll at a point in its own
    // coordinates.
    GlobalToViewPoint(&where);
    if (kind == kEventMouseWheelMoved) {
        const auto axis =
            ReadOrZeroReported<EventMouseWheelAxis>(inEvent, kEventParamMouseWheelAxis, typeMouseWheelAxis,
                PX_REPORT_PREFIX "::GetEventParameter( inEvent, kEventParamMouseWheelAxis, typeMouseWheelAxis, NULL, "
                                 "sizeof( axis ), NULL, &axis ) == 0 ");
        const auto delta = ReadOrZeroReported<SInt32>(inEvent, kEventParamMouseWheelDelta, typeSInt32,
            PX_REPORT_PREFIX "::GetEventParameter( inEvent, kEventParamMouseWheelDelta, typeSInt32, NULL, "
                             "sizeof( delta ), NULL, &delta ) == 0 ");
        // The single delta goes to the axis the event names, and the other gets zero: a delta of 3
        // is passed as 3, 0 when vertical and as 0, 3 when horizontal.
        const bool vertical = axis == kVerticalWheelAxis;
        fBrowserView->MouseWheelScroll(where, vertical ? delta : 0, vertical ? 0 : delta, false);
        return noErr;
    }
    const auto vertical = ReadOrZeroReported<SInt32>(inEvent, kEventParamMouseWheelSmoothVerticalDelta, typeSInt32,
        PX_REPORT_PREFIX "::GetEventParameter( inEvent, kEventParamMouseWheelSmoothVerticalDelta, typeSInt32, NULL, "
                         "sizeof( vertical ), NULL, &vertical ) == 0 ");
    const auto horizontal = ReadOrZeroReported<SInt32>(inEvent, kEventParamMouseWheelSmoothHorizontalDelta, typeSInt32,
        PX_REPORT_PREFIX "::GetEventParameter( inEvent, kEventParamMouseWheelSmoothHorizontalDelta, typeSInt32, NULL, "
                         "sizeof( horizontal ), NULL, &horizontal ) == 0 ");
    // Both deltas go in one call, so a diagonal scroll is one movement. The last argument tells
    // the view that these are smooth deltas and not wheel steps.
    fBrowserView->MouseWheelScroll(where, vertical, horizontal, true);
    return noErr;
}

// First asks the browser whether the command is possible now, then either carries it out or sets
// its menu item to match. Both event kinds use the same answer, so an item is enabled exactly when
// the command would be tried.
OSStatus TBrowser::HandleCommand(EventRef inEvent)
{
    auto command = ReadOrZeroReported<PxCommand>(inEvent, kEventParamDirectObject, typePxCommand,
        PX_REPORT_PREFIX "::GetEventParameter( inEvent, kEventParamDirectObject, typePxCommand, NULL, "
                         "sizeof( command ), NULL, &command ) == 0 ");
    // A record that cannot be read names no command, and the event goes on.
    if (!IsBrowserCommand(command.commandID))
        return eventNotHandledErr;
    // A command that the browser cannot carry out now (Undo and Redo always, Cut, Copy, Paste and Clear outside an
    // edit session) goes on along the chain, so that the application may supply it; its item stays disabled unless a
    // later handler enables it.
    const bool possible = SendMessage(kDataBrowserEnableEditCommandMsg, &command.commandID) != 0;
    switch (GetEventKind(inEvent)) {
    case kEventCommandProcess:
        if (!possible)
            return eventNotHandledErr;
        // A command that was possible but failed is also passed on, so noErr here means that it
        // was really carried out.
        return SendMessage(kDataBrowserExecuteEditCommandMsg, &command.commandID) == noErr ? OSStatus { noErr }
                                                                                           : eventNotHandledErr;
    case kEventCommandUpdateStatus:
        PX_CHECK_AS(IsValidMenu(command.menu.menuRef), "::IsValidMenu( command.menu.menuRef )");
        if (!possible) {
            DisableMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
            return eventNotHandledErr;
        }
        // The item must be enabled explicitly, as an earlier update may have disabled it.
        // Returning noErr then settles its state.
        EnableMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
        return noErr;
    default: return noErr;
    }
}

// Most cases do the browser's share of the work and answer that the event is not handled, so that
// the standard handling follows. Only the question about mouse events is answered here for good.
OSStatus TBrowser::HandleControl(EventHandlerCallRef, EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kEventControlOwningWindowChanged:
        // The edit sessions depend on a handler on the window, so it is set up again for the new
        // owner. The call is made inside the check itself, so removing the check would remove the
        // call.
        PX_CHECK_AS(SetUpWindowEventHandler() == noErr, "browser->SetUpWindowEventHandler() == 0 ");
        return eventNotHandledErr;
    case kEventControlRemovingSubControl: {
        ControlRef subControl = nullptr;
        PX_VERIFY_AS(ReadParam(inEvent, kEventParamControlSubControl, typeControlRef, subControl),
            "::GetEventParameter( inEvent, kEventParamControlSubControl, typeControlRef, NULL, sizeof( subControl ), "
            "NULL, &subControl ) == 0 ");
        // The browser forgets the subcontrol while the event is still on its way, before the
        // standard handling carries on with the removal.
        RemoveSubControl(subControl);
        return eventNotHandledErr;
    }
    case kEventControlCompositingModeChanged:
        // The view is told the mode as it now stands, read from the control and not from the
        // event.
        if (fBrowserView != nullptr)
            fBrowserView->CompositingModeChanged(CompositingEnabled());
        return eventNotHandledErr;
    case kEventControlDraw: {
        // Each of these is null when the event does not carry it. A null region makes Draw work
        // out the area from the control's bounds and the port.
        const auto port = GetParamOrZero<GrafPtr>(inEvent, kEventParamGrafPort);
        const auto context = GetParamOrZero<DwContextRef>(inEvent, kEventParamDwContextRef);
        const auto region = GetParamOrZero<RgnHandle>(inEvent, kEventParamRgnHandle);
        // The setter is made only when the event names a port, and it stays until the drawing
        // below is done.
        std::optional<TGrafPortSetter> portSetter;
        if (port != nullptr)
            portSetter.emplace(reinterpret_cast<CGrafPtr>(port));
        // The bounds and the origin are brought up to date before the port is prepared, and this
        // must follow the port switch above. The preparation made in EventHandlerProc came before
        // that switch, so it is made again here.
        SynchronizeBounds();
        CheckOrigin(static_cast<SInt16>(0));
        const PrepPort prepared(*this, false);
        Draw(context, region);
        return eventNotHandledErr;
    }
    case kEventControlWantsMouseEvent: {
        EventRef mouse = nullptr;
        PX_VERIFY_AS(ReadParam(inEvent, kEventParamMouseEvent, typeEventRef, mouse),
            "::GetEventParameter( inEvent, kEventParamMouseEvent, typeEventRef, NULL, sizeof( event ), NULL, &event ) "
            "== 0 ");
        PxPoint where {};
        if (mouse != nullptr)
            PX_VERIFY_AS(ReadParam(mouse, kEventParamWindowMouseLocation, typePxPoint, where),
                "::GetEventParameter( event, kEventParamWindowMouseLocation, typePxPoint, NULL, sizeof( where ), "
                "NULL, &where ) == 0 ");
        // The null source view means that the point is in window coordinates; it is turned into
        // the control's own before the test.
        PxViewConvertPoint(&where, nullptr, reinterpret_cast<PxViewRef>(fControl));
        Rect bounds {};
        // These are the bounds without the frame, so a point on the frame of a framed browser
        // counts as outside.
        GetBounds(bounds);
        const Boolean inside = PtInRect(ToSkPoint(where), &bounds);
        PX_VERIFY(SetParam(inEvent, kEventParamResult, typeBoolean, inside));
        PX_VERIFY(SetParam(inEvent, kEventParamIntercept, typeBoolean, Boolean { false }));
        return noErr;
    }
    default: return eventNotHandledErr;
    }
}

// Watches the window for changes of size. The browser comes as the handler's data, and other
// events or a missing browser are passed on untouched.
OSStatus TBrowser::WindowEventHandlerProc(EventHandlerCallRef, EventRef inEvent, void* inBrowser)
{
    auto* browser = static_cast<TBrowser*>(inBrowser);
    if (browser == nullptr || !IsEvent(inEvent, kEventClassWindow, kEventWindowBoundsChanged))
        return eventNotHandledErr;
    UInt32 attributes = 0;
    PX_VERIFY_AS(ReadParam(inEvent, kEventParamAttributes, typeUInt32, attributes),
        "::GetEventParameter( inEvent, kEventParamAttributes, typeUInt32, NULL, sizeof( attributes ), NULL, "
        "&attributes ) == 0 ");
    // Moving the window alone leaves an edit session open; only a change of size ends it.
    // Attributes that cannot be read stay zero and count as no resize.
    if ((attributes & kWindowSizeChangedBit) == 0)
        return eventNotHandledErr;
    browser->CancelEditSession();
    return noErr;
}
