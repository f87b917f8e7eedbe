// CStyledText, the storage half of the engine and the base of the engine object: the characters, the style-run
// table and the drawing port, the text environment around measuring and drawing, and the character questions that
// need no line layout. CParagCtrlChars caches the control characters of the paragraph being formatted.
#pragma once

#include "Dozazirudu/Storage/RunsRanges.h"

#include <Platform/KyBase.h>
#include <Platform/Runa.h>

#include <vector>

class CScriptFontMappingArray;

constexpr SInt16 kInitialDefaultLineHeight = 12;
/// The size hint of a document's engine: its tables grow in large steps.
constexpr SInt16 kLargeTablesHint = 2;
/// How far a word or byte-order question looks on either side of an offset.
constexpr SInt32 kMaxWordSearch = 16383;

class CStyledText : public DozaziruduBaseObject {
public:
    CStyledText() = default;
    virtual ~CStyledText() = default;

    /// Takes over the prototype run, and the run table when one is given.
    OSStatus IStyledText(GrafPtr textPort, CRunObject* protoObj, CRunsRanges* runRange, SInt16 sizeInfo);

    virtual void Free();
    virtual void SetTextPort(GrafPtr inPort) { fTextPort = inPort; }
    /// Only the outermost of nested non-nesting calls switches the port and the run environment.
    virtual void SetTextEnv(TTextEnv* ioSavedTextEnv, Boolean inForDraw);
    virtual void RestoreTextEnv(const TTextEnv& inSavedTextEnv, Boolean inForDraw);
    /// The word around a character: leading edge at its start, trailing edge at its end.
    virtual void CharToWord(TCharOffset theChar, TCharOffsetRange* wordRange);
    /// Where steps by word stop in the paragraph that a walk through many words was in last, at their places in the
    /// text, so that the walk finds them once a paragraph.
    struct TWordStops {
        std::vector<SInt32> offsets;
        /// Room for the stops as the layout gives them.
        std::vector<UniCharArrayOffset> found;
    };
    /// The same word, from the stops when the character lies inside their paragraph; else from those of its own
    /// paragraph, which then stay in the stops.
    virtual void CharToWord(TCharOffset theChar, TCharOffsetRange* wordRange, TWordStops& ioStops);
    /// How many characters one caret step moves; 0 at the limits of the text.
    virtual SInt32 AdvanceOffset(SInt32 inOffset, Boolean inForward, Boolean inClearing);
    /// The layout of the paragraph at the offset; none in this class.
    virtual RunaTextLayout GetRunaTextLayout(
        SInt32 inOffset, UInt32* outRelativeOffset, void** outOwner, Boolean inNeedStyles, Boolean inTrailingEdge);
    virtual void ExtraAdornment(KyRange /*inRange*/) { }

    GrafPtr GetTextPort() const;
    GrafPtr GetObjectGrafPort() const { return fTextPort; }
    CRunsRanges* GetRunsRanges() const { return fRunsRanges; }
    CRunObject* GetNextRun(SInt32 inOffset, SInt32* outRunLen) const;
    CRunObject* CharToRun(TCharOffset inOffset) const;
    CRunObject* CharToTextRun(TCharOffset inOffset) const { return fRunsRanges->CharToTextRun(inOffset); }
    /// Splits an inserted run into runs of one script each.
    OSStatus RunToScriptRuns(SInt32 runOffset, SInt32 runLen, const CRunObject* defaultRun);
    /// The script of the run at the offset, and the length of that run held to the length given.
    SInt16 CalcNextScriptRun(SInt32 inOffset, SInt32 inLength, SInt32* outRunLen) const;
    /// Rebuilds the whole run table by script.
    OSStatus CalcScriptRuns(const CRunObject* defaultRun, char* outMajorDirection);
    SInt16 GetByteOrder(const UniChar* inChars, SInt16 inOffset, SInt16 inCharScript);

    const UniChar* LockChars(Boolean inMoveHi) { return static_cast<const UniChar*>(fTextChars->LockArray(inMoveHi)); }
    void UnlockChars() { fTextChars->UnlockArray(); }
    UniChar* GetCharPtr(SInt32 inOffset) const { return static_cast<UniChar*>(fTextChars->GetElementPtr(inOffset)); }
    Handle GetCharHandle() const { return fTextChars->GetElementHandle(); }
    SInt32 CountCharsBytes() const { return fTextChars->CountElements(); }
    CArray* GetCharArray() const { return fTextChars; }
    CScriptFontMappingArray* GetFontDefaults() const { return fFontDefaults; }
    SInt16 GetDefaultLineHeight() const { return fDefaultLineHeight; }
    void SetDefaultLineHeight(SInt16 inHeight) { fDefaultLineHeight = inHeight; }

    Boolean WeCreatedDwContext() const { return fHasSelfCreatedDwContext; }
    void SetIsSystemClient(Boolean inSystem) { fDozaziruduClientIsSystem = inSystem; }
    Boolean IsSystemClient() const { return fDozaziruduClientIsSystem; }
    void SetCompositeMode(Boolean inCompositing) { fCompositing = inCompositing; }
    Boolean IsCompositing() const { return fCompositing; }
    void SetDragNDropMode(Boolean inDragging) { fDragNDropMode = inDragging; }
    Boolean IsDragNDropMode() const { return fDragNDropMode; }

protected:
    GrafPtr fTextPort = nullptr;
    CArray* fTextChars = nullptr;
    CRunsRanges* fRunsRanges = nullptr;
    CScriptFontMappingArray* fFontDefaults = nullptr;
    Boolean fHasSelfCreatedDwContext = false;
    Boolean fDozaziruduClientIsSystem = false;
    Boolean fCompositing = false;
    Boolean fDragNDropMode = false;
    CRunObject* fSavedObj = nullptr;
    SInt8 fTextEnvLevel = 0;
    SInt16 fDefaultLineHeight = kInitialDefaultLineHeight;
};

constexpr SInt16 kMaxParagraphControlChars = 500;

/// The control characters of one paragraph and their offsets, so that a paragraph is scanned once.
class CParagCtrlChars {
public:
    CParagCtrlChars()
        : fChars(fCharStorage)
    {
    }

    /// Scans the paragraph from the start offset, at most to the maximum; returns the end of what it scanned.
    SInt32 Define(const void* charsPtr, SInt32 startOffset, SInt32 maxOffset);
    void Invalid()
    {
        fParagEnd = 0;
        fIndex = 0;
    }
    SInt32 GetParagStart() const { return fParagStart; }
    SInt32 GetParagEnd() const { return fParagEnd; }
    SInt16 ControlCharCount() const { return fCount; }
    void Reset() { fIndex = 0; }
    void Next() { ++fIndex; }
    /// The absolute offset of the current control character, or -1 past the last.
    SInt32 GetCurrCtrlOffset() const { return fIndex < fCount ? fParagStart + fOffsets[fIndex] : -1; }
    /// The current control character's low byte, or 0 past the last.
    char GetCurrCtrlChar() const { return fIndex < fCount ? static_cast<char>(fChars[fIndex] & 0xFF) : 0; }

private:
    SInt32 fParagStart = 0;
    SInt32 fParagEnd = 0;
    SInt16 fCount = 0;
    SInt16 fOffsets[kMaxParagraphControlChars] {};
    UniChar fCharStorage[kMaxParagraphControlChars] {};
    UniChar* fChars;
    SInt16 fIndex = 0;
};
