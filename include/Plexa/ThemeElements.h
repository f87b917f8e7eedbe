// Drawing frames, wells, groups, headers, segments, focus rings and the small widgets.
#pragma once

#include <Plexa/ThemeButtons.h>

// Draws the small parts of a window, with families of calls for one element. The PxThemeDraw form
// takes a PxRect, usually an info struct, then a context and an orientation. The DrawTheme form
// takes a Rect with the state and options as plain arguments, and the WithContext form adds a
// context to that. Options that exist only in an info struct can be reached only through the calls
// that take it. Grow boxes start from an origin instead of a rectangle, so they also have calls
// that report their bounds.
PX_BEGIN_C

typedef UInt32 PxThemeFrameKind;
enum PX_TYPED(PxThemeFrameKind) {
    // The kind also decides which side of the bounds the frame takes up, so changing from a square
    // to a round one means changing the rectangle too. The round kinds start at 1000, and a zeroed
    // kind is the square text field.
    kPxThemeFrameTextFieldSquare = 0,
    kPxThemeFrameListBox = 1,
    kPxThemeFrameTextFieldRound = 1000,
    kPxThemeFrameTextFieldRoundSmall = 1001,
    kPxThemeFrameTextFieldRoundMini = 1002,
};

// Here the kind comes before the state, while the group box and header structs put the state
// first. An initialiser copied by position between them would swap the two values.
typedef struct PxThemeFrameDrawInfo {
    UInt32 version;
    PxThemeFrameKind kind;
    ThemeDrawState state;
    // Kept apart from the state, so a frame of any state can be given with or without the focus.
    Boolean isFocused;
} PxThemeFrameDrawInfo;

