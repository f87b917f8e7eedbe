// The editing of a clock: the focus moving from field to field, the arrows, the keys, and the typing of a year.

#include "Controls/Definitions/Clock/PxClockView.h"

#include "Controls/Source/Input/ViewTracking.h"
#include "Events/Tracking/MouseTracking.h"

#include <Platform/Sound.h>
#include <Plexa/Application.h>
#include <Plexa/Controls.h>
#include <Plexa/EventLoop.h>
#include <Plexa/KeyCodes.h>

#include <cstring>

namespace {

// Turns focus changes, mouse tracking and keys into a selected part, fSelPart, and a new date,
// fDateTime. Handlers that need positions first build a layout with CalcParts and then look parts
// up in it. Steps and characters go through MyToggleDate, except that year digits typed on the
// keyboard gather in fYearInput and reach the date through TypeYear. That path needs
// InitializeYearInput to have run when the year was selected, since it sets the range of years and
// clears the digits.
constexpr UInt32 kArrowRepeatTicks = 10;
constexpr SInt16 kDecimalBase = 10;
constexpr SInt16 kYearsPerCentury = 100;
constexpr SInt16 kYearsPerMillennium = 1000;
// The last second that fits in 32 unsigned bits. Counted from the start of 1904, it falls in
// February 2040.
constexpr LongDateTime kLastClockSecond = UINT32_MAX;
constexpr SInt16 kMarkerLength = 4;

bool IsDigit(UniChar inCharacter)
{
    return inCharacter >= '0' && inCharacter <= '9';
}

/// Beeps, and forgets the digit typed last. A year that was set out of the range may leave none to forget.
void RefuseLastDigit(UInt8& ioCount)
{
    SysBeep(0);
    if (ioCount > 0)
        --ioCount;
}

SInt16 YearOfSecond(LongDateTime inSeconds)
{
    LongDateRec date {};
    LongSecondsToDate(&inSeconds, &date);
    return date.year;
}

}

// Works out which part the request means, selects it and reports it in outActual. Moving on from
// the last part or back from the first gives kControlNoPart. False means that the clock takes no
// focus, and outActual is then left alone.
bool PxClockView::SetFocusPartSelf(ControlFocusPart inDesired, bool, ControlPartCode* outActual)
{
    if (IsDisplayOnly())
        return false;
    const PxClockViewIntl0Prep intl;
    if (!intl.IsValid())
        return false;
    const PxClockViewDrawPrep prep(*this);
    ClockLayout layout;
    CalcParts(layout, intl.Formats(), prep);

    const ControlPartCode current = MapPartIndexToControlPartCode(fSelPart);
    ControlPartCode result = inDesired;
    if (inDesired == kControlFocusNextPart)
        result = GetNextSelectablePart(layout, layout.hitSet, true);
    else if (inDesired == kControlFocusPrevPart)
        result = GetNextSelectablePart(layout, layout.hitSet, false);
    else if (inDesired == kControlClockPart)
        result = current != kControlNoPart ? current : GetNextSelectablePart(layout, layout.hitSet, true);
    else if (!IsPartSelectable(inDesired))
        result = current;

    // Selecting the current part again would only cost a redraw, but outActual is still filled in
    // below.
    if (result != current) {
        SetCurrentClockPart(result);
        SetCachedFocusPart(result);
        Redraw();
    }
    *outActual = result;
    return true;
}

void PxClockView::SetCurrentClockPart(ControlPartCode inPart)
{
    PX_REQUIRE(!IsDisplayOnly(), "DisplayOnlyClock");
    PX_REQUIRE(IsPartSelectable(inPart), "PartNotSelectable");
    const SInt16 index = MapControlPartCodeToPartIndex(inPart);
    // Returning here keeps the digits of a half-typed year when the year is selected again.
    if (index == fSelPart)
        return;
    // Runs before fSelPart changes: digits still pending are dropped, the year they have produced
    // so far stands, and newSeconds takes it over as the date to go back to.
    if (IsDate() && fYearInput.keys[0] != 0) {
        fYearInput.keys[0] = 0;
        fYearInput.newSeconds = Seconds();
    }
    // A live clock does this when the selection is cleared, not on each move between fields. Enter
    // does it as well, in AcceptTextInputSelf.
    if (inPart == kControlNoPart && IsLive())
        SetCurrentTime();
    fSelPart = index;
    // Done at each selection of the year, because the range of years depends on the day and month,
    // which may have changed in the meantime.
    if (IsDate() && index == kSecondYearIndex)
        InitializeYearInput();
}

