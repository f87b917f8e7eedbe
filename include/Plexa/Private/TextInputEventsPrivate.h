// The typed accessors of text input events, which reach into the inter-application events that one may wrap.
#pragma once

#include <Platform/Components.h>
#include <Platform/OvEvents.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/TextServices.h>

PX_BEGIN_C

typedef struct TextRange {
    SInt32 fStart;
    SInt32 fEnd;
    SInt16 fHiliteStyle;
} TextRange;

/// A count, then that many ranges; its size is offsetof(TextRangeArray, fRange) + count * sizeof(TextRange).
typedef struct TextRangeArray {
    SInt16 fNumOfRanges;
    TextRange fRange[1];
} TextRangeArray;

/// A count, then that many byte offsets: the boundaries of clauses.
typedef struct OffsetArray {
    SInt16 fNumOfOffsets;
    SInt32 fOffset[1];
} OffsetArray;

/// The hilite styles of ranges: the caret, and raw, selected raw, converted and selected converted input.
enum PX_TYPED(SInt16) {
    kTSMHiliteCaretPosition = 1,
    kTSMHiliteRawText = 2,
    kTSMHiliteSelectedRawText = 3,
    kTSMHiliteConvertedText = 4,
    kTSMHiliteSelectedConvertedText = 5,
};

/// Where the values stand in a wrapped event.
enum PX_TYPED(OvKeyword) {
    keyOvComponentInstance = 'srvi',
    keyOvTSMRefCon = 'refc',
    keyOvScriptLanguageRec = 'sclg',
    keyOvInlineHoleID = 'ihid',
    keyOvText = 'kdat',
    keyOvFixLength = 'fixl',
    keyOvTextUpdateRange = 'udng',
    keyOvTextHiliteRange = 'hrng',
    keyOvClauseOffsets = 'clau',
    keyOvPinRange = 'pnrg',
    keyOvLeadingEdge = 'klef',
    keyOvTextOffset = 'ofst',
    keyOvRegionClass = 'rgnc',
    keyOvCurrentPoint = 'cpos',
    keyOvDraggingMode = 'bool',
    keyOvPoint = 'gpos',
    keyOvTextFont = 'ptxf',
    keyOvTextPointSize = 'ptps',
    keyOvTextLineHeight = 'ktlh',
    keyOvTextLineAscent = 'ktas',
    keyOvTextAngle = 'kang',
    keyOvTextRegionRange = 'grrg',
    keyOvControlTextRegionRequest = 'crrq',
    keyOvShowHideInputWindow = 'shiw',
    keyOvKeyboardEvent = 'tevr',
    keyOvKeyboardEventRecord = 'tevt',
};

// A getter reads the event's own parameter, or else the wrapped event's; a setter writes to the wrapped event if there
// is one. Each fails with eventClassIncorrectErr for another class and with paramErr for a kind that lacks the value.
// A byte count is the room on entry and the value's size on return; with a NULL buffer only the size is given.
// Text is Unicode when the current text services document is.

