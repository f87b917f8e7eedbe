// The bottom-line window's text: an input method's updates go into the window's edit record, the confirmed part is
// posted to the document at once, and the unconfirmed rest is drawn with its underlines and caret. The text of each
// script is kept aside while the window shows another one.

#include "TextServicesMgr/Sources/BottomLine.h"

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/RangeArrays.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Platform/SketchaText.h>
#include <Plexa/Controls.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr SInt16 kExtraLineHeight = 3;
constexpr SInt16 kUnderlineRise = 3;
constexpr SInt16 kCaretRise = 4;
constexpr SInt16 kStartSlop = 3;
/// The start of a pin range that the input method gives to say that it gives none.
constexpr SInt32 kNotGivenPinStart = -1;
constexpr size_t kRangesOffset = offsetof(TextRangeArray, fRange);
constexpr Pattern kWhitePattern { { 0, 0, 0, 0, 0, 0, 0, 0 } };
constexpr Pattern kBlackPattern { { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } };
constexpr Pattern kGrayPattern { { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA } };

SInt16 CountOf(Handle inRanges)
{
    return reinterpret_cast<const TextRangeArray*>(*inRanges)->fNumOfRanges;
}

TextRange* RangesOf(Handle inRanges)
{
    return reinterpret_cast<TextRange*>(*inRanges + kRangesOffset);
}

