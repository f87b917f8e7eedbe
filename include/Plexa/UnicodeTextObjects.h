// Unicode text objects: styled Unicode text laid out in a frame, set and read, selected, measured, hit-tested and
// drawn into a port or into a client's drawing context.
#pragma once

#include <Platform/DwTypes.h>
#include <Platform/Files.h>
#include <Platform/KyBase.h>
#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/Runa.h>
#include <Platform/RunaFonts.h>
#include <Platform/SketchaTypes.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/Drag.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// A text object.
typedef struct OpaqueRUVObject* RUVObject;

/// An offset in UTF-16 units of an object's text.
typedef UInt32 RUVOffset;
enum {
    kRUVUseCurrentSelection = 0xFFFFFFFF, ///< the selection's start or end
    kRUVEndOffset = 0x7FFFFFFF,           ///< the end of the text
};

/// A kind of data: 'utxt' is UTF-16 in the machine's byte order.
typedef FourCharCode RUVDataType;

/// How a new object is made; each bit by its number.
typedef UInt32 RUVFrameOptions;
enum PX_TYPED(RUVFrameOptions) {
    kRUVDrawGrowIconMask = 1U << 0,
    kRUVShowWindowMask = 1U << 1,
    kRUVWantHScrollBarMask = 1U << 2,
    kRUVWantVScrollBarMask = 1U << 3,
    kRUVNoTSMEverMask = 1U << 4, ///< refused: inline input cannot be switched off
    kRUVReadOnlyMask = 1U << 5,
    kRUVNoKeyboardSyncMask = 1U << 6,
    kRUVNoSelectionMask = 1U << 7,
    kRUVSaveStylesAsSTYLResourceMask = 1U << 8,
    kOutputTextInUnicodeEncodingMask = 1U << 9,
    kRUVDoNotInstallDragProcsMask = 1U << 10,
    kRUVAlwaysWrapAtViewEdgeMask = 1U << 11,
    kRUVDontDrawSelectionWhenInactiveMask = 1U << 13,
    kRUVSingleLineOnlyMask = 1U << 14,
    kRUVDisableDragAndDropMask = 1U << 15,
    kRUVUseSkforImagingMask = 1U << 16,
    kRUVMonostyledTextMask = 1U << 17,
    kRUVDoSingleLineSelectionMask = 1U << 18,
    kRUVDoCompositingMask = 1U << 19, ///< the object draws only when its client asks it to
    kRUVForceSelectionDrawingOnArrowKeyMask = 1U << 20,
    kRUVDontWordWrapMask = 1U << 21,       ///< each paragraph is one line
    kRUVDoFontSubstitutionMask = 1U << 22, ///< characters the font lacks come from fallback fonts
    kRUVPxTextViewMask = 1U << 23,
    kRUVSystemWantMoviesMask = 1U << 27,   ///< a system client's object asks for movies
    kRUVSystemWantSoundMask = 1U << 28,    ///< a system client's object asks for sounds
    kRUVSystemWantGraphicsMask = 1U << 29, ///< a system client's object asks for images
    kRUVSystemAlwaysUseSketchaTextMask = 1U << 30,
    kRUVSystemClientMask = 1U << 31, ///< the object belongs to a control of this library
};

/// How the frames of an object are laid out; only the first can be asked for.
typedef UInt32 RUVFrameType;
enum PX_TYPED(RUVFrameType) {
    kRUVTextEditStyleFrameType = 1,
    kRUVColumnarFrameType = 2,
    kRUVVariableSizeFrameType = 3,
};
/// An identifier of one frame of an object.
typedef UInt32 RUVFrameID;
/// A kind of document file.
typedef OSType RUVFileType;
/// The encoding a client works in: 1 classic text, 2 Unicode.
typedef UInt32 RUVPermanentTextEncodingType;
enum PX_TYPED(RUVPermanentTextEncodingType) {
    kRUVTextEncodingClassic = 1,
    kRUVTextEncodingUnicode = 2,
};
/// The client's reference constant of an object.
typedef void* RUVObjectRefcon;

/// What the client will embed, told before the first object: 1 movies, 2 sound, 4 images.
typedef UInt32 RUVInitOptions;
enum PX_TYPED(RUVInitOptions) {
    kRUVWantMoviesSupportMask = 1U << 0,
    kRUVWantSoundSupportMask = 1U << 1,
    kRUVWantGraphicsSupportMask = 1U << 2,
};
/// The packed version of the text objects and their feature bits.
typedef UInt32 RUVVersionValue;
typedef UInt32 RUVFeatureBits;

/// A default font: legacy font number (sign-extended), point size, the encoding it serves and legacy style.
typedef struct RUVKivOSPreferredFontDescription {
    SInt32 fontID;
    Fixed pointSize;
    TextEncoding encoding;
    Style fontStyle;
} RUVKivOSPreferredFontDescription;

/// The kinds of elements that are counted and found.
typedef OSType RUVElementType;
enum PX_TYPED(RUVElementType) {
    kRUVCharacterElement = 'cha ',
    kRUVWordElement = 'cwor',
    kRUVLineElement = 'clin',
    kRUVParagraphElement = 'cpar',
    kRUVStyleRunElement = 'tsty',
};

/// The statuses of text objects besides the system's.
enum {
    kRUVErrReadOnlyText = -5250,
    kRUVMixedDataTypesErr = -22003,
    kRUVWriteAbandonedErr = -22004,
    kRUVAutoIndentNeedsNoWrapErr = -22006,
    kRUVNoMatchFoundErr = -22008,
    kRUVTagInvalidForRunErr = -22010,
    kRUVNoSuchRunErr = -22011,
    kRUVNotFirstInitErr = -22012,
    kRUVCantDisableTSMErr = -22013,
    kRUVEchoModeCopyErr = -22014,
    kRUVUnsupportedDataTypeErr = -22015,
    kRUVPointOutsideLineErr = -22017,  ///< the point lies outside its line
    kRUVPointOutsideFrameErr = -22018, ///< the point lies outside the frame
    kRUVFunctionDisabledErr = -22019,
};

/// Records what the first object is made with: default fonts (copied) and what the client will embed;
/// kRUVNotFirstInitErr once an object was made.
PLEXA_EXPORT OSStatus RUVInitDozazirudu(
    const RUVKivOSPreferredFontDescription* iDefaultFonts, ItemCount iCountDefaultFonts, RUVInitOptions iUsageFlags);
/// Does nothing: the engine stays until the process ends.
PLEXA_EXPORT void RUVTerminateDozazirudu(void);
/// The version, 1.6.0; the feature bits through the pointer when there is one.
PLEXA_EXPORT RUVVersionValue RUVVersionInformation(RUVFeatureBits* oFeatureBits);

/// Makes an object bound to the window (none: bound to nothing) for the frame (none: the window's port), of frame
/// type 1 (0 counts as 1).
PLEXA_EXPORT OSStatus RUVNewObject(const FSSpec* iFileSpec, WindowRef iWindow, const Rect* iFrame,
    RUVFrameOptions iFrameOptions, RUVFrameType iFrameType, RUVFileType iFileType,
    RUVPermanentTextEncodingType iPermanentEncoding, RUVObject* oRUVObject, RUVFrameID* oRUVFrameID,
    RUVObjectRefcon iRefCon);
/// Makes an object for the frame (none: no frame yet), not bound to any window. The object draws with
/// RUVRedraw when kRUVDoCompositingMask is given.
PLEXA_EXPORT OSStatus RUVCreateObject(const PxRect* iFrameRect, RUVFrameOptions iFrameOptions, RUVObject* oRUVObject);
/// Frees the object and everything it owns.
PLEXA_EXPORT void RUVDeleteObject(RUVObject iRUVObject);

