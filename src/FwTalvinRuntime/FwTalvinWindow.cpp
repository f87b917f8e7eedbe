// A window of a design file: its class, attributes, background, help tag, frame, placement and views.

#include "FwTalvinRuntime/FwTalvinWindow.h"
#include "FwTalvinRuntime/FwTalvinClasses.h"

#include "Events/EventParameters.h"
#include "FwTalvinRuntime/FwHelpTag.h"
#include "FwTalvinRuntime/FwTalvinAuxiliaryValues.h"
#include "FwTalvinRuntime/FwTalvinControl.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/SketchaGeometry.h>
#include <Plexa/Events.h>
#include <Plexa/PxObject.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/Views.h>
#include <Plexa/WindowDefinitions.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

/// Placement bits: move along an axis when the screen's size differs, and keep the centre in proportion rather
/// than the distance from the trailing edge.
enum : SInt32 {
    kSpringHorizontalProportional = 0x1,
    kSpringHorizontal = 0x2,
    kSpringVerticalProportional = 0x4,
    kSpringVertical = 0x8,
};

ThemeBrush ClassBrush(WindowClass inClass, bool inCompositing)
{
    switch (inClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass: return kThemeBrushAlertBackgroundActive;
    case kModalWindowClass: return kThemeBrushDialogBackgroundActive;
    case kMovableModalWindowClass: return kThemeBrushMovableModalBackground;
    case kFloatingWindowClass:
    case kUtilityWindowClass: return kThemeBrushUtilityWindowBackgroundActive;
    case kDocumentWindowClass: return kThemeBrushDocumentWindowBackground;
    case kSheetWindowClass:
    case kSheetAlertWindowClass: return kThemeBrushSheetBackgroundTransparent;
    case kDrawerWindowClass: return inCompositing ? 0 : kThemeBrushDrawerBackground;
    default: return 0;
    }
}

}

void ApplySprings(SInt16& ioLeading, SInt16& ioTrailing, SInt32 inDeviceFirst, SInt32 inDesignFirst,
    SInt32 inDeviceSize, SInt32 inDesignSize, bool inProportional)
{
    // A file written without the screen's size has nothing to scale from.
    if (inDesignSize <= 0 || inDeviceSize < 0)
        return;
    const SInt32 extent = ioTrailing - ioLeading;
    SInt32 leading = 0;
    if (inProportional) {
        const SInt32 centre = (ioLeading + ioTrailing) / 2;
        const float scaled = static_cast<float>(centre - inDesignFirst) / static_cast<float>(inDesignSize)
            * static_cast<float>(inDeviceSize);
        leading =
            inDeviceFirst + static_cast<SInt32>(std::nearbyint(scaled)) - static_cast<SInt32>(UInt32(extent) >> 1);
    } else {
        const SInt32 trailing = ioTrailing + (inDeviceFirst + inDeviceSize) - (inDesignFirst + inDesignSize);
        leading = trailing - extent;
    }
    leading = std::max(leading, inDeviceFirst);
    ioLeading = static_cast<SInt16>(leading);
    ioTrailing = static_cast<SInt16>(leading + extent);
}

FwTalvinWindow::~FwTalvinWindow() = default;