/// A square frame lies around the rectangle, a round one inside it.
PLEXA_EXPORT OSStatus PxThemeDrawFrame(const PxRect* inBounds, const PxThemeFrameDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
// Has no way to pass the focus or a round kind. The form with a context adds the focus, and round
// frames need PxThemeDrawFrame.
PLEXA_EXPORT OSStatus DrawThemeEditTextFrame(const Rect* inRect, ThemeDrawState inState);
PLEXA_EXPORT OSStatus DrawThemeEditTextFrameWithContext(
    const Rect* inRect, ThemeDrawState inState, Boolean inFocused, DwContextRef inContext);
PLEXA_EXPORT OSStatus DrawThemeListBoxFrame(const Rect* inRect, ThemeDrawState inState);
PLEXA_EXPORT OSStatus DrawThemeListBoxFrameWithContext(
    const Rect* inRect, ThemeDrawState inState, Boolean inFocused, DwContextRef inContext);

/// kThemeAdornmentIndicatorOnly asks for the middle to be filled.
PLEXA_EXPORT OSStatus PxThemeDrawGenericWell(const PxRect* inBounds, const PxThemeButtonDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
// Asks for the filled middle with a Boolean, where the other two well calls read it from the
// adornment in their button info.
PLEXA_EXPORT OSStatus DrawThemeGenericWell(const Rect* inRect, ThemeDrawState inState, Boolean inFillCenter);
// Takes a ThemeButtonDrawInfo, not the PxThemeButtonDrawInfo that PxThemeDrawGenericWell takes.
PLEXA_EXPORT OSStatus DrawThemeGenericWellWithContext(
    const Rect* inRect, const ThemeButtonDrawInfo* inInfo, DwContextRef inContext);

typedef UInt32 PxThemeGroupBoxKind;
enum PX_TYPED(PxThemeGroupBoxKind) {
    // Value 2 has no name, and the tab pane kinds start at 100. The kinds without sides are values
    // of their own, not a bit added to the others: 100 becomes 102 and 101 becomes 103.
    kPxThemeGroupBoxKindPane = 0,
    kPxThemeGroupBoxKindPaneAlternate = 1,
    kPxThemeGroupBoxKindPrimary = 3,
    kPxThemeGroupBoxKindSecondary = 4,
    kPxThemeGroupBoxKindTabPane = 100,
    kPxThemeGroupBoxKindInsetTabPane = 101,
    kPxThemeGroupBoxKindTabPaneWithoutSides = 102,
    kPxThemeGroupBoxKindInsetTabPaneWithoutSides = 103,
};

typedef struct PxThemeGroupBoxDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    PxThemeGroupBoxKind kind;
} PxThemeGroupBoxDrawInfo;

PLEXA_EXPORT OSStatus PxThemeDrawGroupBox(const PxRect* inBounds, const PxThemeGroupBoxDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
// The primary and secondary calls fix the kind by their name, so the pane kinds have to go through
// a call that takes a struct.
PLEXA_EXPORT OSStatus DrawThemePrimaryGroup(const Rect* inRect, ThemeDrawState inState);
PLEXA_EXPORT OSStatus DrawThemePrimaryGroupWithContext(
    const Rect* inRect, ThemeDrawState inState, DwContextRef inContext);
PLEXA_EXPORT OSStatus DrawThemeSecondaryGroup(const Rect* inRect, ThemeDrawState inState);
PLEXA_EXPORT OSStatus DrawThemeSecondaryGroupWithContext(
    const Rect* inRect, ThemeDrawState inState, DwContextRef inContext);

// Has no field for the direction because the bounds supply it: 200 wide by 4 high gives a
// horizontal line at half the height, and 4 by 200 a vertical one.
typedef struct PxThemeSeparatorDrawInfo {
    UInt32 version;
    ThemeDrawState state;
} PxThemeSeparatorDrawInfo;

/// A line through the middle, the long way.
PLEXA_EXPORT OSStatus PxThemeDrawSeparator(const PxRect* inBounds, const PxThemeSeparatorDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemeSeparator(const Rect* inRect, ThemeDrawState inState);

typedef UInt32 PxThemeHeaderKind;
enum PX_TYPED(PxThemeHeaderKind) {
    kPxThemeHeaderKindWindow = 0,
    kPxThemeHeaderKindList = 1,
};

typedef struct PxThemeHeaderDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    PxThemeHeaderKind kind;
} PxThemeHeaderDrawInfo;

PLEXA_EXPORT OSStatus PxThemeDrawHeader(const PxRect* inBounds, const PxThemeHeaderDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
// Stands for the window kind, as DrawThemeWindowListViewHeader does for the list kind. Neither
// takes a context.
PLEXA_EXPORT OSStatus DrawThemeWindowHeader(const Rect* inRect, ThemeDrawState inState);
PLEXA_EXPORT OSStatus DrawThemeWindowListViewHeader(const Rect* inRect, ThemeDrawState inState);

typedef struct PxThemePlacardDrawInfo {
    UInt32 version;
    ThemeDrawState state;
} PxThemePlacardDrawInfo;

PLEXA_EXPORT OSStatus PxThemeDrawPlacard(const PxRect* inBounds, const PxThemePlacardDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemePlacard(const Rect* inRect, ThemeDrawState inState);
PLEXA_EXPORT OSStatus DrawThemePlacardWithContext(const Rect* inRect, ThemeDrawState inState, DwContextRef inContext);

typedef UInt32 PxThemeSegmentSize;
enum PX_TYPED(PxThemeSegmentSize) {
    // Value 2 has no name, so mini is 3. The tab sizes use the same three numbers.
    kPxThemeSegmentSizeNormal = 0,
    kPxThemeSegmentSizeSmall = 1,
    kPxThemeSegmentSizeMini = 3,
};

typedef UInt32 PxThemeSegmentKind;
enum PX_TYPED(PxThemeSegmentKind) {
    kPxThemeSegmentKindNormal = 0,
    kPxThemeSegmentKindInset = 1,
};

typedef UInt32 PxThemeSegmentPosition;
enum PX_TYPED(PxThemeSegmentPosition) {
    // Worked out by the caller from the index and the count: three segments are 0, 1 and 2, two
    // are 0 and 2, and a single one is 3, not 0.
    kPxThemeSegmentPositionFirst = 0,
    kPxThemeSegmentPositionMiddle = 1,
    kPxThemeSegmentPositionLast = 2,
    kPxThemeSegmentPositionOnly = 3,
};

typedef UInt32 PxThemeSegmentAdornment;
enum PX_TYPED(PxThemeSegmentAdornment) {
    // Separate bits that may be combined: the focus with both separators is 4 + 8 + 16, or 28. The
    // tab adornments have the same values.
    kPxThemeSegmentAdornmentNone = 0,
    kPxThemeSegmentAdornmentFocus = 1u << 2,
    kPxThemeSegmentAdornmentLeadingSeparator = 1u << 3,
    kPxThemeSegmentAdornmentTrailingSeparator = 1u << 4,
};

/// The value counts only with a state that is a set of bits.
typedef struct PxThemeSegmentDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeButtonValue value;
    PxThemeSegmentSize size;
    PxThemeSegmentKind kind;
    PxThemeSegmentPosition position;
    // The trailing separator of one segment and the leading separator of the next belong to the
    // same boundary, so decide for each boundary which segment asks for it.
    PxThemeSegmentAdornment adornment;
} PxThemeSegmentDrawInfo;

// Draws one segment for each call, so the caller divides the whole control into bounds and keeps
// the size and kind the same along the row.
PLEXA_EXPORT OSStatus PxThemeDrawSegment(const PxRect* inBounds, const PxThemeSegmentDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);

/// Draws the ring around a rectangle; without the focus it does nothing.
PLEXA_EXPORT OSStatus PxThemeDrawFocusRect(
    const PxRect* inRect, Boolean inHasFocus, DwContextRef inContext, PxThemeOrientation inOrientation);

/// Without the focus, these erase where the ring would be.
PLEXA_EXPORT OSStatus DrawThemeFocusRect(const Rect* inRect, Boolean inHasFocus);
// Follows a region instead of a rectangle. To take a ring away, pass the same region as when it
// was drawn, since the erased place is worked out from it.
PLEXA_EXPORT OSStatus DrawThemeFocusRegion(RgnHandle inRegion, Boolean inHasFocus);

typedef UInt16 ThemeGrowDirection;
enum PX_TYPED(ThemeGrowDirection) {
    // Bits, so that a corner can be named by two of them: right and down together are 2 + 8, or
    // 10.
    kThemeGrowLeft = 1u << 0,
    kThemeGrowRight = 1u << 1,
    kThemeGrowUp = 1u << 2,
    kThemeGrowDown = 1u << 3,
};

typedef UInt32 PxThemeGrowBoxKind;
enum PX_TYPED(PxThemeGrowBoxKind) {
    kPxThemeGrowBoxKindNormal = 0,
    kPxThemeGrowBoxKindNone = 1,
};

typedef UInt32 PxThemeGrowBoxSize;
enum PX_TYPED(PxThemeGrowBoxSize) {
    kPxThemeGrowBoxSizeNormal = 0,
    kPxThemeGrowBoxSizeSmall = 1,
};

// The box has no rectangle to fill, so its extent is asked for through PxThemeGetGrowBoxBounds.
// Use one struct for both calls to keep the bounds and the drawing in step.
typedef struct PxThemeGrowBoxDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    PxThemeGrowBoxKind kind;
    ThemeGrowDirection direction;
    PxThemeGrowBoxSize size;
} PxThemeGrowBoxDrawInfo;

/// The origin is the box's top left.
PLEXA_EXPORT OSStatus PxThemeDrawGrowBox(const PxPoint* inOrigin, const PxThemeGrowBoxDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus PxThemeGetGrowBoxBounds(
    const PxPoint* inOrigin, const PxThemeGrowBoxDrawInfo* inInfo, PxRect* outBounds);
// The Boolean takes the place of PxThemeGrowBoxSize, and the function's name that of the kind.
PLEXA_EXPORT OSStatus DrawThemeStandaloneGrowBox(
    Point inOrigin, ThemeGrowDirection inDirection, Boolean inIsSmall, ThemeDrawState inState);
PLEXA_EXPORT OSStatus DrawThemeStandaloneNoGrowBox(
    Point inOrigin, ThemeGrowDirection inDirection, Boolean inIsSmall, ThemeDrawState inState);
// Takes neither a state nor a kind, so one answer serves the grow box and the no-grow box in any
// state.
PLEXA_EXPORT OSStatus GetThemeStandaloneGrowBoxBounds(
    Point inOrigin, ThemeGrowDirection inDirection, Boolean inIsSmall, Rect* outBounds);

typedef UInt16 ThemeArrowOrientation;
enum PX_TYPED(ThemeArrowOrientation) {
    // Plain numbers, not bits, and unlike ThemeGrowDirection: left is 0 here and 1 there, down is
    // 1 here and 8 there. The two must not be mixed or combined.
    kThemeArrowLeft = 0,
    kThemeArrowDown = 1,
    kThemeArrowRight = 2,
    kThemeArrowUp = 3,
};

typedef UInt16 ThemePopupArrowSize;
enum PX_TYPED(ThemePopupArrowSize) {
    // The value is an index, not a size in points. By the names, value n means 2n + 3 points, so 2
    // is the 7 point arrow.
    kThemeArrow3pt = 0,
    kThemeArrow5pt = 1,
    kThemeArrow7pt = 2,
    kThemeArrow9pt = 3,
    kThemeArrow11pt = 4,
};

typedef struct PxThemePopupArrowDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeArrowOrientation orientation;
    ThemePopupArrowSize size;
} PxThemePopupArrowDrawInfo;

PLEXA_EXPORT OSStatus PxThemeDrawPopupArrow(const PxRect* inBounds, const PxThemePopupArrowDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
// inOrientation is the way the arrow points, not the PxThemeOrientation that the context calls
// take under the same name. inEraseData goes with the erase procedure.
PLEXA_EXPORT OSStatus DrawThemePopupArrow(const Rect* inRect, ThemeArrowOrientation inOrientation,
    ThemePopupArrowSize inSize, ThemeDrawState inState, ThemeEraseUPP inEraseProc, PxRefCon inEraseData);

// Nothing here keeps time: the caller holds the counter, raises it and draws again for each frame.
typedef struct PxThemeChasingArrowsDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    UInt32 index; ///< Counts the frames; any value will do.
} PxThemeChasingArrowsDrawInfo;

/// Bounds 32 or more wide get the large form.
PLEXA_EXPORT OSStatus PxThemeDrawChasingArrows(const PxRect* inBounds, const PxThemeChasingArrowsDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
// The index comes before the state here, the reverse of their order in the struct.
PLEXA_EXPORT OSStatus DrawThemeChasingArrows(
    const Rect* inRect, UInt32 inIndex, ThemeDrawState inState, ThemeEraseUPP inEraseProc, PxRefCon inEraseData);

typedef UInt32 PxThemeSplitterAdornment;
enum PX_TYPED(PxThemeSplitterAdornment) {
    kPxThemeSplitterAdornmentNone = 0,
    kPxThemeSplitterAdornmentMetal = 1,
};

typedef struct PxThemeSplitterDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    PxThemeSplitterAdornment adornment;
} PxThemeSplitterDrawInfo;

PLEXA_EXPORT OSStatus PxThemeDrawPaneSplitter(const PxRect* inBounds, const PxThemeSplitterDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
// Has no adornment argument, so the metal form can be asked for only through
// PxThemeDrawPaneSplitter.
PLEXA_EXPORT OSStatus DrawThemePaneSplitterWithContext(
    const Rect* inRect, ThemeDrawState inState, DwContextRef inContext);

typedef struct PxThemeGrabberDrawInfo {
    UInt32 version;
    ThemeDrawState state;
} PxThemeGrabberDrawInfo;

PLEXA_EXPORT OSStatus PxThemeDrawGrabber(const PxRect* inBounds, const PxThemeGrabberDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemeGrabberWithContext(const Rect* inRect, ThemeDrawState inState, DwContextRef inContext);

PX_END_C
