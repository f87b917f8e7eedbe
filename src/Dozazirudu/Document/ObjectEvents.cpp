// Classic events handed to a text object: keys become typing or navigation, clicks reach the engine's selection
// tracking, and the mouse location of a composited object is kept.

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/DrawingSetUp.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include <Platform/Scripts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/ThemeCursors.h>
#include <Plexa/UnicodeTextObjects.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr UInt8 kFirstPrintable = 32;
constexpr UInt8 kKeyStandIn = 'a';
constexpr SInt16 kTraditionalChineseKeyScript = 25;
constexpr UInt16 kCommandOrOption = cmdKey | optionKey;
constexpr UInt16 kClickLoopAdjustScrollBars = 1;
constexpr size_t kKeyDownBytes = sizeof(TKeyDownParams::newChars);
constexpr SInt16 kWholePlane = 32000;

bool IsArrow(UInt8 inKey)
{
    return inKey >= kLeftArrowCharCode && inKey <= kDownArrowCharCode;
}

bool IsVisibleObject(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr && inObject->fDozazirudu->GetVisibilityState();
}

/// A control character below the printable range, carriage return apart.
bool IsUnicodeCtrlChar(UniChar inChar)
{
    return inChar < kFirstPrintable && inChar != kReturnCharCode;
}

/// With the traditional Chinese keyboard, a plain arrow goes to the input method and is typed like any key.
bool TraditionalChineseOverride(const EventRecord* inEvent)
{
    return GetScriptManagerVariable(smKeyScript) == kTraditionalChineseKeyScript && inEvent->what == keyDown
        && (inEvent->modifiers & kCommandOrOption) == 0 && IsArrow(static_cast<UInt8>(inEvent->message & charCodeMask));
}

/// Navigation keys and command keys are the document's own; other keys are typed.
bool IsDocumentKey(UInt8 inKey, UInt16 inModifiers)
{
    return NonModKeys(inKey) || (inModifiers & cmdKey) != 0;
}

/// While the engine tracks a click: the scroll bars follow the text it scrolls.
void ClickLoop(UInt16 inMessage, void* /*inData*/, void* inDocument)
{
    if (inMessage == kClickLoopAdjustScrollBars && inDocument != nullptr)
        static_cast<OpaqueRUVObject*>(inDocument)->AdjustControls(false, false);
}

}

Boolean TSMCheck(OpaqueRUVObject* inObject, EventRecord* inEvent)
{
    PX_REQUIRE_AS(inEvent != nullptr, "iEvent != NULL", "tsmCheck_paramErr", Boolean { false });
    const auto key = static_cast<UInt8>(inEvent->message & charCodeMask);
    if (!TraditionalChineseOverride(inEvent) && IsDocumentKey(key, inEvent->modifiers))
        return false;
    auto* engine = dynamic_cast<CTSMDozazirudu*>(inObject->fDozazirudu);
    if (!CTSMDozazirudu::CanUseTSM() || engine == nullptr || !engine->IsTSMEvent(inEvent))
        return false;
    if (engine->GetVisibilityState())
        inObject->CheckLastEditAction(true);
    return true;
}

Boolean NonModKeys(UInt8 inKey)
{
    return inKey == kHomeCharCode || inKey == kEndCharCode || inKey == kPageUpCharCode || inKey == kPageDownCharCode
        || IsArrow(inKey);
}

// Keys.

Boolean OpaqueRUVObject::WriteableFilter(TKeyDownParams* ioParams, const EventRecord* inEvent)
{
    if (UserCanModify() || NonModKeys(static_cast<UInt8>(inEvent->message & charCodeMask)))
        return true;
    ioParams->flags = kKeyDownNothing;
    return false;
}