// Sets the part without the checks of SetCurrentClockPart, so the caller must have tested the
// index against the hit set, as TrackFields does.
void PxClockView::SelectIndexByMouse(SInt16 inIndex)
{
    fSelPart = inIndex;
    if (IsDate() && inIndex == kSecondYearIndex)
        InitializeYearInput();
    Redraw();
}

// Goes by position on screen, not by index, so it follows whatever order the layout puts the
// fields in. Forward looks for the nearest left edge beyond the current one, backward for the
// nearest right edge before it. With left edges at 30, 5 and 60 and the part at 5 selected,
// forward finds the one at 30. No candidate gives kControlNoPart; there is no wrapping.
ControlPartCode PxClockView::GetNextSelectablePart(const ClockLayout& inLayout, UInt16 inHitSet, bool inForward) const
{
    PX_REQUIRE(!IsDisplayOnly(), "DisplayOnlyClock", kControlNoPart);
    SInt16 leftmost = 0, rightmost = 0;
    FindExtremes(inLayout, &leftmost, &rightmost);
    const Rect bounds = ToSkRect(GetBounds());
    // Guards the array: fSelPart is no valid index while nothing is selected.
    const bool hasSelection = fSelPart >= 0 && fSelPart < kLayoutEntryCount;
    SInt16 found = kNoPartIndex;
    if (inForward) {
        // Starting one pixel before the leftmost edge lets the leftmost part itself pass the
        // strict comparison below. The backward search starts one pixel past the rightmost edge
        // for the same reason.
        const SInt32 from = hasSelection ? inLayout.entries[fSelPart].left : leftmost - 1;
        for (SInt16 index = 0; index < kLayoutEntryCount; ++index) {
            const SInt16 left = inLayout.entries[index].left;
            if ((inHitSet & PartBit(index)) == 0 || left <= from || left >= bounds.right)
                continue;
            if (found == kNoPartIndex || left < inLayout.entries[found].left)
                found = index;
        }
    } else {
        const SInt32 from = hasSelection ? inLayout.entries[fSelPart].right : rightmost + 1;
        for (SInt16 index = 0; index < kLayoutEntryCount; ++index) {
            const SInt16 right = inLayout.entries[index].right;
            if ((inHitSet & PartBit(index)) == 0 || right >= from || right <= bounds.left)
                continue;
            if (found == kNoPartIndex || right > inLayout.entries[found].right)
                found = index;
        }
    }
    return MapPartIndexToControlPartCode(found);
}

// Waits for the next mouse event and gives its place in local coordinates. The window option is
// always added because the conversion starts from window coordinates. A failed call gives no point
// and leaves the result at mouse up or at whatever the call wrote, so callers have to test the
// point as well.
std::optional<PxPoint> PxClockView::WaitForMouse(
    OptionBits inOptions, EventTimeout inTimeout, MouseTrackingResult* outResult)
{
    Point location {};
    *outResult = kMouseTrackingMouseUp;
    if (TrackMouseLocationWithOptions(WindowAsTrackingPort(GetWindowRef()),
            inOptions | kTrackMouseLocationOptionWindowCoordinates, inTimeout, &location, nullptr, outResult)
        != noErr)
        return std::nullopt;
    PxPoint where {};
    WindowToLocalPoint(ToPxPoint(location), &where);
    return where;
}