void FwTalvinWindow::initWithDecoder(FwXDecoderRef inDecoder)
{
    FwObject::initWithDecoder(inDecoder);
    const auto decodeSwitch = [&](const char* inKey, Boolean& ioField) {
        ioField = FwXDecoderDecodeBoolean(inDecoder, MakeString(inKey), ioField);
    };
    const auto decodeInt = [&](const char* inKey, auto& ioField) {
        ioField = static_cast<std::remove_reference_t<decltype(ioField)>>(
            FwXDecoderDecodeInt(inDecoder, MakeString(inKey), static_cast<SInt32>(ioField)));
    };
    fBoundsRect = FwXDecoderDecodeRectangle(inDecoder, KYSTR("windowRect"), fBoundsRect);
    fRootControl = DecodeObject<FwTalvinRootControl>(inDecoder, KYSTR("rootControl"));
    decodeInt("talvinWindowClass", fTalvinWindowClass);
    decodeInt("themeBrush", fThemeBrush);
    decodeSwitch("receiveActivates", fReceiveActivates);
    decodeSwitch("receiveUpdates", fReceiveUpdates);
    decodeSwitch("hasShadow", fHasShadow);
    decodeSwitch("liveResize", fLiveResize);
    decodeSwitch("toolbarButton", fToolbarButton);
    decodeSwitch("compositing", fCompositing);
    decodeSwitch("metal", fMetal);
    decodeSwitch("noMetalContentSeparatorKey", fNoMetalContentSeparator);
    decodeInt("windowPosition", fWindowPosition);
    decodeSwitch("standardHandler", fStandardHandler);
    decodeSwitch("hasSideTitle", fHasSideTitle);
    decodeSwitch("hasCloseBox", fHasCloseBox);
    decodeSwitch("hasCollapseBox", fHasCollapseBox);
    decodeSwitch("hasHorizontalZoom", fHasHorizontalZoom);
    decodeSwitch("hasVerticalZoom", fHasVerticalZoom);
    decodeSwitch("isResizable", fIsResizable);
    decodeSwitch("hideOnSuspend", fHideOnSuspend);
    decodeSwitch("hideOnFullScreen", fHideOnFullScreen);
    decodeSwitch("isConstrained", fIsConstrained);
    decodeSwitch("opaqueForEvents", fOpaqueForEvents);
    decodeSwitch("ignoreClicks", fIgnoreClicks);
    decodeSwitch("asyncDrag", fAsyncDrag);
    decodeSwitch("inWindowMenu", fInWindowMenu);
    decodeSwitch("doesNotCycle", fDoesNotCycle);
    decodeInt("scalingMode", fScalingMode);
    fTitle = DecodeString(inDecoder, KYSTR("title"), KYSTR(""));
    fHelpTagText = DecodeString(inDecoder, KYSTR("helpTagText"), fHelpTagText);
    fHelpTagExtendedText = DecodeString(inDecoder, KYSTR("helpTagExtendedText"), fHelpTagExtendedText);
    decodeInt("helpTagDisplaySide", fHelpTagDisplaySide);
    fFrameClassID = DecodeString(inDecoder, KYSTR("frameClassID"), fFrameClassID);
    fFrameParameters = DecodeObject<FwDictionary>(inDecoder, KYSTR("frameParameters"));
    decodeInt("WindowMinWidth", fMinWidth);
    decodeInt("WindowMinHeight", fMinHeight);
    decodeInt("WindowMaxWidth", fMaxWidth);
    decodeInt("WindowMaxHeight", fMaxHeight);
    fDesignTimeScreenBounds =
        FwXDecoderDecodeRectangle(inDecoder, KYSTR("ScreenRectAtEncodeTime"), fDesignTimeScreenBounds);
    decodeInt("WindowRods", fSprings);
}

void FwTalvinWindow::DropReferences()
{
    fRootControl = nullptr;
    fFrameParameters = nullptr;
}

