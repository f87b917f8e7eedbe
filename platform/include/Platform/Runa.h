// Runa, the Unicode layout library: styles, layouts over text that the caller keeps, line breaking, measuring,
// carets, hit tests, drawing and highlighting. A layout analyses each of its paragraphs once, when first asked, and
// keeps that until it is told that its text changed.
//
// Coordinates: a layout's own positions (carets, hit tests, glyph bounds, image rectangles, highlight regions) have
// their origin at the left end of the first line's baseline, with y growing downward; later lines lie below it.
// Drawing and highlighting take a point for that origin: in the coordinates of the context that layout control
// kRunaDwContextTag holds, where y grows upward, or without one in the current port's local coordinates.
// Offsets count UTF-16 units from the start of the text that the layout was given, in which its own text begins at
// the text offset; lengths count UTF-16 units.
#pragma once

#include <Platform/DwGeometry.h>
#include <Platform/RunaFonts.h>

PX_BEGIN_C

typedef struct OpaqueRunaTextLayout* RunaTextLayout;
typedef struct OpaqueRunaStyle* RunaStyle;
typedef UInt32 RunaAttributeTag;
typedef void* RunaAttributeValuePtr;
typedef const void* ConstRunaAttributeValuePtr;
typedef Fixed RunaTextMeasurement;
typedef UInt16 RunaFontFeatureType;
typedef UInt16 RunaFontFeatureSelector;
typedef UInt16 RunaCursorMovementType;
typedef UInt16 RunaGlyphBoundsType;
typedef UInt16 RunaStyleComparison;
typedef UInt16 RunaTabType;
typedef UInt32 RunaHighlightMethod;
typedef UInt32 RunaUnhighlightDataType;
typedef FourCharCode RunaFlattenedDataStreamFormat;
typedef OptionBits RunaFlattenStyleRunOptions;
typedef OptionBits RunaUnflattenStyleRunOptions;
typedef OptionBits RunaLineLayoutOptions;
typedef const UniChar* ConstUniCharArrayPtr;
typedef UniChar** UniCharArrayHandle;

enum PX_TYPED(OSStatus) {
    kRunaInvalidTextLayoutErr = -8790, ///< Not a layout, or a layout without text.
    kRunaInvalidStyleErr = -8791,
    kRunaInvalidTextRangeErr = -8792, ///< A range that leaves the layout's text.
    kRunaFontSubstitutionErr = -8793, ///< A stretch needs another font: no failure.
    kRunaLineBreakStoppedErr = -8802, ///< The line-break callback asked to stop: no failure.
    kRunaLineBreakInWord = -8808,     ///< The line had to be broken inside a word.
};

/// Style attributes: tag, value and the size that a value of the tag has.
enum PX_TYPED(RunaAttributeTag) {
    kRunaSkBoldfaceTag = 256, ///< Boolean, one byte, as are the four that follow.
    kRunaSkItalicTag = 257,
    kRunaSkUnderlineTag = 258,
    kRunaSkCondensedTag = 259,
    kRunaSkExtendedTag = 260,
    kRunaFontTag = 261,                  ///< RunaFontID.
    kRunaSizeTag = 262,                  ///< Fixed points; 12 when unset.
    kRunaColorTag = 263,                 ///< RGBColor; black when unset.
    kRunaLanguageTag = 264,              ///< SInt16 legacy language code.
    kRunaVerticalFormTag = 265,          ///< UInt16: 1 sets the characters in their vertical forms.
    kRunaImposeWidthTag = 266,           ///< Fixed: every glyph takes this advance; 0 leaves them as they are.
    kRunaBeforeWithStreamShiftTag = 267, ///< Fixed points added before each character.
    kRunaAfterWithStreamShiftTag = 268,  ///< Fixed points added after each character.
    kRunaCrossStreamShiftTag = 269,      ///< Fixed points the glyphs are raised by.
    kRunaTrackingTag = 270,              ///< Fixed points added between clusters.
    kRunaHangingInhibitFactorTag = 271,  ///< Fract.
    kRunaKerningInhibitFactorTag = 272,  ///< Fract: 1.0 turns kerning off.
    kRunaDecompositionFactorTag = 273,   ///< Fixed.
    kRunaBaselineClassTag = 274,         ///< UInt32: the baseline, in the layout's baseline control, of the text.
    kRunaPriorityJustOverrideTag = 275,  ///< 80 bytes, kept as given.
    kRunaNoLigatureSplitTag = 276,       ///< Boolean, one byte, as are the five that follow.
    kRunaNoCaretAngleTag = 277,          ///< Carets stay upright in italic text.
    kRunaNoSpecialJustificationTag = 278,
    kRunaNoOpticalAlignmentTag = 279,
    kRunaForceHangingTag = 280,
    kRunaNoFontSubstitutionTag = 281, ///< Characters the font lacks stay missing.
    kRunaAscentTag = 284,             ///< Fixed; the font's when unset.
    kRunaDescentTag = 285,            ///< Fixed, positive; the font's when unset.
    kRunaLeadingTag = 286,            ///< Fixed; the font's when unset.
    kRunaGlyphSelectorTag = 287,      ///< RunaGlyphSelector: one glyph of the font in place of the character.
};

