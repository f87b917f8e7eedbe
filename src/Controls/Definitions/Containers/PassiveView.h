// What the views that only show a themed surface share: they are archived, hidden from accessibility, and lend
// their surface to the views and text on them.
#pragma once

#include "Controls/Definitions/StandardControl.h"

class PxPassiveView : public PxView {
public:
    /// The name is the class's, which begins the labels of its reports: "PxPlacardView".
    PxPassiveView(PxObjectRef inRef, const char* inName)
        : PxView(inRef)
        , fName(inName)
    {
        SetAccessibilityIgnored(true);
    }

    OSStatus Initialize(EventRef inEvent) override;
    /// A view that holds others keeps them in its archive.
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;

protected:
    /// One colour while the view takes input in an active window, the other otherwise.
    bool ApplyThemeTextColor(
        ThemeTextColor inActive, ThemeTextColor inInactive, bool inIsActive, DwContextRef inContext);
    /// The bounds inset on every side, perhaps made taller, for the content part.
    OSStatus AnswerInsetContent(float inExtraHeight, RgnHandle ioRegion, PxShapeRef* outShape);

private:
    /// Reports a step that failed under a label of the class's name and the step's: "PxPlacardViewInitialize_...".
    OSStatus Reported(OSStatus inStatus, const char* inStep) const;

    const char* fName;
};
