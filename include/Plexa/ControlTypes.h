// The statuses, part codes, features, data tags and records that all views and controls share.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    kMessageNotSupportedErr = -30580,
    kDataNotSupportedErr = -30581,
    kUnknownViewErr = -30584, ///< No view has that id; the focus calls also answer it for an invalid view.
    kCouldNotSetFocusErr = -30585,
    kNoRootControlErr = -30586,
    kRootAlreadyExistsErr = -30587,
    kInvalidPartCodeErr = -30588,
    kNotEmbedderErr = -30590,
    kDataSizeMismatchErr = -30591,
    kViewHiddenOrDisabledErr = -30592,
    kCannotEmbedIntoSelfErr = -30594,
    kCannotEmbedRootErr = -30595,
    kDataVersionNotSupportedErr = -30597, ///< A versioned record of a version that the view does not know.
    kNeedsCompositingWindowErr = -30598,
    kInvalidViewErr = -30599,
    kReservedViewPropertyErr = -5603,
    controlPropertyNotFoundErr = -5604,
};

enum PX_TYPED(ControlPartCode) {
    kControlClickableMetaPart = -4, ///< What takes clicks.
    kControlOpaqueMetaPart = -3,    ///< What the view covers completely.
    kControlContentMetaPart = -2,   ///< Where a container's subviews belong.
    kControlStructureMetaPart = -1, ///< Everything the view draws.
    kControlNoPart = 0,
    kViewPartLabel = 1,
    kViewPartMenu = 2,
    kViewPartTriangle = 4,
    kViewPartEditText = 5,
    kViewPartPicture = 6,
    kViewPartIcon = 7,
    kViewPartButton = 10,
    kViewPartCheckBox = 11, ///< Radio buttons have it too.
    kViewPartUpButton = 20,
    kViewPartDownButton = 21,
    kViewPartPageUp = 22,
    kViewPartPageDown = 23,
    kViewPartImageWell = 26,
    kViewPartRadioGroup = 27,
    kViewPartSecondUpButton = 28,
    kViewPartSecondDownButton = 29,
    kViewPartLastFixed = 127, ///< The parts above this one are dragged.
    kViewPartIndicator = 129,
    kControlDisabledPart = 254,
    kControlInactivePart = 255,
};

/// What a view is asked to focus: one of its parts, kControlNoPart, or one of these.
typedef ControlPartCode ControlFocusPart;
enum PX_TYPED(ControlFocusPart) {
    kControlFocusNextPart = -1,
    kControlFocusPrevPart = -2
};

/// The values of a view that toggles.
enum PX_TYPED(SInt32) {
    kViewValueOff = 0,
    kViewValueOn = 1,
    kViewValueMixed = 2
};

/// The features that a control's definition announces, also called its behaviours.
enum PX_TYPED(UInt32) {
    kControlSupportsGhosting = 1u << 0,
    kControlSupportsEmbedding = 1u << 1,
    kControlSupportsFocus = 1u << 2,
    kControlWantsIdle = 1u << 3,
    kControlWantsActivate = 1u << 4,
    kControlHandlesTracking = 1u << 5,
    kControlSupportsDataAccess = 1u << 6,
    kControlHasSpecialBackground = 1u << 7,
    kControlGetsFocusOnClick = 1u << 8,
    kControlSupportsCalcBestRect = 1u << 9,
    kControlSupportsLiveFeedback = 1u << 10,
    kControlHasRadioBehavior = 1u << 11,
    kControlSupportsDragAndDrop = 1u << 12,
    kControlPlaysTrackingSounds = 1u << 13,
    kControlAutoToggles = 1u << 14,
    kControlSupportsGetRegion = 1u << 17,
    kControlSupportsFlattening = 1u << 19,
    kControlSupportsSetCursor = 1u << 20,
    kControlSupportsContextualMenus = 1u << 21,
    kControlSupportsClickActivation = 1u << 22,
    kControlIdlesWithTimer = 1u << 23, ///< A classic definition with it is also asked where to scroll to.
    kControlInvertsUpDownMeaning = 1u << 24,
};

/// The features of a view. Ghosting, focus on click, live feedback, radio behaviour, toggling, idling with a timer
/// and the inverted meaning of up and down are features of a view too, with the bits above.
typedef UInt64 PxViewFeatures;
enum PX_TYPED(UInt32) {
    kPxViewAllowsSubviews = kControlSupportsEmbedding,
    kPxViewTakesCommandClicks = 1u << 15,
    kPxViewIsOpaque = 1u << 25,
    kPxViewIsMadeForCompositing = 1u << 26, ///< Set by the library's own classes only.
    kPxViewDoesNotDraw = 1u << 27,
    kPxViewHasNoSpecialParts = 1u << 28, ///< Any part code may be asked for its shape.
    kPxViewIgnoresClicks = 1u << 29,
    kPxViewPostsNoFocusNotification = 1u << 30,
};
#define kPxViewIsOpenGLView 0x80000000u

enum PX_TYPED(OptionBits) {
    kPxViewAttributeSendCommandToUserFocus = 1u << 0,
    kPxViewAttributeIsFieldEditor = 1u << 1,
    kPxViewAttributeTracksDrags = 1u << 3,
    kPxViewAttributeNotReleasedByParent = 1u << 4,
};

typedef struct ControlID {
    OSType signature;
    SInt32 id;
} ControlID;
typedef ControlID PxViewID;

