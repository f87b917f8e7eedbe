// The base classes of the views that show a menu's items.
#pragma once

#include "Controls/Source/PxViewInternal.h"
#include "TBObjects/PxDebugLog.h"

#include <Platform/Platform.h>
#include <Plexa/Private/Private.h>

/// What tracking knows when it asks where a menu's window goes.
struct MenuFrameRequest {
    ThemeMenuType menuType;
    PxViewRef frameView;
    PxRect parentItemBounds; ///< Of the title or the parent item; for a pop-up, its location.
    GDHandle device;
    PxRect available;
    OptionBits options;
    MenuItemIndex popUpItem;
    PxRect exclusion;
};

class PxBaseMenuView : public PxView {
public:
    explicit PxBaseMenuView(PxObjectRef inRef);

    MenuRef GetMenu() const { return fMenu; }

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus HandleEvent(EventHandlerCallRef inCall, EventRef inEvent) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    void ScrollToLocationSelf(const PxPoint& inLocation) override;

    virtual OSStatus CreateFrameViewSelf(EventRef, PxViewRef*) { return eventNotHandledErr; }
    virtual OSStatus GetFrameBoundsSelf(const MenuFrameRequest&, UInt32*, PxRect*, PxPoint*)
    {
        return eventNotHandledErr;
    }
    virtual void AdjustFrameBoundsForScrollSelf(const PxPoint&, PxPoint*, const PxRect&) { }

protected:
    MenuRef fMenu = nullptr;

private:
    OSStatus AnswerFrameBounds(EventRef ioEvent);
};

class PxMenuView : public PxBaseMenuView {
public:
    using PxBaseMenuView::PxBaseMenuView;

    static KyStringRef GetClassID();

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus ClickSelf(EventRef) override { return paramErr; }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kKind }; }
    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart) override;
    bool ControlHitSelf(ControlRef inControl, ControlPartCode, UInt32) override { return inControl == GetControlRef(); }
    OSStatus CreateFrameViewSelf(EventRef inInitEvent, PxViewRef* outView) override;
    OSStatus GetFrameBoundsSelf(
        const MenuFrameRequest& inRequest, UInt32* ioDirection, PxRect* outBounds, PxPoint* outOrigin) override;
    void AdjustFrameBoundsForScrollSelf(
        const PxPoint& inPreviousOrigin, PxPoint* ioOrigin, const PxRect& inAvailable) override;

private:
    static constexpr OSType kKind = 'menu';
};

/// The menu's type, callout and so on, as the theme wants them.
_PxThemeMenuDrawInfo MenuDrawInfoOf(MenuRef inMenu);
ThemeMenuItemType ItemBackgroundOf(ThemeMenuType inMenuType);

/// How much of the frame at this edge is the callout.
float CalloutHeightAt(MenuRef inMenu, MenuCalloutLocation inEdge);
