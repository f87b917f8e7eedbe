// The values that every part of the text engine passes around: character offsets and ranges, 32-bit points and
// rectangles, the saved text and drawing environments, and the engine's small free routines.
#pragma once

#include <Platform/Base.h>
#include <Platform/DwGeometry.h>
#include <Platform/SketchaTypes.h>

#include <array>

/// The empty root of every class of the engine. An object is made by its constructor, which cannot fail, and an
/// initialiser named I and the class name, which allocates; it is disposed of by its virtual Free, then delete.
class DozaziruduBaseObject {
public:
    DozaziruduBaseObject() = default;
};

/// Ends an engine object that was made with new and set up by its own call: frees what it holds, then deletes it.
/// With Owned (`Owned<CStream*, FreeAndDelete<CStream>>`) it has one owner.
template<typename T>
void FreeAndDelete(T* inObject)
{
    inObject->Free();
    delete inObject;
}

/// The character that stands for an embedded object; its style run is the object's run.
constexpr UniChar kObjectReplacementChar = 0xFFFC;

constexpr UniChar kCarriageReturnChar = 13;
constexpr UniChar kLineFeedChar = 10;
constexpr UniChar kLineSeparatorChar = 0x2028;
constexpr UniChar kParagraphSeparatorChar = 0x2029;
constexpr UniChar kVerticalTabChar = 11;
constexpr UniChar kEnterChar = 3;

/// The content flags of stored data.
enum : UInt32 {
    kContentCharacters = 1,
    kContentRuns = 2,
    kContentRulers = 4,
};

/// A position between characters, counted in 16-bit code units, and the side it belongs to: the trailing edge of the
/// character before it, or the leading edge of the character after it.
struct TCharOffset {
    SInt32 offset;
    Boolean trailEdge;

    TCharOffset() = default;
    constexpr TCharOffset(SInt32 inOffset, Boolean inTrailEdge = false)
        : offset(inOffset)
        , trailEdge(inTrailEdge)
    {
    }

    void Set(SInt32 inOffset, Boolean inTrailEdge)
    {
        offset = inOffset;
        trailEdge = inTrailEdge;
    }
    constexpr operator SInt32() const { return offset; }
    constexpr bool operator==(const TCharOffset& inOther) const
    {
        return offset == inOther.offset && trailEdge == inOther.trailEdge;
    }
};

/// Two offsets, normally ordered; nothing but CheckBounds orders them.
struct TCharOffsetRange {
    TCharOffset rangeStart;
    TCharOffset rangeEnd;

    TCharOffsetRange() = default;
    constexpr TCharOffsetRange(TCharOffset inStart, TCharOffset inEnd)
        : rangeStart(inStart)
        , rangeEnd(inEnd)
    {
    }
    constexpr TCharOffsetRange(SInt32 inStart, SInt32 inEnd, Boolean inStartEdge = false, Boolean inEndEdge = false)
        : rangeStart(inStart, inStartEdge)
        , rangeEnd(inEnd, inEndEdge)
    {
    }

    void Set(SInt32 inStart, SInt32 inEnd, Boolean inStartEdge, Boolean inEndEdge)
    {
        rangeStart.Set(inStart, inStartEdge);
        rangeEnd.Set(inEnd, inEndEdge);
    }
    constexpr SInt32 Start() const { return rangeStart.offset; }
    constexpr SInt32 End() const { return rangeEnd.offset; }
    constexpr SInt32 Len() const { return rangeEnd.offset - rangeStart.offset; }
    constexpr bool IsEmpty() const { return rangeStart.offset == rangeEnd.offset; }
    constexpr bool operator==(const TCharOffsetRange& inOther) const = default;

    void Offset(SInt32 inValue)
    {
        rangeStart.offset += inValue;
        rangeEnd.offset += inValue;
    }
    /// Swaps the two offsets when they are out of order; the edges stay where they are.
    void CheckBounds();
    constexpr bool Contains(const TCharOffsetRange& inOther) const
    {
        return inOther.Start() >= Start() && inOther.End() <= End();
    }
    constexpr bool Contains(TCharOffset inOffset) const
    {
        return Start() <= inOffset.offset && inOffset.offset <= End();
    }
    /// Ranges that only touch intersect.
    bool IntersectOffsetRange(TCharOffsetRange inOther) const;
    void Print() const { }
};

