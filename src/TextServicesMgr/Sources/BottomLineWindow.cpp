// The bottom-line input window's context, its per-script tables, the window with its handlers and geometry, and the
// routing of the requests of documents that use it.

#include "TextServicesMgr/Sources/BottomLine.h"

#include "Events/EventParameters.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/Compatibility.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/PopupButton.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Builds and runs an input window around a SWMContextXRec that swmDoOpen allocates and swmDoClose
// frees. InitBottomLineWindow places the window, installs SWMWindowEventHandler with the context
// as its data, then adds the pop-up button and its menu. Window events then resize, zoom, redraw
// or close it, while doOrvelEvents and doTextInputEvents pick a handler for each request of an
// input method. Unconfirmed text sits in an edit record or a text object, and
// IsUnicodeInputWindowEnabled tells which. Closing has the document's input fixed first, and the
// holders are emptied last.
constexpr OSType kSystemInfoSelector = 'swex';
constexpr WindowAttributes kBottomLineWindowAttributes = kWindowCloseBoxAttribute | kWindowHorizontalZoomAttribute
    | kWindowVerticalZoomAttribute | kWindowResizableAttribute | kWindowSideTitlebarAttribute
    | kWindowStandardHandlerAttribute;
constexpr MenuID kPopupMenuID = -12345;
constexpr OSType kWindowPrefTag = 'nrct';
constexpr SInt32 kWindowPrefID = 500;
constexpr SInt16 kScreenSlop = 4;
// At this smallest size the parts still fit: a port 70 wide and 24 high leaves a text area 22 wide
// and 20 high, and the 22-pixel button with its bottom inset of 2 starts exactly at the top edge.
constexpr SInt16 kMinimumWidth = 70;
constexpr SInt16 kMinimumHeight = 24;
constexpr OvEventClass kAnswerClass = 'aevt';
constexpr OvEventID kAnswerID = 'ansr';

/// The default placement: along the bottom of the main screen's available area.
constexpr SInt16 kDefaultLeftInset = 16;
constexpr SInt16 kDefaultRightInset = 8;
// The two distances from the bottom differ by 24, so the default window is as high as
// kMinimumHeight allows.
constexpr SInt16 kDefaultTopAboveBottom = 53;
constexpr SInt16 kDefaultBottomAboveBottom = 29;

/// The text area's insets, and the pop-up button's square at the bottom right.
constexpr SInt16 kTextInset = 2;
// Must stay larger than the button's right inset plus its size, 19 + 22 = 41. The remaining 5
// pixels are the gap between the text and the button.
constexpr SInt16 kTextRightInset = 46;
constexpr SInt16 kPopupSize = 22;
constexpr SInt16 kPopupBottomInset = 2;
constexpr SInt16 kPopupRightInset = 19;

// The mode decides what the next zoom does. From kUserPlacement the window goes to the default
// place, from kZoomedToDefault it returns to userModeRect, and from kDefaultPlacement, where it
// already stands at the default place, it stays put.
enum ZoomMode : SInt16 {
    kUserPlacement = 0,
    kDefaultPlacement = 1,
    kZoomedToDefault = 2
};

// Returns the valid entry for a script, or claims one for it: a free slot if there is one,
// otherwise a new element at the end. The pointer refers into the vector, so a later call that
// grows the same table can leave it dangling; use it at once and don't keep it. Null comes back
// only with memFullErr in outErr.
template<typename Element, typename Reset>
Element* FindOrMake(std::vector<Element>& ioTable, ScriptCode inScript, Boolean Element::*inValid,
    ScriptCode Element::*inKey, Reset inReset, OSErr* outErr)
{
    *outErr = noErr;
    const auto valid = [&](const Element& inEntry) { return inEntry.*inValid && inEntry.*inKey == inScript; };
    // The search for a valid match comes before the search for a free slot. In the other order a
    // script whose entry lies behind a free slot would get a second entry, and its stored values
    // would be hidden.
    if (const auto found = std::ranges::find_if(ioTable, valid); found != ioTable.end())
        return &*found;
    auto free = std::ranges::find_if(ioTable, [&](const Element& inEntry) { return !(inEntry.*inValid); });
    if (free == ioTable.end()) {
        try {
            ioTable.emplace_back();
        } catch (const std::bad_alloc&) {
            *outErr = memFullErr;
            return nullptr;
        }
        free = ioTable.end() - 1;
    }
    Element& entry = *free;
    // A reused slot still holds the values of its former script, so it is reset before it is
    // marked valid under the new key.
    inReset(entry);
    entry.*inValid = true;
    entry.*inKey = inScript;
    return &entry;
}

SWMFontIDElem* GetSWMFontIDElem(SWMContextXRec& ioContext, ScriptCode inScript, OSErr* outErr)
{
    return FindOrMake(
        ioContext.swmFontIDTable, inScript, &SWMFontIDElem::swmFontIsValid, &SWMFontIDElem::swmFontScript,
        [](SWMFontIDElem& ioEntry) { ioEntry.swmFontID = 0; }, outErr);
}