/// Saves the pen and restores it when the scope ends.
class PenScope {
public:
    PenScope() { GetPenState(&fSaved); }
    ~PenScope() { SetPenState(&fSaved); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    PenState fSaved {};
};

void UsePen(const Pattern& inPattern, SInt16 inHeight)
{
    PenPat(&inPattern);
    PenSize(1, inHeight);
}

void Line(SInt16 inFromH, SInt16 inFromV, SInt16 inToH, SInt16 inToV)
try {
    MoveTo(inFromH, inFromV);
    LineTo(inToH, inToV);
}
PX_CATCH()

void EraseOldCaret(const SWMContextXRec& inContext)
{
    const PenScope pen;
    UsePen(kWhitePattern, 1);
    Line(inContext.oldCursorBottom.h, inContext.oldCursorBottom.v, inContext.oldCursorBottom.h,
        static_cast<SInt16>(inContext.oldCursorTop));
}

SInt16 FontLineHeight(FontInfo* outInfo)
{
    GetFontInfo(outInfo);
    return static_cast<SInt16>(outInfo->ascent + outInfo->descent + outInfo->leading);
}

void DrawCursor(SInt16 inLeft, SInt16 inBottom, SWMContextXRec& ioContext)
{
    FontInfo info {};
    const SInt16 height = FontLineHeight(&info);
    const auto top = static_cast<SInt16>(inBottom - kUnderlineRise - height);
    Line(inLeft, static_cast<SInt16>(inBottom - kCaretRise), inLeft, top);
    ioContext.oldCursorBottom = { static_cast<SInt16>(inBottom - kCaretRise), inLeft };
    ioContext.oldCursorTop = top;
}

/// The height of the text object's line whose top is the given one; 0 when no line starts there.
SInt16 TextObjectLineHeight(RUVObject inObject, SInt16 inTop)
{
    ItemCount lines = 0;
    Point first {};
    if (RUVGetLineCount(inObject, &lines) != noErr || RUVOffsetToPoint(inObject, 0, &first) != noErr)
        return 0;
    SInt32 top = first.v;
    for (UInt32 line = 0; line < lines && top <= inTop; ++line) {
        Fixed width = 0, height = 0;
        if (RUVGetLineMetrics(inObject, line, &width, &height) != noErr)
            return 0;
        if (top == inTop)
            return static_cast<SInt16>(FixRound(height));
        top += FixRound(height);
    }
    return 0;
}

/// The caret of the text object's open inline text, in the current port. The object never has the focus, so it
/// draws no caret of its own: this one stands where a focused object's would, at the character's left edge over the
/// height of its line.
void DrawTextObjectCaret(const SWMContextXRec& inContext)
{
    const RUVObject object = inContext.ruvObj;
    RUVOffset start = 0, end = 0;
    RUVGetSelection(object, &start, &end);
    Point at {};
    if (RUVDataSize(object) == 0 || start != end || RUVOffsetToPoint(object, start, &at) != noErr)
        return;
    const SInt16 height = TextObjectLineHeight(object, at.v);
    if (height <= 0)
        return;
    const Rect frame = GetTERect(inContext.swmWindow);
    const PenScope pen;
    const SavedClip clip(frame);
    UsePen(kBlackPattern, 1);
    Line(at.h, at.v, at.h, static_cast<SInt16>(at.v + height - 1));
}

SInt16 OffsetToLineNumber(SInt32 inOffset, bool* outEdge, const SWMContextXRec& inContext)
{
    *outEdge = false;
    const TERec& te = **inContext.te;
    for (SInt16 line = 0; line < te.nLines; ++line) {
        if (te.lineStarts[line] > inOffset)
            return static_cast<SInt16>(std::max(line - 1, 0));
        if (te.lineStarts[line] == inOffset) {
            *outEdge = true;
            return line;
        }
    }
    return static_cast<SInt16>(std::max(te.nLines - 1, 0));
}

Point PointOf(SInt32 inOffset, const SWMContextXRec& inContext)
{
    return TEGetPoint(static_cast<SInt16>(inOffset), inContext.te);
}

/// Selects a range with automatic scrolling on for that selection only, so that it is brought into view.
void ScrollToSelection(SInt32 inStart, SInt32 inEnd, TEHandle inTE)
{
    TEAutoView(true, inTE);
    TESetSelect(inStart, inEnd, inTE);
    TEAutoView(false, inTE);
}

void DrawHiliteSegment(const TextRange& inRange, bool inErase, SWMContextXRec& ioContext, bool inIsPinRange,
    bool inScrolled, bool inTextChanged)
{
    const PenScope pen;
    const TERec& te = **ioContext.te;
    if (inRange.fHiliteStyle == kTSMHiliteCaretPosition) {
        if (!inTextChanged && !inScrolled)
            EraseOldCaret(ioContext);
        UsePen(kBlackPattern, 1);
        const SInt32 offset = inRange.fStart;
        const auto line = std::find(te.lineStarts + 1, te.lineStarts + std::max<SInt16>(te.nLines, 1), offset);
        Point at {};
        if (te.nLines > 1 && line != te.lineStarts + std::max<SInt16>(te.nLines, 1)) {
            // A caret at the start of a wrapped line stands at the end of the line before it.
            const auto previous = static_cast<SInt16>(line - te.lineStarts - 1);
            const Point start = PointOf(te.lineStarts[previous], ioContext);
            const auto length = static_cast<SInt16>(te.lineStarts[previous + 1] - te.lineStarts[previous] - 1);
            at = { start.v, static_cast<SInt16>(start.h + TextWidth(*te.hText, te.lineStarts[previous], length) - 1) };
        } else {
            at = PointOf(offset, ioContext);
            at.h = static_cast<SInt16>(at.h - 1);
        }
        DrawCursor(at.h, at.v, ioContext);
        if (inErase && !inIsPinRange)
            ioContext.thePinRange = { offset, offset, ioContext.thePinRange.fHiliteStyle };
        return;
    }
    bool edge = false;
    const SInt16 firstLine = OffsetToLineNumber(inRange.fStart, &edge, ioContext);
    SInt16 lastLine = OffsetToLineNumber(inRange.fEnd, &edge, ioContext);
    const Point start = PointOf(inRange.fStart, ioContext);
    Point end = PointOf(inRange.fEnd, ioContext);
    if (edge && inRange.fStart != inRange.fEnd && lastLine > 0) {
        --lastLine;
        Rect lineRect {};
        GetLineRect(lastLine, &lineRect, ioContext);
        end = { lineRect.bottom, lineRect.right };
    }
    end.h = static_cast<SInt16>(end.h - 1);
    for (SInt16 line = firstLine; line <= lastLine; ++line) {
        Rect lineRect {};
        GetLineRect(line, &lineRect, ioContext);
        const SInt16 left = line == firstLine ? start.h : lineRect.left;
        const SInt16 right = line == lastLine ? end.h : lineRect.right;
        const auto v = static_cast<SInt16>(lineRect.bottom - kUnderlineRise);
        if (inErase) {
            UsePen(kWhitePattern, 2);
            Line(static_cast<SInt16>(left - 1), v, static_cast<SInt16>(right - 1), v);
        }
        switch (inRange.fHiliteStyle) {
        case kTSMHiliteRawText: UsePen(kGrayPattern, 1); break;
        case kTSMHiliteSelectedRawText: UsePen(kGrayPattern, 2); break;
        case kTSMHiliteConvertedText: UsePen(kBlackPattern, 1); break;
        case kTSMHiliteSelectedConvertedText: UsePen(kBlackPattern, 2); break;
        default: continue;
        }
        const bool converted =
            inRange.fHiliteStyle == kTSMHiliteConvertedText || inRange.fHiliteStyle == kTSMHiliteSelectedConvertedText;
        Line(left, v, static_cast<SInt16>(right - (converted ? 2 : 1)), v);
    }
}

void DrawHilite(bool inErase, SWMContextXRec& ioContext, bool inIsPinRange, bool inScrolled, bool inTextChanged)
{
    const WindowPortScope port(ioContext.swmWindow);
    RgnHandle savedClip = NewRgn();
    GetClip(savedClip);
    ClipRect(&(**ioContext.te).viewRect);
    const Handle ranges = ioContext.hiliteArrayHandle;
    const SInt8 state = HGetState(ranges);
    HLock(ranges);
    for (SInt16 index = 0; index < CountOf(ranges); ++index) {
        TextRange& range = RangesOf(ranges)[index];
        if (range.fHiliteStyle >= 1)
            DrawHiliteSegment(range, inErase, ioContext, inIsPinRange, inScrolled, inTextChanged);
        else
            range.fHiliteStyle = static_cast<SInt16>(-range.fHiliteStyle);
    }
    HSetState(ranges, state);
    SetClip(savedClip);
    DisposeRgn(savedClip);
}

/// The arrays of one update, as the request carried them.
struct NewText {
    std::vector<UInt8> text;
    SInt32 fixLength = 0;
    std::optional<std::vector<UInt8>> update;
    std::optional<std::vector<UInt8>> hilite;
    std::optional<TextRange> pin;
};

void ApplyUpdateRanges(const NewText& inNew, SWMContextXRec& ioContext)
{
    const auto* pairs = reinterpret_cast<const TextRange*>(inNew.update->data() + kRangesOffset);
    const SInt16 count = reinterpret_cast<const TextRangeArray*>(inNew.update->data())->fNumOfRanges;
    for (SInt16 pair = static_cast<SInt16>(count / 2 - 1); pair >= 0; --pair) {
        const TextRange& old = pairs[pair * 2];
        const TextRange& replacement = pairs[pair * 2 + 1];
        TESetSelect(old.fStart, old.fEnd, ioContext.te);
        TEDelete(ioContext.te);
        TEInsert(inNew.text.data() + replacement.fStart, replacement.fEnd - replacement.fStart, ioContext.te);
    }
}

/// Keeps the pinned part of the text in view; true when that scrolled.
bool PinIntoView(const TextRange& inPin, bool inTextChanged, SWMContextXRec& ioContext)
{
    const TEHandle hTE = ioContext.te;
    const TERec& te = **hTE;
    SInt32 start = inPin.fStart;
    SInt32 end = inPin.fEnd;
    Point startPoint = PointOf(start, ioContext);
    Point endPoint = PointOf(end, ioContext);
    startPoint.v = static_cast<SInt16>(startPoint.v - 1);
    endPoint.v = static_cast<SInt16>(endPoint.v - 1);
    if (startPoint.h <= te.destRect.left + kStartSlop)
        ++start;
    bool scrolled = false;
    if (PtInRect(startPoint, &te.viewRect) && PtInRect(endPoint, &te.viewRect) && startPoint.v >= te.lineHeight) {
        for (SInt16 line = 1; line < te.nLines; ++line) {
            if (te.lineStarts[line] != start && te.lineStarts[line] != end)
                continue;
            --start;
            --end;
            if (PointOf(te.lineStarts[line - 1], ioContext).v - 1 < te.lineHeight) {
                if (!inTextChanged)
                    EraseOldCaret(ioContext);
                ScrollToSelection(start, end, hTE);
                scrolled = true;
            }
            break;
        }
    } else {
        scrolled = true;
        if (!inTextChanged)
            EraseOldCaret(ioContext);
        if (startPoint.v == endPoint.v)
            ScrollToSelection(start, end, hTE);
        else
            ScrollToSelection(end, end, hTE);
    }
    ioContext.thePinRange.fStart = start;
    ioContext.thePinRange.fEnd = end;
    return scrolled;
}

/// Replaces the context's highlight array by an exact copy of the given one; false when it had none before.
bool KeepHiliteArray(const std::vector<UInt8>& inHilite, SWMContextXRec& ioContext)
{
    const auto size = static_cast<Size>(inHilite.size());
    Handle& kept = ioContext.hiliteArrayHandle;
    const bool hadOne = kept != nullptr;
    if (kept != nullptr) {
        SetHandleSize(kept, size);
        if (MemError() != noErr) {
            DisposeHandle(kept);
            kept = nullptr;
        }
    }
    if (kept == nullptr)
        kept = NewHandle(size);
    if (kept != nullptr)
        std::memcpy(*kept, inHilite.data(), inHilite.size());
    return hadOne;
}

void SetNewText(TSMDocumentID inDocument, NewText& ioNew, SWMContextXRec& ioContext)
{
    const WindowPortScope port(ioContext.swmWindow);
    const TEHandle hTE = ioContext.te;
    bool textChanged = false;
    bool scrolled = false;
    bool erase = true;
    PenSize(1, 1);
    PenPat(&kWhitePattern);
    if (ioContext.scriptJustChanged) {
        if (!ioNew.pin)
            ScrollToSelection(0, 0, hTE);
        ioContext.scriptJustChanged = false;
    }
    const auto textSize = static_cast<SInt32>(ioNew.text.size());
    const bool hasUpdates =
        ioNew.update && reinterpret_cast<const TextRangeArray*>(ioNew.update->data())->fNumOfRanges != 0;
    bool applied = false;
    if ((**hTE).teLength == 0 && textSize > 0) {
        TESetText(ioNew.text.data(), textSize, hTE);
        Rect bounds {};
        GetPortBounds(GetWindowPort(ioContext.swmWindow), &bounds);
        TEUpdate(&bounds, hTE);
        textChanged = true;
    } else if (hasUpdates) {
        EraseOldCaret(ioContext);
        textChanged = true;
        ApplyUpdateRanges(ioNew, ioContext);
        applied = true;
    }
    ScriptCode sessionScript = kNoScript;
    if (TSMGetSharedInlineHoleInfo(nullptr, &sessionScript))
        ioContext.mixedInputModeSessionScript = sessionScript;
    if (ioNew.fixLength > 0 && ioNew.fixLength <= textSize) {
        if (applied) {
            const Handle text = (**hTE).hText;
            const SInt8 state = HGetState(text);
            HLock(text);
            TSMPostText(
                inDocument, *text, static_cast<ByteCount>(std::min<SInt32>(ioNew.fixLength, (**hTE).teLength)), false);
            HSetState(text, state);
        } else {
            TSMPostText(inDocument, ioNew.text.data(), static_cast<ByteCount>(ioNew.fixLength), false);
        }
        TESetSelect(0, ioNew.fixLength, hTE);
        TEDelete(hTE);
        textChanged = true;
        ioContext.mixedInputModeSessionScript = kNoScript;
    }
    if (ioNew.pin)
        scrolled = PinIntoView(*ioNew.pin, textChanged, ioContext);
    const SInt16 count = ioNew.hilite ? reinterpret_cast<const TextRangeArray*>(ioNew.hilite->data())->fNumOfRanges : 0;
    if (ioNew.hilite && (textChanged || scrolled)) {
        for (SInt16 index = 0; index < count; ++index) {
            auto& range = reinterpret_cast<TextRange*>(ioNew.hilite->data() + kRangesOffset)[index];
            range.fHiliteStyle = static_cast<SInt16>(std::abs(range.fHiliteStyle));
        }
    }
    if (count == 0) {
        DisposeHandle(ioContext.hiliteArrayHandle);
        ioContext.hiliteArrayHandle = nullptr;
        return;
    }
    const auto* ranges = reinterpret_cast<const TextRange*>(ioNew.hilite->data() + kRangesOffset);
    if (count == 1) {
        if (ranges[0].fHiliteStyle != kTSMHiliteCaretPosition)
            return;
        DrawHiliteSegment(ranges[0], true, ioContext, false, scrolled, textChanged);
        if (const Handle kept = ioContext.hiliteArrayHandle) {
            for (SInt16 index = 0; index < CountOf(kept); ++index) {
                TextRange& range = RangesOf(kept)[index];
                if (range.fHiliteStyle == kTSMHiliteCaretPosition)
                    range.fStart = range.fEnd = ranges[0].fStart;
            }
        }
        if (!ioNew.pin)
            ioContext.thePinRange = { ranges[0].fStart, ranges[0].fStart, ioContext.thePinRange.fHiliteStyle };
        return;
    }
    if (!KeepHiliteArray(*ioNew.hilite, ioContext))
        erase = false;
    if (ioContext.hiliteArrayHandle != nullptr)
        DrawHilite(erase, ioContext, ioNew.pin.has_value(), scrolled, textChanged);
}

/// The update's arrays are checked against the text left in the window before anything changes: counts that fit
/// their bytes, new ranges within the text, highlight ranges within what stays unconfirmed.
bool IsSoundUpdate(const NewText& inNew, const SWMContextXRec& inContext)
{
    const auto textSize = static_cast<SInt32>(inNew.text.size());
    if (inNew.fixLength < 0 || inNew.fixLength > textSize)
        return false;
    if ((inNew.update && !IsWholeRangeArray(*inNew.update)) || (inNew.hilite && !IsWholeRangeArray(*inNew.hilite)))
        return false;
    const bool empty = (**inContext.te).teLength == 0 && textSize > 0;
    if (inNew.update && !empty) {
        const auto* pairs = reinterpret_cast<const TextRange*>(inNew.update->data() + kRangesOffset);
        const SInt16 count = reinterpret_cast<const TextRangeArray*>(inNew.update->data())->fNumOfRanges;
        for (SInt16 pair = 0; pair < count / 2; ++pair) {
            const TextRange& replacement = pairs[pair * 2 + 1];
            if (replacement.fStart < 0 || replacement.fStart > replacement.fEnd || replacement.fEnd > textSize)
                return false;
        }
    }
    if (inNew.hilite) {
        const auto* ranges = reinterpret_cast<const TextRange*>(inNew.hilite->data() + kRangesOffset);
        const SInt16 count = reinterpret_cast<const TextRangeArray*>(inNew.hilite->data())->fNumOfRanges;
        for (SInt16 index = 0; index < count; ++index) {
            if (ranges[index].fStart < 0 || ranges[index].fStart > ranges[index].fEnd || ranges[index].fEnd > textSize)
                return false;
        }
    }
    return true;
}

template<typename T>
OSErr ReadFixed(const OrvelEvent* inEvent, OvKeyword inKeyword, DescType inType, T* outValue)
{
    return OvGetParamPtr(inEvent, inKeyword, inType, nullptr, outValue, sizeof(T), nullptr);
}

std::optional<std::vector<UInt8>> ReadBytes(const OrvelEvent* inEvent, OvKeyword inKeyword, DescType inType)
{
    ScopedDesc desc;
    if (OvGetParamDesc(inEvent, inKeyword, inType, &desc) != noErr)
        return std::nullopt;
    std::vector<UInt8> bytes(static_cast<size_t>(std::max<Size>(OvGetDescDataSize(&desc), 0)));
    if (!bytes.empty() && OvGetDescData(&desc, bytes.data(), static_cast<Size>(bytes.size())) != noErr)
        return std::nullopt;
    return bytes;
}

OSErr ReadUpdate(const OrvelEvent* inEvent, NewText* outNew)
{
    ComponentInstance sender = nullptr;
    PX_TRY(ReadFixed(inEvent, 'srvi', typeComponentInstance, &sender), "HandleUpdateActive_NoSender");
    std::optional<std::vector<UInt8>> text = ReadBytes(inEvent, 'kdat', typeChar);
    PX_REQUIRE(text.has_value(), "HandleUpdateActive_NoText", OSErr { errOvDescNotFound });
    outNew->text = std::move(*text);
    ScriptLanguageRecord script {};
    PX_TRY(ReadFixed(inEvent, 'sclg', typeIntlWritingCode, &script), "HandleUpdateActive_NoScript");
    PX_TRY(ReadFixed(inEvent, 'fixl', typeLongInteger, &outNew->fixLength), "HandleUpdateActive_NoFixLength");
    outNew->hilite = ReadBytes(inEvent, 'hrng', typeTextRangeArray);
    // A pin range that starts at -1 is the input method's way of giving none.
    if (const auto pin = ReadBytes(inEvent, 'pnrg', typeTextRange); pin && pin->size() >= sizeof(TextRange)) {
        TextRange range {};
        std::memcpy(&range, pin->data(), sizeof(TextRange));
        if (range.fStart != kNotGivenPinStart)
            outNew->pin = range;
    }
    outNew->update = ReadBytes(inEvent, 'udng', typeTextRangeArray);
    if (outNew->fixLength == -1)
        outNew->fixLength = static_cast<SInt32>(outNew->text.size());
    return noErr;
}

OSErr MakeEditRecord(SWMContextXRec& ioContext)
{
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    const WindowPortScope port(ioContext.swmWindow);
    const Rect text = GetTERect(ioContext.swmWindow);
    ioContext.te = TENew(&text, &text);
    if (ioContext.te == nullptr)
        return memFullErr;
    ioContext.oldCursorTop = 0;
    ioContext.oldCursorBottom = {};
    ioContext.thePinRange = { kNoPinRange, kNoPinRange, 0 };
    ChangeScript(ioContext, keyScript, true);
    ioContext.sl.fScript = keyScript;
    SyncFontMenuItem(ioContext, GetPortTextFont(GetWindowPort(ioContext.swmWindow)));
    return noErr;
}

OSErr PutResult(OrvelEvent* ioReply, OSErr inResult)
{
    if (ioReply != nullptr && ioReply->dataHandle != nullptr)
        OvPutParamPtr(ioReply, keyErrorNumber, typeShortInteger, &inResult, sizeof(inResult));
    return inResult;
}

void RestoreTextForScript(SWMContextXRec& ioContext, ScriptCode inScript)
{
    SWMScriptTextHiliteElem* entry = FindSWMScriptTextElem(ioContext, inScript);
    if (entry == nullptr)
        return;
    if (entry->swmTextData != nullptr) {
        // A text object keeps its own text across the change; only an edit record takes the kept text back.
        if (!IsUnicodeInputWindowEnabled(gActiveDocID) && ioContext.te != nullptr)
            TESetText(*entry->swmTextData, std::min<SInt32>(entry->swmTextLength, GetHandleSize(entry->swmTextData)),
                ioContext.te);
        DisposeHandle(entry->swmTextData);
        entry->swmTextData = nullptr;
        entry->swmTextLength = 0;
    }
    if (entry->swmTextHiliteData != nullptr) {
        ioContext.hiliteArrayHandle = entry->swmTextHiliteData;
        entry->swmTextHiliteData = nullptr;
    }
    if (entry->swmTextPinRange.fStart >= 0) {
        ioContext.thePinRange = entry->swmTextPinRange;
        entry->swmTextPinRange = { kNoPinRange, kNoPinRange, 0 };
    }
}

void IfScriptIsChanged(SWMContextXRec& ioContext)
{
    ScriptLanguageRecord current {};
    GetTextServiceLanguage(&current);
    const ScriptCode oldScript = ioContext.sl.fScript;
    if (current.fScript == oldScript)
        return;
    const bool editRecordMode = !IsUnicodeInputWindowEnabled(gActiveDocID);
    KeepTextForScript(ioContext, oldScript, !editRecordMode);
    if (editRecordMode && ioContext.te != nullptr)
        TESetText("", 0, ioContext.te);
    DisposeHandle(ioContext.hiliteArrayHandle);
    ioContext.hiliteArrayHandle = nullptr;
    ioContext.thePinRange.fStart = kNoPinRange;
    RestoreTextForScript(ioContext, current.fScript);
    ioContext.sl.fScript = current.fScript;
}

}

