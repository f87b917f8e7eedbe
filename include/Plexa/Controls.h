// The classic calls on controls. A control is a view, so those of <Plexa/Views.h> take the same references.
//
// Unless a call says otherwise, an invalid control gives kInvalidViewErr (or 0, false or null) and a missing argument
// paramErr.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

struct FSSpec;

// Making and disposing

/// Makes a control from a definition id times 16 plus a variant. The window owns it. Null on failure.
PLEXA_EXPORT ControlRef NewControl(WindowRef inWindow, const Rect* inBounds, ConstStr255Param inTitle,
    Boolean inVisible, SInt16 inValue, SInt16 inMinimum, SInt16 inMaximum, SInt16 inProcID, PxRefCon inRefCon);
/// NewControl from a 'CNTL' resource.
PLEXA_EXPORT ControlRef GetNewControl(SInt16 inResourceID, WindowRef inWindow);
/// Releases the control. The last release takes it out of its window and releases its subviews.
PLEXA_EXPORT void DisposeControl(ControlRef inControl);
/// Disposes of every control of a window that does not composite.
PLEXA_EXPORT void KillControls(WindowRef inWindow);
PLEXA_EXPORT Boolean IsValidControlHandle(ControlRef inControl);
PLEXA_EXPORT EventTargetRef GetControlEventTarget(ControlRef inControl);

// The tree

/// Makes the root of a window that does not composite. kRootAlreadyExistsErr when there is one, or the window
/// composites.
PLEXA_EXPORT OSStatus CreateRootControl(WindowRef inWindow, ControlRef* outControl);
/// The content view of a compositing window, else the root made by CreateRootControl, else kNoRootControlErr.
PLEXA_EXPORT OSStatus GetRootControl(WindowRef inWindow, ControlRef* outControl);
/// Puts the control in front of the container's other subviews; the container takes over the caller's reference.
/// The control keeps the numbers of its bounds. In a compositing window a view's bounds are in its container's
/// coordinates, so a control made with window coordinates moves by the container's origin when it is embedded:
/// give it bounds measured from the container's top left corner. In a window that does not composite every control's
/// bounds are in window coordinates, embedded or not.
PLEXA_EXPORT OSStatus EmbedControl(ControlRef inControl, ControlRef inContainer);
/// Embeds the control in the deepest container of the window that encloses it.
PLEXA_EXPORT OSStatus AutoEmbedControl(ControlRef inControl, WindowRef inWindow);
/// paramErr for a root.
PLEXA_EXPORT OSStatus GetSuperControl(ControlRef inControl, ControlRef* outParent);
/// kNotEmbedderErr for a control that has no subviews and takes none.
PLEXA_EXPORT OSStatus CountSubControls(ControlRef inControl, UInt16* outCount);
/// Index 1 is the backmost subview.
PLEXA_EXPORT OSStatus GetIndexedSubControl(ControlRef inControl, UInt16 inIndex, ControlRef* outChild);
PLEXA_EXPORT WindowRef GetControlOwner(ControlRef inControl);
/// Sends the control's clicks to another control of the same window; null ends that.
PLEXA_EXPORT OSStatus SetControlSupervisor(ControlRef inControl, ControlRef inBoss);
/// Writes the window's tree of views to a file.
PLEXA_EXPORT OSStatus DumpControlHierarchy(WindowRef inWindow, const struct FSSpec* inDumpFile);

// States. A control is visible, active or enabled only while all its ancestors are.

PLEXA_EXPORT void ShowControl(ControlRef inControl);
PLEXA_EXPORT void HideControl(ControlRef inControl);
/// paramErr for an invalid control.
PLEXA_EXPORT OSStatus SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean inDraw);
PLEXA_EXPORT Boolean IsControlVisible(ControlRef inControl);
PLEXA_EXPORT OSStatus ActivateControl(ControlRef inControl);
PLEXA_EXPORT OSStatus DeactivateControl(ControlRef inControl);
PLEXA_EXPORT Boolean IsControlActive(ControlRef inControl);
PLEXA_EXPORT OSStatus EnableControl(ControlRef inControl);
PLEXA_EXPORT OSStatus DisableControl(ControlRef inControl);
PLEXA_EXPORT Boolean IsControlEnabled(ControlRef inControl);
/// Hilites a part. kControlInactivePart deactivates, kControlDisabledPart disables, and 0 undoes either.
PLEXA_EXPORT void HiliteControl(ControlRef inControl, ControlPartCode inHilite);
/// The hilited part; kControlInactivePart while inactive and kControlDisabledPart while disabled.
PLEXA_EXPORT UInt16 GetControlHilite(ControlRef inControl);
PLEXA_EXPORT Boolean IsControlHilited(ControlRef inControl);

