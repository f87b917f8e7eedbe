// The bottom-line input window: a floating window near the bottom of the screen that shows an input method's
// unconfirmed text for documents that cannot take inline input, and posts the confirmed text to them as typed text.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Platform/OvEvents.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/TextEdit.h>
#include <Plexa/UnicodeTextObjects.h>

#include <Platform/DwContext.h>

#include <vector>

/// The pin range start that says there is none.
constexpr SInt32 kNoPinRange = -2;

struct SWMFontIDElem {
    Boolean swmFontIsValid = false;
    ScriptCode swmFontScript = kNoScript;
    SInt16 swmFontID = 0;
};

/// The text kept for a script while the window shows another one; the entry owns its handles.
struct SWMScriptTextHiliteElem {
    Boolean swmTextIsValid = false;
    ScriptCode swmTextScript = kNoScript;
    SInt16 swmTextLength = 0;
    Handle swmTextData = nullptr;
    Handle swmTextHiliteData = nullptr;
    TextRange swmTextPinRange { kNoPinRange, kNoPinRange, 0 };
};

/// The one context of the process, shared by every document that uses the window. Its tables only grow, and an
/// entry once used for a script keeps it.
struct SWMContextXRec {
    Boolean appUsesInputWindowP = false;
    TEHandle te = nullptr;
    ScriptLanguageRecord sl { kNoScript, 0 };
    WindowRef swmWindow = nullptr;
    ControlRef swmPopupArrow = nullptr;
    MenuRef swmPopupMenu = nullptr;
    MenuItemIndex swmLastTartetedMenuItem = 0;
    MenuItemIndex swmPrevCheckedMenuItem = 0;
    SInt16 zoomMode = 0;
    Rect userModeRect {};
    Handle hiliteArrayHandle = nullptr; ///< a TextRangeArray
    Rect popupBox {};
    Point oldCursorBottom {};
    SInt32 oldCursorTop = 0;
    Boolean scriptJustChanged = false;
    TextRange thePinRange { kNoPinRange, kNoPinRange, 0 };
    std::vector<SWMFontIDElem> swmFontIDTable = std::vector<SWMFontIDElem>(1);
    ScriptCode fontMenuScript = kNoScript;
    ScriptCode mixedInputModeSessionScript = kNoScript;
    std::vector<SWMScriptTextHiliteElem> swmScriptTextHiliteTable = std::vector<SWMScriptTextHiliteElem>(1);
    RUVObject ruvObj = nullptr; ///< the text of text-object mode
    RUVFrameID ruvFrameID = 0;
    DwContextRef ruvDwContext = nullptr; ///< the drawing context that the text object lays its lines out in
    /// The reference value of the text object's own document: requests that carry it are answered by the object
    /// without its taking the focus.
    PxRefCon ruvRefCon = 0;
};

inline SWMContextXRec* ContextOf(void* inContext)
{
    return static_cast<SWMContextXRec*>(inContext);
}

/// Whether the window keeps Unicode text in a text object for the document, rather than an edit record.
Boolean IsUnicodeInputWindowEnabled(TSMDocumentID inDocument);

// The per-script tables.

SWMFontIDElem* FindSWMFontIDElem(SWMContextXRec& ioContext, ScriptCode inScript);
SWMScriptTextHiliteElem* FindSWMScriptTextElem(SWMContextXRec& ioContext, ScriptCode inScript);
OSErr SetSWMFontID(SWMContextXRec& ioContext, ScriptCode inScript, SInt16 inFont);
OSErr GetSWMFontID(SWMContextXRec& ioContext, ScriptCode inScript, SInt16* outFont);
OSErr SetSWMScriptTextLength(SWMContextXRec& ioContext, ScriptCode inScript, SInt16 inLength);
/// The entry takes the handle.
OSErr SetSWMScriptTextData(SWMContextXRec& ioContext, ScriptCode inScript, Handle inText);
OSErr SetSWMScriptTextHiliteData(SWMContextXRec& ioContext, ScriptCode inScript, Handle inHilite);
OSErr SetSWMScriptTextPinRange(SWMContextXRec& ioContext, ScriptCode inScript, const TextRange* inPin);
SInt16 GetSWMScriptTextLength(SWMContextXRec& ioContext, ScriptCode inScript);
Handle GetSWMScriptTextData(SWMContextXRec& ioContext, ScriptCode inScript);
Handle GetSWMScriptTextHiliteData(SWMContextXRec& ioContext, ScriptCode inScript);
void GetSWMScriptTextPinRange(SWMContextXRec& ioContext, ScriptCode inScript, TextRange* outPin);