SWMScriptTextHiliteElem* GetSWMScriptTextElem(SWMContextXRec& ioContext, ScriptCode inScript, OSErr* outErr)
{
    return FindOrMake(
        ioContext.swmScriptTextHiliteTable, inScript, &SWMScriptTextHiliteElem::swmTextIsValid,
        &SWMScriptTextHiliteElem::swmTextScript,
        [](SWMScriptTextHiliteElem& ioEntry) {
            // The handles are overwritten without being disposed of, so a slot may be marked free
            // only after its handles have been released.
            ioEntry.swmTextLength = 0;
            ioEntry.swmTextData = nullptr;
            ioEntry.swmTextHiliteData = nullptr;
            ioEntry.swmTextPinRange = { kNoPinRange, kNoPinRange, 0 };
        },
        outErr);
}

/// Stores one value of a script's kept text; a table that cannot grow is reported with the label.
template<typename Store>
OSErr SetScriptText(SWMContextXRec& ioContext, ScriptCode inScript, const char* inLabel, Store inStore)
{
    // On failure the store function is not run. A caller that was handing over a handle then still
    // owns it.
    OSErr err = noErr;
    SWMScriptTextHiliteElem* entry = GetSWMScriptTextElem(ioContext, inScript, &err);
    if (entry == nullptr) {
        PX_REPORT("err == noErr", inLabel, err);
        return err;
    }
    inStore(*entry);
    return noErr;
}

Rect SetDefaultSWMWindow()
{
    Rect available {};
    GetAvailableWindowPositioningBounds(GetMainDevice(), &available);
    // Rect lists top, left, bottom, right. With an available area from 0, 0 to 768 down and 1024
    // across, the result is top 715, left 16, bottom 739, right 1016.
    return { static_cast<SInt16>(available.bottom - kDefaultTopAboveBottom),
        static_cast<SInt16>(available.left + kDefaultLeftInset),
        static_cast<SInt16>(available.bottom - kDefaultBottomAboveBottom),
        static_cast<SInt16>(available.right - kDefaultRightInset) };
}

/// The first rectangle of the stored list: a big-endian count, then rectangles of four big-endian coordinates.
std::optional<Rect> StoredWindowRect()
{
    const Handle stored = NewHandle(0);
    if (stored == nullptr)
        return std::nullopt;
    std::optional<Rect> result;
    constexpr Size kRectSize = 4 * sizeof(SInt16);
    // The size check asks for 10 bytes, 2 for the count and 8 for one rectangle, before any byte
    // is read. Shorter data counts as no stored place.
    if (GetTextServicesMgrPrefHandle(0, kWindowPrefTag, kWindowPrefID, stored) == noErr
        && GetHandleSize(stored) >= static_cast<Size>(sizeof(SInt16)) + kRectSize) {
        const auto* bytes = reinterpret_cast<const UInt8*>(*stored);
        // Joins two bytes, high one first, whatever the byte order of the processor. The bytes 00
        // 01 00 64 00 10 00 7C 02 10 give count 1, top 100, left 16, bottom 124 and right 528. The
        // count is signed here, so one with its high bit set is negative and is refused.
        const auto word = [bytes](size_t inIndex) {
            return static_cast<SInt16>((bytes[inIndex * 2] << 8) | bytes[inIndex * 2 + 1]);
        };
        if (word(0) >= 1)
            result = Rect { word(1), word(2), word(3), word(4) };
    }
    DisposeHandle(stored);
    return result;
}

/// A stored rectangle is used only when it lies, grown by a few pixels, wholly on the screens; an empty one, whose
/// region holds nothing, is no place for a window.
bool LiesOnTheScreens(const Rect& inRect)
{
    // Tested before growing: an empty rectangle grown by 4 pixels on each side becomes 8 by 8 and
    // could pass the test below.
    if (EmptyRect(&inRect))
        return false;
    Rect grown = inRect;
    InsetRect(&grown, -kScreenSlop, -kScreenSlop);
    RgnHandle region = NewRgn();
    RectRgn(region, &grown);
    // Subtracts the desktop region from the grown rectangle, so what is left is the part that lies
    // off the screens. A left edge at 2 grows to -2 and fails when no screen lies to the left of
    // 0.
    DiffRgn(region, GetGrayRgn(), region);
    const bool inside = EmptyRgn(region);
    DisposeRgn(region);
    return inside;
}

Rect GetSWMRect(WindowRef inWindow)
{
    // LocalToGlobal converts by the current port, so the window's own port has to be set while the
    // corners are converted.
    const WindowPortScope port(inWindow);
    Rect bounds {};
    GetPortBounds(GetWindowPort(inWindow), &bounds);
    Point topLeft { bounds.top, bounds.left };
    Point bottomRight { bounds.bottom, bounds.right };
    LocalToGlobal(&topLeft);
    LocalToGlobal(&bottomRight);
    return { topLeft.v, topLeft.h, bottomRight.v, bottomRight.h };
}

