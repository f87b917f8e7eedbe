// The surface views' shared steps.

#include "Controls/Definitions/Containers/PassiveView.h"

#include "Controls/Source/ViewPortDrawing.h"

#include <Plexa/Private/ThemePrivate.h>

#include <cstdio>

namespace {

// Gives surface views their creation, archiving, text colour and inset content shape. Both ways of
// initializing run the base view first and report its failure under the class's name. Subviews are
// read and written under the same embedding test, so the two archive methods must change together.
constexpr float kContentInset = 3;

}

// The label is put together without allocating: the step may have failed for want of memory.
OSStatus PxPassiveView::Reported(OSStatus inStatus, const char* inStep) const
{
    constexpr size_t kLongestLabel = 96;
    if (inStatus == noErr)
        return noErr;
    char label[kLongestLabel];
    // A label longer than 95 characters is cut, not overrun, and stays terminated.
    std::snprintf(label, sizeof label, "%s%s", fName, inStep);
    ReportFailure(PX_REPORT_PREFIX "err == 0 ", label, nullptr, __FILE__, __LINE__, inStatus);
    return inStatus;
}

OSStatus PxPassiveView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(Reported(PxView::Initialize(inEvent), "Initialize_CantInitializeSuperClass"));
    SetArchivingIgnored(false);
    return noErr;
}

OSStatus PxPassiveView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_PROPAGATE(
        Reported(PxView::InitializeFromArchive(inEvent, inArchive), "InitializeFromArchive_CantInitializeSuperClass"));
    SetArchivingIgnored(false);
    // The base view has to be initialized by now: the subviews are decoded into this view.
    if ((GetBehaviors() & kControlSupportsEmbedding) == 0)
        return noErr;
    ArchiveReader reader(inArchive);
    GetSubviews(reader, *this, "CantDecodeEmbeddedSubViews");
    return reader.Status();
}

OSStatus PxPassiveView::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "CantEncodeSuperClass");
    if ((GetBehaviors() & kControlSupportsEmbedding) == 0)
        return noErr;
    ArchiveWriter writer(inArchive);
    PutSubviews(writer, *this, "CantEncodeEmbeddedSubViews");
    return writer.Status();
}

bool PxPassiveView::ApplyThemeTextColor(
    ThemeTextColor inActive, ThemeTextColor inInactive, bool inIsActive, DwContextRef inContext)
{
    // An active window is not enough: a view that refuses input gets the inactive colour too.
    const ThemeTextColor color = ShouldAcceptInput() && inIsActive ? inActive : inInactive;
    // A colour that could not be set is not answered as applied, so that the caller sets its own.
    return _SetThemeTextColorWithContext(color, kViewDrawingDepth, true, inContext) == noErr;
}

OSStatus PxPassiveView::AnswerInsetContent(float inExtraHeight, RgnHandle ioRegion, PxShapeRef* outShape)
{
    // Bounds of 100 by 40 become 94 by 34; an extra height of 2 then extends the bottom edge,
    // making 36.
    PxRect content = DwRectInset(GetBounds(), kContentInset, kContentInset);
    content.size.height += inExtraHeight;
    return AnswerPartShape(content, ioRegion, outShape);
}
