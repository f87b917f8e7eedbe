// The layout list of the Unicode engine: CTextLayoutRanges cuts the text into paragraphs (each ends just after CR,
// LF, CR LF, U+2028 or U+2029, or at the end of the text) and gives each a CTextLayoutObject that may hold one
// layout over that paragraph's characters. It tells the layouts of edits, merges and splits paragraphs as
// terminators come and go, keeps at most a bounded number of layouts built, pushes line settings to every layout,
// breaks lines in batches and moves the cursor across paragraphs.
#pragma once

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Storage/RunsRanges.h"

#include <Platform/Runa.h>
#include <Platform/RunaFonts.h>

#include <optional>
#include <vector>

class CTextLayoutRanges;
class CUnicodeDozazirudu;

/// The attributes of a layout object.
enum : UInt32 {
    kAttrTextLayout = 'atst',
    kAttrLayoutRefCon = 'lyrf',
    kAttrLayoutOffset = 'lylo',
    kAttrLayoutLength = 'lyle',
};

/// The most layouts a list keeps built at once.
constexpr SInt32 kMaxAllocatedLayouts = 128;
/// As a new length for SyncAddress: clear the layout's whole cache; leave the length alone.
constexpr UInt32 kSyncClearCache = 0xFFFFFFFE;
constexpr UInt32 kSyncKeepLength = 0xFFFFFFFF;
/// How far before and after an edit a terminator that it made may lie: the two units of a CR LF.
constexpr SInt32 kTerminatorReach = 2;
/// The line options every layout the list builds starts with.
constexpr RunaLineLayoutOptions kInitialLayoutOptions = 6;

class CTextLayoutObject : public CAttrObject {
public:
    CTextLayoutObject() = default;
    CTextLayoutObject(const CTextLayoutObject&) = delete;
    CTextLayoutObject& operator=(const CTextLayoutObject&) = delete;
    ~CTextLayoutObject() override;

    void ITextLayoutObject();
    /// The list that this object, and every object made from it, tells when it comes to hold a layout or lets one
    /// go. The list must outlive them.
    void BelongTo(CTextLayoutRanges* inList) { fList = inList; }
    void FreeData() override;
    CAttrObject* CreateNew() const override;
    OSType GetClassId() const override { return kTextLayoutObjectClassID; }
    /// Every paragraph keeps an object of its own: objects are never shared or merged.
    UInt32 GetObjFlags() const override { return kObjFlagNotShared; }
    void GetAttributes(CObjAttributes* ioAttributes) const override;
    void SetDefaults(SInt32 inMessage, void* inExtra) override;
    bool EqualAttribute(UInt32 inTag, const void* inValue) const override;
    void AttributeToBuffer(UInt32 inTag, void* outBuffer) const override;
    void BufferToAttribute(UInt32 inTag, const void* inBuffer) override;
    OSStatus CloneAttribute(UInt32 inTag, void* outBuffer) const override;

    /// Disposes of the layout, telling the list that made it.
    void ReleaseLayout();
    bool EmptyLayout();
    /// Hands the layout to the caller, leaving the object without one.
    bool RecycleLayout(RunaTextLayout* outLayout);
    OSStatus RestoreLayout(const UniChar* inText, SInt32 inLength, RunaTextLayout* ioLayout, PxRefCon inRefCon);
    /// Follows the text to a new address and length (kSyncClearCache, kSyncKeepLength); returns the layout.
    RunaTextLayout SyncAddress(const UniChar* inAddress, UInt32 inNewLength, Boolean* outResynced);
    void OffsetObject(const UniChar* inAddress, SInt32 inOffset, SInt32 inLength, SInt32 inTotalLength);
    OSStatus ReplaceLayoutLength(SInt32 inNewLength, const UniChar* inAddress);

    OSStatus SetFontFallbacks(RunaFontFallbacks inFallbacks);
    static OSStatus SetFontFallbacks(RunaTextLayout inLayout, RunaFontFallbacks inFallbacks);
    OSStatus StartFontMatching();
    OSStatus EndFontMatching(RunaFontFallbacks inFallbacks);
    OSStatus GetLineBreaks(ItemCount* ioLineBreakCount, UniCharArrayOffset* outLineBreaks);