/// Layout controls: the same tags serve as line controls, for the line that starts at an offset.
enum PX_TYPED(RunaAttributeTag) {
    kRunaLineWidthTag = 1,    ///< RunaTextMeasurement; 0 or unset: as wide as the text.
    kRunaLineRotationTag = 2, ///< Fixed degrees, counter-clockwise.
    /// One byte, kRunaLeftToRight or kRunaRightToLeft; unset: from the text, the direction that reading it then gives.
    kRunaLineDirectionTag = 3,
    kRunaLineJustificationFactorTag = 4, ///< Fract: 1.0 fills the line width.
    kRunaLineFlushFactorTag = 5,         ///< Fract: 0 left, 0.5 centred, 1.0 right.
    kRunaLineBaselineValuesTag = 6,      ///< RunaBaselineDeltas.
    kRunaLineLayoutOptionsTag = 7,       ///< RunaLineLayoutOptions.
    kRunaLineAscentTag = 8,              ///< Fixed, readable for a line when unset: what its text needs.
    kRunaLineDescentTag = 9,             ///< Fixed, positive, the same.
    kRunaLineFontFallbacksTag = 13,      ///< RunaFontFallbacks, which the caller keeps.
    kRunaLineHighlightColorTag = 17,     ///< DwColorRef, which the layout retains.
    /// One byte, kRunaLeftToRight or kRunaRightToLeft: the way the caller's text runs from layout to layout. A cursor
    /// that enters a paragraph of the other direction comes in at its far line; unset: always at the near one.
    kRunaLineFlowDirectionTag = 18,
    kRunaDwContextTag = 32767, ///< DwContextRef, which the caller keeps.
};

enum PX_TYPED(UInt8) {
    kRunaLeftToRight = 0,
    kRunaRightToLeft = 1,
};

enum PX_TYPED(RunaLineLayoutOptions) {
    kRunaLineUseDeviceMetricsMask = 1 << 1,     ///< Glyph advances are whole points.
    kRunaLineHangSpacesMask = 1 << 2,           ///< White space at a line's end takes no room.
    kRunaLineLastLineNotJustifiedMask = 1 << 5, ///< The last line of a paragraph is not justified.
};

/// Counts, offsets and lengths with a meaning of their own.
enum PX_TYPED(UInt32) {
    kRunaClearAll = 0xFFFFFFFF,            ///< As a count: every attribute, control or feature.
    kRunaToTextEnd = 0xFFFFFFFF,           ///< As a length: to the end of the text.
    kRunaFromTextBeginning = 0xFFFFFFFF,   ///< As a start: the whole text.
    kRunaFromFollowingLayout = 0xFFFFFFFD, ///< As a cursor offset: entering this layout from the one after it.
    kRunaFromPreviousLayout = 0xFFFFFFFE,  ///< As a cursor offset: entering this layout from the one before it.
    kRunaClearListed = 0x80000000,         ///< Set in a feature or variation count: clear the listed ones.
};

enum PX_TYPED(RunaCursorMovementType) {
    kRunaByCharacter = 0,
    kRunaByWord = 2,
    kRunaByCharacterCluster = 3, ///< A letter never parts from its marks.
};

enum PX_TYPED(RunaGlyphBoundsType) {
    kRunaUseCaretOrigins = 0,      ///< Edges where the carets stand, whole points.
    kRunaUseDeviceOrigins = 1,     ///< Edges rounded to whole points.
    kRunaUseFractionalOrigins = 2, ///< Edges where they fall.
};

