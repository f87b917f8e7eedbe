// The kinds and parameters of the events that pass between an input method and the text it types into.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassTextInput = 'text',
    kEventClassTSMDocumentAccess = 'tdac',
    kEventClassScriva = 'scrv',
};

enum PX_TYPED(UInt32) {
    kEventTextInputUpdateActiveInputArea = 1,
    kEventTextInputUnicodeForKeyEvent = 2,
    kEventTextInputOffsetToPos = 3,
    kEventTextInputPosToOffset = 4,
    kEventTextInputShowHideBottomWindow = 5,
    kEventTextInputGetSelectedText = 6,
    kEventTextInputUnicodeText = 7,
    kEventTextInputGetSelectionAttributes = 8,
    kEventTextInputGetInsertionAttributes = 9,
    kEventTextInputGetCharacterAttributes = 10,
    kEventTextInputGetWordAttributes = 11,
    kEventTextInputGetSpanAttributes = 12,
    kEventTextInputFilterText = 14,
    kEventTextInputIsMouseEventInInlineInputArea = 15,
    kEventTextInputControlTextRegion = 'crgn',
};

/// The document-access events that bracket every call of a text service into a document that allows access: the
/// application may hold its text still between them.
enum PX_TYPED(UInt32) {
    kEventTSMDocumentAccessLockDocument = 8,
    kEventTSMDocumentAccessUnlockDocument = 9,
};

/// The lock count that the application answers to a lock or unlock event, as typeKyIndex.
enum PX_TYPED(EventParamName) {
    kEventParamTSMDocAccessLockCount = 'tdlc',
};

/// What the sender asks or tells.
enum PX_TYPED(EventParamName) {
    kEventParamTextInputSendOrvelEvent = 'tsae',
    kEventParamTextInputSendComponentInstance = 'tsci',
    kEventParamTextInputSendRefCon = 'tsrc',
    kEventParamTextInputSendSLRec = 'tssl',
    kEventParamTextInputSendInlineHoleID = 'tsid',
    kEventParamTextInputSendText = 'tstx',
    kEventParamTextInputSendFixLen = 'tsfx',
    kEventParamTextInputSendUpdateRng = 'tsup',
    kEventParamTextInputSendHiliteRng = 'tshi',
    kEventParamTextInputSendClauseRng = 'tscl',
    kEventParamTextInputSendPinRng = 'tspn',
    kEventParamTextInputSendLeadingEdge = 'tsle',
    kEventParamTextInputSendTextOffset = 'tsto',
    kEventParamTextInputSendCurrentPoint = 'tscp',
    kEventParamTextInputSendDraggingMode = 'tsdm',
    kEventParamTextInputSendTextRegionRange = 'tsrr',
    kEventParamTextInputSendTextRegionRequest = 'tsrq',
    kEventParamTextInputSendShowHide = 'tssh',
    kEventParamTextInputSendKeyboardEvent = 'tske',
    kEventParamTextInputSendKeyboardEventRecord = 'tskr',
};

/// What the handler answers.
enum PX_TYPED(EventParamName) {
    kEventParamTextInputReplyOrvelEvent = 'trae',
    kEventParamTextInputReplyComponentInstance = 'trci',
    kEventParamTextInputReplySLRec = 'trsl',
    kEventParamTextInputReplyInlineHoleID = 'trid',
    kEventParamTextInputReplyText = 'trtx',
    kEventParamTextInputReplyLeadingEdge = 'trle',
    kEventParamTextInputReplyTextOffset = 'trto',
    kEventParamTextInputReplyRegionClass = 'trrg',
    kEventParamTextInputReplyPoint = 'trpt',
    kEventParamTextInputReplyFont = 'trft',
    kEventParamTextInputReplyPointSize = 'trpz',
    kEventParamTextInputReplyLineHeight = 'trlh',
    kEventParamTextInputReplyLineAscent = 'trla',
    kEventParamTextInputReplyTextAngle = 'trta',
    kEventParamTextInputReplyTextRegionRange = 'trtr',
    kEventParamTextInputReplyShowHide = 'trsh',
};

/// How the wrapped inter-application event was sent.
enum PX_TYPED(EventParamName) {
    kEventParamTextInputOvSendMode = 'tasm',
    kEventParamTextInputOvSendPriority = 'tasp',
    kEventParamTextInputOvSendTimeoutTicks = 'tast',
    kEventParamTextInputOvSendIdleProc = 'taip',
    kEventParamTextInputOvSendFilterProc = 'tafp',
};

PX_END_C
