// The scrolling text box: read-only styled text from the application's resources, moved by a scroll bar or, without
// one, scrolling by itself from start to end and back.

#include "Controls/Definitions/Text/ScrollingTextBox.h"
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Definitions/Text/ClassicDefinitionSupport.h"
#include "Controls/Definitions/Text/ClassicEditField.h"
#include "Controls/Source/Input/ViewTracking.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "TextEdit/StyleScrap.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Clock.h>
#include <Platform/Collections.h>
#include <Platform/Resources.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/EventLoop.h>
#include <Plexa/ScrollBar.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/ThemeMetrics.h>

#include <cstdio>
#include <cstring>

namespace {

// Each tag names one creation setting. CreateScrollingTextBoxControl writes the items and
// ReadCreationSettings reads them back, so the tag and the value's type must stay the same on both
// sides.
constexpr OSType kContentItem = 'cont';
constexpr OSType kAutoScrollItem = 'auto';
constexpr OSType kDelayBeforeItem = 'dbfa';
constexpr OSType kDelayBetweenItem = 'dbta';
constexpr OSType kAmountItem = 'amnt';
constexpr ResType kTextResource = 'TEXT';
constexpr ResType kStyleResource = 'styl';

constexpr UInt32 kScrollTextBoxFeatures = kControlSupportsDataAccess | 0x00800000;
// The bar is 16 wide but takes only 15 from the text, because its final bounds stand 1 outside the
// box. With a right edge at 200 the bar runs from 185 to 201, and the text area ends at 185 before
// its own inset of 1.
constexpr SInt16 kScrollBarWidth = 16;
constexpr SInt16 kScrollBarInset = 15;
// In pixels, like the bar's value and maximum, which count how far the text is scrolled.
constexpr SInt32 kArrowStep = 10;
constexpr UInt16 kDefaultAmount = 1;
// Highlight values 254 and 255 mark a disabled or inactive control. Lower ones, among them the
// part code of a pressed part, count as active.
constexpr UInt16 kFirstInactiveHilite = 254;
/// A between-delay of 0 ticks steps once a tick: a timer whose interval is 0 fires only once, and the text would never
/// move.
constexpr UInt32 kShortestStepTicks = 1;

// What one call works on. Data() follows the handle anew each time and needs data to be non-null,
// so the entry points test data before they pass the globals on.
struct ScrollTextBoxGlobals {
    ControlRef control = nullptr;
    SInt16 message = 0;
    PxRefCon param = 0;
    ScrollTextBoxPrivateData data = nullptr;