OSStatus PxClockView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    const PxClockViewIntl0Prep intl;
    const PxClockViewDrawPrep prep(*this);
    const TMouseCoalescer coalescing;
    if (IsDisplayOnly() || GetCurrentEventButtonState() == 0)
        return noErr;
    PxPoint where {};
    PX_TRY(ReadParam(inEvent, kEventParamMouseLocation, where), "CantGetParameter");
    if (!intl.IsValid())
        return noErr;

    ClockLayout layout;
    CalcParts(layout, intl.Formats(), prep);
    const SInt16 index = PtToPartIndex(ToSkPoint(where), layout, layout.hitSet);
    // Tracking runs for as long as the button is held, and the view may be gone afterwards. The
    // watch keeps fSelPart from being read in that case.
    const ViewWatch self(this);
    if (index == kArrowsIndex || index == kDownArrowIndex) {
        // The arrows act on the selected part, so a press on them does nothing while there is
        // none.
        if (fSelPart != kNoPartIndex)
            TrackArrow(index, layout);
    } else {
        TrackFields(index, layout);
    }
    if (self)
        *outPart = MapPartIndexToControlPartCode(fSelPart);
    return noErr;
}

void PxClockView::TrackArrow(SInt16 inIndex, const ClockLayout& inLayout)
{
    const PxClockViewIntl0Prep intl;
    const ControlPartCode arrow = MapPartIndexToControlPartCode(inIndex);
    const SInt8 delta = inIndex == kArrowsIndex ? 1 : -1;
    // The first step happens at the press; the loop adds the repeats.
    MyToggleDate(intl.Formats(), delta, 0);
    // Ten ticks are a sixth of a second, the pause between two steps while the button stays down
    // on the arrow.
    EventTime next = GetCurrentEventTime() + TicksToEventTime(kArrowRepeatTicks);
    ControlPartCode lit = arrow;
    HilitePane(this, arrow);

    const ViewWatch self(this);
    while (self) {
        MouseTrackingResult result = 0;
        // Waits no longer than until the next step is due. If that time has passed already, the
        // difference is negative and becomes 0.
        const auto where = WaitForMouse(
            kTrackMouseLocationOptionWindowCoordinates, std::max(0.0, next - GetCurrentEventTime()), &result);
        if (!self)
            return;
        if (!where || result == kMouseTrackingMouseUp) {
            if (lit != kControlNoPart)
                HilitePane(this, kControlNoPart);
            return;
        }
        const SInt16 under = PtToPartIndex(ToSkPoint(*where), inLayout, 0);
        const ControlPartCode now = under == inIndex ? arrow : ControlPartCode { kControlNoPart };
        // A pass that changes the highlight does not step. If the pointer comes back after the
        // step fell due, this pass lights the arrow and the next one, with a wait of 0, steps.
        if (now != lit) {
            lit = now;
            HilitePane(this, lit);
        } else if (now == arrow && GetCurrentEventTime() >= next) {
            MyToggleDate(intl.Formats(), delta, 0);
            // Counts from now rather than from the time the step was due, so a slow redraw does
            // not leave a backlog of steps.
            next = GetCurrentEventTime() + TicksToEventTime(kArrowRepeatTicks);
            Redraw();
        }
    }
}

void PxClockView::TrackFields(SInt16 inIndex, const ClockLayout& inLayout)
{
    const ViewWatch self(this);
    // Starts at the selected part, so a press on the year already being typed does not select it
    // anew and lose its digits.
    SInt16 last = fSelPart;
    SInt16 index = inIndex;
    while (self) {
        // The test for 0 comes before PartBit, since a point off the parts gives an index that
        // must not become a bit.
        if (index != last && index >= 0 && (inLayout.hitSet & PartBit(index)) != 0)
            SelectIndexByMouse(index);
        last = index;
        MouseTrackingResult result = 0;
        const auto where = WaitForMouse(0, kEventDurationForever, &result);
        if (!self || !where || result == kMouseTrackingMouseUp)
            return;
        index = PtToPartIndex(ToSkPoint(*where), inLayout, inLayout.hitSet);
    }
}

