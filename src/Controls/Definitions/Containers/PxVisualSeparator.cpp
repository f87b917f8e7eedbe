// The separator: the theme's line through its bounds, drawn again when its state changes.

#include "Controls/Definitions/Containers/PassiveView.h"
#include "Support/CallGuard.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Separator.h>
#include <Plexa/ThemeElements.h>

namespace {

// Registers a passive view class for a theme-drawn line and creates controls of it. Both entry
// points at the end reach the class through GetClassID, so creating a control needs no separate
// registration call first. The view has no fields of its own: each draw takes the bounds and the
// state afresh from the control.
class PxVisualSeparator : public PxPassiveView {
public:
    explicit PxVisualSeparator(PxObjectRef inRef)
        : PxPassiveView(inRef, "PxVisualSeparator")
    {
        // The line is drawn in a state that follows activation and enabling, so a change of either
        // has to invalidate the view, or the old look would stay on screen.
        ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling, 0);
    }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxVisualSeparator, PxView>(
            KYSTR("orvel.PxVisualSeparator"), "PxVisualSeparator");
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxVisualSeparator\n");
        PxView::PrintDebugInfo(ioLog);
    }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindSeparator }; }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;
};

void PxVisualSeparator::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const PxRect bounds = GetBounds();
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE_AS(context.Get() != nullptr, "context != NULL", "CantCreateDrawContext");
    // Erasing has to come before the theme draws, as it covers the same bounds and would wipe the
    // line out afterwards.
    EraseBehindPortBasedView(*this, bounds);
    const PxThemeSeparatorDrawInfo info { 0, CalculateThemeDrawStateForControl(GetControlRef(), kControlNoPart) };
    PX_VERIFY_AS(PxThemeDrawSeparator(&bounds, &info, context, kPxThemeOrientationNormal),
        "PxThemeDrawSeparator( &r, &drawInfo, context, kPxThemeOrientationNormal ) == 0 ");
}

}

KyStringRef _PxVisualSeparatorRegisterClass()
try {
    return PxVisualSeparator::GetClassID();
}
PX_CATCH(nullptr)

OSStatus CreateSeparatorControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl)
try {
    return ControlBuilder(inWindow, inBounds).Create(PxVisualSeparator::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