enum PX_TYPED(RunaStyleComparison) {
    kRunaStyleUnequal = 0,
    kRunaStyleContains = 1, ///< The first sets all that the second sets, alike, and more.
    kRunaStyleEquals = 2,
    kRunaStyleContainedBy = 3,
};

enum PX_TYPED(RunaTabType) {
    kRunaLeftTab = 0,
    kRunaCenterTab = 1,
    kRunaRightTab = 2,
};

enum PX_TYPED(RunaHighlightMethod) {
    kRunaRedrawHighlighting = 0,       ///< Unhighlighting leaves the background clear and draws the text again.
    kRunaUseUnhighlightBackground = 1, ///< Unhighlighting fills the given background, then draws the text again.
};

enum PX_TYPED(RunaUnhighlightDataType) {
    kRunaBackgroundColor = 0,
};

enum PX_TYPED(RunaFlattenedDataStreamFormat) {
    kRunaFlattenedStylesFormat = 'mltf',    ///< Styles only.
    kRunaFlattenedStyleRunsFormat = 'ustl', ///< Runs and the styles that they use.
};

enum PX_TYPED(UInt32) {
    kRunaMaximumTabs = 20,
    kRunaBaselineCount = 32,
    /// What a line-break callback is asked for, in iDataRequestMask.
    kRunaLineBreakWantsAscentAndDescent = 1 << 2,
};

typedef struct RunaAttributeInfo {
    RunaAttributeTag fTag;
    ByteCount fValueSize;
} RunaAttributeInfo;

typedef struct RunaRGBAlphaColor {
    float red;
    float green;
    float blue;
    float alpha;
} RunaRGBAlphaColor;

typedef struct RunaUnhighlightData {
    RunaUnhighlightDataType dataType;
    union {
        RunaRGBAlphaColor backColor;
    } unhighlightData;
} RunaUnhighlightData;

/// The two ends of a caret: (fX, fY) the top, (fDeltaX, fDeltaY) the bottom. They differ in x when it is slanted.
typedef struct RunaCaret {
    Fixed fX;
    Fixed fY;
    Fixed fDeltaX;
    Fixed fDeltaY;
} RunaCaret;

/// Four corners, clockwise from the upper left.
typedef struct RunoTrapezoid {
    FixedPoint upperLeft;
    FixedPoint upperRight;
    FixedPoint lowerRight;
    FixedPoint lowerLeft;
} RunoTrapezoid;

typedef struct RunaTab {
    RunaTextMeasurement tabPosition; ///< From the line's start.
    RunaTabType tabType;
} RunaTab;

typedef struct RunaBaselineDeltas {
    Fixed deltas[kRunaBaselineCount];
} RunaBaselineDeltas;

typedef struct RunaGlyphSelector {
    UInt16 collection; ///< 0: glyph ids of the font.
    UInt16 glyphID;
} RunaGlyphSelector;

typedef struct RunaStyleRunInfo {
    UniCharCount runLength;
    ItemCount styleObjectIndex;
} RunaStyleRunInfo;

/// What RunaLineBreakEngine hands its callback for each line.
typedef struct RunaLineBreakPB {
    UInt32 iVersion;
    OptionBits iDataRequestMask;
    ItemCount iLineCountHint;
    RunaTextMeasurement iTargetLineWidth;
    FixedPoint iLineOrigin;
    UniCharArrayOffset oLineStart;
    UniCharArrayOffset oLineEnd; ///< Just past the line.
    ItemCount oLineCount;        ///< The line's number, from 1.
    Rect oLineImageRect;
    RunoTrapezoid oLineBounds;
    RunaTextMeasurement oLineAscent; ///< Filled in when iDataRequestMask asks for it.
    RunaTextMeasurement oLineDescent;
    RunaCursorMovementType oBreakUnit; ///< kRunaByWord, or kRunaByCharacter when a word had to be broken.
} RunaLineBreakPB;

/// Called once a line, in order. Any status but noErr stops the breaking.
typedef OSStatus (*RunaLineBreakProcPtr)(RunaLineBreakPB* ioParams, void* inRefCon);

/* Styles. A style is reference-counted: creating or copying gives one reference, disposing releases it. */

