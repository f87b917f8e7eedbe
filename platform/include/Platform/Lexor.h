// Lexor, the text-layout library: fonts at a size, lines and typesetters. All are Kybase objects; Create and Copy give
// a reference that the caller releases, or null for a null argument.
#pragma once

#include <Platform/DwTypes.h>
#include <Platform/Fonts.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

typedef const struct LxFont* LxFontRef;
typedef const struct LxLine* LxLineRef;
typedef const struct LxTypesetter* LxTypesetterRef;

typedef UInt32 LxFontSymbolicTraits;
enum PX_TYPED(LxFontSymbolicTraits) {
    kLxFontItalicTrait = 0x01,
    kLxFontBoldTrait = 0x02,
    kLxFontExpandedTrait = 0x20,
    kLxFontCondensedTrait = 0x40,
};

typedef UInt32 LxLineTruncationType;
enum PX_TYPED(LxLineTruncationType) {
    kLxLineTruncationStart = 0,
    kLxLineTruncationEnd = 1,
    kLxLineTruncationMiddle = 2,
};

/// An LxFontRef; without one, text is set in the system font.
PLEXA_EXPORT extern const KyStringRef kLxFontAttributeName;
/// A number: points added after each character.
PLEXA_EXPORT extern const KyStringRef kLxKernAttributeName;
/// A number: not 0 to underline.
PLEXA_EXPORT extern const KyStringRef kLxUnderlineStyleAttributeName;
/// A number: not 0 to draw in the context's colours, where text is otherwise black.
PLEXA_EXPORT extern const KyStringRef kLxForegroundColorFromContextAttributeName;
/// A number: not 0 to give every digit 0 to 9 the advance of the widest, so that numbers of as many digits line up.
PLEXA_EXPORT extern const KyStringRef kLxTabularFiguresAttributeName;

/// Platform font 0 is the system font, and size 0 the system size. inMatrix and inAttributes are reserved.
PLEXA_EXPORT LxFontRef LxFontCreateWithPlatformFont(
    RunoFontRef inFont, float inSize, const DwAffineTransform* inMatrix, KyTypeRef inAttributes);
PLEXA_EXPORT LxFontRef LxFontCreateWithGraphicsFont(
    DwFontRef inFont, float inSize, const DwAffineTransform* inMatrix, KyTypeRef inAttributes);
/// The face of the same family whose traits under the mask are inTraits; null when it has none. Size 0 keeps the size.
PLEXA_EXPORT LxFontRef LxFontCreateVariantWithMatchingSymbolicTraits(LxFontRef inFont, float inSize,
    const DwAffineTransform* inMatrix, LxFontSymbolicTraits inTraits, LxFontSymbolicTraits inMask);
/// The characters that the face itself has glyphs for.
PLEXA_EXPORT KyCharacterSetRef LxFontCopyCharacterSet(LxFontRef inFont);

/// Lays the whole string out on one line. Characters that the font lacks are taken from other fonts.
PLEXA_EXPORT LxLineRef LxLineCreateWithAttributedString(KyAttributedStringRef inString);
/// Cuts a line to a width, with the token (which may be null) in place of what is cut. A line that fits comes back
/// whole; null when the token alone is too wide.
PLEXA_EXPORT LxLineRef LxLineCreateTruncatedLine(
    LxLineRef inLine, double inWidth, LxLineTruncationType inType, LxLineRef inToken);
/// Is told which range of the string is cut, and returns a token that the library releases, or null.
typedef LxLineRef (*LxLineTokenCallback)(KyRange inReplacedRange, void* inInfo);
/// As above. The callback is called only when something is cut, and a second time when its token needs more room.
PLEXA_EXPORT LxLineRef LxLineCreateTruncatedLineWithTokenCallback(
    LxLineRef inLine, double inWidth, LxLineTruncationType inType, LxLineTokenCallback inCallback, void* inInfo);
/// Stretches a line by inFactor (0 to 1) of what it lacks of a width. A wider line is squeezed to it, whatever the
/// factor.
PLEXA_EXPORT LxLineRef LxLineCreateJustifiedLine(LxLineRef inLine, float inFactor, double inWidth);
/// The width of a range of the string (empty: the whole line). Ascent and descent are positive; outputs may be null.
PLEXA_EXPORT double LxLineGetTypographicBounds(
    LxLineRef inLine, KyRange inRange, float* outAscent, float* outDescent, float* outLeading);
/// Where to start so that the line, without trailing white space, is flush left (0), centred (0.5) or flush right (1).
PLEXA_EXPORT double LxLineGetPenOffsetForFlush(LxLineRef inLine, float inFactor, double inWidth);
PLEXA_EXPORT KyRange LxLineGetStringRange(LxLineRef inLine);
/// Draws through the context's text matrix, and moves the text position past the line.
PLEXA_EXPORT void LxLineDraw(LxLineRef inLine, DwContextRef inContext);

PLEXA_EXPORT LxTypesetterRef LxTypesetterCreateWithAttributedString(KyAttributedStringRef inString);
/// How many characters from inStart belong on a line of that width: at least one while any remain. A line ends after a
/// line feed or carriage return, and its trailing white space may hang over.
PLEXA_EXPORT KyIndex LxTypesetterSuggestLineBreak(LxTypesetterRef inTypesetter, KyIndex inStart, double inWidth);
/// A length of 0 takes the rest of the string. Null for a range outside it.
PLEXA_EXPORT LxLineRef LxTypesetterCreateLine(LxTypesetterRef inTypesetter, KyRange inRange);

PX_END_C
