// Colours by role: brushes, text colours and backgrounds. The depth and device arguments are not used.
#pragma once

#include <Plexa/ThemeTypes.h>

// Gives colours by the role they play instead of by value. A brush or text colour goes in as a
// signed number and ends up on the current port, as a context's fill or stroke, or back with the
// caller as an RGBColor or a DwColorRef. Backgrounds are a separate set of kinds, chosen together
// with a draw state and bounds, and can be either applied for later drawing or drawn at once.
// Calls report through an OSStatus, except IsThemeInColor, which returns its answer directly.
PX_BEGIN_C

enum PX_TYPED(ThemeBrush) {
    // Negative values are the fixed and highlight colours, positive values the roles. Zero names
    // no brush, so a zeroed ThemeBrush must be set before use. The positive values have gaps at 20
    // to 23 and 25 to 47, and kThemeBrushLastPublic repeats the highest one, so a test against it
    // alone does not prove that a value is listed. It has to move when a brush is added after 58.
    kThemeBrushAlternatePrimaryHighlightColor = -5,
    kThemeBrushSecondaryHighlightColor = -4,
    kThemeBrushPrimaryHighlightColor = -3,
    kThemeBrushWhite = -2,
    kThemeBrushBlack = -1,
    kThemeBrushDialogBackgroundActive = 1,
    kThemeBrushDialogBackgroundInactive = 2,
    kThemeBrushAlertBackgroundActive = 3,
    kThemeBrushAlertBackgroundInactive = 4,
    kThemeBrushModelessDialogBackgroundActive = 5,
    kThemeBrushModelessDialogBackgroundInactive = 6,
    kThemeBrushUtilityWindowBackgroundActive = 7,
    kThemeBrushUtilityWindowBackgroundInactive = 8,
    kThemeBrushListViewSortColumnBackground = 9,
    kThemeBrushListViewBackground = 10,
    kThemeBrushIconLabelBackground = 11,
    kThemeBrushListViewSeparator = 12,
    kThemeBrushChasingArrows = 13,
    kThemeBrushDragHilite = 14,
    kThemeBrushDocumentWindowBackground = 15,
    kThemeBrushBrowserWindowBackground = 16,
    kThemeBrushScrollBarDelimiterActive = 17,
    kThemeBrushScrollBarDelimiterInactive = 18,
    kThemeBrushFocusHighlight = 19,
    kThemeBrushIconLabelBackgroundSelected = 24,
    kThemeBrushNotificationWindowBackground = 48,
    kThemeBrushMovableModalBackground = 49,
    kThemeBrushSheetBackgroundOpaque = 50,
    kThemeBrushDrawerBackground = 51,
    kThemeBrushToolbarBackground = 52,
    kThemeBrushSheetBackgroundTransparent = 53,
    kThemeBrushMenuBackground = 54,
    kThemeBrushMenuBackgroundSelected = 55,
    kThemeBrushListViewEvenRowBackground = 56,
    kThemeBrushListViewOddRowBackground = 57,
    kThemeBrushListViewColumnDivider = 58,
    kThemeBrushLastPublic = 58,
};

// Numbered apart from ThemeBrush although both are signed: 12 is the list view separator as a
// brush and the active push button as a text colour. Only white and black at -2 and -1, and the
// dialog and alert roles at 1 to 4 with the modeless ones at 5 and 6, line up.
enum PX_TYPED(ThemeTextColor) {
    // Text colours run from 1 to 48 without a gap, with zero unnamed. There are no highlight
    // colours here, so -3 names a brush but no text colour.
    kThemeTextColorWhite = -2,
    kThemeTextColorBlack = -1,
    kThemeTextColorDialogActive = 1,
    kThemeTextColorDialogInactive = 2,
    kThemeTextColorAlertActive = 3,
    kThemeTextColorAlertInactive = 4,
    kThemeTextColorModelessDialogActive = 5,
    kThemeTextColorModelessDialogInactive = 6,
    kThemeTextColorWindowHeaderActive = 7,
    kThemeTextColorWindowHeaderInactive = 8,
    kThemeTextColorPlacardActive = 9,
    kThemeTextColorPlacardInactive = 10,
    kThemeTextColorPlacardPressed = 11,
    kThemeTextColorPushButtonActive = 12,
    kThemeTextColorPushButtonInactive = 13,
    kThemeTextColorPushButtonPressed = 14,
    kThemeTextColorBevelButtonActive = 15,
    kThemeTextColorBevelButtonInactive = 16,
    kThemeTextColorBevelButtonPressed = 17,
    kThemeTextColorPopupButtonActive = 18,
    kThemeTextColorPopupButtonInactive = 19,
    kThemeTextColorPopupButtonPressed = 20,
    kThemeTextColorIconLabel = 21,
    kThemeTextColorListView = 22,
    kThemeTextColorDocumentWindowTitleActive = 23,
    kThemeTextColorDocumentWindowTitleInactive = 24,
    kThemeTextColorMovableModalWindowTitleActive = 25,
    kThemeTextColorMovableModalWindowTitleInactive = 26,
    kThemeTextColorUtilityWindowTitleActive = 27,
    kThemeTextColorUtilityWindowTitleInactive = 28,
    kThemeTextColorPopupWindowTitleActive = 29,
    kThemeTextColorPopupWindowTitleInactive = 30,
    kThemeTextColorRootMenuActive = 31,
    kThemeTextColorRootMenuSelected = 32,
    kThemeTextColorRootMenuDisabled = 33,
    kThemeTextColorMenuItemActive = 34,
    kThemeTextColorMenuItemSelected = 35,
    kThemeTextColorMenuItemDisabled = 36,
    kThemeTextColorPopupLabelActive = 37,
    kThemeTextColorPopupLabelInactive = 38,
    kThemeTextColorTabFrontActive = 39,
    kThemeTextColorTabNonFrontActive = 40,
    kThemeTextColorTabNonFrontPressed = 41,
    kThemeTextColorTabFrontInactive = 42,
    kThemeTextColorTabNonFrontInactive = 43,
    kThemeTextColorIconLabelSelected = 44,
    kThemeTextColorBevelButtonStickyActive = 45,
    kThemeTextColorBevelButtonStickyInactive = 46,
    kThemeTextColorNotification = 47,
    kThemeTextColorSystemDetail = 48,
    kThemeTextColorLastPublic = 48,
};

