// The tabs view: its tab entries, their layout along one edge, and the pane that the rest of the bounds holds.
//
// PxTabbedView.cpp keeps the entries, their creation, data and archive, the geometry, hits and keys;
// TabDrawing.cpp draws; TabAccessibility.cpp shows the tabs and the pane to accessibility clients.
#pragma once

#include "Controls/Definitions/Buttons/ViewContent.h"
#include "Controls/Definitions/General/PxFocusableView.h"

#include <Plexa/Tabs.h>
#include <Plexa/ThemeTabs.h>

#include <vector>

class PxTabbedView : public PxFocusableView {
public:
    /// The accessibility identifier of the pane; those of the tabs are their numbers.
    static constexpr UInt64 kPaneIdentifier = 0xFFFFFFFF;

    explicit PxTabbedView(PxObjectRef inRef);
    static KyStringRef GetClassID();

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;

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

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindTabs }; }
    UInt32 GetBehaviors() override;
    bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart) override;
    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart) override;
    OSStatus GetAutoToggleValueSelf(ControlPartCode inPart, SInt32* outValue) override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void HiliteChangedSelf(ControlPartCode inOldPart, ControlPartCode inNewPart) override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override { InvalidateSizeCaches(); }
    void ValueFieldChangedSelf() override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool ApplyBackgroundSelf(SInt16 inDepth, bool inIsColor, DwContextRef inContext) override;
    bool ApplyTextColorSelf(DwContextRef inContext, bool inIsActive) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    bool AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef inEvent) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override;
    void SizeChangedSelf(ControlSize) override { HandleTabSizing(); }
    void SubviewAddedSelf(PxView* inSubview) override;
    void SubviewRemovedSelf(PxView* inSubview) override;

