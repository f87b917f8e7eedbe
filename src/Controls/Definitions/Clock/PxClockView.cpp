// The clock view: its creation, archiving, tagged data, its date and time, and the timer of a live clock.

#include "Controls/Definitions/Clock/PxClockView.h"

#include "Support/CallGuard.h"
#include "TBObjects/PxObjectClass.h"

#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

namespace {

// Keeps a date or time, answers and takes it as tagged data, and lets a live clock follow the
// system's time. Creation and unarchiving both settle the type and the flags before the base view
// starts, then meet in InitializeCommon. The type decides which fields of fDateTime are read,
// written and compared, so a new type has to be added to each of those switches. For a live clock,
// SyncClockAnimationTimer installs, realigns or removes one event loop timer, whose callback
// copies the current time and asks for a redraw. The timer waits until fHasDrawnNormally is set,
// and removing it clears that flag again.
constexpr EventParamName kEventParamClockType = 'ccty';
constexpr EventParamName kEventParamClockFlags = 'ccfl';

/// The flags of a font style that the clock keeps: its colours, mode and alignment are its own.
constexpr SInt16 kStyleLimitMask = kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask
    | kControlUseThemeFontIDMask | kControlAddFontSizeMask | kControlAddToMetaFontMask;

constexpr ArchiveKey<SInt16> kClockTypeKey { "PxClockType", PX_KEY_LABELS("PxClockView", "ClockType") };
constexpr ArchiveKey<SInt16> kClockFlagsKey { "PxClockFlags", PX_KEY_LABELS("PxClockView", "ClockFlags") };

constexpr SInt16 kSecondsPerMinute = 60;
constexpr SInt16 kMinutesPerHour = 60;
constexpr SInt16 kLastHour = 23;
constexpr SInt32 kMinutesPerDay = 24 * kMinutesPerHour;
constexpr EventTime kSecondInterval = 1;
constexpr EventTime kMinuteInterval = kSecondsPerMinute;
// Event times count in seconds: 1440 minutes of 60 seconds make 86400.
constexpr EventTime kDayInterval = kMinutesPerDay * kSecondsPerMinute;

LongDateRec Now()
{
    // The count is unsigned, so widening it to LongDateTime keeps a value above 2147483647
    // positive.
    UInt32 seconds = 0;
    GetDateTime(&seconds);
    const LongDateTime wide = seconds;
    LongDateRec date {};
    LongSecondsToDate(&wide, &date);
    return date;
}

}

PxClockView::PxClockView(PxObjectRef inRef)
    : PxFocusableView(inRef)
{
    ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling, 0);
}

PxClockView::~PxClockView()
{
    // The timer holds a bare pointer to this view, so it must be gone before the view is.
    SyncClockAnimationTimer(false);
}

KyStringRef PxClockView::GetClassID()
{
    return RegisteredBuiltInClassID<PxClockView, PxView>(KYSTR("orvel.PxClock"), "PxClockView");
}

OSStatus PxClockView::Initialize(EventRef inEvent)
{
    fKind = kControlClockTypeHourMinute;
    ReadParam(inEvent, kEventParamClockType, fKind);
    ControlClockFlags flags = 0;
    ReadParam(inEvent, kEventParamClockFlags, flags);
    // The public flags become the internal flag word here, before the base view initializes and
    // asks GetBehaviors. A live, display-only clock gets kClockNoEdit and kClockIsLive, that is 2
    // + 8 = 10.
    fFlags = (flags & kControlClockFlagDisplayOnly) != 0 ? kClockNoEdit : kClockIsEditable;
    if ((flags & kControlClockFlagLive) != 0)
        fFlags |= kClockIsLive;
    PX_TRY(PxView::Initialize(inEvent), "CantInitBaseClass");
    return InitializeCommon();
}

OSStatus PxClockView::InitializeCommon()
{
    SetArchivingIgnored(false);
    fAnimate = IsLive();
    // Encode writes the type, the flags and the font style but no date, so a restored clock also
    // starts at the current time. A live one starts animating again even if its animation was off
    // when it was archived.
    fDateTime = Now();
    InitializeYearInput();
    return noErr;
}

OSStatus PxClockView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    // The base view asks for the behaviours, which follow the type and the flags: they come first.
    PX_PROPAGATE(ArchiveReader(inArchive).Get(kClockTypeKey, fKind).Get(kClockFlagsKey, fFlags).Status());
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxClockView_CantInitializePxView");
    ArchiveReader reader(inArchive);
    GetFontStyle(reader, fStyle, "PxClockView_CantDecodeFontStyle");
    PX_PROPAGATE(reader.Status());
    return InitializeCommon();
}