    RunaTextLayout GetTextLayout() const { return fTextLayout; }
    void SetHasGraphic(Boolean inHasGraphic) { fHasGraphic = inHasGraphic; }
    Boolean HasGraphic() const { return fHasGraphic; }
    void ResyncSet(Boolean inResync) { fResync = inResync; }
    Boolean ResyncOccured() const { return fResync; }
    /// A layout restyled for drawing alone has no soft breaks yet: the next caller that wants them sets them.
    void SetBreaksOwed(Boolean inOwed) { fBreaksOwed = inOwed; }
    Boolean BreaksOwed() const { return fBreaksOwed; }
    /// The paragraph that the layout was last restored for: the object may have moved since, or hold a layout
    /// that came to it otherwise, so the list checks it before it believes it.
    void SetRestoredAt(SInt32 inIndex) { fRestoredAt = inIndex; }
    SInt32 RestoredAt() const { return fRestoredAt; }

    /// The shared fallbacks of the default method and no fonts, and the empty ones that font matching uses.
    static RunaFontFallbacks DefaultFontFallbacks();
    static RunaFontFallbacks EmptyFontFallbacks();

private:
    /// Every change of the layout goes through here, so that the list knows which objects hold one.
    void HoldLayout(RunaTextLayout inLayout);

    RunaTextLayout fTextLayout = nullptr;
    CTextLayoutRanges* fList = nullptr;
    const UniChar* fAddress = nullptr;
    Boolean fHasGraphic = false;
    Boolean fResync = true;
    Boolean fBreaksOwed = false;
    SInt32 fRestoredAt = -1;
};

class CTextLayoutRanges : public CObjectsRanges {
public:
    CTextLayoutRanges() = default;
    virtual ~CTextLayoutRanges() = default;

    OSStatus ITextLayoutRanges(CArray* inChars, CRunsRanges* inRuns, RunaTextLayout inTextLayout,
        CAttrObject* inProtoObj, CUnicodeDozazirudu* inOwner);
    void Free() override;
    void FreeData(Boolean inCompact) override;

    // Objects and the layout cache.
    CTextLayoutObject* NewLayoutObject();
    CTextLayoutObject* GetPendingLayout(SInt32 inOffset, SInt32 inLength);
    bool EmptyLayoutObject(CTextLayoutObject* inObject);
    /// After a layout was told of an edit of its text: one that could not take it is disposed of, so that it is made
    /// again over the text, and styled, at its next use. Answers the status.
    OSStatus ForgetLayoutThatMissed(CTextLayoutObject* inObject, OSStatus inStatus);
    /// Disposes of every layout, the pending object's too, so that each is made again over the text, and styled, at
    /// its next use: the text was given back from a copy.
    void ForgetEveryLayout();
    void DecrementAllocatedCount();
    bool RecycleLayoutObject(CTextLayoutObject* inObject, RunaTextLayout* outLayout);
    OSStatus RestoreLayoutObject(CTextLayoutObject* inObject, const UniChar* inText, SInt32 inLength,
        RunaTextLayout* outLayout, SInt32 inIndex, Boolean* ioDeletePreviousOne);
    /// Empties layouts from both ends of the text inward when the bound is reached, keeping the one at the index;
    /// -1 empties them all.
    void MakeRoom(SInt32 inIndex);

