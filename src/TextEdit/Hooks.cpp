// The replaceable routines of an edit record, their defaults, and the calls through which the engine uses them.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"

#include <Plexa/InputState.h>

#include <Platform/Clock.h>
#include <Platform/Platform.h>

#include <algorithm>

namespace {

constexpr int kFixedShift = 16;
// Clearing this bit makes the next InvertRect use the highlight colour; QuickDraw sets it again
// afterwards.
constexpr UInt8 kHiliteModeColorBit = 0x80;
constexpr SInt16 kPatternXorMode = patXor;
constexpr Point kUnitPoint = { 1, 1 };

// A range that runs past teLength measures 0, and the text is not read. The sum is made in int and
// can't wrap: 40000 + 30000 is 70000 and is refused.
UInt16 DefaultTextWidthHook(UInt16 inLength, UInt16 inOffset, Ptr inText, TEPtr inTE, TEHandle)
{
    if (inLength == 0 || inOffset + inLength > inTE->teLength)
        return 0;
    return static_cast<UInt16>(TextWidth(inText, static_cast<SInt16>(inOffset), static_cast<SInt16>(inLength)));
}

Boolean DefaultEOLHook(char inChar, TEPtr, TEHandle)
{
    return inChar == kEndOfLine;
}

void DefaultDrawHook(UInt16 inOffset, UInt16 inLength, Ptr inText, TEPtr, TEHandle)
{
    DrawText(inText, static_cast<SInt16>(inOffset), static_cast<SInt16>(inLength));
}

UInt16 DefaultNWidthHook(
    UInt16 inRunLength, UInt16 inRunOffset, SInt16 inSlop, SInt16 inDirection, Ptr inText, SInt16*, TEPtr, TEHandle)
{
    if (inRunLength == 0)
        return 0;
    return static_cast<UInt16>(CharToPixel(inText, inRunLength, static_cast<Fixed>(inSlop) << kFixedShift, inRunOffset,
        inDirection, 0, kUnitPoint, kUnitPoint));
}

// inRunOffset is a distance in pixels here, not a place in the text. PixelToChar leaves a negative
// remainder when the pixel lies inside the run; the distance then stands and the answer is true.
// Otherwise the remainder is the part beyond the run: a distance of 100 with 30 left gives a width
// of 70 and false.
Boolean DefaultHitTestHook(UInt16 inRunLength, UInt16 inRunOffset, UInt16 inSlop, Ptr inText, TEPtr, TEHandle,
    UInt16* outPixelWidth, UInt16* outCharOffset, Boolean* outLeadingEdge)
{
    Fixed remaining = 0;
    *outCharOffset = static_cast<UInt16>(PixelToChar(inText, inRunLength, static_cast<Fixed>(inSlop) << kFixedShift,
        static_cast<Fixed>(inRunOffset) << kFixedShift, outLeadingEdge, &remaining, 0, kUnitPoint, kUnitPoint));
    *outPixelWidth = inRunOffset;
    if (remaining < 0)
        return true;
    *outPixelWidth = static_cast<UInt16>(*outPixelWidth - (remaining >> kFixedShift));
    return false;
}

}

// Leaves none of these hooks null, which CheckHooks tests for the dispatch record's six. That
// record has to be attached already, since half of the hooks live there.
void InitializeHooks(TEHandle inTE)
{
    TERec& te = Rec(inTE);
    te.wordBreak = DefaultTEWdBreak;
    te.clickLoop = DefaultClickLoop;
    te.highHook = DefaultHighHook;
    te.caretHook = DefaultCaretHook;
    TEDispatchRec& dispatch = Dispatch(inTE);
    dispatch.eolHook = DefaultEOLHook;
    dispatch.drawHook = DefaultDrawHook;
    dispatch.hitTestHook = DefaultHitTestHook;
    dispatch.nWidthHook = DefaultNWidthHook;
    dispatch.widthHook = DefaultTextWidthHook;
    dispatch.textWidthHook = DefaultTextWidthHook;
}

Boolean DefaultTEWdBreak(Ptr inText, SInt16 inCharPos)
{
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and count
    // as a break. Space, tab and return are breaks.
    return static_cast<UInt8>(inText[inCharPos]) <= ' ';
}

