// A debugging window that describes what lies under the mouse.
#include "Controls/Source/Debug/ViewDescriptions.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/InterfaceFiles.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Windows.h>

namespace {

constexpr OSType kFieldSignature = 'Mous';

enum Field : SInt32 {
    kLocationField = 1,
    kChordField = 2,
    kWindowField = 3,
    kViewField = 4,
    kViewPartField = 5,
    kTitleField = 6,
    kKindField = 7,
    kFrameField = 8,
    kBoundsField = 9,
    kIDField = 10,
    kWindowPartField = 11,
    kFirstFeatureCheck = 100,
    kViewGroup = 1000,
};

/// In the order of their check boxes.
constexpr UInt32 kShownFeatures[] = { kControlSupportsEmbedding, kControlSupportsFocus, kControlHandlesTracking,
    kControlSupportsDataAccess, kControlHasSpecialBackground, kControlGetsFocusOnClick, kControlSupportsCalcBestRect,
    kControlSupportsLiveFeedback, kControlHasRadioBehavior, kControlSupportsDragAndDrop, kControlAutoToggles,
    kControlSupportsGetRegion, kControlSupportsSetCursor, kControlSupportsContextualMenus };

WindowRef sWindow;

ControlRef FieldView(SInt32 inField)
{
    const ControlID id { kFieldSignature, inField };
    ControlRef view = nullptr;
    GetControlByID(sWindow, &id, &view);
    return view;
}

void Show(Field inField, KyStringRef inText)
{
    SetViewData(FieldView(inField), kControlTextStringTag, inText);
}

void DescribeView(PxView& ioView)
{
    ControlKind kind {};
    ioView.GetKind(&kind);
    const ControlID id = ioView.GetID();
    Show(kTitleField, ioView.GetTitle());
    Show(kKindField, FormatString(KYSTR("%s/%s"), FourCharText(kind.signature).chars, FourCharText(kind.kind).chars));
    Show(kFrameField, MakeString(GetRectAsString(ioView.GetFrame())));
    Show(kBoundsField, MakeString(GetRectAsString(ioView.GetBounds())));
    Show(kIDField, FormatString(KYSTR("%s/%d"), FourCharText(id.signature).chars, id.id));

    SInt32 check = kFirstFeatureCheck;
    for (const UInt32 feature : kShownFeatures)
        SetControl32BitValue(FieldView(check++), ioView.HasClassicFeature(feature));
}

/// An event that does not say where in the window it happened is told.
Point LocationInWindow(EventRef ioEvent, WindowRef inWindow, Point inGlobal)
{
    if (const auto known = GetParam<PxPoint>(ioEvent, kEventParamWindowMouseLocation))
        return ToSkPoint(*known);
    PlexkitGlobalToWindowPoint(inWindow, &inGlobal);
    SetParam(ioEvent, kEventParamWindowMouseLocation, ToPxPoint(inGlobal));
    SetParam(ioEvent, kEventParamWindowRef, inWindow);
    return inGlobal;
}

void MouseTrackerObserver(EventLoopObserverTime, EventRef ioEvent, void*)
{
    if (GetEventClass(ioEvent) != kEventClassMouse)
        return;
    const auto where = GetParamOrZero<PxPoint>(ioEvent, kEventParamMouseLocation);
    auto window = GetParamOrZero<WindowRef>(ioEvent, kEventParamWindowRef);
    if (window == nullptr)
        FindWindow(ToSkPoint(where), &window);

    ControlRef control = nullptr;
    WindowPartCode windowPart = 0;
    if (window != nullptr) {
        _FindWindowPartHit(window, LocationInWindow(ioEvent, window, ToSkPoint(where)), &windowPart);
        PxViewGetViewForMouseEvent(PxViewGetRoot(window), ioEvent, &control);
    }

    Show(kLocationField, FormatString(KYSTR("%g, %g"), where.x, where.y));
    Show(kChordField, FormatString(KYSTR("0x%X"), GetParamOrZero<UInt32>(ioEvent, kEventParamMouseChord)));
    Show(kWindowField, FormatString(KYSTR("0x%lX"), PrintableRef(window)));
    Show(kViewField, FormatString(KYSTR("0x%lX"), PrintableRef(control)));
    Show(kViewPartField, FormatString(KYSTR("part %d"), kControlNoPart));
    Show(kWindowPartField, FormatString(KYSTR("part %d"), windowPart));
    PxViewSetVisible(FieldView(kViewGroup), control != nullptr);
    if (PxView* const view = PxView::FindPxView(control))
        DescribeView(*view);
    DrawControls(sWindow);
}

}

void _OpenMouseTracker()
try {
    if (sWindow != nullptr)
        return;
    Owned<FwBrevRef, DisposeBrevReference> file;
    if (PX_VERIFY_AS(CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), KYSTR("MouseTracker"), file.Out()),
            "err == 0 ", "CantGetBrevRef")
            != noErr
        || PX_VERIFY_AS(CreateWindowFromBrev(file, KYSTR("Mouse"), &sWindow), "err == 0 ", "CantCreateWindow") != noErr)
        return;
    ShowWindow(sWindow);
    _InstallEventLoopObserver(MouseTrackerObserver, kEventLoopObserveEventPosted, sWindow);
}
PX_CATCH()
