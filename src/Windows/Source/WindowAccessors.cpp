// The calls that read or write one field of a window.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowData.h"

#include <Platform/SketchaRegions.h>
#include <Plexa/Private/WindowObjectPrivate.h>

SInt16 GetWindowKind(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowKind_InvalidWindowRef", SInt16 {});
    return data->GetWindowKind();
}
PX_CATCH(SInt16 {})

void SetWindowKind(WindowRef inWindow, SInt16 inKind)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowKind_InvalidWindowRef");
    data->SetWindowKind(inKind);
}
PX_CATCH()

PxRefCon GetWRefCon(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWRefCon_InvalidWindowRef", PxRefCon {});
    return data->GetUserRefCon();
}
PX_CATCH(PxRefCon {})

void SetWRefCon(WindowRef inWindow, PxRefCon inRefCon)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWRefCon_InvalidWindowPtr");
    data->SetUserRefCon(inRefCon);
}
PX_CATCH()

PicHandle GetWindowPic(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowPic_NoPicForYou", nullptr);
    return data->GetWindowPic();
}
PX_CATCH(nullptr)

void SetWindowPic(WindowRef inWindow, PicHandle inPicture)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowPic_InvalidWindowPtr");
    data->SetWindowPic(inPicture);
}
PX_CATCH()

SInt16 GetWVariant(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWVariant_InvalidWindowPtr", SInt16 {});
    return ProcIDToVariant(data->GetDefProcID());
}
PX_CATCH(SInt16 {})

Boolean IsWindowHilited(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowHilighted_InvalidWindowRef", false);
    return data->IsHighlighted();
}
PX_CATCH(false)

Boolean IsWindowUpdatePending(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowUpdatePending_InvalidWindowRef", false);
    return PX_CHECK(data->GetUpdateRegion()) && !EmptyRgn(data->GetUpdateRegion());
}
PX_CATCH(false)

Boolean IsWindowModified(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowModified_InvalidWindowPtr", false);
    return data->IsModified();
}
PX_CATCH(false)

Boolean DoesWindowCloseBoxShowModified(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowProxyModified_InvalidWindowPtr", false);
    return data->IsCloseBoxModified();
}
PX_CATCH(false)

Boolean _IsWindowTearingDown(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "NoWindowData", false);
    return data->IsTearingDown();
}
PX_CATCH(false)

Boolean _IsDesktopWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsDesktopWindow_InvalidWindow", false);
    return data->IsDesktopWindow();
}
PX_CATCH(false)

Boolean _IsWindowLiveResizing(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowLiveResizing_InvalidWindow", false);
    return data->GetLiveResizing();
}
PX_CATCH(false)

Boolean _DoesWindowSupportAsyncDragging(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_DoesWindowSupportAsyncDragging_InvalidWindow", false);
    return data->HasFeature(kWindowHasTitleBar) && data->HasFeature(kWindowUsesLocalCoordinates)
        && data->IsBackedByView();
}
PX_CATCH(false)

Boolean _PxWindowRequireAutomaticShadowInvalidation(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", true);
    return data->NeedsAutomaticShadowInvalidation();
}
PX_CATCH(false)

Boolean _PxWindowGetNeedsSkPrepWhenDrawingViews(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", true);
    return data->GetNeedsSkPrepWhenDrawingViews();
}
PX_CATCH(false)

void _PxWindowSetNeedsSkPrepWhenDrawingViews(WindowRef inWindow, Boolean inNeeds)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow");
    data->SetNeedsSkPrepWhenDrawingViews(inNeeds);
}
PX_CATCH()

Boolean _PxWindowGetCompleteRepaint(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", false);
    return data->IsCompleteRepaint();
}
PX_CATCH(false)

void _PxWindowSetCompleteRepaint(WindowRef inWindow, Boolean inComplete)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow");
    data->SetCompleteRepaint(inComplete);
}
PX_CATCH()

Boolean _PxWindowAutoReleasesFocus(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", false);
    return data->IsAutoReleaseFocus();
}
PX_CATCH(false)

OSStatus _PxWindowSetAutoReleaseFocus(WindowRef inWindow, Boolean inRelease)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", errInvalidWindowRef);
    data->SetAutoReleaseFocus(inRelease);
    return noErr;
}
PX_CATCH(memFullErr)

void _PxWindowInvalidateHasOpenGLViewCache(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow");
    data->SetHasOpenGLViewCached(false);
}
PX_CATCH()

OSStatus _SetWindowPrerendered(WindowRef inWindow, Boolean inPrerendered)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowPrerendered_InvalidWindow", errInvalidWindowRef);
    data->SetContentPrerendered(inPrerendered);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RemoveWindowLatentPosition(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_RemoveWindowLatentPosition_InvalidWindowPtr", errInvalidWindowRef);
    data->SetHasLatentPosition(false);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowGadgetDropThreshold(WindowRef inWindow, Boolean* outZeroThreshold)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowGadgetDropThreshold_InvalidWindowPtr", errInvalidWindowRef);
    StoreIfWanted(outZeroThreshold, data->GetZeroGadgetDropThreshold());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxWindowGetAvailability(WindowRef inWindow, PxWindowAvailability* outAvailability)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_PxWindowGetAvailability_InvalidWindow", errInvalidWindowRef);
    StoreIfWanted(outAvailability, data->GetAvailability());
    return noErr;
}
PX_CATCH(memFullErr)
