// The bottom-line window's answers to an input method's position, offset and show-or-hide requests, and the posting
// of confirmed text to the document as typed text.

#include "TextServicesMgr/Sources/BottomLine.h"

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/EditRecordDocuments.h"

#include <Platform/Memory.h>
#include <Platform/ScriptLayout.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

#include <vector>

namespace {

constexpr DescType typeLegacyPoint = 'Skpt';
constexpr OSErr kOffsetInvalidErr = -1800;
constexpr OSErr kOffsetOutsideViewErr = -1801;
constexpr Fixed kTextAngle = 0x005A0000;
constexpr size_t kUnicodePerLegacyByte = 10;
constexpr OptionBits kLegacyToUnicodeOptions = 0x20;
constexpr UInt8 kPlaceholderCharacter = 'a';
/// The measured bytes are one run of their own.
constexpr SInt16 kWholeRun = 0;

enum RegionClass : SInt16 {
    kOutsideBody = 1,
    kInsideInputArea = 3
};

template<typename T>
OSErr Put(OrvelEvent* ioReply, OvKeyword inKeyword, DescType inType, const T& inValue)
{
    return OvPutParamPtr(ioReply, inKeyword, inType, &inValue, sizeof(T));
}

template<typename T>
OSErr Read(const OrvelEvent* inEvent, OvKeyword inKeyword, DescType inType, T* outValue)
{
    return OvGetParamPtr(inEvent, inKeyword, inType, nullptr, outValue, sizeof(T), nullptr);
}

OSErr PutError(OrvelEvent* ioReply, OSErr inResult)
{
    if (ioReply != nullptr && ioReply->dataHandle != nullptr)
        Put(ioReply, keyErrorNumber, typeShortInteger, inResult);
    return inResult;
}

/// The leading edge of a point that falls on a line of the window's text.
Boolean LeadingEdgeAt(const SWMContextXRec& inContext, SInt16 inLine, Point inLocal)
{
    const TERec& te = **inContext.te;
    const SInt32 start = te.nLines > 1 ? te.lineStarts[inLine] : 0;
    const SInt32 end = te.nLines > 1 ? te.lineStarts[inLine + 1] : te.teLength;
    Boolean leading = true;
    Fixed remaining = 0;
    const Point one { 1, 1 };
    const SInt8 state = HGetState(te.hText);
    HLock(te.hText);
    PixelToChar(*te.hText + start, end - start, 0, static_cast<Fixed>(inLocal.h) << 16, &leading, &remaining, kWholeRun,
        one, one);
    HSetState(te.hText, state);
    return leading;
}

}

OSErr HandlePos2Offset(SWMContextXRec* inContext, const OrvelEvent* inEvent, OrvelEvent* ioReply)
{
    Point where {};
    if (const OSErr err = Read(inEvent, 'cpos', typeLegacyPoint, &where); err != noErr) {
        PX_REPORT("err == noErr", "HandlePos2Offset_NoPoint", err);
        return PutError(ioReply, err);
    }
    Boolean dragging = false;
    Read(inEvent, 'bool', typeBoolean, &dragging);
    SInt16 region = kOutsideBody;
    SInt32 offset = 0;
    const OSErr result = inContext == nullptr ? OSErr { tsmDocNotActiveErr } : OSErr { noErr };
    if (inContext != nullptr && inContext->swmWindow != nullptr && inContext->te != nullptr) {
        WindowRef found = nullptr;
        WindowPartCode part = 0;
        FindWindowOfClass(&where, kUtilityWindowClass, &found, &part);
        if (found == inContext->swmWindow && part == inContent) {
            const WindowPortScope port(inContext->swmWindow);
            Point local = where;
            GlobalToLocal(&local);
            offset = TEGetOffset(local, inContext->te);
            SInt16 line = 0;
            for (; line < std::max<SInt16>((**inContext->te).nLines, 1); ++line) {
                Rect lineRect {};
                GetLineRect(line, &lineRect, *inContext);
                if (PtInRect(local, &lineRect)) {
                    region = kInsideInputArea;
                    break;
                }
            }
            if (region == kInsideInputArea && (**inContext->te).teLength > 0)
                Put(ioReply, 'klef', typeBoolean, LeadingEdgeAt(*inContext, line, local));
        }
        Put(ioReply, 'ofst', typeLongInteger, offset);
    }
    Put(ioReply, 'rgnc', typeShortInteger, region);
    return PutError(ioReply, result);
}

OSErr HandleOffset2Pos(SWMContextXRec* inContext, const OrvelEvent* inEvent, OrvelEvent* ioReply)
{
    if (inContext == nullptr)
        return PutError(ioReply, tsmDocNotActiveErr);
    if (inContext->swmWindow == nullptr || inContext->te == nullptr)
        return PutError(ioReply, kOffsetOutsideViewErr);
    SInt32 offset = 0;
    if (const OSErr err = Read(inEvent, 'ofst', typeLongInteger, &offset); err != noErr) {
        PX_REPORT("err == noErr", "HandleOffset2Pos_NoOffset", err);
        return PutError(ioReply, err);
    }
    const TERec& te = **inContext->te;
    Point point = TEGetPoint(static_cast<SInt16>(offset), inContext->te);
    OSErr result = noErr;
    {
        const WindowPortScope port(inContext->swmWindow);
        Rect bounds {};
        GetPortBounds(GetWindowPort(inContext->swmWindow), &bounds);
        if (offset < 0 || offset > te.teLength)
            result = kOffsetInvalidErr;
        else if (!PtInRect(point, &bounds))
            result = kOffsetOutsideViewErr;
        LocalToGlobal(&point);
    }
    Put(ioReply, 'gpos', typeLegacyPoint, point);
    Put(ioReply, 'ktxf', typeLongInteger, static_cast<SInt32>(te.txFont));
    Put(ioReply, 'ktps', typeFixed, static_cast<Fixed>(te.txSize * 65536));
    Put(ioReply, 'ktlh', typeShortInteger, te.lineHeight);
    Put(ioReply, 'ktas', typeShortInteger, te.fontAscent);
    Put(ioReply, 'kang', typeFixed, kTextAngle);
    return PutError(ioReply, result);
}