OSStatus PxClockView::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxClockView_CantEncodeSuperClass");
    ArchiveWriter writer(inArchive);
    // The flags go out in the internal layout, not as the public creation flags. Renumbering the
    // kClock bits would therefore change the meaning of existing archives.
    writer.PutUnless(kClockTypeKey, SInt16(fKind), 0).PutUnless(kClockFlagsKey, SInt16(fFlags), 0);
    PutFontStyle(writer, fStyle, "PxClockView_CantEncodeFontStyleData");
    return writer.Status();
}

void PxClockView::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxClockView");
        ioLog.WriteProperty(
            "Type", "%s", NameAt(fKind, { "Hour, Minute", "Hour, Minute, Second", "Month, Day, Year", "Month, Year" }));
        DisplayDebugInfoForControlFontStyleRec(fStyle, UsesWindowFont(*this), ioLog);
    }
    PxView::PrintDebugInfo(ioLog);
}

UInt32 PxClockView::GetBehaviors()
{
    UInt32 behaviors = PxView::GetBehaviors() | kPxViewIsMadeForCompositing | kControlSupportsCalcBestRect;
    if (!IsDisplayOnly())
        behaviors |= kControlSupportsFocus | kControlGetsFocusOnClick;
    if (IsLive())
        behaviors |= kControlIdlesWithTimer;
    return behaviors;
}

OSStatus PxClockView::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    const PxClockViewDrawPrep prep(*this);
    switch (inTag) {
    // The size is stored before anything else, so a null buffer serves as a size query. With a
    // buffer, GetClockTime fills the fields of the clock's type and leaves the others as the
    // caller had them.
    case kControlClockLongDateTag: {
        StoreIfWanted(outSize, sizeof(LongDateRec));
        if (outBuffer == nullptr)
            return noErr;
        if (inSize != sizeof(LongDateRec))
            return kDataSizeMismatchErr;
        GetClockTime(static_cast<LongDateRec*>(outBuffer));
        return noErr;
    }
    case kControlClockAnimatingTag:
        if (!IsLive())
            return kDataNotSupportedErr;
        return AnswerData<Boolean>(fAnimate, inSize, outSize, outBuffer);
    case kControlFontStyleTag: return AnswerData(fStyle, inSize, outSize, outBuffer);
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    }
}