// Unsigned, unlike the brush and text colour numbers, and not interchangeable with them: 3 is a
// window header here and an active alert among the brushes.
typedef UInt32 ThemeBackgroundKind;
enum PX_TYPED(ThemeBackgroundKind) {
    // Values 8 to 10 have no name, so a loop from the first kind to the last passes through
    // numbers that stand for nothing listed.
    kThemeBackgroundTabPane = 1,
    kThemeBackgroundPlacard = 2,
    kThemeBackgroundWindowHeader = 3,
    kThemeBackgroundListViewWindowHeader = 4,
    kThemeBackgroundSecondaryGroupBox = 5,
    kThemeBackgroundMetal = 6,
    kThemeBackgroundPlastic = 7,
    kThemeBackgroundPrimaryGroupBox = 11,
    kThemeBackgroundNestedGroupBox = 12,
};

// Carries what the context calls need beyond the bounds, context and orientation. The same filled
// struct can go to PxThemeApplyBackground and to PxThemeDrawBackground, as both take it by const
// pointer.
typedef struct PxThemeBackgroundDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeBackgroundKind kind;
} PxThemeBackgroundDrawInfo;

/// Make a brush the current port's pen or background; themeInvalidBrushErr for an unknown one.
PLEXA_EXPORT OSStatus SetThemePen(ThemeBrush inBrush, SInt16 inDepth, Boolean inIsColorDevice);
// Nothing hands back the background that was set before, so a caller that has to restore it must
// save it first.
PLEXA_EXPORT OSStatus SetThemeBackground(ThemeBrush inBrush, SInt16 inDepth, Boolean inIsColorDevice);
// The colour comes back through outColor and the status as the result, so check the status before
// using the colour.
PLEXA_EXPORT OSStatus GetThemeBrushAsColor(
    ThemeBrush inBrush, SInt16 inDepth, Boolean inIsColorDevice, RGBColor* outColor);

/// themeBadTextColorErr for an unknown colour.
PLEXA_EXPORT OSStatus SetThemeTextColor(ThemeTextColor inColor, SInt16 inDepth, Boolean inIsColorDevice);
// Reads the number as a text colour: 22 is the list view text here, while no brush is numbered 22.
PLEXA_EXPORT OSStatus GetThemeTextColor(
    ThemeTextColor inColor, SInt16 inDepth, Boolean inIsColorDevice, RGBColor* outColor);

/// Always true.
PLEXA_EXPORT Boolean IsThemeInColor(SInt16 inDepth, Boolean inIsColorDevice);

/// Make a brush or a text colour a context's fill or stroke. inInfo must be NULL.
PLEXA_EXPORT OSStatus PxThemeSetFill(
    ThemeBrush inBrush, void* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation);
// Fill and stroke are separate settings, so a shape that is both filled and outlined in theme
// colours needs this call as well as PxThemeSetFill.
PLEXA_EXPORT OSStatus PxThemeSetStroke(
    ThemeBrush inBrush, void* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation);
// Sets the same context fill as PxThemeSetFill, from the other set of numbers. Whichever of the
// two ran last decides the fill.
PLEXA_EXPORT OSStatus PxThemeSetTextFill(
    ThemeTextColor inColor, void* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus PxThemeSetTextStroke(
    ThemeTextColor inColor, void* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation);

/// The caller releases the colour.
PLEXA_EXPORT OSStatus PxThemeBrushCreateDwColor(ThemeBrush inBrush, DwColorRef* outColor);

/// Make an element's background the port's background, or the context's fill when there is a context.
PLEXA_EXPORT OSStatus ApplyThemeBackground(
    ThemeBackgroundKind inKind, const Rect* inBounds, ThemeDrawState inState, SInt16 inDepth, Boolean inIsColorDevice);
// Takes the kind and state from the struct, where ApplyThemeBackground takes them as arguments. It
// only prepares the paint, and the caller does the drawing afterwards.
PLEXA_EXPORT OSStatus PxThemeApplyBackground(const PxRect* inBounds, const PxThemeBackgroundDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);

/// Fills with the metal texture or the plastic gradient; other kinds draw nothing.
PLEXA_EXPORT OSStatus PxThemeDrawBackground(const PxRect* inBounds, const PxThemeBackgroundDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);

PX_END_C