struct TLongPoint {
    SInt32 v;
    SInt32 h;

    TLongPoint() = default;
    constexpr TLongPoint(SInt32 inV, SInt32 inH)
        : v(inV)
        , h(inH)
    {
    }
    constexpr explicit TLongPoint(Point inPoint)
        : v(inPoint.v)
        , h(inPoint.h)
    {
    }
    void Set(SInt32 inV, SInt32 inH)
    {
        v = inV;
        h = inH;
    }
    constexpr bool operator==(const TLongPoint& inOther) const = default;
};

struct TLongRect {
    SInt32 top;
    SInt32 left;
    SInt32 bottom;
    SInt32 right;

    TLongRect() = default;
    constexpr TLongRect(SInt32 inTop, SInt32 inLeft, SInt32 inBottom, SInt32 inRight)
        : top(inTop)
        , left(inLeft)
        , bottom(inBottom)
        , right(inRight)
    {
    }
    constexpr explicit TLongRect(const Rect& inRect)
        : TLongRect(inRect.top, inRect.left, inRect.bottom, inRect.right)
    {
    }

    void Set(SInt32 inTop, SInt32 inLeft, SInt32 inBottom, SInt32 inRight)
    {
        *this = { inTop, inLeft, inBottom, inRight };
    }
    constexpr SInt32 Height() const { return bottom - top; }
    constexpr SInt32 Width() const { return right - left; }
    /// All four sides belong to the rectangle.
    constexpr bool IsPointInside(const TLongPoint& inPoint) const
    {
        return left <= inPoint.h && inPoint.h <= right && top <= inPoint.v && inPoint.v <= bottom;
    }
    void Inset(SInt32 inH, SInt32 inV);
    void Offset(SInt32 inH, SInt32 inV);
    constexpr bool operator==(const TLongRect& inOther) const = default;
    /// False, with every side of the result 0, when the two do not overlap.
    bool Sect(const TLongRect& inOther, TLongRect* outResult) const;
    /// An empty operand still counts.
    void Union(const TLongRect& inOther, TLongRect* outResult) const;
};

/// What setting up the text environment saves.
struct TTextEnv {
    char allowNesting;
    GrafPtr savedPort;
    SInt16 savedSysJust;
    SInt32 savedFontForce;
};

/// What setting up the drawing environment saves. The clip is none when drawing goes through a 2-D context.
struct TDrawEnv {
    char allowNesting;
    TTextEnv savedTextEnv;
    RgnHandle userClip;
};

/// The marker of a drawing environment's clip that is not saved: an all-ones pointer.
inline RgnHandle const kNoUserClip = reinterpret_cast<RgnHandle>(~static_cast<uintptr_t>(0));

// Memory.

/// A block of temporary memory or of the application heap; the memory manager's error goes to the output.
Handle AllocateBlock(SInt32 inSize, char inTemporary, SInt16* outError);
/// Tries the application heap, then temporary memory; locks the block when asked. None when both fail.
Handle AllocateTempHandle(SInt32 inSize, char inLock, SInt16* outError);

// Numbers and records.