    // Paragraph ranges.
    static SInt32 SearchLayoutTerminator(const UniChar* inChars, SInt32 inLength, UniChar* outChar);
    static bool SearchWS(UniChar inChar);
    /// Whether the character at the index ends a paragraph, looking no further than the count.
    static bool EndsParagraph(const UniChar* inChars, SInt32 inIndex, SInt32 inCount);
    /// How many of the characters of the span end a paragraph.
    SInt32 CountParagraphEnds(SInt32 inOffset, SInt32 inLength);
    OSStatus BuildNewLayoutObjectsRanges(
        SInt32 inOffset, SInt32 inOldLen, SInt32 inRangeLen, CObjectsRanges** outNewObjects);
    /// Gives new characters at the offset the paragraphs that BuildNewLayoutObjectsRanges makes for them and puts
    /// those in as ReplaceRange does, with no table between: text of many line breaks costs its ranges once. The table
    /// is left as it was when it cannot grow.
    OSStatus InsertNewParagraphs(SInt32 inOffset, SInt32 inLength);
    void AddNewLengthToLayoutObject(SInt32 inOffset, SInt32 inLengthToAdd);
    void ValidateLayoutRange(SInt32 inOffset, SInt32 inRangeLen);
    bool ValidateLayout(SInt32 inLayoutIndex);
    void RemoveTextFromLayoutObject(SInt32 inOffset, SInt32 inRangeLen);
    OSStatus ReplaceRange(SInt32 inOffset, SInt32 inOldLen, CObjectsRanges* inNewRanges);
    OSStatus ReplaceLayoutRange(
        SInt32 inOffset, SInt32 inOldLen, SInt32 inNewLen, CAttrObject* inObject, Boolean inTakeObjectCopy);
    SInt32 GetMoreCharactersToReplace(SInt32 inStartOffset, SInt32 inEndOffset);
    void UpdateLayout(SInt32 inOffset, SInt32 inLength, SInt32 inNewLength);

    // Settings pushed to every layout.
    OSStatus SetLineWidth(SInt32 inLineWidth, RunaTextLayout inLayout);
    OSStatus SetFontFallbacks(RunaFontFallbacks inFallbacks);
    OSStatus SetDwContextRef(DwContextRef inContext);
    OSStatus SetUnhighlightBackground(const RunaUnhighlightData* inData);
    OSStatus SetJustification(Fract inJustification);
    OSStatus SetTabs(const RUVTab& inTab);
    /// The stops of a default-tab interval: every interval, 20 of them.
    static void FillTabs(const RUVTab& inTab, RunaTab* outTabs);

    // Lines and the cursor.
    OSStatus BatchBreakLines(SInt32 inLayoutIndex, SInt32 inLineWidth, RunaLineBreakProcPtr inCallback, void* inRefCon);
    OSStatus LeftwardCursorPosition(SInt32 inOffset, RunaCursorMovementType inType, UInt32* outNewOffset);
    OSStatus RightwardCursorPosition(SInt32 inOffset, RunaCursorMovementType inType, UInt32* outNewOffset);