/// Replaces the range with the data, as one change that can be undone; a leading U+FEFF of 'utxt' is dropped.
/// 'utxt' and 'TEXT' (in the system script's encoding) are text; any other kind is one embedded object: 'snd ' a
/// sound resource, 'PNGf' the bytes of a PNG file, 'PICT' a picture. Movies ('moov') are refused with
/// kRUVUnsupportedDataTypeErr.
PLEXA_EXPORT OSStatus RUVSetData(RUVObject iRUVObject, RUVDataType iDataType, const void* iDataPtr, ByteCount iDataSize,
    RUVOffset iReplaceStartOffset, RUVOffset iReplaceEndOffset);
/// Replaces each of the ranges, which are in order and apart, with the same UTF-16 text, taken as it stands, as one
/// change that can be undone: the text, its styles, the selection, the undo and the change counts become what
/// RUVSetData of each range, from the last to the first, in one action group, gives. paramErr for ranges out of
/// order, overlapping or beyond the text; -5250 when the client may not change the object.
PLEXA_EXPORT OSStatus RUVSetDataInRanges(RUVObject iRUVObject, const UniChar* iText, UniCharCount iTextLength,
    const KyRange iRanges[], ItemCount iRangeCount);
/// The range's UTF-16 units in a new handle, which the caller disposes of.
PLEXA_EXPORT OSStatus RUVGetData(
    RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset, Handle* oDataHandle);
/// The size of the text in UTF-16: two bytes a unit.
PLEXA_EXPORT ByteCount RUVDataSize(RUVObject iRUVObject);

PLEXA_EXPORT OSStatus RUVSetSelection(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset);
PLEXA_EXPORT void RUVGetSelection(RUVObject iRUVObject, RUVOffset* oStartOffset, RUVOffset* oEndOffset);

PLEXA_EXPORT OSStatus RUVGetLineCount(RUVObject iRUVObject, ItemCount* oLineTotal);
/// The line's width and height (its ascent and descent) in 16.16; paramErr past the last line.
PLEXA_EXPORT OSStatus RUVGetLineMetrics(
    RUVObject iRUVObject, UInt32 iLineNumber, Fixed* oLineWidth, Fixed* oLineHeight);
/// Where the offset's caret stands: the top left of its line's box at the character.
PLEXA_EXPORT OSStatus RUVOffsetToPoint(RUVObject iRUVObject, RUVOffset iOffset, Point* oPoint);
/// The offset nearest the point, on a boundary between clusters; below the last line the end of the text with
/// kRUVPointOutsideLineErr, outside the frame kRUVPointOutsideFrameErr. The offset is stored either way.
PLEXA_EXPORT OSStatus RUVPointToOffset(RUVObject iRUVObject, Point iPoint, RUVOffset* oOffset);

/// How many elements of the kind the range holds.
PLEXA_EXPORT OSStatus RUVCountElements(RUVObject iRUVObject, RUVOffset iContainerStart, RUVOffset iContainerEnd,
    RUVElementType iDesiredType, ItemCount* oCount);
/// The element of the index, counted from the range's start.
PLEXA_EXPORT OSStatus RUVFindElementByIndex(RUVObject iRUVObject, RUVOffset iContainerStart, RUVOffset iContainerEnd,
    RUVElementType iDesiredType, SInt32 iIndex, RUVOffset* oElementStart, RUVOffset* oElementEnd);

// Style attributes and runs.

/// The tag of a style attribute: a four-character code, or a layout attribute's number (261 the font, 262 the size
/// in 16.16, 263 the colour, 276 and on the one-byte switches).
typedef UInt32 RUVTypeRunAttributes;
enum {
    kRUVFontAttribute = 'font',      ///< a legacy font number in the low 16 bits of dataValue; 0 and 1 the theme's
    kRUVFontNameAttribute = 'fntn',  ///< dataPtr: a length-prefixed name; size above 4 (256 to read one)
    kRUVSizeAttribute = 'size',      ///< dataValue: 16.16 points; 1 one larger, 0x80000000 one smaller, 0 the theme's
    kRUVStyleAttribute = 'face',     ///< dataValue: legacy style bits, which toggle over the range
    kRUVColorAttribute = 'klor',     ///< dataPtr: an RGBColor; size at least 6 to read one
    kRUVURLAttribute = 'urla',       ///< urlReference: a link, or none to remove the links
    kRUVRunaStyleAttribute = 'astl', ///< dataPtr: a layout style, copied in; read out as a new style
    kRUVRunaFeaturesAttribute = 'atfe',   ///< runaFeatures
    kRUVRunaVariationsAttribute = 'atva', ///< runaVariations
    kRUVRunaAttributeAttribute = 'atsa',  ///< dataPtr: an RUVRunaAttributeTagData
    kRUVEncodingAttribute = 'encd',       ///< read only: the text encoding of the run
};

/// Font features to set; the count's top bit clears the listed ones instead, all bits set clears every one.
typedef struct RUVRunaiFeatures {
    UInt32 featureCount;
    RunaFontFeatureType* featureTypes;
    RunaFontFeatureSelector* featureSelectors;
} RUVRunaiFeatures;
/// Font variations to set, with the same count rules as features.
typedef struct RUVRunaiVariations {
    UInt32 variationCount;
    RunaFontVariationAxis* variationAxis;
    RunaFontVariationValue* variationValues;
} RUVRunaiVariations;
/// One layout attribute with its size.
typedef struct RUVRunaAttributeTagData {
    RunaAttributeTag tag;
    ByteCount size;
    const void* value;
} RUVRunaAttributeTagData;

/// An attribute's value: four bytes or less travel in dataValue, anything larger or any address behind a pointer,
/// which takes the whole word.
typedef union RUVAttributeData {
    void* dataPtr;
    UInt32 dataValue;
    RUVRunaiFeatures* runaFeatures;
    RUVRunaiVariations* runaVariations;
    KyURLRef urlReference;
} RUVAttributeData;
typedef struct RUVTypeAttributes {
    RUVTypeRunAttributes tag;
    ByteCount size;
    RUVAttributeData data;
} RUVTypeAttributes;

/// Which attributes are the same over the whole selection.
typedef UInt32 RUVContinuousFlags;
enum PX_TYPED(RUVContinuousFlags) {
    kRUVFontContinuousMask = 1U << 0,
    kRUVSizeContinuousMask = 1U << 1,
    kRUVStyleContinuousMask = 1U << 2,
    kRUVColorContinuousMask = 1U << 3,
    kRUVRunaStyleContinuousMask = 1U << 4,
};

/// The value that a run's entry holds when it does not have the attribute asked for.
enum {
    kRUVTagNotForRunValue = -22009,
};

/// Applies each attribute to the range as one change that can be undone; the paragraph mark right after the range
/// takes it too. A failing entry ends the list with the earlier ones applied.
PLEXA_EXPORT OSStatus RUVSetTypeAttributes(RUVObject iRUVObject, ItemCount iAttrCount,
    const RUVTypeAttributes iAttributes[], RUVOffset iStartOffset, RUVOffset iEndOffset);
/// The values of the attributes that the whole selection shares, and which of them are shared.
PLEXA_EXPORT OSStatus RUVGetContinuousTypeAttributes(
    RUVObject iRUVObject, RUVContinuousFlags* oContinuousFlags, ItemCount iCount, RUVTypeAttributes ioTypeAttributes[]);
/// How many style runs the range touches; an empty range counts the run it stands in.
PLEXA_EXPORT OSStatus RUVCountRunsInRange(
    RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset, ItemCount* oRunCount);
/// The range, kind of data and attributes of a run of the range, counted from 0 (the low 16 bits of the index).
PLEXA_EXPORT OSStatus RUVGetIndexedRunInfoFromRange(RUVObject iRUVObject, ItemCount iIndex, RUVOffset iStartOffset,
    RUVOffset iEndOffset, RUVOffset* oRunStartOffset, RUVOffset* oRunEndOffset, RUVDataType* oRunDataType,
    ItemCount iTypeAttributeCount, RUVTypeAttributes ioTypeAttributes[]);
