// The window header: the theme's header band, plain or as a list's, with its own background for the views on it.

#include "Controls/Definitions/Containers/PassiveView.h"
#include "Support/CallGuard.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/WindowHeader.h>

namespace {

// Draws a header band in one of two looks, chosen by a single flag. The creation function puts the
// flag into the creation event, Initialize reads it from there, and a data tag reads or sets it
// later. Drawing, background, content inset and debug name all follow that flag, so they stay in
// step with each other. Other parts and tags go on to PxView.
constexpr EventParamName kEventParamIsListHeader = 'list';
/// A list's header reaches one point further down, over the list's top edge.
constexpr float kListHeaderExtraHeight = 1;

class PxWindowHeaderView : public PxPassiveView {
public:
    explicit PxWindowHeaderView(PxObjectRef inRef)
        : PxPassiveView(inRef, "PxWindowHeaderView")
    {
    }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxWindowHeaderView, PxView>(
            KYSTR("orvel.PxWindowHeaderView"), "PxWindowHeaderView");
    }

    OSStatus Initialize(EventRef inEvent) override
    {
        // The base class comes first; if it fails, its error is returned and the flag keeps its
        // default, the plain header.
        PX_PROPAGATE(PxPassiveView::Initialize(inEvent));
        ReadParam(inEvent, kEventParamIsListHeader, fIsListView);
        return noErr;
    }
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write(fIsListView ? "WindowListViewHeader\n" : "WindowHeader\n");
        PxView::PrintDebugInfo(ioLog);
    }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindWindowHeader }; }
    UInt32 GetBehaviors() override
    {
        // Embedding lets other views sit on the header, and the special background announces that
        // ApplyBackgroundSelf supplies what lies behind them.
        return PxView::GetBehaviors() | kControlSupportsEmbedding | kControlHasSpecialBackground;
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override
    {
        if (inTag != kControlWindowHeaderIsListHeaderTag)
            return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
        // The flag is answered as a Boolean, the same type whose size SetDataSelf demands.
        return AnswerData(Boolean { fIsListView }, inSize, outSize, outBuffer);
    }
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override
    {
        if (inTag != kControlWindowHeaderIsListHeaderTag)
            return PxView::SetDataSelf(inTag, inPart, inSize, inData);
        // The size is checked before the pointer, so a wrong size is an error even without data.
        // Null data of the right size is accepted and leaves the flag as it is.
        if (inSize != sizeof(Boolean))
            return kDataSizeMismatchErr;
        return inData != nullptr ? TakeData(fIsListView, inSize, inData) : noErr;
    }
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        if (inPart != kControlContentMetaPart)
            return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
        // The inset is 1 for a list's header and 0 for a plain one.
        return AnswerInsetContent(fIsListView ? kListHeaderExtraHeight : 0, ioRegion, outShape);
    }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;
    bool ApplyBackgroundSelf(SInt16, bool, DwContextRef inContext) override
    {
        // The choice has to match the header kind in DrawSelf, or embedded views would be backed
        // by a different look from the band around them.
        const ThemeBackgroundKind kind =
            fIsListView ? kThemeBackgroundListViewWindowHeader : kThemeBackgroundWindowHeader;
        return ApplyThemeBackground(*this, GetBounds(), kind, kind, inContext);
    }
    bool ApplyTextColorSelf(DwContextRef inContext, bool inIsActive) override
    {
        return ApplyThemeTextColor(
            kThemeTextColorWindowHeaderActive, kThemeTextColorWindowHeaderInactive, inIsActive, inContext);
    }

private:
    bool fIsListView = false;
};

void PxWindowHeaderView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const PxThemeHeaderDrawInfo info { 0, GetThemeDrawState(kControlNoPart),
        fIsListView ? kPxThemeHeaderKindList : kPxThemeHeaderKindWindow };
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE_AS(context.Get() != nullptr, "context != NULL", "CantCreateDrawContext");
    const PxRect bounds = GetBounds();
    PX_VERIFY_AS(PxThemeDrawHeader(&bounds, &info, context, kPxThemeOrientationNormal),
        "PxThemeDrawHeader( &bounds, &drawInfo, context, kPxThemeOrientationNormal ) == 0 ");
}

}

KyStringRef _PxWindowHeaderViewRegisterClass()
try {
    return PxWindowHeaderView::GetClassID();
}
PX_CATCH(nullptr)

OSStatus CreateWindowHeaderControl(
    WindowRef inWindow, const Rect* inBounds, Boolean inIsListHeader, ControlRef* outControl)
try {
    // Name and type have to agree with what Initialize reads, since the event is the flag's only
    // way into the new view.
    return ControlBuilder(inWindow, inBounds)
        .With(kEventParamIsListHeader, typeBoolean, inIsListHeader)
        .Create(PxWindowHeaderView::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