WindowAttributes FwTalvinWindow::AttributesAtCreation() const
{
    enum When {
        kOff,
        kOn,
        kExactlyOn
    };
    struct Switch {
        const Boolean FwTalvinWindow::*field;
        When when;
        WindowAttributes bit;
    };
    static constexpr Switch kSwitches[] = {
        { &FwTalvinWindow::fReceiveActivates, kOff, kWindowNoActivatesAttribute },
        { &FwTalvinWindow::fReceiveUpdates, kOff, kWindowNoUpdatesAttribute },
        { &FwTalvinWindow::fHasShadow, kOff, kWindowNoShadowAttribute },
        { &FwTalvinWindow::fLiveResize, kOn, kWindowLiveResizeAttribute },
        { &FwTalvinWindow::fToolbarButton, kOn, kWindowToolbarButtonAttribute },
        { &FwTalvinWindow::fCompositing, kOn, kWindowCompositingAttribute },
        { &FwTalvinWindow::fMetal, kOn, kWindowMetalAttribute },
        { &FwTalvinWindow::fNoMetalContentSeparator, kOn, kWindowMetalNoContentSeparatorAttribute },
        { &FwTalvinWindow::fStandardHandler, kOn, kWindowStandardHandlerAttribute },
        { &FwTalvinWindow::fHasSideTitle, kOn, kWindowSideTitlebarAttribute },
        { &FwTalvinWindow::fHasCloseBox, kOn, kWindowCloseBoxAttribute },
        { &FwTalvinWindow::fHasCollapseBox, kOn, kWindowCollapseBoxAttribute },
        { &FwTalvinWindow::fHasHorizontalZoom, kOn, kWindowHorizontalZoomAttribute },
        { &FwTalvinWindow::fHasVerticalZoom, kOn, kWindowVerticalZoomAttribute },
        { &FwTalvinWindow::fIsResizable, kOn, kWindowResizableAttribute },
        { &FwTalvinWindow::fHideOnSuspend, kExactlyOn, kWindowHideOnSuspendAttribute },
        { &FwTalvinWindow::fHideOnFullScreen, kExactlyOn, kWindowHideOnFullScreenAttribute },
        { &FwTalvinWindow::fIsConstrained, kOff, kWindowNoConstrainAttribute },
        { &FwTalvinWindow::fOpaqueForEvents, kOn, kWindowOpaqueForEventsAttribute },
        { &FwTalvinWindow::fIgnoreClicks, kOn, kWindowIgnoreClicksAttribute },
        { &FwTalvinWindow::fAsyncDrag, kOn, kWindowAsyncDragAttribute },
        { &FwTalvinWindow::fDoesNotCycle, kExactlyOn, kWindowDoesNotCycleAttribute },
        { &FwTalvinWindow::fInWindowMenu, kExactlyOn, kWindowInWindowMenuAttribute },
    };
    WindowAttributes attributes = static_cast<WindowAttributes>(fScalingMode);
    for (const Switch& entry : kSwitches) {
        const Boolean value = this->*entry.field;
        const bool applies = entry.when == kOff ? value == 0 : entry.when == kOn ? value != 0 : value == 1;
        if (applies)
            attributes |= entry.bit;
    }
    return attributes & GetAvailableWindowAttributes(fTalvinWindowClass);
}

Ref<PxViewRef> FwTalvinWindow::createCustomWindowFrame()
{
    if (fFrameClassID == nullptr)
        return nullptr;
    Ref<EventRef> event;
    if (CreateEvent(nullptr, kEventClassPxObject, kEventPxObjectInitialize, 0, kEventAttributeNone, event.Out())
        != noErr) {
        PX_REPORT("err == 0 ", "CantCreateEvent", eventInternalErr);
        return nullptr;
    }
    // The parameters serve the first frame alone.
    if (const Ref<FwDictionary> parameters = std::move(fFrameParameters))
        FwSetEventParametersFromDictionary(event, *parameters);

    PxObjectRef object = nullptr;
    const OSStatus status = PxObjectCreate(fFrameClassID, event, &object);
    // Any class may be named: only a view can be a frame.
    if (status == noErr && !PxObjectIsOfClass(object, kPxViewClassID))
        KyRelease(std::exchange(object, nullptr));
    if (object == nullptr) {
        PX_REPORT("err == 0 ", "CantCreateObject", status != noErr ? status : OSStatus { paramErr });
        return nullptr;
    }
    return Adopted(reinterpret_cast<PxViewRef>(object));
}

Ref<WindowRef> FwTalvinWindow::instantiate()
{
    if (fIsInstantiating)
        return nullptr;
    const ScopedValue busy(fIsInstantiating, true);
    if (!IsValidWindowClass(fTalvinWindowClass))
        fTalvinWindowClass = kDocumentWindowClass;
    if (!fCompositing)
        fScalingMode = 0;
    const WindowAttributes attributes = AttributesAtCreation();

    Ref<WindowRef> window;
    if (Ref<PxViewRef> frame = createCustomWindowFrame()) {
        WindowDefSpec spec { kWindowDefRootView, {} };
        spec.u.rootView = frame;
        // The window takes the frame over.
        if (CreateCustomWindow(&spec, fTalvinWindowClass, attributes, &fBoundsRect, window.Out()) == noErr)
            static_cast<void>(frame.Leak());
    }
    if (window == nullptr && CreateNewWindow(fTalvinWindowClass, attributes, &fBoundsRect, window.Out()) != noErr)
        return nullptr;

    ClearSwitchesLeftOff(window);
    SetBackground(window);
    SetWindowTitleWithKyString(window, fTitle);
    if (fRootControl != nullptr) {
        // A build that memory cuts short is forgotten as well, or every later one would find its objects still busy.
        const ScopeExit forget([&] { FwTalvinControl::Forget(fRootControl.Get()); });
        FwTalvinControl::Build(fRootControl.Get(), window, nullptr);
    }
    if (fHelpTagText != nullptr || fHelpTagExtendedText != nullptr) {
        const HMHelpContentRec help = MakeHelpContent(fHelpTagText, fHelpTagExtendedText, fHelpTagDisplaySide);
        HMSetWindowHelpContent(window, &help);
    }
    Place(window);
    SetSizeLimits(window);
    return window;
}

