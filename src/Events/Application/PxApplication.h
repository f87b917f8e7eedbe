// The application object: the last target of every chain, and the keeper of whether the application is active.
#pragma once

#include "Events/EventOwners.h"
#include "TBObjects/PxObjectInternal.h"

#include <Plexa/Private/EventRoutingPrivate.h>

class PxApplication final : public PxObject {
public:
    explicit PxApplication(PxObjectRef inRef);
    ~PxApplication() override;

    static KyStringRef GetClassID();
    /// Both make the object on first use, and give null when that fails.
    static PxObjectRef GetApplication();
    static PxApplication* GetAppObject();

    static UInt32 GetNextTransactionID();

    static bool CanWindowBeActivated(WindowRef inWindow);
    static WindowRef GetMainWindow();
    /// Tells accessibility clients when the main window is another than before.
    static void PossibleMainWindowChange();
    static bool IsUIEnhancedForAX();

    bool IsSuspended() const { return fSuspended; }
    bool IsNonForeground() const { return fNotFrontUI; }
    WindowRef GetWindowToActivate() const;
    void SetWindowToActivate(WindowRef inWindow);

    void BeginModalState();
    void EndModalState();

    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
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

private:
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inApplication);
    static void EventObserver(EventLoopObserverTime inActivity, EventRef inEvent, void* inApplication);
    void Forget();

    OSStatus HandleApplicationEvent(EventRef ioEvent);
    void HandleWindowShown(EventRef inEvent);

    void Activate(EventRef inEvent, WindowRef inClickedWindow);
    void Deactivate(EventRef inEvent);
    void DeactivateFrontWindow();
    void BeginNonActiveMenuBar(bool inWatchFrontSwitch);
    void EndNonActiveMenuBar();
    void CheckMenuBarOwner();
    void FrontUILost();

    OwnedEventHandler fHandlerRef;
    bool fSuspended = true;
    bool fNotFrontUI = true;
    bool fUIEnhancedForAX = false;
    WindowRef fWindowToActivate = nullptr;
    OwnedEventHandler fWindowToActivateHandler;
    AppModalStateRef fModalState = nullptr;
    OwnedEventHandler fFrontChangedHandler;
    OwnedEventTimer fFrontChangedTimer;
};

/// Another process has taken the key focus, or has given it back.
void KeyFocusRemoved(bool inThiefLostFocus);
void KeyFocusReturned();

/// Names an activation event whose leaving the queue is to mean nothing; null ends that.
void SetAppEventToIgnore(EventRef inEvent);