void PlaceWindow(WindowRef inWindow, const Rect& inRect)
{
    // Once the handlers are installed, a change of size can come back through
    // ChangeSWMWindowBounds, which sets zoomMode to kUserPlacement. Callers that want another mode
    // must therefore set it after this call, as DoZoomWindow does.
    SizeWindow(inWindow, static_cast<SInt16>(inRect.right - inRect.left),
        static_cast<SInt16>(inRect.bottom - inRect.top), true);
    MoveWindow(inWindow, inRect.left, inRect.top, false);
}

void MakeDefaultLocSizeOfWindow(SWMContextXRec& ioContext)
{
    Rect place = SetDefaultSWMWindow();
    ioContext.zoomMode = kDefaultPlacement;
    // A stored place that is missing, too short, empty or partly off the screens falls back to the
    // default one. Setting zoomMode before PlaceWindow works here because InitBottomLineWindow
    // installs the window's handlers only afterwards.
    if (const std::optional<Rect> stored = StoredWindowRect(); stored && LiesOnTheScreens(*stored)) {
        place = *stored;
        ioContext.zoomMode = kUserPlacement;
    }
    InitFontIDArray(ioContext);
    PlaceWindow(ioContext.swmWindow, place);
    ioContext.userModeRect = GetSWMRect(ioContext.swmWindow);
}

Rect PortBounds(WindowRef inWindow)
{
    Rect bounds {};
    GetPortBounds(GetWindowPort(inWindow), &bounds);
    return bounds;
}

// Works out the button's square from the bottom right corner of the port, so bottom and right must
// be set before top and left. A port 1000 wide and 24 high gives top 0, left 959, bottom 22, right
// 981. Only popupBox changes; an existing control has to be moved by the caller.
void ComputePopupControlBounds(SWMContextXRec& ioContext)
{
    const Rect port = PortBounds(ioContext.swmWindow);
    Rect& box = ioContext.popupBox;
    box.bottom = static_cast<SInt16>(port.bottom - kPopupBottomInset);
    box.right = static_cast<SInt16>(port.right - kPopupRightInset);
    box.top = static_cast<SInt16>(box.bottom - kPopupSize);
    box.left = static_cast<SInt16>(box.right - kPopupSize);
}

/// Fits the window's text to its text area. Both the text object and the edit record follow, whichever mode the
/// active document is in: the window is shared, and text kept at the old size would be drawn at it once a document
/// of the other mode types into the window again.
void ResizeTERect(SWMContextXRec& ioContext, WindowRef inWindow)
{
    const WindowPortScope port(inWindow);
    const Rect text = GetTERect(inWindow);
    // The drawing context is renewed first, so that the new view rectangle and frame size are
    // applied to an object that already draws into the resized port.
    if (ioContext.ruvObj != nullptr) {
        RenewTextObjectDrawingContext(ioContext);
        RUVSetViewRect(ioContext.ruvObj, &text);
        RUVResizeFrame(ioContext.ruvObj, static_cast<UInt32>(text.right - text.left),
            static_cast<UInt32>(text.bottom - text.top), ioContext.ruvFrameID);
    }
    if (ioContext.te != nullptr) {
        (**ioContext.te).viewRect = text;
        (**ioContext.te).destRect = text;
        // The edit record keeps its line starts from the last calculation. They must be worked out
        // again once destRect has a new width, or the text would stay broken for the old one.
        TECalText(ioContext.te);
    }
}

void InvalidateWindow(WindowRef inWindow)
{
    const Rect bounds = PortBounds(inWindow);
    InvalWindowRect(inWindow, &bounds);
}

OSStatus SetSWMWindowLimitBounds(EventRef inEvent, SWMContextXRec& ioContext)
{
    WindowRef window = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamDirectObject, typeWindowRef, window), "SetSWMWindowLimitBounds_NoWindow");
    if (!PX_CHECK_AS(window == ioContext.swmWindow, "window == swmWindow", "SetSWMWindowLimitBounds_OtherWindow"))
        return noErr;
    // A request for the maximum size is answered with noErr and no dimensions, so this code adds
    // no upper limit of its own.
    if (GetEventKind(inEvent) != kEventWindowGetMinimumSize)
        return noErr;
    // Point holds the vertical value first, so the height precedes the width.
    const Point minimum { kMinimumHeight, kMinimumWidth };
    return SetParam(inEvent, kEventParamDimensions, typeSkPoint, minimum);
}

OSStatus ChangeSWMWindowBounds(EventRef inEvent, SWMContextXRec& ioContext)
{
    UInt32 attributes = 0;
    OSStatus status = ReadParam(inEvent, kEventParamAttributes, typeUInt32, attributes);
    PX_TRY(status, "ChangeSWMWindowBounds_NoAttributes");
    // A change that is a plain move ends here: the text and the button are placed relative to the
    // port, and zoomMode keeps its value. A window moved after a zoom can thus still zoom back to
    // userModeRect.
    if ((attributes & (kWindowBoundsChangeUserResize | kWindowBoundsChangeSizeChanged)) == 0)
        return status;
    Rect before {}, after {};
    status = ReadParam(inEvent, kEventParamOriginalBounds, typeSkRectangle, before);
    if (status == noErr)
        status = ReadParam(inEvent, kEventParamCurrentBounds, typeSkRectangle, after);
    // Compares widths and heights rather than edges, so a rectangle that was merely shifted causes
    // no new layout.
    if (status == noErr
        && (before.right - before.left != after.right - after.left
            || before.bottom - before.top != after.bottom - after.top)) {
        ResizeTERect(ioContext, ioContext.swmWindow);
        ComputePopupControlBounds(ioContext);
        // The handler is installed before InitBottomLineWindow creates the button, so a change of
        // bounds can arrive while there is none.
        if (ioContext.swmPopupArrow != nullptr)
            SetControlBounds(ioContext.swmPopupArrow, &ioContext.popupBox);
        InvalidateWindow(ioContext.swmWindow);
    }
    ioContext.zoomMode = kUserPlacement;
    return status;
}