void OpaqueRUVObject::PerformKey(TKeyDownParams& ioParams, const EventRecord& inEvent)
{
    if ((ioParams.flags & kKeyModifiesTextFlag) == 0) {
        fDozazirudu->KeyDown(inEvent, &ioParams);
    } else {
        auto* typing = fLastCommand != nullptr && fLastCommand->IsTypingCommand()
            ? static_cast<CDozaziruduKeyCommand*>(fLastCommand)
            : nullptr;
        UInt8 answer = kKeyNeedsNewRun;
        // A run that was undone takes no more keys: the next key starts a run of its own.
        if (typing != nullptr && fLastCommand->GetCommandState() == kCommandDone)
            answer = typing->NewKey(inEvent, &ioParams);
        if ((answer & kKeyNeedsNewRunBit) != 0) {
            CDozaziruduEditCommand* before = fLastCommand;
            if (NewCommand(kTypingAction, nullptr, &ioParams, nullptr) == noErr && fLastCommand != before) {
                fChangeCount.IncrementCount();
                answer = static_cast<CDozaziruduKeyCommand*>(fLastCommand)->NewKey(inEvent, &ioParams);
            }
        }
        if (answer == kKeyEmptiedRun)
            CommitLastCommand();
        fDoCounters.Increment(kCounterTyping);
    }
    if (fLastCommand != nullptr && fLastCommand->PleaseKillMe())
        CommitLastCommand();
}

void OpaqueRUVObject::ShowKeyResult(const TKeyDownParams& inParams, const EventRecord& inEvent)
{
    UInt8 key = static_cast<UInt8>(inEvent.message & charCodeMask);
    if (inParams.flags == kKeyDownNothing) {
        // Nothing was done: the key may scroll the document.
        CheckScrollKeys(key);
        return;
    }
    CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
    if (display != nullptr && display->GetDirection() == kDirectionRightToLeft) {
        if (key == kLeftArrowCharCode)
            key = kRightArrowCharCode;
        else if (key == kRightArrowCharCode)
            key = kLeftArrowCharCode;
    }
    Boolean showEnd = true;
    if ((inEvent.modifiers & shiftKey) == 0) {
        showEnd = key != kUpArrowCharCode && key != kLeftArrowCharCode;
    } else {
        if ((inEvent.modifiers & optionKey) != 0 && (key == kUpArrowCharCode || key == kDownArrowCharCode)
            && DoPageScroll(key))
            return;
        const CSelection* selection = fDozazirudu->GetSelectionHandler();
        const Boolean reducing = selection != nullptr && selection->IsReducingSelection();
        if (key == kLeftArrowCharCode)
            showEnd = reducing;
        else if ((key == kRightArrowCharCode && reducing) || key == kUpArrowCharCode)
            showEnd = false;
    }
    CheckLastEditAction(showEnd);
}

void OpaqueRUVObject::UnicodeKeyDown(TKeyDownParams& ioParams, const EventRecord& inEvent)
{
    if (WriteableFilter(&ioParams, &inEvent))
        PerformKey(ioParams, inEvent);
    ShowKeyResult(ioParams, inEvent);
}

OSStatus OpaqueRUVObject::DoKeyDown(const EventRecord& inEvent)
{
    TKeyDownParams params;
    fDozazirudu->CalcKeyDownParams(inEvent, false, &params);
    const auto key = static_cast<UInt8>(inEvent.message & charCodeMask);
    const Boolean typed = TraditionalChineseOverride(&inEvent)
        || (!IsDocumentKey(key, inEvent.modifiers) && key != kBackspaceCharCode && key != kDeleteCharCode);
    // Behind the first character the engine may have put the indentation of a new line: only the first byte is
    // the key's. A backspace keeps its own code there too, as on the Unicode road, so that a run of typing that it
    // begins knows it began by deleting backwards.
    if (typed || key == kTabCharCode || key == kBackspaceCharCode || (!IsUnicodeCtrlChar(key) && !IsArrow(key)))
        params.newChars[0] = key;
    UnicodeKeyDown(params, inEvent);
    return noErr;
}

void RUVKeyDown(RUVObject iRUVObject, const EventRecord* iEvent)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr,
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL", "ruvKeyDown_paramErr");
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->GetVisibilityState(), "iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvKeyDown_paramErr");
    PX_REQUIRE_AS(iEvent != nullptr, "iEvent != NULL", "ruvKeyDown_paramErr");
    PX_REQUIRE_AS(iRUVObject->UserCanModify(), "iRUVObject->UserCanModify()", "ruvKeyDown_paramErr");
    PX_REQUIRE_AS(iRUVObject->IsRUVObjectActive(), "iRUVObject->IsRUVObjectActive()", "ruvKeyDown_paramErr");
    EventRecord event = *iEvent;
    if (TSMCheck(iRUVObject, &event))
        return;
    iRUVObject->DoKeyDown(event);
}
PX_CATCH()

