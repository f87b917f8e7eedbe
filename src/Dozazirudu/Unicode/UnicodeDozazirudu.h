// CUnicodeDozazirudu, the engine of every Unicode text object: UTF-16 text in a character array locked for the
// engine's life, one layout per paragraph held by the layout list and built on demand, a global style from the
// default run, the engine-wide line settings pushed onto every layout, font matching, Unicode keyboard input with the
// glyph information of input methods, and the Unicode replace that keeps the paragraph layouts in step.
#pragma once

#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Unicode/TextLayoutRanges.h"

#include <Platform/Runa.h>

#include <memory>
#include <span>
#include <vector>

class CTextLayoutObject;
struct TSMGlyphInfoArray;

/// The most glyph-bound trapezoids one character has.
constexpr ItemCount kMaxRunoTrapezoids = 11;
/// The characters of the bidirectional embedding that a deletion keeps balanced.
constexpr UniChar kRightToLeftOverrideChar = 0x202E;
constexpr UniChar kPopDirectionalFormattingChar = 0x202C;
/// Units of keyboard input beyond this many bytes go the inline-input way.
constexpr SInt32 kMaxKeyboardInputBytes = 50;

struct TUntouchedParagraph;
class TParagraphsBefore;

class CUnicodeDozazirudu : public CTSMDozazirudu {
public:
    CUnicodeDozazirudu() = default;

    static OSStatus UnicodeDozaziruduStart(UInt32 inTSMOptions);

    OSStatus IUnicodeDozazirudu(GrafPtr textPort, OpaqueRUVObject* ownerObject, TDozaziruduHandlers* handlers,
        CCounter* changeCounter, CRunsRanges* runRange, SInt16 sizeInfo);