    /// The object of a paragraph, or null for one that was never laid out: such a paragraph has no layout, is to
    /// be styled when it gets one and holds no picture.
    CTextLayoutObject* LayoutAt(SInt32 inIndex) const
    {
        return static_cast<CTextLayoutObject*>(RangeIndexToObject(inIndex));
    }
    /// The object of a paragraph, made when it has none; null without memory or outside the paragraphs.
    CTextLayoutObject* ObjectAt(SInt32 inIndex);
    CTextLayoutObject* GetPendingLayoutObject() const { return fPendingLayout; }
    SInt32 CountFilledLayouts() const { return fCountOfFilledLayouts; }
    /// Whether as many layouts are built as the list keeps.
    bool IsCacheFull() const { return fCountOfFilledLayouts >= fMaxAllocatedLayouts; }
    /// Called by the list's objects as they come to hold a layout and as they let it go. Never throws: a note that
    /// finds no memory leaves the list to walk its paragraphs from then on.
    void LayoutHeld(CTextLayoutObject* inObject) noexcept;
    void LayoutLetGo(CTextLayoutObject* inObject);
    /// Calls the function with the layout of every object that holds one, the pending object's only when asked, in
    /// no particular order; the function must not build or empty layouts. Returns whether it was called.
    template<typename Visit>
    bool ForEachBuiltLayout(bool inWithPending, Visit inVisit) const
    {
        if (fHoldersLost)
            return ForEachParagraphLayout(inWithPending, inVisit);
        bool visited = false;
        for (CTextLayoutObject* object : fHolders) {
            if (object == fPendingLayout && !inWithPending)
                continue;
            inVisit(object->GetTextLayout());
            visited = true;
        }
        return visited;
    }
    void SetMaxAllocatedLayouts(SInt32 inMax) { fMaxAllocatedLayouts = inMax; }

private:
    /// As ForEachBuiltLayout, walking the pending object and every paragraph's.
    template<typename Visit>
    bool ForEachParagraphLayout(bool inWithPending, Visit inVisit) const
    {
        bool visited = false;
        const auto visit = [&](const CTextLayoutObject* inObject) {
            if (inObject == nullptr || inObject->GetTextLayout() == nullptr)
                return;
            inVisit(inObject->GetTextLayout());
            visited = true;
        };
        if (inWithPending)
            visit(fPendingLayout);
        for (SInt32 index = 0; index < CountRanges(); ++index)
            visit(LayoutAt(index));
        return visited;
    }
    /// The paragraphs that hold a layout, in order, when each holder, the pending object aside, is still the
    /// object of the paragraph that it was restored for; nothing when one is not, and the paragraphs must be walked.
    std::optional<std::vector<SInt32>> HolderIndices() const;
    /// Empties layouts as MakeRoom's walk from both ends would, visiting only the paragraphs that hold one.
    void EmptyFromBothEnds(const std::vector<SInt32>& inHeld, SInt32 inIndex, SInt32 inQuota);
    /// Applies a setting to every built layout, the pending one's too; a failure is reported and the others go on.
    template<typename Apply>
    OSStatus ForEachLayout(const char* inLabel, Apply inApply);
    void DeleteSpan(SInt32 inOffset, SInt32 inLength);
    OSStatus InsertSpan(SInt32 inOffset, SInt32 inLength, CAttrObject* inObject);
    /// Cuts a range after the first terminator inside it between the two offsets.
    void SplitAtTerminator(SInt32 inIndex, SInt32 inFrom, SInt32 inTo);
    /// Adds to the ends of the ranges from the first, with no guard.
    void ShiftEnds(SInt32 inFirst, SInt32 inDelta);
    /// The length of the piece of new text from the position that makes one paragraph: to just after the first
    /// terminator among the remaining characters, or all of them.
    SInt32 NextParagraphPiece(SInt32 inPosition, SInt32 inRemaining, bool* outEndsParagraph) const;
    /// Whether new text at the offset that holds no terminator starts a paragraph of its own: it follows the
    /// terminator that ends the text.
    bool FollowsFinalTerminator(SInt32 inOffset, SInt32 inLength) const;
    OSStatus CursorPosition(SInt32 inOffset, RunaCursorMovementType inType, Boolean inRightward, UInt32* outNewOffset);
    OSStatus CursorStep(SInt32 inOffset, RunaCursorMovementType inType, Boolean inRightward, UInt32* outNewOffset);
    /// Whether the layout's lines run right to left: its own direction control, or else the engine's direction.
    bool IsRightToLeft(RunaTextLayout inLayout) const;
    /// Whether the offset lies between the CR and the LF of one terminator.
    bool SplitsTerminator(SInt32 inOffset) const;
    /// An offset of a paragraph, moved back before the terminator that it follows.
    UInt32 BeforeTerminator(SInt32 inParagraphStart, UInt32 inRelative) const;
    const UniChar* CharsAt(SInt32 inOffset) const
    {
        return static_cast<const UniChar*>(fChars->GetElementPtr(inOffset));
    }
    SInt32 CountChars() const { return fChars->CountElements(); }
    /// Tells a range's layout that units were deleted at a relative offset, after following its text.
    OSStatus TellDeleted(SInt32 inIndex, SInt32 inRelativeOffset, SInt32 inLength);

    CArray* fChars = nullptr;
    CRunsRanges* fRuns = nullptr;
    CUnicodeDozazirudu* fDozazirudu = nullptr;
    CTextLayoutObject* fPendingLayout = nullptr;
    SInt32 fMaxAllocatedLayouts = kMaxAllocatedLayouts;
    SInt32 fCountOfFilledLayouts = 0;
    /// The objects that hold a layout: at most the bound and a few copies, where the paragraphs may be thousands.
    std::vector<CTextLayoutObject*> fHolders;
    /// A holder could not be noted: fHolders no longer names every one.
    bool fHoldersLost = false;
};