// Values. The value is kept between the minimum and the maximum; the 16-bit getters give 15 bits and the sign.
// Each change of value, by the user or by these calls, sends kEventControlValueFieldChanged to the control's own
// target (GetControlEventTarget): the event to handle to follow a tabs view, a radio group, a pop-up button or a
// slider. Setting the value that the control has already sends nothing.

PLEXA_EXPORT SInt16 GetControlValue(ControlRef inControl);
PLEXA_EXPORT void SetControlValue(ControlRef inControl, SInt16 inValue);
PLEXA_EXPORT SInt16 GetControlMinimum(ControlRef inControl);
PLEXA_EXPORT void SetControlMinimum(ControlRef inControl, SInt16 inMinimum);
PLEXA_EXPORT SInt16 GetControlMaximum(ControlRef inControl);
PLEXA_EXPORT void SetControlMaximum(ControlRef inControl, SInt16 inMaximum);
PLEXA_EXPORT SInt32 GetControl32BitValue(ControlRef inControl);
PLEXA_EXPORT void SetControl32BitValue(ControlRef inControl, SInt32 inValue);
PLEXA_EXPORT SInt32 GetControl32BitMinimum(ControlRef inControl);
PLEXA_EXPORT void SetControl32BitMinimum(ControlRef inControl, SInt32 inMinimum);
PLEXA_EXPORT SInt32 GetControl32BitMaximum(ControlRef inControl);
PLEXA_EXPORT void SetControl32BitMaximum(ControlRef inControl, SInt32 inMaximum);
/// How much of the range shows at once.
PLEXA_EXPORT SInt32 GetControlViewSize(ControlRef inControl);
PLEXA_EXPORT void SetControlViewSize(ControlRef inControl, SInt32 inViewSize);

// Titles, identity and data

PLEXA_EXPORT void SetControlTitle(ControlRef inControl, ConstStr255Param inTitle);
PLEXA_EXPORT void GetControlTitle(ControlRef inControl, Str255 outTitle);
PLEXA_EXPORT OSStatus SetControlTitleWithKyString(ControlRef inControl, KyStringRef inTitle);
/// The caller releases the string.
PLEXA_EXPORT OSStatus CopyControlTitleAsKyString(ControlRef inControl, KyStringRef* outTitle);
/// These two answer paramErr for an invalid control.
PLEXA_EXPORT OSStatus SetControlID(ControlRef inControl, const ControlID* inID);
PLEXA_EXPORT OSStatus GetControlID(ControlRef inControl, ControlID* outID);
/// Searches the whole window, subviews before their parent. kUnknownViewErr when no control has the id.
PLEXA_EXPORT OSStatus GetControlByID(WindowRef inWindow, const ControlID* inID, ControlRef* outControl);
PLEXA_EXPORT void SetControlReference(ControlRef inControl, PxRefCon inRefCon);
PLEXA_EXPORT PxRefCon GetControlReference(ControlRef inControl);
PLEXA_EXPORT void SetControlAction(ControlRef inControl, ControlActionUPP inAction);
PLEXA_EXPORT ControlActionUPP GetControlAction(ControlRef inControl);
PLEXA_EXPORT OSStatus SetControlVariant(ControlRef inControl, ControlVariant inVariant);
PLEXA_EXPORT ControlVariant GetControlVariant(ControlRef inControl);
/// The command that a hit sends.
PLEXA_EXPORT OSStatus SetControlCommandID(ControlRef inControl, UInt32 inCommandID);
PLEXA_EXPORT OSStatus GetControlCommandID(ControlRef inControl, UInt32* outCommandID);
PLEXA_EXPORT OSStatus GetControlKind(ControlRef inControl, ControlKind* outKind);
/// The kControlSupports... bits. paramErr for an invalid control.
PLEXA_EXPORT OSStatus GetControlFeatures(ControlRef inControl, UInt32* outFeatures);
/// Tagged data. kDataNotSupportedErr for a tag the control does not know, kDataSizeMismatchErr for a wrong size.
PLEXA_EXPORT OSStatus SetControlData(
    ControlRef inControl, ControlPartCode inPart, ResType inTag, Size inSize, const void* inData);