bool PxClockView::AcceptKeyInputSelf(char inCharCode, SInt16, UInt32 inModifiers)
{
    // Plain ASCII passes unchanged, but where char is signed a byte from 0x80 up is extended: 0xE9
    // becomes 0xFFE9, which is no digit. The null event matters too: it lets Enter be handled
    // here, whereas AcceptTextInputSelf declines Enter when an event comes with it.
    return AcceptTextInputSelf(static_cast<UniChar>(static_cast<SInt16>(inCharCode)), inModifiers, nullptr);
}

bool PxClockView::AcceptTextInputSelf(UniChar inChar, UInt32, EventRef inEvent)
{
    if (IsDisplayOnly() || inChar == kTabCharCode || inChar == kEscapeCharCode)
        return false;
    const bool isEnter = inChar == kEnterCharCode || inChar == kReturnCharCode;
    if (isEnter && inEvent != nullptr)
        return false;
    const PxClockViewIntl0Prep intl;
    if (!intl.IsValid())
        return false;
    const PxClockViewDrawPrep prep(*this);
    ClockLayout layout;
    CalcParts(layout, intl.Formats(), prep);

    const bool yearSelected = IsDate() && fSelPart == kSecondYearIndex;
    switch (inChar) {
    case kEnterCharCode:
    case kReturnCharCode:
        if (yearSelected)
            HandleYearCharacter(inChar);
        if (fSelPart != kNoPartIndex && IsLive())
            SetCurrentTime();
        break;
    case kLeftArrowCharCode:
    case kRightArrowCharCode:
        // At either end there is no next part, the value is 0 and the focus stays put.
        if (const ControlPartCode next = GetNextSelectablePart(layout, layout.hitSet, inChar == kRightArrowCharCode))
            SetKeyboardFocus(GetWindowRef(), GetControlRef(), next);
        break;
    case kUpArrowCharCode:
    case kDownArrowCharCode:
        if (MyToggleDate(intl.Formats(), inChar == kUpArrowCharCode ? 1 : -1, 0) == toggleOK)
            Redraw();
        break;
    default:
        if (yearSelected) {
            HandleYearCharacter(inChar);
            Redraw();
        } else if (MyToggleDate(intl.Formats(), 0, inChar) == toggleOK) {
            Redraw();
        }
        break;
    }
    // The key counts as handled even if it was refused with a beep. False is kept for Tab, Escape,
    // Enter with an event, and clocks that cannot be edited now.
    return true;
}

// One index serves two kinds of clock: kSecondYearIndex is the year of a date and the second of a
// time. With no selection it falls to eraField, so callers that need a selected part check
// fSelPart themselves.
LongDateField PxClockView::SelectedDateField() const
{
    switch (fSelPart) {
    case kHourDayIndex: return IsDate() ? dayField : hourField;
    case kMinuteMonthIndex: return IsDate() ? monthField : minuteField;
    case kSecondYearIndex: return IsDate() ? yearField : secondField;
    case kMarkerIndex: return IsDate() ? eraField : pmField;
    default: return eraField;
    }
}

// Steps the selected field by inDelta or types inCharacter into it; callers give one and pass 0
// for the other. The work is done on a copy of the seconds, so a refusal beeps and leaves
// fDateTime as it was.
ToggleResults PxClockView::MyToggleDate(const Intl0Rec& inFormats, SInt8 inDelta, UniChar inCharacter)
{
    TogglePB parameters {};
    parameters.togFlags = smallDateMask | dateStdMask;
    const LongDateField field = SelectedDateField();
    // Typed hours need the 12-hour rules just in the hour field and outside the 24-hour cycle. The
    // extra flag is for the cycle that runs from 0 to 11 instead of 1 to 12.
    if (field == hourField && inFormats.timeCycle != timeCycle24) {
        parameters.togFlags |= togChar12HourMask;
        if (inFormats.timeCycle == timeCycleZero)
            parameters.togFlags |= togCharZCycleMask;
    }
    std::memcpy(parameters.amChars, inFormats.mornStr, kMarkerLength);
    std::memcpy(parameters.pmChars, inFormats.eveStr, kMarkerLength);
    UppercaseText(parameters.amChars, kMarkerLength, smCurrentScript);
    UppercaseText(parameters.pmChars, kMarkerLength, smCurrentScript);

    LongDateTime seconds = Seconds();
    const ToggleResults result = ToggleDate(&seconds, field, inDelta, static_cast<SInt16>(inCharacter), &parameters);
    if (result != toggleOK) {
        SysBeep(0);
        return result;
    }
    LongSecondsToDate(&seconds, &fDateTime);
    SetModified(true, true);
    return result;
}

