// The text, the selection and the alignment of a record, its hooks exchanged, and where offsets and points lie.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Memory.h>
#include <Platform/Platform.h>

#include <algorithm>
#include <climits>

namespace {

/// Scrolls an offset into view with an insertion point there, so that the lines the scroll brings in are drawn
/// without the range that is being left. The range is put back afterwards: the selection changes only when it is
/// set, so that its rectangle, anchor and keyboard follow.
void ScrollToInsertionPoint(SInt16 inOffset, TEHandle inTE)
{
    TERec& te = Rec(inTE);
    const ScopedValue start(te.selStart, inOffset);
    const ScopedValue end(te.selEnd, inOffset);
    DoSelView(inOffset, false, inTE);
}

}

void TESetText(const void* inText, SInt32 inLength, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TESetText_NoRecord");
    PX_CHECK_AS((inLength >= 0) && (inLength <= SHRT_MAX), "(length >= 0) && (length <= SHRT_MAX)");
    const auto length = static_cast<SInt16>(std::clamp<SInt32>(inLength, 0, kTEMaxLength));
    TERec& te = Rec(inTE);
    te.selStart = te.selEnd = te.teLength = length;
    if (inText != nullptr)
        PtrToXHand(inText, te.hText, length);
    else
        ResizeKeepingState(te.hText, length);
    if (IsStyledText(Rec(inTE))
        && StyleRec(inTE).runs[StyleRec(inTE).nRuns].startChar != static_cast<SInt16>(length + 1)) {
        const TEEntry entry(inTE);
        const TEStyleHandle styles = GetStyleHandle(inTE);
        ResizeKeepingState(
            reinterpret_cast<Handle>(styles), static_cast<Size>(offsetof(TEStyleRec, runs) + 2 * sizeof(StyleRun)));
        ResizeKeepingState(reinterpret_cast<Handle>((**styles).styleTab), sizeof(STElement));
        InitializeDefaultStyles(inTE);
    }
    TECalText(inTE);
}
PX_CATCH()

Handle TEGetText(TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEGetText_NoRecord", Handle {});
    return Rec(inTE).hText;
}
PX_CATCH(nullptr)

void TESetSelect(SInt32 inSelStart, SInt32 inSelEnd, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TESetSelect_NoRecord");
    if (FindInlineInputHole(inTE) != nullptr)
        return;
    if (inSelStart == Rec(inTE).selStart && inSelEnd == Rec(inTE).selEnd) {
        TESelView(inTE);
        return;
    }
    const TEEntry entry(inTE);
    TurnSelectionOnOff(false, inTE);
    if (GetFeatureFlag(inTE, teFeatureAutoScroll))
        ScrollToInsertionPoint(static_cast<SInt16>(std::clamp<SInt32>(inSelStart, 0, Rec(inTE).teLength)), inTE);
    // Clamped, not cut to 16 bits: an end past the text selects up to its end, where its low half could land
    // anywhere in it.
    SetSelectionRange(
        std::clamp<SInt32>(inSelStart, -1, kTEMaxLength), std::clamp<SInt32>(inSelEnd, -1, kTEMaxLength), inTE);
    TurnSelectionOnOff(true, inTE);
}
PX_CATCH()

void TESetAlignment(SInt16 inJust, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TESetAlignment_NoRecord");
    PX_CHECK(inJust == teFlushDefault || inJust == teCenter || inJust == teFlushRight || inJust == teFlushLeft);
    Rec(inTE).just = inJust;
}
PX_CATCH()

void TECustomHook(SInt16 inWhich, void** ioHook, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr && ioHook != nullptr, "TECustomHook_NoRecord");
    TEDispatchRec& dispatch = Dispatch(inTE);
    const auto exchange = [ioHook](auto& ioSlot) {
        void* previous = reinterpret_cast<void*>(ioSlot);
        ioSlot = reinterpret_cast<std::remove_reference_t<decltype(ioSlot)>>(*ioHook);
        *ioHook = previous;
    };
    switch (inWhich) {
    case teHookEOL: exchange(dispatch.eolHook); break;
    case teHookDraw: exchange(dispatch.drawHook); break;
    case teHookWidth: exchange(dispatch.widthHook); break;
    case teHookHitTest: exchange(dispatch.hitTestHook); break;
    case teHookNWidth: exchange(dispatch.nWidthHook); break;
    case teHookTextWidth: exchange(dispatch.textWidthHook); break;
    case teHookInlinePreUpdate: exchange(dispatch.fOldPreUpdate); break;
    case teHookInlinePostUpdate: exchange(dispatch.fOldPostUpdate); break;
    default: PX_CHECK_AS(false, "false"); break;
    }
}
PX_CATCH()

