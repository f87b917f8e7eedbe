// The classic edit text field: a definition procedure over a classic edit record, with a hidden second record for
// a password, and a dialog variant that shares its dialog's record.
#pragma once

#include "Controls/Definitions/Text/ClassicDefinitionSupport.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/Compatibility.h>
#include <Platform/Memory.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Application.h>
#include <Plexa/Controls.h>
#include <Plexa/InputState.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

#include <Plexa/ControlDefProcs.h>
#include <Plexa/EventTimers.h>
#include <Plexa/TextControls.h>
#include <Plexa/TextEdit.h>
#include <Plexa/TextServices.h>

#include <optional>

/// What the style bracket keeps of the port and the record while the field's style is in place.
struct EditTextSavedStyleState {
    ColorPenState colorPenState;
    GrafPtr fontStatePort;
    FontState fontState;
    SInt16 ascent;
    SInt16 lineHeight;
    Boolean useWhiteBackground;
    SInt16 txMode;
};

/// The field's own state, a relocatable block held as the control's data handle.
struct EditTextPrivateDataRec {
    TEHandle text;     ///< what is shown; in the dialog variant the dialog's record, which the field never disposes
    TEHandle password; ///< a password field's real text, far outside the window
    Handle dialogText; ///< the dialog variant's own characters while the shared record shows another item
    Rect lastRect;     ///< the local bounds the record was last laid out for
    SInt16 focus;      ///< 0, or the text part
    ControlKeyFilterUPP filter;
    ControlEditTextValidationUPP validationProc;
    ControlFontStyleRec style;
    bool locked;
    bool completelyRestoreTextStyle; ///< cleared for inline input, whose record keeps the field's font between calls
    bool isDialogVariant;
    TSMDocumentID tsmDocument;
    EditTextSavedStyleState tsmPrePostUpdateState;
    TSMTEPreUpdateUPP clientPreUpdateProc;
    TSMTEPostUpdateUPP clientPostUpdateProc;
    ControlKeyScriptBehavior keyScriptBehavior;
    EventHandlerRef blinkEventHandler;
    EventLoopTimerRef blinkTimer;
};
using EditTextPrivateData = EditTextPrivateDataRec**;

/// Made afresh for each message and callback; nothing in it outlives the call.
struct EditTextGlobals {
    ControlRef control = nullptr;
    SInt16 message = 0;
    PxRefCon param = 0;
    EditTextPrivateData data = nullptr;
    SInt32 themeWhiteSpace = 0;
    SInt32 themeFrameOutset = 0;
    SInt32 themeFocusOutset = 0;
    bool useWindowFont = false;

    /// The record, read afresh: it may move while the field calls out.
    EditTextPrivateDataRec& Data() const { return **data; }
};

constexpr Rect kHiddenPasswordRect { 16384, 16384, 16400, 16640 };
constexpr SInt16 kWholeTextEnd = 32767;
constexpr OSType kEditTextInlineInterface = 'tmTE';
constexpr SInt16 kTextModeNormal = srcOr;
constexpr SInt16 kTextModeGrayish = grayishTextOr;
constexpr SInt16 kTextModeLockedText = 0;

/// The globals of a message or a callback for the control.
void SetupGlobals(ControlRef inControl, SInt16 inMessage, PxRefCon inParam, EditTextGlobals& outGlobals);
/// The globals of a callback whose user data is the control; nothing while it has no private record.
std::optional<EditTextGlobals> CallbackGlobals(const void* inControl);

PxRefCon EditTextCDEF(SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam);

// Layout, drawing and the style bracket.
void SetTextStyle(const EditTextGlobals& inGlobals, EditTextSavedStyleState& outState);
void RestoreTextStyle(const EditTextGlobals& inGlobals, const EditTextSavedStyleState& inState);
void AdjustText(const EditTextGlobals& inGlobals);
void SyncTEBounds(const EditTextGlobals& inGlobals);
void DrawOurControl(const EditTextGlobals& inGlobals);
bool IsPasswordField(const EditTextGlobals& inGlobals);
bool IsDialogVariant(const EditTextGlobals& inGlobals);
/// Whether the dialog's shared record shows another item's characters just now.
bool SharedRecordShowsOtherText(const EditTextGlobals& inGlobals);
bool ShouldControlAcceptInput(ControlRef inControl);
bool IsCompositedField(ControlRef inControl);
void GetLocalBounds(ControlRef inControl, Rect& outBounds);

/// Runs the work with the field's style in place.
template<typename Work>
void WithTextStyle(const EditTextGlobals& inGlobals, Work inWork)
{
    EditTextSavedStyleState state {};
    SetTextStyle(inGlobals, state);
    inWork();
    RestoreTextStyle(inGlobals, state);
}

// Data, password text and services.
OSStatus HandleGetData(const EditTextGlobals& inGlobals, ControlDataAccessRec& ioAccess);
OSStatus HandleSetData(const EditTextGlobals& inGlobals, const ControlDataAccessRec& inAccess);
/// memFullErr when the record could not take the bytes; it then keeps its text.
OSStatus SetTheText(const EditTextGlobals& inGlobals, TEHandle inRecord, const void* inBytes, Size inLength);
OSStatus GetTextPtrFromKyString(KyStringRef inString, TextEncoding inEncoding, Ptr* outBytes, Size* outLength);
TextEncoding GetEncodingFromFont(ControlRef inControl, const ControlFontStyleRec* inStyle, bool inUseWindowFont);
void SyncBulletsToPassword(const EditTextGlobals& inGlobals);
void SyncBulletSelectionToPasswordSelection(const EditTextGlobals& inGlobals);
void SyncPasswordSelectionToBulletSelection(const EditTextGlobals& inGlobals);
OSStatus ServicesEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inControl);
OSStatus AccessibilityHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inControl);

// Focus, keys, clicks and commands.
SInt16 HandleFocus(const EditTextGlobals& inGlobals, SInt16 inPart);
void HandleActivate(const EditTextGlobals& inGlobals, bool inActivating);
SInt16 HandleKeyDown(const EditTextGlobals& inGlobals, const ControlKeyDownRec& inKey);
SInt16 HandleTracking(const EditTextGlobals& inGlobals, const ControlTrackingRec& inTracking);
void HandleEditCommand(const EditTextGlobals& inGlobals, SInt16 inMessage);
void HandleCommand(OSType inAction, const EditTextGlobals& inGlobals);
void SyncCursorTimer(const EditTextGlobals& inGlobals, bool inWanted);
void RemoveCursorTimer(const EditTextGlobals& inGlobals);
void AdjustKeyboardMenu(const EditTextGlobals& inGlobals, bool inActivating, bool inFocusing);
OSStatus PostCreateEditText(ControlRef inControl);
void InlinePreUpdateProc(TEHandle inTextH, PxRefCon inControl);
void InlinePostUpdateProc(TEHandle inTextH, SInt32 inFixLength, SInt32 inInputAreaStart, SInt32 inInputAreaEnd,
    SInt32 inPinStart, SInt32 inPinEnd, PxRefCon inControl);