void ApplyLineMetrics(TEHandle inTE)
{
    FontInfo info {};
    (**inTE).lineHeight = static_cast<SInt16>(FontLineHeight(&info) + kExtraLineHeight);
    (**inTE).fontAscent = info.ascent;
}

void GetLineRect(SInt16 inLine, Rect* outRect, const SWMContextXRec& inContext)
{
    const WindowPortScope port(inContext.swmWindow);
    const TERec& te = **inContext.te;
    const SInt16 line = std::clamp<SInt16>(inLine, 0, std::max<SInt16>(te.nLines - 1, 0));
    const Point start = TEGetPoint(te.lineStarts[line], inContext.te);
    const auto length = static_cast<SInt16>(std::max(te.lineStarts[line + 1] - te.lineStarts[line] - 1, 0));
    outRect->left = start.h;
    outRect->bottom = start.v;
    outRect->top = static_cast<SInt16>(start.v - te.lineHeight);
    outRect->right = static_cast<SInt16>(start.h + TextWidth(*te.hText, te.lineStarts[line], length));
}

OSErr HandleUpdateActive(TSMDocumentID inDocument, const OrvelEvent* inEvent, OrvelEvent* ioReply)
{
    TSMDocumentRecord& record = RecordOf(inDocument);
    if (record.iDocSWMContext == nullptr)
        record.iDocSWMContext = gSWMContext;
    SWMContextXRec* context = ContextOf(record.iDocSWMContext);
    if (context == nullptr)
        return PutResult(ioReply, tsmDocNotActiveErr);
    if (context->swmWindow == nullptr)
        PX_PROPAGATE(PutResult(
            ioReply, static_cast<OSErr>(PX_VERIFY(InitBottomLineWindow(*context), "HandleUpdateActive_NoWindow"))));
    if (context->te == nullptr)
        PX_PROPAGATE(PutResult(ioReply, MakeEditRecord(*context)));
    NewText update;
    PX_PROPAGATE(PutResult(ioReply, ReadUpdate(inEvent, &update)));
    if (!IsSoundUpdate(update, *context))
        return PutResult(ioReply, paramErr);
    if (!IsWindowVisible(context->swmWindow) && update.fixLength != static_cast<SInt32>(update.text.size())) {
        ShowWindow(context->swmWindow);
        ActivateSWMWindow(true, *context);
    }
    SetNewText(inDocument, update, *context);
    return PutResult(ioReply, noErr);
}