PLEXA_EXPORT OSStatus GetTextInputEventComponentInstance(EventRef inEvent, ComponentInstance* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventComponentInstance(EventRef inEvent, ComponentInstance inValue);
PLEXA_EXPORT OSStatus GetTextInputEventReplyComponentInstance(EventRef inEvent, ComponentInstance* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyComponentInstance(EventRef inEvent, ComponentInstance inValue);

PLEXA_EXPORT OSStatus GetTextInputEventTSMRefCon(EventRef inEvent, PxRefCon* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventTSMRefCon(EventRef inEvent, PxRefCon inValue);

PLEXA_EXPORT OSStatus GetTextInputEventScriptLanguageRec(EventRef inEvent, ScriptLanguageRecord* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventScriptLanguageRec(EventRef inEvent, const ScriptLanguageRecord* inValue);
PLEXA_EXPORT OSStatus GetTextInputEventReplyScriptLanguageRec(EventRef inEvent, ScriptLanguageRecord* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyScriptLanguageRec(EventRef inEvent, const ScriptLanguageRecord* inValue);

PLEXA_EXPORT OSStatus GetTextInputEventInlineHoleID(EventRef inEvent, UInt32* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventInlineHoleID(EventRef inEvent, UInt32 inValue);
PLEXA_EXPORT OSStatus GetTextInputEventReplyInlineHoleID(EventRef inEvent, UInt32* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyInlineHoleID(EventRef inEvent, UInt32 inValue);

PLEXA_EXPORT OSStatus GetTextInputEventText(EventRef inEvent, void* outData, UInt32* ioByteCount);
PLEXA_EXPORT OSStatus SetTextInputEventText(EventRef inEvent, const void* inData, UInt32 inByteCount);
PLEXA_EXPORT OSStatus GetTextInputEventReplyText(EventRef inEvent, void* outData, UInt32* ioByteCount);
PLEXA_EXPORT OSStatus SetTextInputEventReplyText(EventRef inEvent, const void* inData, UInt32 inByteCount);

PLEXA_EXPORT OSStatus GetTextInputEventFixLength(EventRef inEvent, SInt32* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventFixLength(EventRef inEvent, SInt32 inValue);

PLEXA_EXPORT OSStatus GetTextInputEventTextUpdateRange(EventRef inEvent, void* outData, UInt32* ioByteCount);
PLEXA_EXPORT OSStatus SetTextInputEventTextUpdateRange(EventRef inEvent, const void* inData, UInt32 inByteCount);

PLEXA_EXPORT OSStatus GetTextInputEventTextHiliteRange(EventRef inEvent, void* outData, UInt32* ioByteCount);
PLEXA_EXPORT OSStatus SetTextInputEventTextHiliteRange(EventRef inEvent, const void* inData, UInt32 inByteCount);

PLEXA_EXPORT OSStatus GetTextInputEventClauseOffsets(EventRef inEvent, void* outData, UInt32* ioByteCount);
PLEXA_EXPORT OSStatus SetTextInputEventClauseOffsets(EventRef inEvent, const void* inData, UInt32 inByteCount);

PLEXA_EXPORT OSStatus GetTextInputEventPinRange(EventRef inEvent, TextRange* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventPinRange(EventRef inEvent, const TextRange* inValue);

PLEXA_EXPORT OSStatus GetTextInputEventLeadingEdge(EventRef inEvent, Boolean* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventLeadingEdge(EventRef inEvent, Boolean inValue);
PLEXA_EXPORT OSStatus GetTextInputEventReplyLeadingEdge(EventRef inEvent, Boolean* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyLeadingEdge(EventRef inEvent, Boolean inValue);

PLEXA_EXPORT OSStatus GetTextInputEventTextOffset(EventRef inEvent, SInt32* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventTextOffset(EventRef inEvent, SInt32 inValue);
PLEXA_EXPORT OSStatus GetTextInputEventReplyTextOffset(EventRef inEvent, SInt32* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyTextOffset(EventRef inEvent, SInt32 inValue);

PLEXA_EXPORT OSStatus GetTextInputEventReplyRegionClass(EventRef inEvent, SInt32* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyRegionClass(EventRef inEvent, SInt32 inValue);

PLEXA_EXPORT OSStatus GetTextInputEventCurrentPoint(EventRef inEvent, Point* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventCurrentPoint(EventRef inEvent, Point inValue);

PLEXA_EXPORT OSStatus GetTextInputEventDraggingMode(EventRef inEvent, Boolean* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventDraggingMode(EventRef inEvent, Boolean inValue);

PLEXA_EXPORT OSStatus GetTextInputEventReplyPoint(EventRef inEvent, Point* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyPoint(EventRef inEvent, Point inValue);

PLEXA_EXPORT OSStatus GetTextInputEventReplyTextFont(EventRef inEvent, SInt32* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyTextFont(EventRef inEvent, SInt32 inValue);

PLEXA_EXPORT OSStatus GetTextInputEventReplyTextPointSize(EventRef inEvent, Fixed* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyTextPointSize(EventRef inEvent, Fixed inValue);

PLEXA_EXPORT OSStatus GetTextInputEventReplyTextLineHeight(EventRef inEvent, SInt16* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyTextLineHeight(EventRef inEvent, SInt16 inValue);

PLEXA_EXPORT OSStatus GetTextInputEventReplyTextLineAscent(EventRef inEvent, SInt16* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyTextLineAscent(EventRef inEvent, SInt16 inValue);

PLEXA_EXPORT OSStatus GetTextInputEventReplyTextAngle(EventRef inEvent, Fixed* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyTextAngle(EventRef inEvent, Fixed inValue);

PLEXA_EXPORT OSStatus GetTextInputEventTextRegionRange(EventRef inEvent, TextRange* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventTextRegionRange(EventRef inEvent, const TextRange* inValue);
PLEXA_EXPORT OSStatus GetTextInputEventReplyTextRegionRange(EventRef inEvent, TextRange* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventReplyTextRegionRange(EventRef inEvent, const TextRange* inValue);

PLEXA_EXPORT OSStatus GetTextInputEventControlTextRegionRequest(EventRef inEvent, UInt32* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventControlTextRegionRequest(EventRef inEvent, UInt32 inValue);

PLEXA_EXPORT OSStatus GetTextInputEventShowHideInputWindow(EventRef inEvent, Boolean* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventShowHideInputWindow(EventRef inEvent, Boolean inValue);
PLEXA_EXPORT OSStatus GetTextInputEventReplyShowHideInputWindow(EventRef inEvent, Boolean* outValue);
PLEXA_EXPORT OSStatus SetTextInputEvenReplyShowHideInputWindow(EventRef inEvent, Boolean inValue);

PLEXA_EXPORT OSStatus GetTextInputEventKeyboardEvent(EventRef inEvent, EventRef* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventKeyboardEvent(EventRef inEvent, EventRef inValue);

PLEXA_EXPORT OSStatus GetTextInputEventKeyboardEventRecord(EventRef inEvent, EventRecord* outValue);
PLEXA_EXPORT OSStatus SetTextInputEventKeyboardEventRecord(EventRef inEvent, const EventRecord* inValue);

/// Sets the text that is sent as Unicode, whatever the document.
PLEXA_EXPORT OSStatus SetUnicodeTextInputEventSendText(EventRef inEvent, const void* inData, UInt32 inByteCount);

/// Lends the two wrapped events.
PLEXA_EXPORT OSStatus GetTextInputEventOriginalOrvelEvents(
    EventRef inEvent, OrvelEvent** outSendOrvelEvent, OrvelEvent** outReplyOrvelEvent);

/// How the wrapped event was sent.
PLEXA_EXPORT OSStatus GetTextInputEventOvSendInfo(EventRef inEvent, OvSendMode* outSendMode,
    OvSendPriority* outSendPriority, SInt32* outTimeOutInTicks, OvIdleUPP* outIdleProc, OvFilterUPP* outFilterProc);

PX_END_C
