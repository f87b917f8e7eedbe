// A press in an edit record: the caret, a word or a line by the number of clicks, extended with shift, and grown
// while the mouse is dragged until it is released.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Plexa/Application.h>
#include <Plexa/InputState.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/TextEditPrivate.h>

#include <Platform/Clock.h>
#include <Platform/Memory.h>
#include <Platform/Platform.h>

namespace {

// The longest wait for one mouse event. At 0.04 seconds the loop in TEClick turns about 25 times a
// second even when the mouse rests, so the click loop callback keeps being called.
constexpr EventTimeout kClickPollSeconds = 0.04;

enum : SInt16 {
    kClickCharacter = 0,
    kClickWord = 1,
    kClickLine = 2,
};

/// What each step of a click answers.
enum ClickStatus : OSStatus {
    kClickGoesOn = 0,
    kClickNoMemory = 1,
    kClickOver = 2,
    kClickIgnoredForHole = 3,
    kClickContextInvalid = 4,
};

// What one press carries from step to step. It lives in a handle that ClickMouseDown creates and
// ClickTermination disposes of; the previous offset and edge let ClickMouseMoved skip steps that
// change nothing.
struct TEClickContextRec {
    SInt16 fPrevCharOffset;
    SInt16 fClickKind;
    Boolean fPrevLeadingEdge;
};
typedef TEClickContextRec** TEClickContextHdl;

// One flag for all records: true only while TEClick is in its tracking loop, and read by the
// caret's idle step through IsTrackingTEClick.
bool gTrackingTEClick = false;

OSStatus IsClickContextValid(TEClickContextHdl inContext)
{
    if (inContext == nullptr)
        return kClickContextInvalid;
    // A handle fresh from NewHandleClear has no state bits set, so a context that is locked,
    // purgeable or a resource is not taken for one of ours.
    return HGetState(reinterpret_cast<Handle>(inContext)) == 0 ? OSStatus(kClickGoesOn)
                                                               : OSStatus(kClickContextInvalid);
}

// Ends a click: the kind is saved in the dispatch record, where the next press finds it to count
// on, and then the context is disposed of. A null context means that the click has already ended,
// so calling again from ClickMouseUp is harmless.
OSStatus ClickTermination(TEClickContextHdl inContext, TEHandle inTE)
{
    if (inContext == nullptr)
        return kClickOver;
    Dispatch(inTE).fLastClickKind = (**inContext).fClickKind;
    if (IsClickContextValid(inContext) != kClickGoesOn)
        return kClickContextInvalid;
    DisposeHandle(reinterpret_cast<Handle>(inContext));
    return kClickOver;
}

// Gives the range that a click at an offset stands for: the word, the whole line, or an empty
// range at the offset itself.
void GetSelectionForClickMode(
    SInt16 inOffset, SInt16 inKind, bool inLeadingEdge, SInt16* outStart, SInt16* outEnd, TEHandle inTE)
{
    if (inKind == kClickWord) {
        CallTEFindWord(inOffset, teFindWordClick, inTE, outStart, outEnd);
        return;
    }
    if (inKind == kClickLine) {
        const SInt16 line = Offset2LineIndex(inOffset, inLeadingEdge, inTE);
        const TERec& te = Rec(inTE);
        *outStart = te.lineStarts[std::min(line, te.nLines)];
        *outEnd = line < te.nLines ? te.lineStarts[line + 1] : *outStart;
        return;
    }
    *outStart = *outEnd = inOffset;
}

// Sets the selection for a press and leaves a context for the drag. outContext is null whenever
// the answer is anything but kClickGoesOn, so the caller never holds a disposed context.
OSStatus ClickMouseDown(Point inPoint, bool inExtend, TEHandle inTE, TEClickContextHdl* outContext)
{
    *outContext = nullptr;
    if (FindInlineInputHole(inTE) != nullptr)
        return kClickIgnoredForHole;
    const auto context = reinterpret_cast<TEClickContextHdl>(NewHandleClear(sizeof(TEClickContextRec)));
    if (context == nullptr)
        return kClickNoMemory;
    *outContext = context;
    (**context).fClickKind = Dispatch(inTE).fLastClickKind;
    HideCaret(inTE);
    Dispatch(inTE).fAnchorForArrowDefined = false;
    const UInt32 now = TickCount();
    bool leadingEdge = false;
    const SInt16 offset = CallTEDoFind(inTE, inPoint, &leadingEdge);
    SetLeadingEdgeClick(inTE, leadingEdge);
    (**context).fPrevLeadingEdge = leadingEdge;
    TERec& te = Rec(inTE);
    // clickTime is taken at the release, so the double click time runs from the last release to
    // this press. The press must also hit the same offset.
    const bool inSequence = now - te.clickTime <= GetDblTime() && offset == te.clickLoc;
    // Presses in sequence go from character to word to line and stay at line: a fourth quick press
    // selects the line again. A press out of sequence starts over at character.
    const SInt16 previous = (**context).fClickKind;
    (**context).fClickKind = !inSequence                   ? kClickCharacter
        : previous == kClickWord || previous == kClickLine ? kClickLine
                                                           : kClickWord;
    te.clickLoc = offset;
    // A style kept for the next typing belongs to the old insertion point, so it is dropped when
    // the caret moves elsewhere.
    if (IsStyledText(te) && te.selStart == te.selEnd && te.selStart != offset)
        InvalidateNullScrap(inTE);
    SInt16 start, end;
    GetSelectionForClickMode(offset, (**context).fClickKind, leadingEdge, &start, &end, inTE);
    if (inExtend) {
        CalcAnchor(start, end, inTE);
        AdjustHiliteFromAnchor(start, end, inTE);
    } else {
        // The old range must be highlighted before selStart and selEnd are overwritten, as this
        // call reads them.
        CallTEDoHighlight(inTE, Rec(inTE).selStart, Rec(inTE).selEnd);
        SetAnchor(start, end, false, inTE);
        Rec(inTE).selStart = start;
        Rec(inTE).selEnd = end;
        CallTEDoHighlight(inTE, start, end);
    }
    (**context).fPrevCharOffset = offset;
    // A click loop that answers false ends the click at once; the context is disposed of, so the
    // caller's copy is cleared first.
    if (!CallClickLoop(inTE)) {
        *outContext = nullptr;
        return ClickTermination(context, inTE);
    }
    return kClickGoesOn;
}

/// Merges the range of the click's kind at an offset with the anchor: a drag after a double click grows by words,
/// after a triple click by lines.
void AdjustHiliteForMouseMovement(
    SInt16 inCurrCharOffset, TEClickContextHdl inContext, bool inLeadingEdge, TEHandle inTE)
{
    SInt16 start, end;
    GetSelectionForClickMode(inCurrCharOffset, (**inContext).fClickKind, inLeadingEdge, &start, &end, inTE);
    AdjustHiliteFromAnchor(start, end, inTE);
}

OSStatus ClickMouseMoved(Point inPoint, TEHandle inTE, TEClickContextHdl inContext)
{
    bool leadingEdge = false;
    const SInt16 offset = CallTEDoFind(inTE, inPoint, &leadingEdge);
    SetLeadingEdgeClick(inTE, leadingEdge);
    // Once the mouse leaves the pressed offset, -1 keeps the next press from counting as a double
    // click, even when the drag comes back.
    if (offset != Rec(inTE).clickLoc)
        Rec(inTE).clickLoc = -1;
    if (!CallClickLoop(inTE))
        return ClickTermination(inContext, inTE);
    // The edge is compared as well as the offset, since a move between the end of one line and the
    // start of the next can leave the offset unchanged.
    if (offset == (**inContext).fPrevCharOffset && leadingEdge == static_cast<bool>((**inContext).fPrevLeadingEdge))
        return kClickGoesOn;
    AdjustHiliteForMouseMovement(offset, inContext, leadingEdge, inTE);
    (**inContext).fPrevCharOffset = offset;
    (**inContext).fPrevLeadingEdge = leadingEdge;
    return kClickGoesOn;
}

OSStatus ClickMouseUp(Point, TEHandle inTE, TEClickContextHdl inContext)
{
    const bool leadingEdge = HadLeadingEdgeClick(inTE);
    ShowCaret(inTE);
    Rec(inTE).clickTime = TickCount();
    const OSStatus status = ClickTermination(inContext, inTE);
    TERec& te = Rec(inTE);
    SInt16 run = 0;
    // PasteText by itself gives new text the style of the byte before the caret. A click on the
    // leading edge of a run means the run that begins there, so its style goes to the null scrap:
    // with runs at 0, 5 and 9 and a click at 5, the range 5 to 9 is copied. A negative start of
    // the next run means the text's end.
    if (IsStyledText(te) && te.selStart == te.selEnd && leadingEdge
        && IsEdgeOfStyleRun(inTE, true, te.selStart, &run)) {
        const SInt16 next = StyleRec(inTE).runs[run + 1].startChar;
        CopyToStyleScrap(
            te.selStart, std::min<SInt16>(next < 0 ? te.teLength : next, te.teLength), NullScrap(inTE), inTE);
    }
    if (Rec(inTE).teLength >= 1)
        SynchronizeKeyboard(inTE, Rec(inTE).selStart, Rec(inTE).selStart != Rec(inTE).selEnd, leadingEdge);
    return status;
}

}