void DefaultHighHook(const Rect* inRect, TEPtr inTE)
{
    // The hook is given no handle, but the feature flag is read through one, so it is searched
    // for. An inactive record without the outline feature draws nothing.
    const TEHandle hTE = RecoverTEHandle(inTE);
    if (inTE->active == 0) {
        if (hTE != nullptr && GetFeatureFlag(hTE, teFeatureOutlineHilite))
            FrameRect(inRect);
        return;
    }
    LMSetHiliteMode(LMGetHiliteMode() & ~kHiliteModeColorBit);
    InvertRect(inRect);
}

// Inverts the rectangle, so a second call with the same one takes the caret away again. The
// caller's port and the pen mode are put back.
void DefaultCaretHook(const Rect* inRect, TEPtr inTE)
{
    GrafPtr port;
    GetPort(&port);
    SetPort(inTE->inPort);
    const SInt32 mode = GetPortPenMode(inTE->inPort);
    PenMode(kPatternXorMode);
    InvertRect(inRect);
    PenMode(static_cast<SInt16>(mode));
    SetPort(port);
}

void NoopCaretHook(const Rect*, TEPtr) { }

namespace {

/// The default text hook's work. The engine runs it directly while that default is installed, so that a failure
/// reaches the call that asked for the pass.
void DoTextPass(TEHandle inTE, SInt16 inFirst, SInt16 inLast, SInt16 inSelector, SInt16* outPosition)
{
    // Only the search writes outPosition, and an unknown selector does nothing.
    switch (inSelector) {
    case teDoTextDraw: DoDraw(inTE, inFirst, inLast); break;
    case teDoTextCaret: DoCaret(inTE, inFirst); break;
    case teDoTextFind: *outPosition = DoSearch(inTE); break;
    case teDoTextHilite: DoHilite(inTE, inFirst, inLast); break;
    default: break;
    }
}

/// The default click loop's work, which the engine too runs directly.
bool FollowClick(TEHandle inTE)
{
    // RecoverTEHandle may have found no record, so null is allowed; true lets the tracking go on.
    if (inTE == nullptr || !GetFeatureFlag(inTE, teFeatureAutoScroll))
        return true;
    Point mouse;
    GetMouse(&mouse);
    SInt16 step = Rec(inTE).lineHeight;
    if (IsStyledText(Rec(inTE))) {
        SInt16 line;
        PointToLine(mouse.v, &line, inTE);
        step = GetLineHeight(std::clamp<SInt16>(line, 0, std::max<SInt16>(Rec(inTE).nLines - 1, 0)), inTE);
    }
    SInt16 dh = 0, dv = 0;
    const Rect& view = Rec(inTE).viewRect;
    // Vertical is tested first, so a mouse beyond a corner scrolls only up or down. With a step of
    // 12, a mouse above the view gives dv = 12 and one below it gives -12.
    if (step > 0) {
        if (mouse.v < view.top)
            dv = step;
        else if (mouse.v > view.bottom)
            dv = static_cast<SInt16>(-step);
        else if (mouse.h < view.left)
            dh = step;
        else if (mouse.h > view.right)
            dh = static_cast<SInt16>(-step);
    }
    if (dh == 0 && dv == 0) {
        // 0 stands for not scrolling, so the first scroll after the mouse leaves the view records
        // its tick count and later ones keep it.
        Rec(inTE).clickTime = 0;
    } else {
        if (Rec(inTE).clickTime == 0)
            Rec(inTE).clickTime = TickCount();
        DoScroll(dh, dv, true, inTE);
    }
    return true;
}

}

void DefaultTEDoText(TEPtr inTE, UInt16 inFirst, UInt16 inLast, SInt16 inSelector, GrafPtr* outPort, SInt16* outPos)
{
    // An application's hook calls this from its own frames, which no exception may cross: without memory the pass
    // stops, and a search finds offset 0.
    const bool done = CallGuarded(
        __func__,
        [&] {
            DoTextPass(
                RecoverTEHandle(inTE), static_cast<SInt16>(inFirst), static_cast<SInt16>(inLast), inSelector, outPos);
            return true;
        },
        false);
    if (!done && inSelector == teDoTextFind)
        *outPos = 0;
    GetPort(outPort);
}

