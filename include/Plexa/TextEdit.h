// Classic edit records: up to 32,767 bytes of text with its lines, selection, style runs and hooks.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(SInt16) {
    teFlushDefault = 0, ///< the system's direction
    teCenter = 1,
    teFlushRight = -1,
    teFlushLeft = -2,
};

/// The features of a record, bit n of its flags; see TEFeatureFlag.
enum PX_TYPED(SInt16) {
    teFeatureAutoScroll = 0,        ///< scroll the selection into view after editing
    teFeatureTextBuffering = 1,     ///< typed bytes wait and go in at once at the next idle or other key
    teFeatureOutlineHilite = 2,     ///< an inactive record frames its selection
    teFeatureInlineInputActive = 3, ///< an inline hole is being edited
    teFeatureWhiteBackground = 4,   ///< erase and draw on white
    teFeatureTextServices = 5,      ///< activation makes and activates a text services document of its own
    teFeatureInlineAutoScroll = 6,  ///< scroll an inline hole into view after each update
    teFeatureIdleTimer = 7,         ///< a timer blinks the caret; TEIdle does nothing
};

/// What TEFeatureFlag does with the feature.
enum PX_TYPED(SInt16) {
    kTEFeatureTest = -1,
    kTEFeatureClear = 0,
    kTEFeatureSet = 1,
};

/// The hooks that TECustomHook exchanges.
enum PX_TYPED(SInt16) {
    teHookEOL = 0,
    teHookDraw = 1,
    teHookWidth = 2,
    teHookHitTest = 3,
    teHookNWidth = 6,
    teHookTextWidth = 7,
    teHookInlinePreUpdate = 8,
    teHookInlinePostUpdate = 9,
};

/// The passes of the text hook.
enum PX_TYPED(SInt16) {
    teDoTextCaret = -2,
    teDoTextDraw = -1,
    teDoTextFind = 0,
    teDoTextHilite = 1,
};

/// Who asks the find-word hook.
enum PX_TYPED(SInt16) {
    teFindWordClick = 4,
    teFindWordDrag = 8,
    teFindWordLineBreak = 12,
    teFindWordUpdate = 16,
};

/// The attributes that TESetStyle, TEReplaceStyle and TEContinuousStyle work on.
enum PX_TYPED(SInt16) {
    kTEStyleFont = 1,
    kTEStyleFace = 2,
    kTEStyleSize = 4,
    kTEStyleColor = 8,
    kTEStyleAll = 15,
    kTEStyleToggleFace = 32, ///< with kTEStyleFace: toggle the faces given
};

enum PX_TYPED(OSErr) {
    kTEScrapTooLongErr = -501, ///< the clipboard's text is longer than an edit record takes
};

enum {
    kTEMaxLength = 32767,      ///< bytes of text in a record
    kTEMaxScrapLength = 32000, ///< bytes that the private scrap takes from the clipboard
    kTEMaxLineStarts = 16001,
    kTEMaxStyleRuns = 8001,
    kTEMaxScrapStyles = 1601,
    kTEStyleScrapElementSize = 20, ///< bytes of each element of a 'styl' flavour
    kTEStyleScrapHeaderSize = 2,
};

typedef struct TERec TERec;
typedef TERec* TEPtr;
typedef TEPtr* TEHandle;
typedef struct TEDispatchRec** TEDispatchHandle;

/// One style of the table that runs point into. The byte after the face marks a right-to-left font in its top bit.
typedef struct STElement {
    SInt16 stCount; ///< runs that use it
    SInt16 stHeight;
    SInt16 stAscent;
    SInt16 stFont;
    Style stFace;
    UInt8 stFacePad;
    SInt16 stSize;
    RGBColor stColor;
} STElement;
typedef STElement* STPtr;
typedef STPtr* STHandle;

/// The height and ascent of one line; the top bit of the height is not part of it.
typedef struct LHElement {
    SInt16 lhHeight;
    SInt16 lhAscent;
} LHElement;
typedef LHElement* LHPtr;
typedef LHPtr* LHHandle;

typedef struct StyleRun {
    SInt16 startChar;
    SInt16 styleIndex;
} StyleRun;

/// One element of a style scrap. In a 'styl' flavour it takes 20 bytes, big-endian, without gaps.
typedef struct ScrpSTElement {
    SInt32 scrpStartChar;
    SInt16 scrpHeight;
    SInt16 scrpAscent;
    SInt16 scrpFont;
    Style scrpFace;
    UInt8 scrpFacePad;
    SInt16 scrpSize;
    RGBColor scrpColor;
} ScrpSTElement;