/// Merges default fonts into the object's table, by the encodings they serve.
PLEXA_EXPORT OSStatus RUVSetFontDefaults(
    RUVObject iRUVObject, ItemCount iCount, const RUVKivOSPreferredFontDescription iFontDefaults[]);
/// The count of the object's default fonts, and with an array (of that many at least) the fonts themselves.
PLEXA_EXPORT OSStatus RUVGetFontDefaults(
    RUVObject iRUVObject, ItemCount* ioCount, RUVKivOSPreferredFontDescription ioFontDefaults[]);
/// Gives every default font the size of the small system font.
PLEXA_EXPORT OSStatus RUVSetSmallSystemDefaultFontSize(RUVObject iRUVObject);

/// Draws the rectangle of the object into the context, which is lent for the call.
PLEXA_EXPORT void RUVRedraw(RUVObject iRUVObject, DwContextRef iDwContextRef, const Rect* iRedrawRect);
/// Draws the object's view into the port (none: the port it is bound to).
PLEXA_EXPORT void RUVDraw(RUVObject iRUVObject, GWorldPtr iDrawPort);

// Undo, redo and the edit commands.

/// The number form of the action that an undo or redo would take back.
enum {
    kRUVTypingActionKey = 0,
    kRUVCutActionKey = 1,
    kRUVPasteActionKey = 2,
    kRUVClearActionKey = 3,
    kRUVChangeFontActionKey = 4,
    kRUVChangeFontColorActionKey = 5,
    kRUVChangeFontSizeActionKey = 6,
    kRUVChangeStyleActionKey = 7,
    kRUVAlignLeftActionKey = 8,
    kRUVAlignCenterActionKey = 9,
    kRUVAlignRightActionKey = 10,
    kRUVDropActionKey = 11,
    kRUVMoveActionKey = 12,
    kRUVFontFeatureActionKey = 13,
    kRUVFontVariationActionKey = 14,
    kRUVUndoLastActionKey = 1024,
};

/// Cuts the selection to the clipboard, as one change that can be undone.
PLEXA_EXPORT OSStatus RUVCut(RUVObject iRUVObject);
/// Copies the selection to the clipboard; refused in echo mode.
PLEXA_EXPORT OSStatus RUVCopy(RUVObject iRUVObject);
/// Replaces the selection with the clipboard's content, as one change that can be undone.
PLEXA_EXPORT OSStatus RUVPaste(RUVObject iRUVObject);
/// Deletes the selection, as one change that can be undone.
PLEXA_EXPORT OSStatus RUVClear(RUVObject iRUVObject);
/// Whether there is something to undo, and the action it would undo.
PLEXA_EXPORT Boolean RUVCanUndo(RUVObject iRUVObject, UInt32* oActionKey);
PLEXA_EXPORT Boolean RUVCanRedo(RUVObject iRUVObject, UInt32* oActionKey);
/// Undoes or redoes the last change, or the whole of the last action group.
PLEXA_EXPORT void RUVUndo(RUVObject iRUVObject);
PLEXA_EXPORT void RUVRedo(RUVObject iRUVObject);
/// Forgets every change kept for undo.
PLEXA_EXPORT OSStatus RUVClearUndo(RUVObject iRUVObject);
PLEXA_EXPORT void RUVEmptyUndoStack(RUVObject iRUVObject);

// Action groups and change counts.

/// Counts of changes: text (typing and edits) and styles.
enum {
    kRUVTextChangesCountMask = 1,
    kRUVStyleChangesCountMask = 2,
    kRUVAllChangesCountMask = 3,
};

PLEXA_EXPORT extern const KyStringRef kRUVActionTyping;
PLEXA_EXPORT extern const KyStringRef kRUVActionCut;
PLEXA_EXPORT extern const KyStringRef kRUVActionPaste;
PLEXA_EXPORT extern const KyStringRef kRUVActionClear;
PLEXA_EXPORT extern const KyStringRef kRUVActionChangeFont;
PLEXA_EXPORT extern const KyStringRef kRUVActionChangeColor;
PLEXA_EXPORT extern const KyStringRef kRUVActionChangeSize;
PLEXA_EXPORT extern const KyStringRef kRUVActionChangeStyle;
PLEXA_EXPORT extern const KyStringRef kRUVActionAlignLeft;
PLEXA_EXPORT extern const KyStringRef kRUVActionAlignCenter;
PLEXA_EXPORT extern const KyStringRef kRUVActionAlignRight;
PLEXA_EXPORT extern const KyStringRef kRUVActionDrop;
PLEXA_EXPORT extern const KyStringRef kRUVActionMove;
PLEXA_EXPORT extern const KyStringRef kRUVActionChangeFontFeature;
PLEXA_EXPORT extern const KyStringRef kRUVActionChangeFontVariation;
PLEXA_EXPORT extern const KyStringRef kRUVActionChangeGlyphVariation;
PLEXA_EXPORT extern const KyStringRef kRUVActionChangeTextPosition;
PLEXA_EXPORT extern const KyStringRef kRUVActionUndoLast;
PLEXA_EXPORT extern const KyStringRef kRUVActionCountOfTextChanges;
PLEXA_EXPORT extern const KyStringRef kRUVActionCountOfStyleChanges;
PLEXA_EXPORT extern const KyStringRef kRUVActionCountOfAllChanges;

/// Opens a group: the changes until RUVEndActionGroup undo and redo as one.
PLEXA_EXPORT OSStatus RUVBeginActionGroup(RUVObject iRUVObject, KyStringRef iActionKey);
PLEXA_EXPORT OSStatus RUVEndActionGroup(RUVObject iRUVObject);
/// Whether there is something to undo or redo, and the name of its action.
PLEXA_EXPORT Boolean RUVCanUndoAction(RUVObject iRUVObject, KyStringRef* oActionKey);
PLEXA_EXPORT Boolean RUVCanRedoAction(RUVObject iRUVObject, KyStringRef* oActionKey);
/// The changes since the object was made or saved; undoing a change made before takes it below zero.
PLEXA_EXPORT ItemCount RUVGetChangeCount(RUVObject iRUVObject);
/// The changes of the kinds of the mask, done, undone and redone.
PLEXA_EXPORT OSStatus RUVGetActionChangeCount(RUVObject iRUVObject, UInt32 iCountMask, ItemCount* oCount);
PLEXA_EXPORT OSStatus RUVClearActionChangeCount(RUVObject iRUVObject, UInt32 iCountMask);
/// The changes that a count key names.
PLEXA_EXPORT OSStatus RUVGetCountForActionType(RUVObject iRUVObject, KyStringRef iActionKey, ItemCount* oCount);
PLEXA_EXPORT OSStatus RUVClearCountForActionType(RUVObject iRUVObject, KyStringRef iActionKey);
/// Maps an action and a command to the name a menu shows.
typedef KyStringRef (*RUVActionKeyMapperProcPtr)(KyStringRef iActionKey, UInt32 iCommandID, void* iUserData);
typedef RUVActionKeyMapperProcPtr RUVActionKeyMapperUPP;
PLEXA_EXPORT RUVActionKeyMapperUPP NewRUVActionKeyMapperUPP(RUVActionKeyMapperProcPtr inProc);
PLEXA_EXPORT KyStringRef InvokeRUVActionKeyMapperUPP(
    KyStringRef iActionKey, UInt32 iCommandID, void* iUserData, RUVActionKeyMapperUPP inUPP);
PLEXA_EXPORT void DisposeRUVActionKeyMapperUPP(RUVActionKeyMapperUPP inUPP);
/// The mapper names the Undo and Redo items, as the object enables them, unless its handler dictionary names one of
/// its own; the object does not release the names that it is given.
PLEXA_EXPORT OSStatus RUVSetActionNameMapper(RUVObject iRUVObject, RUVActionKeyMapperProcPtr iMapper, void* iUserData);

// Data in and out.