    ScrollTextBoxPrivateDataRec& Data() const { return **data; }
};

// The initial values here and the fallbacks in ReadCreationSettings agree: without any items the
// box has a scroll bar, no delays and a step of 1 pixel.
struct CreationSettings {
    SInt16 contentID = 0;
    bool autoScroll = false;
    UInt32 delayBefore = 0;
    UInt32 delayBetween = 0;
    UInt16 amount = kDefaultAmount;
};

// The record is looked up from the control at each entry. After DisposeBox has cleared the
// control's data handle, data comes back null, and callers take that as a box without state.
ScrollTextBoxGlobals GlobalsOf(ControlRef inControl, SInt16 inMessage = 0, PxRefCon inParam = 0)
{
    return { inControl, inMessage, inParam,
        reinterpret_cast<ScrollTextBoxPrivateData>(GetControlDataHandle(inControl)) };
}

CreationSettings ReadCreationSettings(Collection inCollection)
{
    CreationSettings settings;
    settings.contentID = READ_CREATION_ITEM(SInt16, inCollection, kContentItem).value_or(0);
    settings.autoScroll = READ_CREATION_ITEM(Boolean, inCollection, kAutoScrollItem).value_or(false);
    settings.delayBefore = READ_CREATION_ITEM(UInt32, inCollection, kDelayBeforeItem).value_or(0);
    settings.delayBetween = READ_CREATION_ITEM(UInt32, inCollection, kDelayBetweenItem).value_or(0);
    settings.amount = READ_CREATION_ITEM(UInt16, inCollection, kAmountItem).value_or(kDefaultAmount);
    return settings;
}

bool IsActiveBox(ControlRef inControl)
{
    return GetControlHilite(inControl) < kFirstInactiveHilite;
}

Rect BoundsOf(ControlRef inControl)
{
    Rect bounds {};
    GetLocalBounds(inControl, bounds);
    return bounds;
}

/// Points the record at the current port for the scope.
class [[nodiscard]] RecordPort {
public:
    // Takes whatever port is current at this moment, so the port and its origin must be set up
    // before this object is made. TextEdit draws into the record's inPort, not into the current
    // port. The record must outlive the object, whose destructor writes to it.
    explicit RecordPort(TEHandle inRecord)
        : fRecord(inRecord)
        , fSaved(std::exchange((**inRecord).inPort, GetSkGlobalsThePort()))
    {
    }
    RecordPort(const RecordPort&) = delete;
    ~RecordPort() { (**fRecord).inPort = fSaved; }

private:
    TEHandle fRecord;
    GrafPtr fSaved;
};

// Text, layout and the scroll bar.

void LoadTextAndStyle(const ScrollTextBoxGlobals& inGlobals, SInt16 inID)
{
    // A resource that is not found leaves that part of the record as it was. The text goes in
    // before the styles, because the style scrap is applied to the range from 0 to the new text's
    // length.
    const TEHandle record = inGlobals.Data().text;
    if (const Handle text = GetResource(kTextResource, inID)) {
        const SInt8 state = HGetState(text);
        // TESetText gets a bare pointer into the handle and may allocate memory, which could move
        // an unlocked block. The saved state puts the former lock setting back.
        HLock(text);
        TESetText(*text, static_cast<SInt32>(GetHandleSize(text)), record);
        HSetState(text, state);
        // The record holds its own copy of the characters by now, so the resource can go.
        ReleaseResource(text);
    }
    if (const Handle style = GetResource(kStyleResource, inID)) {
        const SInt8 state = HGetState(style);
        HLock(style);
        const auto* bytes = reinterpret_cast<const UInt8*>(*style);
        const StScrpHandle scrap = UnflattenStyleScrap(ByteSpan(bytes, static_cast<size_t>(GetHandleSize(style))));
        HSetState(style, state);
        ReleaseResource(style);
        if (scrap != nullptr) {
            // The false argument suppresses redrawing. The caller has to lay the text out again
            // and have the box drawn, as the contents tag in SetData does.
            TEUseStyleScrap(0, (**record).teLength, scrap, false, record);
            DisposeHandle(reinterpret_cast<Handle>(scrap));
        }
    }
}

// Fits the bar to the text's current layout and keeps the relative position. If the bar stood at
// 50 of 200 and the text is now 500 high in a view of 100, the maximum becomes 400 and the value
// 0.25 * 400 = 100. The line breaks must be up to date, since the height is taken from the
// record's lines.
void RecalculateScrollBarNumbers(const ScrollTextBoxGlobals& inGlobals)
{
    const ControlRef bar = inGlobals.Data().scrollBar;
    const TEHandle record = inGlobals.Data().text;
    const SInt32 maximum = GetControl32BitMaximum(bar);
    // A maximum of 0, as for text exactly as high as the view, has no position to keep. The
    // fraction is then 0 and nothing is divided by zero.
    const float fraction = maximum != 0 ? static_cast<float>(GetControl32BitValue(bar)) / maximum : 0.0f;
    const SInt32 viewHeight = (**record).viewRect.bottom - (**record).viewRect.top;
    const SInt32 newMaximum = TEGetHeight((**record).nLines, 1, record) - viewHeight;
    const auto newValue = static_cast<SInt32>(static_cast<float>(newMaximum) * fraction);
    // The maximum is set before the value, because a control limits its value to the range it has
    // at that moment.
    SetControl32BitMaximum(bar, newMaximum);
    SetControl32BitValue(bar, newValue);
    SetControlViewSize(bar, viewHeight);
}

/// In the box's own coordinates, which are those of its subviews' frames in either kind of window.
Rect ScrollBarBounds(ControlRef inControl, SInt16 inOutset)
{
    // A positive outset enlarges the box's rectangle before the bar's strip is cut from its right
    // side, and a negative one shrinks it. MakeScrollBar passes -1 for the provisional bounds,
    // SyncToControlHandle passes 1 for the final ones.
    Rect bounds = BoundsOf(inControl);
    InsetRect(&bounds, static_cast<SInt16>(-inOutset), static_cast<SInt16>(-inOutset));
    bounds.left = static_cast<SInt16>(bounds.right - kScrollBarWidth);
    return bounds;
}

// Called at layout and again at each drawing, since a box can change its activity while its
// bounds, and so its layout, stay the same.
void UseModeOfActivity(const ScrollTextBoxGlobals& inGlobals)
{
    (**inGlobals.Data().text).txMode = IsActiveBox(inGlobals.control) ? kTextModeNormal : kTextModeGrayish;
}

// Lays the text and the bar out for the control's present bounds. inForce is for cases where the
// bounds have not changed but the layout must be redone: the first layout, new contents and the
// return to the start.
void SyncToControlHandle(const ScrollTextBoxGlobals& inGlobals, bool inForce)
{
    const Rect bounds = BoundsOf(inGlobals.control);
    // Leaving early also preserves the scrolled position, because the code below puts destRect
    // back at the top of the view. Step comes through here each time, and without this test the
    // animated text would jump back to its start at every step.
    if (!inForce && EqualRect(&bounds, &inGlobals.Data().lastControlRect))
        return;
    const TEHandle record = inGlobals.Data().text;
    const ControlRef bar = inGlobals.Data().scrollBar;
    Rect textRect = bounds;
    if (bar != nullptr)
        textRect.right = static_cast<SInt16>(textRect.right - kScrollBarInset);
    InsetRect(&textRect, 1, 1);
    (**record).destRect = textRect;
    (**record).viewRect = textRect;
    // The line breaks depend on the width of destRect, so they are computed after it is set and
    // before the bar's numbers are derived from the line count.
    TECalText(record);
    if (bar != nullptr) {
        const Rect barBounds = ScrollBarBounds(inGlobals.control, 1);
        SetControlBounds(bar, &barBounds);
        RecalculateScrollBarNumbers(inGlobals);
        // Puts the text back where the bar says it is: with a value of 30, destRect starts 30
        // pixels above the view. Without a bar the text stays at its start.
        OffsetRect(&(**record).destRect, 0, static_cast<SInt16>(-GetControl32BitValue(bar)));
    }
    UseModeOfActivity(inGlobals);
    inGlobals.Data().lastControlRect = bounds;
}

// Moves the text by the difference between its present offset and the bar's value. If 30 pixels
// are scrolled away and the bar says 40, the distance is 30 - 40 = -10 and the text moves up by
// 10.
void ScrollTextToBar(const ScrollTextBoxGlobals& inGlobals)
{
    const TEHandle record = inGlobals.Data().text;
    const SInt32 value = GetControl32BitValue(inGlobals.Data().scrollBar);
    const SInt32 scrolled = (**record).viewRect.top - (**record).destRect.top;
    const NormalPen pen;
    TEPinScroll(0, static_cast<SInt16>(scrolled - value), record);
}

// The bar's action procedure, called repeatedly while a part is held down. It receives just the
// bar and finds the box as the bar's super control, which is why MakeScrollBar must embed the bar
// in the box.
void ScrollTrackProc(ControlRef inBar, ControlPartCode inPart)
{
    ControlRef box = nullptr;
    PX_REQUIRE(GetSuperControl(inBar, &box) == noErr && box != nullptr, "CantGetScrollTextBox");
    const ScrollTextBoxGlobals globals = GlobalsOf(box);
    PX_REQUIRE(globals.data != nullptr, "NoPrivateData");
    // The order matters: first the window's port, then the box's origin in it, then the record,
    // which adopts the port that is current. The destructors undo this in reverse.
    const SavedPort port(GetWindowPort(GetControlOwner(box)));
    const FieldOrigin origin(box);
    const RecordPort recordPort(globals.Data().text);
    // While the indicator is dragged the bar already carries its new value, and the text just has
    // to follow. For the other parts the new value is computed here.
    if (inPart != kViewPartIndicator) {
        SInt32 value = GetControl32BitValue(inBar);
        // The view size is the text view's height, set by RecalculateScrollBarNumbers, so a page
        // step moves by one full view.
        const SInt32 page = GetControlViewSize(inBar);
        switch (inPart) {
        case kViewPartUpButton: value -= kArrowStep; break;
        case kViewPartDownButton: value += kArrowStep; break;
        case kViewPartPageUp: value -= page; break;
        case kViewPartPageDown: value += page; break;
        default: break;
        }
        // Text lower than its view gives a negative height difference. Raising the upper limit to
        // at least 0 keeps the range valid for std::clamp, which requires the lower limit not to
        // exceed the upper.
        SetControl32BitValue(inBar, std::clamp<SInt32>(value, 0, std::max<SInt32>(0, GetControl32BitMaximum(inBar))));
    }
    ScrollTextToBar(globals);
}

// The animation.

void SyncScrollTextBoxAnimationTimer(const ScrollTextBoxGlobals& inGlobals, bool inStart)
{
    ScrollTextBoxPrivateDataRec& data = inGlobals.Data();
    // The old timer goes first in every case, so a box has at most one, and a changed delay takes
    // effect through the new timer's interval.
    if (const EventLoopTimerRef timer = std::exchange(data.animationTimer, nullptr))
        RemoveEventLoopTimer(timer);
    if (!inStart || !data.autoScroll || !data.animate) {
        // Clearing the flag is what lets the animation resume: the next DrawBox finds it false,
        // sets it and calls this function again.
        data.hasDrawnNormally = false;
        return;
    }
    // The box has not been drawn since the last stop. Instead of a timer it gets a redraw request,
    // and DrawBox then comes back here with the flag set.
    if (!data.hasDrawnNormally) {
        InvalidateControl(inGlobals.control);
        return;
    }
    const EventTimerInterval interval = TicksToEventTime(std::max(data.delayBetweenAutoScroll, kShortestStepTicks));
    EventLoopTimerRef timer = nullptr;
    // The timer fires at once and then at each interval. The wait before the text first moves is
    // not part of the timer; ScrollTextBoxNow keeps it in autoScrollTime. The control is the
    // timer's user data, so the timer has to be removed before the box's state goes.
    PX_VERIFY(InstallEventLoopTimer(
                  GetMainEventLoop(), 0.0, interval, ScrollTextBoxAnimationTimer, inGlobals.control, &timer),
        "CantInstallAnimationTimer");
    inGlobals.Data().animationTimer = timer;
}

// Returns the text from its end to its start. The forced layout puts destRect back on the view,
// and the two cleared times make the next timer call begin a full before-delay again.
void SnapBack(const ScrollTextBoxGlobals& inGlobals)
{
    SyncToControlHandle(inGlobals, true);
    const NormalPen pen;
    const Rect bounds = BoundsOf(inGlobals.control);
    TEUpdate(&bounds, inGlobals.Data().text);
    inGlobals.Data().autoScrollTime = 0;
    inGlobals.Data().snapBackTime = 0;
}

void Step(const ScrollTextBoxGlobals& inGlobals, UInt32 inNow)
{
    // Picks up a resize since the last step. With unchanged bounds it does nothing and the
    // scrolled position stays.
    SyncToControlHandle(inGlobals, false);
    const TEHandle record = inGlobals.Data().text;
    {
        const NormalPen pen;
        // TEPinScroll stops at the end of the text, so comparing the top before and after shows
        // whether the end has been reached. Text 250 high in a view of 100 can move 150 pixels in
        // all; the next step leaves the top where it was.
        const SInt16 top = (**record).destRect.top;
        TEPinScroll(0, static_cast<SInt16>(-inGlobals.Data().autoScrollAmount), record);
        ScrollTextBoxPrivateDataRec& data = inGlobals.Data();
        const bool moved = (**record).destRect.top != top;
        // Text that fits its view does not move either, but it still stands at its start and needs
        // no return. Otherwise the first step without movement sets the return time, and later
        // ones leave it alone, so the deadline is not pushed back.
        const bool atStart = (**record).destRect.top == (**record).viewRect.top;
        if (moved || atStart)
            data.snapBackTime = 0;
        else if (data.snapBackTime == 0)
            data.snapBackTime = inNow + data.delayBeforeAutoScroll;
    }
    inGlobals.Data().autoScrollTime = inNow + inGlobals.Data().delayBetweenAutoScroll;
}

// Decides what is due at this timer call. With a before-delay of 60 and a between-delay of 3, a
// first call at tick 1000 sets the time to 1060. The text then moves at the first call from 1060
// on, and again 3 ticks or more after each step.
void ScrollTextBoxNow(const ScrollTextBoxGlobals& inGlobals)
{
    // An inactive box scrolls on as an active one does, only in grey: its activity is no condition of a step.
    PX_CHECK(inGlobals.Data().autoScroll);
    PX_CHECK(IsControlVisible(inGlobals.control));
    const UInt32 now = TickCount();
    ScrollTextBoxPrivateDataRec& data = inGlobals.Data();
    // A before-delay of 0 keeps the text still, although the timer runs on. With the time cleared,
    // a delay set later is waited for in full.
    if (data.delayBeforeAutoScroll == 0) {
        data.autoScrollTime = 0;
        return;
    }
    // Zero means that no wait has begun: at the start of the animation and after each return to
    // the start.
    if (data.autoScrollTime == 0) {
        data.autoScrollTime = now + data.delayBeforeAutoScroll;
        return;
    }
    if (now >= data.autoScrollTime)
        Step(inGlobals, now);
    if (inGlobals.Data().snapBackTime != 0 && now >= inGlobals.Data().snapBackTime)
        SnapBack(inGlobals);
}

/// Runs one step where the box shows; false when nothing of it shows.
bool StepWhereVisible(const ScrollTextBoxGlobals& inGlobals)
{
    // Kept for the process; a region that memory was too short for is made at the next step.
    static std::atomic<RgnHandle> sAggregateClip;
    const RgnHandle aggregateClip = KeptOnceFound(sAggregateClip, NewRgn, DisposeRgn);
    PX_REQUIRE(aggregateClip != nullptr, "CantMakeRegion", false);
    const WindowRef window = GetControlOwner(inGlobals.control);
    const SavedPort port(GetWindowPort(window));
    // The clip region and the control's bounds are compared with the port's origin at 0, 0. The
    // former origin is remembered here and set again before the function returns.
    Rect portBounds {};
    GetPortBounds(GetWindowPort(window), &portBounds);
    SetOrigin(0, 0);
    Boolean hasClip = false;
    bool ran = false;
    Rect windowBounds {};
    GetControlBounds(inGlobals.control, &windowBounds);
    // The step runs if the box has no aggregate clip or if its rectangle touches that clip. If the
    // clip cannot be had, the result is false as well, and the caller stops the animation.
    if (_CopyControlAggregateClipRegion(inGlobals.control, aggregateClip, &hasClip) == noErr
        && (!hasClip || RectInRgn(&windowBounds, aggregateClip))) {
        // These objects live in the inner block, so the box's origin and the clip are already
        // undone when the port's own origin is restored below.
        const FieldOrigin origin(inGlobals.control);
        const RecordPort recordPort(inGlobals.Data().text);
        const SavedClip clip;
        const Rect bounds = BoundsOf(inGlobals.control);
        // Scrolling repaints the text directly, outside a normal drawing of the window, so it is
        // confined to the box.
        ClipRect(&bounds);
        ScrollTextBoxNow(inGlobals);
        ran = true;
    }
    SetOrigin(portBounds.left, portBounds.top);
    return ran;
}

// Messages.

void DisposeBox(const ScrollTextBoxGlobals& inGlobals)
{
    ScrollTextBoxPrivateDataRec& data = inGlobals.Data();
    if (const ControlRef bar = std::exchange(data.scrollBar, nullptr); bar != nullptr && IsValidControlHandle(bar)) {
        // The action is taken off first, so that the bar cannot call ScrollTrackProc for a box
        // that is being dismantled.
        SetControlAction(bar, nullptr);
        DisposeControl(bar);
    }
    if (const TEHandle text = std::exchange(inGlobals.Data().text, nullptr))
        TEDispose(text);
    // The timer's callback reads the record, so the timer is removed before the record is freed.
    // Clearing the control's data handle afterwards makes later messages find no state.
    SyncScrollTextBoxAnimationTimer(inGlobals, false);
    DisposeHandle(reinterpret_cast<Handle>(inGlobals.data));
    SetControlDataHandle(inGlobals.control, nullptr);
}

OSStatus MakeScrollBar(const ScrollTextBoxGlobals& inGlobals)
{
    // Provisional bounds and range. The forced layout at the end of HandleInitializeCore sets the
    // real ones, and the value 0 of 1 given here makes it start at the top.
    const Rect barBounds = ScrollBarBounds(inGlobals.control, -1);
    ControlRef bar = nullptr;
    if (CreateScrollBarControl(GetControlOwner(inGlobals.control), &barBounds, 0, 0, 1, 0, true, nullptr, &bar) != noErr
        || bar == nullptr) {
        PX_REPORT("err == noErr", "cantCreateScrollBar", memFullErr);
        return memFullErr;
    }
    // Stored before anything else can fail, so that DisposeBox finds the bar and disposes of it.
    inGlobals.Data().scrollBar = bar;
    PX_TRY(EmbedControl(bar, inGlobals.control), "cantEmbedScrollBar");
    SetControlAction(bar, ScrollTrackProc);
    PX_REQUIRE(GetControlAction(bar) == ScrollTrackProc, "cantCreateTrackProc", OSStatus { memFullErr });
    return noErr;
}

OSStatus HandleInitializeCore(ScrollTextBoxGlobals& ioGlobals, const CreationSettings& inSettings)
{
    // The record comes first, because the steps below store what they make in it and DisposeBox
    // needs it to clean up after a failure.
    ioGlobals.data = NewPrivateRecord<ScrollTextBoxPrivateDataRec>(ioGlobals.control);
    PX_REQUIRE(ioGlobals.data != nullptr, "cantAllocatePrivateData", OSStatus { memFullErr });
    const Rect bounds = BoundsOf(ioGlobals.control);
    const TEHandle text = TEStyleNew(&bounds, &bounds);
    if (text == nullptr) {
        PX_REPORT("text != NULL", "cantAllocateText", memFullErr);
        DisposeBox(ioGlobals);
        return memFullErr;
    }
    ioGlobals.Data().text = text;
    TEFeatureFlag(teFeatureWhiteBackground, kTEFeatureSet, text);
    ioGlobals.Data().animate = true;
    ioGlobals.Data().autoScroll = inSettings.autoScroll;
    // A box has either a bar or the animation settings, not both. No timer is started here; the
    // first DrawBox does that.
    if (!inSettings.autoScroll) {
        if (const OSStatus status = MakeScrollBar(ioGlobals); status != noErr) {
            DisposeBox(ioGlobals);
            return status;
        }
    } else {
        ioGlobals.Data().delayBeforeAutoScroll = inSettings.delayBefore;
        ioGlobals.Data().delayBetweenAutoScroll = inSettings.delayBetween;
        ioGlobals.Data().autoScrollAmount = inSettings.amount;
    }
    // The contents must be in place before the forced layout, which measures the lines and sets
    // the bar's range from them.
    LoadTextAndStyle(ioGlobals, inSettings.contentID);
    SyncToControlHandle(ioGlobals, true);
    return noErr;
}

void DrawBox(const ScrollTextBoxGlobals& inGlobals)
{
    GrafPtr port = nullptr;
    Rect area {};
    if (!ControlIsVisible(inGlobals.control, &port, &area))
        return;
    if (!inGlobals.Data().hasDrawnNormally) {
        // Set before the call, which would otherwise only ask for another drawing. In a box
        // without auto-scroll the call clears the flag again and installs nothing.
        inGlobals.Data().hasDrawnNormally = true;
        SyncScrollTextBoxAnimationTimer(inGlobals, true);
    }
    const NormalPen pen;
    EraseRect(&area);
    DrawThemeEditTextFrame(&area, IsActiveBox(inGlobals.control) ? kThemeStateActive : kThemeStateInactive);
    const TEHandle record = inGlobals.Data().text;
    // The record draws into the port found above for the time of this drawing. Nothing between
    // here and the last line returns early, so the old port is put back.
    const GrafPtr oldPort = std::exchange((**record).inPort, port);
    SyncToControlHandle(inGlobals, false);
    UseModeOfActivity(inGlobals);
    NormalizeColorAndPen();
    TEUpdate(&area, record);
    (**inGlobals.Data().text).inPort = oldPort;
}

OSStatus GetData(const ScrollTextBoxGlobals& inGlobals, ControlDataAccessRec& ioAccess)
{
    const ScrollTextBoxPrivateDataRec& data = inGlobals.Data();
    switch (ioAccess.tag) {
    case kControlScrollTextBoxDelayBeforeAutoScrollTag: return AnswerValue(ioAccess, data.delayBeforeAutoScroll);
    case kControlScrollTextBoxDelayBetweenAutoScrollTag: return AnswerValue(ioAccess, data.delayBetweenAutoScroll);
    case kControlScrollTextBoxAutoScrollAmountTag: return AnswerValue(ioAccess, data.autoScrollAmount);
    case kControlScrollTextBoxAnimatingTag: return AnswerValue(ioAccess, Boolean { data.animate });
    case kControlKindTag:
        return AnswerValue(ioAccess, ControlKind { kControlKindSignatureOrvel, kControlKindScrollingTextBox });
    // The contents can be set but not read back, and whether the box scrolls by itself is fixed at
    // creation: neither has a case here.
    default: return kDataNotSupportedErr;
    }
}

/// Stores a value of the access's size, then does what follows a change.
template<typename Value, typename Then>
OSStatus Store(const ControlDataAccessRec& inAccess, Value& outValue, Then inThen)
{
    // A value of the wrong size changes nothing, and inThen does not run.
    const auto value = GivenValue<Value>(inAccess);
    if (!value)
        return kDataSizeMismatchErr;
    outValue = *value;
    inThen();
    return noErr;
}

OSStatus SetData(const ScrollTextBoxGlobals& inGlobals, const ControlDataAccessRec& inAccess)
{
    ScrollTextBoxPrivateDataRec& data = inGlobals.Data();
    // A running timer keeps the interval it was installed with, so changed settings need a new
    // one. The same call stops the animation when animate has been set to false.
    const auto restart = [&] { SyncScrollTextBoxAnimationTimer(inGlobals, true); };
    switch (inAccess.tag) {
    case kControlScrollTextBoxDelayBeforeAutoScrollTag: return Store(inAccess, data.delayBeforeAutoScroll, restart);
    case kControlScrollTextBoxDelayBetweenAutoScrollTag: return Store(inAccess, data.delayBetweenAutoScroll, restart);
    // Each step reads the amount afresh, so the timer can stay as it is.
    case kControlScrollTextBoxAutoScrollAmountTag: return Store(inAccess, data.autoScrollAmount, [] {});
    case kControlScrollTextBoxAnimatingTag: {
        const auto animate = GivenValue<Boolean>(inAccess);
        if (!animate)
            return kDataSizeMismatchErr;
        inGlobals.Data().animate = *animate != 0;
        restart();
        return noErr;
    }
    case kControlScrollTextBoxContentsTag: {
        const auto id = GivenValue<SInt16>(inAccess);
        if (!id)
            return kDataSizeMismatchErr;
        LoadTextAndStyle(inGlobals, *id);
        // Forced, because new contents leave the bounds unchanged and the layout would otherwise
        // be skipped.
        SyncToControlHandle(inGlobals, true);
        InvalidateControl(inGlobals.control);
        return noErr;
    }
    default: return kDataNotSupportedErr;
    }
}

void PrintDebugInfo(const ScrollTextBoxGlobals& inGlobals)
{
    const ScrollTextBoxPrivateDataRec& data = inGlobals.Data();
    std::fprintf(stderr, " Scroll Text Box\n");
    std::fprintf(stderr, " Auto Scroll?:       %s\n", data.autoScroll ? "Yes" : "No");
    std::fprintf(stderr, " Delay Before Auto Scroll: %ld\n", static_cast<long>(data.delayBeforeAutoScroll));
    std::fprintf(stderr, " Delay Between Auto Scroll: %ld\n", static_cast<long>(data.delayBetweenAutoScroll));
    std::fprintf(stderr, " Auto Scroll Amount: %d\n", data.autoScrollAmount);
}

/// The bounds and the frame drawn around them. The frame lies outside the bounds, and hiding the box erases only its
/// region: without the frame's outset, a hidden box would leave its frame on the window.
void ControlRegion(const ScrollTextBoxGlobals& inGlobals, RgnHandle ioRegion)
{
    Rect bounds = BoundsOf(inGlobals.control);
    SInt32 outset = 0;
    GetThemeMetric(kThemeMetricEditTextFrameOutset, &outset);
    InsetRect(&bounds, static_cast<SInt16>(-outset), static_cast<SInt16>(-outset));
    RectRgn(ioRegion, &bounds);
}

// Handles the messages that need the record; ScrollTextBoxCDEF comes here only when data is not
// null.
PxRefCon AnswerWithData(ScrollTextBoxGlobals& ioGlobals, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    switch (inMessage) {
    case kControlMsgDraw: DrawBox(ioGlobals); return 0;
    case kCalcRegionsMessage:
        if (inParam > 0)
            ControlRegion(ioGlobals, reinterpret_cast<RgnHandle>(inParam));
        return 0;
    case kControlMsgCalcControlRegion: ControlRegion(ioGlobals, reinterpret_cast<RgnHandle>(inParam)); return 0;
    case kControlMsgDispose: DisposeBox(ioGlobals); return 0;
    case kControlMsgGetFeatures: return PxRefCon { kScrollTextBoxFeatures };
    case kControlMsgSetData: return SetData(ioGlobals, *reinterpret_cast<ControlDataAccessRec*>(inParam));
    case kControlMsgGetData: return GetData(ioGlobals, *reinterpret_cast<ControlDataAccessRec*>(inParam));
    case kDebugInfoMessage: PrintDebugInfo(ioGlobals); return 0;
    default: return 0;
    }
}

}