/// Styles of a range of text, in rising scrpStartChar. A handle holds scrpNStyles elements.
typedef struct StScrpRec {
    SInt16 scrpNStyles;
    ScrpSTElement scrpStyleTab[kTEMaxScrapStyles];
} StScrpRec;
typedef StScrpRec* StScrpPtr;
typedef StScrpPtr* StScrpHandle;

typedef struct NullStRec {
    SInt32 teReserved;
    StScrpHandle nullScrap; ///< the style of the next byte typed at an insertion point, when it holds one
} NullStRec;
typedef NullStRec* NullSTPtr;
typedef NullSTPtr* NullSTHandle;

/// The styles of a styled record. runs holds nRuns + 1 entries; the last starts at teLength + 1.
typedef struct TEStyleRec {
    SInt16 nRuns;
    SInt16 nStyles;
    STHandle styleTab;
    LHHandle lhTab;
    PxRefCon teRefCon;
    NullSTHandle nullStyle;
    StyleRun runs[kTEMaxStyleRuns];
} TEStyleRec;
typedef TEStyleRec* TEStylePtr;
typedef TEStylePtr* TEStyleHandle;

typedef struct TextStyle {
    SInt16 tsFont;
    Style tsFace;
    UInt8 tsFacePad;
    SInt16 tsSize;
    RGBColor tsColor;
} TextStyle;

typedef Boolean (*TEWordBreakHook)(Ptr inText, SInt16 inCharPos);
typedef Boolean (*TEClickLoopHook)(TEPtr inTE);
typedef void (*TEHighHook)(const Rect* inRect, TEPtr inTE);
typedef void (*TECaretHook)(const Rect* inRect, TEPtr inTE);
typedef Boolean (*TEEOLHook)(char inChar, TEPtr inTE, TEHandle inHandle);
typedef void (*TEDrawHook)(UInt16 inOffset, UInt16 inLength, Ptr inText, TEPtr inTE, TEHandle inHandle);
typedef UInt16 (*TEWidthHook)(UInt16 inLength, UInt16 inOffset, Ptr inText, TEPtr inTE, TEHandle inHandle);
typedef UInt16 (*TENWidthHook)(UInt16 inRunLength, UInt16 inRunOffset, SInt16 inSlop, SInt16 inDirection, Ptr inText,
    SInt16* inLineStart, TEPtr inTE, TEHandle inHandle);
typedef Boolean (*TEHitTestHook)(UInt16 inRunLength, UInt16 inRunOffset, UInt16 inSlop, Ptr inText, TEPtr inTE,
    TEHandle inHandle, UInt16* outPixelWidth, UInt16* outCharOffset, Boolean* outLeadingEdge);
typedef void (*TERecalcHook)(
    TEPtr inTE, UInt16 inChangeLength, SInt16* outLineStart, SInt16* outFirstChar, SInt16* outLastChar);
typedef void (*TEDoTextHook)(TEPtr inTE, UInt16 inFirstChar, UInt16 inLastChar, SInt16 inSelector,
    GrafPtr* outCurrentPort, SInt16* outCharPosition);
typedef void (*TEFindWordHook)(
    UInt16 inCurrentPos, SInt16 inCaller, TEPtr inTE, TEHandle inHandle, UInt16* outWordStart, UInt16* outWordEnd);
/// The inline-input update routines, called with the record's inline context.
typedef void (*TEInlineUpdateHook)(TEHandle inHandle, PxRefCon inContext);

/// A record. txFont and txFace of a styled one (txSize -1) hold its style handle.
struct TERec {
    Rect destRect; ///< lines wrap at its right edge; its top is the top of line 0
    Rect viewRect; ///< drawing is clipped to it
    Rect selRect;
    SInt16 lineHeight; ///< -1 in a styled record whose lines have heights of their own
    SInt16 fontAscent;
    Point selPoint;
    SInt16 selStart;
    SInt16 selEnd;
    SInt16 active;
    TEWordBreakHook wordBreak;
    TEClickLoopHook clickLoop;
    UInt32 clickTime;
    SInt16 clickLoc;
    UInt32 caretTime;
    SInt16 caretState; ///< the caret is drawn while the high byte is set
    SInt16 just;
    SInt16 teLength;
    Handle hText;
    TEDispatchHandle hDispatchRec;
    SInt16 clikStuff; ///< leading edge of the last hit test in the high byte, of the caret in the low byte
    SInt16 crOnly;    ///< below 0: lines end only after returns
    union {
        struct {
            SInt16 txFont;
            Style txFace;
            UInt8 txFacePad;
        };
        TEStyleHandle txStyle;
    };
    SInt16 txMode;
    SInt16 txSize;
    GrafPtr inPort;
    TEHighHook highHook;
    TECaretHook caretHook;
    SInt16 nLines;
    SInt16 lineStarts[kTEMaxLineStarts]; ///< nLines + 1 entries; the handle holds only those
};

