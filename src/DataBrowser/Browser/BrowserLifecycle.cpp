// The browser's class, its construction, initialisation and destruction, its window handler, attributes and
// metric overrides.
#include "DataBrowser/Browser/Browser.h"

#include "Controls/Source/Classic/ClassicCDEFAdapter.h"
#include "DataBrowser/View/BrowserView.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectClass.h"

#include <Platform/SketchaRegions.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/Windows.h>

#include <array>

namespace {

/// The events that the browser's class handles.
constexpr std::array<EventTypeSpec, 23> kBrowserEvents { {
    { kEventClassPxObject, kEventPxObjectConstruct },
    { kEventClassPxObject, kEventPxObjectInitialize },
    { kEventClassPxObject, kEventPxObjectDestruct },
    { kEventClassPxObject, kEventPxObjectEncode },
    { kEventClassMouse, kEventMouseWheelMoved },
    { kEventClassMouse, kEventMouseScroll },
    { kEventClassCommand, kEventCommandProcess },
    { kEventClassCommand, kEventCommandUpdateStatus },
    { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
    { kEventClassControl, kEventControlOwningWindowChanged },
    { kEventClassControl, kEventControlRemovingSubControl },
    { kEventClassControl, kEventControlCompositingModeChanged },
    { kEventClassControl, kEventControlDraw },
    { kEventClassControl, kEventControlWantsMouseEvent },
    { kEventClassAccessibility, kEventAccessibleGetChildAtPoint },
    { kEventClassAccessibility, kEventAccessibleGetFocusedChild },
    { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
    { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
    { kEventClassAccessibility, kEventAccessibleSetNamedAttribute },
    { kEventClassAccessibility, kEventAccessibleIsNamedAttributeSettable },
    { kEventClassAccessibility, kEventAccessibleGetAllActionNames },
    { kEventClassAccessibility, kEventAccessiblePerformNamedAction },
    { kEventClassAccessibility, kEventAccessibleGetNamedActionDescription },
} };

constexpr ThemeBrush kDefaultBackgroundBrush = kThemeBrushDocumentWindowBackground;
constexpr SInt16 kDefaultFontStyleFlags = kControlUseFontMask;
constexpr SInt16 kDefaultFont = kControlFontViewSystemFont;
/// The view feature that marks a view as a data browser's to the view core.
constexpr PxViewFeatures kDataBrowserViewFeature = 0x40000000;

/// Browsers initialised so far in the process; the first one refreshes the shared font cache.
UInt32 gBrowserCount = 0;

}

// Safe to repeat: the class is looked up on each call and registered only when it is missing. An
// attempt that fails is therefore made again at the next use, since no flag records that it was
// tried.
KyStringRef TBrowser::GetClassID()
{
    // Registered at the first use that has the memory for it.
    const KyStringRef classID = KYSTR("orvel.PxDataBrowser");
    if (classID == nullptr || IsClassRegistered(classID))
        return classID;
    PxObjectRegisterSubclass(classID, ClassicCDEFAdapter::GetClassID(), 0, &TBrowser::EventHandlerProc,
        kBrowserEvents.size(), kBrowserEvents.data(), nullptr, nullptr);
    PX_CHECK_MESSAGE(PlexkitAssertLazyPxObjectClassPresent(classID), "PlexkitAssertLazyPxObjectClassPresent( (sID) )",
        "PxDataBrowser not in lazy values");
    return classID;
}

// The entry for callers outside C++: an exception does not leave it but becomes a null class ID.
KyStringRef _PxDataBrowserRegisterClass()
try {
    return TBrowser::GetClassID();
}
PX_CATCH(nullptr)

IBrowser::IBrowser(ControlRef inControl, Collection inCollection, SInt16 inVariant)
    : Plexkit_CDEF(inControl, inCollection, inVariant)
    , fBkgndBrush(kDefaultBackgroundBrush)
{
    SetScrollBarSize(kControlSizeNormal);
    ActiveItems(true);
    // Only the font is marked as set, so the record's other fields have no say in the style until
    // a client fills them in.
    fFontStyleRec.flags = kDefaultFontStyleFlags;
    fFontStyleRec.font = kDefaultFont;
}

// Creates no view. Until Initialize sets a style fBrowserView is null, which is why so many
// methods test it. The buffer has no length limit and belongs to the browser.
TBrowser::TBrowser(ControlRef inControl, Collection inCollection, SInt16 inVariant)
    : IBrowser(inControl, inCollection, inVariant)
    , fTypeSelectBuffer(KyStringCreateMutable(nullptr, 0))
{
}

// The order matters. The window handler and the timer hold a pointer to this browser and go first,
// so neither can call into one half gone. The root is closed next, which needs the view, and only
// then is the view deleted. Buffer and region may be null if they were never made.
TBrowser::~TBrowser()
{
    RemoveWindowEventHandler();
    AutoEditStopWaiting();
    Close(Root());
    fBrowserView.Delete();
    if (fTypeSelectBuffer != nullptr)
        KyRelease(fTypeSelectBuffer);
    if (fDrawConstrainRegion != nullptr)
        DisposeRgn(fDrawConstrainRegion);
}

// The class is checked before the cast, so a control of another kind gives null and is not read as
// a browser.
TBrowser* TBrowser::FromControl(ControlRef inControl)
{
    if (!IsValidControlHandle(inControl) || !PxObjectIsOfClass(reinterpret_cast<PxObjectRef>(inControl), GetClassID()))
        return nullptr;
    return static_cast<TBrowser*>(Plexkit_CDEF::FromControl(inControl));
}

// Three steps that depend on each other: the superclass sets the control up, the style parameter
// picks the view, and InitializeCommon finishes. An error in the first, or a missing style
// parameter, ends it before any view is made.
OSStatus TBrowser::Initialize(EventHandlerCallRef inCall, EventRef inEvent)
{
    ControlDefSpec definition {};
    definition.defType = kControlDefProcPtr;
    definition.u.defProc = &DataBrowserCDEF;
    // Put into the event before it is passed on, because the superclass looks there for the
    // definition procedure to use.
    PX_VERIFY(SetParam(inEvent, kEventParamControlDefSpec, typeControlDefSpec, definition));
    PX_TRY_AS(CallNextEventHandler(inCall, inEvent), "err == 0 ", "TBrowser_CantInitializeSuperClass");

    DataBrowserViewStyle style = 0;
    PX_TRY_AS(ReadParam(inEvent, kEventParamDataBrowserViewStyle, typeUInt32, style), "err == 0 ",
        "TBrowser_CantGetViewStyleParameter");
    // The status is not looked at: with a style that has no view the browser goes on without one,
    // and a view can still be set later.
    ViewStyle(style);
    return InitializeCommon();
}

OSStatus TBrowser::InitializeCommon()
{
    // Hidden until the set-up is done, so that nothing is drawn in between.
    Visible(false, false);
    fIdleTimerRef = nullptr;
    // The count is raised after the comparison, so the first browser sees 0 and updates the cache,
    // and later ones do not.
    if (gBrowserCount++ == 0)
        FontCache::Update();
    PX_CHECK_AS(SetUpWindowEventHandler() == noErr, "SetUpWindowEventHandler() == 0 ");
    PxViewChangeFeatures(reinterpret_cast<PxViewRef>(fControl), kDataBrowserViewFeature, 0);
    Visible(true, false);
    SetControlDragTrackingEnabled(fControl, true);
    _SetControlClickThrough(fControl, true);
    return PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(fControl), false);
}

// Can be called again when the control has moved to another window: the old handler is removed
// first, so at most one is installed. If the removal fails, the old reference is kept and nothing
// new is installed.
OSStatus TBrowser::SetUpWindowEventHandler()
{
    if (fWindowEventHandler != nullptr) {
        PX_TRY_AS(RemoveEventHandler(fWindowEventHandler), "err == 0 ", "CantRemoveEventHandler");
        fWindowEventHandler = nullptr;
    }
    const WindowRef window = GetWindow();
    // A control may be in no window yet. That is a success without a handler, not an error.
    if (window == nullptr)
        return noErr;
    const EventTypeSpec boundsChanged { kEventClassWindow, kEventWindowBoundsChanged };
    PX_TRY_AS(InstallEventHandler(GetWindowEventTarget(window), &TBrowser::WindowEventHandlerProc, 1, &boundsChanged,
                  this, &fWindowEventHandler),
        "err == 0 ", "CantInstallWindowEventHandler");
    return noErr;
}

void TBrowser::RemoveWindowEventHandler()
{
    if (fWindowEventHandler == nullptr)
        return;
    PX_VERIFY_AS(RemoveEventHandler(fWindowEventHandler), "err == 0 ");
    fWindowEventHandler = nullptr;
}

// Clearing comes after setting, so a bit named in both ends up clear: attributes 0101 with 0010 to
// set and 0011 to clear become 0111 and then 0100.
OSStatus IBrowser::ChangeAttributes(UInt32 inAttributesToSet, UInt32 inAttributesToClear)
{
    fAttributes = (fAttributes | inAttributesToSet) & ~inAttributesToClear;
    return noErr;
}

OSStatus TBrowser::ChangeAttributes(UInt32 inAttributesToSet, UInt32 inAttributesToClear)
{
    // Stored first, so that the view finds the new attributes when it is told. It gets the two
    // masks as they were passed, including bits that did not change.
    IBrowser::ChangeAttributes(inAttributesToSet, inAttributesToClear);
    if (fBrowserView != nullptr)
        fBrowserView->AttributesChanged(inAttributesToSet, inAttributesToClear);
    return noErr;
}

// Each metric has a slot for its value and a flag that tells whether the slot counts. The third
// metric has index 2 and flag binary 100. Going back to the default clears the flag only; the old
// value stays in its slot unread.
OSStatus TBrowser::SetMetricValue(UInt32 inMetric, bool inUseDefaultValue, float inValue)
{
    // The range test also protects the shift and the array index below, so it has to come first.
    if (inMetric < kFirstBrowserMetric || inMetric >= kFirstBrowserMetric + kBrowserMetricCount)
        return paramErr;
    const UInt32 index = inMetric - kFirstBrowserMetric;
    SetBits(fUseOverrideMetricFlags, 1u << index, !inUseDefaultValue);
    if (!inUseDefaultValue)
        fOverrideMetrics[index] = ToCoordinate(inValue);
    if (fBrowserView != nullptr)
        fBrowserView->MetricValueChanged(inMetric);
    return noErr;
}

// The override wins, then the view's default, and with neither the value is 0. Both results are
// written without a test for null, and neither is written when the metric is out of range.
OSStatus TBrowser::GetMetricValue(UInt32 inMetric, bool* outUsingDefault, float* outValue)
{
    if (inMetric < kFirstBrowserMetric || inMetric >= kFirstBrowserMetric + kBrowserMetricCount)
        return paramErr;
    SInt16 value = 0;
    const bool overridden = GetMetricOverride(inMetric, &value);
    if (!overridden && fBrowserView != nullptr)
        value = fBrowserView->GetMetricDefaultValue(inMetric);
    *outUsingDefault = !overridden;
    *outValue = value;
    return noErr;
}

// A result of false leaves outValue as it was, so callers have to start it with a value of their
// own, as GetMetricValue does with 0.
bool IBrowser::GetMetricOverride(UInt32 inMetric, SInt16* outValue) const
{
    if (inMetric < kFirstBrowserMetric || inMetric >= kFirstBrowserMetric + kBrowserMetricCount)
        return false;
    const UInt32 index = inMetric - kFirstBrowserMetric;
    if ((fUseOverrideMetricFlags & (1u << index)) == 0)
        return false;
    *outValue = fOverrideMetrics[index];
    return true;
}