PLEXA_EXPORT OSStatus RunaCreateStyle(RunaStyle* oStyle);
/// A new style with the attributes, features and variations of another.
PLEXA_EXPORT OSStatus RunaCreateAndCopyStyle(RunaStyle iStyle, RunaStyle* oStyle);
/// Adds a reference, which RunaDisposeStyle gives up again.
PLEXA_EXPORT OSStatus RunaRetainStyle(RunaStyle iStyle);
PLEXA_EXPORT OSStatus RunaDisposeStyle(RunaStyle iStyle);
/// Makes the destination the same as the source: what the source leaves unset is cleared.
PLEXA_EXPORT OSStatus RunaCopyAttributes(RunaStyle iSourceStyle, RunaStyle iDestinationStyle);
/// Copies what the source sets onto the destination, which keeps the rest.
PLEXA_EXPORT OSStatus RunaOverwriteAttributes(RunaStyle iSourceStyle, RunaStyle iDestinationStyle);
/// Clears the attributes, features and variations.
PLEXA_EXPORT OSStatus RunaClearStyle(RunaStyle iStyle);
/// Sets all or none: paramErr when a size is not its tag's, kRunaInvalidFontErr for a font that does not exist.
PLEXA_EXPORT OSStatus RunaSetAttributes(RunaStyle iStyle, ItemCount iAttributeCount, const RunaAttributeTag iTag[],
    const ByteCount iValueSize[], const ConstRunaAttributeValuePtr iValue[]);
/// Reads one attribute; an unset one gives its default with kRunaNotSetErr. oActualValueSize gets its size.
PLEXA_EXPORT OSStatus RunaGetAttribute(RunaStyle iStyle, RunaAttributeTag iTag, ByteCount iExpectedValueSize,
    RunaAttributeValuePtr oValue, ByteCount* oActualValueSize);
/// Lists the set attributes in the order of their tags; with no array only counts them.
PLEXA_EXPORT OSStatus RunaGetAllAttributes(RunaStyle iStyle, RunaAttributeInfo oAttributeInfoArray[],
    ItemCount iTagValuePairArraySize, ItemCount* oTagValuePairCount);
/// kRunaClearAll as the count clears every attribute.
PLEXA_EXPORT OSStatus RunaClearAttributes(RunaStyle iStyle, ItemCount iTagCount, const RunaAttributeTag iTag[]);
/// True when it sets no attribute, feature or variation.
PLEXA_EXPORT OSStatus RunaStyleIsEmpty(RunaStyle iStyle, Boolean* isClear);
PLEXA_EXPORT OSStatus RunaCompareStyles(
    RunaStyle iFirstStyle, RunaStyle iSecondStyle, RunaStyleComparison* oComparison);
/// A feature of a type that the style has already takes the new selector.
PLEXA_EXPORT OSStatus RunaSetFontFeatures(RunaStyle iStyle, ItemCount iFeatureCount, const RunaFontFeatureType iType[],
    const RunaFontFeatureSelector iSelector[]);
/// Clears the listed type and selector pairs, or every feature with kRunaClearAll.
PLEXA_EXPORT OSStatus RunaClearFontFeatures(RunaStyle iStyle, ItemCount iFeatureCount,
    const RunaFontFeatureType iType[], const RunaFontFeatureSelector iSelector[]);
/// Fills in as many as there is room for, and gives the full count.
PLEXA_EXPORT OSStatus RunaGetAllFontFeatures(RunaStyle iStyle, ItemCount iMaximumFeatureCount,
    RunaFontFeatureType oFeatureType[], RunaFontFeatureSelector oFeatureSelector[], ItemCount* oActualFeatureCount);
/// An axis that the style has already takes the new value.
PLEXA_EXPORT OSStatus RunaSetVariations(RunaStyle iStyle, ItemCount iVariationCount,
    const RunaFontVariationAxis iAxes[], const RunaFontVariationValue iValue[]);
/// Clears the listed axes, or every variation with kRunaClearAll.
PLEXA_EXPORT OSStatus RunaClearVariations(
    RunaStyle iStyle, ItemCount iVariationCount, const RunaFontVariationAxis iAxes[]);
PLEXA_EXPORT OSStatus RunaGetAllFontVariations(RunaStyle iStyle, ItemCount iVariationCount,
    RunaFontVariationAxis oVariationAxes[], RunaFontVariationValue oRunaFontVariationValues[],
    ItemCount* oActualVariationCount);
/// Puts the style into a handle, flattened as kRunaFlattenedStylesFormat; the handle is resized to fit.
PLEXA_EXPORT OSStatus RunaCopyToHandle(RunaStyle iStyle, Handle oStyleHandle);
/// Sets the style to the one flattened in the handle; paramErr when the handle holds no style.
PLEXA_EXPORT OSStatus RunaPasteFromHandle(RunaStyle iStyle, Handle iStyleHandle);

