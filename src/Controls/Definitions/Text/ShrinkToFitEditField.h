// The shrink-to-fit edit field: a one-field editor whose text shows in a borderless display window that floats over
// the view's place and is resized after every change to just fit the text. What its two sources share: the record,
// the per-call globals, the geometry and drawing routines and the input side's entry points.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/Accessibility.h>
#include <Plexa/ControlDefProcs.h>
#include <Plexa/Controls.h>
#include <Plexa/EventTimers.h>
#include <Plexa/TextControls.h>
#include <Plexa/UnicodeTextObjects.h>
#include <Plexa/WindowGroups.h>

/// The field's own part: hit testing, focus and highlight.
constexpr ControlPartCode kShrinkToFitFieldPart = 5;
/// The first hilite value of an inactive view.
constexpr UInt16 kShrinkToFitInactiveHilite = 254;
/// The hilite of a field that a click selected without focusing it.
constexpr UInt16 kShrinkToFitSelectedHilite = 5;

struct ShrinkToFitEditFieldPrivateDataRec {
    RUVObject textObject;
    PxObjectRef textPxObject;
    AXUIElementRef textElement;
    RUVFrameID textFrame;
    DwContextRef context;
    Rect ruvDestRect;
    Rect lastRuvDestRect;
    UInt32 invisibilityCount;
    EventHandlerRef textInputHandlerRef;
    SInt16 ruvJust;
    Rect maxTextRect;
    WindowRef displayWindow;
    WindowGroupRef displayWindowGroup;
    WindowGroupRef originalWindowGroup;
    EventHandlerRef parentWindowHandler;
    EventHandlerRef appHandler;
    SInt16 focus;
    ControlFontStyleRec style;
    OSType keyScriptBehavior;
    ControlKeyFilterUPP filter;
    ControlEditTextValidationUPP validationProc;
    void* clientPreUpdateProc;
    void* clientPostUpdateProc;
    EventLoopTimerRef blinkTimer;
};
using ShrinkToFitEditFieldPrivateData = ShrinkToFitEditFieldPrivateDataRec**;

/// Made for every message and every event the field's handlers receive.
struct ShrinkToFitEditFieldGlobals {
    ControlRef control = nullptr;
    ControlDefProcMessage message = 0;
    PxRefCon param = 0;
    ShrinkToFitEditFieldPrivateData data = nullptr;

    ShrinkToFitEditFieldPrivateDataRec& Data() const { return **data; }
    bool Focused() const { return Data().focus != kControlNoPart; }
    bool FocusedAndActive() const { return Focused() && IsControlActive(control); }
};

ShrinkToFitEditFieldGlobals ShrinkToFitGlobalsOf(
    ControlRef inControl, ControlDefProcMessage inMessage = 0, PxRefCon inParam = 0);

PxRefCon ShrinkToFitEditFieldCDEF(
    SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam);

// The display side.

/// Fits the display window and the text's rectangle to the laid-out text; answers whether they changed.
bool AdjustRectanglesAfterTextChange(const ShrinkToFitEditFieldGlobals& inGlobals, bool inForceAdjustment);
/// The adjustment, and the structure notice when it changed something.
void AdjustAndNotify(const ShrinkToFitEditFieldGlobals& inGlobals, bool inForceAdjustment);
/// Draws the field into its display window.
void HandleDraw(const ShrinkToFitEditFieldGlobals& inGlobals);
/// Draws the field into the current port, its display window's, clipped to the field. The clip that was set is kept
/// in the given region and put back after; without a region the drawing still happens and leaves its own clip.
void DrawClippedToField(const ShrinkToFitEditFieldGlobals& inGlobals, RgnHandle ioSavedClip);
/// The text object's visibility counter: every hide is paired with a show.
void SetTextVisibility(const ShrinkToFitEditFieldGlobals& inGlobals, bool inVisible);
/// The display window's port, current for the scope, with the port that was current put back after.
GrafPtr DisplayPort(const ShrinkToFitEditFieldGlobals& inGlobals);

// The input side.

PxRefCon HandleFocus(const ShrinkToFitEditFieldGlobals& inGlobals, ControlFocusPart inPart);
void HandleActivate(const ShrinkToFitEditFieldGlobals& inGlobals, bool inActivating);
PxRefCon HandleTracking(const ShrinkToFitEditFieldGlobals& inGlobals, const ControlTrackingRec& inTracking);
PxRefCon HandleKeyDown(const ShrinkToFitEditFieldGlobals& inGlobals, const ControlKeyDownRec& inKey);
PxRefCon HandleEditCommandMessage(const ShrinkToFitEditFieldGlobals& inGlobals, ControlDefProcMessage inMessage);
OSStatus SetKeyScriptBehavior(const ShrinkToFitEditFieldGlobals& inGlobals, const ControlDataAccessRec& inAccess);
void ApplyControlFontStyleToTERecord(const ShrinkToFitEditFieldGlobals& inGlobals);
/// Stops and forgets the caret timer.
void StopCaretTimer(const ShrinkToFitEditFieldGlobals& inGlobals);

OSStatus InstallTextInputHandler(const ShrinkToFitEditFieldGlobals& inGlobals);
/// The handlers of the text's accessibility object and of the application; their references go into the record.
void InstallAccessibilityHandlers(const ShrinkToFitEditFieldGlobals& inGlobals);
/// The display window's accessibility requests: the child at a point, the focused child and its children.
OSStatus AnswerDisplayWindowAccessibility(const ShrinkToFitEditFieldGlobals& inGlobals, EventRef inEvent);