// Switches between the user's place and the default one. The user's place is read from the window
// just before it leaves, so the way back leads to where it last stood. The window is hidden while
// it is sized and moved, so the steps between are not seen.
OSStatus DoZoomWindow(SWMContextXRec& ioContext)
{
    const WindowRef window = ioContext.swmWindow;
    const WindowPortScope port(window);
    if (ioContext.zoomMode == kUserPlacement) {
        ioContext.userModeRect = GetSWMRect(window);
        HideWindow(window);
        PlaceWindow(window, SetDefaultSWMWindow());
        ShowWindow(window);
        // Set after PlaceWindow, since the resize it causes may already have set the mode to
        // kUserPlacement. With that value left in place, the next zoom would save the default
        // place as the user's.
        ioContext.zoomMode = kZoomedToDefault;
    } else if (ioContext.zoomMode == kZoomedToDefault) {
        HideWindow(window);
        PlaceWindow(window, ioContext.userModeRect);
        ShowWindow(window);
        ioContext.zoomMode = kUserPlacement;
    }
    return noErr;
}

OSStatus DoContentClick(EventRef inEvent, SWMContextXRec& ioContext)
{
    Point where {};
    PX_TRY(ReadParam(inEvent, kEventParamMouseLocation, typeSkPoint, where), "DoContentClick_NoLocation");
    {
        const WindowPortScope port(ioContext.swmWindow);
        if (FrontWindow() != ioContext.swmWindow)
            SelectWindow(ioContext.swmWindow);
    }
    // Bringing the window forward does not use up the click. Reporting it as not handled lets the
    // handlers after this one, such as the window's standard handler, still act on it.
    return eventNotHandledErr;
}

void CloseSWMWindowWithClick(SWMContextXRec& ioContext)
{
    // Fixing comes first, so that the input method can finish its input before the holder is
    // examined. Whatever text is left in it after that is posted, and then the holder is emptied.
    if (gActiveDocID != nullptr)
        FixTSMDocument(gActiveDocID);
    if (!IsUnicodeInputWindowEnabled(gActiveDocID) && ioContext.te != nullptr) {
        if ((**ioContext.te).teLength > 0)
            PostAllText(ioContext, gActiveDocID);
        TESetText("", 0, ioContext.te);
    } else if (IsUnicodeInputWindowEnabled(gActiveDocID) && ioContext.ruvObj != nullptr) {
        if (RUVDataSize(ioContext.ruvObj) > 0)
            PostAllText(ioContext, gActiveDocID);
        ClearTextObject(ioContext.ruvObj);
    }
    // The window is hidden rather than disposed of, so the context keeps it for the next show
    // request.
    HideWindow(ioContext.swmWindow);
    DisposeHandle(ioContext.hiliteArrayHandle);
    // Cleared because FlushWindowText and swmDoClose dispose of the same field later; a stale
    // handle there would be released twice.
    ioContext.hiliteArrayHandle = nullptr;
}

OSStatus SWMWindowEventHandler(EventHandlerCallRef, EventRef inEvent, void* inContext)
{
    SWMContextXRec& context = *ContextOf(inContext);
    const UInt32 kind = GetEventKind(inEvent);
    // Keys that reach this window while it has the focus go back into text services, so typing
    // continues as input. Other keyboard events are left to the next handler.
    if (GetEventClass(inEvent) == kEventClassKeyboard)
        return kind == kEventRawKeyDown || kind == kEventRawKeyRepeat ? TSMProcessRawKeyEvent(inEvent)
                                                                      : OSStatus { eventNotHandledErr };
    if (GetEventClass(inEvent) != kEventClassWindow)
        return eventNotHandledErr;
    switch (kind) {
    case kEventWindowUpdate: DoUpdate(context); return noErr;
    case kEventWindowActivated: ActivateSWMWindow(true, context); return noErr;
    case kEventWindowBoundsChanged: return ChangeSWMWindowBounds(inEvent, context);
    case kEventWindowClickContentRgn: return DoContentClick(inEvent, context);
    case kEventWindowClose: CloseSWMWindowWithClick(context); return noErr;
    case kEventWindowZoom: return DoZoomWindow(context);
    case kEventWindowZoomed:
        ResizeTERect(context, context.swmWindow);
        InvalidateWindow(context.swmWindow);
        return noErr;
    case kEventWindowGetMinimumSize:
    case kEventWindowGetMaximumSize: return SetSWMWindowLimitBounds(inEvent, context);
    default: return eventNotHandledErr;
    }
}