SInt32 Clip(SInt32 inValue, SInt32 inLower, SInt32 inUpper);
/// The value held to -32767 ... 32767.
SInt16 ClipToInt(SInt32 inValue);
inline SInt32 MinLong(SInt32 inA, SInt32 inB)
{
    return inA < inB ? inA : inB;
}
inline SInt32 MaxLong(SInt32 inA, SInt32 inB)
{
    return inA > inB ? inA : inB;
}
void SwapLong(SInt32* ioA, SInt32* ioB);
inline SInt16 ShortAbs(SInt16 inValue)
{
    return static_cast<SInt16>(inValue < 0 ? -inValue : inValue);
}
/// A byte of the control range, below the space.
inline bool IsCtrlChar(UInt8 inByte)
{
    return inByte < ' ';
}
/// The quotient truncated towards zero, plus 1 when there is a remainder, whatever its sign.
SInt32 LongRoundUp(SInt32 inValue, SInt16 inDivisor);
SInt16 ShortRoundUp(SInt16 inValue, SInt16 inDivisor);
SInt16 ScaleVal(SInt16 inValue, SInt16 inNumerator, SInt16 inDenominator, Boolean inRoundUp);
SInt32 LongScaleVal(SInt32 inValue, SInt16 inNumerator, SInt16 inDenominator, Boolean inRoundUp);
Fixed FixScaleVal(Fixed inValue, SInt16 inNumerator, SInt16 inDenominator);
/// Adds the value to the leading 32-bit field of each of the elements.
void AddToArrayElements(SInt32 inValue, char* ioArray, SInt32 inCount, SInt16 inElementSize);
bool CompareBytes(const void* inFirst, const void* inSecond, SInt32 inCount);
bool EqualRGB(const RGBColor& inFirst, const RGBColor& inSecond);
/// The x (16.16) at which the line through two points meets y = 0; 0 for a vertical or flat line.
Fixed CalculateXIntercept(Fixed inY, Fixed inY1, Fixed inX, Fixed inX1);

// Characters.

inline bool MatchChar(const void* inChar, UniChar inMatch)
{
    return *static_cast<const UniChar*>(inChar) == inMatch;
}
/// Whether a paragraph ends after this character. With the CR LF test, a CR followed by LF is no terminator.
bool IsCharSequenceLineTerminator(const void* iChars, Boolean inTestCRLF);
bool IsLayoutTerminator(const UniChar* inChars);
/// Whether the character alone ends a line (every CR does).
constexpr bool IsLineTerminatorChar(UniChar inChar)
{
    return inChar == kCarriageReturnChar || inChar == kLineFeedChar || inChar == kLineSeparatorChar
        || inChar == kParagraphSeparatorChar;
}
/// Whether the character alone ends a paragraph: every line terminator but the line separator, which breaks a line
/// inside its paragraph as rich text's line break does.
constexpr bool IsParagraphTerminatorChar(UniChar inChar)
{
    return inChar != kLineSeparatorChar && IsLineTerminatorChar(inChar);
}
/// The index of the first character that alone ends a line, or the length where none does.
SInt32 FindLineTerminator(const UniChar* inChars, SInt32 inLength);
/// The index of the first control character of at most 32767 characters, and that character; -1 without one.
SInt16 GetUniCtrlCharOffset(const UniChar* inChars, SInt32 inLength, UniChar* outChar);
SInt32 SearchUniChar(UniChar inChar, const UniChar* inChars, SInt32 inLength);
/// The distance back to the first match before the pointer (1 for the character just before it), or -1.
/// CR and LF match each other.
SInt32 SearchUniCharBack(UniChar inChar, const UniChar* inChars, SInt32 inLengthBefore);

// Script, fonts and the system.

/// The script system of a legacy font number.
ScriptCode GetScriptFromFont(SInt16 inFont);
ScriptCode GetCurrentPortScript();
/// Switches the keyboard to the script unless it is already the keyboard's.
void MyKeyScript(SInt16 inScript);
bool IsColorPort();
/// The I-beam cursor, when its resource is there.
void SetCursorIBeam();
/// Whether the mouse button of the event being handled is still down.
bool MouseButtonDown();

/// Whether two layout styles have the same font variations: up to ten axes and values, in order. Two failures with
/// the same status count as equal.
bool CompareVariations(struct OpaqueRunaStyle* inStyle, struct OpaqueRunaStyle* inOther);

/// The file types that the installed graphics importers read, then "JPG ": the process's own list, not a copy.
OSStatus FindAllGIComponents(UInt32** outTypes, UInt32* outCount);
/// The file types that the installed movie importers of sound read.
OSStatus FindAllSoundComponents(UInt32** outTypes, UInt32* outCount);
/// Whether an installed movie importer of sound reads the type; false too when the list cannot be made.
bool IsSoundComponentType(OSType inType);