Boolean DefaultClickLoop(TEPtr inTE)
{
    // Called from an application's own frames too, which no exception may cross; tracking goes on in any case.
    return CallGuarded(
        __func__, [&] { return FollowClick(RecoverTEHandle(inTE)); }, true);
}

// Like the other calls below that pick a default, this accepts a hook field that was set to null
// after InitializeHooks. A hook gets the record's pointer as well as its handle.
bool CallEOLHook(TEHandle inTE, UInt8 inChar)
{
    const TEEOLHook hook = Dispatch(inTE).eolHook != nullptr ? Dispatch(inTE).eolHook : DefaultEOLHook;
    return hook(static_cast<char>(inChar), *inTE, inTE);
}

void CallDrawHook(TEHandle inTE, SInt16 inOffset, SInt16 inLength, Ptr inText)
{
    const TEDrawHook hook = Dispatch(inTE).drawHook;
    // Both calls name the same bytes: for offset 10 and length 3 the default gets the text with
    // offset 10, an installed hook gets the text plus 10 with offset 0.
    if (hook == nullptr)
        DefaultDrawHook(static_cast<UInt16>(inOffset), static_cast<UInt16>(inLength), inText, *inTE, inTE);
    else
        hook(0, static_cast<UInt16>(inLength), inText + inOffset, *inTE, inTE);
}

SInt16 CallWidthHook(TEHandle inTE, SInt16 inLength, SInt16 inOffset, Ptr inText)
{
    const TEWidthHook hook = Dispatch(inTE).widthHook != nullptr ? Dispatch(inTE).widthHook : DefaultTextWidthHook;
    return static_cast<SInt16>(hook(static_cast<UInt16>(inLength), static_cast<UInt16>(inOffset), inText, *inTE, inTE));
}

bool CallWordBreak(Ptr inText, SInt16 inCharPos, TEPtr)
{
    return DefaultTEWdBreak(inText, inCharPos);
}

SInt16 CallTextWidthHook(TEHandle inTE, SInt16 inLength, SInt16 inOffset, Ptr inText)
{
    const TEWidthHook hook =
        Dispatch(inTE).textWidthHook != nullptr ? Dispatch(inTE).textWidthHook : DefaultTextWidthHook;
    return static_cast<SInt16>(hook(static_cast<UInt16>(inLength), static_cast<UInt16>(inOffset), inText, *inTE, inTE));
}

SInt16 CallNWidthHook(TEHandle inTE, SInt16 inRunLength, SInt16 inRunOffset, SInt16 inSlop, SInt16 inDirection,
    Ptr inText, SInt16* inLineStart)
{
    const TENWidthHook hook = Dispatch(inTE).nWidthHook != nullptr ? Dispatch(inTE).nWidthHook : DefaultNWidthHook;
    return static_cast<SInt16>(hook(static_cast<UInt16>(inRunLength), static_cast<UInt16>(inRunOffset), inSlop,
        inDirection, inText, inLineStart, *inTE, inTE));
}

bool CallHitTestHook(TEHandle inTE, SInt16 inRunLength, SInt16 inRunOffset, SInt16 inSlop, Ptr inText, UInt16* outWidth,
    UInt16* outCharOffset, Boolean* outLeadingEdge)
{
    const TEHitTestHook hook = Dispatch(inTE).hitTestHook != nullptr ? Dispatch(inTE).hitTestHook : DefaultHitTestHook;
    return hook(static_cast<UInt16>(inRunLength), static_cast<UInt16>(inRunOffset), static_cast<UInt16>(inSlop), inText,
        *inTE, inTE, outWidth, outCharOffset, outLeadingEdge);
}

void CallHighHook(const Rect& inRect, TEHandle inTE)
{
    const TEHighHook hook = Rec(inTE).highHook != nullptr ? Rec(inTE).highHook : DefaultHighHook;
    hook(&inRect, *inTE);
}