OSStatus InstallSWMWindowHandlers(SWMContextXRec& ioContext)
{
    // The handler sees only the events listed here, so a new case in SWMWindowEventHandler needs
    // an entry in this table as well.
    static constexpr EventTypeSpec kTypes[] = { { kEventClassMouse, kEventMouseMoved },
        { kEventClassKeyboard, kEventRawKeyDown }, { kEventClassKeyboard, kEventRawKeyRepeat },
        { kEventClassWindow, kEventWindowUpdate }, { kEventClassWindow, kEventWindowActivated },
        { kEventClassWindow, kEventWindowBoundsChanged }, { kEventClassWindow, kEventWindowClickContentRgn },
        { kEventClassWindow, kEventWindowClose }, { kEventClassWindow, kEventWindowZoom },
        { kEventClassWindow, kEventWindowZoomed }, { kEventClassWindow, kEventWindowGetMinimumSize },
        { kEventClassWindow, kEventWindowGetMaximumSize } };
    // The context's address is stored as the handler's data, so the context must outlive the
    // window. swmDoClose keeps to this by disposing of the window before it deletes the context.
    // The handler reference is not kept, as the handler goes with the window.
    return InstallEventHandler(GetWindowEventTarget(ioContext.swmWindow), SWMWindowEventHandler,
        static_cast<ItemCount>(std::size(kTypes)), kTypes, &ioContext, nullptr);
}

// Leaves the disposed handles in the entries, so it suits only a context about to be deleted, as
// in swmDoClose.
void ReleaseScriptTexts(SWMContextXRec& ioContext)
{
    for (SWMScriptTextHiliteElem& entry : ioContext.swmScriptTextHiliteTable) {
        DisposeHandle(entry.swmTextData);
        DisposeHandle(entry.swmTextHiliteData);
    }
}

/// Keeps the window's text for its script when the text-service script is another one, then empties the window.
/// The mode is the one in which the window was typed into, chosen before its document was deactivated.
void FlushWindowText(SWMContextXRec& ioContext, Boolean inTextObjectMode)
{
    ScriptLanguageRecord current {};
    GetTextServiceLanguage(&current);
    // The text has to be kept before the holders are emptied below. If the window holds text of
    // script 1 and the service now uses script 2, the text is filed under 1; if both are the same,
    // it is dropped.
    if (current.fScript != ioContext.sl.fScript)
        KeepTextForScript(ioContext, ioContext.sl.fScript, inTextObjectMode);
    // Documents of both kinds share the window: whichever holder it has is emptied.
    ClearTextObject(ioContext.ruvObj);
    if (ioContext.te != nullptr)
        TESetText("", 0, ioContext.te);
    DisposeHandle(ioContext.hiliteArrayHandle);
    ioContext.hiliteArrayHandle = nullptr;
    ioContext.thePinRange.fStart = kNoPinRange;
    // The script now in use starts with nothing kept, so its old text, highlights and pin range
    // go. The entry stays valid for its script and keeps its highlight style.
    if (SWMScriptTextHiliteElem* entry = FindSWMScriptTextElem(ioContext, current.fScript)) {
        DisposeHandle(entry->swmTextData);
        DisposeHandle(entry->swmTextHiliteData);
        entry->swmTextData = entry->swmTextHiliteData = nullptr;
        entry->swmTextLength = 0;
        entry->swmTextPinRange = { kNoPinRange, kNoPinRange, entry->swmTextPinRange.fHiliteStyle };
    }
}

OSErr DoCloseSWMWindow(TSMDocumentID inDocument, Boolean inFlush)
{
    void* found = RecordOf(inDocument).iDocSWMContext;
    if (!PX_CHECK_AS(found != nullptr, "swmContext != NULL", "DoCloseSWMWindow_NoContext"))
        return noErr;
    SWMContextXRec& context = *ContextOf(found);
    // Read before DeactivateTSMDocument runs, because the answer depends on gActiveDocID, which a
    // deactivation may change.
    const Boolean textObjectMode = IsUnicodeInputWindowEnabled(gActiveDocID);
    OSErr result = noErr;
    if (context.swmWindow != nullptr) {
        if (IsWindowVisible(context.swmWindow))
            HideWindow(context.swmWindow);
        // An active document is fixed before it is deactivated, so that its input is finished
        // while it can still receive text. The result of the deactivation is returned only after
        // the flush, which runs even if the deactivation failed.
        if (RecordOf(inDocument).iDocActiveP) {
            FixTSMDocument(inDocument);
            result = DeactivateTSMDocument(inDocument);
        }
    }
    if (inFlush)
        FlushWindowText(context, textObjectMode);
    return result;
}

}

// Saves the current port and sets the window's; the destructor puts the saved one back on every
// way out of the block. Nested scopes restore correctly because they end in reverse order.
WindowPortScope::WindowPortScope(WindowRef inWindow)
{
    GetPort(&fSaved);
    SetPortWindowPort(inWindow);
}

