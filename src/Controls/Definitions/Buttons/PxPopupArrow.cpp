// The view that draws the theme's pop-up arrow and does nothing else.

#include "Controls/Definitions/StandardControl.h"
#include "Support/CallGuard.h"

#include <Platform/KyString.h>
#include <Plexa/PopupArrow.h>
#include <Plexa/ThemeElements.h>

namespace {

// Draws a theme arrow in one of four directions and two sizes, both chosen at creation or read
// from an archive. CreatePopupArrowControl puts the two values into the creation event, Initialize
// reads them back, and DrawSelf turns them into the theme's own constants. The class has no data
// tags of its own, so the values stay as they were first read.
constexpr EventParamName kEventParamArrowSize = 'cpas';
constexpr ArchiveKey<SInt16> kOrientationKey { "PxOrientation", PX_KEY_LABELS("PxPopupArrow", "Orientation") };
constexpr ArchiveKey<SInt16> kSizeKey { "PxPopupArrowSize", PX_KEY_LABELS("PxPopupArrow", "ArrowSize") };

class PxPopupArrow : public PxView {
public:
    explicit PxPopupArrow(PxObjectRef inRef)
        : PxView(inRef)
    {
        SetArchivingIgnored(false);
        // The arrow's look depends on the theme state, so activation and enabling have to redraw
        // it.
        ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling, 0);
    }

    static KyStringRef GetClassID() { return RegisteredClassID<PxPopupArrow, PxView>(KYSTR("orvel.pxpopuparrow")); }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindPopupArrow }; }

    OSStatus Initialize(EventRef inEvent) override
    {
        ReadParam(inEvent, kEventParamControlOrientation, fOrientation);
        // The name is given a second time as the parameter's type, to match the record that
        // CreatePopupArrowControl adds.
        ReadParam(inEvent, kEventParamArrowSize, kEventParamArrowSize, fArrowSize);
        return PX_VERIFY(PxView::Initialize(inEvent), "CantInitPxView");
    }
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxPopupArrow_CantInitializePxView");
        return ArchiveReader(inArchive).Get(kOrientationKey, fOrientation).Get(kSizeKey, fArrowSize).Status();
    }
    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxPopupArrow_CantEncodeSuperClass");
        // East and normal are both 0, so an arrow with the defaults adds no keys, and reading such
        // an archive leaves the fields at their initial values.
        return ArchiveWriter(inArchive)
            .PutUnless(kOrientationKey, fOrientation, 0)
            .PutUnless(kSizeKey, fArrowSize, 0)
            .Status();
    }
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        {
            const PxDebugLog::Section section(ioLog, "PxPopupArrow");
            ioLog.WriteProperty("Orientation", "%s", NameAt(fOrientation, { "East", "West", "North", "South" }));
            ioLog.WriteProperty("Size", "%s", NameAt(fArrowSize, { "Normal", "Small" }));
        }
        PxView::PrintDebugInfo(ioLog);
    }

    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        // The arrow has no smaller area of its own, so a request for its picture or indicator part
        // is answered with the whole structure.
        if (inPart == kViewPartPicture || inPart == kViewPartIndicator)
            inPart = kControlStructureMetaPart;
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    }

    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        // Indexed by fOrientation, so the order must stay east, west, north, south, as in
        // PrintDebugInfo: orientation 2 draws the arrow that points up.
        constexpr ThemeArrowOrientation kWays[] = { kThemeArrowRight, kThemeArrowLeft, kThemeArrowUp, kThemeArrowDown };
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != NULL, "CantCreateDrawContext");
        // The fields are stored unchecked, so odd numbers are dealt with here. An orientation of 4
        // or more draws the right arrow, and a size other than small draws the 9-point one.
        const PxThemePopupArrowDrawInfo info { 0, GetThemeDrawState(kControlNoPart),
            kWays[fOrientation < std::size(kWays) ? fOrientation : 0],
            fArrowSize == kControlPopupArrowSizeSmall ? kThemeArrow5pt : kThemeArrow9pt };
        const PxRect bounds = GetBounds();
        EraseBehindPortBasedView(*this, bounds);
        PX_VERIFY(PxThemeDrawPopupArrow(&bounds, &info, context, kPxThemeOrientationNormal));
    }

private:
    ControlPopupArrowOrientation fOrientation = kControlPopupArrowOrientationEast;
    ControlPopupArrowSize fArrowSize = kControlPopupArrowSizeNormal;
};

}

OSStatus CreatePopupArrowControl(WindowRef inWindow, const Rect* inBounds, ControlPopupArrowOrientation inOrientation,
    ControlPopupArrowSize inSize, ControlRef* outControl)
try {
    return ControlBuilder(inWindow, inBounds, nullptr, "cantSetEventParameter")
        .With(kEventParamControlOrientation, inOrientation)
        .WithRecord(kEventParamArrowSize, &inSize)
        .Create(PxPopupArrow::GetClassID(), outControl);
}
// Turns an exception from the creation into the status memFullErr.
PX_CATCH(memFullErr)