void CallCaretHook(const Rect& inRect, TEHandle inTE)
{
    const TECaretHook hook = Rec(inTE).caretHook != nullptr ? Rec(inTE).caretHook : DefaultCaretHook;
    hook(&inRect, *inTE);
}

bool CallClickLoop(TEHandle inTE)
{
    const TEClickLoopHook hook = Rec(inTE).clickLoop;
    // The handle is known here, so the default's work runs without the search and the exception
    // guard of DefaultClickLoop.
    if (hook == nullptr || hook == DefaultClickLoop)
        return FollowClick(inTE);
    return hook(*inTE);
}

void CallTERecalc(TEHandle inTE, SInt16 inChangeLength, SInt16* outFirst, SInt16* outLast)
{
    const TERecalcHook hook = TEGetRecalcHook();
    SInt16 lineStart = 0;
    if (hook == nullptr || hook == DefaultTERecalc)
        RecalText(inTE, inChangeLength, &lineStart, outFirst, outLast);
    else
        hook(*inTE, static_cast<UInt16>(inChangeLength), &lineStart, outFirst, outLast);
}

void CallTEFindWord(SInt16 inPos, SInt16 inCaller, TEHandle inTE, SInt16* outStart, SInt16* outEnd)
{
    const TEFindWordHook hook = TEGetFindWordHook();
    // Starts at 0, so an installed hook that writes neither value answers an empty word at 0.
    UInt16 start = 0, end = 0;
    if (hook == nullptr || hook == DefaultTEFindWord)
        FindWordAround(static_cast<UInt16>(inPos), inCaller, inTE, &start, &end);
    else
        hook(static_cast<UInt16>(inPos), inCaller, *inTE, inTE, &start, &end);
    *outStart = static_cast<SInt16>(start);
    *outEnd = static_cast<SInt16>(end);
}

namespace {

void CallTEDoText(TEHandle inTE, SInt16 inFirst, SInt16 inLast, SInt16 inSelector, SInt16* outPosition)
{
    const TEDoTextHook hook = TEGetDoTextHook();
    // An installed hook needs somewhere to put its port and position, even for passes whose caller
    // wants neither; the port is not used afterwards.
    GrafPtr port = nullptr;
    SInt16 position = 0;
    if (hook == nullptr || hook == DefaultTEDoText)
        DoTextPass(inTE, inFirst, inLast, inSelector, &position);
    else
        hook(*inTE, static_cast<UInt16>(inFirst), static_cast<UInt16>(inLast), inSelector, &port, &position);
    if (outPosition != nullptr)
        *outPosition = position;
}

}

void CallTEDoDraw(TEHandle inTE, SInt16 inFirst, SInt16 inLast)
{
    CallTEDoText(inTE, inFirst, inLast, teDoTextDraw, nullptr);
}

void CallTEDoHighlight(TEHandle inTE, SInt16 inFirst, SInt16 inLast)
{
    if (inFirst != inLast)
        CallTEDoText(inTE, inFirst, inLast, teDoTextHilite, nullptr);
}

void CallTEDoCaret(TEHandle inTE, SInt16 inOffset, bool inLeadingEdge)
{
    TERec& te = Rec(inTE);
    // The pass carries only an offset, so the caret's edge travels in the low byte and has to be
    // set first. From 0xFF00, a leading edge gives 0xFFFF and a trailing one 0xFF00; the click's
    // edge in the high byte stays.
    te.clikStuff = static_cast<SInt16>((te.clikStuff & 0xFF00) | (inLeadingEdge ? 0xFF : 0));
    CallTEDoText(inTE, inOffset, inOffset, teDoTextCaret, nullptr);
}

SInt16 CallTEDoFind(TEHandle inTE, Point inPoint, bool* outLeadingEdge)
{
    // The pass has no argument for a point, so the search gets it through the record; the range of
    // 0 to 0 is not used by the default search.
    Rec(inTE).selPoint = inPoint;
    SInt16 position = 0;
    CallTEDoText(inTE, 0, 0, teDoTextFind, &position);
    // The edge is not among the hook's results: it is read from the high byte of clikStuff, and so
    // only after the pass.
    if (outLeadingEdge != nullptr)
        *outLeadingEdge = HadLeadingEdgeClick(inTE);
    return position;
}
