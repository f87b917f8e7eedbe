// The clip view: a content view that shows a part of its subviews and scrolls them by moving its bounds origin,
// for a scroll view to host. What it scrolls over is the rectangle that holds all of its subviews.

#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Controls/Definitions/Frames/PxContentView.h"
#include "Controls/Definitions/StandardControl.h"
#include "Support/CallGuard.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/ContainerViewPrivate.h>

#include <algorithm>

namespace {

constexpr OSType kControlKindClipView = 'clip';
constexpr ControlPartCode kClipViewPart = 1;
constexpr PxSize kLineSize { 5, 5 };

class PxClipView : public PxContentView {
public:
    explicit PxClipView(PxObjectRef inRef)
        : PxContentView(inRef)
    {
        ActivateInterface(kSubviewTracking);
        ActivateInterface(kScrollable);
    }
    // The class is made by its own creation call, and is no class of the lazy table.
    static KyStringRef GetClassID() { return RegisteredClassID<PxClipView, PxContentView>(KYSTR("orvel.PxClipView")); }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxClipView\n");
        PxView::PrintDebugInfo(ioLog);
    }
    OSStatus Initialize(EventRef inEvent) override
    {
        PX_TRY_AS(PxView::Initialize(inEvent), "err == 0 ", "CantInitBaseClass");
        return noErr;
    }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindClipView }; }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        return PartIfInBounds(*this, inPoint, kClipViewPart);
    }
    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override
    {
        StoreIfWanted(outMinimum, PxSize {});
        StoreIfWanted(outMaximum, GetSubviewExtents().size);
        return true;
    }
    void ScrollToLocationSelf(const PxPoint& inLocation) override
    {
        SetBoundsOrigin(inLocation.x, inLocation.y);
        ReshapeStructure();
    }
    bool GetScrollingInfoSelf(
        PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin) override
    {
        StoreIfWanted(outImageSize, GetSubviewExtents().size);
        StoreIfWanted(outViewSize, GetFrame().size);
        StoreIfWanted(outLineSize, kLineSize);
        StoreIfWanted(outOrigin, GetBoundsOrigin());
        return true;
    }
    void SubviewAddedSelf(PxView*) override { NotifyScrollableInfoChanged(); }
    void SubviewRemovedSelf(PxView*) override { NotifyScrollableInfoChanged(); }

private:
    /// The smallest rectangle that holds the frames of all the subviews; empty without any.
    PxRect GetSubviewExtents() const
    {
        const PxView* subview = GetFirstSubview();
        if (subview == nullptr)
            return {};
        const PxRect first = subview->GetFrame();
        float left = DwRectGetMinX(first), top = DwRectGetMinY(first);
        float right = DwRectGetMaxX(first), bottom = DwRectGetMaxY(first);
        for (subview = subview->GetNextView(); subview != nullptr; subview = subview->GetNextView()) {
            const PxRect frame = subview->GetFrame();
            left = std::min(left, DwRectGetMinX(frame));
            top = std::min(top, DwRectGetMinY(frame));
            right = std::max(right, DwRectGetMaxX(frame));
            bottom = std::max(bottom, DwRectGetMaxY(frame));
        }
        return { { left, top }, { right - left, bottom - top } };
    }
};

}

PX_BUILT_IN_CLASS(_PxClipViewRegisterClass, PxClipView)

OSStatus _PxClipViewCreate(ControlRef* outControl)
try {
    PX_REQUIRE_AS(outControl != nullptr, "outControl != NULL", "InvalidOutput", OSStatus { paramErr });
    return CreateFrameView(PxClipView::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
