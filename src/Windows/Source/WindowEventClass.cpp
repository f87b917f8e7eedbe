// The class of window events: its names for traces, making its events, and their classic records.

#include "Events/EventParameters.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/Windows.h>

namespace {

constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventWindowUpdate),
    PX_EVENT_NAME(kEventWindowDrawContent),
    PX_EVENT_NAME(kEventWindowActivated),
    PX_EVENT_NAME(kEventWindowDeactivated),
    PX_EVENT_NAME(kEventWindowHandleActivate),
    PX_EVENT_NAME(kEventWindowHandleDeactivate),
    PX_EVENT_NAME(kEventWindowGetClickActivation),
    PX_EVENT_NAME(kEventWindowGetClickModality),
    PX_EVENT_NAME(kEventWindowShowing),
    PX_EVENT_NAME(kEventWindowHiding),
    PX_EVENT_NAME(kEventWindowShown),
    PX_EVENT_NAME(kEventWindowHidden),
    PX_EVENT_NAME(kEventWindowCollapsing),
    PX_EVENT_NAME(kEventWindowCollapsed),
    PX_EVENT_NAME(kEventWindowExpanding),
    PX_EVENT_NAME(kEventWindowExpanded),
    PX_EVENT_NAME(kEventWindowZoomed),
    PX_EVENT_NAME(kEventWindowBoundsChanging),
    PX_EVENT_NAME(kEventWindowBoundsChanged),
    PX_EVENT_NAME(kEventWindowResizeStarted),
    PX_EVENT_NAME(kEventWindowResizeCompleted),
    PX_EVENT_NAME(kEventWindowDragStarted),
    PX_EVENT_NAME(kEventWindowDragCompleted),
    PX_EVENT_NAME(kEventWindowClosed),
    PX_EVENT_NAME(kEventWindowTransitionStarted),
    PX_EVENT_NAME(kEventWindowTransitionCompleted),
    PX_EVENT_NAME(kEventWindowClickDragRgn),
    PX_EVENT_NAME(kEventWindowClickResizeRgn),
    PX_EVENT_NAME(kEventWindowClickCollapseRgn),
    PX_EVENT_NAME(kEventWindowClickCloseRgn),
    PX_EVENT_NAME(kEventWindowClickZoomRgn),
    PX_EVENT_NAME(kEventWindowClickContentRgn),
    PX_EVENT_NAME(kEventWindowClickProxyIconRgn),
    PX_EVENT_NAME(kEventWindowClickToolbarButtonRgn),
    PX_EVENT_NAME(kEventWindowClickStructureRgn),
    PX_EVENT_NAME(kEventWindowCursorChange),
    PX_EVENT_NAME(kEventWindowCollapse),
    PX_EVENT_NAME(kEventWindowCollapseAll),
    PX_EVENT_NAME(kEventWindowExpand),
    PX_EVENT_NAME(kEventWindowExpandAll),
    PX_EVENT_NAME(kEventWindowClose),
    PX_EVENT_NAME(kEventWindowCloseAll),
    PX_EVENT_NAME(kEventWindowZoom),
    PX_EVENT_NAME(kEventWindowZoomAll),
    PX_EVENT_NAME(kEventWindowContextualMenuSelect),
    PX_EVENT_NAME(kEventWindowPathSelect),
    PX_EVENT_NAME(kEventWindowGetIdealSize),
    PX_EVENT_NAME(kEventWindowGetMinimumSize),
    PX_EVENT_NAME(kEventWindowGetMaximumSize),
    PX_EVENT_NAME(kEventWindowConstrain),
    PX_EVENT_NAME(kEventWindowHandleContentClick),
    PX_EVENT_NAME(kEventWindowGetQuayloTileMenu),
    PX_EVENT_NAME(kEventWindowGetIdealStandardState),
    PX_EVENT_NAME(kEventWindowProxyBeginDrag),
    PX_EVENT_NAME(kEventWindowProxyEndDrag),
    PX_EVENT_NAME(kEventWindowToolbarSwitchMode),
    PX_EVENT_NAME(kEventWindowFocusAcquired),
    PX_EVENT_NAME(kEventWindowFocusRelinquish),
    PX_EVENT_NAME(kEventWindowFocusContent),
    PX_EVENT_NAME(kEventWindowFocusToolbar),
    PX_EVENT_NAME(kEventWindowFocusDrawer),
    PX_EVENT_NAME(kEventWindowSheetOpening),
    PX_EVENT_NAME(kEventWindowSheetOpened),
    PX_EVENT_NAME(kEventWindowSheetClosing),
    PX_EVENT_NAME(kEventWindowSheetClosed),
    PX_EVENT_NAME(kEventWindowDrawerOpening),
    PX_EVENT_NAME(kEventWindowDrawerOpened),
    PX_EVENT_NAME(kEventWindowDrawerClosing),
    PX_EVENT_NAME(kEventWindowDrawerClosed),
    PX_EVENT_NAME(kEventWindowDrawFrame),
    PX_EVENT_NAME(kEventWindowDrawPart),
    PX_EVENT_NAME(kEventWindowGetRegion),
    PX_EVENT_NAME(kEventWindowHitTest),
    PX_EVENT_NAME(kEventWindowInit),
    PX_EVENT_NAME(kEventWindowDispose),
    PX_EVENT_NAME(kEventWindowDragHilite),
    PX_EVENT_NAME(kEventWindowModified),
    PX_EVENT_NAME(kEventWindowSetupProxyDragImage),
    PX_EVENT_NAME(kEventWindowStateChanged),
    PX_EVENT_NAME(kEventWindowMeasureTitle),
    PX_EVENT_NAME(kEventWindowDrawGrowBox),
    PX_EVENT_NAME(kEventWindowGetGrowImageRegion),
    PX_EVENT_NAME(kEventWindowPaint),
    PX_EVENT_NAME(kEventWindowPaintContent),
    PX_EVENT_NAME(kEventWindowSetToolbar),
    PX_EVENT_NAME(kEventWindowShowToolbar),
    PX_EVENT_NAME(kEventWindowHideToolbar),
    PX_EVENT_NAME(kEventWindowIsToolbarVisible),
    PX_EVENT_NAME(kEventWindowAttributesChanged),
    PX_EVENT_NAME(kEventWindowTitleChanged),
    PX_EVENT_NAME(kEventWindowProxyChanged),
    PX_EVENT_NAME(kEventWindowDirtyStateChanged),
    PX_EVENT_NAME(kEventWindowGetFrameMetrics),
    PX_EVENT_NAME(kEventWindowShouldRecalcRegions),
    PX_EVENT_NAME(kEventWindowGetGrowSides),
    PX_EVENT_NAME(kEventWindowWentAppModal),
    PX_EVENT_NAME(kEventWindowBecameModalTarget),
    PX_EVENT_NAME(kEventWindowNoLongerModalTarget),
    PX_EVENT_NAME(kEventWindowShouldRender),
    PX_EVENT_NAME(kEventWindowCollapsableChanged),
    PX_EVENT_NAME(kEventWindowGetActiveClickActivation),
};

