// The two range tables that the engine core owns: the style runs, with the searches the formatter and the line
// layout need, and the paragraph formats, whose ranges always begin at a paragraph start.
#pragma once

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Attributes/RunObject.h"
#include "Dozazirudu/Storage/Ranges.h"

/// The height of a line.
struct TLineHeightInfo {
    SInt16 lineHeight;
    SInt16 lineAscent;
    OptionBits lineFlags;
};

/// Paragraph searches look no further than this either way.
constexpr SInt32 kMaxParagraphSearch = 32767;

/// How many characters before the pointer the paragraph starts: back to just after the nearest CR, LF or paragraph
/// separator, or the whole length given.
SInt32 GetParagStartOffset(const void* charsPtr, SInt32 lenBefore);
/// How many characters from the pointer through the end of the paragraph: through the first CR, LF, CR LF pair or
/// paragraph separator, or the whole length.
SInt32 GetParagEndOffset(const void* charsPtr, SInt32 lenAfter);

class CRunsRanges : public CObjectsRanges {
public:
    /// Grows by 10 entries at a time for a size hint of 2, else by 1.
    void IRunsRanges(CAttrObject* protoObj, SInt16 sizeInfo);

    /// The text run at the offset, or the nearest one before it, or the nearest after it.
    CRunObject* CharToTextRun(TCharOffset inOffset) const;
    CRunObject* SearchTextRunBackward(SInt32 runIndex) const;
    CRunObject* SearchTextRunForward(SInt32 runIndex) const;
    CRunObject* IsTextRun(SInt32 runIndex) const;
    CRunObject* IsSameScript(SInt32 runIndex, char theScript) const;
    /// With several scripts, the nearest run of the script; else the run at the offset.
    CRunObject* CharToScriptRun(TCharOffset charOffset, char theScript) const;
    CRunObject* SearchScriptBackward(SInt32 runIndex, char theScript) const;
    CRunObject* SearchScriptForward(SInt32 runIndex, char theScript) const;
    /// The whole text, as script 0: the table keeps no script ranges.
    SInt16 GetScriptRange(TCharOffset charOffset, SInt32* startOffset, SInt32* countChars) const;
    /// The height and ascent of a line from the highest of the runs that it covers.
    void CalcRunsHeight(SInt32 charsOffset, SInt32 charsCount, TLineHeightInfo* lineHeightInfo);
    SInt32 GetNextRun(SInt32 inOffset, CRunObject** theRun, SInt32* runLen) const;

    CRunObject* RunAt(SInt32 inIndex) const { return static_cast<CRunObject*>(RangeIndexToObject(inIndex)); }

private:
    template<typename Test>
    CRunObject* SearchBackward(SInt32 inIndex, Test inTest) const;
    template<typename Test>
    CRunObject* SearchForward(SInt32 inIndex, Test inTest) const;
};

class CRulersRanges : public CObjectsRanges {
public:
    /// Reads the engine's characters, which it does not own, to find paragraph terminators.
    void IRulersRanges(CArray* chars, CAttrObject* protoObj);
    /// The engine's characters moved to another array.
    void SetNewCharArray(CArray* inChars) { fChars = inChars; }
    /// Whether the table has its prototype ruler and the pending ruler made from it.
    bool IsWhole() const { return HasContinuousObj() && fPendingRuler != nullptr; }

    void Free() override;
    void FreeData(Boolean inCompact) override;
    CAttrObject* OffsetToObject(TCharOffset inOffset) override;
    UInt32 UpdateRangeObjects(
        SInt32 startOffset, SInt32 len, const AttrObjModifier& modifier, OSStatus* outStatus = nullptr) override;
    CAttrObject* GetContinuousObj(SInt32 startOffset, SInt32 len) override;

    /// The ruler of the empty paragraph after a final terminator, or of empty text; none elsewhere.
    CRulerObject* GetPendingRuler(SInt32 inOffset, SInt32 inLength);
    void InvalidatePendingRuler(SInt32 inOffset, SInt32 inLength);
    /// One default ruler of the justification for the whole text.
    void SetDefaultRuler(char rulerJust);
    /// False, after merging it into the previous paragraph's, when the range does not start a paragraph.
    bool ValidateRuler(SInt32 rulerIndex);
    /// Restores the paragraph starts around an edited range; the characters after it whose ruler changed.
    SInt32 ValidateRulerRange(SInt32 inOffset, SInt32 inLength);
    void CharRangeToParagRange(TCharOffset* ioStart, TCharOffset* ioEnd) const;
    /// The characters after the end that a replace must also format, and the ruler the new text takes.
    SInt32 GetReplaceExtraChars(SInt32 startOffset, SInt32 endOffset, CAttrObject** replaceObj);

private:
    SInt32 CountChars() const { return fChars != nullptr ? fChars->CountElements() : 0; }
    const UniChar* Chars(SInt32 inOffset) const { return static_cast<const UniChar*>(fChars->GetElementPtr(inOffset)); }
    /// Whether a paragraph ends after the character at the offset, reading nothing past the text.
    bool EndsParagraph(SInt32 inOffset) const;

    CArray* fChars = nullptr;
    CRulerObject* fPendingRuler = nullptr;
};
