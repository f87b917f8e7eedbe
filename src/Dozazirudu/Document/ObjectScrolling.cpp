// Scrolling, showing and measuring through the interface: the text scrolled by pixels, lines or views, the selection
// or an offset brought into view as the object's auto-scroll behaviour allows, the keys that scroll without moving
// the selection, line metrics, points and offsets, and the selection set, read and selected whole.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/DrawingSetUp.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/SketchaGeometry.h>
#include <Plexa/UnicodeTextObjects.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

bool IsVisible(RUVObject inObject)
{
    return IsValid(inObject) && inObject->fDozazirudu->GetVisibilityState();
}

/// The scroll behaviours of the 'sbev' control.
enum : UInt32 {
    kScrollWhenNeeded = 0,
    kNeverScroll = 1,
    kScrollWhenPreviousEndShown = 2,
};

/// The keys that scroll.
enum : UInt8 {
    kHomeKey = 1,
    kEndKey = 4,
    kPageUpKey = 11,
    kPageDownKey = 12,
    kUpArrowKey = 30,
    kDownArrowKey = 31,
};
// These two must stay equal to the part numbers in ObjectScrollBars.cpp, because CheckScrollKeys
// hands them to TrackScrollBarAction as if the bar had been clicked.
constexpr SInt16 kPageUpPart = 22;
constexpr SInt16 kPageDownPart = 23;
constexpr SInt32 kToTheStart = 2147483647;
constexpr SInt32 kToTheEnd = -2147483647;
// Text has no lines sideways, so one horizontal line counts as 16 pixels, the same as one click on
// a bar's arrow.
constexpr SInt32 kPixelsPerHorizontalLine = 16;

/// The scroll units of RUVScroll.
enum : UInt32 {
    kScrollByPixels = 0,
    kScrollByLines = 1,
    kScrollByViews = 2,
};

SInt32 Height(const Rect& inRect)
{
    return inRect.bottom - inRect.top;
}

SInt32 Width(const Rect& inRect)
{
    return inRect.right - inRect.left;
}

/// The height of the lines that pass the view's edge: towards the end those leaving at its top, from the top line
/// down; towards the start those leaving at its bottom, from the bottom line up. Walking the other way would count
/// lines outside the view, of which a text scrolled to an end has none.
SInt32 VerticalLinesPixels(CDozazirudu* inEngine, SInt32 inLines)
{
    CDozaziruduDisplay* display = inEngine->GetDisplayHandler();
    Rect view {};
    inEngine->GetViewRect(&view);
    const SInt32 step = inLines < 0 ? -1 : 1;
    const Point edge { inLines < 0 ? view.bottom : view.top, view.left };
    TCharOffsetRange lineRange {};
    Boolean outsideFrame = false;
    Boolean outsideLine = false;
    SInt32 line = display->PointToLine(edge, &lineRange, &outsideFrame, &outsideLine);
    // Walking down past the last line ends the walk, as walking up past the first does.
    const SInt32 beyondWalk = step > 0 ? inEngine->GetFormatter()->CountLines() : std::numeric_limits<SInt32>::max();
    // Heights are Fixed, with 16 fraction bits; a sum in 32 bits would overflow at 32768 pixels,
    // so 64 are used.
    SInt64 sum = 0;
    // The walk can end early at either end of the text. Asked for 5 lines with 2 left below, it
    // adds up those 2 heights, so the amount does not count lines that do not exist.
    for (SInt32 counted = 0; counted < std::abs(inLines) && line >= 0 && line < beyondWalk; ++counted, line += step) {
        SInt32 width = 0;
        SInt32 height = 0;
        SInt16 ascent = 0, descent = 0, leading = 0;
        const OSStatus status =
            inEngine->GetLineMetrics(static_cast<UInt32>(line), &width, &height, &ascent, &descent, &leading, true);
        if (status != noErr) {
            PX_REPORT("status == 0 ", "RUVGetLineMetrics_Failed", status);
            break;
        }
        sum += height;
    }
    // The fraction is dropped once, from the sum: two lines of 14.5 give 29, where cutting each
    // would give 28. The result is negative for positive line counts, as the engine's amounts run:
    // three lines of 14 give -42.
    const auto pixels = static_cast<SInt32>(sum >> 16);
    return inLines > 0 ? -pixels : pixels;
}