void DoUpdate(SWMContextXRec& ioContext)
{
    const WindowRef window = ioContext.swmWindow;
    BeginUpdate(window);
    RgnHandle visible = NewRgn();
    GetPortVisibleRegion(GetWindowPort(window), visible);
    if (!EmptyRgn(visible))
        DrawWindow(ioContext, visible);
    DisposeRgn(visible);
    EndUpdate(window);
}

void DrawWindow(SWMContextXRec& ioContext, RgnHandle inUpdate)
{
    const WindowRef window = ioContext.swmWindow;
    const WindowPortScope port(window);
    const bool editRecordMode = !IsUnicodeInputWindowEnabled(gActiveDocID);
    if (editRecordMode && ioContext.te != nullptr) {
        ApplyLineMetrics(ioContext.te);
        TECalText(ioContext.te);
    }
    Rect bounds {};
    GetPortBounds(GetWindowPort(window), &bounds);
    EraseRect(&bounds);
    DrawGrowIcon(window);
    if (editRecordMode && ioContext.te != nullptr) {
        const TextRange pin = ioContext.thePinRange;
        if (pin.fStart >= 0) {
            const bool sameLine = TEGetPoint(static_cast<SInt16>(pin.fStart), ioContext.te).v
                == TEGetPoint(static_cast<SInt16>(pin.fEnd), ioContext.te).v;
            ScrollToSelection(sameLine ? pin.fStart : pin.fEnd, pin.fEnd, ioContext.te);
        }
        TEUpdate(&bounds, ioContext.te);
        if (ioContext.hiliteArrayHandle != nullptr)
            DrawHilite(false, ioContext, false, false, true);
    }
    if (!editRecordMode && ioContext.ruvObj != nullptr) {
        RUVDraw(ioContext.ruvObj, GetWindowPort(window));
        DrawTextObjectCaret(ioContext);
    }
    UpdateControls(window, inUpdate);
}