OSStatus PxClockView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    const PxClockViewDrawPrep prep(*this);
    switch (inTag) {
    case kControlClockLongDateTag:
        if (const auto status = SetWithoutBuffer<LongDateRec>(inSize, inData))
            return *status;
        return TakeAndSet<LongDateRec>(inSize, inData, [&](const LongDateRec& inTime) { SetClockTime(&inTime); });
    case kControlClockAnimatingTag:
        if (!IsLive())
            return kDataNotSupportedErr;
        if (const auto status = SetWithoutBuffer<Boolean>(inSize, inData))
            return *status;
        PX_PROPAGATE(TakeData(fAnimate, inSize, inData));
        // The sync looks at the new fAnimate: turned off, it removes the timer even though the
        // argument allows one; turned on, it invalidates or installs.
        SyncClockAnimationTimer(true);
        return noErr;
    case kControlFontStyleTag:
        if (const auto status = SetWithoutBuffer<ControlFontStyleRec>(inSize, inData))
            return *status;
        return TakeFontStyle(fStyle, inSize, inData, kStyleLimitMask);
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

// Copies the fields that the type shows and leaves the rest of the record alone. SetCurrentTime
// relies on this to lay the shown fields over a complete date.
void PxClockView::GetClockTime(LongDateRec* outTime) const
{
    PX_REQUIRE(outTime != NULL, "NullTime");
    const LongDateRec& d = fDateTime;
    switch (fKind) {
    case kControlClockTypeHourMinuteSecond: outTime->second = d.second; [[fallthrough]];
    case kControlClockTypeHourMinute:
        outTime->hour = d.hour;
        outTime->minute = d.minute;
        outTime->pm = d.pm;
        break;
    case kControlClockTypeMonthDayYear:
        outTime->day = d.day;
        outTime->dayOfWeek = d.dayOfWeek;
        outTime->dayOfYear = d.dayOfYear;
        outTime->weekOfYear = d.weekOfYear;
        [[fallthrough]];
    case kControlClockTypeMonthYear:
        outTime->era = d.era;
        outTime->year = d.year;
        outTime->month = d.month;
        break;
    }
}

// Stores the shown fields without marking the clock modified or sending an event. The timer comes
// through here, so that a live tick does not count as a change by the user; SetClockTime adds both
// effects.
void PxClockView::SetClockTimeInternal(const LongDateRec* inTime)
{
    PX_REQUIRE(inTime != NULL, "NullTime");
    LongDateRec& d = fDateTime;
    switch (fKind) {
    case kControlClockTypeHourMinute: d.pm = inTime->pm; [[fallthrough]];
    case kControlClockTypeHourMinuteSecond:
        d.hour = inTime->hour;
        d.minute = inTime->minute;
        if (fKind == kControlClockTypeHourMinuteSecond)
            d.second = inTime->second;
        break;
    case kControlClockTypeMonthDayYear: d.day = inTime->day; [[fallthrough]];
    case kControlClockTypeMonthYear:
        d.era = inTime->era;
        d.year = inTime->year;
        d.month = inTime->month;
        break;
    }
}

void PxClockView::SetClockTime(const LongDateRec* inTime)
{
    SetClockTimeInternal(inTime);
    SetModified(true, true);
}

// Compares no more than the type shows, which spares needless redraws: for hours and minutes,
// 10:15:20 equals 10:15:50. An unknown type compares as different.
bool PxClockView::AreTimesEqual(const LongDateRec& inFirst, const LongDateRec& inSecond) const
{
    const auto same = [&](auto inField) { return inFirst.*inField == inSecond.*inField; };
    switch (fKind) {
    case kControlClockTypeHourMinute:
        return same(&LongDateRec::hour) && same(&LongDateRec::minute) && same(&LongDateRec::pm);
    case kControlClockTypeHourMinuteSecond:
        return same(&LongDateRec::hour) && same(&LongDateRec::minute) && same(&LongDateRec::second);
    case kControlClockTypeMonthDayYear:
        return same(&LongDateRec::era) && same(&LongDateRec::year) && same(&LongDateRec::month)
            && same(&LongDateRec::day);
    case kControlClockTypeMonthYear:
        return same(&LongDateRec::era) && same(&LongDateRec::year) && same(&LongDateRec::month);
    default: return false;
    }
}

void PxClockView::SetModified(bool inModified, bool inSendChangedEvent)
{
    fModified = inModified;
    // Clearing the flag sends no event, whatever the second argument says.
    if (inModified && inSendChangedEvent)
        SendDateOrTimeChangedEvent();
}

void PxClockView::SendDateOrTimeChangedEvent()
{
    NewEvent event(kEventClassClock, kEventClockDateOrTimeChanged);
    PX_REQUIRE(event.Status() == noErr, "CantCreateEvent");
    event.With(kEventParamDirectObject, GetControlRef());
    PX_REQUIRE(event.Status() == noErr, "CantSetParameters");
    const OSStatus status = event.Notify(GetEventTarget());
    // A target without a handler for the event is an ordinary outcome, not a failure.
    PX_CHECK(status == noErr || status == eventNotHandledErr, "CantSendEvent");
}

// Sets the system clock from an edited view and does nothing if the view is unmodified. The
// current date is read first and the shown fields are laid over it. An hour and minute clock
// edited to 10:15 at 14:32:07 thus sets 10:15:07 on the same day.
void PxClockView::SetCurrentTime()
{
    if (!fModified)
        return;
    UInt32 seconds = 0;
    ReadDateTime(&seconds);
    const LongDateTime wide = seconds;
    LongDateRec date {};
    LongSecondsToDate(&wide, &date);
    GetClockTime(&date);
    const DateTimeRec classic { date.year, date.month, date.day, date.hour, date.minute, date.second, date.dayOfWeek };
    SetTime(&classic);
    SetModified(false, true);
}

LongDateTime PxClockView::Seconds() const
{
    LongDateTime seconds = 0;
    LongDateToSeconds(&fDateTime, &seconds);
    return seconds;
}

// Answers the seconds until the display next changes, and whether that is a partial period that
// has to be aligned. At 20 seconds past, an hour and minute clock gets 40 and true; on the full
// minute it gets 60 and false. A date clock at 22:30 gets (23 - 22) * 60 - 30 + 60 = 90 minutes,
// or 5400 seconds, and at 00:00 a whole day and false. Clocks with seconds keep the one-second
// default.
void PxClockView::CalculateNextClockTimerFireTime(EventTime* outInterval, bool* outNeedsSync) const
{
    PX_REQUIRE(outInterval != NULL && outNeedsSync != NULL, "NullResult");
    *outInterval = kSecondInterval;
    *outNeedsSync = false;
    const LongDateRec now = Now();
    if (fKind == kControlClockTypeHourMinute) {
        const SInt32 remaining = kSecondsPerMinute - now.second;
        *outNeedsSync = remaining != kSecondsPerMinute;
        *outInterval = *outNeedsSync ? EventTime(remaining) : kMinuteInterval;
    } else if (IsDate()) {
        const SInt32 remaining = (kLastHour - now.hour) * kMinutesPerHour - now.minute + kMinutesPerHour;
        *outNeedsSync = remaining != kMinutesPerDay;
        *outInterval = *outNeedsSync ? remaining * EventTime(kSecondsPerMinute) : kDayInterval;
    }
}

void PxClockView::SyncClockAnimationTimer(bool inAllowTimer)
{
    if (!inAllowTimer || !fAnimate) {
        if (fTimer != nullptr) {
            // The member is emptied before the removal is called, so a repeated stop finds nothing
            // to remove.
            PX_VERIFY(RemoveEventLoopTimer(std::exchange(fTimer, nullptr)));
            fHasDrawnNormally = false;
        }
        return;
    }
    // Without a normal draw behind it the clock asks to be drawn and installs nothing yet.
    if (!fHasDrawnNormally)
        return InvalidateWhole();

    EventTime interval = 0;
    bool needsSync = false;
    // The new timer fires at once and then at its full period, so the interval calculated here
    // goes unused; what counts is fNeedsSync, which makes the first firing come back for
    // alignment.
    if (fTimer == nullptr) {
        CalculateNextClockTimerFireTime(&interval, &needsSync);
        fNeedsSync = needsSync;
        EventTime period = kSecondInterval;
        if (fKind == kControlClockTypeHourMinute)
            period = kMinuteInterval;
        else if (IsDate())
            period = kDayInterval;
        PX_VERIFY(InstallEventLoopTimer(
            GetMainEventLoop(), kEventDurationNoWait, period, ClockAnimationTimer, this, &fTimer));
    } else if (fNeedsSync) {
        // Moves the next firing to the boundary. A minute clock started at 20 seconds past fires
        // again 40 seconds later; if that lands on the full minute, fNeedsSync turns false and the
        // period carries on alone.
        CalculateNextClockTimerFireTime(&interval, &needsSync);
        fNeedsSync = needsSync;
        PX_VERIFY(SetEventLoopTimerNextFireTime(fTimer, interval), "CantRescheduleTimer");
    }
}

void PxClockView::InvalidateWhole()
{
    if (IsCompositingEnabled())
        return Invalidate();
    const OwnedRegion structure;
    GetPartRegion(kControlStructureMetaPart, structure);
    InvalWindowRgn(GetWindowRef(), structure);
}

/// Whether it drew: only a view that has drawn, is shown, and is in a shown window does.
bool PxClockView::RedrawFromTimer()
{
    // A false answer makes the callback remove the timer, so a hidden clock does not go on waking
    // the event loop.
    if (!fHasDrawnNormally || !IsVisible() || !IsWindowVisible(GetWindowRef()))
        return false;
    const SavedPort savedPort(GetSkPort());
    const SavedDrawingState savedState(kDrawingStateOrigin | kDrawingStateClip);
    SetOrigin(0, 0);
    const Rect bounds = ToSkRect(GetBounds());
    ClipRect(&bounds);
    // While a field is selected the time stands still, so that a tick does not overwrite what is
    // being edited. The answer is still true, which keeps the timer running, as it is when the
    // time has not changed.
    if (fSelPart == kNoPartIndex) {
        const LongDateRec now = Now();
        if (!AreTimesEqual(now, fDateTime)) {
            SetClockTimeInternal(&now);
            if (IsCompositingEnabled())
                Invalidate();
            else
                Draw1Control(GetControlRef());
        }
    }
    return true;
}

void PxClockView::ClockAnimationTimer(EventLoopTimerRef, void* inView)
{
    auto& view = *static_cast<PxClockView*>(inView);
    bool drew = false;
    {
        // The inner scope puts the port, font and theme state back before the timer is removed or
        // rescheduled below.
        const PxClockViewDrawPrep prep(view);
        drew = view.RedrawFromTimer();
    }
    if (!drew)
        view.SyncClockAnimationTimer(false);
    else if (view.fNeedsSync)
        view.SyncClockAnimationTimer(true);
}

PX_BUILT_IN_CLASS(_PxClockViewRegisterClass, PxClockView)

OSStatus CreateClockControl(WindowRef inWindow, const Rect* inBounds, ControlClockType inType,
    ControlClockFlags inFlags, ControlRef* outControl)
try {
    // Type and flags travel in the creation event under the two names that Initialize reads.
    return ControlBuilder(inWindow, inBounds, "CantCreateEvent", "CantAddParameter")
        .With(kEventParamClockType, inType)
        .With(kEventParamClockFlags, inFlags)
        .Create(PxClockView::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
