// The bottom-line window's text-object mode: for a document that takes Unicode, the window keeps the unconfirmed
// text in a text object of its own, whose handlers answer the input method's requests; the window only takes the
// confirmed text out and posts it.

#include "TextServicesMgr/Sources/BottomLine.h"

#include "Events/EventParameters.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/InlineSessions.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/Windows.h>

#include <span>
#include <vector>

namespace {

constexpr RUVFrameOptions kNoFrameOptions = 0;
constexpr RUVFrameType kDefaultFrameType = 0;
constexpr RUVFileType kUnicodeTextData = 'utxt';
constexpr UInt32 kFontSubstitutionOn = 1;
/// The text object counts its offsets in UTF-16 units, the requests in bytes.
constexpr UInt32 kBytesPerUnit = sizeof(UniChar);

/// Makes the window's text object, laid out in a drawing context of the window's port.
OSStatus MakeTextObject(SWMContextXRec& ioContext)
{
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    const WindowPortScope port(ioContext.swmWindow);
    DwContextRef drawing = nullptr;
    PX_VERIFY(CreateDwContextForPort(GetWindowPort(ioContext.swmWindow), &drawing),
        "HandleTalvinUpdateActive_NoDrawingContext");
    const Rect frame = GetTERect(ioContext.swmWindow);
    RUVObject object = nullptr;
    RUVFrameID frameID = 0;
    PxRefCon refCon = 0;
    OSStatus made = noErr;
    {
        const ScopedValue asking(gSWMRefConRequest, &refCon);
        made = RUVNewObject(nullptr, ioContext.swmWindow, &frame, kNoFrameOptions, kDefaultFrameType, kUnicodeTextData,
            kRUVTextEncodingUnicode, &object, &frameID, nullptr);
    }
    if (made != noErr || object == nullptr) {
        PX_REPORT("err == noErr", "HandleTalvinUpdateActive_CantMakeTextObject", made);
        if (drawing != nullptr)
            DwContextRelease(drawing);
        return made != noErr ? made : OSStatus { memFullErr };
    }
    const RUVControlTag tags[] = { kRUVLayoutDrawingContextTag, kRUVDoFontSubstitutionTag };
    RUVControlData values[std::size(tags)] {};
    values[0].pointerValue = drawing;
    values[1].uValue = kFontSubstitutionOn;
    PX_VERIFY(RUVSetRUVObjectControls(object, false, std::size(tags), tags, values),
        "HandleTalvinUpdateActive_CantSetControls");
    // The object never takes the focus: that would activate its own document in place of the one that types
    // through the window, whose input methods would be deactivated in the middle of their input. The requests
    // handed to the object carry its document's reference value instead, which an unfocused object answers.
    ioContext.ruvRefCon = refCon;
    ioContext.ruvObj = object;
    ioContext.ruvFrameID = frameID;
    ioContext.ruvDwContext = drawing;
    ChangeScript(ioContext, keyScript, true);
    ioContext.sl.fScript = keyScript;
    SyncFontMenuItem(ioContext, GetPortTextFont(GetWindowPort(ioContext.swmWindow)));
    return noErr;
}

/// Hands a request to the window's event target, where the text object's handlers answer it.
OSStatus SendToTextObject(const SWMContextXRec& inContext, EventRef inEvent)
{
    PX_PROPAGATE(SetRequestRefCon(inEvent, inContext.ruvRefCon));
    return SendEventToEventTarget(inEvent, GetWindowEventTarget(inContext.swmWindow));
}

/// Copies a parameter of one event into another, as it stands; one that is absent stays absent.
OSStatus CopyRawParam(EventRef inFrom, EventRef inTo, EventParamName inName, EventParamType inType)
{
    UInt32 size = 0;
    if (GetEventParameter(inFrom, inName, inType, nullptr, 0, &size, nullptr) != noErr)
        return noErr;
    std::vector<UInt8> bytes(size);
    PX_PROPAGATE(GetEventParameter(inFrom, inName, inType, nullptr, size, nullptr, bytes.data()));
    return SetEventParameter(inTo, inName, inType, size, bytes.data());
}

/// Hands the object the unconfirmed rest of an update as an update of its own, in place of all its text: the
/// object's inline area opens over it again, with the update's highlights and caret.
OSStatus ReopenInlineText(const SWMContextXRec& inContext, EventRef inUpdate, std::span<const UInt8> inUnconfirmed)
{
    constexpr SInt32 kNoneConfirmed = 0;
    NewEvent update(kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
    update.With(kEventParamTextInputSendFixLen, typeLongInteger, kNoneConfirmed);
    PX_PROPAGATE(update.Status());
    PX_PROPAGATE(SetEventParameter(update, kEventParamTextInputSendText, typeUnicodeText,
        static_cast<UInt32>(inUnconfirmed.size()), inUnconfirmed.data()));
    PX_PROPAGATE(CopyRawParam(inUpdate, update, kEventParamTextInputSendHiliteRng, typeTextRangeArray));
    PX_PROPAGATE(RUVSetSelection(inContext.ruvObj, 0, kRUVEndOffset));
    return SendToTextObject(inContext, update);
}

/// Takes the confirmed start of an update's text out of the text object and posts it, so that the window holds
/// only the unconfirmed text. Clearing text that touches the object's open inline area confirms the area, so the
/// unconfirmed rest is handed to the object again: the next update of the input method replaces it as before.
/// The confirmed bytes are posted from the update's text rather than from a copy of the object's: the object holds
/// only the inline text, which the update has just replaced with its own, so the two are the same; and should the
/// object have failed to take the update, its text is the old one, while the update's is what was confirmed.
void PostConfirmedText(TSMDocumentID inDocument, SWMContextXRec& ioContext, EventRef inUpdate,
    std::span<const UInt8> inText, UInt32 inFixBytes)
{
    if (inFixBytes == inText.size()) {
        ClearTextObject(ioContext.ruvObj);
    } else {
        RUVSetSelection(ioContext.ruvObj, 0, inFixBytes / kBytesPerUnit);
        RUVClear(ioContext.ruvObj);
        PX_VERIFY(
            ReopenInlineText(ioContext, inUpdate, inText.subspan(inFixBytes)), "HandleTalvinUpdateActive_NotReopened");
    }
    TSMPostText(inDocument, inText.data(), inFixBytes, true);
    ioContext.mixedInputModeSessionScript = kNoScript;
}

OSStatus ForwardPositionRequest(SWMContextXRec* inContext, EventRef inEvent)
{
    if (inContext == nullptr)
        return tsmDocNotActiveErr;
    if (inContext->swmWindow == nullptr)
        return noErr;
    return SendToTextObject(*inContext, inEvent);
}

}

std::vector<UInt8> TextObjectText(RUVObject inObject)
{
    Owned<Handle, DisposeHandle> data;
    if (inObject == nullptr || RUVGetData(inObject, 0, kRUVEndOffset, data.Out()) != noErr || data.Get() == nullptr)
        return {};
    return std::vector<UInt8>(*data.Get(), *data.Get() + GetHandleSize(data.Get()));
}

void ClearTextObject(RUVObject inObject)
{
    if (inObject == nullptr)
        return;
    RUVSetSelection(inObject, 0, kRUVEndOffset);
    RUVClear(inObject);
}

/// Gives the text object a drawing context made for the window's port as it is now. A context keeps the pixels
/// of the port it was made for, so after the window changes size the old one would draw into the old pixels.
void RenewTextObjectDrawingContext(SWMContextXRec& ioContext)
{
    DwContextRef drawing = nullptr;
    if (PX_VERIFY(CreateDwContextForPort(GetWindowPort(ioContext.swmWindow), &drawing), "ResizeTERect_NoDrawingContext")
        != noErr)
        return;
    const RUVControlTag tags[] = { kRUVLayoutDrawingContextTag };
    RUVControlData values[std::size(tags)] {};
    values[0].pointerValue = drawing;
    if (PX_VERIFY(RUVSetRUVObjectControls(ioContext.ruvObj, false, std::size(tags), tags, values),
            "ResizeTERect_CantSetDrawingContext")
        != noErr) {
        DwContextRelease(drawing);
        return;
    }
    if (ioContext.ruvDwContext != nullptr)
        DwContextRelease(ioContext.ruvDwContext);
    ioContext.ruvDwContext = drawing;
}

OSStatus HandleTalvinUpdateActive(TSMDocumentID inDocument, EventRef inEvent)
{
    TSMDocumentRecord& record = RecordOf(inDocument);
    if (record.iDocSWMContext == nullptr)
        record.iDocSWMContext = gSWMContext;
    SWMContextXRec* context = ContextOf(record.iDocSWMContext);
    if (context == nullptr)
        return noErr;
    if (context->swmWindow == nullptr)
        PX_PROPAGATE(PX_VERIFY(InitBottomLineWindow(*context), "HandleTalvinUpdateActive_NoWindow"));
    if (context->ruvObj == nullptr)
        PX_PROPAGATE(MakeTextObject(*context));
    SInt32 fixLength = 0;
    PX_VERIFY(ReadParam(inEvent, kEventParamTextInputSendFixLen, typeLongInteger, fixLength),
        "HandleTalvinUpdateActive_NoFixLength");
    UInt32 size = 0;
    PX_VERIFY(GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr),
        "HandleTalvinUpdateActive_NoText");
    std::vector<UInt8> text(size);
    if (size > 0)
        GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, size, nullptr, text.data());
    if (fixLength == -1)
        fixLength = static_cast<SInt32>(size);
    if (!IsWindowVisible(context->swmWindow) && fixLength != static_cast<SInt32>(size)) {
        ShowWindow(context->swmWindow);
        ActivateSWMWindow(true, *context);
    }
    ScriptCode sessionScript = kNoScript;
    if (TSMGetSharedInlineHoleInfo(nullptr, &sessionScript))
        context->mixedInputModeSessionScript = sessionScript;
    const OSStatus shown = SendToTextObject(*context, inEvent);
    PX_CHECK_AS(shown == noErr, "err == noErr", "HandleTalvinUpdateActive_NotShown");
    if (fixLength > 0 && static_cast<UInt32>(fixLength) <= size)
        PostConfirmedText(inDocument, *context, inEvent, text, static_cast<UInt32>(fixLength));
    // The object has drawn its new text; the window draws it again with the caret where the update put it.
    if (IsWindowVisible(context->swmWindow))
        DrawWindow(*context, nullptr);
    return noErr;
}

OSStatus HandleTalvinPos2Offset(SWMContextXRec* inContext, EventRef inEvent)
{
    return ForwardPositionRequest(inContext, inEvent);
}

OSStatus HandleTalvinOffset2Pos(SWMContextXRec* inContext, EventRef inEvent)
{
    return ForwardPositionRequest(inContext, inEvent);
}

OSStatus HandleTalvinShowHideInputWindow(SWMContextXRec* inContext, EventRef inEvent)
{
    if (inContext == nullptr)
        return tsmDocNotActiveErr;
    Boolean show = false;
    if (ReadParam(inEvent, kEventParamTextInputSendShowHide, typeBoolean, show) == noErr)
        HandleInputWindowShowHideEvent(inContext, show);
    const Boolean visible = inContext->swmWindow != nullptr && IsWindowVisible(inContext->swmWindow);
    return SetParam(inEvent, kEventParamTextInputReplyShowHide, typeBoolean, visible);
}