void ChangeScript(SWMContextXRec& ioContext, ScriptCode inScript, Boolean inIsInitial)
{
    const CGrafPtr port = GetWindowPort(ioContext.swmWindow);
    if (inIsInitial || FontToScript(GetPortTextFont(port)) != inScript) {
        const SInt32 fondSize = GetScriptVariable(inScript, smScriptAppFondSize);
        SInt16 font = 0;
        if (GetSWMFontID(ioContext, inScript, &font) != noErr)
            font = HighHalf(static_cast<UInt32>(fondSize));
        const SInt16 size = LowHalf(static_cast<UInt32>(fondSize));
        if (!IsUnicodeInputWindowEnabled(gActiveDocID) && ioContext.te != nullptr && (**ioContext.te).txFont != font) {
            (**ioContext.te).txFont = font;
            (**ioContext.te).txSize = size;
        }
        if (GetPortTextFont(port) != font) {
            TextFont(font);
            TextSize(size);
        }
    }
    if (!inIsInitial) {
        IfScriptIsChanged(ioContext);
        ioContext.sl.fScript = inScript;
    }
}

void swmHandleScriptChange(ScriptCode inNewScript)
{
    SWMContextXRec* context = ContextOf(gSWMContext);
    if (context == nullptr || context->swmWindow == nullptr || context->sl.fScript == inNewScript)
        return;
    const WindowPortScope port(context->swmWindow);
    ChangeScript(*context, inNewScript, false);
    context->scriptJustChanged = true;
}