/// A delta towards the end of the text as the engine's amount.
SInt32 TranslateToRealPixels(CDozazirudu* inEngine, SInt32 inValue, UInt32 inUnit, bool inHorizontal)
{
    Rect view {};
    inEngine->GetViewRect(&view);
    // Callers count towards the end as positive, the engine as negative, so each branch turns the
    // sign: 40 pixels become -40, 3 horizontal lines -48, and 2 views of 300 pixels -600. An
    // unknown unit gives 0, no scroll in that direction.
    switch (inUnit) {
    case kScrollByPixels: return -inValue;
    case kScrollByLines:
        return inHorizontal ? -kPixelsPerHorizontalLine * inValue : VerticalLinesPixels(inEngine, inValue);
    case kScrollByViews: return -inValue * (inHorizontal ? Width(view) : Height(view));
    default: return 0;
    }
}

TLongPoint ScrolledPixels(CDozazirudu* inEngine)
{
    CFrames* frames = inEngine->GetFrames();
    return TLongPoint(frames->GetVScrolledPix(), frames->GetHScrolledPix());
}

}

// Document operations.

void OpaqueRUVObject::ScrollEngine(TLongPoint inAmount)
{
    if (CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler(); display != nullptr)
        display->Scroll(&inAmount);
}

Boolean OpaqueRUVObject::ShouldScroll() const
{
    switch (fAutoScrollBehaviorValue) {
    case kNeverScroll: return false;
    case kScrollWhenPreviousEndShown: {
        CSelection* selection = fDozazirudu->GetSelectionHandler();
        CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
        if (selection == nullptr || display == nullptr)
            return false;
        // The end of the previous selection must still be in view for the text to follow the new
        // one; a reader who has scrolled away from it is left where they are. Without a selection
        // or display there is nothing to judge by, and the answer is no.
        TCharOffsetRange previous {};
        selection->GetPreviousSelectionRange(&previous);
        const Point end = display->CharToPoint(previous.rangeEnd, nullptr);
        Rect view {};
        fDozazirudu->GetViewRect(&view);
        return PtInRect(end, &view);
    }
    default: return true;
    }
}

void OpaqueRUVObject::ShowSelection(Boolean matchPrevious, Boolean showSelEnd)
{
    CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
    if (display == nullptr)
        return;
    Rect view {};
    fDozazirudu->GetViewRect(&view);
    TLongPoint scrolled {};
    display->GetScrolledValues(&scrolled);
    // A single line that is scrolled sideways goes back to its start first, and the scroll to the
    // selection is then worked out from there. ShowOffset does not ask ShouldScroll, so this
    // happens under kNeverScroll too.
    if (fDozazirudu->GetSingleLineOnlyState() && scrolled.h != 0)
        ShowOffset(0);
    TLongPoint amount {};
    // IsSelectionVisible also fills in the amount that would bring the selection into view.
    // ShouldScroll is asked first, so a behaviour that forbids scrolling skips the measuring.
    if (ShouldScroll() && !display->IsSelectionVisible(view, &amount, matchPrevious, showSelEnd, nullptr, false)) {
        display->Scroll(&amount);
        AdjustControls(false, false);
    }
}

void OpaqueRUVObject::ShowOffset(RUVOffset inOffset)
{
    CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
    if (display == nullptr)
        return;
    const auto offset = static_cast<SInt32>(inOffset);
    // An empty range at the offset, given to IsSelectionVisible in place of the selection, so the
    // selection itself stays as it is.
    const TCharOffsetRange range(offset, offset, false, true);
    Rect view {};
    fDozazirudu->GetViewRect(&view);
    TLongPoint amount {};
    if (!display->IsSelectionVisible(view, &amount, true, true, &range, false)) {
        display->Scroll(&amount);
        AdjustControls(false, false);
    }
}