/* Flattened styles and style runs, for files and the clipboard. */

/// With no buffer, only gives the size needed; a buffer too small gives paramErr. Every run's style index must
/// name one of the styles; 'mltf' takes no runs.
PLEXA_EXPORT OSStatus RunaFlattenStyleRunsToStream(RunaFlattenedDataStreamFormat iStreamFormat,
    RunaFlattenStyleRunOptions iFlattenOptions, ItemCount iNumberOfRunInfo, const RunaStyleRunInfo iRunInfoArray[],
    ItemCount iNumberOfStyleObjects, const RunaStyle iStyleArray[], ByteCount iStreamBufferSize, void* oStreamBuffer,
    ByteCount* oActualStreamBufferSize);
/// Reads runs and new styles into arrays of the given sizes, and gives the counts that the stream holds. The caller
/// disposes of the styles. Bytes that are not a stream of the format give paramErr and make no style.
PLEXA_EXPORT OSStatus RunaUnflattenStyleRunsFromStream(RunaFlattenedDataStreamFormat iStreamFormat,
    RunaUnflattenStyleRunOptions iUnflattenOptions, ByteCount iStreamBufferSize, const void* iStreamBuffer,
    ItemCount iNumberOfRunsInArray, ItemCount iNumberOfStylesInArray, RunaStyleRunInfo oRunInfoArray[],
    RunaStyle oStyleArray[], ItemCount* oNumberOfRunInfo, ItemCount* oNumberOfStyles);

/* Layouts. The text stays the caller's: a layout reads it where it is told and must be told when it changes. */

/// A layout over iTextLength units at iTextOffset of a text of iTextTotalLength; the runs' styles are retained,
/// and their lengths (the last may be kRunaToTextEnd) must cover the text. With no runs the text takes a default
/// style. The caller disposes of the layout.
PLEXA_EXPORT OSStatus RunaCreateTextLayoutWithTextPtr(ConstUniCharArrayPtr iText, UniCharArrayOffset iTextOffset,
    UniCharCount iTextLength, UniCharCount iTextTotalLength, ItemCount iNumberOfRuns, const UniCharCount iRunLengths[],
    RunaStyle iStyles[], RunaTextLayout* oTextLayout);
PLEXA_EXPORT OSStatus RunaDisposeTextLayout(RunaTextLayout iTextLayout);
PLEXA_EXPORT OSStatus RunaGetTextLayoutRefCon(RunaTextLayout iTextLayout, PxRefCon* oRefCon);
PLEXA_EXPORT OSStatus RunaSetTextLayoutRefCon(RunaTextLayout iTextLayout, PxRefCon iRefCon);
/// Points the layout at other text, all of it analysed afresh; the runs are stretched or cut to the new length.
PLEXA_EXPORT OSStatus RunaSetTextPointerLocation(RunaTextLayout iTextLayout, ConstUniCharArrayPtr iText,
    UniCharArrayOffset iTextOffset, UniCharCount iTextLength, UniCharCount iTextTotalLength);
/// oText gets the pointer; oTextIsStoredInHandle comes back false, as layouts hold pointers. Every output may be null.
PLEXA_EXPORT OSStatus RunaGetTextLocation(RunaTextLayout iTextLayout, void** oText, Boolean* oTextIsStoredInHandle,
    UniCharArrayOffset* oOffset, UniCharCount* oTextLength, UniCharCount* oTextTotalLength);
/// The same characters now lie elsewhere: nothing is analysed again.
PLEXA_EXPORT OSStatus RunaTextMoved(RunaTextLayout iTextLayout, ConstUniCharArrayPtr iNewLocation);
/// Units were inserted into the text: the run there grows, soft breaks after it move, and the paragraph that holds
/// them is analysed again when next used.
PLEXA_EXPORT OSStatus RunaTextInserted(
    RunaTextLayout iTextLayout, UniCharArrayOffset iInsertionLocation, UniCharCount iInsertionLength);
/// Units were deleted: runs shrink, soft breaks inside go, and the touched paragraph is analysed again.
PLEXA_EXPORT OSStatus RunaTextDeleted(
    RunaTextLayout iTextLayout, UniCharArrayOffset iDeletedRangeStart, UniCharCount iDeletedRangeLength);