/// A record for the current port, with its font; null when memory runs out. TEDispose frees it.
PLEXA_EXPORT TEHandle TENew(const Rect* inDestRect, const Rect* inViewRect);
/// A styled record with one run in the current port's style; null when memory runs out.
PLEXA_EXPORT TEHandle TEStyleNew(const Rect* inDestRect, const Rect* inViewRect);
/// Frees a record and all that it owns.
PLEXA_EXPORT void TEDispose(TEHandle inTE);
PLEXA_EXPORT void TEInit(void);
PLEXA_EXPORT OSErr INIT_TextEditing(void* inInitBlock);
/// Frees the text waiting to be typed.
PLEXA_EXPORT void TERM_TextEditing(void);

/// The feature's state before the call, 0 or 1; the action sets, clears or only reads it.
PLEXA_EXPORT SInt16 TEFeatureFlag(SInt16 inFeature, SInt16 inAction, TEHandle inTE);

/// The private scrap that unstyled records paste from, made empty on first use.
PLEXA_EXPORT Handle TEScrapHandle(void);
PLEXA_EXPORT Handle TEGetScrapHandle(void);
PLEXA_EXPORT void TESetScrapHandle(Handle inHandle);
PLEXA_EXPORT SInt32 TEGetScrapLength(void);
PLEXA_EXPORT void TESetScrapLength(SInt32 inLength);

/// The process-wide hooks.
PLEXA_EXPORT TERecalcHook TEGetRecalcHook(void);
PLEXA_EXPORT void TESetRecalcHook(TERecalcHook inHook);
PLEXA_EXPORT TEDoTextHook TEGetDoTextHook(void);
PLEXA_EXPORT void TESetDoTextHook(TEDoTextHook inHook);
PLEXA_EXPORT TEFindWordHook TEGetFindWordHook(void);
PLEXA_EXPORT void TESetFindWordHook(TEFindWordHook inHook);
PLEXA_EXPORT UInt8 LMGetWordRedraw(void);
PLEXA_EXPORT void LMSetWordRedraw(UInt8 inValue);

/// Replaces the text (clamped to 0...32,767 bytes; null: the handle already holds it) and puts the caret at the
/// end. A styled record keeps its runs only when the length is the same. Nothing is drawn.
PLEXA_EXPORT void TESetText(const void* inText, SInt32 inLength, TEHandle inTE);
/// The text handle itself, sized to teLength.
PLEXA_EXPORT Handle TEGetText(TEHandle inTE);
/// Selects a range, clamped to the text; nothing while an inline hole is open.
PLEXA_EXPORT void TESetSelect(SInt32 inSelStart, SInt32 inSelEnd, TEHandle inTE);
PLEXA_EXPORT void TESetAlignment(SInt16 inJust, TEHandle inTE);
/// Exchanges the routine in *ioHook with the record's hook of that kind.
PLEXA_EXPORT void TECustomHook(SInt16 inWhich, void** ioHook, TEHandle inTE);
PLEXA_EXPORT void TESetWordBreak(TEWordBreakHook inHook, TEHandle inTE);
PLEXA_EXPORT void TESetClickLoop(TEClickLoopHook inHook, TEHandle inTE);
PLEXA_EXPORT void TESetInlineInputContextPtr(TEHandle inTE, PxRefCon inContext);
/// The offset nearest to a point of the record's port.
PLEXA_EXPORT SInt16 TEGetOffset(Point inPoint, TEHandle inTE);
/// Where an offset is drawn; v is the bottom of its line.
PLEXA_EXPORT Point TEGetPoint(SInt16 inOffset, TEHandle inTE);
/// The height of lines inStartLine...inEndLine, counted from 1.
PLEXA_EXPORT SInt32 TEGetHeight(SInt32 inEndLine, SInt32 inStartLine, TEHandle inTE);
/// The highlighted area, clipped to viewRect; empty for an insertion point.
PLEXA_EXPORT OSStatus TEGetHiliteRgn(RgnHandle ioRegion, TEHandle inTE);

/// Breaks the whole text into lines again. Nothing is drawn.
PLEXA_EXPORT void TECalText(TEHandle inTE);

PLEXA_EXPORT void TEScroll(SInt16 inDH, SInt16 inDV, TEHandle inTE);
/// Scrolls no further than the last line's bottom and the top and sides of destRect.
PLEXA_EXPORT void TEPinScroll(SInt16 inDH, SInt16 inDV, TEHandle inTE);
/// With automatic scrolling on, scrolls the selection into view unless an end of it shows.
PLEXA_EXPORT void TESelView(TEHandle inTE);
PLEXA_EXPORT void TEAutoView(Boolean inAuto, TEHandle inTE);