// The window.

OSStatus InitBottomLineWindow(SWMContextXRec& ioContext);
void ActivateSWMWindow(Boolean inBecomingActive, SWMContextXRec& ioContext);
void HandleInputWindowShowHideEvent(SWMContextXRec* ioContext, Boolean inShow);
/// The text area: the port bounds less 2 pixels on three sides and 46 on the right.
Rect GetTERect(WindowRef inWindow);
/// Makes the window's port current until the scope ends.
class WindowPortScope {
public:
    explicit WindowPortScope(WindowRef inWindow);
    ~WindowPortScope();
    WindowPortScope(const WindowPortScope&) = delete;
    WindowPortScope& operator=(const WindowPortScope&) = delete;

private:
    GrafPtr fSaved = nullptr;
};

// Text and drawing.

OSErr HandleUpdateActive(TSMDocumentID inDocument, const OrvelEvent* inEvent, OrvelEvent* ioReply);
void DoUpdate(SWMContextXRec& ioContext);
/// Draws the window's text, its highlight and its controls into the window's port.
void DrawWindow(SWMContextXRec& ioContext, RgnHandle inUpdate);
void ChangeScript(SWMContextXRec& ioContext, ScriptCode inScript, Boolean inIsInitial);
/// Line height ascent + descent + leading + 3 and the ascent of the port's font.
void ApplyLineMetrics(TEHandle inTE);
void GetLineRect(SInt16 inLine, Rect* outRect, const SWMContextXRec& inContext);
/// A copy of the window's text: the text object's in text-object mode, else the edit record's.
std::vector<UInt8> WindowText(const SWMContextXRec& inContext, Boolean inTextObjectMode);
/// Keeps the window's text, highlight and pin range aside for the script.
void KeepTextForScript(SWMContextXRec& ioContext, ScriptCode inScript, Boolean inTextObjectMode);
/// Tells the window that the text-service script changed.
void swmHandleScriptChange(ScriptCode inNewScript);

// Answers and delivery.

OSErr HandlePos2Offset(SWMContextXRec* inContext, const OrvelEvent* inEvent, OrvelEvent* ioReply);
OSErr HandleOffset2Pos(SWMContextXRec* inContext, const OrvelEvent* inEvent, OrvelEvent* ioReply);
OSErr HandleShowHideInputWindow(SWMContextXRec* inContext, const OrvelEvent* inEvent, OrvelEvent* ioReply);

// Text-object mode: the window's text object answers the requests of a document that takes Unicode.

OSStatus HandleTalvinUpdateActive(TSMDocumentID inDocument, EventRef inEvent);
/// Makes the text object draw through a new drawing context of the window's port, as after a change of size.
void RenewTextObjectDrawingContext(SWMContextXRec& ioContext);
OSStatus HandleTalvinPos2Offset(SWMContextXRec* inContext, EventRef inEvent);
OSStatus HandleTalvinOffset2Pos(SWMContextXRec* inContext, EventRef inEvent);
OSStatus HandleTalvinShowHideInputWindow(SWMContextXRec* inContext, EventRef inEvent);
/// A copy of the text object's whole text, in UTF-16.
std::vector<UInt8> TextObjectText(RUVObject inObject);
/// Selects all of the text object's text and clears it.
void ClearTextObject(RUVObject inObject);
void PostAllText(SWMContextXRec& ioContext, TSMDocumentID inDocument);
/// Posts confirmed text to the document as typed text, with its other encoding and a keyboard event.
void TSMPostText(TSMDocumentID inDocument, const void* inText, ByteCount inLength, Boolean inIsUnicode);

// The font menu.

OSStatus CreateSWMPopUpMenu(SWMContextXRec& ioContext);
OSStatus InstallSWMPopupHandlers(ControlRef inControl, SWMContextXRec& ioContext);
OSStatus InstallSWMMenuHandler(MenuRef inMenu, SWMContextXRec& ioContext);
void SyncFontMenuForScript(SWMContextXRec& ioContext, ScriptCode inScript);
void SyncFontMenuItem(SWMContextXRec& ioContext, SInt16 inFamily);
void InitFontIDArray(SWMContextXRec& ioContext);

/// The Ov and text-input requests of a document that uses the window.
OSErr doOrvelEvents(TSMDocumentID inDocument, const OrvelEvent* inEvent, OrvelEvent* ioReply);
OSStatus doTextInputEvents(TSMDocumentID inDocument, EventRef inEvent);
