// The placard: the theme's panel over the whole bounds, whose content lies 3 points inside its edges.

#include "Controls/Definitions/Containers/PassiveView.h"
#include "Support/CallGuard.h"

#include <Plexa/Placard.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/ThemeElements.h>

namespace {

// Draws a themed panel over its bounds and lets other controls sit on it. The class supplies what
// the base view asks for: its kind, behaviors, regions and drawing, and the background and text
// colour for what is embedded in it. It keeps no state of its own, so bounds and draw state are
// read afresh at each call.
class PxPlacardView : public PxPassiveView {
public:
    explicit PxPlacardView(PxObjectRef inRef)
        : PxPassiveView(inRef, "PxPlacardView")
    {
    }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxPlacardView, PxView>(KYSTR("orvel.PxPlacardView"), "PxPlacardView");
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxPlacardView\n");
        PxView::PrintDebugInfo(ioLog);
    }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindPlacard }; }
    UInt32 GetBehaviors() override
    {
        // The base's behaviors are kept and two are added. With embedding supported, other
        // controls can be placed inside, and the special background tells them that
        // ApplyBackgroundSelf has to set up what they stand on.
        return PxView::GetBehaviors() | kControlSupportsEmbedding | kControlHasSpecialBackground;
    }
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        return inPart == kControlContentMetaPart ? AnswerInsetContent(0, ioRegion, outShape)
                                                 : PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;
    bool ApplyBackgroundSelf(SInt16, bool, DwContextRef inContext) override
    {
        return ApplyThemeBackground(*this, GetBounds(), kThemeBackgroundPlacard, kThemeBackgroundPlacard, inContext);
    }
    bool ApplyTextColorSelf(DwContextRef inContext, bool inIsActive) override
    {
        return ApplyThemeTextColor(kThemeTextColorPlacardActive, kThemeTextColorPlacardInactive, inIsActive, inContext);
    }
};

void PxPlacardView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const PxThemePlacardDrawInfo info { 0, GetThemeDrawState(kControlNoPart) };
    const ViewDrawContext context(*this, inContext);
    // Nothing is drawn without a context. The test comes before the theme call, which would
    // otherwise be handed a null one.
    PX_REQUIRE_AS(context.Get() != nullptr, "context != NULL", "CantCreateDrawContext");
    const PxRect bounds = GetBounds();
    PX_VERIFY_AS(PxThemeDrawPlacard(&bounds, &info, context, kPxThemeOrientationNormal),
        "PxThemeDrawPlacard( &bounds, &drawInfo, context, kPxThemeOrientationNormal ) == 0 ");
}

}

KyStringRef _PxPlacardViewRegisterClass()
try {
    return PxPlacardView::GetClassID();
}
PX_CATCH(nullptr)

OSStatus CreatePlacardControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl)
try {
    // Building may throw, and callers of this entry expect a status, so the function try block
    // turns a caught exception into memFullErr.
    return ControlBuilder(inWindow, inBounds).Create(PxPlacardView::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