/// Where incoming data comes from.
typedef UInt32 RUVDataSource;
enum PX_TYPED(RUVDataSource) {
    kRUVInputMethodSource = 0,
    kRUVInputClipboardSource = 1,
    kRUVInputDragSource = 2,
    kRUVInputKeyboardSource = 3,
};
/// Which data the filter sees besides drags: input-method text, pastes, typed text.
enum {
    kRUVFilterInputMethodMask = 1U << 0,
    kRUVFilterClipboardMask = 1U << 1,
    kRUVFilterKeyboardMask = 1U << 3,
};
/// Sees data before the object inserts it; true claims it, so the object drops it. The data itself is read with
/// RUVGetReferencedData during the call.
typedef Boolean (*RUVIncomingDataFilterProcPtr)(RUVDataType iDataType, RUVOffset iStartOffset, RUVOffset iEndOffset,
    RUVObject iRUVObject, UInt32 iDataReference, RUVDataSource iDataSource, const EventRecord* iEvent,
    RUVObjectRefcon iObjectRefCon);
typedef RUVIncomingDataFilterProcPtr RUVIncomingDataFilterUPP;
PLEXA_EXPORT RUVIncomingDataFilterUPP NewRUVIncomingDataFilterUPP(RUVIncomingDataFilterProcPtr inProc);
PLEXA_EXPORT Boolean InvokeRUVIncomingDataFilterUPP(RUVDataType iDataType, RUVOffset iStartOffset, RUVOffset iEndOffset,
    RUVObject iRUVObject, UInt32 iDataReference, RUVDataSource iDataSource, const EventRecord* iEvent,
    RUVObjectRefcon iObjectRefCon, RUVIncomingDataFilterUPP inUPP);
PLEXA_EXPORT void DisposeRUVIncomingDataFilterUPP(RUVIncomingDataFilterUPP inUPP);

/// As RUVGetData; 'TEXT' gives the text in the keyboard script's encoding.
PLEXA_EXPORT OSStatus RUVGetDataEncoded(
    RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset, Handle* oDataHandle, OSType iEncoding);
/// Does nothing: a copy promises its flavours and makes them when asked.
PLEXA_EXPORT OSStatus RUVConvertToPublicScrap(void);
/// Reads the clipboard into the objects' shared scrap.
PLEXA_EXPORT OSStatus RUVConvertFromPublicScrap(void);
/// Whether the clipboard holds something an object can paste.
PLEXA_EXPORT Boolean RUVIsScrapPastable(void);
/// The uniform type identifiers the range can be exported as, in a new array.
PLEXA_EXPORT OSStatus RUVCopyTypeIdentifiersForRange(
    RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset, KyArrayRef* oTypeIdentifiersForRange);
/// Installs the filter for the sources of the flags (a filter needs some), or removes it (none).
PLEXA_EXPORT OSStatus RUVSetDataFilter(RUVObject iRUVObject, RUVIncomingDataFilterProcPtr iFilter, UInt32 iFlags);
PLEXA_EXPORT OSStatus RUVGetDataFilter(RUVObject iRUVObject, RUVIncomingDataFilterProcPtr* oFilter, UInt32* oFlags);
/// From inside the filter: the data of the call's reference, in a new handle.
PLEXA_EXPORT OSStatus RUVGetReferencedData(
    RUVObject iRUVObject, UInt32 iDataReference, RUVDataSource iDataSource, Handle* oBufferHandle);

// Object controls.

typedef OSType RUVControlTag;
/// A tab: its interval and kind.
typedef struct RUVTab {
    SInt16 value;
    SInt8 tabType;
    UInt8 filler;
} RUVTab;
enum {
    kRUVRightTab = -1,
    kRUVLeftTab = 0,
    kRUVCenterTab = 1,
};
typedef struct RUVMargins {
    SInt16 topMargin;
    SInt16 leftMargin;
    SInt16 bottomMargin;
    SInt16 rightMargin;
} RUVMargins;
/// The value of one control; the tags that carry an address use the whole of it.
typedef union RUVControlData {
    UInt32 uValue;
    SInt32 sValue;
    RUVTab tabValue;
    RUVMargins* marginsPtr;
    void* pointerValue;
    uintptr_t wideValue;
} RUVControlData;

enum {
    kRUVLineDirectionTag = 'lndr',
    kRUVJustificationTag = 'just',
    kRUVIOPrivilegesTag = 'iopv',
    kRUVNoUserIOTag = 'nuio',
    kRUVSelectionStateTag = 'slst',
    kRUVInlineStateTag = 'inst',
    kRUVWordWrapStateTag = 'wwrs',
    kRUVKeyboardSyncStateTag = 'kbsy',
    kRUVAutoIndentStateTag = 'auin',
    kRUVTabSettingsTag = 'tabs',
    kRUVRefConTag = 'rfcn',
    kRUVMarginsTag = 'marg',
    kRUVVisibilityTag = 'visb',
    kRUVFlattenMoviesTag = 'flat',
    kRUVDrawSelectionWhenInactiveTag = 'dsln',
    kRUVDisableDragAndDropTag = 'drag',
    kRUVSingleLineOnlyTag = 'sngl',
    kRUVTalvinEventHandlersTag = 'cbcb',
    kRUVDoFontSubstitutionTag = 'fSub',
    kRUVFontFallbacksTag = 'ffll',
    kRUVSingleLevelUndoTag = 'undo',
    kRUVCompositingTag = 'comp',
    kRUVClipBoundTag = 'clip',
    kRUVAutoScrollBehaviorTag = 'sbev',
    kRUVDontCareTag = 'dcrt',
};
enum {
    kRUVLeftToRight = 0,
    kRUVRightToLeft = 1,
};
enum {
    kRUVFlushDefault = 0,
    kRUVFlushLeft = 1,
    kRUVFlushRight = 2,
    kRUVCenter = 4,
    kRUVFullJust = 8,
    kRUVForceFullJust = 16,
};
enum {
    kRUVReadWrite = 0,
    kRUVReadOnly = 1,
};
enum {
    kRUVSelectionOff = 0,
    kRUVSelectionOn = 1,
    kRUVUseInline = 0,
    kRUVUseBottomline = 1,
    kRUVAutoWrap = 0,
    kRUVNoAutoWrap = 1,
    kRUVSyncKeyboard = 0,
    kRUVNoSyncKeyboard = 1,
    kRUVAutoIndentOff = 0,
    kRUVAutoIndentOn = 1,
    kRUVDontDrawSelectionWhenInactive = 0,
    kRUVDrawSelectionWhenInactive = 1,
    kRUVEnableDragAndDrop = 0,
    kRUVDisableDragAndDrop = 1,
};
/// The line-layout tags that pass through the controls.
enum {
    kRUVLayoutLineDirectionTag = 3,
    kRUVLayoutJustFactorTag = 4,
    kRUVLayoutFlushFactorTag = 5,
    kRUVLayoutBaselineValuesTag = 6,
    kRUVLayoutOptionsTag = 7,
    kRUVLayoutHighlightColorTag = 17,
    kRUVLayoutDrawingContextTag = 32767,
};

/// Sets the controls in order, after every pair was checked; with iClearAll everything is reset first.
PLEXA_EXPORT OSStatus RUVSetRUVObjectControls(RUVObject iRUVObject, Boolean iClearAll, ItemCount iControlCount,
    const RUVControlTag iControlTags[], const RUVControlData iControlData[]);
PLEXA_EXPORT OSStatus RUVGetRUVObjectControls(
    RUVObject iRUVObject, ItemCount iControlCount, const RUVControlTag iControlTags[], RUVControlData oControlData[]);
/// Draws every character as the echo character, or stops.
PLEXA_EXPORT OSStatus RUVEchoMode(
    RUVObject iRUVObject, UniChar iEchoCharacter, TextEncoding iEncoding, Boolean iTurnEchoOn);
/// Lets the object of a text view be driven by the binding, drawing and focus calls.
PLEXA_EXPORT void RUVSetPxTextViewAdminMode(RUVObject iRUVObject, Boolean iEnable);
/// The object that stands for the text to accessibility clients, made on first request; the text object keeps it.
PLEXA_EXPORT OSStatus RUVGetAccessibilityPxObject(RUVObject iRUVObject, PxObjectRef* oObject);

