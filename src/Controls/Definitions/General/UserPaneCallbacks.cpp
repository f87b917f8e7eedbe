// The wrappers of a user pane's procedures.

#include <Plexa/UserPane.h>

ControlUserPaneDrawUPP NewControlUserPaneDrawUPP(ControlUserPaneDrawProcPtr inProc)
{
    return inProc;
}

void DisposeControlUserPaneDrawUPP(ControlUserPaneDrawUPP) { }

void InvokeControlUserPaneDrawUPP(ControlRef inControl, ControlPartCode inPart, ControlUserPaneDrawUPP inUPP)
{
    inUPP(inControl, inPart);
}

ControlUserPaneHitTestUPP NewControlUserPaneHitTestUPP(ControlUserPaneHitTestProcPtr inProc)
{
    return inProc;
}

void DisposeControlUserPaneHitTestUPP(ControlUserPaneHitTestUPP) { }

ControlPartCode InvokeControlUserPaneHitTestUPP(ControlRef inControl, Point inWhere, ControlUserPaneHitTestUPP inUPP)
{
    return inUPP(inControl, inWhere);
}

ControlUserPaneTrackingUPP NewControlUserPaneTrackingUPP(ControlUserPaneTrackingProcPtr inProc)
{
    return inProc;
}

void DisposeControlUserPaneTrackingUPP(ControlUserPaneTrackingUPP) { }

ControlPartCode InvokeControlUserPaneTrackingUPP(
    ControlRef inControl, Point inStart, ControlActionUPP inAction, ControlUserPaneTrackingUPP inUPP)
{
    return inUPP(inControl, inStart, inAction);
}

ControlUserPaneIdleUPP NewControlUserPaneIdleUPP(ControlUserPaneIdleProcPtr inProc)
{
    return inProc;
}

void DisposeControlUserPaneIdleUPP(ControlUserPaneIdleUPP) { }

void InvokeControlUserPaneIdleUPP(ControlRef inControl, ControlUserPaneIdleUPP inUPP)
{
    inUPP(inControl);
}

ControlUserPaneKeyDownUPP NewControlUserPaneKeyDownUPP(ControlUserPaneKeyDownProcPtr inProc)
{
    return inProc;
}

void DisposeControlUserPaneKeyDownUPP(ControlUserPaneKeyDownUPP) { }

ControlPartCode InvokeControlUserPaneKeyDownUPP(
    ControlRef inControl, SInt16 inKeyCode, SInt16 inCharCode, SInt16 inModifiers, ControlUserPaneKeyDownUPP inUPP)
{
    return inUPP(inControl, inKeyCode, inCharCode, inModifiers);
}

ControlUserPaneActivateUPP NewControlUserPaneActivateUPP(ControlUserPaneActivateProcPtr inProc)
{
    return inProc;
}

void DisposeControlUserPaneActivateUPP(ControlUserPaneActivateUPP) { }

void InvokeControlUserPaneActivateUPP(ControlRef inControl, Boolean inActivating, ControlUserPaneActivateUPP inUPP)
{
    inUPP(inControl, inActivating);
}

ControlUserPaneFocusUPP NewControlUserPaneFocusUPP(ControlUserPaneFocusProcPtr inProc)
{
    return inProc;
}

void DisposeControlUserPaneFocusUPP(ControlUserPaneFocusUPP) { }

ControlPartCode InvokeControlUserPaneFocusUPP(
    ControlRef inControl, ControlFocusPart inAction, ControlUserPaneFocusUPP inUPP)
{
    return inUPP(inControl, inAction);
}

ControlUserPaneBackgroundUPP NewControlUserPaneBackgroundUPP(ControlUserPaneBackgroundProcPtr inProc)
{
    return inProc;
}

void DisposeControlUserPaneBackgroundUPP(ControlUserPaneBackgroundUPP) { }

void InvokeControlUserPaneBackgroundUPP(
    ControlRef inControl, ControlBackgroundRec* inInfo, ControlUserPaneBackgroundUPP inUPP)
{
    inUPP(inControl, inInfo);
}

UserItemUPP NewUserItemUPP(UserItemProcPtr inProc)
{
    return inProc;
}

void DisposeUserItemUPP(UserItemUPP) { }

void InvokeUserItemUPP(DialogRef inDialog, SInt16 inItem, UserItemUPP inUPP)
{
    inUPP(inDialog, inItem);
}