void PxClockView::InitializeYearInput()
{
    if (!IsDate())
        return;
    YearInput& input = fYearInput;
    input.newSeconds = Seconds();
    // Moves a copy of the date to another year, keeping month, day and time, to see where it
    // falls.
    const auto movedTo = [&](SInt16 inYear) {
        LongDateRec date = fDateTime;
        date.era = 0;
        date.year = inYear;
        LongDateTime seconds = 0;
        LongDateToSeconds(&date, &seconds);
        return seconds;
    };
    input.minYear = YearOfSecond(0);
    if (movedTo(input.minYear) < 0)
        ++input.minYear;
    // The last year is reachable only for dates early enough in it. The range ends in February
    // 2040, so a date in June moved to 2040 lies beyond it and the maximum becomes 2039.
    input.maxYear = YearOfSecond(kLastClockSecond);
    if (movedTo(input.maxYear) > kLastClockSecond)
        --input.maxYear;
    input.keys[0] = 0;
}

void PxClockView::HandleYearCharacter(UniChar inCharacter)
{
    YearInput& input = fYearInput;
    // The keys form a Pascal string: the first byte is the number of digits and the digits follow,
    // so StringToNum can read the array as it is.
    UInt8& count = input.keys[0];
    if (inCharacter == kDeleteCharCode || inCharacter == kBackspaceCharCode) {
        if (count == 0)
            return SysBeep(0);
        // Deleting the last digit left brings back newSeconds, the date from before the typing.
        // With digits remaining, the shorter number goes through TypeYear again.
        if (--count == 0) {
            LongSecondsToDate(&input.newSeconds, &fDateTime);
            SetModified(false, true);
            return;
        }
    } else if (IsDigit(inCharacter)) {
        // A digit typed after a full set starts a new year at position 1.
        count = count >= YearInput::kMaxKeys ? 1 : count + 1;
        input.keys[count] = static_cast<UInt8>(inCharacter);
    } else {
        if (inCharacter == kEnterCharCode || inCharacter == kReturnCharCode) {
            count = 0;
            input.newSeconds = Seconds();
        }
        return;
    }
    SetModified(true, false);
    SInt32 typed = 0;
    StringToNum(input.keys, &typed);
    TypeYear(typed);
}