OSErr HandleShowHideInputWindow(SWMContextXRec* inContext, const OrvelEvent* inEvent, OrvelEvent* ioReply)
{
    if (inContext == nullptr)
        return tsmDocNotActiveErr;
    Boolean show = false;
    if (Read(inEvent, 'shiw', typeBoolean, &show) == noErr)
        HandleInputWindowShowHideEvent(inContext, show);
    const Boolean visible = inContext->swmWindow != nullptr && IsWindowVisible(inContext->swmWindow);
    Put(ioReply, 'shiw', typeBoolean, visible);
    return PutError(ioReply, noErr);
}

void PostAllText(SWMContextXRec& ioContext, TSMDocumentID inDocument)
{
    const Boolean unicode = IsUnicodeInputWindowEnabled(gActiveDocID);
    const std::vector<UInt8> text = WindowText(ioContext, unicode);
    TSMPostText(inDocument, text.data(), text.size(), unicode);
}

// A buffer that cannot be made is reported and ends the posting; the caller takes the piece out of the window all
// the same.
void TSMPostText(TSMDocumentID inDocument, const void* inText, ByteCount inLength, Boolean inIsUnicode)
try {
    if (inLength == 0 || inDocument == nullptr)
        return;
    ScriptLanguageRecord script = utGetCurrentScriptInfo(nullptr, nullptr);
    const SWMContextXRec* context = ContextOf(RecordOf(inDocument).iDocSWMContext);
    if (context != nullptr && context->mixedInputModeSessionScript != kNoScript) {
        script.fScript = context->mixedInputModeSessionScript;
        script.fLanguage = static_cast<LangCode>(GetScriptVariable(script.fScript, smScriptLang));
    }
    std::vector<UniChar> unicode;
    std::vector<UInt8> legacy;
    if (inIsUnicode) {
        const auto* characters = static_cast<const UniChar*>(inText);
        unicode.assign(characters, characters + inLength / sizeof(UniChar));
        legacy.resize(inLength);
        UInt32 count = 0;
        // The window has already given the text up, so it is posted all the same, with no legacy form.
        if (const OSStatus err =
                GetCharCodesFromUnicode(script.fScript, script.fLanguage, 0, static_cast<UInt32>(inLength),
                    unicode.data(), static_cast<UInt32>(legacy.size()), &count, legacy.data());
            err != noErr) {
            PX_REPORT("err == noErr", "TSMPostText_CantConvert", err);
            count = 0;
        }
        legacy.resize(count);
    } else {
        const auto* bytes = static_cast<const UInt8*>(inText);
        legacy.assign(bytes, bytes + inLength);
        unicode.resize(inLength * kUnicodePerLegacyByte / sizeof(UniChar));
        UInt32 produced = static_cast<UInt32>(unicode.size() * sizeof(UniChar));
        if (const OSStatus err = GetUnicodeFromCharCodes(legacy.data(), static_cast<UInt32>(legacy.size()),
                script.fScript, script.fLanguage, kLegacyToUnicodeOptions, &produced, unicode.data(), false);
            err != noErr) {
            PX_REPORT("err == noErr", "TSMPostText_CantConvert", err);
            return;
        }
        unicode.resize(produced / sizeof(UniChar));
    }
    if (unicode.empty())
        return;
    Ref<EventRef> key;
    if (const OSStatus err = CreateKeyboardEvent(kEventRawKeyDown, 0, kPlaceholderCharacter, 0, 0, key.Out());
        err != noErr) {
        PX_REPORT("err == noErr", "TSMPostText_NoKeyEvent", err);
        return;
    }
    const auto unicodeBytes = static_cast<UInt32>(unicode.size() * sizeof(UniChar));
    OSStatus err = SetKeyboardEventUnicodes(key, unicode.data(), unicodeBytes);
    // Text without a legacy form leaves the key no legacy characters: the placeholder would be typed in its place by
    // whatever takes the key's characters.
    if (err == noErr)
        err = legacy.empty() ? RemoveEventParameter(key, kEventParamKeyKivCharCodes)
                             : SetKeyboardEventKivCharCodes(key, legacy.data(), static_cast<UInt32>(legacy.size()));
    if (err != noErr) {
        PX_REPORT("err == noErr", "TSMPostText_CantSetKeyText", err);
        return;
    }
    SendUnicodeTextOvToUnicodeDoc(inDocument, script.fScript, unicodeBytes, unicode.data(),
        static_cast<UInt32>(legacy.size()), legacy.data(), key);
}
PX_CATCH()

Boolean TSMBottomLineWindowHasText()
{
    if (gActiveDocID == nullptr || !utDocNeedsInputWindow(gActiveDocID))
        return false;
    const SWMContextXRec* context = ContextOf(RecordOf(gActiveDocID).iDocSWMContext);
    return context != nullptr && context->te != nullptr && (**context->te).teLength > 0;
}

OSStatus FlushTSMBottomLineWindow()
{
    return TSMBottomLineWindowHasText() ? FixTSMDocument(gActiveDocID) : OSStatus { noErr };
}

TSMDocumentID GetAppActiveTSMDocument()
{
    return gActiveDocID != gDefaultDocID ? gActiveDocID : nullptr;
}
