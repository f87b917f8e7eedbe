// The text view: a multi-line, scrollable view over one Unicode text object, which the application reaches through
// PxTextViewGetRUVObject and the text object calls. Put inside a scroll view, it scrolls with it. Like a text field, it
// sends kEventTextDidChange (TextControls.h) to its own target after each change of its text, the program's own
// RUVSetData too, and kEventTextAccepted when it loses the focus after changes.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/UnicodeTextObjects.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindTextView = 'pxtx',
};

/// The options of a text view: 0, or this one.
enum PX_TYPED(OptionBits) {
    kPxTextViewOptionDimWhenInactive = 1u << 16, ///< Draw the text dimmed while the view is inactive.
};

/// The initialise event's frame options for the text object.
enum PX_TYPED(EventParamName) {
    kEventParamRUVFrameOptions = 'ruvf', ///< typeUInt32.
};

/// Makes a text view in no window, not yet visible, which the caller releases or adds to a view. The bounds may be
/// NULL for an empty rectangle. paramErr for other options or no out-parameter.
PLEXA_EXPORT OSStatus PxTextViewCreate(
    const PxRect* inBounds, OptionBits inOptions, RUVFrameOptions inFrameOptions, PxViewRef* outTextView);

/// Each call gives paramErr for a view that is no text view; PxTextViewGetRUVObject then gives NULL.
/// The colour painted behind the text, which the view retains; NULL paints none.
PLEXA_EXPORT OSStatus PxTextViewSetBackgroundColor(PxViewRef inTextView, DwColorRef inColor);
/// The caller releases the colour, which may be NULL.
PLEXA_EXPORT OSStatus PxTextViewCopyBackgroundColor(PxViewRef inTextView, DwColorRef* outColor);
/// The view keeps owning the text object.
PLEXA_EXPORT RUVObject PxTextViewGetRUVObject(PxViewRef inTextView);
/// paramErr for an invalid option word or when the two words are equal.
PLEXA_EXPORT OSStatus PxTextViewChangeAttributes(
    PxViewRef inTextView, OptionBits inAttributesToSet, OptionBits inAttributesToClear);

PX_END_C
