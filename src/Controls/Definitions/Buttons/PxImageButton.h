// What the icon and picture views share: a passive image, or one that is clicked like a button.
#pragma once

#include "Controls/Definitions/Buttons/PxPressableView.h"
#include "Controls/Definitions/Buttons/ViewContent.h"

#include <Plexa/Windows.h>

class PxImageButton : public PxPressableView {
public:
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        if (inPart == PressablePart() || inPart == kViewPartIndicator)
            inPart = kControlStructureMetaPart;
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    }
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inEverything, ControlPartCode* outActual) override
    {
        return !fDontTrack && PxPressableView::SetFocusPartSelf(inDesired, inEverything || fFocusAlways, outActual);
    }

protected:
    PxImageButton(PxObjectRef inRef, OSType inKind, ControlPartCode inPart)
        : PxPressableView(inRef, inKind, inPart, kViewPartIndicator)
    {
        ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling, 0);
    }

    KyStringRef GetRole() override { return fDontTrack ? KYSTR("AXImage") : KYSTR("AXButton"); }
    bool ShowsFocus() { return HasFocus() && IsActive() && GetWindowRef() == GetUserFocusWindow(); }
    void SetDontTrack(std::optional<bool> inDontTrack)
    {
        fDontTrack = inDontTrack.value_or(true);
        if (fDontTrack)
            return;
        SetAccessibilityActions(kAAPress);
        ChangeAutoInvalidateFlags(kOnHilite, 0);
    }

    LoadedContent fLoaded;
    bool fDontTrack = true;
    bool fFocusAlways = false;
};