void OpaqueRUVObject::CheckScrollKeys(UInt8 inKey)
{
    Rect view {};
    fDozazirudu->GetViewRect(&view);
    TLongPoint amount(0, 0);
    switch (inKey) {
    case kHomeKey: amount = TLongPoint(kToTheStart, kToTheStart); break;
    case kEndKey: {
        amount.v = kToTheEnd;
        amount.h = kToTheEnd;
        CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
        // Lines that are not wrapped differ in width, and the end of the widest may lie far to the
        // right of the last line's. The sideways amount is therefore just what brings the end of
        // the text into view.
        if (!fDozazirudu->GetFormatter()->HasWordWrap() && display != nullptr) {
            const SInt32 count = fDozazirudu->CountCharsBytes();
            const TCharOffsetRange end(count, count, false, true);
            TLongPoint shown {};
            display->IsSelectionVisible(view, &shown, true, true, &end, false);
            amount.h = shown.h;
        }
        break;
    }
    case kPageUpKey:
    case kPageDownKey:
        // With a vertical bar the bar's own page action does the scrolling, and amount stays zero
        // so that the common code below does not scroll a second time. With just a client
        // procedure the view's height is scrolled here; with neither, the key does nothing.
        if (fHasVScrollBar) {
            TrackScrollBarAction(fVScroll, inKey == kPageUpKey ? kPageUpPart : kPageDownPart);
            AdjustSingleScrollbar(true, false, false);
        } else if (fRUVScrollInfoUPP != nullptr) {
            amount.v = inKey == kPageUpKey ? Height(view) : -Height(view);
        }
        break;
    default: return;
    }
    const bool canReport = fHasVScrollBar || fRUVScrollInfoUPP != nullptr;
    if (amount.v != 0 || inKey == kEndKey) {
        ScrollEngine(amount);
        if (canReport)
            AdjustSingleScrollbar(true, false, false);
    }
    // ScrollEngine above has moved the text both ways at once, as Home and End set v along with h;
    // here the horizontal bar or the client merely learns the new position.
    if (amount.h != 0 && (fHasHScrollBar || fRUVScrollInfoUPP != nullptr))
        AdjustSingleScrollbar(false, false, false);
}

Boolean OpaqueRUVObject::DoPageScroll(UInt16 inKey)
{
    CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
    CSelection* selection = fDozazirudu->GetSelectionHandler();
    if (display == nullptr || selection == nullptr)
        return false;
    const SInt16 lastEdit = display->GetLastEditAction();
    if (lastEdit & kLastEditAdjustScrollBars)
        AdjustControls(false, true);
    if ((lastEdit & kLastEditShowSelection) == 0)
        return false;
    const SInt32 anchor = selection->GetAnchorOffsetValue().offset;
    TCharOffsetRange range {};
    fDozazirudu->GetSelectionRange(&range);
    Rect view {};
    fDozazirudu->GetViewRect(&view);
    TLongRect absolute {};
    fDozazirudu->GetFrames()->DrawToAbs(view, &absolute);
    CFrames* frames = fDozazirudu->GetFrames();
    SInt32 pointV = 0;
    SInt32 edge = 0;
    // The selection is being shrunk back towards its anchor, so the end that moves is the one away
    // from the anchor. Down with the start before the anchor lines that start up with the view's
    // top; up with the end after it lines the end up with the bottom. In other cases nothing is
    // scrolled and the caller gets false.
    if (inKey == kDownArrowKey && range.Start() < anchor) {
        pointV = frames->VDrawToAbs(display->CharToLongPoint(range.rangeStart, nullptr).v);
        edge = absolute.top;
    } else if (inKey == kUpArrowKey && range.End() > anchor) {
        pointV = frames->VDrawToAbs(display->CharToLongPoint(range.rangeEnd, nullptr).v);
        edge = absolute.bottom;
    } else {
        return false;
    }
    // With the view's top at 500 and the start at 460 the amount is 40, towards the start; with
    // its bottom at 800 and the end at 850 it is -50, towards the end.
    ScrollEngine(TLongPoint(edge - pointV, 0));
    AdjustControls(false, false);
    return true;
}

// The calls.

OSStatus RUVScroll(RUVObject iRUVObject, RUVScrollUnit iVerticalScrollUnit, RUVScrollUnit iHorizontalScrollUnit,
    SInt32* ioVerticalDelta, SInt32* ioHorizontalDelta)
