// Disposing of controls, and the small classic calls that belong to no other family.
#include "Controls/Source/Input/ViewDragging.h"
#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"

#include <Platform/SketchaRegions.h>
#include <Plexa/Windows.h>

// Disposes of controls and answers small queries about a control's event target, action, title,
// data size and clip. The calls look the view up from its reference first, and most then pass the
// work on to it. The clip calls keep two regions on the view, one for its own clip and one for the
// aggregate that is worked out from it, and these are made and disposed of as a pair. Setting a
// clip ends by working out the aggregate again, so the stored clip and options must be in place
// before that step.
void DisposeControl(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "invalidControl");
    view->Release();
}
PX_CATCH()

void KillControls(WindowRef inWindow)
try {
    // The drag handlers are removed while the window's controls still exist, and only then is the
    // root disposed of. A window without a non-composited root has nothing disposed of here.
    PX_REQUIRE(IsValidWindowPtr(inWindow), "invalidWindowPtr");
    RemoveControlOwningWindowDragHandlers(inWindow);
    if (const PxView* const root = PxView::GetNonCompositedRootForWindow(inWindow))
        DisposeControl(root->GetControlRef());
}
PX_CATCH()

EventTargetRef GetControlEventTarget(ControlRef inControl)
try {
    // A reference that finds no view gives a null target rather than an error.
    // AskWindowForActivation relies on this to fall back to the window's target.
    PxView* const view = PxView::FindPxView(inControl);
    return view != nullptr ? view->GetEventTarget() : nullptr;
}
PX_CATCH(nullptr)

ControlActionUPP GetControlAction(ControlRef inControl)
try {
    const PxView* const view = PxView::FindPxView(inControl);
    return view != nullptr ? view->GetContrlAction() : nullptr;
}
PX_CATCH(nullptr)

void GetControlTitle(ControlRef inControl, Str255 outTitle)
try {
    PX_REQUIRE_VIEW(view, inControl, "exception_GetControlTitle_invalidControl");
    view->GetTitleAsPascalString(outTitle);
}
PX_CATCH()

OSErr GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTag, Size* outSize)
try {
    PX_REQUIRE(outSize != nullptr, "nilSize", paramErr);
    // A zero size and a null buffer ask GetControlData for the length alone, so no data is copied.
    return static_cast<OSErr>(GetControlData(inControl, inPart, inTag, 0, nullptr, outSize));
}
PX_CATCH(memFullErr)

Boolean GetAuxiliaryControlRecord(ControlRef inControl, Handle* outRecord)
try {
    // A null control is accepted here, but any other reference must be a valid control. The answer
    // is the same for both: a null record and false.
    PX_REQUIRE(inControl == nullptr || IsValidControlHandle(inControl),
        "exception_GetAuxiliaryControlRecord_invalidControlRef", false);
    PX_REQUIRE(outRecord != nullptr, "exception_GetAuxiliaryControlRecord_nilOutAuxHandle", false);
    *outRecord = nullptr;
    return false;
}
PX_CATCH(false)

namespace {

/// Both of a view's clip regions, or neither: it never keeps one without the other.
bool MakeClipRegions(PxView& ioView)
{
    RgnHandle clip = NewRgn(), aggregate = NewRgn();
    if (clip == nullptr || aggregate == nullptr) {
        // One region may have been made before the other failed, so whichever exists is disposed
        // of and the view is left untouched.
        for (const RgnHandle made : { clip, aggregate })
            if (made != nullptr)
                DisposeRgn(made);
        return false;
    }
    ioView.SetClipRegion(clip);
    ioView.SetAggregateClipRegion(aggregate);
    return true;
}

}

OSStatus _SetControlClipRegion(ControlRef inControl, RgnHandle inRegion, OptionBits inOptions)
try {
    PX_REQUIRE_VIEW(data, inControl, "InvalidControlRef", kInvalidViewErr);
    const bool hasClip = data->GetClipRegion() != nullptr;
    PX_CHECK_AS(hasClip == (data->GetAggregateClipRegion() != nullptr),
        "(data->GetClipRegion() != NULL) == (data->GetAggregateClipRegion() != NULL)");

    // The regions are made or disposed of only when the view goes from no clip to a clip, or back.
    // Replacing one clip by another reuses the handles it has.
    if (hasClip != (inRegion != nullptr)) {
        if (hasClip) {
            DisposeRgn(data->GetClipRegion());
            DisposeRgn(data->GetAggregateClipRegion());
        }
        // Both fields are cleared before anything can fail, so a view whose regions can't be
        // allocated ends with no clip instead of half of one.
        data->SetClipRegion(nullptr);
        data->SetAggregateClipRegion(nullptr);
        PX_REQUIRE_AS(
            hasClip || MakeClipRegions(*data), "data->GetClipRegion() != NULL", "CantAllocateClipRegions", memFullErr);
    }
    // The contents are copied into the view's own region, so the caller keeps ownership of
    // inRegion.
    if (inRegion != nullptr)
        CopyRgn(inRegion, data->GetClipRegion());
    data->SetClipOptions(inOptions);
    CalculateControlAggregateClipRegion(data, true);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _CopyControlClipRegion(ControlRef inControl, RgnHandle ioRegion, Boolean* outHasClip)
try {
    PX_REQUIRE_VIEW(data, inControl, "InvalidControlRef", kInvalidViewErr);
    PX_REQUIRE(outHasClip != nullptr, "InvalidParameter", paramErr);
    *outHasClip = data->GetClipRegion() != nullptr;
    // Without a clip, ioRegion is left as it was, so the caller must look at outHasClip before
    // using it.
    if (*outHasClip)
        CopyRgn(data->GetClipRegion(), ioRegion);
    return noErr;
}
PX_CATCH(memFullErr)