std::vector<UInt8> WindowText(const SWMContextXRec& inContext, Boolean inTextObjectMode)
try {
    if (inTextObjectMode)
        return TextObjectText(inContext.ruvObj);
    if (inContext.te == nullptr)
        return {};
    const TERec& te = **inContext.te;
    return std::vector<UInt8>(*te.hText, *te.hText + te.teLength);
} catch (const std::bad_alloc&) {
    // The text is then neither kept nor posted; the window is emptied all the same.
    PX_REPORT("text != NULL", "WindowText_MemFull", memFullErr);
    return {};
}

void KeepTextForScript(SWMContextXRec& ioContext, ScriptCode inScript, Boolean inTextObjectMode)
{
    const std::vector<UInt8> text = WindowText(ioContext, inTextObjectMode);
    if (text.empty() || SetSWMScriptTextLength(ioContext, inScript, static_cast<SInt16>(text.size())) != noErr)
        return;
    Handle copy = nullptr;
    if (PtrToHand(text.data(), &copy, static_cast<Size>(text.size())) == noErr)
        SetSWMScriptTextData(ioContext, inScript, copy);
    // Without a highlight of the window's, none that the entry kept earlier may stay with the new text.
    Handle hilite = ioContext.hiliteArrayHandle;
    if (hilite != nullptr && HandToHand(&hilite) != noErr)
        hilite = nullptr;
    SetSWMScriptTextHiliteData(ioContext, inScript, hilite);
    SetSWMScriptTextPinRange(ioContext, inScript, &ioContext.thePinRange);
}
