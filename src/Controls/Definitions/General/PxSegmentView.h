// The segmented view: its segments and what they hold, their layout and drawing, clicks, keys and accessibility.
//
// PxSegmentView.cpp keeps the segments, the calls and the archive; SegmentLayout.cpp measures, draws, tracks and
// moves the focus; SegmentAccessibility.cpp shows the segments to accessibility clients.
#pragma once

#include "Controls/Definitions/General/PxFocusableView.h"
#include "Controls/Definitions/General/PxImageSet.h"

#include <Plexa/SegmentedView.h>

#include <memory>
#include <optional>
#include <vector>

// Keeps a row of segments as an array of entries and gives the calls, the drawing and the
// accessibility code one shared way to reach them. The public calls take an index that counts from
// 1 and go through Entry to the behavior, value, label and image of that segment. The width and
// bounds functions turn entries and metrics into rectangles. A hit test enters at IsHitByPointSelf
// and goes on to the virtual IsHitByPointInternal. Accessibility identifiers use the same range as
// indexes, so fSegmentCount bounds both.
class PxSegmentView : public PxFocusableView {
public:
    // Every measure starts at zero. The view holds a single copy, and Metrics() returns a
    // reference to it, so a caller that keeps the reference sees later changes too.
    struct SegmentMetrics {
        SInt32 height = 0;
        SInt32 leftCapWidth = 0;
        SInt32 rightCapWidth = 0;
        SInt32 middleCapWidth = 0;
        SInt32 separatorWidth = 0;
        SInt32 contentHeight = 0;
        SInt32 contentTopOffset = 0;
        SInt32 textPadding = 0;
        SInt32 iconRefWidth = 0;
    };

    explicit PxSegmentView(PxObjectRef inRef);
    // The content record in an entry is a plain structure that frees nothing when it is destroyed,
    // so the entries need this explicit release before the array goes away.
    ~PxSegmentView() override { ReleaseAndClearSegmentEntries(); }
    static KyStringRef GetClassID();
    static OSStatus Create(const PxRect* inBounds, ControlRef* outView);

    // The model (PxSegmentView.cpp). Every index counts from 1 and must name a segment.

    bool IsValidSegment(UInt32 inIndex) const { return inIndex > 0 && inIndex <= fSegmentCount; }
    OSStatus SetSegmentCount(UInt32 inCount);
    UInt32 GetSegmentCount() const { return fSegmentCount; }
    // Stores the behavior and does nothing more: the segment's value stays as it was and no redraw
    // is requested here.
    void SetSegmentBehavior(UInt32 inIndex, PxSegmentBehavior inBehavior) { Entry(inIndex).behavior = inBehavior; }
    PxSegmentBehavior GetSegmentBehavior(UInt32 inIndex) const { return Entry(inIndex).behavior; }
    void ChangeSegmentAttributes(UInt32 inIndex, UInt32 inSet, UInt32 inClear);
    UInt32 GetSegmentAttributes(UInt32 inIndex) const { return Entry(inIndex).attributes; }
    void SetSegmentValue(UInt32 inIndex, SInt32 inValue);
    SInt32 GetSegmentValue(UInt32 inIndex) const;
    void SetSegmentEnabled(UInt32 inIndex, bool inEnabled);
    // Answers the segment's own flag only. A segment can be enabled inside a view that is
    // disabled, so code that needs both states must ask for both.
    bool IsSegmentEnabled(UInt32 inIndex) const { return Entry(inIndex).enabled; }
    // The command is only stored here; nothing is sent and nothing is redrawn.
    void SetSegmentCommand(UInt32 inIndex, UInt32 inCommand) { Entry(inIndex).command = inCommand; }
    UInt32 GetSegmentCommand(UInt32 inIndex) const { return Entry(inIndex).command; }
    OSStatus SetSegmentLabel(UInt32 inIndex, KyStringRef inLabel);
    OSStatus CopySegmentLabel(UInt32 inIndex, KyStringRef* outLabel) const;
    void SetSegmentContentWidth(UInt32 inIndex, bool inAutomatic, float inWidth);
    float GetSegmentContentWidth(UInt32 inIndex, Boolean* outAutomatic);
    OSStatus SetSegmentImage(UInt32 inIndex, const ControlButtonContentInfo& inImage);
    ControlContentType GetSegmentImageContentType(UInt32 inIndex) const { return Entry(inIndex).content.contentType; }
    OSStatus CopySegmentImage(UInt32 inIndex, ControlButtonContentInfo* ioImage) const;
    void SetIsInset(bool inInset);
    bool IsInset() const { return fIsInset; }

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;

    // Accessibility (SegmentAccessibility.cpp)

    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    KyStringRef CopyAccessibleTitleSelf(UInt64 inIdentifier) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus CopyAccessibleActionDescriptionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