void ScrollTextBoxAnimationTimer(EventLoopTimerRef, void* inControl)
{
    const ScrollTextBoxGlobals globals = GlobalsOf(static_cast<ControlRef>(inControl));
    // Without a record there is nothing to step, and no timer reference to clear either.
    if (globals.data == nullptr)
        return;
    const WindowRef window = GetControlOwner(globals.control);
    const bool showing = globals.Data().hasDrawnNormally && IsControlVisible(globals.control) && window != nullptr
        && IsWindowVisible(window);
    // Stopping clears hasDrawnNormally, so a hidden box costs no timer calls and the drawing that
    // shows it again restarts the animation.
    if (!showing || !StepWhereVisible(globals))
        SyncScrollTextBoxAnimationTimer(globals, false);
}

PxRefCon ScrollTextBoxCDEF(SInt16, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    ScrollTextBoxGlobals globals = GlobalsOf(inControl, inMessage, inParam);
    // Initialization and the support test are answered before the record is looked at, since a new
    // control has none yet.
    if (inMessage == kControlMsgInitialize) {
        const CreationSettings settings = ReadCreationSettings(reinterpret_cast<Collection>(inParam));
        return HandleInitializeCore(globals, settings);
    }
    if (inMessage == kControlMsgTestNewMsgSupport)
        return kControlSupportsNewMessages;
    if (globals.data != nullptr)
        return AnswerWithData(globals, inMessage, inParam);
    // Data access without a record returns an error, so that a caller does not take the 0 returned
    // below for success.
    if (inMessage == kControlMsgSetData || inMessage == kControlMsgGetData) {
        PX_REPORT("globals.data != NULL", "NoPrivateData", memFullErr);
        return memFullErr;
    }
    PX_CHECK_AS(
        inMessage != kControlMsgDraw && inMessage != kControlMsgDispose, "globals.data != NULL", "NoPrivateData");
    return 0;
}