    // The overridden slots.
    void Free() override;
    void CharToWord(TCharOffset theChar, TCharOffsetRange* wordRange) override;
    void CharToWord(TCharOffset theChar, TCharOffsetRange* wordRange, TWordStops& ioStops) override;
    SInt32 AdvanceOffset(SInt32 inOffset, Boolean inMovingRight, Boolean inClearing) override;
    RunaTextLayout GetRunaTextLayout(SInt32 inOffset, UInt32* outRelativeOffset, void** outOwner, Boolean inNeedStyles,
        Boolean inTrailingEdge) override;
    void Idle() override;
    OSStatus ReplaceRange(SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& params, unsigned char invisible,
        unsigned char isNotEdit) override;
    using CTSMDozazirudu::ReplaceRange;
    OSStatus SaveText(CSavedText& outSaved) const override;
    void PutBackText(CSavedText& ioSaved) override;
    OSStatus UpdateRangeRuns(
        const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible) override;
    OSStatus UpdateRangeRulers(
        const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible) override;
    void SetDirection(char inDirection, CDisplayChanges* ioChanges) override;
    void SetBaseLines(const Fixed* inBaseLines, CDisplayChanges* ioChanges) override;
    void GetBaseLines(Fixed* outBaseLines) override;
    CTextLayoutRanges* GetLayoutRanges() const override { return fLayoutRanges; }
    void SetLayoutOptions(UInt32 inOptions, CDisplayChanges* ioChanges) override;
    void SetFontSubstitutionOptions(Boolean inSet, CDisplayChanges* ioChanges) override;
    UInt32 GetLayoutOptions() const override { return 0; }
    Boolean GetFontSubstitutionOptions() const override { return fFontSubstitution; }
    void SetHighlightColor(DwColorRef inColor, CDisplayChanges* ioChanges) override;
    DwColorRef GetHighlightColor() override;
    OSStatus CreateDwContextRef(GrafPtr inPort) override;
    void ReleaseDwContextRef(Boolean inRemoveFromLayouts) override;
    void SetDwContextRef(DwContextRef inContext, CDisplayChanges* ioChanges, Boolean inEnabled) override;
    DwContextRef GetDwContextRef() const override;
    Boolean IsDwContextAvailable() const override;
    void UpdateCurrentMinimalLineHeightInfo() override;
    void FlushRunaLineCache(SInt32 inLineNo) override;
    void FlushRunaCache(SInt32 inIgnored, SInt32 inOffset) override;
    OSStatus UpdateFormatter(
        SInt32 updateFlags, const TCharOffsetRange& inRange, SInt32* outFirstLine, SInt32* outLastLine) override;
    OSStatus SetFontFallbacks(RunaFontFallbacks inFallbacks) override;
    RunaFontFallbacks GetFontFallbacks() const override { return fFontFallbacks; }
    void GetTextBoundsSize(TLongPoint* outSize, unsigned char inScaled, SInt32 frameNo) const override;
    void SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo) override;
    void ReplaceSelectionWithKyString(KyStringRef inString, TCharOffsetRange* outRange) override;
    void DoRunaFontMatchingForTFP(
        const TCharOffsetRange& inRange, RunaFontID* ioFont, Boolean* outHavingSubstitution) override;
    CRunObject* UpdatePendingRun() override;
    void AdjustRangeForOverrideCharacters(unsigned char inKey, TKeyDownParams* ioParams, SInt32* ioLenToClear) override;
    OSStatus FixActiveInputAreaEvent(const UniChar* inFixText, SInt32 inFixSize) override;
    OSStatus UpdateActiveInputEvent(const UniChar* inText, SInt32 inTextLength, SInt32 inFixLength,
        const TextRangeArray* inUpdateRanges, const TextRangeArray* inHiliteRanges) override;

    // Editing and paragraph layouts.
    /// Replaces the range; memory that runs out on the way ends the edit begun for it and answers memFullErr.
    OSStatus UnicodeReplaceRange(SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& inParams,
        unsigned char invisible, unsigned char isNotEdit);
    /// What the should-change callback says of the characters of a suite: cancel the edit, take the suite as it
    /// stands, or take the other text that the callback gave in the parameters it made; or that its other text
    /// could not be taken for lack of memory.
    enum class TSuiteAnswer {
        kCancel,
        kAsItStands,
        kOtherText,
        kNoMemory
    };
    TSuiteAnswer AskChangeForSuite(
        SInt32 inStart, SInt32 inEnd, const TReplaceParams& inParams, TReplaceParams** outParams, SInt32* outNewCount);
    /// The parameters to use after asking the client: the caller's, new ones for other units, or none: to cancel,
    /// or with memFullErr through the status when the other units cannot be taken.
    TReplaceParams* ShouldChangeInRange(SInt32 inStart, SInt32 inEnd, const TReplaceParams& inParams,
        const UniChar* inText, SInt32 inCount, SInt32* outNewCount, OSStatus* outStatus);
    /// Whether the ranges (in order, apart, none empty) can be replaced by the text in one edit: none holds the end of
    /// a paragraph or anything but shared text runs, the text holds neither, and no client callback or input method
    /// would see the single replaces.
    bool CanReplaceRangesAtOnce(std::span<const TCharOffsetPair> inRanges, const UniChar* inText, SInt32 inCount) const;
    /// Replaces each range by the text in one edit, leaving the text, its runs and paragraph formats and the caret as
    /// replacing them one by one from the last would; paramErr when they cannot be replaced at once.
    OSStatus ReplaceRanges(std::span<const TCharOffsetPair> inRanges, const UniChar* inText, SInt32 inCount,
        unsigned char invisible, unsigned char isNotEdit);
    /// The paragraphs between the first and the last of the ranges that none of them is in, with how far replacing
    /// the ranges by the count of units moves each.
    /// The paragraphs of a stretch as they are before a replace of it; null without the memory for them.
    std::shared_ptr<const TParagraphsBefore> NoteParagraphsBefore(SInt32 inStart, SInt32 inLength) const;
    /// Has the formatter keep, over the replace of a stretch whose paragraphs were noted before it, the lines of the
    /// paragraphs that it leaves as they were and of those that it gives back as they stood before the replace before
    /// it, and note the lines of those that it takes out.
    void KeepLinesOver(const std::shared_ptr<const TParagraphsBefore>& inBefore,
        std::vector<TUntouchedParagraph> inUntouched, SInt32 inNewLength);
    std::vector<TUntouchedParagraph> UntouchedParagraphs(
        std::span<const TCharOffsetPair> inRanges, SInt32 inCount) const;
    OSStatus NewDataForLayoutRanges(SInt32 inRangeStart, SInt32 inNewLength, Boolean inRestoreStyles);
    /// Gives the runs of new text this engine and marks the paragraphs of its pictures.
    void AttachNewText(SInt32 inStart, SInt32 inCount);
    void AttachToNewUniStyleRuns(SInt32 inStart, SInt32 inLength);
    void AttachToNewUniStyleRunsUsingMonostyle(SInt32 inStart, SInt32 inLength);
    void MarkLayoutRangesWithGraphics(SInt32 inStart, SInt32 inLength);
    /// The layout of the paragraph at the offset, built, restored, re-styled and re-broken as needed.
    RunaTextLayout GetTextLayout(TCharOffset inOffset, Boolean inWantBreaks, Boolean inDeletePreviousOne);
    RunaTextLayout GetIndexedTextLayout(SInt32 inIndex, Boolean inWantBreaks, Boolean inDeletePreviousOne);
    SInt32 AbsOffsetToRelativeOffset(const TCharOffset& inOffset) const;
    /// Whether the paragraph of the index, while no layout of it is built, surely stands on one line of the width,
    /// and if so that line's ascent and descent, as its layout would report them: known from its one style without
    /// building the layout. False whenever that cannot be known so.
    bool SurelyOneLine(SInt32 inIndex, Fixed inLineWidth, Fixed* outAscent, Fixed* outDescent);
    void RestoreLayoutAttributes(CRulerObject* inRuler, RunaTextLayout inLayout);
    /// Takes off a layout the controls that a ruler may set.
    static void ClearRulerControls(RunaTextLayout inLayout);
    OSStatus RestoreLayoutStyles(RunaTextLayout inLayout, SInt32 inOffset, SInt32 inLength);
    void FillUnhighlightBackGroundColor(RunaRGBAlphaColor* outColor);
    OSStatus UpdateRunaUnlightFunction(const RunaUnhighlightData& inData);
    Boolean GetLayoutLineDirection(SInt32 inOffset);

    // Runs, fonts and input.
    RunaStyle GetGlobalStyle();
    RunaStyle CreateGlobalStyle();
    OSStatus DoRunaFontMatching(
        CTextLayoutObject* inLayoutObject, SInt32 inLayoutStart, SInt32 inOffset, SInt32 inLength);
    OSStatus ProcessUnicodeKeyboardInput(const EventRecord& inEvent, OpaqueRUVObject* inDocument,
        const UniChar* inChars, ByteCount inByteCount, TSMGlyphInfoArray* inGlyphInfo);
    Boolean RunObjectsForGlyphInfo(const TKeyDownParams& inKeyParams, TReplaceParams* ioReplaceParams);
    /// The spelling underline under a word and the context to draw it in; whether there is one. The rectangle is
    /// written only once it is found.
    Boolean GetUnderlineRectUnderWord(KyRange inRange, DwRect* outRect, DwContextRef* outContext);
    void GetCurrentMinimalLineHeightInfo(Fixed* outAscent, Fixed* outDescent) const
    {
        *outAscent = fMinimalAscent;
        *outDescent = fMinimalDescent;
    }
    RunoTrapezoid* GetRunoTrapezoidsPtr() { return fRunoTrapezoids; }
    Boolean DoLayoutOptions(CTextLayoutRanges* inList);
    Boolean DoFontSubstitutionOptions(CTextLayoutRanges* inList);

