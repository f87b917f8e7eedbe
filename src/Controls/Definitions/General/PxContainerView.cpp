// The plainest view: it holds others and draws nothing. A window without a frame view has one as its root.

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "TBObjects/PxDebugLog.h"

#include <Plexa/Private/ContainerViewPrivate.h>
#include <Plexa/PxObject.h>

namespace {

// Supplies a view that only holds subviews, and two calls that create it. _PxContainerViewCreate
// makes it with the given bounds; _PxWindowViewCreate builds on that call with empty bounds and
// then turns the result into a root view that accessibility ignores.
constexpr OSType kControlKindContainer = 'cont';

class PxContainerView : public PxView {
public:
    using PxView::PxView;

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<PxContainerView, PxView>(KYSTR("orvel.pxcontainerview"));
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindContainer }; }
    UInt32 GetBehaviors() override
    {
        // Adds to the behaviours of the base class, so those stay in force.
        return PxView::GetBehaviors() | kPxViewAllowsSubviews | kPxViewIsMadeForCompositing;
    }
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("Container\n");
        PxView::PrintDebugInfo(ioLog);
    }
};

}

OSStatus _PxContainerViewCreate(const Rect* inBounds, ControlRef* outView)
try {
    PX_REQUIRE(outView != NULL, nullptr, paramErr);
    Ref<EventRef> event;
    PX_PROPAGATE(CreateControlConstructEvent(nullptr, inBounds, nullptr, event.Out()));
    // Starts as null, because the result is stored in outView before the status is returned.
    PxObjectRef object = nullptr;
    const OSStatus status = CreateObjectOfOwnClass(PxContainerView::GetClassID(), event, &object);
    *outView = reinterpret_cast<ControlRef>(object);
    return status;
}
PX_CATCH(memFullErr)

OSStatus _PxWindowViewCreate(WindowRef inWindow, ControlRef* outView)
try {
    const Rect bounds {};
    // A failure returns here, before the new view is looked up and changed.
    PX_PROPAGATE(_PxContainerViewCreate(&bounds, outView));
    PxView* const view = PxView::FindPxView(*outView);
    // The window is optional; the view becomes a root either way.
    if (inWindow != nullptr)
        view->SetWindowRef(inWindow);
    view->SetIsRoot(true);
    view->SetAccessibilityIgnored(true);
    return noErr;
}
PX_CATCH(memFullErr)