OSStatus CreateScrollingTextBoxControl(WindowRef inWindow, const Rect* inBounds, SInt16 inContentResID,
    Boolean inAutoScroll, UInt32 inDelayBeforeAutoScroll, UInt32 inDelayBetweenAutoScroll, UInt16 inAutoScrollAmount,
    ControlRef* outControl)
try {
    const Collection collection = NewCollection();
    PX_REQUIRE(collection != nullptr, "cantCreateCollection", OSStatus { memFullErr });
    // Disposes of the collection on every way out. The definition procedure copies the settings
    // into its own structure while it initializes, so nothing refers to the collection afterwards.
    const ScopeExit dispose([collection] { DisposeCollection(collection); });
    const Boolean autoScroll = inAutoScroll;
    // The given size is stored with the item and has to be that of the type ReadCreationSettings
    // asks for under the same tag.
    const auto add = [collection](OSType inTag, SInt32 inSize, const void* inData) {
        return AddCollectionItem(collection, inTag, kCreationItemID, inSize, inData);
    };
    PX_TRY(add(kContentItem, sizeof(inContentResID), &inContentResID), "cantAddCollectionItem");
    PX_TRY(add(kAutoScrollItem, sizeof(autoScroll), &autoScroll), "cantAddCollectionItem");
    PX_TRY(add(kDelayBeforeItem, sizeof(inDelayBeforeAutoScroll), &inDelayBeforeAutoScroll), "cantAddCollectionItem");
    PX_TRY(
        add(kDelayBetweenItem, sizeof(inDelayBetweenAutoScroll), &inDelayBetweenAutoScroll), "cantAddCollectionItem");
    PX_TRY(add(kAmountItem, sizeof(inAutoScrollAmount), &inAutoScrollAmount), "cantAddCollectionItem");
    const ControlDefSpec definition { kControlDefProcPtr, { ScrollTextBoxCDEF } };
    PX_TRY(CreateCustomControl(inWindow, inBounds, &definition, collection, outControl), "cantCreateCustomControl");
    return noErr;
}
PX_CATCH(memFullErr)