typedef struct ControlKind {
    OSType signature;
    OSType kind;
} ControlKind;
typedef ControlKind PxViewKind;

enum PX_TYPED(OSType) {
    kControlKindSignatureOrvel = 'orvl',
    kControlKindBaseView = 'base',
    kControlKindContentView = 'cnvw',
    kControlKindClassicDefinition = 'cdef',
};

typedef UInt16 ControlSize;
enum PX_TYPED(ControlSize) {
    kControlSizeNormal = 0,
    kControlSizeSmall = 1,
    kControlSizeLarge = 2,
    kControlSizeMini = 3,
    kControlSizeAuto = 0xFFFF,
};

typedef SInt16 ControlVariant;
enum PX_TYPED(ControlVariant) {
    kControlNoVariant = 0,
    kControlUsesOwningWindowsFontVariant = 1 << 3
};

/// The tags of GetControlData and SetControlData that are not one class's own.
enum PX_TYPED(OSType) {
    kControlKindTag = 'kind',                      ///< ControlKind; read only.
    kControlSizeTag = 'size',                      ///< ControlSize.
    kControlFontStyleTag = 'font',                 ///< ControlFontStyleRec.
    kControlTextStringTag = 'kyst',                ///< KyStringRef; the caller releases the one it reads.
    kControlDontInvalidateOnVisChangeTag = 'ninv', ///< Boolean; write only.
    kControlValidatesWhenDrawnTag = 'drvw',        ///< UInt32; asked of a port-based root.
    kControlGroupBoxFrameRectTag = 'frec',         ///< Rect; read only, of any group box.
    kControlGroupBoxTitleRectTag = 'trec',         ///< Rect; the same.
};

enum PX_TYPED(SInt16) {
    kControlUseFontMask = 0x0001,
    kControlUseFaceMask = 0x0002,
    kControlUseSizeMask = 0x0004,
    kControlUseForeColorMask = 0x0008,
    kControlUseBackColorMask = 0x0010,
    kControlUseModeMask = 0x0020,
    kControlUseJustMask = 0x0040,
    kControlUseThemeFontIDMask = 0x0080,
    kControlAddFontSizeMask = 0x0100,
    kControlAddToMetaFontMask = 0x0200, ///< Face and size also apply to a theme font.
};

/// Values of ControlFontStyleRec.font that stand for a font of the theme or of the window.
enum PX_TYPED(SInt16) {
    kControlFontBigSystemFont = -1,
    kControlFontSmallSystemFont = -2,
    kControlFontSmallBoldSystemFont = -3,
    kControlFontViewSystemFont = -4,
    kControlFontMiniSystemFont = -5,
    kControlFontWindowFont = -6,
};

typedef struct ControlFontStyleRec {
    SInt16 flags; ///< Which of the other fields apply.
    SInt16 font;
    SInt16 size;
    SInt16 style;
    SInt16 mode;
    SInt16 just;
    RGBColor foreColor;
    RGBColor backColor;
} ControlFontStyleRec;

/// The insets of a view's content from its frame.
typedef struct PxViewFrameMetrics {
    float top;
    float left;
    float bottom;
    float right;
} PxViewFrameMetrics;

/// What a bounds-changed event says has changed.
enum PX_TYPED(OptionBits) {
    kControlBoundsChangeSizeChanged = 1u << 2,
    kControlBoundsChangePositionChanged = 1u << 3
};

typedef UInt32 ClickActivationResult;
enum PX_TYPED(ClickActivationResult) {
    kDoNotActivateAndIgnoreClick = 0,
    kDoNotActivateAndHandleClick = 1,
    kActivateAndIgnoreClick = 2,
    kActivateAndHandleClick = 3,
};

enum PX_TYPED(UInt16) {
    kIndicatorAxisFree = 0,
    kIndicatorAxisHorizontal = 1,
    kIndicatorAxisVertical = 2
};

typedef struct IndicatorDragConstraint {
    Rect limitRect; ///< The dragged point is pinned into it.
    Rect slopRect;  ///< Outside it the ghost is hidden.
    UInt16 axis;
} IndicatorDragConstraint;

/// Called while a view is tracked. Where a call takes one, kControlOwnAction stands for the view's own.
typedef void (*ControlActionProcPtr)(ControlRef inControl, ControlPartCode inPart);
typedef ControlActionProcPtr ControlActionUPP;
#define kControlOwnAction ((ControlActionUPP) ~(uintptr_t)0)
PLEXA_EXPORT ControlActionUPP NewControlActionUPP(ControlActionProcPtr inProc);
PLEXA_EXPORT void InvokeControlActionUPP(ControlRef inControl, ControlPartCode inPart, ControlActionUPP inUPP);
PLEXA_EXPORT void DisposeControlActionUPP(ControlActionUPP inUPP);

/// Sets up the background or the text colour, as the message says. noErr means that it did.
typedef OSStatus (*ControlColorProcPtr)(
    ControlRef inControl, SInt16 inMessage, SInt16 inDepth, Boolean inIsColorDevice);
typedef ControlColorProcPtr ControlColorUPP;
PLEXA_EXPORT ControlColorUPP NewControlColorUPP(ControlColorProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeControlColorUPP(
    ControlRef inControl, SInt16 inMessage, SInt16 inDepth, Boolean inIsColorDevice, ControlColorUPP inUPP);
PLEXA_EXPORT void DisposeControlColorUPP(ControlColorUPP inUPP);

PX_END_C