KyStringRef CopyDescription(EventRef inEvent, UInt32 inKind)
{
    const auto window = GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject);
    Ref<KyStringRef> title;
    if (inKind != kEventWindowDrawContent || CopyWindowTitleAsKyString(window, title.Out()) != noErr)
        return nullptr;
    return FormatString(KYSTR("0x%lX \"%@\""), reinterpret_cast<unsigned long>(window), title.Get()).Leak();
}

}

void InitializeWindowEvents()
{
    PX_VERIFY(RegisterStandardEventClass({ kEventClassWindow, kNames, CopyDescription }));
}

void TerminateWindowEvents()
{
    UnregisterStandardEventClass(kEventClassWindow, kOnlyIfRegistered);
}

OSStatus CreateWindowEvent(UInt32 inKind, EventTime inWhen, WindowRef inWindow, EventRef* outEvent)
try {
    PX_REQUIRE_AS(
        IsValidWindowPtr(inWindow), "IsValidWindowPtr( window )", "CreateWindowEvent_InvalidWindowParam", paramErr);
    PX_REQUIRE_AS(inWhen >= 0, "when >= 0", "CreateWindowEvent_InvalidTimeParam", paramErr);
    PX_REQUIRE(outEvent != NULL, "CreateWindowEvent_InvalidEventParam", paramErr);
    return NewEvent(kEventClassWindow, inKind, kEventAttributeNone, inWhen)
        .With(kEventParamDirectObject, inWindow)
        .HandOver(outEvent);
}
PX_CATCH(memFullErr)

void ConvertWindowEventToEventRecord(EventRef inEvent, EventRecord* ioRecord)
{
    const auto window = reinterpret_cast<uintptr_t>(GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject));
    ioRecord->when = EventTimeToTicks(GetEventTime(inEvent));
    switch (GetEventKind(inEvent)) {
    case kEventWindowActivated: ioRecord->modifiers |= activeFlag; [[fallthrough]];
    case kEventWindowDeactivated:
        ioRecord->what = activateEvt;
        ioRecord->message = window;
        break;
    case kEventWindowUpdate:
        ioRecord->what = updateEvt;
        ioRecord->message = window;
        break;
    case kEventWindowCursorChange:
        ioRecord->what = osEvt;
        ioRecord->message = kMouseMovedOSMessage;
        ReadParam(inEvent, kEventParamMouseLocation, ioRecord->where);
        ioRecord->modifiers = static_cast<EventModifiers>(GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers));
        break;
    }
}
