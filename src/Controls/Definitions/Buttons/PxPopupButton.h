// The pop-up button: it shows the chosen item of a menu, and opens that menu when it is clicked.
#pragma once

#include "Controls/Definitions/Buttons/PxThemeButton.h"

#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/PopupButton.h>
#include <Plexa/Private/MenusPrivate.h>

/// The width of the arrow part of a button of the usual height or taller.
constexpr SInt16 kWidePopupArrowWidth = 22;

class PxPopupButton : public PxThemeButton {
public:
    enum GroupStyle : OSType {
        kNoGroup = 'none',
        kPrimaryGroup = 'prim',
        kSecondaryGroup = 'seco'
    };

    explicit PxPopupButton(PxObjectRef inRef);
    ~PxPopupButton() override;
    static KyStringRef GetClassID();

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    UInt32 GetBehaviors() override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override
    {
        return IsNormalSmallOrMini(inSize) || inSize == kControlSizeAuto;
    }

    // Layout and drawing (PopupButtonDrawing.cpp)
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect& inNewFrame) override;
    void TitleChangedSelf() override;
    void SizeChangedSelf(ControlSize) override { InvalidateLayout(); }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;
    bool ApplyBackgroundSelf(SInt16, bool, DwContextRef inContext) override;

    // Tracking and accessibility (PopupButtonTracking.cpp)
    bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32, ControlPartCode* outPart) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    bool AcceptTextInputSelf(UniChar inChar, UInt32, EventRef) override;
    KyStringRef GetAccessibleRoleSelf(UInt64) override { return GetRole(); }
    OSStatus GetAccessibleChildrenSelf(UInt64 inID, KyMutableArrayRef ioChildren) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inID, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inID, KyStringRef inName, UInt32 inWhich, EventRef ioEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inID, KyStringRef inName, UInt32 inWhich, Boolean* outSettable) override;

private:
    struct Layout {
        PxRect label, button, buttonAndLabel, groupFrame;
    };

    /// Gives the port the button's font, and has menus follow it, until the end of the scope.
    class [[nodiscard]] PopupFont : public ControlText {
    public:
        PopupFont(const PxPopupButton& inButton, Purpose inPurpose);
        ~PopupFont() { _SetDefaultMenuFont(&fSavedMenuFont); }

    private:
        MenuFontSpec fSavedMenuFont {};
    };

    KyStringRef GetRole() override { return KYSTR("AXPopUpButton"); }
    PxThemeButtonDrawInfo GetThemeButtonDrawInfo() override;
    bool IsGroupBox() const { return fGroupStyle != kNoGroup; }
    /// Bounds upside down, which one application gives and expects to see nothing drawn for.
    bool HasInvertedBounds() const;
    MenuItemIndex CurrentItem() const { return fMenu != nullptr && GetValue() > 0 ? LowHalf(GetValue()) : 0; }

    OSStatus InitializeCommon(bool inVariableWidth);
    OSStatus AcquirePopupMenuRef();
    void DropMenu();
    void BindMenu(MenuRef inMenu, bool inOwned);
    void SetMenuRefMember(MenuRef inMenu);
    void InvalidateLayout();
    void InvalidateLayoutAndMenu();

    const Layout& LayoutIfNecessary();
    /// The button's background with the title beside it; memFullErr when memory is short for either or both.
    OSStatus AnswerPlainStructure(RgnHandle ioRegion, PxShapeRef* outShape);
    void LayOutInGroup(Layout& ioLayout, PxSize inSize, float inBaseline) const;
    PxSize GetOptimalSizeInternal(float* outBaseline);
    SInt32 AdjustToMinimumHeight(SInt32 inHeight, SInt32 inIconHeight, ThemeFontID inFont) const;
    SInt16 GetMenuWidthSmartRecalc() const;
    void AlignText(ControlText& ioText) const;
    void ApplyFontOfCurrentItem(ControlText& ioText) const;
    void DrawButtonContents(const PxRect& inLabel, ControlText& ioText, DwContextRef inContext);

    ControlPartCode TrackSelfCommon();
    MenuItemIndex TrackMenu();

    Ref<MenuRef> fMenu;
    Owned<MenuRef, DisposeMenu> fOwnedMenu; ///< Read from the resource or an archive, or handed over.
    MenuID fMenuID = 0;
    MenuID fMenuResID = 0;
    ControlFontStyleRec fFontStyle {};
    OSType fGroupStyle = kNoGroup;
    Style fLabelStyle = 0;
    SInt16 fLabelWidth = 0;
    SInt16 fLabelJust = 0;
    SInt16 fExtraHeight = 0;
    SInt16 fIndicatorWidth = kWidePopupArrowWidth;
    std::optional<Layout> fLayout;
    bool fIsFixedWidth = true;
    bool fChecksCurrent = true;
    bool fMeasuresLabel = true;
    bool fMenuIsOpen = false;
};