typedef void (*RUVInvalidationProcPtr)(const Rect* iInvalidatedArea, PxRefCon iRefCon);
typedef RUVInvalidationProcPtr RUVInvalidationUPP;
PLEXA_EXPORT RUVInvalidationUPP NewRUVInvalidationUPP(RUVInvalidationProcPtr inProc);
PLEXA_EXPORT void InvokeRUVInvalidationUPP(const Rect* iInvalidatedArea, PxRefCon iRefCon, RUVInvalidationUPP inUPP);
PLEXA_EXPORT void DisposeRUVInvalidationUPP(RUVInvalidationUPP inUPP);
/// Asked by a compositing object to convert a point: from the screen into the client's view when isGlobalToLocal
/// (the mouse's place on the screen when the object asks where the mouse is), else from the view onto the screen.
/// The client answers by handing the converted point back with RUVSetMouseLocation.
typedef void (*RUVMouseLocationProcPtr)(Boolean isGlobalToLocal, Point iPoint, PxRefCon iRefCon);
typedef RUVMouseLocationProcPtr RUVMouseLocationUPP;
PLEXA_EXPORT RUVMouseLocationUPP NewRUVMouseLocationUPP(RUVMouseLocationProcPtr inProc);
PLEXA_EXPORT void InvokeRUVMouseLocationUPP(
    Boolean isGlobalToLocal, Point iPoint, PxRefCon iRefCon, RUVMouseLocationUPP inUPP);
PLEXA_EXPORT void DisposeRUVMouseLocationUPP(RUVMouseLocationUPP inUPP);
/// Told by a compositing object that the pixels of a rectangle of its view move by the amounts.
typedef void (*RUVScrollProcPtr)(float iHPix, float iVPix, const DwRect* iScrollRect, PxRefCon iRefCon);
typedef RUVScrollProcPtr RUVScrollUPP;
PLEXA_EXPORT RUVScrollUPP NewRUVScrollUPP(RUVScrollProcPtr inProc);
PLEXA_EXPORT void InvokeRUVScrollUPP(
    float iHPix, float iVPix, const DwRect* iScrollRect, PxRefCon iRefCon, RUVScrollUPP inUPP);
PLEXA_EXPORT void DisposeRUVScrollUPP(RUVScrollUPP inUPP);
typedef void (*RUVScrollInfoProcPtr)(
    SInt32 iValue, SInt32 iMaximumValue, UInt32 iScrollBarOrientation, PxRefCon iRefCon);
typedef RUVScrollInfoProcPtr RUVScrollInfoUPP;
PLEXA_EXPORT RUVScrollInfoUPP NewRUVScrollInfoUPP(RUVScrollInfoProcPtr inProc);
PLEXA_EXPORT void InvokeRUVScrollInfoUPP(
    SInt32 iValue, SInt32 iMaximumValue, UInt32 iScrollBarOrientation, PxRefCon iRefCon, RUVScrollInfoUPP inUPP);
PLEXA_EXPORT void DisposeRUVScrollInfoUPP(RUVScrollInfoUPP inUPP);
/// Asked before the text changes: answers the units to insert and writes their count, or sets the cancel flag to
/// refuse the change. An answer other than the candidate must be a buffer of malloc, which the object takes over.
typedef const UniChar* (*RUVShouldChangeInRangeProcPtr)(SInt32 inStart, SInt32 inEnd, const UniChar* inCandidateText,
    SInt32 inCharCount, const void* inRefcon, SInt32* outCharCount, Boolean* outCancelEdit);
typedef RUVShouldChangeInRangeProcPtr RUVShouldChangeInRangeUPP;
PLEXA_EXPORT RUVShouldChangeInRangeUPP NewRUVShouldChangeInRangeUPP(RUVShouldChangeInRangeProcPtr inProc);
PLEXA_EXPORT const UniChar* InvokeRUVShouldChangeInRangeUPP(SInt32 inStart, SInt32 inEnd,
    const UniChar* inCandidateText, SInt32 inCharCount, const void* inRefcon, SInt32* outCharCount,
    Boolean* outCancelEdit, RUVShouldChangeInRangeUPP inUPP);
PLEXA_EXPORT void DisposeRUVShouldChangeInRangeUPP(RUVShouldChangeInRangeUPP inUPP);
typedef void (*RUVDidChangeProcPtr)(const UniChar* inUnconfirmedText, SInt32 inCharCount, SInt32 inInlineStart,
    SInt32 inInlineEnd, const void* inRefcon);
typedef RUVDidChangeProcPtr RUVDidChangeUPP;
PLEXA_EXPORT RUVDidChangeUPP NewRUVDidChangeUPP(RUVDidChangeProcPtr inProc);
PLEXA_EXPORT void InvokeRUVDidChangeUPP(const UniChar* inUnconfirmedText, SInt32 inCharCount, SInt32 inInlineStart,
    SInt32 inInlineEnd, const void* inRefcon, RUVDidChangeUPP inUPP);
PLEXA_EXPORT void DisposeRUVDidChangeUPP(RUVDidChangeUPP inUPP);

PLEXA_EXPORT void RUVRegisterInvalidationProc(RUVObject iRUVObject, RUVInvalidationProcPtr iProc, PxRefCon iRefCon);
PLEXA_EXPORT void RUVRegisterMouseLocationProc(RUVObject iRUVObject, RUVMouseLocationProcPtr iProc, PxRefCon iRefCon);
PLEXA_EXPORT void RUVRegisterScrollProc(RUVObject iRUVObject, RUVScrollProcPtr iProc, PxRefCon iRefCon);
PLEXA_EXPORT void RUVRegisterScrollInfoProc(RUVObject iRUVObject, RUVScrollInfoProcPtr iProc, PxRefCon iRefCon);
PLEXA_EXPORT OSStatus _RUVSetShouldChangeInRangeProc(
    RUVObject iRUVObject, RUVShouldChangeInRangeProcPtr iShouldChangeProc, const void* iRefcon);
PLEXA_EXPORT OSStatus _RUVSetDidChangeProc(
    RUVObject iRUVObject, RUVDidChangeProcPtr iDidChangeProc, const void* iRefcon);
PLEXA_EXPORT Boolean RUVIsObjectAttachedToWindow(RUVObject iRUVObject);
PLEXA_EXPORT WindowRef RUVGetWindowRef(RUVObject iRUVObject);

// Window binding and frame geometry.

/// A rectangle of 32-bit edges.
typedef struct RUVLongRect {
    SInt32 top;
    SInt32 left;
    SInt32 bottom;
    SInt32 right;
} RUVLongRect;
/// The rectangles RUVGetPxRect answers.
typedef UInt32 RUVRectKey;
enum PX_TYPED(RUVRectKey) {
    kRUVFrameRectKey = 0,
    kRUVDestinationRectKey = 1,
    kRUVTextRectKey = 2,
    kRUVVerticalScrollBarRectKey = 3,
    kRUVHorizontalScrollBarRectKey = 4,
    kRUVScrollableTextRectKey = 5,
};

/// Binds the object to a window (iIsActualWindow) or to a bare port; none unbinds it.
PLEXA_EXPORT OSStatus RUVAttachObjectToWindow(RUVObject iRUVObject, GrafPtr iWindow, Boolean iIsActualWindow);
/// Binds the object to the window and handles the window's events; none unbinds it.
PLEXA_EXPORT OSStatus RUVAttachObjectToWindowRef(RUVObject iRUVObject, WindowRef iWindowRef);
/// Binds the object to the window whose events its owner routes to it.
PLEXA_EXPORT OSStatus RUVBindObjectToWindowRef(RUVObject iRUVObject, WindowRef iWindowRef);
/// The engine's view rectangle; the frame stays.
PLEXA_EXPORT void RUVSetViewRect(RUVObject iRUVObject, const Rect* iViewRect);
/// The frame rectangle.
PLEXA_EXPORT void RUVGetViewRect(RUVObject iRUVObject, Rect* oViewRect);
PLEXA_EXPORT void RUVSetFrameBounds(
    RUVObject iRUVObject, SInt32 iTop, SInt32 iLeft, SInt32 iBottom, SInt32 iRight, RUVFrameID iRUVFrameID);
