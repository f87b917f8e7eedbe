// One button of a title bar: close, collapse, zoom or toolbar.
#pragma once

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventOwners.h"

/// Each is a Boolean, and write only.
enum : OSType {
    kWindowButtonMetalTag = 'metl',
    kWindowButtonRolloverTag = 'roll',
    // The frame view sets this through SetViewData while it builds a palette's button, before the
    // button is handed to its parent.
    kWindowButtonInPaletteTag = 'pltt',
};

// A title bar widget that PxWindowFrameView creates, sizes, shows and removes as its window's
// attributes change. The frame picks the kind in Create and passes later state through setters or
// the write-only tags above.
class PxWindowButtonView : public PxView {
public:
    explicit PxWindowButtonView(PxObjectRef inRef);

    static KyStringRef GetClassID();
    static OSStatus Create(UInt32 inKind, ControlRef* outControl);

    void SetMetal(bool inMetal);
    void SetRollover(bool inRollover);

    OSStatus Initialize(EventRef inEvent) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    KyStringRef GetAccessibleSubRoleSelf(UInt64 inIdentifier) override;

    ControlKind GetKindSelf() override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    bool ControlHitSelf(ControlRef inControl, ControlPartCode inPart, UInt32 inModifiers) override;
    bool GetClickActivationSelf(EventRef inEvent, ClickActivationResult* outResult) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    // The frame asks its buttons for normal, small and mini, so this has to allow sizes that the
    // title view, limited to normal and small, turns down.
    bool IsSizeAllowedSelf(ControlSize inSize) override;
    // The argument is ignored: a size held for the old control size is stale whatever the new one
    // is.
    void SizeChangedSelf(ControlSize) override { fOptimalSize.reset(); }

private:
    // Static because an event handler is a plain function pointer; the object comes back through
    // the untyped last argument.
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inView);

    void WatchWindow(WindowRef inWindow);
    bool IsCloseButton(UInt64 inIdentifier = 0) const;
    bool ShowsModified() const;
    ThemeDrawState GetDrawState() const;
    Ref<DwImageRef> CreateImage() const;
    OSStatus SendWindowEvent(UInt32 inKind, UInt32 inModifiers);

    UInt32 fKind = 0;
    // Empty means that no size is held and the next query has to work it out.
    std::optional<PxSize> fOptimalSize;
    bool fRollover = false;
    bool fInPalette = false;
    bool fMetal = false;
    // Declared last, so it is the first member destroyed, while the other fields still exist.
    OwnedEventHandler fHandlerRef;
};