    // Layout, drawing and interaction (SegmentLayout.cpp)

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindSegmentedView }; }
    UInt32 GetBehaviors() override;
    bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart) override
    {
        // False marks an ordinary hit test. A subclass that overrides IsHitByPointInternal
        // therefore changes mouse hits as well as those made for accessibility.
        return IsHitByPointInternal(inPoint, outPart, false);
    }
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart) override;
    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    // Activation and enabling change only the look, not any width, so a redraw is enough and the
    // layout is left alone.
    void ActivationChangedSelf() override { InvalidateMinimally(); }
    void EnabledStateChangedSelf() override { InvalidateMinimally(); }
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    bool AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef inEvent) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override
    {
        // Three control sizes are accepted and any other, such as the large one, is refused.
        return inSize == kControlSizeNormal || inSize == kControlSizeSmall || inSize == kControlSizeMini;
    }
    void SizeChangedSelf(ControlSize) override;
    virtual bool IsHitByPointInternal(const PxPoint& inPoint, ControlPartCode* outPart, bool inForAccessibility);

    const SegmentMetrics& Metrics() const { return fMetrics; }
    float CalcSegmentWidth(UInt32 inIndex);
    PxRect CalcSegmentBounds();
    PxRect CalcOneSegmentBounds(UInt32 inIndex);
    /// The bounds of every segment, the first first, in one pass over the widths.
    std::vector<PxRect> CalcEverySegmentBounds();

private:
    // A new entry is an enabled momentary segment with value 0, no label and a width that follows
    // its content. These defaults matter because an entry can be read before any setter has
    // touched it.
    struct SegmentEntry {
        PxSegmentBehavior behavior = kPxSegmentBehaviorMomentary;
        UInt32 attributes = 0;
        UInt32 options = 0;
        SInt32 value = 0;
        bool enabled = true;
        UInt32 command = 0;
        // The Ref holds the label, so it is let go together with the entry, unlike the images,
        // which have a release function of their own.
        Ref<KyStringRef> label;
        bool autoCalculateWidth = true;
        // Starts at -1, which no real width can be, so a new entry cannot be mistaken for one
        // whose width was set to 0.
        float contentWidth = -1;
        // Empty braces zero the record, and a content type of zero means no image, so a new
        // segment reports no content.
        ControlButtonContentInfo content {};
        PxImageSet imageSet;
    };

    // Returns a reference into fSegmentEntries. Do not keep it across anything that replaces or
    // clears the array, since it would then point at freed memory.
    SegmentEntry& Entry(UInt32 inIndex);
    const SegmentEntry& Entry(UInt32 inIndex) const;
    OSStatus InitializeCommon();
    void ReleaseSegmentImages(SegmentEntry& ioEntry);
    void ReleaseAndClearSegmentEntries();
    /// After a change of a segment's content: a new width when it follows the content, else a redraw.
    void ContentChanged(SegmentEntry& ioEntry);
    bool IsSegmentOn(UInt32 inIndex) const;
    OSStatus EncodeEntries(PxArchiveRef inArchive);
    void DecodeEntries(KyArrayRef inEntries);

    void LoadMetrics();
    float CalcSegmentContentWidth(UInt32 inIndex);
    PxRect CalcContentBounds(UInt32 inIndex, const PxRect& inSegment);
    ThemeFontID LabelFont() const;
    OSStatus DrawSegment(const PxRect& inBounds, UInt32 inIndex, bool inLeadingSeparator, bool inTrailingSeparator,
        bool inDrawFocus, DwContextRef inContext);
    void DrawSegmentContent(const PxRect& inSegment, UInt32 inIndex, ThemeDrawState inState,
        IconTransformType inTransform, DwContextRef inContext);
    void InvalidateMinimally();
    void ReactToPartHit(ControlPartCode inPart, UInt32 inModifiers);
    UInt32 GetNextFocusableSegment(UInt32 inStart, bool inForward, bool inWrap) const;

    Ref<AXUIElementRef> ElementFor(UInt64 inIdentifier) const;
    // The comparison is made in 64 bits, before an identifier is narrowed to a 32-bit index. With
    // 3 segments, 1 to 3 pass and 0 and 4 fail; 4294967297 fails too, although cutting it to 32
    // bits would give 1.
    bool IsSegmentIdentifier(UInt64 inIdentifier) const { return inIdentifier != 0 && inIdentifier <= fSegmentCount; }
    OSStatus GetSegmentAttribute(UInt32 inIndex, UInt32 inAttributeID, EventRef ioEvent);

    // IsValidSegment and IsSegmentIdentifier test this count and never look at the array, so it
    // must not exceed the number of entries allocated.
    UInt32 fSegmentCount = 0;
    // The array does not know its own length; fSegmentCount is the only record of it, so the two
    // have to change together. The unique_ptr also makes the view impossible to copy.
    std::unique_ptr<SegmentEntry[]> fSegmentEntries;
    SegmentMetrics fMetrics;
    bool fIsInset = false;
};