WindowPortScope::~WindowPortScope()
{
    SetPort(fSaved);
}

// A null document counts as one that does not take Unicode, so callers may pass gActiveDocID
// without testing it and then get the edit record's branch.
Boolean IsUnicodeInputWindowEnabled(TSMDocumentID inDocument)
{
    return inDocument != nullptr && GetTSMDocumentTypeProperty(inDocument, kTSMDocumentUnicodePublishedPropertyTag);
}

// Unlike GetSWMFontIDElem, this makes no entry when there is none, so reading a font leaves the
// table as it was.
SWMFontIDElem* FindSWMFontIDElem(SWMContextXRec& ioContext, ScriptCode inScript)
{
    const auto found = std::ranges::find_if(ioContext.swmFontIDTable, [inScript](const SWMFontIDElem& inEntry) {
        return inEntry.swmFontIsValid && inEntry.swmFontScript == inScript;
    });
    return found != ioContext.swmFontIDTable.end() ? &*found : nullptr;
}

SWMScriptTextHiliteElem* FindSWMScriptTextElem(SWMContextXRec& ioContext, ScriptCode inScript)
{
    const auto found =
        std::ranges::find_if(ioContext.swmScriptTextHiliteTable, [inScript](const SWMScriptTextHiliteElem& inEntry) {
            return inEntry.swmTextIsValid && inEntry.swmTextScript == inScript;
        });
    return found != ioContext.swmScriptTextHiliteTable.end() ? &*found : nullptr;
}

OSErr SetSWMFontID(SWMContextXRec& ioContext, ScriptCode inScript, SInt16 inFont)
{
    OSErr err = noErr;
    SWMFontIDElem* entry = GetSWMFontIDElem(ioContext, inScript, &err);
    if (entry == nullptr) {
        PX_REPORT("err == noErr", "SetSWMFontID_MemFull", err);
        return err;
    }
    entry->swmFontID = inFont;
    return noErr;
}

// Leaves outFont untouched when it returns resNotFound, so the caller must check the result or set
// a value beforehand.
OSErr GetSWMFontID(SWMContextXRec& ioContext, ScriptCode inScript, SInt16* outFont)
{
    const SWMFontIDElem* entry = FindSWMFontIDElem(ioContext, inScript);
    if (entry == nullptr)
        return resNotFound;
    *outFont = entry->swmFontID;
    return noErr;
}

// Length and data are stored separately, and setting one does not adjust the other. Whoever
// changes a script's text has to set both.
OSErr SetSWMScriptTextLength(SWMContextXRec& ioContext, ScriptCode inScript, SInt16 inLength)
{
    return SetScriptText(ioContext, inScript, "SetSWMScriptTextLength_MemFull",
        [inLength](SWMScriptTextHiliteElem& ioEntry) { ioEntry.swmTextLength = inLength; });
}

OSErr SetSWMScriptTextData(SWMContextXRec& ioContext, ScriptCode inScript, Handle inText)
{
    return SetScriptText(
        ioContext, inScript, "SetSWMScriptTextData_MemFull", [inText](SWMScriptTextHiliteElem& ioEntry) {
            // The entry takes over the handle and releases the one it held. Storing the same
            // handle again must not dispose of it, or the entry would keep a dead one. Passing
            // null drops the kept text.
            if (ioEntry.swmTextData != inText)
                DisposeHandle(ioEntry.swmTextData);
            ioEntry.swmTextData = inText;
        });
}

OSErr SetSWMScriptTextHiliteData(SWMContextXRec& ioContext, ScriptCode inScript, Handle inHilite)
{
    return SetScriptText(
        ioContext, inScript, "SetSWMScriptTextHiliteData_MemFull", [inHilite](SWMScriptTextHiliteElem& ioEntry) {
            // Ownership passes as for the text: the former highlights are released unless the same
            // handle is stored again.
            if (ioEntry.swmTextHiliteData != inHilite)
                DisposeHandle(ioEntry.swmTextHiliteData);
            ioEntry.swmTextHiliteData = inHilite;
        });
}

OSErr SetSWMScriptTextPinRange(SWMContextXRec& ioContext, ScriptCode inScript, const TextRange* inPin)
{
    return SetScriptText(
        ioContext, inScript, "SetSWMScriptTextPinRange_MemFull", [inPin](SWMScriptTextHiliteElem& ioEntry) {
            // A null range means no pin range, and both ends get kNoPinRange. The highlight style
            // is left as it is.
            ioEntry.swmTextPinRange.fStart = inPin != nullptr ? inPin->fStart : kNoPinRange;
            ioEntry.swmTextPinRange.fEnd = inPin != nullptr ? inPin->fEnd : kNoPinRange;
        });
}

SInt16 GetSWMScriptTextLength(SWMContextXRec& ioContext, ScriptCode inScript)
{
    const SWMScriptTextHiliteElem* entry = FindSWMScriptTextElem(ioContext, inScript);
    return entry != nullptr ? entry->swmTextLength : SInt16 { 0 };
}