/// Gives a range (kRunaToTextEnd: to the end) a style, which is retained; a null style means the default one.
PLEXA_EXPORT OSStatus RunaSetRunStyle(
    RunaTextLayout iTextLayout, RunaStyle iStyle, UniCharArrayOffset iRunStart, UniCharCount iRunLength);
/// The style of the run at an offset, which the layout keeps, and the run's extent.
PLEXA_EXPORT OSStatus RunaGetRunStyle(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset, RunaStyle* oStyle,
    UniCharArrayOffset* oRunStart, UniCharCount* oRunLength);

/* Layout and line controls. */

PLEXA_EXPORT OSStatus RunaSetLayoutControls(RunaTextLayout iLayout, ItemCount iAttributeCount,
    const RunaAttributeTag iTag[], const ByteCount iValueSize[], const ConstRunaAttributeValuePtr iValue[]);
/// An unset control gives its default with kRunaNotSetErr.
PLEXA_EXPORT OSStatus RunaGetLayoutControl(RunaTextLayout iLayout, RunaAttributeTag iTag, ByteCount iExpectedValueSize,
    RunaAttributeValuePtr oValue, ByteCount* oActualValueSize);
/// Lists the controls set on the layout, each with its size; fills in as many as there is room for and gives the
/// full count. With no array only counts them.
PLEXA_EXPORT OSStatus RunaGetAllLayoutControls(RunaTextLayout iLayout, RunaAttributeInfo oControlInfoArray[],
    ItemCount iControlInfoArraySize, ItemCount* oControlCount);
/// kRunaClearAll as the count clears every control.
PLEXA_EXPORT OSStatus RunaClearLayoutControls(
    RunaTextLayout iLayout, ItemCount iTagCount, const RunaAttributeTag iTag[]);
/// Controls for the line that starts at an offset, which override the layout's there.
PLEXA_EXPORT OSStatus RunaSetLineControls(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    ItemCount iAttributeCount, const RunaAttributeTag iTag[], const ByteCount iValueSize[],
    const ConstRunaAttributeValuePtr iValue[]);
/// A line's control, else the layout's; unset ascent and descent give what the line's text needs, with
/// kRunaNotSetErr.
PLEXA_EXPORT OSStatus RunaGetLineControl(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    RunaAttributeTag iTag, ByteCount iExpectedValueSize, RunaAttributeValuePtr oValue, ByteCount* oActualValueSize);
/// Lists the controls set for the line that starts at an offset, not those it takes from the layout, as
/// RunaGetAllLayoutControls does.
PLEXA_EXPORT OSStatus RunaGetAllLineControls(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    RunaAttributeInfo oControlInfoArray[], ItemCount iControlInfoArraySize, ItemCount* oControlCount);
/// Up to kRunaMaximumTabs stops, in order of position; none goes back to a stop every half inch.
PLEXA_EXPORT OSStatus RunaSetTabArray(RunaTextLayout iTextLayout, const RunaTab iTabs[], ItemCount iTabCount);
/// With matching on, a character that no font of the style or the fallbacks has is set in any font that has it.
PLEXA_EXPORT OSStatus RunaSetTransientFontMatching(RunaTextLayout iTextLayout, Boolean iTransientFontMatching);
/// Whether matching is on; off for a new layout.
PLEXA_EXPORT OSStatus RunaGetTransientFontMatching(RunaTextLayout iTextLayout, Boolean* oTransientFontMatching);
/// How unhighlighting restores the background; the data is copied, and kRunaUseUnhighlightBackground needs it.
PLEXA_EXPORT OSStatus RunaSetHighlightingMethod(
    RunaTextLayout iTextLayout, RunaHighlightMethod iMethod, const RunaUnhighlightData* iUnhighlightData);
/// Forgets the analysis of the paragraphs from the one that holds the offset; kRunaFromTextBeginning: all.
PLEXA_EXPORT OSStatus RunaClearLayoutCache(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart);

/* Line breaking. Breaks fall after white space, at word boundaries, and inside a word only where nothing else fits. */

/// The offset just past the longest line from iLineStart that fits the width; the paragraph's end when it all
/// fits. kRunaLineBreakInWord when a word had to be broken. With iUseAsSoftLineBreak the break is kept.
PLEXA_EXPORT OSStatus RunaBreakLine(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    RunaTextMeasurement iLineWidth, Boolean iUseAsSoftLineBreak, UniCharArrayOffset* oLineBreak);
/// Breaks a range (kRunaFromTextBeginning, kRunaToTextEnd: all) into lines of the width, keeping the breaks as
/// soft breaks in place of the range's old ones; oBreakCount gets their number.
PLEXA_EXPORT OSStatus RunaBatchBreakLines(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
    UniCharCount iRangeLength, RunaTextMeasurement iLineWidth, ItemCount* oBreakCount);