namespace {

/// The message of the key that a character is typed for when no event came with it. The steps after read only the
/// message's low byte, so a character beyond that byte whose low byte is a control code or delete (U+041C ends in
/// the left arrow's code, U+0108 in backspace's) gets a printable stand-in there: it types its text, as a key that
/// came with an event does.
UInt32 KeyMessageFor(UniChar inFirst)
{
    const auto low = static_cast<UInt8>(inFirst & charCodeMask);
    const bool lowIsAKey = low < kFirstPrintable || low == kDeleteCharCode;
    return inFirst > charCodeMask && lowIsAKey ? (inFirst & ~charCodeMask) | kKeyStandIn : inFirst;
}

}

OSStatus RUVPsuedoUnicodeKeyDown(RUVObject ruvObj, const EventRecord* event, const UniChar* chars, ByteCount byteCount)
try {
    PX_REQUIRE_AS(IsVisibleObject(ruvObj),
        "ruvObj != NULL && ruvObj->fDozazirudu != NULL && ruvObj->fDozazirudu->GetVisibilityState()", "EXIT",
        OSStatus { paramErr });
    PX_REQUIRE_AS(event != nullptr || (chars != nullptr && byteCount >= sizeof(UniChar)), "chars != NULL", "EXIT",
        OSStatus { paramErr });
    EventRecord record {};
    if (event != nullptr) {
        record = *event;
    } else {
        record.what = keyDown;
        record.message = KeyMessageFor(chars[0]);
    }
    const auto key = static_cast<UInt8>(record.message & charCodeMask);
    if (!TraditionalChineseOverride(&record) && IsDocumentKey(key, record.modifiers)) {
        RUVKeyDown(ruvObj, &record);
        return noErr;
    }
    TKeyDownParams params;
    ruvObj->fDozazirudu->CalcKeyDownParams(record, false, &params);
    SInt32 start = 0;
    auto* engine = dynamic_cast<CTSMDozazirudu*>(ruvObj->fDozazirudu);
    if ((params.flags & kKeyDownInlineInput) != 0 && CTSMDozazirudu::CanUseTSM() && engine != nullptr
        && engine->HasActiveInputArea(&start, nullptr)) {
        if (chars == nullptr)
            return paramErr;
        ruvObj->EmptyUndoStack();
        const TReplaceParams text(TTextDescriptor(chars, static_cast<SInt32>(byteCount / sizeof(UniChar))));
        return engine->ReplaceBeforeInlineArea(start, start, text, false);
    }
    if (params.flags == kKeyDownNothing) {
        ruvObj->UnicodeKeyDown(params, record);
        return noErr;
    }
    if (byteCount > kKeyDownBytes)
        return noErr;
    // Control keys and delete carry their own codes; only the keys that type need their text.
    const UniChar deleteUnit = kDeleteCharCode;
    if (chars == nullptr || byteCount < sizeof(UniChar)) {
        if (key == kDeleteCharCode) {
            chars = &deleteUnit;
            byteCount = sizeof(deleteUnit);
        } else if (key == kTabCharCode || !IsUnicodeCtrlChar(key)) {
            return noErr;
        }
    }
    PutTypedUnits(&params, key, chars, static_cast<SInt32>(byteCount / sizeof(UniChar)));
    params.flags |= kKeyDownUnicodeInput;
    ruvObj->UnicodeKeyDown(params, record);
    return noErr;
}
PX_CATCH(memFullErr)

// Clicks.

void OpaqueRUVObject::TrackClick(const EventRecord& inEvent)
{
    ClickCommandInfo clickInfo {};
    if (!fSupportDragAndDrop || !IsDragEvent(inEvent))
        fDozazirudu->Click(inEvent, &clickInfo, ClickLoop, this);
}