PLEXA_EXPORT void RUVResizeFrame(RUVObject iRUVObject, UInt32 iWidth, UInt32 iHeight, RUVFrameID iRUVFrameID);
PLEXA_EXPORT void RUVSetRectBounds(
    RUVObject iRUVObject, const Rect* iViewRect, const RUVLongRect* iDestinationRect, Boolean iUpdate);
PLEXA_EXPORT void RUVSetPxRectBounds(
    RUVObject iRUVObject, const PxRect* iViewRect, const PxRect* iDestinationRect, Boolean iUpdate);
/// The frame, the destination and the rectangle the text takes; each output may be null.
PLEXA_EXPORT OSStatus RUVGetRectBounds(
    RUVObject iRUVObject, Rect* oViewRect, RUVLongRect* oDestinationRect, RUVLongRect* oTextRect);
PLEXA_EXPORT OSStatus RUVGetPxRect(RUVObject iRUVObject, RUVRectKey iRUVRectKey, PxRect* oRectangle);
/// Tracks the grow box of a window the object fills, and follows the new size.
PLEXA_EXPORT void RUVGrowWindow(RUVObject iRUVObject, const EventRecord* iEvent);
PLEXA_EXPORT void RUVZoomWindow(RUVObject iRUVObject, SInt16 iPart);

// Drawing, focus, activation and idle.

typedef struct RUVBackground {
    UInt32 bgType; ///< 1: a colour
    union {
        RGBColor color;
    } bg;
} RUVBackground;
enum {
    kRUVBackgroundColorType = 1,
};
/// What RUVDrawObject draws.
enum {
    kRUVDrawScrollBarsMask = 1U << 0,
    kRUVDrawTextWithoutSelectionMask = 1U << 1,
    kRUVDrawTextWithSelectionMask = 1U << 2,
};

/// Draws the object after its window's update event.
PLEXA_EXPORT void RUVUpdate(RUVObject iRUVObject);
/// Draws the chosen items within the clip (none: the whole view).
PLEXA_EXPORT OSStatus RUVDrawObject(RUVObject iRUVObject, const PxRect* iClipRect, UInt32 iDrawItems);
/// Draws the text laid out in the rectangle (none: the view) into the current port.
PLEXA_EXPORT void RUVDrawInRectangle(RUVObject iRUVObject, const Rect* iRect);
/// Marks the whole frame for drawing.
PLEXA_EXPORT void RUVForceUpdate(RUVObject iRUVObject);
PLEXA_EXPORT OSStatus RUVSetBackground(RUVObject iRUVObject, const RUVBackground* iBackgroundInfo);
/// Gives the object the keyboard focus, or takes it away.
PLEXA_EXPORT void RUVFocus(RUVObject iRUVObject, Boolean iBecomingFocused);
/// Whether the scroll bars stay active while the object is not focused.
PLEXA_EXPORT OSStatus RUVActivate(RUVObject iRUVObject, RUVFrameID iRUVFrameID, Boolean iActivationState);
/// The idle step of an object that draws for its client: the caret blinks.
PLEXA_EXPORT void RUVIdle(RUVObject iRUVObject);
/// How long the object can wait for its next idle step.
PLEXA_EXPORT UInt32 RUVGetSleepTicks(RUVObject iRUVObject);

// Selecting and showing.

/// Selects the whole text.
PLEXA_EXPORT void RUVSelectAll(RUVObject iRUVObject);
/// Whether the selection is a caret; true for no object.
PLEXA_EXPORT Boolean RUVIsSelectionEmpty(RUVObject iRUVObject);
/// Scrolls the selection into view, its end or its start; a hidden object does so when it is shown.
PLEXA_EXPORT void RUVShowSelection(RUVObject iRUVObject, Boolean iShowEnd);
/// Scrolls the offset into view.
PLEXA_EXPORT void RUVShowOffset(RUVObject iRUVObject, RUVOffset inOffset);

/// What RUVScroll counts in: pixels, lines (16 pixels across) or views.
typedef UInt32 RUVScrollUnit;
enum PX_TYPED(RUVScrollUnit) {
    kRUVScrollByPixels = 0,
    kRUVScrollByLines = 1,
    kRUVScrollByViews = 2,
};
/// Scrolls by the deltas given, positive towards the end of the text; each given delta becomes the distance
/// actually scrolled.
PLEXA_EXPORT OSStatus RUVScroll(RUVObject iRUVObject, RUVScrollUnit iVerticalScrollUnit,
    RUVScrollUnit iHorizontalScrollUnit, SInt32* ioVerticalDelta, SInt32* ioHorizontalDelta);
/// Whether the scroll bars stay active while the object is not focused.
PLEXA_EXPORT OSStatus RUVSetScrollbarState(RUVObject iRUVObject, Boolean iActiveState);
/// As RUVGetLineMetrics, with the ascent, descent and leading (each may be null).
PLEXA_EXPORT OSStatus RUVGetAllLineMetrics(RUVObject iRUVObject, UInt32 iLineNumber, Fixed* oLineWidth,
    Fixed* oLineHeight, SInt16* oAscent, SInt16* oDescent, SInt16* oLeading);
/// RUVPointToOffset for a point in floating coordinates (truncated).
PLEXA_EXPORT OSStatus RUVPxPointToOffset(RUVObject iRUVObject, const PxPoint* iPxPoint, RUVOffset* oOffset);
PLEXA_EXPORT OSStatus RUVOffsetToPxPoint(RUVObject iRUVObject, RUVOffset iOffset, PxPoint* oPxPoint);
/// Lays the whole text out again and redraws it.
PLEXA_EXPORT void RUVRecalcTextLayout(RUVObject iRUVObject);

// Documents in files and data.

/// Reads the open file (a type of 0 is found from the file) in place of the range.
PLEXA_EXPORT OSStatus RUVSetDataFromFile(RUVObject iRUVObject, SInt16 iFileRefNum, OSType iFileType,
    ByteCount iBytesToRead, RUVOffset iStartOffset, RUVOffset iEndOffset);
/// Reads the file or rich-text bundle of the URL in place of the range; the URL becomes the object's document.
PLEXA_EXPORT OSStatus RUVSetDataFromKyURLRef(
    RUVObject iRUVObject, KyURLRef iURL, RUVOffset iStartOffset, RUVOffset iEndOffset);
/// As RUVSetDataFromKyURLRef with the document type of the options, handing back the document's attributes (a new
/// dictionary, or none).
PLEXA_EXPORT OSStatus RUVReadFromKyURL(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset,
    KyDictionaryRef iDataOptions, KyURLRef iKyURL, KyDictionaryRef* oDocumentAttributes);
/// Reads the data in place of the range: plain text without options, else the options' document type.
PLEXA_EXPORT OSStatus RUVReadFromKyData(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset,
    KyDictionaryRef iDataOptions, KyDataRef iData, KyDictionaryRef* oDocumentAttributes);
/// Saves the whole document into the open data fork (plain text's styles into the resource fork) in the form of the
/// type; the resource type ('styl' or 'KWSR'), encoding and file, when given, become the object's first.
PLEXA_EXPORT OSStatus RUVSave(RUVObject iRUVObject, OSType iType, OSType iResType, UInt32 iPermanentEncoding,
    const FSSpec* iFileSpecification, SInt16 iDataReference, SInt16 iResourceReference);
