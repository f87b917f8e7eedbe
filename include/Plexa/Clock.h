// The clock, which shows and edits a date or a time.
//
// The Create call makes a visible control that the window owns. The window may be null.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindClock = 'clck',
};

typedef UInt16 ControlClockType;
enum PX_TYPED(ControlClockType) {
    kControlClockTypeHourMinute = 0,
    kControlClockTypeHourMinuteSecond = 1,
    kControlClockTypeMonthDayYear = 2,
    kControlClockTypeMonthYear = 3,
};

typedef UInt32 ControlClockFlags;
enum PX_TYPED(ControlClockFlags) {
    kControlClockFlagStandard = 0,          ///< Editable, and not following the system clock.
    kControlClockFlagDisplayOnly = 1u << 0, ///< No frame, no arrows, no focus, no editing.
    kControlClockFlagLive = 1u << 1,        ///< Follows the system clock, and sets it when an edit ends.
};

/// The parts of a clock. The first four name the fields of a time or of a date.
enum PX_TYPED(ControlPartCode) {
    kControlClockPart = 8, ///< The edit area, away from every field.
    kControlClockHourDayPart = 9,
    kControlClockMinuteMonthPart = 10,
    kControlClockSecondYearPart = 11,
    kControlClockAMPMPart = 12,
    kControlPartClockUpButton = 13,
    kControlPartClockDownButton = 14,
};

enum PX_TYPED(ResType) {
    kControlClockLongDateTag = 'date',  ///< LongDateRec: only the fields that the clock's type shows.
    kControlClockAnimatingTag = 'anim', ///< Boolean: whether a live clock follows the system clock.
};

/// Sent to the clock itself each time its date or time changes; the direct object is the clock.
enum PX_TYPED(UInt32) {
    kEventClassClock = 'cloc',
    kEventClockDateOrTimeChanged = 1,
};

PLEXA_EXPORT OSStatus CreateClockControl(WindowRef inWindow, const Rect* inBounds, ControlClockType inType,
    ControlClockFlags inFlags, ControlRef* outControl);

PX_END_C