// The handle is lent: the entry still owns it, and the next SetSWMScriptTextData with another
// handle disposes of it. Null means either that the script has no entry or that no text is kept.
Handle GetSWMScriptTextData(SWMContextXRec& ioContext, ScriptCode inScript)
{
    const SWMScriptTextHiliteElem* entry = FindSWMScriptTextElem(ioContext, inScript);
    return entry != nullptr ? entry->swmTextData : nullptr;
}

Handle GetSWMScriptTextHiliteData(SWMContextXRec& ioContext, ScriptCode inScript)
{
    const SWMScriptTextHiliteElem* entry = FindSWMScriptTextElem(ioContext, inScript);
    return entry != nullptr ? entry->swmTextHiliteData : nullptr;
}

// Writes the start and the end only, so the caller's fHiliteStyle keeps whatever it held.
void GetSWMScriptTextPinRange(SWMContextXRec& ioContext, ScriptCode inScript, TextRange* outPin)
{
    const SWMScriptTextHiliteElem* entry = FindSWMScriptTextElem(ioContext, inScript);
    outPin->fStart = entry != nullptr ? entry->swmTextPinRange.fStart : kNoPinRange;
    outPin->fEnd = entry != nullptr ? entry->swmTextPinRange.fEnd : kNoPinRange;
}

OSErr swmDoOpen(void** outContext)
{
    SWMContextXRec* context = nullptr;
    try {
        context = new SWMContextXRec;
    } catch (const std::bad_alloc&) {
        context = nullptr;
    }
    if (context == nullptr) {
        PX_REPORT("swmContext != NULL", "swmDoOpen_MemFull", memFullErr);
        return memFullErr;
    }
    *outContext = context;
    SetGestaltValue(kSystemInfoSelector, 1);
    return noErr;
}

// Takes things down from the inside out: the edit record and the text object go before the drawing
// context the object draws in, and the window whose port they use goes last. The context is
// deleted after the window, as the window's handler refers to it.
void swmDoClose(void* inContext)
{
    SWMContextXRec* context = ContextOf(inContext);
    if (!PX_CHECK_AS(context != nullptr, "swmContext != NULL", "swmDoClose_NoContext"))
        return;
    if (context->te != nullptr)
        TEDispose(context->te);
    if (context->ruvObj != nullptr)
        RUVDeleteObject(context->ruvObj);
    if (context->ruvDwContext != nullptr)
        DwContextRelease(context->ruvDwContext);
    if (context->swmWindow != nullptr)
        DisposeWindow(context->swmWindow);
    ReleaseScriptTexts(*context);
    DisposeHandle(context->hiliteArrayHandle);
    delete context;
}

Rect GetTERect(WindowRef inWindow)
{
    Rect text = PortBounds(inWindow);
    text.top = static_cast<SInt16>(text.top + kTextInset);
    text.left = static_cast<SInt16>(text.left + kTextInset);
    text.bottom = static_cast<SInt16>(text.bottom - kTextInset);
    text.right = static_cast<SInt16>(text.right - kTextRightInset);
    return text;
}

OSStatus InitBottomLineWindow(SWMContextXRec& ioContext)
{
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    GrafPtr saved = nullptr;
    GetPort(&saved);
    const Rect empty {};
    if (const OSStatus err =
            CreateNewWindow(kUtilityWindowClass, kBottomLineWindowAttributes, &empty, &ioContext.swmWindow);
        err != noErr) {
        // Null marks the window as not made, so the next update that finds it so tries again.
        ioContext.swmWindow = nullptr;
        return err;
    }
    // Clears the attribute, being the third argument, so the window is not hidden when an
    // application goes full screen.
    ChangeWindowAttributes(ioContext.swmWindow, 0, kWindowHideOnFullScreenAttribute);
    ioContext.hiliteArrayHandle = nullptr;
    MakeDefaultLocSizeOfWindow(ioContext);
    ioContext.swmLastTartetedMenuItem = 0;
    ioContext.swmPrevCheckedMenuItem = 0;
    ioContext.mixedInputModeSessionScript = kNoScript;
    // Puts the caller's port back and hands the status through, so a step that fails can return at
    // once without leaving another port set.
    const auto restore = [saved](OSStatus inStatus) {
        SetPort(saved);
        return inStatus;
    };
    PX_PROPAGATE(restore(InstallSWMWindowHandlers(ioContext)));
    // Needed before the button is created, because popupBox is the rectangle it is created with.
    ComputePopupControlBounds(ioContext);
    PX_PROPAGATE(restore(CreatePopupButtonControl(
        ioContext.swmWindow, &ioContext.popupBox, nullptr, kPopupMenuID, false, 0, 0, 0, &ioContext.swmPopupArrow)));
    PX_PROPAGATE(restore(CreateSWMPopUpMenu(ioContext)));
    // The button takes the menu as its own, so that the menu goes with the window when it is disposed of; a menu
    // that the button only showed would outlive the window that closing the input window disposes of.
    PX_VERIFY(SetControlData(ioContext.swmPopupArrow, kControlNoPart, kControlPopupButtonOwnedMenuRefTag,
                  sizeof(MenuRef), &ioContext.swmPopupMenu),
        "InitBottomLineWindow_CantGiveMenu");
    SyncFontMenuForScript(ioContext, keyScript);
    PX_PROPAGATE(restore(InstallSWMPopupHandlers(ioContext.swmPopupArrow, ioContext)));
    PX_PROPAGATE(restore(InstallSWMMenuHandler(ioContext.swmPopupMenu, ioContext)));
    DrawControls(ioContext.swmWindow);
    return restore(noErr);
}