void OpaqueRUVObject::Click(const EventRecord& inEvent)
{
    Point where = inEvent.where;
    if (!DrawingIntoWindow()) {
        if (!IsCompositing())
            return;
        GlobalToLocal(&where);
        const Rect& local = fDozazirudu->GetLocalView();
        if (PtInRect(where, &local))
            TrackClick(inEvent);
        return;
    }
    CPortSwitch port(GetDocumentPort());
    GlobalToLocal(&where);
    Rect view {};
    fDozazirudu->GetViewRect(&view);
    // Outside the text lie the scroll bars.
    if (PtInRect(where, &view))
        TrackClick(inEvent);
    else
        TrackScrollBarClick(where);
}

void RUVClick(RUVObject iRUVObject, const EventRecord* iEvent)
try {
    PX_REQUIRE_AS(iEvent != nullptr, "iEvent != NULL", "ruvClick_paramErr");
    PX_REQUIRE_AS(IsVisibleObject(iRUVObject),
        "iRUVObject != NULL && iRUVObject->fDozazirudu!= NULL && iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvClick_paramErr");
    iRUVObject->Click(*iEvent);
    iRUVObject->UpdateTFP();
}
PX_CATCH()

void OpaqueRUVObject::SetCurrentMouseLocation(Point inPoint)
{
    if (CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler(); display != nullptr)
        display->SetCurrentMouseLocation(inPoint);
}

void RUVSetMouseLocation(RUVObject iRUVObject, Point currentPt)
try {
    PX_REQUIRE_AS(IsVisibleObject(iRUVObject),
        "iRUVObject != NULL && iRUVObject->fDozazirudu && iRUVObject->fDozazirudu->GetVisibilityState()", "EXIT");
    iRUVObject->SetCurrentMouseLocation(currentPt);
}
PX_CATCH()

// The cursor.

Boolean OpaqueRUVObject::AdjustCursor(Point inLocalPoint)
{
    Rect view {};
    fDozazirudu->GetViewRect(&view);
    if (!PtInRect(inLocalPoint, &view))
        return false;
    // Over the margins inside the view neither the drag client nor the engine sets one.
    if (!fDragger.AdjustCursor(inLocalPoint) && !fDozazirudu->SetCursor(inLocalPoint))
        SetThemeCursor(kThemeArrowCursor);
    return true;
}

void RUVAdjustCursor(RUVObject iRUVObject, RgnHandle iCursorRgn)
try {
    PX_REQUIRE_AS(IsVisibleObject(iRUVObject),
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL && iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvAdjustCursor_paramErr");
    WindowRef window = iRUVObject->GetDocumentWindowRef();
    if (window == nullptr)
        return;
    const Boolean active = ActiveNonFloatingWindow() == window;
    if (active || !iRUVObject->DrawingIntoWindow()) {
        CPortSwitch port(GetWindowPort(window));
        Point mouse {};
        GetMouse(&mouse);
        const Boolean collapsed = iRUVObject->DrawingIntoWindow() && IsWindowCollapsed(window);
        if (!collapsed && iRUVObject->AdjustCursor(mouse)) {
            if (iCursorRgn != nullptr) {
                LocalToGlobal(&mouse);
                SetRectRgn(iCursorRgn, mouse.h - 1, mouse.v - 1, mouse.h + 1, mouse.v + 1);
            }
            return;
        }
    }
    SetThemeCursor(kThemeArrowCursor);
    if (iCursorRgn == nullptr)
        return;
    SetRectRgn(iCursorRgn, -kWholePlane, -kWholePlane, kWholePlane, kWholePlane);
    if (!active)
        return;
    // The client hears again when the mouse comes into the text.
    CPortSwitch port(GetWindowPort(window));
    Rect view {};
    iRUVObject->fDozazirudu->GetViewRect(&view);
    Point topLeft { view.top, view.left };
    Point bottomRight { view.bottom, view.right };
    LocalToGlobal(&topLeft);
    LocalToGlobal(&bottomRight);
    RgnHandle text = NewRgn();
    SetRectRgn(text, topLeft.h, topLeft.v, bottomRight.h, bottomRight.v);
    DiffRgn(iCursorRgn, text, iCursorRgn);
    DisposeRgn(text);
}
PX_CATCH()
