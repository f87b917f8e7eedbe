// The root view of the menu bar's window, which the bar view fills.

#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Menus/Source/Bar/PxMenuBarView.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "Windows/Definitions/StandardDefinitions.h"

#include <Plexa/PxObject.h>
#include <Plexa/Views.h>

namespace {

// Hosts a single PxMenuBarView as its content and keeps that child the size of its own bounds.
// Initialize builds the child, gives it the window content ID and adds it as a subview. After
// that, BoundsChangedSelf moves the port with the frame and, on a change of size, starts the
// layout that ends in stretching the child.
class PxMenuBarFrameView : public PxView {
public:
    explicit PxMenuBarFrameView(PxObjectRef inRef)
        : PxView(inRef)
    {
        SetAccessibilityIgnored(true);
        SetFeatures(GetFeatures() | kPxViewAllowsSubviews);
    }

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<PxMenuBarFrameView, PxView>(KYSTR("orvel.PxMenuBarFrameView"));
    }

    OSStatus Initialize(EventRef inEvent) override
    {
        PX_PROPAGATE(PxView::Initialize(inEvent));
        PxViewRef content = nullptr;
        // With neither bounds nor a root menu passed, the child starts with an empty rectangle and
        // gets its real size from LayoutChildrenSelf.
        PX_TRY(PxMenuBarView::Create(nullptr, nullptr, &content),
            "exception_PxMenuBarFrameViewInitialize_CantCreateContent");
        fContent = ChildView(FindPxView(content));
        fContent->SetID(kPxViewWindowContentID);
        AddSubView(fContent.Get());
        fContent->Show(false);
        return noErr;
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxMenuBarFrameView\n");
        PxView::PrintDebugInfo(ioLog);
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kKind }; }

    bool LayoutChildrenSelf() override
    {
        // The child is missing until Initialize has stored it, and a layout may come before that.
        if (fContent)
            fContent->SetFrame(GetBounds());
        return true;
    }

    void BoundsChangedSelf(OptionBits inChanges, const PxRect&, const PxRect&) override
    {
        const auto [origin, size] = GetFrame();
        if (const GrafPtr port = GetSkPort())
            PlexkitSetPortLocationAndSize(port, ToCoordinate(origin.x), ToCoordinate(origin.y),
                ToCoordinate(size.width), ToCoordinate(size.height));
        // A move alone needs no layout, because the child's frame is taken from the bounds and not
        // from this view's position.
        if (inChanges & kControlBoundsChangeSizeChanged)
            LayoutChildren();
    }

private:
    static constexpr OSType kKind = 'mbfr';

    ChildView<PxView> fContent;
};

}

PX_BUILT_IN_CLASS(_PxMenuBarFrameViewRegisterClass, PxMenuBarFrameView)

OSStatus CreateMenuBarFrameView(ControlRef* outView)
{
    return CreateObjectOfOwnClass(PxMenuBarFrameView::GetClassID(), nullptr, reinterpret_cast<PxObjectRef*>(outView));
}