bool IsTrackingTEClick()
{
    return gTrackingTEClick;
}

void TEClick(Point inPoint, Boolean inExtend, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEClick_NoRecord");
    const TEEntry entry(inTE);
    const bool buffered = SkIsPortBuffered(Rec(inTE).inPort);
    TEClickContextHdl context = nullptr;
    OSStatus status = ClickMouseDown(inPoint, inExtend, inTE, &context);
    // When the button is already up, tracking is skipped and the press goes straight to its
    // release.
    if (GetCurrentEventButtonState() != 0) {
        while (status == kClickGoesOn) {
            gTrackingTEClick = true;
            Point where = {};
            MouseTrackingResult result = 0;
            if (TrackMouseLocationWithOptions(Rec(inTE).inPort, 0, kClickPollSeconds, &where, nullptr, &result) != noErr
                || result == kMouseTrackingMouseUp)
                break;
            status = ClickMouseMoved(where, inTE, context);
            // The loop holds control until the release, so a buffered port is flushed at each step
            // to make the growing selection visible.
            if (buffered)
                SkFlushPortBuffer(Rec(inTE).inPort, nullptr);
        }
    }
    // Any other status means that the context has been disposed of or was never handed out, so
    // ClickMouseUp gets null and does not dispose of it again.
    if (status != kClickGoesOn)
        context = nullptr;
    gTrackingTEClick = false;
    Point released;
    GetMouse(&released);
    ClickMouseUp(released, inTE, context);
    // ClickMouseUp has just shown the caret; restarting the timer keeps an old deadline from
    // hiding it at once.
    PushCaretTimer(inTE);
}
PX_CATCH()

void _eteclick(const Point* inPoint, Boolean inExtend, TEHandle inTE)
try {
    PX_REQUIRE(inPoint != nullptr, "_eteclick_NoPoint");
    TEClick(*inPoint, inExtend, inTE);
}
PX_CATCH()