PLEXA_EXPORT OSStatus GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTag, Size inBufferSize,
    void* outBuffer, Size* outActualSize);
PLEXA_EXPORT OSErr GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTag, Size* outSize);
PLEXA_EXPORT OSStatus SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec* inStyle);
/// Controls have no auxiliary records: always false, with a null handle.
PLEXA_EXPORT Boolean GetAuxiliaryControlRecord(ControlRef inControl, Handle* outRecord);

// Properties: bytes of the caller's own under a creator and a tag. controlPropertyNotFoundErr when there are none,
// kReservedViewPropertyErr for kControlSystemCreator.

enum PX_TYPED(OSType) {
    kControlSystemCreator = 'kivs'
};
enum PX_TYPED(OptionBits) {
    kControlPropertyPersistent = 1u << 0
}; ///< The property is archived with the control.

PLEXA_EXPORT OSStatus SetControlProperty(
    ControlRef inControl, OSType inCreator, OSType inTag, UInt32 inSize, const void* inData);
PLEXA_EXPORT OSStatus GetControlProperty(
    ControlRef inControl, OSType inCreator, OSType inTag, UInt32 inBufferSize, UInt32* outActualSize, void* outBuffer);
PLEXA_EXPORT OSStatus GetControlPropertySize(ControlRef inControl, OSType inCreator, OSType inTag, UInt32* outSize);
PLEXA_EXPORT OSStatus RemoveControlProperty(ControlRef inControl, OSType inCreator, OSType inTag);
PLEXA_EXPORT OSStatus GetControlPropertyAttributes(
    ControlRef inControl, OSType inCreator, OSType inTag, OptionBits* outAttributes);
/// Sets, then clears.
PLEXA_EXPORT OSStatus ChangeControlPropertyAttributes(
    ControlRef inControl, OSType inCreator, OSType inTag, OptionBits inSet, OptionBits inClear);

// Geometry

/// The frame. Returns its argument.
PLEXA_EXPORT Rect* GetControlBounds(ControlRef inControl, Rect* outBounds);
PLEXA_EXPORT void SetControlBounds(ControlRef inControl, const Rect* inBounds);
/// These two also redraw a control in a window that does not composite. A root is not moved.
PLEXA_EXPORT void MoveControl(ControlRef inControl, SInt16 inH, SInt16 inV);
PLEXA_EXPORT void SizeControl(ControlRef inControl, SInt16 inWidth, SInt16 inHeight);
/// The frame with the size that fits the content, or as it is when the control has no such size.
PLEXA_EXPORT OSStatus GetBestControlRect(ControlRef inControl, Rect* outRect, SInt16* outBaseline);
/// Sets the region to a part's area. kInvalidPartCodeErr for a part that the control does not have.
PLEXA_EXPORT OSStatus GetControlRegion(ControlRef inControl, ControlPartCode inPart, RgnHandle outRegion);

// Drawing in windows that do not composite. In a compositing window the views draw themselves when the window is
// redrawn: after a change, ask for that with PxViewSetNeedsDisplay and do not call these (with PLEXA_DEBUG=1 they
// report the misuse there).

PLEXA_EXPORT void DrawControls(WindowRef inWindow);
/// Draws the controls that meet the region; null means the port's visible region.
PLEXA_EXPORT void UpdateControls(WindowRef inWindow, RgnHandle inUpdateRegion);
PLEXA_EXPORT void Draw1Control(ControlRef inControl);
PLEXA_EXPORT void DrawControlInCurrentPort(ControlRef inControl);
/// Gives time to the controls that have kControlWantsIdle.
PLEXA_EXPORT void IdleControls(WindowRef inWindow);
PLEXA_EXPORT OSStatus SetControlColorProc(ControlRef inControl, ControlColorUPP inProc);
/// Give the current port the background, or the text colour, that suits what lies behind the control.
PLEXA_EXPORT OSStatus SetUpControlBackground(ControlRef inControl, SInt16 inDepth, Boolean inIsColorDevice);
PLEXA_EXPORT OSErr SetUpControlTextColor(ControlRef inControl, SInt16 inDepth, Boolean inIsColorDevice);

