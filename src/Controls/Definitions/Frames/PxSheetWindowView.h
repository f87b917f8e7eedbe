// The root view of a sheet: its content and, when it can be resized, a grow box.
#pragma once

#include "Controls/Definitions/Frames/FrameViewSupport.h"

class PxSheetWindowView : public PxView {
public:
    explicit PxSheetWindowView(PxObjectRef inRef);

    static KyStringRef GetClassID();
    static OSStatus Create(ControlRef* outControl);

    OSStatus Initialize(EventRef inEvent) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    ControlKind GetKindSelf() override;
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kControlSupportsEmbedding; }
    bool LayoutChildrenSelf() override;
    void BoundsChangedSelf(OptionBits inChanges, const PxRect& inOldFrame, const PxRect& inNewFrame) override;
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;

private:
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inView);

    void UpdateGrowBox();
    OSStatus GetGrowImageRegion(const Rect& inGlobalPortRect, RgnHandle ioRegion);

    ChildView<PxContentView> fContent;
    ChildView<PxGrowBoxView> fGrowBox;
    OwnedEventHandler fHandler;
};