private:
    struct TabEntry {
        ControlButtonContentInfo spec {};
        LoadedContent loaded; ///< An icon suite once it is first needed; a retained icon or image at once.
        SInt16 hilite = kControlNoPart;
        Ref<KyStringRef> name;
        Rect rect {};
        UInt64 rectGeneration = 0; ///< The rectangle holds while this is the view's size generation.
    };

    /// The window's port has the font of the names until the end of the scope, and the entries follow the
    /// maximum. Nested ones leave the port with the font that the inner one found.
    class [[nodiscard]] Measuring {
    public:
        explicit Measuring(PxTabbedView& inView);
        Measuring(const Measuring&) = delete;
        ~Measuring();

        ThemeFontID font = kThemeSystemFont;

    private:
        const SavedPort fSavedPort;
    };

    static OSStatus SubviewAccessibilityEventHandler(EventHandlerCallRef, EventRef inEvent, void* inTabs);

    OSStatus InitializeCommon(ControlSize inSize);
    void HandleTabSizing();
    void InvalidateSizeCaches();
    /// Makes as many entries as the maximum asks, within what a part code can name.
    bool SyncTabCount(SInt32 inMaximum);
    /// The maximum is the authority for the number of tabs.
    void SyncWithMaximum();
    /// memFullErr, with the tab as it was, when memory is too short to copy the name.
    OSStatus SetTabEntry(
        ControlPartCode inTab, const ControlButtonContentInfo& inContent, SInt16 inHilite, KyStringRef inName);
    /// Stores a tab's entry without laying the tabs out again; false for a tab that does not exist.
    bool StoreTabEntry(
        ControlPartCode inTab, const ControlButtonContentInfo& inContent, SInt16 inHilite, KyStringRef inName);
    void SetTabEntryImage(ControlPartCode inTab, const ControlButtonContentInfo& inContent);
    TabEntry* EntryOf(ControlPartCode inTab);
    LoadedContent& LoadTabEntryContents(TabEntry& ioEntry);
    OSStatus GetTabInfo(ControlPartCode inTab, Size inSize, Size* outSize, void* outBuffer);
    OSStatus SetTabInfo(ControlPartCode inTab, Size inSize, const void* inData);

    bool IsVertical() const
    {
        return fTabDirection == kControlTabDirectionEast || fTabDirection == kControlTabDirectionWest;
    }
    bool IsValidTabIndex(SInt32 inTab) const { return inTab >= 1 && inTab <= fNumTabs; }
    PxThemeTabSize GetThemeTabSize() const;
    ThemeDrawState CalculateThemeDrawState(ControlPartCode inTab);
    static bool TabHasIcon(const TabEntry& inEntry);
    /// The width of a tab's name; false, with the width 0, when the theme could not measure it.
    static bool MeasureName(const TabEntry& inEntry, ThemeFontID inFont, ThemeDrawState inState, SInt16& outWidth);
    /// The length of the row; outMeasured is false when a name could not be measured, and the length is not kept.
    SInt16 GetTotalTabsWidth(ThemeFontID inFont, bool& outMeasured);
    Rect GetTabRect(ControlPartCode inTab, ThemeFontID inFont);
    PxRect GetTabPxRect(ControlPartCode inTab, ThemeFontID inFont) { return ToPxRect(GetTabRect(inTab, inFont)); }
    PxRect GetTabPaneRect();
    PxRect GetTabAreaRect(ThemeFontID inFont);
    PxThemeTabDrawInfo DecodeTabInfo(ControlPartCode inTab);
    /// Where the tab is hit. An empty shape when the theme has none.
    OSStatus GetTabHitShape(ControlPartCode inTab, ThemeFontID inFont, Shape& outShape);
    OSStatus GetContentRect(Rect& outRect);
    ControlPartCode GetNextTabFocus(SInt32 inStart, bool inFocusingUp) const;

    void DrawPane(const PxRect& inPane, ThemeDrawState inState, UInt32 inVersion, PxThemeOrientation inOrientation,
        DwContextRef inContext);
    void DrawOneTab(ControlPartCode inTab, DwContextRef inContext, ThemeFontID inFont);
    void DrawTabContents(ControlPartCode inTab, TabEntry& ioEntry, const PxThemeTabDrawInfo& inInfo,
        const PxRect& inLabel, ThemeFontID inFont, DwContextRef inContext);
    void DrawTabIcon(TabEntry& ioEntry, const PxThemeTabDrawInfo& inInfo, const PxRect& inLabel, bool inNamed,
        PxRect& ioText, DwContextRef inContext);
    void DrawTabName(ControlPartCode inTab, KyStringRef inName, const PxThemeTabDrawInfo& inInfo, const PxRect& inText,
        ThemeFontID inFont, DwContextRef inContext);

    Ref<AXUIElementRef> ElementFor(UInt64 inIdentifier) const;
    OSStatus GetTabAttribute(ControlPartCode inTab, UInt32 inAttributeID, EventRef ioEvent);
    OSStatus GetPaneAttribute(UInt32 inAttributeID, EventRef ioEvent);
    OSStatus GetViewAttribute(UInt32 inAttributeID, EventRef ioEvent);
    /// The window and top element are those of the view itself.
    OSStatus AnswerWindowOfView(UInt32 inAttributeID, EventRef ioEvent);
    bool IsKnownIdentifier(UInt64 inIdentifier) const;

    UInt16 fNumTabs = 0;
    std::vector<TabEntry> fTabInfo;
    SInt16 fTabHeight = 0;
    SInt16 fTabCapWidth = 0;
    SInt16 fTabDirection = kControlTabDirectionNorth;
    ControlFontStyleRec fStyle {};
    std::optional<PxRect> fTabPaneRectCache;
    SInt16 fTotalTabsWidthCache = 0;
    /// Raised to drop every tab's rectangle at once, so that a change to one tab costs no walk over all of them.
    UInt64 fSizeGeneration = 1;
    SInt32 fLastKnownMaximum = 0;
    bool fTabbedViewIsInitializingFromArchive = false;
};