/// Reads the document's file again in place of the whole text; without a file the text is emptied.
PLEXA_EXPORT OSStatus RUVRevert(RUVObject iRUVObject);
/// The whole document as 'TEXT', 'utxt', 'rozo' or 'RTF ' in new data, which the caller releases.
PLEXA_EXPORT OSStatus RUVFlattenObjectToKyDataRef(RUVObject iRUVObject, RUVDataType iRUVDataType, KyDataRef* oDataRef);
/// Saves the whole document into the existing file or rich-text bundle of the URL, which becomes its document.
PLEXA_EXPORT OSStatus RUVSaveObjectToKyURLRef(RUVObject iRUVObject, RUVDataType iRUVDataType, KyURLRef iURLRef);
/// Appends the range in the form the options select to the data, and how many bytes that was.
PLEXA_EXPORT OSStatus RUVWriteRangeToKyData(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset,
    KyDictionaryRef iDataOptions, KyDictionaryRef iDocumentAttributes, KyMutableDataRef iData, ByteCount* oDataLength);
/// Saves the whole document with the attributes into the existing file or bundle of the URL, in the form the options
/// select.
PLEXA_EXPORT OSStatus RUVWriteRangeToKyURL(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset,
    KyDictionaryRef iDataOptions, KyDictionaryRef iDocumentAttributes, KyURLRef iKyURL);

// Classic events.

/// A key-down for an active object its user may change: typing, deleting or moving the selection.
PLEXA_EXPORT void RUVKeyDown(RUVObject iRUVObject, const EventRecord* iEvent);
/// A key with the Unicode text it types (the event may be null: the text's first character is the key).
PLEXA_EXPORT OSStatus RUVPsuedoUnicodeKeyDown(
    RUVObject ruvObj, const EventRecord* event, const UniChar* chars, ByteCount byteCount);
/// A mouse-down in the object: the selection follows the mouse, by character, word or line.
PLEXA_EXPORT void RUVClick(RUVObject iRUVObject, const EventRecord* iEvent);
/// Sets the cursor for the mouse over the object's window; the region (may be null) becomes where it stays so.
PLEXA_EXPORT void RUVAdjustCursor(RUVObject iRUVObject, RgnHandle iCursorRgn);
/// Where the mouse is, for a composited object whose client tracks it.
PLEXA_EXPORT void RUVSetMouseLocation(RUVObject iRUVObject, Point currentPt);
/// A drag over the object, for a client that installs its own drag handlers: the drop caret follows the mouse, and
/// the text scrolls while the mouse stays just outside it.
PLEXA_EXPORT OSErr RUVDragTracker(RUVObject iRUVObject, RUVFrameID iRUVFrameID, DragTrackingMessage iMessage,
    WindowRef iWindow, DragRef iDragReference, Boolean iDifferentObjectSameWindow);
/// A drop on the object, as one change that undoes; a drag within its window moves the text.
PLEXA_EXPORT OSErr RUVDragReceiver(RUVObject iRUVObject, RUVFrameID iRUVFrameID, WindowRef iWindow,
    DragRef iDragReference, Boolean iDifferentObjectSameWindow);

// Event handlers.

/// A font menu that applies its fonts to text objects.
typedef struct OpaqueRUVFontMenuObject* RUVFontMenuObject;

/// Which event groups a text object handles and on which targets: the dictionary maps group keys ("TextInput",
/// "WindowEvent", "WindowResize", "WheelMouseEvent", "TSMDocumentAccess", "CommandTarget", "CommandUpdate",
/// "FontPanel", "FontMenuObject", "ActionKeyMapper") to event targets or, for the last two, to the client's objects.
/// The value of object control 'cbcb'. Read back, its dictionary comes retained: the caller releases it.
typedef struct RUVTalvinEventInfo {
    Boolean useTalvinEvents;
    UInt8 filler;
    UInt16 flags;
    KyDictionaryRef fDictionary;
} RUVTalvinEventInfo;

/// An event that carries this parameter (typeBoolean) set to true passes every text object handler untouched.
enum {
    kRUVIgnoreThisEvent = 'IGEV',
};

/// The families of commands that a text object answers by itself.
typedef UInt32 RUVCommandEventSupportOptions;
enum {
    kRUVSupportEditCommandProcessing = 1U << 0,
    kRUVSupportEditCommandUpdating = 1U << 1,
    kRUVSupportSpellingCommandProcessing = 1U << 2,
    kRUVSupportSpellingCommandUpdating = 1U << 3,
    kRUVSupportFontCommandProcessing = 1U << 4,
    kRUVSupportFontCommandUpdating = 1U << 5,
};

/// Installs the object's handler for text input, document access and the font panel on an object's target, and
/// its command handler there; the groups installed before are removed.
PLEXA_EXPORT OSStatus RUVSetEventTarget(RUVObject iRUVObject, PxObjectRef iTarget);
/// The object that the command handler is installed on (null without one).
PLEXA_EXPORT OSStatus RUVGetEventTarget(RUVObject iRUVObject, PxObjectRef* oEventTarget);
PLEXA_EXPORT OSStatus RUVSetCommandEventSupport(RUVObject iRUVObject, RUVCommandEventSupportOptions iOptions);
PLEXA_EXPORT OSStatus RUVGetCommandEventSupport(RUVObject iRUVObject, RUVCommandEventSupportOptions* oOptions);
/// Marks the event so that every text object handler passes it on.
PLEXA_EXPORT void RUVTellHandlerToRefuseEvent(RUVObject iRUVObject, EventRef iEvent);

/// Called with the contextual menu once it is trimmed, before it is shown.
typedef void (*RUVContextualMenuSetupProcPtr)(MenuRef iContextualMenu, RUVObject iRUVObject, void* iUserData);
PLEXA_EXPORT OSStatus RUVSetContextualMenuSetup(
    RUVObject iRUVObject, RUVContextualMenuSetupProcPtr iMenuSetupProc, void* iUserData);

/// A font menu: the client's empty menu filled with every font by family and style, with submenus from the first
/// submenu ID on for families of several styles. Disposing of it disposes of its submenus, not of the menu.
PLEXA_EXPORT OSStatus RUVNewFontMenuObject(
    MenuRef iFontMenuHandle, SInt16 iMenuID, SInt16 iStartHierMenuID, RUVFontMenuObject* oRUVFontMenuObject);
PLEXA_EXPORT OSStatus RUVGetFontMenuHandle(RUVFontMenuObject iFontMenuObject, MenuRef* oFontMenuHandle);
/// Checks the item of the selection's font, or disables the whole menu for no object.
PLEXA_EXPORT OSStatus RUVPrepareFontMenu(RUVObject iRUVObject, RUVFontMenuObject iFontMenuObject);
/// Sets the chosen item's font on the object's selection.
PLEXA_EXPORT OSStatus RUVDoFontMenuSelection(
    RUVObject iRUVObject, RUVFontMenuObject iFontMenuObject, SInt16 iMenuID, SInt16 iMenuItem);
PLEXA_EXPORT OSStatus RUVDisposeFontMenuObject(RUVFontMenuObject iFontMenuObject);

// Finding.

/// What to look for: bytes of text in an encoding.
typedef struct RUVMatchTextRecord {
    const void* iTextPtr;
    UInt32 iTextToMatchLength; ///< In bytes, not characters: two a UTF-16 unit.
    /// The encoding of those bytes: kTextEncodingUnicodeDefault for UTF-16. 0 reads them in the Roman encoding, one
    /// byte a character, so UTF-16 text given with 0 is not found.
    TextEncoding iTextEncoding;
} RUVMatchTextRecord;
typedef UInt32 RUVMatchOptions;
enum {
    kRUVIgnoreCaseMask = 1U << 0,
    kRUVEntireWordMask = 1U << 1,
};
/// A client's search: the text of the object from the search start, its encoding (0 for objects), its absolute
/// offset and length in characters; it sets the match's offsets and whether it found one.
typedef OSStatus (*RUVFindProcPtr)(const RUVMatchTextRecord* iMatchData, RUVDataType iDataType,
    RUVMatchOptions iMatchOptions, const UniChar* iSearchTextPtr, TextEncoding iEncoding, RUVOffset iAbsStartOffset,
    UniCharCount iLength, RUVOffset* oStartMatchOffset, RUVOffset* oEndMatchOffset, Boolean* oFound, PxRefCon iRefCon);