/// What the digits typed so far make of the year, as close as they allow to the year shown.
void PxClockView::TypeYear(SInt32 inNumber)
{
    // The figures below take a range of 1904 to 2040, where century is 19.
    YearInput& input = fYearInput;
    UInt8& count = input.keys[0];
    const SInt16 century = input.minYear / kYearsPerCentury;
    const SInt16 current = fDateTime.year;
    SInt32 n = inNumber;

    // One digit stands for a century: 1 becomes 19 and 2 becomes 20. Any other digit is refused,
    // and n becomes the current year, which passes through the rest unchanged.
    if (n < kDecimalBase) {
        if (n == input.minYear / kYearsPerMillennium) {
            n = input.minYear / kYearsPerCentury;
        } else if (n == input.maxYear / kYearsPerMillennium) {
            n = input.maxYear / kYearsPerCentury;
        } else {
            RefuseLastDigit(count);
            n = current;
        }
    }

    if (n < kYearsPerCentury) {
        if (n != century && n != century + 1) {
            // A second digit that leads to neither century, as in 18, is taken back, so the first
            // one still stands.
            if (count == 2) {
                RefuseLastDigit(count);
            }
            return;
        }
        // Keeps the last two digits of the year shown. From 1985, typing 20 gives 2085, which is
        // past the range and becomes 2000; from 2003, typing 19 gives 1903, which becomes 1999.
        SInt32 year = n * kYearsPerCentury + current % kYearsPerCentury;
        if (year < input.minYear)
            year = century * kYearsPerCentury + kYearsPerCentury - 1;
        else if (year > input.maxYear)
            year = century * kYearsPerCentury + kYearsPerCentury;
        fDateTime.year = static_cast<SInt16>(year);
        Str255 digits {};
        NumToString(year, digits);
        // Puts the digits of the resulting year behind the count without changing the count, so
        // the next key still overwrites the position after the digits typed.
        std::memcpy(input.keys + 1, digits + 1, std::min<size_t>(digits[0], YearInput::kMaxKeys));
        return;
    }

    const bool threeDigits = n < kYearsPerMillennium - 1;
    SInt32 candidate = n;
    // Three digits are tested by a year they could begin. 199 is tested as 1990, but 190 as 1904,
    // since 1900 would fail although 1904 to 1909 are valid. 205 becomes 2050 and is refused.
    if (threeDigits) {
        candidate = n == input.minYear / kDecimalBase ? input.minYear
            : n == input.maxYear / kDecimalBase       ? input.maxYear
                                                      : n * kDecimalBase;
    }
    if (candidate < input.minYear || candidate > input.maxYear) {
        RefuseLastDigit(count);
        return;
    }
    if (count == 3) {
        // The last digit comes from the year shown: from 2024, typing 199 gives 1994. The clamp
        // catches the edges, as when 190 typed over 2001 gives 1901 and becomes 1904.
        fDateTime.year = static_cast<SInt16>(
            std::clamp<SInt32>(n * kDecimalBase + current % kDecimalBase, input.minYear, input.maxYear));
        return;
    }
    const bool wasFourth = count == YearInput::kMaxKeys;
    fDateTime.year = static_cast<SInt16>(n);
    count = 0;
    // A full year completes the entry: it becomes the date to go back to, and the change is
    // announced. A refused first digit also gets this far, but with a count of 0, so it announces
    // nothing.
    if (wasFourth) {
        input.newSeconds = Seconds();
        SendDateOrTimeChangedEvent();
    }
}

bool PxClockView::IsFirstPartSelected(UInt8 inDateOrder) const
{
    if (IsTime())
        return fSelPart == kHourDayIndex;
    if (!IsDate())
        return false;
    // The day can come first only in a clock that shows one. Without it the order closes up: DMY
    // then begins with the month and DYM with the year, which the tests below rely on.
    if (fKind == kControlClockTypeMonthDayYear && (inDateOrder == kDateOrderDMY || inDateOrder == kDateOrderDYM))
        return fSelPart == kHourDayIndex;
    if (inDateOrder == kDateOrderMDY || inDateOrder == kDateOrderDMY || inDateOrder == kDateOrderMYD)
        return fSelPart == kMinuteMonthIndex;
    return fSelPart == kSecondYearIndex;
}

bool PxClockView::IsLastPartSelected(UInt8 inDateOrder) const
{
    if (IsTime())
        return fSelPart == kMarkerIndex;
    if (!IsDate())
        return false;
    // The day can end the date only where it is shown. Without it, YMD ends with the month and MYD
    // with the year.
    if (fKind == kControlClockTypeMonthDayYear && (inDateOrder == kDateOrderYMD || inDateOrder == kDateOrderMYD))
        return fSelPart == kHourDayIndex;
    if (inDateOrder == kDateOrderYMD || inDateOrder == kDateOrderDYM || inDateOrder == kDateOrderYDM)
        return fSelPart == kMinuteMonthIndex;
    return fSelPart == kSecondYearIndex;
}