/// Draws text wrapped into a box of the current port, in its font, without a record.
PLEXA_EXPORT void TETextBox(const void* inText, SInt32 inLength, const Rect* inBox, SInt16 inJust);

/// A typed character: 28-31 arrows, 8 backspace, 127 forward delete, any other is inserted.
PLEXA_EXPORT void TEKey(SInt16 inKey, TEHandle inTE);
/// Inserts bytes before the selection, keeping it.
PLEXA_EXPORT void TEInsert(const void* inText, SInt32 inLength, TEHandle inTE);
/// A press at a point of the record's port; follows the mouse until it is released.
PLEXA_EXPORT void TEClick(Point inPoint, Boolean inExtend, TEHandle inTE);

PLEXA_EXPORT void TEActivate(TEHandle inTE);
PLEXA_EXPORT void TEDeactivate(TEHandle inTE);
/// Blinks the caret and inserts waiting typed bytes; does nothing for a record with the caret timer.
PLEXA_EXPORT void TEIdle(TEHandle inTE);
PLEXA_EXPORT void TEShowHideCaret(Boolean inTurnOn, TEHandle inTE);
/// Draws what lies in a rectangle of the record's port.
PLEXA_EXPORT void TEUpdate(const Rect* inUpdate, TEHandle inTE);
/// Confirms the inline input in progress.
PLEXA_EXPORT void TEConfirmInlineInput(TEHandle inTE);

/// The clipboard: 'TEXT' and, from a styled record, 'styl'. TEDelete leaves the clipboard alone.
PLEXA_EXPORT void TECut(TEHandle inTE);
PLEXA_EXPORT void TECopy(TEHandle inTE);
PLEXA_EXPORT void TEPaste(TEHandle inTE);
PLEXA_EXPORT void TEDelete(TEHandle inTE);
/// Pastes with the clipboard's styles.
PLEXA_EXPORT void TEStylePaste(TEHandle inTE);
/// A new style scrap of the selection, which the caller disposes of; null for an unstyled record.
PLEXA_EXPORT StScrpHandle TEGetStyleScrapHandle(TEHandle inTE);
/// Gives a range the styles of a scrap, which the caller keeps.
PLEXA_EXPORT void TEUseStyleScrap(
    SInt32 inRangeStart, SInt32 inRangeEnd, StScrpHandle inStyles, Boolean inRedraw, TEHandle inTE);
/// Copies the clipboard's text into the private scrap; kTEScrapTooLongErr above 32,000 bytes.
PLEXA_EXPORT OSErr TEFromScrap(void);
/// nilHandleErr without a private scrap; writes nothing.
PLEXA_EXPORT OSErr TEToScrap(void);

/// Sets the attributes of the mode over the selection, or for the next byte typed at an insertion point.
PLEXA_EXPORT void TESetStyle(SInt16 inMode, const TextStyle* inStyle, Boolean inRedraw, TEHandle inTE);
/// The same, only in runs whose attributes equal those of inOldStyle.
PLEXA_EXPORT void TEReplaceStyle(
    SInt16 inMode, const TextStyle* inOldStyle, const TextStyle* inNewStyle, Boolean inRedraw, TEHandle inTE);
PLEXA_EXPORT void TEGetStyle(
    SInt16 inOffset, TextStyle* outStyle, SInt16* outLineHeight, SInt16* outFontAscent, TEHandle inTE);
/// Keeps in *ioMode the attributes that are the same over the selection; true when all asked for are.
PLEXA_EXPORT Boolean TEContinuousStyle(SInt16* ioMode, TextStyle* outStyle, TEHandle inTE);
PLEXA_EXPORT SInt32 TENumStyles(SInt32 inRangeStart, SInt32 inRangeEnd, TEHandle inTE);
/// Inserts text with the styles of a scrap (null: the style around) before the selection.
PLEXA_EXPORT void TEStyleInsert(const void* inText, SInt32 inLength, StScrpHandle inStyles, TEHandle inTE);
PLEXA_EXPORT TEStyleHandle TEGetStyleHandle(TEHandle inTE);
PLEXA_EXPORT void TESetStyleHandle(TEStyleHandle inHandle, TEHandle inTE);

/// Print a record's lines, runs, styles and null scrap to standard error; a negative index prints all.
PLEXA_EXPORT void GDBShowTELines(TEPtr inTE, SInt32 inWantLine);
PLEXA_EXPORT void GDBShowTEStyleRuns(TEPtr inTE, SInt32 inWantRun);
PLEXA_EXPORT void GDBShowTEStyles(TEPtr inTE, SInt32 inWantStyle);
PLEXA_EXPORT void GDBShowTENullScrap(TEPtr inTE);

PX_END_C