void TESetWordBreak(TEWordBreakHook inHook, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TESetWordBreak_NoRecord");
    Rec(inTE).wordBreak = inHook;
}
PX_CATCH()

void TESetClickLoop(TEClickLoopHook inHook, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TESetClickLoop_NoRecord");
    Rec(inTE).clickLoop = inHook;
}
PX_CATCH()

void TESetInlineInputContextPtr(TEHandle inTE, PxRefCon inContext)
try {
    PX_REQUIRE(inTE != nullptr, "TESetInlineInputContextPtr_NoRecord");
    Dispatch(inTE).fInlineRefCon = inContext;
}
PX_CATCH()

SInt16 TEGetOffset(Point inPoint, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEGetOffset_NoRecord", SInt16 {});
    const TEEntry entry(inTE);
    return CallTEDoFind(inTE, inPoint, nullptr);
}
PX_CATCH(SInt16 {})

Point TEGetPoint(SInt16 inOffset, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEGetPoint_NoRecord", Point {});
    const TEEntry entry(inTE);
    Point point;
    Offset2Point(inOffset, 1, true, &point, inTE);
    return point;
}
PX_CATCH(Point {})

SInt32 TEGetHeight(SInt32 inEndLine, SInt32 inStartLine, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEGetHeight_NoRecord", SInt32 {});
    // Lines count from one; any number at or below zero is the first, the most negative too.
    const auto lineIndex = [](SInt32 inLine) { return inLine <= 0 ? 0 : inLine - 1; };
    SInt32 end = lineIndex(inEndLine);
    SInt32 start = lineIndex(inStartLine);
    if (end < start)
        std::swap(end, start);
    Rect rect;
    SInt16 ascent = 0;
    GetLineRect(static_cast<SInt16>(std::min<SInt32>(start, INT16_MAX)), &rect, &ascent, inTE);
    const SInt16 top = rect.top;
    if (start != end)
        GetLineRect(static_cast<SInt16>(std::clamp<SInt32>(end, 0, std::max<SInt16>(Rec(inTE).nLines - 1, 0))), &rect,
            &ascent, inTE);
    return rect.bottom - top;
}
PX_CATCH(SInt32 {})

namespace {

void TEGetHiliteRgnHook(const Rect* inRect, TEPtr)
{
    FrameRect(inRect);
}

}

OSStatus TEGetHiliteRgn(RgnHandle ioRegion, TEHandle inTE)
try {
    PX_REQUIRE_AS((ioRegion != nullptr) && (inTE != nullptr), "(region != NULL) && (hTE != NULL)",
        "TEGetHiliteRgn_BadArgument", OSStatus(paramErr));
    if (Rec(inTE).selStart >= Rec(inTE).selEnd) {
        SetEmptyRgn(ioRegion);
        return noErr;
    }
    const TEHighHook savedHook = Rec(inTE).highHook;
    const SInt16 savedActive = Rec(inTE).active;
    const SInt16 savedCaret = Rec(inTE).caretState;
    // Memory that runs out on the way leaves the record's hook and state as they were.
    const ScopeExit restore([&] {
        Rec(inTE).highHook = savedHook;
        Rec(inTE).active = savedActive;
        Rec(inTE).caretState = savedCaret;
    });
    Rec(inTE).highHook = TEGetHiliteRgnHook;
    Rec(inTE).active = static_cast<SInt16>(savedActive | kActiveHighByte);
    {
        // The highlight pass of an update over the selection, without drawing the lines again: an update
        // highlights the whole selection, whatever its rectangle.
        const TEEntry entry(inTE);
        OpenRgn();
        const ScopeExit close([&] { CloseRgn(ioRegion); });
        CallTEDoHighlight(inTE, Rec(inTE).selStart, Rec(inTE).selEnd);
    }
    if (const RgnHandle view = NewRgn()) {
        RectRgn(view, &Rec(inTE).viewRect);
        SectRgn(ioRegion, view, ioRegion);
        DisposeRgn(view);
    }
    return noErr;
}
PX_CATCH(memFullErr)