// Asks for a redraw of the whole port when the window becomes active; becoming inactive needs no
// work here.
void ActivateSWMWindow(Boolean inBecomingActive, SWMContextXRec& ioContext)
{
    if (inBecomingActive && ioContext.swmWindow != nullptr)
        InvalidateWindow(ioContext.swmWindow);
}

void HandleInputWindowShowHideEvent(SWMContextXRec* ioContext, Boolean inShow)
{
    SWMContextXRec* context = ioContext != nullptr ? ioContext : ContextOf(gSWMContext);
    if (context == nullptr || context->swmWindow == nullptr)
        return;
    const WindowRef window = context->swmWindow;
    if (!inShow) {
        if (IsWindowVisible(window))
            HideWindow(window);
        return;
    }
    if (IsWindowVisible(window))
        return;
    // The flag swallows one show request: the first clears it and shows nothing, the second shows
    // the window. It is tested after visibility, so a request for a window already on the screen
    // does not use it up.
    if (context->appUsesInputWindowP) {
        context->appUsesInputWindowP = false;
        return;
    }
    ShowWindow(window);
    ActivateSWMWindow(true, *context);
}

// Examines a key event while gUnicodeByteCount is not zero, but each path returns
// eventNotHandledErr, so the key goes on to its next receiver.
OSStatus swmDoEvent(void*, EventRef inEvent)
{
    if (GetEventClass(inEvent) != kEventClassKeyboard || gUnicodeByteCount == 0)
        return eventNotHandledErr;
    const UInt32 kind = GetEventKind(inEvent);
    PX_CHECK_AS(kind == kEventRawKeyDown || kind == kEventRawKeyRepeat || kind == kEventRawKeyUp, "a raw key event",
        "doKeyEvent_NotAKey");
    UInt32 modifiers = 0;
    PX_VERIFY(ReadParam(inEvent, kEventParamKeyModifiers, typeUInt32, modifiers), "doKeyEvent_NoModifiers");
    return eventNotHandledErr;
}

void utCloseSWMWindow(TSMDocumentID inDocument, Boolean inFlush)
{
    if (gSWMContext != nullptr)
        DoCloseSWMWindow(inDocument, inFlush);
}

OSErr doOrvelEvents(TSMDocumentID inDocument, const OrvelEvent* inEvent, OrvelEvent* ioReply)
{
    OvEventID id = 0;
    PX_PROPAGATE(OvGetAttributePtr(inEvent, keyEventIDAttr, typeType, nullptr, &id, sizeof(id), nullptr));
    // A reply is created only if the caller passed an empty descriptor; one that already holds an
    // event is filled in as it stands. If creation fails, dataHandle is set to null and the
    // request is still carried out.
    if (ioReply != nullptr && ioReply->descriptorType == typeNull) {
        ScopedDesc none;
        if (OvCreateOrvelEvent(kAnswerClass, kAnswerID, &none, kAutoGenerateReturnID, kAnyTransactionID, ioReply)
            != noErr)
            ioReply->dataHandle = nullptr;
    }
    SWMContextXRec* context = ContextOf(RecordOf(inDocument).iDocSWMContext);
    switch (id) {
    case 'updt': return HandleUpdateActive(inDocument, inEvent, ioReply);
    case 'p2st': return HandlePos2Offset(context, inEvent, ioReply);
    case 'st2p': return HandleOffset2Pos(context, inEvent, ioReply);
    case 'shiw': return HandleShowHideInputWindow(context, inEvent, ioReply);
    default: return noErr;
    }
}

OSStatus doTextInputEvents(TSMDocumentID inDocument, EventRef inEvent)
{
    // Null for a document that has not used the window yet. The update request therefore gets the
    // document instead, as its handler attaches the shared context; the position and show requests
    // answer tsmDocNotActiveErr when the context is null.
    SWMContextXRec* context = ContextOf(RecordOf(inDocument).iDocSWMContext);
    switch (GetEventKind(inEvent)) {
    case kEventTextInputUpdateActiveInputArea: return HandleTalvinUpdateActive(inDocument, inEvent);
    case kEventTextInputOffsetToPos: return HandleTalvinOffset2Pos(context, inEvent);
    case kEventTextInputPosToOffset: return HandleTalvinPos2Offset(context, inEvent);
    case kEventTextInputShowHideBottomWindow: return HandleTalvinShowHideInputWindow(context, inEvent);
    // Reported as not handled so that another handler can supply the selection, whereas unknown
    // kinds below return noErr and count as dealt with.
    case kEventTextInputGetSelectedText: return eventNotHandledErr;
    default: return noErr;
    }
}