void FwTalvinWindow::ClearSwitchesLeftOff(WindowRef inWindow) const
{
    WindowAttributes clear = 0;
    SetBits(clear, kWindowInWindowMenuAttribute, fInWindowMenu == 0);
    SetBits(clear, kWindowDoesNotCycleAttribute, fDoesNotCycle == 0);
    SetBits(clear, kWindowNoShadowAttribute, fHasShadow == 1);
    SetBits(clear, kWindowHideOnSuspendAttribute, fHideOnSuspend == 0);
    SetBits(clear, kWindowHideOnFullScreenAttribute, fHideOnFullScreen == 0);
    if (clear != 0)
        ChangeWindowAttributes(inWindow, 0, clear);
}

void FwTalvinWindow::SetBackground(WindowRef inWindow) const
{
    if (fMetal)
        return;
    const ThemeBrush brush = fThemeBrush != 0 ? fThemeBrush : ClassBrush(fTalvinWindowClass, fCompositing);
    if (brush != 0)
        SetThemeWindowBackground(inWindow, brush, false);
}

void FwTalvinWindow::Place(WindowRef inWindow) const
{
    if (fWindowPosition != 0)
        RepositionWindow(inWindow, nullptr, fWindowPosition);
    else if (fSprings != 0)
        PlaceBySprings(inWindow);
}

void FwTalvinWindow::PlaceBySprings(WindowRef inWindow) const
{
    GDHandle device = nullptr;
    Rect available {};
    if (GetWindowGreatestAreaDevice(inWindow, kWindowStructureRgn, &device, nullptr) != noErr
        || GetAvailableWindowPositioningBounds(device, &available) != noErr)
        return;
    Rect widths {};
    GetWindowStructureWidths(inWindow, &widths);
    Rect bounds = fBoundsRect;
    const auto grow = [&](SInt32 inSign) {
        bounds.left = static_cast<SInt16>(bounds.left - inSign * widths.left);
        bounds.top = static_cast<SInt16>(bounds.top - inSign * widths.top);
        bounds.right = static_cast<SInt16>(bounds.right + inSign * widths.right);
        bounds.bottom = static_cast<SInt16>(bounds.bottom + inSign * widths.bottom);
    };
    grow(1);
    const Rect& design = fDesignTimeScreenBounds;
    const SInt32 availableWidth = available.right - available.left;
    const SInt32 availableHeight = available.bottom - available.top;
    if (availableWidth != design.right - design.left && (fSprings & kSpringHorizontal) != 0)
        ApplySprings(bounds.left, bounds.right, available.left, design.left, availableWidth, design.right - design.left,
            (fSprings & kSpringHorizontalProportional) != 0);
    if (availableHeight != design.bottom - design.top && (fSprings & kSpringVertical) != 0)
        ApplySprings(bounds.top, bounds.bottom, available.top, design.top, availableHeight, design.bottom - design.top,
            (fSprings & kSpringVerticalProportional) != 0);
    grow(-1);
    if (!EqualRect(&bounds, &fBoundsRect))
        SetWindowBounds(inWindow, kWindowContentRgn, &bounds);
}

void FwTalvinWindow::SetSizeLimits(WindowRef inWindow) const
{
    constexpr SInt32 kNoMaximum = std::numeric_limits<SInt32>::max();
    if (fMinWidth != 0 || fMinHeight != 0) {
        const PxSize minimum { static_cast<float>(fMinWidth), static_cast<float>(fMinHeight) };
        SetWindowResizeLimits(inWindow, &minimum, nullptr);
    }
    if (fMaxWidth != kNoMaximum || fMaxHeight != kNoMaximum) {
        const PxSize maximum { static_cast<float>(fMaxWidth), static_cast<float>(fMaxHeight) };
        SetWindowResizeLimits(inWindow, nullptr, &maximum);
    }
}

const FwMakeFunction makeFwTalvinWindow = MakeFwObject<FwTalvinWindow>;