protected:
    /// How far the edit of one replace has come: whether it was begun, and whether its end was reached.
    struct TEditState {
        TEditInfo info;
        bool begun = false;
        bool ended = false;
        /// The run object that the caller handed over and the style runs took; null once the caller has one again.
        CRunObject* takenRun = nullptr;
        /// A failed edit leaves the caller the run object it handed over, which it then frees: the style runs that
        /// took it keep a reference of their own, or give theirs up as a failed insertion is taken out again.
        void GiveBackTakenRun();
    };
    /// The replace itself, which may run out of memory on the way.
    OSStatus ReplaceInEdit(SInt32 rangeStart, SInt32 rangeEnd, const TReplaceParams& inParams, unsigned char invisible,
        unsigned char isNotEdit, TEditState* ioEdit);
    /// Takes out characters that a failed edit put in, with their runs and paragraph formats, as no edit; false when
    /// memory is too short for it too.
    bool TakeOutInsertion(SInt32 inStart, SInt32 inCount);
    /// Gives the paragraphs the characters that they do not cover yet, or takes away those past the text.
    void LevelParagraphsWithText(SInt32 inStart);
    /// The runs of the stretch around the ranges once each is replaced by text of the count, in a new table whose
    /// references the caller takes over; its start in the text through the pointer. None without memory.
    CObjectsRanges* NewRunsForRanges(std::span<const TCharOffsetPair> inRanges, SInt32 inCount, SInt32* outStart) const;
    void ShiftRulersForRanges(std::span<const TCharOffsetPair> inRanges, SInt32 inCount);
    /// Pushes the settings that reached no layout yet, now that one is built.
    void ApplyPendingSettings();
    /// The paragraph of an offset and its object: the pending object past a final terminator or in empty text.
    CTextLayoutObject* ParagraphObject(TCharOffset inOffset, SInt32* outIndex, SInt32* outStart, SInt32* outLength);
    void SetSoftBreaksFromLines(RunaTextLayout inLayout, SInt32 inStart, SInt32 inLength);
    /// Whether a layout of the paragraph at the offset lays its lines out left to right, as its ruler says.
    bool LeavesLinesLeftToRight(SInt32 inOffset) const;
    /// Applies a setting to every built layout of the list; whether there was one.
    template<typename Apply>
    bool ForEachBuiltLayout(CTextLayoutRanges* inList, Apply inApply);

    RunaStyle fGlobalStyle = nullptr;
    CTextLayoutRanges* fLayoutRanges = nullptr;
    /// The paragraphs of the stretch that the last replace changed, as they were before it.
    std::shared_ptr<const TParagraphsBefore> fReplacedParagraphs;
    CTextLayoutObject* fCurPendingLayout = nullptr;
    Boolean fApplyBaselines = false;
    Fixed fBaselines[kRunaBaselineCount] {};
    Boolean fApplyOptions = false;
    UInt32 fLineOptions = 0;
    Boolean fApplyFontSubstitution = false;
    Boolean fFontSubstitution = false;
    Boolean fPendingFontSubstitution = false;
    Boolean fPendingLayoutOptions = false;
    Boolean fPendingHighlightColor = false;
    RunaTextMeasurement fMinimalAscent = 0;
    RunaTextMeasurement fMinimalDescent = 0;
    RunaFontFallbacks fFontFallbacks = nullptr;
    const UniChar* fBufferPtr = nullptr;
    RunoTrapezoid fRunoTrapezoids[kMaxRunoTrapezoids] {};
    DwColorRef fHighlightColor = nullptr;
};
