// Legacy text laid out by script: lines broken to a width, pixels and offsets, words, highlight segments, the
// display order of style runs, and the character properties of Unicode text.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

/// How StyledLineBreak ended the line.
enum PX_TYPED(SInt16) {
    smBreakWord = 0,    ///< at a word boundary
    smBreakChar = 1,    ///< inside a word that is wider than the line
    smBreakOverflow = 2 ///< the run fits whole; the width left is in *ioWidth
};

/// Breaks a line in the run inRunStart...inRunEnd of inText, measured in the current port's font. *ioWidth is the
/// width left on the line (16.16); *ioOffset is nonzero on entry when the run is the first of the line (a word that
/// is too wide is then cut), and on exit the offset where the next line begins. Blanks at the end hang.
PLEXA_EXPORT SInt16 StyledLineBreak(const void* inText, SInt32 inTextLength, SInt32 inRunStart, SInt32 inRunEnd,
    SInt32 inFlags, Fixed* ioWidth, SInt32* ioOffset);

/// Pixel position of an offset in a segment drawn in the current port's font, with inSlop (16.16) spread over its
/// blanks. The widths are scaled by the h parts of inNumerator / inDenominator (a ratio with a zero part is 1:1); the
/// slop is in the scaled pixels. A segment in a script written right to left shows in display order, so its offset 0
/// is at its right edge. Where the characters on the two sides of an offset run in different directions, inDirection
/// -1 places it at the edge of the right-to-left one, 0 at that of the left-to-right one, and 1 at the leading edge of
/// the character that starts there.
PLEXA_EXPORT SInt16 CharToPixel(const void* inText, SInt32 inLength, Fixed inSlop, SInt32 inOffset, SInt16 inDirection,
    SInt16 inRunPosition, Point inNumerator, Point inDenominator);

/// The offset nearest to a pixel position (16.16) in a segment, scaled, with its slop and in display order as in
/// CharToPixel. *outLeadingEdge is true when the position lies in the character that starts there, on its leading
/// side in its own direction. *outWidthRemaining is -1
/// (16.16) inside the segment, else the position less the segment's width, with the segment's length as the offset.
PLEXA_EXPORT SInt16 PixelToChar(const void* inText, SInt32 inLength, Fixed inSlop, Fixed inPixel,
    Boolean* outLeadingEdge, Fixed* outWidthRemaining, SInt16 inRunPosition, Point inNumerator, Point inDenominator);

/// Draws a segment from the pen, scaled by inNumerator / inDenominator as DrawScaledText does, with inSlop spread
/// over its blanks: each character is drawn where CharToPixel places it. The pen ends past the segment.
PLEXA_EXPORT void DrawJustified(
    const void* inText, SInt32 inLength, Fixed inSlop, SInt16 inRunPosition, Point inNumerator, Point inDenominator);

typedef struct OffPair {
    SInt16 offFirst;
    SInt16 offSecond;
} OffPair;
typedef OffPair OffsetTable[3];

/// The break tables of FindWordBreaks.
typedef struct BreakTable* BreakTablePtr;
#define kWordSelectBreaks ((BreakTablePtr)0)          ///< letters and digits make words; other marks stand alone
#define kLineWrapBreaks ((BreakTablePtr)(intptr_t)-1) ///< what is not blank makes words

/// The word around an offset in outOffsets[0]: the character at it on a leading edge, before it on a trailing one.
/// Text of smUnicodeScript is UniChars, and its length and offsets count them. The other pairs are 0.
PLEXA_EXPORT void FindWordBreaks(const void* inText, SInt16 inLength, SInt16 inOffset, Boolean inLeadingEdge,
    BreakTablePtr inBreaks, OffsetTable outOffsets, ScriptCode inScript);

/// The segments in display order that show the bytes inFirst...inSecond; unused pairs are equal. The two offsets of a
/// pair are where CharToPixel with direction 1 places the two ends of a segment, which in a script written right to
/// left may be offsets outside the range.
PLEXA_EXPORT void HiliteText(
    const void* inText, SInt16 inLength, SInt16 inFirst, SInt16 inSecond, OffsetTable outOffsets);

/// Whether a style run runs right to left, asked with its index and the caller's parameter.
typedef Boolean (*StyleRunDirectionProcPtr)(SInt16 inRunIndex, void* inParameter);

/// Puts the runs inFirst...inLast in display order: ioOrder[i] is the run shown i-th, counted from inFirst.
PLEXA_EXPORT void GetFormatOrder(SInt16* ioOrder, SInt16 inFirst, SInt16 inLast, Boolean inLineRightToLeft,
    StyleRunDirectionProcPtr inDirection, void* inParameter);

/// The length without the blanks at the end.
PLEXA_EXPORT SInt32 VisibleLength(const void* inText, SInt32 inLength);

/// Properties of a Unicode character.
enum PX_TYPED(UInt32) {
    kCharPropertyCategory = 1,       ///< one of the categories below
    kCharPropertyCombiningClass = 2, ///< 0-255
};

/// The categories of kCharPropertyCategory.
enum PX_TYPED(UInt32) {
    kCharCategoryUnassigned = 0,
    kCharCategoryControl = 1,
    kCharCategoryFormat = 2,
    kCharCategorySurrogate = 3,
    kCharCategoryPrivateUse = 4,
    kCharCategoryNonSpacingMark = 5,
    kCharCategorySpacingMark = 6,
    kCharCategoryEnclosingMark = 7,
    kCharCategoryDecimalDigit = 8,
    kCharCategoryLetterNumber = 9,
    kCharCategoryOtherNumber = 10,
    kCharCategorySpace = 11,
    kCharCategoryLineSeparator = 12,
    kCharCategoryParagraphSeparator = 13,
    kCharCategoryUppercase = 14,
    kCharCategoryLowercase = 15,
    kCharCategoryTitlecase = 16,
    kCharCategoryModifierLetter = 17,
    kCharCategoryOtherLetter = 18,
    kCharCategoryConnector = 20,
    kCharCategoryDash = 21,
    kCharCategoryOpen = 22,
    kCharCategoryClose = 23,
    kCharCategoryInitialQuote = 24,
    kCharCategoryFinalQuote = 25,
    kCharCategoryOtherPunctuation = 26,
    kCharCategoryMath = 28,
    kCharCategoryCurrency = 29,
    kCharCategoryModifierSymbol = 30,
    kCharCategoryOtherSymbol = 31,
};

/// A property of the first character of the text (a surrogate pair counts as one); paramErr for no text or an
/// unknown property.
PLEXA_EXPORT OSStatus UCGetCharProperty(
    const UniChar* inText, UniCharCount inLength, UInt32 inProperty, UInt32* outValue);

PX_END_C