/// Breaks the range at ioParams->iTargetLineWidth, keeps the breaks and calls the callback once a line.
/// kRunaLineBreakStoppedErr when the callback stopped it.
PLEXA_EXPORT OSStatus RunaLineBreakEngine(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
    UniCharCount iRangeLength, RunaLineBreakPB* ioParams, RunaLineBreakProcPtr iCallback, void* iRefCon);
/// Whether characters set in one style, on a line of the width, surely stand on that one line, by a bound on their
/// advances and without shaping them: false whenever that cannot be known so (characters other than printable Basic
/// Latin and one closing line end, ones the style's font lacks, font features, or too many of them). When true, the
/// line's ascent and descent are those that a layout of them in that style reports.
PLEXA_EXPORT Boolean RunaStyleSurelyFitsOneLine(RunaStyle iStyle, const UniChar iText[], UniCharCount iLength,
    RunaTextMeasurement iLineWidth, RunaLineLayoutOptions iOptions, RunaTextMeasurement* oAscent,
    RunaTextMeasurement* oDescent);
/// Keeps a soft break at the offset; one at the text's start is ignored. One at the text's end ends no line, but is
/// kept and reported like the others.
PLEXA_EXPORT OSStatus RunaSetSoftLineBreak(RunaTextLayout iTextLayout, UniCharArrayOffset iLineBreak);
/// In order; with no array only counts them.
PLEXA_EXPORT OSStatus RunaGetSoftLineBreaks(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
    UniCharCount iRangeLength, ItemCount iMaximumBreaks, UniCharArrayOffset oBreaks[], ItemCount* oBreakCount);
PLEXA_EXPORT OSStatus RunaClearSoftLineBreaks(
    RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart, UniCharCount iRangeLength);

/* Measuring. */

/// The range's width before justification and flush (oTextBefore 0, oTextAfter the width) and its line's greatest
/// ascent and descent.
PLEXA_EXPORT OSStatus RunaGetUnjustifiedBounds(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    UniCharCount iLineLength, RunaTextMeasurement* oTextBefore, RunaTextMeasurement* oTextAfter,
    RunaTextMeasurement* oAscent, RunaTextMeasurement* oDescent);
/// The smallest rectangle around the ink of the range, justified but not flushed, with the origin at the location.
PLEXA_EXPORT OSStatus RunaMeasureTextImage(RunaTextLayout iTextLayout, UniCharArrayOffset iLineOffset,
    UniCharCount iLineLength, RunaTextMeasurement iLocationX, RunaTextMeasurement iLocationY, Rect* oTextImageRect);
/// One trapezoid for each stretch of the range that lies together on a line, from the line's ascent to its
/// descent, slanted with italic text, in layout coordinates moved to the base point.
PLEXA_EXPORT OSStatus RunaGetGlyphBounds(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iBoundsCharStart, UniCharCount iBoundsCharLength,
    RunaGlyphBoundsType iTypeOfBounds, ItemCount iMaxNumberOfBounds, RunoTrapezoid oGlyphBounds[],
    ItemCount* oActualNumberOfBounds);

/* Carets and cursor movement. */

/// Where the caret at an offset stands. At a boundary between two directions the caret is split: the main caret is
/// the one of the character on the leading side (before the offset unless iIsLeading), the second of the other.
PLEXA_EXPORT OSStatus RunaOffsetToPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset, Boolean iIsLeading,
    RunaCaret* oMainCaret, RunaCaret* oSecondCaret, Boolean* oCaretIsSplit);
/// The cursor offset nearest a point on the line that holds ioPrimaryOffset, the point taken from that line's origin
/// (its baseline's left end); oIsLeading tells whether the point fell on the side of the character at the offset,
/// and oSecondaryOffset gives the other offset of a split caret there (else the same).
PLEXA_EXPORT OSStatus RunaPositionToCursorOffset(RunaTextLayout iTextLayout, RunaTextMeasurement iLocationX,
    RunaTextMeasurement iLocationY, RunaCursorMovementType iMovementType, UniCharArrayOffset* ioPrimaryOffset,
    Boolean* oIsLeading, UniCharArrayOffset* oSecondaryOffset);