try {
    PX_REQUIRE_AS(
        IsValid(iRUVObject), "itxn != NULL && itxn->fDozazirudu != NULL", "EXIT_PARAM_ERR", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->GetVisibilityState(), "itxn->fDozazirudu->GetVisibilityState()",
        "EXIT_PARAM_ERR", OSStatus { paramErr });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    PX_REQUIRE_AS(engine->IsFunctionEnabled(), "itxn->fDozazirudu->IsFunctionEnabled()",
        "EXIT_DisabledFunctionalityErr", OSStatus { kRUVFunctionDisabledErr });
    // Taken before and after, since the display may move the text less than it was asked to. The
    // difference goes back through the same variables, in pixels, whatever unit they held on the
    // way in.
    const TLongPoint before = ScrolledPixels(engine);
    TLongPoint amount(0, 0);
    if (ioVerticalDelta != nullptr && *ioVerticalDelta != 0)
        amount.v = TranslateToRealPixels(engine, *ioVerticalDelta, iVerticalScrollUnit, false);
    if (ioHorizontalDelta != nullptr && *ioHorizontalDelta != 0)
        amount.h = TranslateToRealPixels(engine, *ioHorizontalDelta, iHorizontalScrollUnit, true);
    if (amount.v != 0 || amount.h != 0) {
        const bool admin = engine->IsPxTextViewAdm();
        if (admin)
            engine->SetScrollFrameMode(true);
        iRUVObject->ScrollEngine(amount);
        if (admin)
            engine->SetScrollFrameMode(false);
        // Moves the thumbs without calling the client's scroll information procedure; the client
        // learns the movement from the deltas below.
        iRUVObject->AdjustScrollBarValues();
    }
    const TLongPoint after = ScrolledPixels(engine);
    if (ioVerticalDelta != nullptr)
        *ioVerticalDelta = after.v - before.v;
    if (ioHorizontalDelta != nullptr)
        *ioHorizontalDelta = after.h - before.h;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ScrollObjectByLines(RUVObject inObject, SInt32* ioVertical, SInt32* ioHorizontal)
{
    return RUVScroll(inObject, kRUVScrollByLines, kRUVScrollByLines, ioVertical, ioHorizontal);
}

void RUVShowOffset(RUVObject iRUVObject, RUVOffset inOffset)
try {
    if (IsVisible(iRUVObject))
        iRUVObject->ShowOffset(inOffset);
}
PX_CATCH()

void RUVSelectAll(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject),
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL && iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvSelectAll_paramErr");
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    const TCharOffsetRange all(0, engine->CountCharsBytes(), false, true);
    engine->SetSelectionRange(all, true, true, true);
    iRUVObject->UpdateTFP();
}
PX_CATCH()

Boolean RUVIsSelectionEmpty(RUVObject iRUVObject)
try {
    // An object that cannot be asked counts as having an empty selection. Visibility is not
    // required here.
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL",
        "ruvIsSelectionEmpty_paramErr", Boolean { true });
    TCharOffsetRange selection {};
    iRUVObject->fDozazirudu->GetSelectionRange(&selection);
    return selection.IsEmpty();
}
PX_CATCH(false)

void RUVShowSelection(RUVObject iRUVObject, Boolean iShowEnd)
try {
    PX_REQUIRE_AS(
        IsValid(iRUVObject), "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL", "ruvShowSelection_paramErr");
    if (!iRUVObject->fDozazirudu->GetVisibilityState()) {
        // Shown once the object is visible again.
        iRUVObject->CacheShowSelectionInfo(iShowEnd);
        // The condition is constant, so the call ends here with a report; the request has already
        // been stored by the line above.
        PX_REQUIRE_AS(false, "iRUVObject->fDozazirudu->GetVisibilityState()", "ruvShowSelection_paramErr");
    }
    iRUVObject->ShowSelection(true, iShowEnd);
    iRUVObject->UpdateTFP();
}
PX_CATCH()

namespace {

/// A line's metrics, formatting first when needed; a failure is reported under the label.
OSStatus LineMetrics(RUVObject inObject, UInt32 inLine, Fixed* outWidth, Fixed* outHeight, SInt16* outAscent,
    SInt16* outDescent, SInt16* outLeading, const char* inLabel)
{
    // Held in locals so that the last three outputs may be null, as RUVGetLineMetrics passes them.
    // Width and height go straight to the engine and must not be null; both callers check that.
    SInt16 ascent = 0;
    SInt16 descent = 0;
    SInt16 leading = 0;
    PX_TRY(
        inObject->fDozazirudu->GetLineMetrics(inLine, outWidth, outHeight, &ascent, &descent, &leading, true), inLabel);
    for (const auto& [out, value] :
        { std::pair { outAscent, ascent }, { outDescent, descent }, { outLeading, leading } })
        if (out != nullptr)
            *out = value;
    return noErr;
}

}

