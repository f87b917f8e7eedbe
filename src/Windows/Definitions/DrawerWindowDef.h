// The definition of a drawer: the state that the drawer calls keep, and the answers that depend on the parent.
#pragma once

#include "Windows/Definitions/PxViewWrapperDef.h"

#include <Plexa/ThemeWindows.h>
#include <Plexa/WindowTransitions.h>

using WindowEdge = OptionBits;

class DrawerWindowDef : public PxViewWrapperDef {
public:
    using PxViewWrapperDef::PxViewWrapperDef;
    ~DrawerWindowDef() override;

    static KyStringRef GetClassID();

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus HandleEvent(EventHandlerCallRef inCall, EventRef inEvent) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    bool ShouldRecalcRegionsSelf(const Rect* inOldBounds, const Rect* inNewBounds) override;
    virtual ThemeWindowType GetWindowFlavor() { return kThemeDrawerWindow; }

    WindowEdge GetPreferredEdge() const { return fPreferredEdge; }
    void SetPreferredEdge(WindowEdge inEdge) { fPreferredEdge = inEdge; }
    WindowEdge GetCurrentEdge() const { return fCurrentEdge; }
    void SetCurrentEdge(WindowEdge inEdge) { fCurrentEdge = inEdge; }
    /// Whether the current edge is the left or the right one.
    bool IsHorizontal() const;

    WindowRef GetParent() const { return fParent; }
    /// Also tells the frame view, which the two below do not.
    void SetParent(WindowRef inParent);
    WindowRef _GetParent() const { return fParent; }
    void _SetParent(WindowRef inParent) { fParent = inParent; }

    float GetLeadingOffset() const { return fLeadingOffset; }
    void SetLeadingOffset(float inOffset) { fLeadingOffset = inOffset; }
    float GetTrailingOffset() const { return fTrailingOffset; }
    void SetTrailingOffset(float inOffset) { fTrailingOffset = inOffset; }
    WindowDrawerState GetDrawerState() const { return fDrawerState; }
    void SetDrawerState(WindowDrawerState inState) { fDrawerState = inState; }
    /// The handler on the drawer's own target is removed with the drawer, that on the parent's by detaching.
    EventHandlerRef GetHandler() const { return fHandler; }
    void SetHandler(EventHandlerRef inHandler) { fHandler = inHandler; }
    EventHandlerRef GetParentHandler() const { return fParentHandler; }
    void SetParentHandler(EventHandlerRef inHandler) { fParentHandler = inHandler; }
    bool GetKeepVisible() const { return fKeepVisible; }
    void SetKeepVisible(bool inKeepVisible) { fKeepVisible = inKeepVisible; }
    /// Whether the drawer is being resized together with its parent.
    bool IsResizing() const { return fResizing; }
    void SetResizing(bool inResizing) { fResizing = inResizing; }

protected:
    WindowDefPartCode HitSelf(Point inGlobalPoint) override;
    OSStatus GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect) override;
    UInt32 GetGrowSides(Point inGlobalPoint) override;

private:
    static constexpr bool sClipDrawerRegion = true;

    void CutAwayBeyondParent(RgnHandle ioRegion);

    WindowEdge fPreferredEdge = kWindowEdgeDefault;
    WindowEdge fCurrentEdge = kWindowEdgeDefault;
    WindowRef fParent = nullptr;
    float fLeadingOffset = 0;
    float fTrailingOffset = 0;
    WindowDrawerState fDrawerState = kWindowDrawerClosed;
    EventHandlerRef fHandler = nullptr;
    EventHandlerRef fParentHandler = nullptr;
    bool fKeepVisible = false;
    bool fResizing = false;
};