// The mouse and the keyboard

PLEXA_EXPORT ControlPartCode TestControl(ControlRef inControl, Point inWhere);
/// The part and the control under a point of a visible window's port.
PLEXA_EXPORT ControlPartCode FindControl(Point inWhere, WindowRef inWindow, ControlRef* outControl);
/// The control under a point, even when no part of it is hit.
PLEXA_EXPORT ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode* outPart);
/// Track a press until the release. The result is the part released in, or 0 when a handler took the hit.
PLEXA_EXPORT ControlPartCode TrackControl(ControlRef inControl, Point inStart, ControlActionUPP inAction);
PLEXA_EXPORT ControlPartCode HandleControlClick(
    ControlRef inControl, Point inStart, UInt16 inModifiers, ControlActionUPP inAction);
/// Lets the user drag an outline of the control, and moves the control there.
PLEXA_EXPORT void DragControl(
    ControlRef inControl, Point inStart, const Rect* inLimit, const Rect* inSlop, UInt16 inAxis);
PLEXA_EXPORT OSStatus HandleControlContextualMenuClick(ControlRef inControl, Point inWhere, Boolean* outMenuDisplayed);
/// What a click there would do while the window is inactive. paramErr for an invalid control.
PLEXA_EXPORT OSStatus GetControlClickActivation(
    ControlRef inControl, Point inWhere, UInt16 inModifiers, ClickActivationResult* outResult);
PLEXA_EXPORT OSStatus HandleControlSetCursor(
    ControlRef inControl, Point inWhere, UInt32 inModifiers, Boolean* outCursorWasSet);
PLEXA_EXPORT ControlPartCode HandleControlKey(
    ControlRef inControl, SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers);

// The keyboard focus. kNoRootControlErr in a window without a root; kCouldNotSetFocusErr when no control takes it.

PLEXA_EXPORT OSStatus GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl);
/// The part may be one of the control's own or kControlFocusNextPart (kControlFocusPrevPart), which the control
/// resolves from the part it has now: a control that already has the focus in its last (first) part, as a text field
/// or a list with its one part does, gives it up, and the window is left with no focus while the call answers noErr.
PLEXA_EXPORT OSStatus SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart);
PLEXA_EXPORT OSStatus ClearKeyboardFocus(WindowRef inWindow);
PLEXA_EXPORT OSErr AdvanceKeyboardFocus(WindowRef inWindow);
PLEXA_EXPORT OSErr ReverseKeyboardFocus(WindowRef inWindow);

// Drag and drop

/// These two answer paramErr for an invalid control.
PLEXA_EXPORT OSStatus SetControlDragTrackingEnabled(ControlRef inControl, Boolean inTracks);
PLEXA_EXPORT OSStatus IsControlDragTrackingEnabled(ControlRef inControl, Boolean* outTracks);
/// Whether drags over the window are handed to its controls.
PLEXA_EXPORT OSStatus SetAutomaticControlDragTrackingEnabledForWindow(WindowRef inWindow, Boolean inEnabled);
PLEXA_EXPORT OSStatus IsAutomaticControlDragTrackingEnabledForWindow(WindowRef inWindow, Boolean* outEnabled);
/// For applications that track drags themselves: hand a tracking message, or the drop, to one control.
PLEXA_EXPORT OSStatus HandleControlDragTracking(
    ControlRef inControl, SInt16 inMessage, DragRef inDrag, Boolean* outLikesDrag);
PLEXA_EXPORT OSStatus HandleControlDragReceive(ControlRef inControl, DragRef inDrag);

// For a debugger: these print to standard output.

PLEXA_EXPORT void DebugPrintControl(ControlRef inControl);
PLEXA_EXPORT void GDBShowControlInfo(ControlRef inControl);
PLEXA_EXPORT OSStatus DebugPrintControlHierarchy(WindowRef inWindow);
PLEXA_EXPORT OSStatus GDBShowControlHierarchy(WindowRef inWindow);

PX_END_C