OSStatus RUVGetLineMetrics(RUVObject iRUVObject, UInt32 iLineNumber, Fixed* oLineWidth, Fixed* oLineHeight)
try {
    PX_REQUIRE(IsValid(iRUVObject) && oLineWidth != nullptr && oLineHeight != nullptr, "ruvGetLineMetrics_paramErr",
        OSStatus { paramErr });
    return LineMetrics(iRUVObject, iLineNumber, oLineWidth, oLineHeight, nullptr, nullptr, nullptr,
        "ruvGetLineMetrics_getLineMetrics");
}
PX_CATCH(memFullErr)

OSStatus RUVGetAllLineMetrics(RUVObject iRUVObject, UInt32 iLineNumber, Fixed* oLineWidth, Fixed* oLineHeight,
    SInt16* oAscent, SInt16* oDescent, SInt16* oLeading)
try {
    PX_REQUIRE(IsValid(iRUVObject) && oLineWidth != nullptr && oLineHeight != nullptr, "ruvGetAllLineMetrics_paramErr",
        OSStatus { paramErr });
    return LineMetrics(iRUVObject, iLineNumber, oLineWidth, oLineHeight, oAscent, oDescent, oLeading,
        "ruvGetAllLineMetrics_getLineMetrics");
}
PX_CATCH(memFullErr)

OSStatus RUVPxPointToOffset(RUVObject iRUVObject, const PxPoint* iPxPoint, RUVOffset* oOffset)
try {
    PX_REQUIRE(IsVisible(iRUVObject) && iPxPoint != nullptr && oOffset != nullptr, "ruvPxPointToOffset_paramErr",
        OSStatus { paramErr });
    // Fractions are cut towards zero: 12.9 gives 12, and -0.5 gives 0. The long point takes v
    // first, so y comes before x.
    const TLongPoint point(static_cast<SInt32>(std::trunc(iPxPoint->y)), static_cast<SInt32>(std::trunc(iPxPoint->x)));
    TCharOffsetRange range {};
    Boolean outsideFrame = false;
    Boolean outsideLine = false;
    iRUVObject->fDozazirudu->GetDisplayHandler()->DrawPointToChar(point, &range, &outsideFrame, &outsideLine);
    *oOffset = static_cast<RUVOffset>(range.Start());
    // The offset has been written by now, so a point outside the frame or its line yields an
    // offset together with the error. The frame is tested first, and its error wins when both are
    // true.
    PX_REQUIRE(outsideFrame == false, "ruvPxPointToOffset_outsideFrame", OSStatus { kRUVPointOutsideFrameErr });
    PX_REQUIRE(outsideLine == false, "ruvPxPointToOffset_outsideLine", OSStatus { kRUVPointOutsideLineErr });
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVOffsetToPxPoint(RUVObject iRUVObject, RUVOffset iOffset, PxPoint* oPxPoint)
try {
    // An offset equal to the text's length is accepted: it is the place after the last character.
    PX_REQUIRE_AS(IsVisible(iRUVObject) && iOffset <= static_cast<UInt32>(iRUVObject->fDozazirudu->CountCharsBytes())
            && oPxPoint != nullptr,
        "oPxPoint != NULL", "ruvOffsetToPxPoint_paramErr", OSStatus { paramErr });
    const TLongPoint point = iRUVObject->fDozazirudu->GetDisplayHandler()->CharToLongPoint(
        TCharOffset(static_cast<SInt32>(iOffset), false), nullptr);
    *oPxPoint = PxPoint { static_cast<float>(point.h), static_cast<float>(point.v) };
    return noErr;
}
PX_CATCH(memFullErr)

void RUVRecalcTextLayout(RUVObject iRUVObject)
try {
    PX_REQUIRE(IsVisible(iRUVObject), "ruvRecalcTextLayout_paramErr");
    // The order matters: formatting settles the text's height and width, from which AdjustControls
    // computes the bars' maximum.
    iRUVObject->fDozazirudu->GetFormatter()->Format(0, -1, nullptr, nullptr);
    iRUVObject->ForceUpdate();
    iRUVObject->AdjustControls(true, true);
}
PX_CATCH()