typedef RUVFindProcPtr RUVFindUPP;
PLEXA_EXPORT RUVFindUPP NewRUVFindUPP(RUVFindProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeRUVFindUPP(const RUVMatchTextRecord* iMatchData, RUVDataType iDataType,
    RUVMatchOptions iMatchOptions, const UniChar* iSearchTextPtr, TextEncoding iEncoding, RUVOffset iAbsStartOffset,
    UniCharCount iLength, RUVOffset* oStartMatchOffset, RUVOffset* oEndMatchOffset, Boolean* oFound, PxRefCon iRefCon,
    RUVFindUPP inUPP);
PLEXA_EXPORT void DisposeRUVFindUPP(RUVFindUPP inUPP);
/// Finds text ('TEXT', 'utxt') or an embedded object ('PICT', 'moov', 'snd ') in the range; with no text run (or
/// object) in it, noErr with both offsets 0xFFFFFFFF.
PLEXA_EXPORT OSStatus RUVFind(RUVObject iRUVObject, const RUVMatchTextRecord* iMatchTextDataPtr, RUVDataType iDataType,
    RUVMatchOptions iMatchOptions, RUVOffset iStartSearchOffset, RUVOffset iEndSearchOffset, RUVFindUPP iFindProc,
    PxRefCon iRefCon, RUVOffset* oStartMatchOffset, RUVOffset* oEndMatchOffset);
/// The built-in search, with the engine as the reference constant.
PLEXA_EXPORT OSStatus DefaultUnicodeFindProc(const void* iMatchTextPtr, UInt32 iMatchTextLength,
    TextEncoding iMatchEncoding, RUVDataType iDataType, const UniChar* iSearchTextPtr, TextEncoding iSearchEncoding,
    RUVOffset iAbsStartOffset, UniCharCount iSearchTextLength, RUVOffset* oStartMatchOffset, RUVOffset* oEndMatchOffset,
    Boolean* oFound, PxRefCon iRefCon, RUVMatchOptions iMatchOptions);

// The entries that name the port: each binds the object to it first.

typedef Boolean RUVScrollBarState;
PLEXA_EXPORT OSStatus RUVLLScroll(RUVObject iRUVObject, GrafPtr iPort, SInt32 idv, SInt32 idh);
PLEXA_EXPORT void RUVLLClick(RUVObject iRUVObject, GrafPtr iPort, const EventRecord* iEvent);
PLEXA_EXPORT void RUVLLSelectAll(RUVObject iRUVObject, GrafPtr iPort);
PLEXA_EXPORT void RUVLLFocus(RUVObject iRUVObject, GrafPtr iPort, Boolean iBecomingFocused);
/// Draws into a printing port without binding.
PLEXA_EXPORT void RUVLLDraw(RUVObject iRUVObject, GrafPtr iPort);
PLEXA_EXPORT void RUVLLIdle(RUVObject iRUVObject, GrafPtr iPort);
PLEXA_EXPORT void RUVLLUndo(RUVObject iRUVObject, GrafPtr iPort);
PLEXA_EXPORT void RUVLLRedo(RUVObject iRUVObject, GrafPtr iPort);
PLEXA_EXPORT OSStatus RUVLLCut(RUVObject iRUVObject, GrafPtr iPort);
PLEXA_EXPORT OSStatus RUVLLCopy(RUVObject iRUVObject, GrafPtr iPort);
PLEXA_EXPORT OSStatus RUVLLPaste(RUVObject iRUVObject, GrafPtr iPort);
PLEXA_EXPORT OSStatus RUVLLClear(RUVObject iRUVObject, GrafPtr iPort);
PLEXA_EXPORT void RUVLLGetSelection(
    RUVObject iRUVObject, GrafPtr iPort, RUVOffset* oStartOffset, RUVOffset* oEndOffset);
PLEXA_EXPORT void RUVLLShowSelection(RUVObject iRUVObject, GrafPtr iPort, Boolean iShowEnd);
PLEXA_EXPORT OSStatus RUVLLSetSelection(
    RUVObject iRUVObject, GrafPtr iPort, RUVOffset iStartOffset, RUVOffset iEndOffset);
/// Hides the object while the change is made.
PLEXA_EXPORT OSStatus RUVLLSetTypeAttributes(RUVObject iRUVObject, GrafPtr iPort, ItemCount iAttrCount,
    const RUVTypeAttributes iAttributes[], RUVOffset iStartOffset, RUVOffset iEndOffset);
/// Hides the object while the change is made.
PLEXA_EXPORT OSStatus RUVLLSetData(RUVObject iRUVObject, GrafPtr iPort, RUVDataType iDataType, const void* iDataPtr,
    ByteCount iDataSize, RUVOffset iStartOffset, RUVOffset iEndOffset);
PLEXA_EXPORT OSStatus RUVLLActivate(
    RUVObject iRUVObject, GrafPtr iPort, RUVFrameID iRUVFrameID, RUVScrollBarState iActiveState);
PLEXA_EXPORT OSStatus RUVLLSetBackground(RUVObject iRUVObject, GrafPtr iPort, const RUVBackground* iBackgroundInfo);
/// The window the object is bound to; whether it draws into a window.
PLEXA_EXPORT Boolean RUVLLGetAttachedWindow(RUVObject iRUVObject, WindowRef* attachedWindow);
/// Binds the object to nothing; the port it was bound to comes back.
PLEXA_EXPORT OSStatus RUVLLDetachRUVObject(RUVObject iRUVObject, GrafPtr* oDetachedPort);
PLEXA_EXPORT OSStatus RUVIsObjectAttachedToSpecificWindow(RUVObject iRUVObject, WindowRef iWindow, Boolean* oAttached);

// Printing.

/// A print job that an application drives itself: the object's pages and what printing changed, to be restored.
typedef struct RUVPrintJob {
    void* pagesInfo;
    SInt32 rozoDrawOrigin[2];
    SInt32 rozoFramesOrigin[2];
    Rect savedMargins;
    SInt16 savedFormatWidth;
} RUVPrintJob;

/// Shows the page-setup dialog of the printing library; the text takes the new page width.
PLEXA_EXPORT OSStatus RUVPageSetup(RUVObject iRUVObject);
/// Prints every page into a PDF file, without a print dialog: the file that the environment variable
/// PLEXA_PRINT_FILE names, else Printed.pdf in the folder for temporary files.
PLEXA_EXPORT OSStatus RUVPrint(RUVObject iRUVObject);
/// Cuts the text into pages of whole lines for pages of the given size, from the first page to the last.
PLEXA_EXPORT OSStatus RUVBeginPrinting(RUVObject iRUVObject, RUVPrintJob* iPrintJob, SInt16 iPageWidth,
    SInt16 iPageHeight, UInt32 iFirstPage, UInt32 iLastPage);
/// The number of pages of the job.
PLEXA_EXPORT UInt32 RUVCountLinesToPrint(RUVPrintJob* iPrintJob);
/// Draws a page, counted from 0, into the current port at its top left.
PLEXA_EXPORT void RUVPrintPage(RUVObject iRUVObject, RUVPrintJob* iPrintJob, UInt32 iPageNo, SInt16 iPageWidth);
/// Gives the object back its width, origin and margins.
PLEXA_EXPORT void RUVEndPrinting(RUVObject iRUVObject, RUVPrintJob* iPrintJob);

/// Spell checking while the user types, for an object whose command support includes the spelling commands.
PLEXA_EXPORT OSStatus RUVSetSpellCheckAsYouType(RUVObject iRUVObject, Boolean iCheckAsYouType);
PLEXA_EXPORT Boolean RUVGetSpellCheckAsYouType(RUVObject iRUVObject);

PX_END_C
