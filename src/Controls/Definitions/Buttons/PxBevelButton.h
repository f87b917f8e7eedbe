// The bevel button: a graphic and a title that push, toggle or stick, with or without a menu.
#pragma once

#include "Controls/Definitions/Buttons/PxThemeButton.h"
#include "Controls/Definitions/Buttons/ViewContent.h"

#include <Plexa/BevelButton.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>

// Keeps the state of a button whose click behaviour, content and optional menu are chosen by its
// client. The state comes from a creation event or an archive, and both paths finish in
// InitializeCommon, which finds the menu and sets the value range. Later changes arrive as tagged
// data in SetDataSelf, which limits values and drops cached sizes. Layout, drawing, tracking and
// accessibility then work from the same members, so a menu or behaviour must be in place before
// they are asked about it.
class PxBevelButton : public PxThemeButton {
public:
    explicit PxBevelButton(PxObjectRef inRef);
    static KyStringRef GetClassID();

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    UInt32 GetBehaviors() override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    // Dropping the cached size is enough: an empty fLabelSize means that the title has yet to be
    // measured.
    void TitleChangedSelf() override { fLabelSize.reset(); }

    // Layout and drawing (BevelButtonDrawing.cpp)
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override;
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;

    // Tracking (BevelButtonTracking.cpp)
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart) override;
    OSStatus GetAutoToggleValueSelf(ControlPartCode inPart, SInt32* outValue) override;
    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;

private:
    KyStringRef GetRole() override;
    PxThemeButtonDrawInfo GetThemeButtonDrawInfo() override { return MakeDrawInfo(fBevelType); }
    bool Toggles() const { return (fBehavior & kControlBehaviorToggles) != 0; }
    bool IsSticky() const { return (fBehavior & kControlBehaviorSticky) != 0; }
    bool TracksItself() const { return fMenuRef != nullptr || IsSticky(); }
    /// A menu of one current item: one that commands keeps none, and one of many values is marked by its client.
    bool IsSingleValueMenu() const { return !fMultiValueMenu && !fIsCommandMenu; }

    void InitializeCommon();
    void AttachMenu(MenuRef inMenu, bool inOwned);
    void SetTextPlacement(ControlButtonTextPlacement inPlacement);
    void SetMultiValueMenu(bool inMultiValue);

    ControlButtonTextPlacement GetButtonTextPlacement() const;
    PxSize RoomForTitle(PxSize inTitle) const;
    PxSize GetOptimalIconSize(PxSize inRoom);
    PxRect GetGraphicRect(const PxRect& inContent, PxSize inTitle);
    PxRect GetTextRect(const PxRect& inContent, const PxRect& inGraphic, PxSize inTitle) const;
    void DrawGraphic(const PxRect& inArea, DwContextRef inContext);
    void DrawTextContents(PxRect inArea, ControlText& ioText, DwContextRef inContext);
    void DrawMenuArrow(const PxRect& inLabel, ThemeDrawState inState, DwContextRef inContext) const;

    ControlPartCode TrackPress(PxPoint inWhere, ControlActionUPP inAction, UInt32 inMenuDelay);
    ControlPartCode TrackMenu();
    Point CalcMenuPoint(MenuItemIndex* outItem);

    ContentData fContent;
    // The menu in use, whoever owns it; null means that the button has none.
    Ref<MenuRef> fMenuRef;
    // Either null or the same menu as fMenuRef. It is declared after fMenuRef and so destroyed
    // first: the menu is disposed of while the other reference is still held.
    Owned<MenuRef, DisposeMenu> fOwnedMenu;
    // With a nonzero ID, InitializeCommon looks the menu up and Encode stores the ID in place of
    // the menu.
    MenuID fMenuID = 0;
    MenuID fLastMenuID = 0;
    // An item number counted from 1; 0 stands for no current item.
    SInt16 fMenuValue = 0;
    // Counted in ticks.
    SInt16 fMenuDelay = 0;
    ControlButtonTextAlignment fTextAlignment = kControlBevelButtonAlignTextCenter;
    ControlButtonTextPlacement fTextPlacement = kControlBevelButtonPlaceNormally;
    ControlButtonGraphicAlignment fGraphicAlignment = kControlBevelButtonAlignCenter;
    SInt16 fTextOffset = 0;
    Point fGraphicOffset {};
    ThemeButtonKind fBevelType = kThemeBevelButton;
    // Initialize leaves just the toggle and sticky bits here and keeps the offset bit in
    // fOffsetContents.
    ControlBevelButtonBehavior fBehavior = kControlBehaviorPushbutton;
    ControlFontStyleRec fStyle {};
    IconTransformType fTransform = kTransformNone;
    // Empty until measured, and emptied again when the title or the font style changes.
    std::optional<PxSize> fLabelSize;
    // Belongs to the current content, so setting new content through the data tag empties it.
    std::optional<UInt32> fIconStats;
    bool fMenuOnRight = false;
    bool fOffsetContents = false;
    bool fMultiValueMenu = false;
    bool fCenterPopupGlyph = false;
    bool fIsCommandMenu = false;
    bool fForceScaledIcons = false;
    bool fMenuVisible = false;
};