/// The next and previous positions in the order of the text. An offset that cannot move comes back unchanged.
PLEXA_EXPORT OSStatus RunaNextCursorPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset,
    RunaCursorMovementType iMovementType, UniCharArrayOffset* oNewOffset);
PLEXA_EXPORT OSStatus RunaPreviousCursorPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset,
    RunaCursorMovementType iMovementType, UniCharArrayOffset* oNewOffset);
/// Every offset of the paragraph that holds the offset (the last paragraph at the layout's end) at which a step by
/// word stops, in the order of the text: the paragraph's start, its word boundaries and its end. oCount gives how
/// many there are; at most iMaximumCount of them are written.
PLEXA_EXPORT OSStatus RunaGetWordBoundaries(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset,
    ItemCount iMaximumCount, UniCharArrayOffset* oBoundaries, ItemCount* oCount);
/// The positions to the right and left on the screen, which cross direction runs as they are shown.
/// kRunaFromFollowingLayout and kRunaFromPreviousLayout give where a cursor arriving from there lands.
PLEXA_EXPORT OSStatus RunaRightwardCursorPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset,
    RunaCursorMovementType iMovementType, UniCharArrayOffset* oNewOffset);
PLEXA_EXPORT OSStatus RunaLeftwardCursorPosition(RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset,
    RunaCursorMovementType iMovementType, UniCharArrayOffset* oNewOffset);

/* Drawing and highlighting. */

/// Draws the lines that the range touches (kRunaFromTextBeginning, kRunaToTextEnd: all), rotated by the rotation
/// control, with the first line's origin at the location.
PLEXA_EXPORT OSStatus RunaDrawText(RunaTextLayout iTextLayout, UniCharArrayOffset iLineOffset, UniCharCount iLineLength,
    RunaTextMeasurement iLocationX, RunaTextMeasurement iLocationY);
/// Fills the range's glyph bounds with the highlight colour and draws its text over it.
PLEXA_EXPORT OSStatus RunaHighlightText(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength);
/// The same with the highlight colour of a window that is not in front.
PLEXA_EXPORT OSStatus RunaHighlightInactiveText(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength);
/// Restores the range's background by the highlighting method, and draws its text over it.
PLEXA_EXPORT OSStatus RunaUnhighlightText(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength);
/// Sets a region to the outline that highlighting the range fills, in layout coordinates moved to the base point.
PLEXA_EXPORT OSStatus RunaGetTextHighlight(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength,
    RgnHandle oHighlightRegion);

/* Fonts. */

/// The face of a legacy family in a legacy style, and back; kRunaInvalidFontErr when there is none.
PLEXA_EXPORT OSStatus RunaFONDtoFontID(SInt16 iFONDNumber, Style iFONDStyle, RunaFontID* oFontID);
PLEXA_EXPORT OSStatus RunaFontIDtoFOND(RunaFontID iFontID, SInt16* oFONDNumber, Style* oFONDStyle);
/// The feature types that a face offers, and the selectors of a type: fill in as many as there is room for, and
/// give the full count.
PLEXA_EXPORT OSStatus RunaCountFontFeatureTypes(RunaFontID iFont, ItemCount* oTypeCount);
PLEXA_EXPORT OSStatus RunaGetFontFeatureTypes(
    RunaFontID iFont, ItemCount iMaximumTypes, RunaFontFeatureType oTypes[], ItemCount* oActualTypeCount);
PLEXA_EXPORT OSStatus RunaCountFontFeatureSelectors(
    RunaFontID iFont, RunaFontFeatureType iType, ItemCount* oSelectorCount);
PLEXA_EXPORT OSStatus RunaGetFontFeatureSelectors(RunaFontID iFont, RunaFontFeatureType iType,
    ItemCount iMaximumSelectors, RunaFontFeatureSelector oSelectors[], ItemCount* oActualSelectorCount);
/// Finds the first stretch of the range whose characters the style's font lacks: kRunaFontSubstitutionErr with the
/// font that has them and the stretch; noErr when the style's fonts have them all.
PLEXA_EXPORT OSStatus RunaMatchFontsToText(RunaTextLayout iTextLayout, UniCharArrayOffset iTextStart,
    UniCharCount iTextLength, RunaFontID* oFontID, UniCharArrayOffset* oChangedOffset, UniCharCount* oChangedLength);

PX_END_C
