// The calls that read or write one field of a window.

#include "Support/Numeric.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowData.h"

#include <Platform/SketchaRegions.h>
#include <Plexa/Private/WindowObjectPrivate.h>

SInt16 GetWindowKind(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowKind_InvalidWindowRef", SInt16 {});
    return data->GetWindowKind();
}

void SetWindowKind(WindowRef inWindow, SInt16 inKind)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowKind_InvalidWindowRef");
    data->SetWindowKind(inKind);
}

PxRefCon GetWRefCon(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWRefCon_InvalidWindowRef", PxRefCon {});
    return data->GetUserRefCon();
}

void SetWRefCon(WindowRef inWindow, PxRefCon inRefCon)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWRefCon_InvalidWindowPtr");
    data->SetUserRefCon(inRefCon);
}

PicHandle GetWindowPic(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowPic_NoPicForYou", nullptr);
    return data->GetWindowPic();
}

void SetWindowPic(WindowRef inWindow, PicHandle inPicture)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowPic_InvalidWindowPtr");
    data->SetWindowPic(inPicture);
}

SInt16 GetWVariant(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWVariant_InvalidWindowPtr", SInt16 {});
    return ProcIDToVariant(data->GetDefProcID());
}

Boolean IsWindowHilited(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowHilighted_InvalidWindowRef", false);
    return data->IsHighlighted();
}

Boolean IsWindowUpdatePending(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowUpdatePending_InvalidWindowRef", false);
    return PX_CHECK(data->GetUpdateRegion()) && !EmptyRgn(data->GetUpdateRegion());
}

Boolean IsWindowModified(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowModified_InvalidWindowPtr", false);
    return data->IsModified();
}

Boolean DoesWindowCloseBoxShowModified(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowProxyModified_InvalidWindowPtr", false);
    return data->IsCloseBoxModified();
}

Boolean _IsWindowTearingDown(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "NoWindowData", false);
    return data->IsTearingDown();
}

Boolean _IsDesktopWindow(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsDesktopWindow_InvalidWindow", false);
    return data->IsDesktopWindow();
}

Boolean _IsWindowLiveResizing(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowLiveResizing_InvalidWindow", false);
    return data->GetLiveResizing();
}

Boolean _DoesWindowSupportAsyncDragging(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_DoesWindowSupportAsyncDragging_InvalidWindow", false);
    return data->HasFeature(kWindowHasTitleBar) && data->HasFeature(kWindowUsesLocalCoordinates)
        && data->IsBackedByView();
}

Boolean _PxWindowRequireAutomaticShadowInvalidation(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", true);
    return data->NeedsAutomaticShadowInvalidation();
}

Boolean _PxWindowGetNeedsSkPrepWhenDrawingViews(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", true);
    return data->GetNeedsSkPrepWhenDrawingViews();
}

void _PxWindowSetNeedsSkPrepWhenDrawingViews(WindowRef inWindow, Boolean inNeeds)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow");
    data->SetNeedsSkPrepWhenDrawingViews(inNeeds);
}

Boolean _PxWindowGetCompleteRepaint(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", false);
    return data->IsCompleteRepaint();
}

void _PxWindowSetCompleteRepaint(WindowRef inWindow, Boolean inComplete)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow");
    data->SetCompleteRepaint(inComplete);
}

Boolean _PxWindowAutoReleasesFocus(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", false);
    return data->IsAutoReleaseFocus();
}

OSStatus _PxWindowSetAutoReleaseFocus(WindowRef inWindow, Boolean inRelease)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", errInvalidWindowRef);
    data->SetAutoReleaseFocus(inRelease);
    return noErr;
}

void _PxWindowInvalidateHasOpenGLViewCache(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow");
    data->SetHasOpenGLViewCached(false);
}

OSStatus _SetWindowPrerendered(WindowRef inWindow, Boolean inPrerendered)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowPrerendered_InvalidWindow", errInvalidWindowRef);
    data->SetContentPrerendered(inPrerendered);
    return noErr;
}

OSStatus RemoveWindowLatentPosition(WindowRef inWindow)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_RemoveWindowLatentPosition_InvalidWindowPtr", errInvalidWindowRef);
    data->SetHasLatentPosition(false);
    return noErr;
}

OSStatus GetWindowGadgetDropThreshold(WindowRef inWindow, Boolean* outZeroThreshold)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowGadgetDropThreshold_InvalidWindowPtr", errInvalidWindowRef);
    StoreIfWanted(outZeroThreshold, data->GetZeroGadgetDropThreshold());
    return noErr;
}

OSStatus PxWindowGetAvailability(WindowRef inWindow, PxWindowAvailability* outAvailability)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_PxWindowGetAvailability_InvalidWindow", errInvalidWindowRef);
    StoreIfWanted(outAvailability, data->GetAvailability());
    return noErr;
}
